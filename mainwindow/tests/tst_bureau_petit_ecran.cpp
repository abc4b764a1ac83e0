// Windows on a 640 x 480 desktop, under each window manager and without one: the main window
// and the contact dialog, larger than such a screen at their design size, run smaller and lie
// whole on it, their frame centred, nothing of them cut; a window that is larger than the screen
// whatever is done is made to fit and put at its top left corner, its caption within reach.
#include <QAbstractButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "entry/frmnewmod.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/widgets.h"
#include "tests/bureau.h"
#include "tests/etiquettes.h"

namespace {
QString texte(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }
}  // namespace

class TstBureauPetitEcran : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;

 private Q_SLOTS:
  void initTestCase() {
    if (!bureau::pret()) QSKIP(qPrintable(bureau::raison()));
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(640, 480));
  }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
  }
  void cleanup() {
    FrmContact::decharger();
    dialogues::script::vider();
  }

  void fenetres_data() {
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QString>("gestionnaire");
    for (const char* g : {"openbox", "fluxbox", "icewm", ""})
      for (const char* f : {"Contact", "Nouveau Contact", "plus grande que l'écran"})
        QTest::addRow("%s, %s", f, *g ? g : "sans gestionnaire") << QString::fromUtf8(f) << QString::fromLatin1(g);
  }
  void fenetres() {
    QFETCH(QString, fenetre);
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    if (fenetre == QLatin1String("Nouveau Contact")) {
      dialogueContact();
      return;
    }
    const bool principale = fenetre == QLatin1String("Contact");
    std::unique_ptr<QWidget> autre;
    QWidget* f = nullptr;
    if (principale) {
      f = FrmContact::charger();
      QVERIFY(f);
    } else {
      autre = std::make_unique<QWidget>();
      f = autre.get();
      f->setWindowTitle(fenetre);
      f->resize(900, 700);
      centrerSurEcran(f);
    }
    f->show();
    QVERIFY(bureau::montree(f));
    QRect cadre;
    const auto placee = [&] {
      cadre = bureau::cadreX(f);
      if (cadre.isEmpty() || !ecran.contains(cadre)) return false;
      if (!principale) return cadre.topLeft() == ecran.topLeft();
      const QPoint ecart = cadre.center() - ecran.center();
      return qAbs(ecart.x()) <= 2 && qAbs(ecart.y()) <= 2;
    };
    QVERIFY2(bureau::quand(placee), qPrintable(texte(cadre)));
    bureau::attendre(500);
    QVERIFY2(placee(), qPrintable(texte(cadre)));
    if (principale) {
      // Made to its size, not cut afterwards: the status bar still closes the window.
      auto* c = static_cast<FrmContact*>(f);
      const QWidget* centre = c->centralWidget();
      QVERIFY2(c->PctBarrEtat->geometry().bottom() < centre->height() + 2,
               qPrintable(QStringLiteral("status bar down to %1, window %2 high").arg(c->PctBarrEtat->geometry().bottom()).arg(centre->height())));
    }
  }

 private:
  // The contact dialog (767 x 393 with its frame at its design size): its frame whole on the
  // screen and centred, each of its boxes, buttons and the town list's arrow within the screen,
  // no label cut.
  static void dialogueContact() {
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList fautes;
    QTimer::singleShot(0, [&] {
      FrmNewMod* d = FrmNewMod::existe();
      [&] {
        QVERIFY(bureau::montree(d));
        QRect cadre;
        const auto placee = [&] {
          cadre = bureau::cadreX(d);
          const QPoint ecart = cadre.center() - ecran.center();
          return !cadre.isEmpty() && ecran.contains(cadre) && qAbs(ecart.x()) <= 2 && qAbs(ecart.y()) <= 2;
        };
        QVERIFY2(bureau::quand(placee), qPrintable(texte(cadre)));
        bureau::attendre(500);
        QVERIFY2(placee(), qPrintable(texte(cadre)));
        // Where the X server has the inner area: the frame's corner and the window's own offset in it.
        const QPoint dedans = cadre.topLeft() + (d->geometry().topLeft() - d->frameGeometry().topLeft());
        for (QWidget* w : d->findChildren<QWidget*>()) {
          if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
          // A check or option box without caption: its box alone.
          if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text().isEmpty() && b->icon().isNull()) continue;
          const QRect r(dedans + w->mapTo(d, QPoint()), w->size());
          if (!ecran.contains(r)) fautes << w->objectName() + QStringLiteral(" at ") + texte(r);
        }
        fautes << etiquettes::defauts(d);
      }();
      if (FrmNewMod* e = FrmNewMod::existe()) e->reject();
    });
    FrmNewMod::charger()->afficher();
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QStringLiteral("; "))));
  }
};

BUREAU_MAIN_ECRAN(TstBureauPetitEcran, QSize(640, 480))
#include "tst_bureau_petit_ecran.moc"
