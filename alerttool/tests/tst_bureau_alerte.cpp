// Alerte on a desktop, under each window manager and without one: its window opens centred,
// out of the task bar.
#include <QTemporaryDir>
#include <QtTest>

#include "alerts/echeances.h"
#include "alerttool/frmulbo.h"
#include "common/fichierschemin.h"
#include "common/schema.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "tests/bureau.h"

// The test builds a throwaway program folder and database once, then starts Alerte's window for
// each window manager row and compares the frame the X server reports with the screen's centre.
// The setup leaves one alert due on the fixed date. The rows share that database, while each
// window is deleted before the next row.
class TstBureauAlerte : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private Q_SLOTS:
  void initTestCase() {
    // A skip here in initTestCase() skips the whole class, not just this step.
    if (!bureau::pret()) QSKIP(qPrintable(bureau::raison()));
    const QString prog = dir_.filePath(QStringLiteral("prog"));
    const QString donnees = dir_.filePath(QStringLiteral("home/DataVelmora/DataContact"));
    QVERIFY(QDir().mkpath(prog) && QDir().mkpath(donnees));
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    systeme::script::activer();
    dialogues::script::activer();
    QVERIFY(chemins::ecrire(chemins::kCheminData, donnees));
    QVERIFY(chemins::ecrire(chemins::kCheminBase, donnees));
    const QString base = systeme::chemin(donnees, QStringLiteral("Contact.mdb"));
    QVERIFY(schema::creerBase(base));
    Connexion c;
    c.setFichier(base);
    c.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('DUPONT JEAN', '', 1)"));
    c.executer(QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES ('Fête', 1)"));
    // The 1, 1 are the keys of the contact and event type inserted just above, so the order of
    // inserts and the fresh database matter.
    c.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                              "GenererAlerte) VALUES (1, 1, '2015-12-18', 1, 0, 5, 1)"));
    // The annual alert falls on 18 December, two days after this date and within its five days of
    // notice.
    echeances::fixerAujourdhui(QDate(2026, 12, 16));
  }
  // Runs after skipped rows too; deleting a null pointer does nothing.
  void cleanup() { delete FrmUlbo::instance(); }

  void centree_data() { bureau::lignesGestionnaires(); }
  void centree() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    FrmUlbo* f = FrmUlbo::demarrer();
    QVERIFY(f);
    f->show();
    QVERIFY(bureau::montree(f));
    // Where the X server has it, once the window manager has had its say.
    const QPoint centre = f->screen()->availableGeometry().center();
    QRect cadre;
    // The lambda stores the frame outside itself, so a failure prints the last one read. The
    // tolerance adds both axes: 20 pixels across and 10 down pass, 20 and 11 do not.
    const bool centree = bureau::quand([&] { return ((cadre = bureau::cadreX(f)).center() - centre).manhattanLength() <= 30; });
    QVERIFY2(centree, qPrintable(QStringLiteral("%1,%2 %3x%4").arg(cadre.x()).arg(cadre.y()).arg(cadre.width()).arg(cadre.height())));
    QVERIFY2(bureau::quand([f] { return bureau::horsBarre(f); }), qPrintable(bureau::etatX(f)));
  }
};

BUREAU_MAIN(TstBureauAlerte)
#include "tst_bureau_alerte.moc"
