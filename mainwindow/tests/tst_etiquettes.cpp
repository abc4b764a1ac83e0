// Every form of the program, shown as the user sees it: no label cut or covered
// (tests/etiquettes.h). A new form gets its row here.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "common/bulles.h"
#include "common/frmapropos.h"
#include "common/frmdepart.h"
#include "common/globals.h"
#include "entry/frmcode.h"
#include "entry/frmcp.h"
#include "entry/frmnewmod.h"
#include "exchange/frmliaison.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/frmcalendrier.h"
#include "mainwindow/frmclavier.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmimprime.h"
#include "mainwindow/frmloupe.h"
#include "mainwindow/frmtaillepg.h"
#include "mainwindow/tests/banc.h"
#include "platform/lignefichier.h"
#include "platform/recordset.h"
#include "tests/etiquettes.h"

using Ouvrir = std::function<QWidget*()>;
// Lets an opener be stored in a test data column. A row holds the function rather than a widget,
// so the form is built inside formes(), after init() has prepared that row's own directory.
Q_DECLARE_METATYPE(Ouvrir)

class TstEtiquettes : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  // A form that is created for each opening, deleted after the check.
  static inline QPointer<QWidget> aDetruire;

  // A form loaded as its opener loads it.
  template <typename F>
  static Ouvrir charger() {
    return [] { return static_cast<QWidget*>(F::charger()); };
  }

  // The main window at a window size (TailleProgramme), a full contact on its card.
  static FrmContact* principale(int taille) {
    // Written before charger() because the window reads this file while loading. The sixth value
    // is the size: 9000 keeps the design height and 13500 multiplies it by 3/2, so 15000 asks for
    // 5/3.
    lignefichier::ecrireLigne(systeme::fichierProgramme(QStringLiteral("ZkColor.ini")),
                              {225, 150, 70, QStringLiteral("Utilisateur"), 1, taille, 0, 0, 1, 0, 1, 0, 0, 0});
    FrmContact* f = FrmContact::charger();
    f->show();
    // The root is null when the tree lists no contact. The card then stays empty and the check
    // sees labels without text.
    if (QTreeWidgetItem* r = f->racine(); r && r->childCount() > 0) {
      f->TV->setCurrentItem(r->child(0));
      // Called by hand, since selecting an item in code is not a mouse click.
      f->TV_NodeClick();
    }
    return f;
  }

 private Q_SLOTS:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    g::NumerotationActive = 1;
    g::AlerteLancee = 1;
    Connexion c;
    c.setFichier(g::fichierBase());
    // Inserted before a form loads, because the tree is filled from the base at loading. The
    // values follow the column order, and a category name stands between asterisks.
    c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories, Tel, TelTravail, Portable, Fax, Mail, Web, "
                              "Adr1, Adr2, Adr3, CodePostal, VilleContact, Pays, DateNaissance) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {QStringLiteral("Dupont-Lamartine Jean-Philippe"), QStringLiteral("*Amis*"),
                QStringLiteral("01 02 03 04 05"), QStringLiteral("01 22 33 44 55"), QStringLiteral("06 11 22 33 44"),
                QStringLiteral("01 99 88 77 66"), QStringLiteral("jean-philippe.dupont@exemple.fr"),
                QStringLiteral("http://www.exemple.fr"), QStringLiteral("M. Jean-Philippe Dupont-Lamartine"),
                QStringLiteral("12 rue des Grands Champs"), QStringLiteral("Bâtiment B"), QStringLiteral("44000"),
                QStringLiteral("Nantes"), QStringLiteral("France"), QStringLiteral("05/03/1980")});
  }
  void cleanup() {
    // Runs after a failed check too, when formes() has returned early and left its form on screen.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->hide();
    // Null unless the row created its form with new. The QPointer clears itself on deletion, so
    // the next cleanup deletes nothing twice.
    delete aDetruire;
    FrmNewMod::decharger();
    FrmCP::decharger();
    FrmCode::decharger();
    FrmClavier::decharger();
    FrmCalendrier::decharger();
    FrmImprime::decharger();
    FrmTaillepg::decharger();
    FrmAPROPOS::decharger();
    FrmContact::decharger();
    FrmPlivane::decharger();
    FrmLoupe::decharger();
    DetruireBulles();
    // Objects released with deleteLater() would otherwise wait for an event loop and could outlive
    // this row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialogues::script::vider();
  }

  void formes_data() {
    QTest::addColumn<Ouvrir>("ouvrir");
    QTest::newRow("fenêtre principale, taille d'origine") << Ouvrir([] { return principale(9000); });
    // The size is a height in twips, 15 to the pixel: 768 x 15 = 11520, and 1000 x 15 = 15000 in
    // the next row.
    QTest::newRow("fenêtre principale, écran 1024 x 768") << Ouvrir([] { return principale(11520); });
    QTest::newRow("fenêtre principale, écran 1600 x 1000") << Ouvrir([] { return principale(15000); });
    QTest::newRow("fenêtre des enveloppes") << Ouvrir([]() -> QWidget* {
      // Loading the main window also creates the envelopes window, hidden. Without this call
      // existe() would have no form to give.
      principale(9000)->hide();
      FrmPlivane* f = FrmPlivane::existe();
      f->show();
      return f;
    });
    QTest::newRow("fiche du contact") << charger<FrmNewMod>();
    QTest::newRow("recherche de code postal") << charger<FrmCP>();
    QTest::newRow("choix du code postal") << Ouvrir([]() -> QWidget* {
      FrmCode* f = FrmCode::charger();
      f->remplir({QStringLiteral("44000"), QStringLiteral("44100")});
      f->show();
      return f;
    });
    QTest::newRow("clavier de recherche") << charger<FrmClavier>();
    QTest::newRow("calendrier") << charger<FrmCalendrier>();
    QTest::newRow("loupe") << Ouvrir([]() -> QWidget* {
      principale(9000);
      FrmLoupe* f = FrmLoupe::charger();
      f->show();
      return f;
    });
    QTest::newRow("taille du programme") << charger<FrmTaillepg>();
    QTest::newRow("à propos") << charger<FrmAPROPOS>();
    QTest::newRow("impression de la liste") << charger<FrmImprime>();
    // Built with new, so the pointer is kept for cleanup() to delete.
    QTest::newRow("caractère de liaison") << Ouvrir([]() -> QWidget* { return aDetruire = new FrmLiaison; });
  }
  void formes() {
    QFETCH(Ouvrir, ouvrir);
    QWidget* forme = ouvrir();
    QVERIFY(forme);
    // Needed for openers that only load their form; showing a visible one again changes nothing.
    forme->show();
    QVERIFY(QTest::qWaitForWindowExposed(forme));
    VERIFIER_ETIQUETTES(forme);
  }

  // The check itself finds a cut label and a covered one.
  void laVerificationTrouve() {
    QWidget forme;
    forme.setObjectName(QStringLiteral("Essai"));
    forme.resize(300, 100);
    auto* coupee = new QLabel(QStringLiteral("Un texte bien trop long"), &forme);
    coupee->setObjectName(QStringLiteral("Coupee"));
    coupee->setGeometry(0, 0, 30, 20);
    auto* couverte = new QLabel(QStringLiteral("Adresse"), &forme);
    couverte->setObjectName(QStringLiteral("Couverte"));
    // Covers rows 0 to 19, while the box below starts at row 10 over the same columns. Created
    // later, the box is stacked above and hides the lower half.
    couverte->setGeometry(100, 0, 100, 20);
    auto* boite = new QLineEdit(&forme);
    boite->setGeometry(100, 10, 100, 20);
    auto* entiere = new QLabel(QStringLiteral("Bien"), &forme);
    // A label that fits and is uncovered: reporting it would make the count 3.
    entiere->setGeometry(0, 50, 100, 20);
    forme.show();
    const QStringList fautes = etiquettes::defauts(&forme);
    // Checked first, because a failure returns here, before the list is indexed. The two faults
    // are expected in the order the labels were created.
    QCOMPARE(fautes.size(), 2);
    QVERIFY(fautes[0].contains(QStringLiteral("Coupee")));
    QVERIFY(fautes[1].contains(QStringLiteral("Couverte")));
  }
};

QTEST_MAIN(TstEtiquettes)
#include "tst_etiquettes.moc"
