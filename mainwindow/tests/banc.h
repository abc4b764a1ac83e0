#pragma once
// The bench of the main window's tests: a temporary program folder holding an empty
// database, boxes and launches scripted, and the shared state of a fresh run for user "moi".
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "common/globals.h"
#include "common/schema.h"
#include "platform/dialogues.h"
#include "platform/systeme.h"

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

}  // namespace banc
