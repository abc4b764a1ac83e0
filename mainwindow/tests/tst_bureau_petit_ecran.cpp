// Windows on a 640 x 480 desktop, under each window manager and without one: the main window,
// larger than such a screen at its design size, runs smaller and lies whole on it, its frame
// centred, nothing of it cut; a window that is larger than the screen whatever is done is made
// to fit and put at its top left corner, its caption within reach.
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/widgets.h"
#include "tests/bureau.h"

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
    for (const char* g : {"openbox", "fluxbox", ""})
      for (const char* f : {"Contact", "plus grande que l'écran"})
        QTest::addRow("%s, %s", f, *g ? g : "sans gestionnaire") << QString::fromUtf8(f) << QString::fromLatin1(g);
  }
  void fenetres() {
    QFETCH(QString, fenetre);
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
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
};

BUREAU_MAIN_ECRAN(TstBureauPetitEcran, QSize(640, 480))
#include "tst_bureau_petit_ecran.moc"
