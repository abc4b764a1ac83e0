#pragma once
// The bench of the main window's tests: a temporary program folder holding an empty
// database, boxes and launches scripted, and the shared state of a fresh run for user "moi";
// helpers for the modal dialogs and the message boxes shown.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <QtTest>

#include "common/globals.h"
#include "common/schema.h"
#include "platform/dialogues.h"
#include "platform/systeme.h"
#include "tests/modal.h"

namespace banc {

inline void preparer(const QTemporaryDir& dir) {
  qputenv("CONTACT_DOSSIER_PROGRAMME", dir.path().toUtf8());
  dialogues::script::activer();
  systeme::script::activer();
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  g::CheminBase = dir.filePath(QStringLiteral("data"));
  g::Utilisateur = QStringLiteral("moi");
  g::CategorieCourante.clear();
  g::LettreRecherche.clear();
  g::BoutonSouris = 1;
  QVERIFY(schema::creerBase(g::fichierBase()));
}

// Runs f on the modal dialog of the program once it is shown (events let through before it
// opens do not run f early); a dialog left open fails.
template <typename F>
inline void pendantModal(F f) {
  auto* minuterie = new QTimer;
  auto essais = std::make_shared<int>(0);
  minuterie->setInterval(10);
  QObject::connect(minuterie, &QTimer::timeout, [minuterie, essais, f] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) {
      if (++*essais > 1000) {
        minuterie->deleteLater();
        QFAIL("no dialog came");
      }
      return;
    }
    minuterie->stop();
    minuterie->deleteLater();
    f(d);
    // A failed check returned from f: whatever it left open is closed, the test fails at once.
    if (QTest::currentTestFailed()) return modal::fermerTout();
    QCoreApplication::processEvents();
    if (d->isVisible()) {
      modal::fermerTout();
      QFAIL("the dialog stayed open");
    }
  });
  minuterie->start();
}

inline QStringList messages() {
  QStringList l;
  for (const auto& b : dialogues::script::boites())
    if (b.genre == dialogues::Genre::Message) l << b.texte;
  return l;
}

}  // namespace banc
