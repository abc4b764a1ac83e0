// Utile and Gardolo on a desktop, with a window manager (openbox centres a window that says
// nothing of its place) and without one (X puts it in the corner): each opens centred.
#include <QTemporaryDir>
#include <QtTest>

#include "maintenance/frmgardolo.h"
#include "maintenance/frmutile.h"
#include "platform/dialogues.h"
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
    QTest::addColumn<bool>("gestionnaire");
    // The rows with the window manager first: it is stopped for the others.
    QTest::newRow("Utile, openbox") << QStringLiteral("Utile") << true;
    QTest::newRow("Gardolo, openbox") << QStringLiteral("Gardolo") << true;
    QTest::newRow("Utile, sans gestionnaire") << QStringLiteral("Utile") << false;
    QTest::newRow("Gardolo, sans gestionnaire") << QStringLiteral("Gardolo") << false;
  }
  void centrees() {
    QFETCH(QString, programme);
    QFETCH(bool, gestionnaire);
    if (!gestionnaire) bureau::sansGestionnaire();
    std::unique_ptr<QWidget> f;
    if (programme == QLatin1String("Utile"))
      f = std::make_unique<FrmUtile>();
    else
      f = std::make_unique<FrmGardolo>();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    bureau::attendre();
    const QPoint centre = f->screen()->availableGeometry().center();
    // The window manager's frame included; its caption makes it a little lower than half.
    QTRY_VERIFY2((f->frameGeometry().center() - centre).manhattanLength() <= 30,
                 qPrintable(QStringLiteral("%1,%2").arg(f->frameGeometry().x()).arg(f->frameGeometry().y())));
  }
};

BUREAU_MAIN(TstBureauMaintenance)
#include "tst_bureau_maintenance.moc"
