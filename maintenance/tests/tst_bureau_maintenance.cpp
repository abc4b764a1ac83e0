// Utile and Gardolo on a desktop, under each window manager (some centre a window that says
// nothing of its place) and without one (X puts it in the corner): each opens with its frame
// centred; a window larger than the screen is made to fit it and opens at its top left corner,
// its caption within reach; one that cannot be made smaller keeps that corner.
#include <QTemporaryDir>
#include <QtTest>

#include "maintenance/frmgardolo.h"
#include "maintenance/frmutile.h"
#include "platform/dialogues.h"
#include "platform/widgets.h"
#include "tests/bureau.h"

class TstBureauMaintenance : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private Q_SLOTS:
  void initTestCase() {
    if (!bureau::pret()) QSKIP(qPrintable(bureau::raison()));
    qputenv("CONTACT_DOSSIER_PROGRAMME", dir_.path().toUtf8());
    dialogues::script::activer();
  }

  void centrees_data() {
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QString>("gestionnaire");
    for (const char* g : {"openbox", "fluxbox", ""})
      for (const char* p : {"Utile", "Gardolo", "plus grande que l'écran", "minimum plus grand que l'écran"})
        QTest::addRow("%s, %s", p, *g ? g : "sans gestionnaire") << QString::fromUtf8(p) << QString::fromLatin1(g);
  }
  void centrees() {
    QFETCH(QString, programme);
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    std::unique_ptr<QWidget> f;
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    const bool grande = programme.contains(QLatin1String("que l'écran"));
    const bool minimum = programme.startsWith(QLatin1String("minimum"));
    if (programme == QLatin1String("Utile")) {
      f = std::make_unique<FrmUtile>();
    } else if (programme == QLatin1String("Gardolo")) {
      f = std::make_unique<FrmGardolo>();
    } else {
      f = std::make_unique<QWidget>();
      f->setWindowTitle(programme);
      if (minimum) f->setMinimumSize(ecran.size() + QSize(100, 80));
      f->resize(ecran.size() + QSize(300, 200));
      centrerSurEcran(f.get());
    }
    f->show();
    QVERIFY(bureau::montree(f.get()));
    // Where the X server has it, the window manager's frame included, once it has had its say.
    QRect cadre;
    const auto place = [&] {
      return QStringLiteral("frame %1,%2 %3x%4 on %5x%6").arg(cadre.x()).arg(cadre.y()).arg(cadre.width()).arg(cadre.height())
          .arg(ecran.width()).arg(ecran.height());
    };
    const auto placee = [&] {
      cadre = bureau::cadreX(f.get());
      if (cadre.isEmpty()) return false;
      if (minimum) return cadre.topLeft() == ecran.topLeft();
      if (grande) return cadre.topLeft() == ecran.topLeft() && ecran.contains(cadre);
      const QPoint ecart = cadre.center() - ecran.center();
      return qAbs(ecart.x()) <= 2 && qAbs(ecart.y()) <= 2;
    };
    QVERIFY2(bureau::quand(placee), qPrintable(place()));
    // And it stays there: nothing moves it again once the window manager has framed it.
    bureau::attendre(500);
    QVERIFY2(placee(), qPrintable(place()));
  }
};

BUREAU_MAIN(TstBureauMaintenance)
#include "tst_bureau_maintenance.moc"
