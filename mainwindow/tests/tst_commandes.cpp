// The main window's commands on a small database: closing sequence, activation, favourites
// and protected contacts, quick search, the printed list, view preferences, window size and
// the call button.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include "common/aide.h"
#include "common/bulles.h"
#include "mainwindow/tests/banc.h"
#include "tests/serveurcups.h"
#include "common/categories.h"
#include "common/frmapropos.h"
#include "common/icones.h"
#include "common/globals.h"
#include "common/schema.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/appel.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmclavier.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmimprime.h"
#include "mainwindow/frmloupe.h"
#include "mainwindow/frmtaillepg.h"
#include "platform/dialogues.h"
#include "platform/impression.h"
#include "platform/ini.h"
#include "platform/lignefichier.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"
#include "entry/frmnewmod.h"
#include "tests/clavier.h"
#include "tests/numeros.h"
#include "textepdf.h"

using dialogues::Reponse;
// Columns of the data tables below carry this type, and QTest finds a column's type through Qt's
// meta-type system. The macro has to stand at global scope, so both declarations come before the
// unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<dialogues::Reponse>)

namespace {
// One row for remplir(). The two QVariant fields can hold a default QVariant, which stands for a
// Null column; favoris() relies on it when it expects the categories of contact 2 to be still Null
// after a No.
struct Ligne {
  QString nom;
  // Category names between stars: "*Amis*Travail*" holds two of them, Amis and Travail.
  QVariant categories;
  // Owner's name, followed by "$" while he shows the contact to the others: "autre" hides the row
  // from another user, "autre$" lets him see it.
  QVariant prot;
  QString tel;
};

using banc::messages;
using banc::pendantModal;

// Yes/No and OK/Cancel boxes take these answers in turn, then the default; others OK.
void repondre(QList<Reponse> reponses) {
  // The script keeps the lambda after this function has returned, and each call takes an answer
  // out of the list. Shared ownership keeps the list alive and lets a lambda that is not mutable
  // change it.
  auto file = std::make_shared<QList<Reponse>>(std::move(reponses));
  dialogues::script::surMessage([file](const dialogues::Boite& b) {
    // A plain notice takes no answer from the list, so a notice that comes between two questions
    // does not shift the answers that follow.
    if (b.boutons == dialogues::Boutons::OK) return Reponse::OK;
    if (!file->isEmpty()) return file->takeFirst();
    // Once the list is used up, questions are accepted: an empty list therefore means "agree to
    // everything", as most rows of favoris_data() use it.
    return b.boutons == dialogues::Boutons::OKAnnuler ? Reponse::OK : Reponse::Oui;
  });
}


// Deletions asked with deleteLater() wait for an event loop, and a test method runs without
// returning to one. Sending the pending events here frees the windows at once, which has to happen
// before existe() is expected to be null.
void unloadPending() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

using clavier::taper;
}  // namespace

// The tests drive the real windows over a database made afresh for each of them in a temporary
// folder. Boxes, launches and modem are scripted unless a test switches a script off, and the
// helpers read the database and ZkColor.ini directly, so that a check bears on what was written
// and not on what a window still holds.
class TstCommandes : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;

  // Path of a file in the temporary folder of the running test. The tests both lay files here for
  // the program and read back those it writes, so it is meaningful only after init() has made the
  // folder.
  QString programme(const QString& nom) const { return dir_->filePath(nom); }

  // Keys 1, 2, ... in this order.
  void remplir(const QList<Ligne>& lignes) {
    // A connection of its own, independent of the windows' recordsets, and closed with the
    // method's scope. Tests that need contacts at loading call this before FrmContact::charger().
    Connexion c;
    c.setFichier(g::fichierBase());
    // The tests name contacts by key, so the order of the rows matters: the second row of
    // remplirBase() is the one reached by Fixe_ListeIndex(2). The second address line is made from
    // the name, with a fixed beginning that listeImprimee() looks for in the PDF.
    for (const Ligne& l : lignes)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories, DataProt, Tel, Adr2, VilleContact) "
                                "VALUES (?,?,?,?,?,?)"),
                 {l.nom, l.categories, l.prot, l.tel, QStringLiteral("rue de ") + l.nom, QStringLiteral("Brest")});
  }
  // Six contacts picked for their differences: capital and small initials (Dupont, durand), an
  // accented and a plain one (Émile, emile), a category that merely begins like the favourites
  // (Favoris pro), and Martin Claire, hidden by another user's marker. "Amis" thus stands in three
  // rows but shows two. A row inserted before the end would shift the keys used throughout the
  // tests.
  void remplirBase() {
    remplir({{QStringLiteral("Dupont Jean"), QStringLiteral("*Amis*"), QString(), QStringLiteral("01 02 03 04 05")},
             {QStringLiteral("durand Paul"), QVariant(), QString(), {}},
             {QStringLiteral("Émile Zola"), QStringLiteral("*Favoris pro*"), QString(), {}},
             {QStringLiteral("emile Roux"), QStringLiteral("*Favoris*"), QString(), {}},
             {QStringLiteral("Martin Claire"), QStringLiteral("*Amis*"), QStringLiteral("autre"), {}},
             {QStringLiteral("Dubois Marc"), QStringLiteral("*Amis*Travail*"), QString(), {}}});
  }
  // Reads one column of one contact from the file. The column name is put into the text, since SQL
  // binds values and not names; "Index" is quoted because it is an SQL keyword. A missing row
  // gives an invalid QVariant, whose isNull() is true just as for a Null column, so isNull() alone
  // does not prove that the row exists.
  QVariant colonne(qint64 cle, const char* nom) {
    Connexion c;
    c.setFichier(g::fichierBase());
    QSqlQuery q = c.requete(QStringLiteral("SELECT %1 FROM Adresse WHERE \"Index\"=?").arg(QLatin1String(nom)), {cle});
    return q.next() ? q.value(0) : QVariant();
  }
  // Names under the root in the order shown, which lets one comparison check both the filter and
  // the sort. A tree without root gives an empty list.
  QStringList textes(FrmContact* f) const {
    QStringList l;
    if (QTreeWidgetItem* r = f->racine())
      for (int i = 0; i < r->childCount(); ++i) l << r->child(i)->text(0);
    return l;
  }
  // Setting the current item in code emits no click, so the click handler is called by hand after
  // it. Both are needed for the window to react as it does to a user who picks the root.
  static void choisirRacine(FrmContact* f) {
    f->TV->setCurrentItem(f->racine());
    f->TV_NodeClick();
  }
  // The fields of the settings line as text, counted from 0. The tests use field 3 for the user's
  // name, 4 for the port, 5 for the window size and 11 for the transition pause. An unreadable
  // file gives an empty list, on which value() returns an empty string: the comparison fails
  // instead of the test crashing.
  QStringList zkColor() { return lignefichier::lire(programme(QStringLiteral("ZkColor.ini"))).value_or(QStringList()); }

 private slots:
  // Runs before each test, and before each row of a data table. The new folder replaces the
  // previous one, which is deleted with its files when the pointer is reassigned.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    appel::script::activer();
    // The globals and static members outlive a test, since the whole class runs in one process.
    // Left at 1 by an earlier test, this flag would keep alerteUneFois() from seeing any launch.
    g::AlerteLancee = 0;
    g::ReafficherContact = 0;
    // With the start-up option off, showing a window launches no alert tool, and the tests that
    // expect an empty list of launches are not disturbed.
    g::DemarrageProgramme = 0;
    g::NumerotationActive = 0;
    FrmTaillepg::TailleEnCours = FrmTaillepg::TailleEnAttente = FrmTaillepg::ChangementEnAttente = 0;
    // A fixed screen size, so that the limits of the size dialog do not depend on the machine: its
    // slider goes up to 1080 here, and up to 768 where a test sets a smaller screen.
    FrmTaillepg::ecranForce = QSize(1920, 1080);
  }

  // QTest calls this after a failed test too, so it has to cope with whatever state the test was
  // left in.
  void cleanup() {
    // First of all, because a test that shows real boxes may have stopped at a failed check before
    // switching the script back on. A box opened for real by the unloading would wait for a user
    // who is not there.
    dialogues::script::activer();
    FrmContact::decharger();
    FrmPlivane::decharger();
    FrmLoupe::decharger();
    // Comes after the three unloadings, to carry out the deletions they may have posted before the
    // next test loads its own windows.
    unloadPending();
    DetruireBulles();
    // The output path lies in this test's folder; cleared, it cannot catch the printing of a later
    // test.
    impression::setSortiePdf({});
    dialogues::script::vider();
  }

  // ---- Closing ----------------------------------------------------------------------

  // From either window, the sequence runs once and in its order: the markers hidden again
  // before Plivane.ini is written, then the connections closed and every window unloaded.
  void fermeture_data() {
    // Tells which of the two windows is closed. The expectations are the same for both rows.
    QTest::addColumn<bool>("parEnveloppes");
    QTest::newRow("fenêtre principale") << false;
    QTest::newRow("fenêtre des enveloppes") << true;
  }
  void fermeture() {
    QFETCH(bool, parEnveloppes);
    // A belongs to the current user. B's marker also ends in "$" but names someone else, so
    // neither the showing nor the hiding may touch it.
    remplir({{QStringLiteral("A"), {}, QStringLiteral("moi"), {}}, {QStringLiteral("B"), {}, QStringLiteral("autre$"), {}}});
    FrmContact* f = FrmContact::charger();
    f->show();
    f->mnuMasquer->trigger();  // the user shows his protected contacts
    QCOMPARE(colonne(1, "DataProt").toString(), QStringLiteral("moi$"));
    // Changes an option kept in Plivane.ini, which gives the "options" step something to write
    // that can be read back further down.
    f->mnuGras->trigger();
    // Loading the main window has loaded the envelope window as well, although it has not been
    // shown.
    FrmPlivane* p = FrmPlivane::existe();
    QVERIFY(p);
    if (parEnveloppes)
      p->close();
    else
      f->close();
    // The trace names the steps in the order in which they ran. "masquer" is there because the
    // protected contacts were shown just before; boutonQuitter() gets the same list without it.
    QCOMPARE(FrmContact::traceFermeture(),
             (QStringList{"masquer", "options", "bulles", "connexions", "fenetres"}));
    // The closing counts as under way until the posted deletions are carried out. Until then f and
    // p still point to living objects, which is why their recordsets can be read below; after
    // unloadPending() they must not be used, and existe() is asked instead.
    QVERIFY(FrmContact::fermetureEnCours());
    QCOMPARE(colonne(1, "DataProt").toString(), QStringLiteral("moi"));
    QCOMPARE(colonne(2, "DataProt").toString(), QStringLiteral("autre$"));
    // Read from the disk after the closing, so this is the value that the next run would find.
    const ini::Fichier options = ini::Fichier::charger(programme(QStringLiteral("Plivane.ini")));
    QCOMPARE(options.valeur(QStringLiteral("Defaut"), QStringLiteral("AdresseEnGras")), QStringLiteral("Faux"));
    QVERIFY(!f->Data1.estOuverte() && !f->Data2.estOuverte() && !p->Data.estOuverte());
    QCOMPARE(bulles::nombreBulles(), 0);
    // Asked again (the other window, the close box), nothing more runs.
    f->close();
    p->close();
    // Still the five steps of the first closing: a second run would have made the trace longer or
    // started it anew.
    QCOMPARE(FrmContact::traceFermeture().size(), 5);
    unloadPending();
    QVERIFY(!FrmContact::existe() && !FrmPlivane::existe() && !FrmLoupe::existe());
    QVERIFY(!FrmContact::fermetureEnCours());
  }

  // The quit button asks nothing; markers already hidden are left alone.
  void boutonQuitter() {
    FrmContact* f = FrmContact::charger();
    // Button 8 of the bar is the quit button. The protected contacts have not been shown in this
    // test, hence no "masquer" step in the trace.
    f->ImgBouton[8]->click();
    QCOMPARE(FrmContact::traceFermeture(), (QStringList{"options", "bulles", "connexions", "fenetres"}));
    QVERIFY(dialogues::script::boites().isEmpty());
  }

  // ---- Activation -------------------------------------------------------------------

  // The alert tool starts once per run, from whichever main window is activated first.
  void alerteUneFois_data() {
    // "demarrage" is the option as it stands at the first activation, "enveloppesDabord" says
    // which window is shown first, and "lancements" is the number of launches expected in the end.
    QTest::addColumn<int>("demarrage");
    QTest::addColumn<bool>("enveloppesDabord");
    QTest::addColumn<int>("lancements");
    QTest::newRow("principale") << 1 << false << 1;
    QTest::newRow("enveloppes") << 1 << true << 1;
    QTest::newRow("option non cochée") << 0 << false << 0;
  }
  void alerteUneFois() {
    QFETCH(int, demarrage);
    QFETCH(bool, enveloppesDabord);
    QFETCH(int, lancements);
    FrmContact* f = FrmContact::charger();
    // Set between loading and showing, since it is the first showing that reads the option and
    // decides on the launch.
    g::DemarrageProgramme = demarrage;
    if (enveloppesDabord) FrmPlivane::existe()->show();
    f->show();
    g::DemarrageProgramme = 1;  // a later change of the option has no effect in this run
    // Both windows are hidden and shown again, which gives further occasions to launch the tool
    // with the option now on.
    f->hide();
    f->show();
    FrmPlivane::existe()->hide();
    FrmPlivane::existe()->show();
    int n = 0;
    // Other launches may be recorded too, so the alert tool is picked out by the end of its path.
    for (const auto& l : systeme::script::lancements())
      if (l.cible.endsWith(QLatin1String("/Alerte"))) ++n;
    QCOMPARE(n, lancements);
    // The flag is raised even in the row where nothing was launched: the first activation settles
    // the question for the whole run, and that is why the option set to 1 afterwards changes
    // nothing.
    QCOMPARE(g::AlerteLancee, 1);
  }

  // Port 0 reads as Com1 in memory only; a port above 4 ticks "Autre ..."; each control keeps
  // one tooltip window however often the window is activated.
  void activation() {
    // The settings file has to be there before the window is loaded. Its field 4, the port, is 0
    // here.
    QVERIFY(lignefichier::ecrireLigne(programme(QStringLiteral("ZkColor.ini")),
                                      {225, 150, 70, QStringLiteral("U"), 0, 9000, 0, 0, 0, 0, 1, 0, 0, 0}));
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(f->mnuCom[0]->isChecked());
    QCOMPARE(f->MSComm1.CommPort, 1);
    // The file still says 0: the correction to port 1 has not been written back.
    QCOMPARE(zkColor().value(4), QStringLiteral("0"));
    // Ports 1 to 4 have entries of their own, mnuCom[0] to mnuCom[3]. Port 7 has none and falls to
    // mnuCom[4], while the modem control takes the real number.
    g::PortCom = 7;
    f->Activation();
    QVERIFY(f->mnuCom[4]->isChecked());
    QCOMPARE(f->MSComm1.CommPort, 7);
    QCOMPARE(bulles::nombreBulles(), 16);
    f->hide();
    f->show();
    // A modal dialog takes the activation away and gives it back on closing, one more way besides
    // hide() and show() to run the activation again. The count of tooltips must be the same
    // afterwards.
    FrmCalendrier_ouvrirEtFermer(f);
    QCOMPARE(bulles::nombreBulles(), 16);
    QCOMPARE(bulles::bulleDe(f->ImgBouton[9])->ballon(), false);
    QCOMPARE(bulles::bulleDe(f->CmdFavoris)->texte(), QStringLiteral("Ajouter aux favoris"));
  }
  static void FrmCalendrier_ouvrirEtFermer(FrmContact* f) {
    // What is to happen in the dialog is registered before the click, because the click does not
    // return until the dialog is closed. The same order is kept wherever pendantModal() is used.
    pendantModal([](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("CmdSort"))->click(); });
    f->ImgBouton[5]->click();
  }

  // Back from the envelope window, the selected contact is shown again.
  void retourEnveloppes() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->show();
    f->Fixe_ListeIndex(2);
    f->ImgBouton[7]->click();
    QVERIFY(!f->isVisible() && FrmPlivane::existe()->isVisible());
    // The switch leaves this flag at 1 for the main window, which shows the selected contact again
    // at its next display and puts the flag back to 0.
    QCOMPARE(g::ReafficherContact, 1);
    // No contact address: the envelope shows no address.
    choisirRacine(f);
    // The main window is still hidden here. click() is a direct call and needs no visible button.
    f->ImgBouton[7]->click();
    // With the root selected there is no address to show, and the block is expected to hold 85
    // blanks at 12 points rather than an empty text or the previous address.
    QCOMPARE(FrmPlivane::existe()->EtqA->caption(), QString(85, QLatin1Char(' ')));
    QCOMPARE(FrmPlivane::existe()->EtqA->taillePolice(), 12.0);
    f->Fixe_ListeIndex(2);
    // Emptied by hand, so that the name found after show() proves that the card was filled again
    // and not merely left as it was.
    f->LblName->clear();
    f->show();
    QCOMPARE(g::ReafficherContact, 0);
    QCOMPARE(f->LblName->text(), QStringLiteral("durand Paul"));
  }

  // The envelope window's switch button leads back to the main window, which shows the
  // selected contact again and takes the sticky-notes options set meanwhile.
  void retourParLesEnveloppes() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->show();
    f->Fixe_ListeIndex(2);
    f->ImgBouton[7]->click();
    FrmPlivane* p = FrmPlivane::existe();
    QVERIFY(!f->isVisible() && p->isVisible());
    // The address block centred right of the shape, on the window as it is shown.
    const double gauche =
        p->width() / 2.0 - p->EtqA->width() / 2.0 + (p->Shape1->x() + p->Shape1->width()) / 2.0;
    // The middle of the space between the shape's right edge R and the window's width W is (R + W)
    // / 2, and half the block's width comes off to get its left edge. With W = 800, R = 200 and a
    // block 300 wide: 400 - 150 + 100 = 350, so the block runs from 350 to 650, centred on 500.
    // The result is rounded to a whole pixel.
    QCOMPARE(p->EtqA->x(), static_cast<int>(std::lround(gauche)));
    // The options are changed behind the main window's back, and the second menu entry is ticked
    // against its option. After the return both ticks must agree with the globals, which shows
    // that the menu was set from them again.
    g::AssocierMemorette = 1;
    g::LancerMemoretteDW = 0;
    f->mnuLancerOxteDW->setChecked(true);
    f->LblName->clear();
    auto* retour = p->findChild<Bouton_Tesk_XP*>(QStringLiteral("BTTesk_6"));
    QVERIFY(retour && retour->isVisibleTo(p));
    // The button's rectangle is brought into the window's coordinates: it must lie wholly inside,
    // or a user could not reach the way back.
    QVERIFY(p->rect().contains(QRect(retour->mapTo(p, QPoint(0, 0)), retour->size())));
    retour->click();
    QVERIFY(f->isVisible() && !p->isVisible());
    QVERIFY(!p->isMinimized());
    QCOMPARE(g::ReafficherContact, 0);
    QCOMPARE(f->LblName->text(), QStringLiteral("durand Paul"));
    QVERIFY(f->mnuAssocier->isChecked());
    QVERIFY(!f->mnuLancerOxteDW->isChecked());
    // And there again; the way back, clicked while the switch still runs, does not leave both
    // windows hidden.
    QTimer::singleShot(0, retour, [retour] { retour->click(); });
    // The way back queued just above fires during this call if the switch lets events run. The
    // outcome required is a single window on the screen, the envelopes'; a return obeyed in the
    // middle of the switch could hide the one while the other is not yet shown.
    f->ImgBouton[7]->click();
    QVERIFY(!f->isVisible() && p->isVisible());
  }

  // ---- Favourites and protection ----------------------------------------------------

  void favoris_data() {
    // "reponses" feeds repondre(), so an empty list agrees to the question. "categories" is the
    // column expected afterwards, and "message" the last box shown, which is the question itself
    // when the answer is No.
    QTest::addColumn<qint64>("cle");
    QTest::addColumn<QList<Reponse>>("reponses");
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QString>("message");
    // Starts from a Null column: the stars on both sides have to be created.
    QTest::newRow("sans catégorie") << qint64(2) << QList<Reponse>{} << QString("*Favoris*")
                                    << "durand Paul a été ajouté à vos favoris.";
    // The new name goes after the last star and reuses it as separator: "*Amis*Travail*" becomes
    // "*Amis*Travail*Favoris*", without a doubled star.
    QTest::newRow("à la suite") << qint64(6) << QList<Reponse>{} << QString("*Amis*Travail*Favoris*")
                                << "Dubois Marc a été ajouté à vos favoris.";
    // "*Favoris pro*" begins with the same letters but does not contain "*Favoris*". A search
    // without the closing star would take this contact for a favourite already.
    QTest::newRow("autre catégorie de nom voisin") << qint64(3) << QList<Reponse>{}
                                                   << QString("*Favoris pro*Favoris*")
                                                   << "Émile Zola a été ajouté à vos favoris.";
    QTest::newRow("déjà favori") << qint64(4) << QList<Reponse>{} << QString("*Favoris*")
                                 << "emile Roux est déjà enregistré comme favori !";
    // The empty text stands for a column that is still Null; favoris() checks that separately.
    QTest::newRow("réponse Non") << qint64(2) << QList<Reponse>{Reponse::Non} << QString() << "Ajouter durand Paul à vos favoris ?";
  }
  void favoris() {
    QFETCH(qint64, cle);
    QFETCH(QList<Reponse>, reponses);
    QFETCH(QString, categories);
    QFETCH(QString, message);
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->Fixe_ListeIndex(cle);
    repondre(reponses);
    f->CmdFavoris->click();
    // The question comes first and the outcome after it, so it is the last box that tells the rows
    // apart.
    QCOMPARE(messages().last(), message);
    QCOMPARE(colonne(cle, "Categories").toString(), categories);
    // A Null and an empty text both give "" through toString(), so the comparison above cannot
    // tell them apart. A refusal must leave the Null as it was.
    if (categories.isEmpty()) QVERIFY(colonne(cle, "Categories").isNull());
    // The tree is not rebuilt; the card still shows the contact.
    QCOMPARE(FrmContact::tagDe(f->TV->currentItem()), QString::number(cle));
  }

  // Goes through the cases in which nothing is added, one click after the other on the same
  // window. The boxes pile up and are compared in one go at the end, so a change in the order of
  // the clicks changes the expected list.
  void favorisRefuses() {
    remplir({{QStringLiteral("A"), {}, QStringLiteral("autre$"), {}}, {QStringLiteral("B"), QStringLiteral("*Favoris*"), {}, {}}});
    FrmContact* f = FrmContact::charger();
    f->CmdFavoris->click();  // nothing selected
    choisirRacine(f);
    f->CmdFavoris->click();
    // The "$" makes the contact visible to the current user, but the owner remains "autre". The
    // refusal comes after the question, which gives two boxes for this click.
    f->Fixe_ListeIndex(1);  // another user's contact, shown to all
    f->CmdFavoris->click();
    // While the favourites are the category shown, the command refuses whatever contact is
    // selected, and without asking.
    f->choisirCategorie(categories::kFavoris);
    f->Fixe_ListeIndex(2);
    f->CmdFavoris->click();
    // An emptied tree has neither contacts nor root, a case different from the first click, where
    // the tree had a root but no selection.
    f->TV->clear();
    f->CmdFavoris->click();
    // Five clicks, six boxes: the third click gives both the question and the refusal.
    QCOMPARE(messages(), (QStringList{
                             "Vous devez sélectionner un correspondant dans la liste !",
                             "Cet élément ne peut être ajouté aux favoris !",
                             "Ajouter A à vos favoris ?",
                             "Ce contact est protégé par autre :\nseul son propriétaire peut le modifier ou le supprimer.",
                             "Vous êtes déjà dans la liste des favoris.\nLa commande est inopérable.",
                             "Commande inopérable, car la liste des contacts est vide.",
                         }));
    QVERIFY(colonne(1, "Categories").isNull());
  }

  // Markers of users U and V: the menu flips only U's whole markers, and the listing follows
  // (a Null marker reads as a public contact).
  void protection() {
    // The keys follow the rows: 1 empty marker, 2 "U", 3 "U$", 4 "V", 5 "V$", 6 Null, 7 "UU". The
    // last one checks that a name is compared whole, not by its beginning.
    remplir({{QStringLiteral("vide"), {}, QString(), {}},
             {QStringLiteral("u"), {}, QStringLiteral("U"), {}},
             {QStringLiteral("u dollar"), {}, QStringLiteral("U$"), {}},
             {QStringLiteral("v"), {}, QStringLiteral("V"), {}},
             {QStringLiteral("v dollar"), {}, QStringLiteral("V$"), {}},
             {QStringLiteral("null"), {}, {}, {}},
             {QStringLiteral("uu"), {}, QStringLiteral("UU"), {}}});
    // Set before the loading, because the loading hides this user's markers again and filters the
    // list by his name.
    g::Utilisateur = QStringLiteral("U");
    FrmContact* f = FrmContact::charger();
    // At the start, U's markers are back to their hidden form: the ticked menu tells the truth.
    QVERIFY(f->mnuMasquer->isChecked());
    // Contact 3 was stored as "U$", as if U had left his contacts shown; loading has taken the "$"
    // off. V's marker on contact 5 keeps its own.
    QCOMPARE(colonne(3, "DataProt").toString(), QStringLiteral("U"));
    QCOMPARE(colonne(5, "DataProt").toString(), QStringLiteral("V$"));
    // U sees his own contacts, those without owner and the one V shows. "v" and "uu" are missing,
    // since they belong to others who hide them.
    QCOMPARE(textes(f), (QStringList{"null", "u", "u dollar", "v dollar", "vide"}));
    f->mnuMasquer->trigger();
    QVERIFY(!f->mnuMasquer->isChecked());
    // Entry i is the marker expected for key i + 1. Contacts 2 and 3 now both carry "U$", whatever
    // they had at first; V's two markers and "UU" are unchanged.
    const QStringList montres{"", "U$", "U$", "V", "V$", "", "UU"};
    for (int i = 0; i < 7; ++i) QCOMPARE(colonne(i + 1, "DataProt").toString(), montres.at(i));
    QVERIFY(colonne(6, "DataProt").isNull());
    // The same list as before the menu: showing his contacts to the others changes nothing in what
    // U himself sees.
    QCOMPARE(textes(f), (QStringList{"null", "u", "u dollar", "v dollar", "vide"}));
    // Unloading alone leaves the markers as they are, unlike the closing sequence, which hides
    // them first. U's contacts thus stay shown when V comes next.
    FrmContact::decharger();
    // V sees U's contacts while U shows them.
    g::Utilisateur = QStringLiteral("V");
    f = FrmContact::charger();
    QCOMPARE(textes(f), (QStringList{"null", "u", "u dollar", "v", "v dollar", "vide"}));
    QCOMPARE(colonne(4, "DataProt").toString(), QStringLiteral("V"));
    FrmContact::decharger();
    g::Utilisateur = QStringLiteral("U");
    f = FrmContact::charger();
    // U's next loading hides them again, without his having touched the menu.
    QCOMPARE(colonne(2, "DataProt").toString(), QStringLiteral("U"));
    QCOMPARE(colonne(7, "DataProt").toString(), QStringLiteral("UU"));
    // A user without a name changes no marker.
    FrmContact::decharger();
    // With an empty name the public contacts would pass for this user's own, as their markers are
    // empty too, and the menu would turn "" into "$". Contact 1 must keep its empty marker.
    g::Utilisateur = QString();
    f = FrmContact::charger();
    f->mnuMasquer->trigger();
    QCOMPARE(colonne(1, "DataProt").toString(), QString());
  }

  // ---- Quick search -----------------------------------------------------------------

  void rechercheParLettre() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    // The search is made twice so that an entry added to the category list at each search would
    // show up as a duplicate.
    for (int fois = 0; fois < 2; ++fois) {
      pendantModal([](QDialog* d) {
        auto* p = static_cast<FrmClavier*>(d);
        // The keys are numbered from A = 0, so 3 is D and 4, further down, is E.
        QTest::mousePress(p->EtqC.at(3), Qt::LeftButton);
        QTest::mouseRelease(p->EtqC.at(3), Qt::LeftButton);
      });
      f->CmdCherche->click();
    }
    QCOMPARE(g::LettreRecherche, QStringLiteral("D"));
    QCOMPARE(f->CboCat->itemText(0), categories::kRechercheRapide);
    QCOMPARE(f->CboCat->findText(categories::kRechercheRapide), 0);
    // The second entry is already the one for all contacts, so the quick search stands once in the
    // list even after two searches.
    QCOMPARE(f->CboCat->itemText(1), categories::kToutes);
    QCOMPARE(f->CboCat->currentIndex(), 0);
    // Found without regard to case, as "durand Paul" comes up for D, and sorted without regard to
    // it as well.
    QCOMPARE(textes(f), (QStringList{"Dubois Marc", "Dupont Jean", "durand Paul"}));
    QVERIFY(!FrmClavier::existe());
    // "E" finds the small e, not É; the close key and the close box change nothing.
    pendantModal([](QDialog* d) {
      auto* p = static_cast<FrmClavier*>(d);
      QTest::mousePress(p->EtqC.at(4), Qt::LeftButton);
      QTest::mouseRelease(p->EtqC.at(4), Qt::LeftButton);
    });
    f->CmdCherche->click();
    QCOMPARE(textes(f), (QStringList{"emile Roux"}));
    for (int facon = 0; facon < 2; ++facon) {
      pendantModal([facon](QDialog* d) {
        auto* p = static_cast<FrmClavier*>(d);
        if (facon == 0) {
          // The 26 letters take places 0 to 25, which leaves 26 for the close key.
          QTest::mousePress(p->EtqC.at(26), Qt::LeftButton);
          QTest::mouseRelease(p->EtqC.at(26), Qt::LeftButton);
        } else {
          p->close();
        }
      });
      f->CmdCherche->click();
      // Leaving the pad without a letter puts "AZ" in the global, but the list must go on showing
      // the result of the previous search.
      QCOMPARE(g::LettreRecherche, QStringLiteral("AZ"));
      QCOMPARE(textes(f), (QStringList{"emile Roux"}));
    }
  }

  void rechercheTapee() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->choisirCategorie(QStringLiteral("Amis"));
    // No to the offer of searching beyond the category on display.
    repondre({Reponse::Non});
    QTest::keyClicks(f->TxtRR, QStringLiteral("du"));
    // Asked once for the search; No keeps the category shown (Dupont, Dubois).
    QCOMPARE(messages().size(), 1);
    QCOMPARE(f->CboCat->currentText(), QStringLiteral("Amis"));
    // "du" fits both contacts of the category; the first in the order of the tree is taken.
    QCOMPARE(f->LblName->text(), QStringLiteral("Dubois Marc"));
    QTest::keyClicks(f->TxtRR, QStringLiteral("p"));
    // One more letter narrows the search to "dup", which passes over Dubois.
    QCOMPARE(f->LblName->text(), QStringLiteral("Dupont Jean"));
    QCOMPARE(messages().size(), 1);
    // No match: the last one stays; a final blank matches nothing.
    QTest::keyClicks(f->TxtRR, QStringLiteral("x"));
    // Nothing begins with "dupx": the selection does not go back to the root, so a slip of the
    // finger does not lose the contact found.
    QCOMPARE(f->LblName->text(), QStringLiteral("Dupont Jean"));
    // Emptied: the root and an empty card; a new search asks again, Yes widens it.
    f->TxtRR->clear();
    QCOMPARE(f->TV->currentItem(), f->racine());
    QVERIFY(f->LblName->text().isEmpty());
    // Replaces the earlier answers. Emptying the box has ended the first search, so the next
    // letter counts as the start of a new one and brings the question back.
    repondre({Reponse::Oui});
    QTest::keyClicks(f->TxtRR, QStringLiteral("E"));
    // The boxes of the whole test are counted: one for each of the two searches.
    QCOMPARE(messages().size(), 2);
    QCOMPARE(f->CboCat->currentText(), categories::kToutes);
    // Widening the search rebuilds the list; the letter that started it must still be in the box.
    QCOMPARE(f->TxtRR->text(), QStringLiteral("E"));
    QCOMPARE(f->LblName->text(), QStringLiteral("emile Roux"));
    QTest::keyClicks(f->TxtRR, QStringLiteral("mile "));
    QCOMPARE(f->LblName->text(), QStringLiteral("emile Roux"));
  }

  // An empty tree, or a tree without its root, is searched without failing.
  void rechercheSansArbre() {
    // The database is still empty here, so the first search meets a list without contacts.
    FrmContact* f = FrmContact::charger();
    QTest::keyClicks(f->TxtRR, QStringLiteral("ab"));
    f->TxtRR->clear();
    remplirBase();
    f->choisirCategorie(categories::kToutes);
    // The counter is made to announce nodes in a tree that is emptied on the next line. A search
    // that went by the counter alone would reach for items that do not exist.
    g::CompteurNoeuds = 5;
    f->TV->clear();
    QTest::keyClicks(f->TxtRR, QStringLiteral("du"));
    f->TxtRR->clear();
    QVERIFY(!f->TV->currentItem());
  }

  // ---- Printed list -----------------------------------------------------------------

  void listeImprimee() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    // The category is shown before printing because the first question offers to print it alone or
    // the whole list.
    f->choisirCategorie(QStringLiteral("Amis"));
    f->Fixe_ListeIndex(1);
    const QString pdf = programme(QStringLiteral("liste.pdf"));
    // Sends the printing to a file, so that the test needs no printer and can read the result.
    impression::setSortiePdf(pdf);
    repondre({Reponse::Oui, Reponse::Oui});  // this category only; print
    pendantModal([](QDialog* d) {
      auto* i = static_cast<FrmImprime*>(d);
      i->ChkImp.at(6)->click();  // no address
      i->CmdContinuer->click();
    });
    f->ImgBouton[4]->click();
    QCOMPARE(messages(), (QStringList{" Voulez-vous imprimer uniquement la catégorie affichée (répondre OUI)\nou la liste de "
                                      "tous vos contacts (répondre NON) ?",
                                      "Voulez-vous lancer l'impression ?"}));
    // The text comes back without blank lines and with runs of blanks as one. If pdftotext does
    // not finish in time the list is empty, and the comparison below then ends the test before
    // last() is called on it.
    const QStringList t = textePdf(pdf);
    // Two records, Dubois and Dupont: Martin Claire is in the category too but is protected by
    // someone else, and is neither counted nor printed. Dupont has a telephone line, Dubois has no
    // number and gets none.
    QCOMPARE(t.mid(0, 4), (QStringList{"Contacts de Utilisateur : 2 enregistrements", "Dubois Marc", "Dupont Jean",
                                       "Tél. domicile : 01 02 03 04 05"}));
    QVERIFY(t.last().startsWith(QStringLiteral("Imprimé le")));
    // remplir() gives each contact an address beginning this way, so its absence shows that the
    // box unticked in the dialog was obeyed.
    QVERIFY(!t.join(QLatin1Char('\n')).contains(QStringLiteral("rue de")));
    QVERIFY(!FrmImprime::existe());
    // After a printing that went through, the view is back at the root with an empty card. An
    // interrupted or refused one keeps the contact instead, as the tests below show.
    QCOMPARE(f->TV->currentItem(), f->racine());
    QVERIFY(f->LblName->text().isEmpty());
  }

  // No printer installed: the user is told at once, before any choice is asked of him, in one
  // box; the view stays as it was.
  void listeSansImprimante() {
    // A print server without any queue. The object has to live until the end of the method, as it
    // stands for the printers during the whole test.
    serveurcups::Serveur serveur(QList<std::pair<QString, bool>>{});
    if (!serveur.pret()) QSKIP(qPrintable(serveur.raison()));
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->choisirCategorie(QStringLiteral("Amis"));
    f->Fixe_ListeIndex(1);
    // No action is registered for a dialog: the refusal has to come before the print dialog would
    // open.
    f->ImgBouton[4]->click();
    QCOMPARE(messages(), QStringList{"Impression annulée\n\nAucune imprimante n'est installée."});
    QCOMPARE(dialogues::script::boites().last().icone, dialogues::Icone::Aucune);
    QCOMPARE(f->CboCat->currentText(), QStringLiteral("Amis"));
    QVERIFY(!FrmImprime::existe());
  }

  // A queue that refuses jobs, the only printer installed and not the default: it is used
  // without asking, the refusal is told in one box, and the card stays on its contact.
  void listeRefusee() {
    // The flag beside the queue's name says whether it accepts jobs; false makes it refuse them.
    serveurcups::Serveur serveur(QList<std::pair<QString, bool>>{{QStringLiteral("refuse"), false}});
    if (!serveur.pret()) QSKIP(qPrintable(serveur.raison()));
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->Fixe_ListeIndex(2);
    const QString avant = f->LblName->text();
    // The dialog is confirmed as it opens, without touching its boxes.
    pendantModal([](QDialog* d) { static_cast<FrmImprime*>(d)->CmdContinuer->click(); });
    f->ImgBouton[4]->click();
    const QStringList m = messages();
    // The question and the refusal, nothing more: no box to choose a printer, and no second report
    // of the same failure.
    QCOMPARE(m.size(), 2);
    QCOMPARE(m.first(), QStringLiteral("Voulez-vous lancer l'impression ?"));
    // Compared by its beginning, so that the test does not depend on what follows the refusal in
    // the message.
    QVERIFY2(m.last().startsWith(QStringLiteral("Impression annulée\n\nL'imprimante « refuse » refuse les impressions")),
             qPrintable(m.last()));
    // The server itself is asked, which proves that nothing was queued, whatever the program said.
    QCOMPARE(serveur.travaux(QStringLiteral("refuse")), 0);
    QVERIFY(f->TV->currentItem() != f->racine());
    QCOMPARE(f->LblName->text(), avant);
    QVERIFY(!FrmImprime::existe());
  }

  // A row deleted by another user meanwhile: nothing comes out, and the card shows again the
  // contact selected in the tree.
  void listeInterrompue() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->Fixe_ListeIndex(2);
    // Deletes the row through another connection once the window has built its list, so the tree
    // still holds a contact that the database no longer has.
    Connexion c;
    c.setFichier(g::fichierBase());
    c.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=6"));
    const QString pdf = programme(QStringLiteral("interrompue.pdf"));
    impression::setSortiePdf(pdf);
    pendantModal([](QDialog* d) { static_cast<FrmImprime*>(d)->CmdContinuer->click(); });
    f->ImgBouton[4]->click();
    QCOMPARE(messages().last(), QStringLiteral("Impression annulée : la liste des contacts n'a pas pu être lue.\n\n"
                                               "La fiche a été supprimée entre-temps, sans doute par un autre utilisateur."));
    // Not even a partial file may remain, as it could be taken for the complete list.
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(FrmContact::tagDe(f->TV->currentItem()), QStringLiteral("2"));
    QCOMPARE(f->LblName->text(), QStringLiteral("durand Paul"));
    // The recordset is back on the selected contact as well, not merely the card's labels: a
    // command acting on the current row would otherwise hit another contact.
    QCOMPARE(f->Data1.valeur(0).toLongLong(), 2);
    QVERIFY(!FrmImprime::existe());
  }

  // An empty database stops the command at once, with one notice and without the print dialog.
  void listeVide() {
    FrmContact* f = FrmContact::charger();
    f->ImgBouton[4]->click();
    QCOMPARE(messages(), QStringList{"Aucune entrée à imprimer ."});
    QVERIFY(!FrmImprime::existe());
  }

  // ---- View preferences -------------------------------------------------------------

  // Written to ZkColor.ini at once and read back by the next loading.
  void preferences() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->mnuAge->trigger();
    f->mnuAge->trigger();  // already ticked: nothing changes, the file is still written
    f->mnuListe->trigger();
    f->mnuEffet->trigger();
    f->mnuClickDroit->trigger();
    f->mnuUni->trigger();
    // The answer has to be in place before the menu opens its box; each of the two boxes gets its
    // own.
    dialogues::script::saisie(QStringLiteral("Anne Martin"));
    f->mnuPerso->trigger();
    dialogues::script::saisie(QStringLiteral("150ms"));
    f->mnuvit->trigger();
    // Field 3 holds the name typed and field 11 the pause, of which "150ms" keeps the number
    // alone.
    QCOMPARE(zkColor(), (QStringList{"225", "150", "70", "Anne Martin", "1", "9000", "1", "1", "1", "0", "1", "150",
                                     "1", "1"}));
    // The three windows are unloaded together, so that the next loading builds them anew and sets
    // the menus from the file instead of finding them already set.
    FrmContact::decharger();
    FrmPlivane::decharger();
    FrmLoupe::decharger();
    f = FrmContact::charger();
    QVERIFY(f->mnuAge->isChecked() && !f->mnuDDN->isChecked() && !f->mnuRien->isChecked());
    QVERIFY(f->mnuListe->isChecked() && f->mnuEffet->isChecked() && f->mnuClickDroit->isChecked());
    QVERIFY(f->mnuUni->isChecked() && !f->mnudegrade->isChecked());
    QCOMPARE(f->windowTitle(), QStringLiteral("   Contacts de Anne Martin"));
    QCOMPARE(f->CboCat->currentText(), categories::kFavoris);
    QCOMPARE(g::VitesseTransition, 150);
  }

  // The same answer is given to both boxes in turn, the pause and then the name. "vitesse" and
  // "nom" are what each must make of it; 40 is the earlier pause, so it marks the rows where the
  // answer was not taken.
  void saisies_data() {
    QTest::addColumn<std::optional<QString>>("reponse");
    QTest::addColumn<int>("vitesse");
    QTest::addColumn<QString>("nom");
    QTest::newRow("nombre") << std::optional<QString>("150ms") << 150 << "150ms";
    // A text without a number counts as 0, a value within the range, so it replaces the old pause.
    QTest::newRow("pas un nombre") << std::optional<QString>("abc") << 0 << "abc";
    // Halves go to the even neighbour: 2.5 gives 2, while 3.5 in the next row gives 4. Rounding
    // halves up would give 3 here.
    QTest::newRow("demi pair") << std::optional<QString>("2.5") << 2 << "2.5";
    QTest::newRow("demi impair") << std::optional<QString>("3.5") << 4 << "3.5";
    // Beyond 5000, the answer is dropped rather than brought back to the limit: 40 stays, not
    // 5000.
    QTest::newRow("trop long") << std::optional<QString>("6000") << 40 << "6000";
    QTest::newRow("négatif") << std::optional<QString>("-5") << 40 << "-5";
    // An optional without value stands for the Cancel button, which differs from a text left
    // empty.
    QTest::newRow("annulé") << std::optional<QString>() << 40 << "Utilisateur";
  }
  // The transition pause takes 0 to 5000 ms; a cancelled box keeps the old value, and the
  // user's name; the file is rewritten in every case.
  void saisies() {
    QFETCH(std::optional<QString>, reponse);
    QFETCH(int, vitesse);
    QFETCH(QString, nom);
    FrmContact* f = FrmContact::charger();
    g::VitesseTransition = 40;
    // With the file gone, the value read back below can come only from a new writing, even when
    // the pause itself has not changed.
    QFile::remove(programme(QStringLiteral("ZkColor.ini")));
    dialogues::script::saisie(reponse);
    f->mnuvit->trigger();
    QCOMPARE(g::VitesseTransition, vitesse);
    QCOMPARE(zkColor().value(11), QString::number(vitesse));
    dialogues::script::saisie(reponse);
    f->mnuPerso->trigger();
    QCOMPARE(g::NomPerso, nom);
    QCOMPARE(f->windowTitle(), QStringLiteral("   Contacts de ") + nom);
    QCOMPARE(zkColor().value(3), nom);
  }

  // With the visual effect, the window left is hidden, not left minimised (X11 maps a window
  // again when it leaves that state), and comes back in its normal state.
  void effetVisuel() {
    FrmContact* f = FrmContact::charger();
    FrmPlivane* p = FrmPlivane::existe();
    QVERIFY(p);
    f->show();
    // The window has to be really on the screen, or the states compared below would say nothing
    // about what the effect does to it.
    QVERIFY(QTest::qWaitForWindowExposed(f));
    g::EffetVisuel = 1;
    // No pause between the steps of the effect, to keep the test quick.
    g::VitesseTransition = 0;
    // The second round starts from windows that have already been hidden and brought back by the
    // effect, where a minimised state left over from the first would show.
    for (int allerRetour = 0; allerRetour < 2; ++allerRetour) {
      QTest::mouseClick(f->ImgBouton[7], Qt::LeftButton);
      QVERIFY(p->isVisible());
      QVERIFY(!f->isVisible());
      QVERIFY(!(f->windowState() & Qt::WindowMinimized));
      QTest::mouseClick(p->BTTesk[6], Qt::LeftButton);
      QVERIFY(f->isVisible() && !p->isVisible());
      QVERIFY(!(f->windowState() & Qt::WindowMinimized));
      // The native window keeps a state of its own beside the widget's, and both must be free of
      // the minimised flag.
      QVERIFY(!(f->windowHandle()->windowStates() & Qt::WindowMinimized));
    }
    // A global that init() does not set back by itself: left at 1, it would bring the effect into
    // the tests that follow.
    g::EffetVisuel = 0;
  }

  // Every button of the bar shows a picture of its own; the quick search and the favourites
  // are captioned; the help opens at its contents, or says that it is missing.
  void imagesLegendesEtAide() {
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    // Holds one hash for each different picture. Two buttons with the same picture would give a
    // single entry, and the count below would fall short of 13.
    QSet<size_t> images;
    for (Bouton_Tesk_XP* b : f->ImgBouton) {
      if (!b->isVisible()) continue;
      // Drawn at one common size, so that the pixels can be compared from one button to another.
      const QImage i = b->image().pixmap(32, 32).toImage();
      QVERIFY2(!i.isNull(), qPrintable(b->objectName()));
      images.insert(qHash(QByteArray(reinterpret_cast<const char*>(i.constBits()), i.sizeInBytes())));
    }
    QCOMPARE(images.size(), 13);
    // The program's own picture, for its windows, splash, about box and launchers.
    QVERIFY(!icones::programme().pixmap(128, 128).isNull());

    auto* rr = f->findChild<QLabel*>(QStringLiteral("LblRR"));
    auto* fav = f->findChild<QLabel*>(QStringLiteral("LblFavoris"));
    QVERIFY(rr && fav);
    QCOMPARE(rr->text(), QStringLiteral("Rechercher"));
    QCOMPARE(fav->text(), QStringLiteral("Ajouter aux favoris"));
    // The caption ends before the box begins, and their middles are level to within 2 pixels; the
    // favourites' caption is checked in the same way on the other side of its button.
    QVERIFY(rr->geometry().right() < f->TxtRR->geometry().left());
    QVERIFY(qAbs(rr->geometry().center().y() - f->TxtRR->geometry().center().y()) <= 2);
    QVERIFY(fav->geometry().left() > f->CmdFavoris->geometry().right());
    QVERIFY(qAbs(fav->geometry().center().y() - f->CmdFavoris->geometry().center().y()) <= 2);
    // 1335 x 230 twips, without a border of its own, inside its grey frame.
    QVERIFY(!f->TxtRR->hasFrame());
    // There are 15 twips to a pixel, and the division drops the rest: 1335 / 15 = 89 and 230 / 15
    // = 15.
    QCOMPARE(f->TxtRR->size(), QSize(1335 / 15, 230 / 15));
    QVERIFY(f->findChild<QFrame*>(QStringLiteral("ShpRR"))->geometry().contains(f->TxtRR->geometry()));
    // The status bar closes the window.
    QCOMPARE(f->PctBarrEtat->geometry().bottom(), f->centralWidget()->height() - 1);

    // Forgets the launches made while the window was opening, so that the counts below concern the
    // help alone.
    systeme::script::vider();
    // The help document is not yet in the program's folder: the command must name it in a box and
    // launch nothing.
    f->mnuAide->trigger();
    QVERIFY(systeme::script::lancements().isEmpty());
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().contains(QStringLiteral("Contact.html")));
    // The real document is taken from the source tree, which needs CONTACT_SOURCE_DIR in the
    // environment; a copy that fails ends the test here.
    QVERIFY(QFile::copy(qEnvironmentVariable("CONTACT_SOURCE_DIR") + QStringLiteral("/data/aide/Contact.html"),
                        programme(QStringLiteral("Contact.html"))));
    f->mnuAide->trigger();
    QCOMPARE(systeme::script::lancements().size(), 1);
    QCOMPARE(systeme::script::lancements().first().quoi, QStringLiteral("url"));
    // The link must carry the anchor of the contents: resolving "#sommaire" against the file's
    // address adds the fragment and leaves the path as it is.
    QCOMPARE(QUrl(systeme::script::lancements().first().cible),
             QUrl::fromLocalFile(programme(QStringLiteral("Contact.html"))).resolved(QUrl(QStringLiteral("#sommaire"))));
  }

  // The desktop's opener is followed: an opener that fails, or none at all, is told, for the
  // help, Contact.txt, the card's links clicked and an address typed in the call box.
  void ouvreurQuiEchoue_data() {
    // "chemin" names the way the user takes to open something, "ouvreur" says whether an xdg-open
    // can be found, "code" is its exit code, and "message" the one box expected, or empty for
    // none.
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("ouvreur");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString aide = QStringLiteral("aide");
    QTest::newRow("ouverte") << aide << true << 0 << QString();
    QTest::newRow("aucun navigateur")
        << aide << true << 3
        << QStringLiteral("L'aide n'a pas pu être ouverte : aucun navigateur n'est installé pour afficher le fichier "
                          "Contact.html.");
    // Exit codes are told apart: 3 is read as no program installed for the file, while 4 is a
    // failure of the program and its number is quoted to the user.
    QTest::newRow("navigateur en échec")
        << aide << true << 4
        << QStringLiteral("L'aide n'a pas pu être ouverte : le navigateur n'a pas pu afficher le fichier Contact.html "
                          "(xdg-open a répondu par l'erreur 4).");
    // Without xdg-open there is no exit code at all, and the user gets the same sentence as for
    // code 3.
    QTest::newRow("sans xdg-open")
        << aide << false << 0
        << QStringLiteral("L'aide n'a pas pu être ouverte : aucun navigateur n'est installé pour afficher le fichier "
                          "Contact.html.");
    const QString txt = QStringLiteral("Contact.txt");
    QTest::newRow("Contact.txt, aucun programme")
        << txt << true << 3
        << QStringLiteral("Le fichier Contact.txt n'a pas pu être ouvert : aucun programme n'est installé pour afficher "
                          "le fichier Contact.txt.");
    // The workbook just written (its name, which holds the time, in place of %1).
    QTest::newRow("classeur, aucun tableur")
        << QStringLiteral("classeur") << true << 3
        << QStringLiteral("Le classeur « %1 » a été créé, mais n'a pas pu être ouvert : aucun programme n'est installé "
                          "pour afficher le fichier %2.");
    const QString mail = QStringLiteral("e-mail de la fiche");
    const QString sansMessagerie = QStringLiteral(
        "La messagerie n'a pas pu être ouverte pour écrire à jean@exemple.fr : aucun programme de messagerie n'est "
        "installé.");
    QTest::newRow("e-mail de la fiche, ouvert") << mail << true << 0 << QString();
    QTest::newRow("e-mail de la fiche, aucune messagerie") << mail << true << 3 << sansMessagerie;
    QTest::newRow("e-mail de la fiche, sans xdg-open") << mail << false << 0 << sansMessagerie;
    QTest::newRow("e-mail de la fiche, messagerie en échec")
        << mail << true << 4
        << QStringLiteral("La messagerie n'a pas pu être ouverte pour écrire à jean@exemple.fr : le programme de "
                          "messagerie a échoué (xdg-open a répondu par l'erreur 4).");
    QTest::newRow("site de la fiche, aucun navigateur")
        << QStringLiteral("site de la fiche") << true << 3
        << QStringLiteral("Le site www.dupont.fr n'a pas pu être ouvert : aucun navigateur n'est installé.");
    const QString boite = QStringLiteral("boîte d'appel");
    QTest::newRow("boîte d'appel, ouverte") << boite << true << 0 << QString();
    QTest::newRow("boîte d'appel, aucune messagerie") << boite << true << 3 << sansMessagerie;
    QTest::newRow("boîte d'appel, sans xdg-open") << boite << false << 0 << sansMessagerie;
  }
  void ouvreurQuiEchoue() {
    QFETCH(QString, chemin);
    QFETCH(bool, ouvreur);
    QFETCH(int, code);
    QFETCH(QString, message);
    QVERIFY(QFile::copy(qEnvironmentVariable("CONTACT_SOURCE_DIR") + QStringLiteral("/data/aide/Contact.html"),
                        programme(QStringLiteral("Contact.html"))));
    {
      // An empty file is enough: it has to exist for the command to get as far as the opener.
      QFile t(programme(QStringLiteral("Contact.txt")));
      QVERIFY(t.open(QIODevice::WriteOnly));
    }
    remplirBase();
    {
      Connexion c;
      // Gives contact 1 the two links that the card's rows click on.
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("UPDATE Adresse SET Mail='jean@exemple.fr', Web='www.dupont.fr' WHERE \"Index\"=1"));
    }
    FrmContact* f = FrmContact::charger();
    g::NumerotationActive = 1;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    // A stand-in for xdg-open, alone on the PATH: it notes what it was given and ends with code.
    QTemporaryDir bin;
    const QString recu = bin.filePath(QStringLiteral("recu"));
    if (ouvreur) {
      QFile x(bin.filePath(QStringLiteral("xdg-open")));
      QVERIFY(x.open(QIODevice::WriteOnly));
      // The script needs nothing from the PATH: its shell has a full path and echo is built into
      // it. It must be executable, or the search for xdg-open would pass over it.
      x.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n").arg(recu).arg(code).toUtf8());
      x.close();
      x.setPermissions(x.permissions() | QFile::ExeOwner);
    }
    // Kept to be put back once the opener has been tried, as the change holds for the whole
    // process and not only for this test.
    const QByteArray path = qgetenv("PATH");
    // The PATH is reduced to one folder. In the rows without an opener that folder is empty, so an
    // xdg-open installed on the machine is not found either.
    qputenv("PATH", bin.path().toUtf8());
    // Nor any browser or mail program named by the environment.
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    // Launches are now made for real, since it is the following of a real process that is tested.
    systeme::script::activer(false);
    dialogues::script::vider();
    // The boxes shown for real: the call box typed into and left with Enter, each message read
    // and closed.
    dialogues::script::activer(false);
    QStringList vues;
    QTimer guetteur;
    guetteur.setInterval(20);
    // A modal box blocks the line that opened it, so nothing written after that line could answer
    // it. The timer goes on firing inside the box's own event loop and deals with whatever window
    // is active there.
    connect(&guetteur, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      // A box not yet visible is left for the next tick.
      if (!w || !w->isVisible()) return;
      if (auto* saisie = qobject_cast<QInputDialog*>(w)) {
        QLineEdit* l = saisie->findChild<QLineEdit*>();
        taper(l, QStringLiteral("jean@exemple.fr"));
        QTest::keyClick(l, Qt::Key_Return);
      } else if (auto* b = qobject_cast<QMessageBox*>(w)) {
        // Shown with the blanks that French puts before ":" and inside a parenthesis kept whole.
        vues << b->text().replace(QChar(0xA0), QLatin1Char(' '));
        QTest::keyClick(b, Qt::Key_Escape);
      }
    });
    guetteur.start();
    QUrl attendue;
    if (chemin == QLatin1String("aide")) {
      f->mnuAide->trigger();
      attendue = QUrl::fromLocalFile(programme(QStringLiteral("Contact.html"))).resolved(QUrl(QStringLiteral("#sommaire")));
    } else if (chemin == QLatin1String("Contact.txt")) {
      f->mnuContact->trigger();
      attendue = QUrl::fromLocalFile(programme(QStringLiteral("Contact.txt")));
    } else if (chemin == QStringLiteral("classeur")) {
      // Button 11 turns the list into a selection with check boxes and gives an instruction, which
      // the timer reads and closes; it is then dropped from the list so that only the opener's
      // message is compared.
      QTest::mouseClick(f->ImgBouton[11], Qt::LeftButton);
      QVERIFY(f->CmdExcel->isVisible());
      vues.clear();  // the selection's instruction
      QTest::mouseClick(f->CmdExcel, Qt::LeftButton);
      // The folder of the workbooks lies under the data folder, or under the base folder when no
      // data folder is set.
      const QDir exports(
          systeme::chemin(g::CheminData.isEmpty() ? g::CheminBase : g::CheminData, QStringLiteral("Exports Excel")));
      const QStringList classeurs = exports.entryList({QStringLiteral("*.xlsx")}, QDir::Files);
      QCOMPARE(classeurs.size(), 1);
      attendue = QUrl::fromLocalFile(exports.absoluteFilePath(classeurs.first()));
      // Both places are filled in one call, the full path first and the bare name second. Done one
      // after the other, a "%" and digit in the path could be taken for a place to fill.
      message = message.arg(exports.absoluteFilePath(classeurs.first()), classeurs.first());
    } else if (chemin == QStringLiteral("boîte d'appel")) {
      QTest::mouseClick(f->ImgBouton[9], Qt::LeftButton);
      attendue = QUrl(QStringLiteral("mailto:jean@exemple.fr"));
    } else {
      QTreeWidgetItem* n = f->noeudDe(1);
      QVERIFY(n);
      // A real click at the middle of the contact's line, as the card has to be filled by the
      // user's own way before its links can be clicked.
      QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, f->TV->visualItemRect(n).center());
      const bool courriel = chemin == QStringLiteral("e-mail de la fiche");
      QLabel* lien = courriel ? f->LblMail : f->LblWeb;
      QVERIFY(lien->isVisible());
      QTest::mouseClick(lien, Qt::LeftButton);
      attendue = QUrl(courriel ? QStringLiteral("mailto:jean@exemple.fr") : QStringLiteral("http://www.dupont.fr"));
    }
    if (ouvreur) {
      // The opener is a separate process, so its note may come a moment after the click.
      QTRY_VERIFY(QFile::exists(recu));
      // Waits until the program has finished following the process. The note is complete by then,
      // and the exit code has been dealt with.
      QTRY_VERIFY(!qApp->findChild<QProcess*>());
      QFile r(recu);
      QVERIFY(r.open(QIODevice::ReadOnly));
      // echo ends its line with a newline, which is taken off before the addresses are compared.
      QCOMPARE(QUrl(QString::fromUtf8(r.readAll().trimmed())), attendue);
    }
    qputenv("PATH", path);
    if (message.isEmpty()) {
      // Gives a box that should not be there the chance to show itself before its absence is
      // checked.
      QCoreApplication::processEvents();
      QVERIFY2(vues.isEmpty(), qPrintable(vues.join(QLatin1Char('\n'))));
    } else {
      // The failure is known only when the opener has ended, hence the wait. Comparing the whole
      // list also catches a message told twice.
      QTRY_COMPARE(vues, QStringList{message});
    }
    guetteur.stop();
    systeme::script::activer(true);
    dialogues::script::activer();
  }

  // Every topic the program opens is an anchor of the help document.
  void sujetsDeLAide() {
    QFile f(qEnvironmentVariable("CONTACT_SOURCE_DIR") + QStringLiteral("/data/aide/Contact.html"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // Looked for with its id attribute and both quotes, so that an anchor which merely begins like
    // the topic does not pass for it.
    for (const QString& sujet : {aide::kSommaire, aide::kFenetrePrincipale, aide::kSaisie, aide::kPhoto, aide::kCodePostal,
                                 aide::kEnveloppes, aide::kAlertes, aide::kFichiers, aide::kReseau})
      QVERIFY2(html.contains(QStringLiteral("id=\"") + sujet + QLatin1Char('"')), qPrintable(sujet));
  }

  // The two sizes exclude each other: 9 points for the first entry, 10 for the second. Choosing
  // the ticked entry again unticks it and brings back the 8 points that apply when neither is
  // chosen.
  void policeDeLaListe() {
    FrmContact* f = FrmContact::charger();
    f->mnuAgPolListe1->trigger();
    QCOMPARE(f->TV->font().pointSizeF(), 9.0);
    f->mnuAgPolListe2->trigger();
    QCOMPARE(f->TV->font().pointSizeF(), 10.0);
    QCOMPARE(f->CboCat->font().pointSizeF(), 10.0);
    QVERIFY(!f->mnuAgPolListe1->isChecked());
    f->mnuAgPolListe2->trigger();
    QCOMPARE(f->TV->font().pointSizeF(), 8.0);
    QVERIFY(!f->mnuAgPolListe1->isChecked() && !f->mnuAgPolListe2->isChecked());
  }

  // ---- Window size ------------------------------------------------------------------

  void tailleFenetre() {
    FrmContact* f = FrmContact::charger();
    // The design height does not include the menu bar, whose height depends on the desktop's
    // style, so it is taken off before measuring.
    const int hauteurMenu = f->menuBar()->height();
    // Height of the window's inner part in twips, 15 to a pixel: the 6600 expected at first are
    // 440 pixels.
    auto hauteurTwips = [&] { return (f->height() - hauteurMenu) * 15; };
    QCOMPARE(hauteurTwips(), 6600);
    // Moved, then cancelled: all as before.
    pendantModal([&](QDialog* d) {
      auto* t = static_cast<FrmTaillepg*>(d);
      QCOMPARE(t->SLD->minimum(), 600);
      QCOMPARE(t->SLD->maximum(), 1080);
      QCOMPARE(t->SLD->value(), 600);
      QCOMPARE(t->Label5->text(), QStringLiteral("(1920 * 1080)"));
      t->SLD->setValue(720);
      // The slider counts screen lines and the global holds twips: 720 x 15 = 10800. The window
      // follows in proportion while the slider moves: 6600 x 720 / 600 = 7920.
      QCOMPARE(g::TailleProgramme, 10800);
      QCOMPARE(hauteurTwips(), 7920);
      t->LBLValeur->clear();
      QTest::keyClicks(t->LBLValeur, QStringLiteral("599"));
      // 599 is below the slider's minimum of 600 and leaves it where it was.
      QCOMPARE(t->SLD->value(), 720);
      t->LBLValeur->clear();
      QTest::keyClicks(t->LBLValeur, QStringLiteral("700"));
      // While 700 is being typed, "7" and "70" are too small as well; the slider moves when the
      // last digit makes the number valid.
      QCOMPARE(t->SLD->value(), 700);
      t->Cmdann->click();
    });
    f->mnuPG->trigger();
    // Cancelling has to undo three things: the global, the height of the window that was changed
    // for the preview, and nothing must have gone to the file.
    QCOMPARE(g::TailleProgramme, 9000);
    QCOMPARE(hauteurTwips(), 6600);
    QCOMPARE(zkColor().value(5), QStringLiteral("9000"));
    // OK, not now: saved, the window back to its running height; reopened at the saved value.
    repondre({Reponse::Non});
    pendantModal([](QDialog* d) {
      auto* t = static_cast<FrmTaillepg*>(d);
      t->SLD->setValue(720);
      t->CmdOK->click();
    });
    f->mnuPG->trigger();
    QCOMPARE(zkColor().value(5), QStringLiteral("10800"));
    // The file and the window differ on purpose: the new size is for the next start, and this run
    // keeps the height it began with.
    QCOMPARE(hauteurTwips(), 6600);
    QCOMPARE(messages().last(), QStringLiteral("Ce paramètre sera pris en compte lors du prochain lancement du programme."));
    pendantModal([&](QDialog* d) {
      auto* t = static_cast<FrmTaillepg*>(d);
      // The slider opens on the saved choice and not on the height of the running window, which is
      // still that of 600.
      QCOMPARE(t->SLD->value(), 720);
      t->SLD->setValue(800);
      t->Cmdann->click();
    });
    f->mnuPG->trigger();
    // Cancel goes back to the value that stood when the dialog opened, 10800 from the previous
    // confirmation, not to the 9000 of the start.
    QCOMPARE(g::TailleProgramme, 10800);
    QCOMPARE(hauteurTwips(), 6600);
    QVERIFY(systeme::script::lancements().isEmpty());
    // OK, now: the file holds the value, this run closes, and only then the new one starts.
    repondre({Reponse::Oui});
    pendantModal([](QDialog* d) {
      auto* t = static_cast<FrmTaillepg*>(d);
      t->SLD->setValue(900);
      t->CmdOK->click();
    });
    f->mnuPG->trigger();
    QCOMPARE(zkColor().value(5), QStringLiteral("13500"));
    // "relance" comes after the windows are unloaded. A new run started earlier could read the
    // settings or open the database while this one is still using them.
    QCOMPARE(FrmContact::traceFermeture(), (QStringList{"options", "bulles", "connexions", "fenetres", "relance"}));
    QCOMPARE(systeme::script::lancements().size(), 1);
    QVERIFY(systeme::script::lancements().first().cible.endsWith(QLatin1String("/Contact")));
  }

  // A size chosen on a large screen, on a smaller one: the windows take the size that fits,
  // ZkColor.ini keeps the choice for the next run on the large screen, whether the size dialog
  // is cancelled or confirmed without moving its slider.
  void tailleFenetrePetitEcran_data() {
    QTest::addColumn<QString>("bouton");
    QTest::newRow("annulé") << QStringLiteral("Cmdann");
    QTest::newRow("OK sans toucher") << QStringLiteral("CmdOK");
  }
  void tailleFenetrePetitEcran() {
    QFETCH(QString, bouton);
    // Field 5 is 13500 twips, that is 900 lines, more than the 768 of the screen set below.
    QVERIFY(lignefichier::ecrireLigne(programme(QStringLiteral("ZkColor.ini")),
                                      {225, 150, 70, QStringLiteral("Utilisateur"), 1, 13500, 0, 0, 0, 0, 1, 0, 0, 0}));
    // Set before the loading, since it is then that the window is fitted to the screen.
    FrmTaillepg::ecranForce = QSize(1024, 768);
    FrmContact* f = FrmContact::charger();
    QCOMPARE(g::TailleProgramme, 13500);
    // 6600 x 768 / 600 = 8448 twips, 563 whole pixels.
    QCOMPARE(f->height() - f->menuBar()->height(), 563);
    QCOMPARE(zkColor().value(5), QStringLiteral("13500"));
    // Answers the offer to restart, should the confirmed row make it; the other row leaves the
    // answer unused.
    repondre({Reponse::Non});
    pendantModal([&](QDialog* d) {
      auto* t = static_cast<FrmTaillepg*>(d);
      QCOMPARE(t->SLD->maximum(), 768);
      // The slider cannot go up to 900 and stands at its maximum, 768. Confirming that position as
      // if the user had chosen it would save 768 x 15 = 11520 and lose the 13500.
      QCOMPARE(t->SLD->value(), 768);
      QTest::mouseClick(t->findChild<QPushButton*>(bouton), Qt::LeftButton);
    });
    f->mnuPG->trigger();
    QCOMPARE(g::TailleProgramme, 13500);
    // The preview must not have left the window at another height either.
    QCOMPARE(f->height() - f->menuBar()->height(), 563);
    QCOMPARE(zkColor().value(5), QStringLiteral("13500"));
    QVERIFY(systeme::script::lancements().isEmpty());
  }

  // ---- Call, hover, dispatch, about box ---------------------------------------------

  void appeler_data() {
    // "saisie" is the text typed in the call box, or no value for a cancelled box; "messages" are
    // the boxes expected in order, "url" the beginning of the address launched, and "envois" the
    // exact commands sent to the modem.
    QTest::addColumn<int>("numerotation");
    QTest::addColumn<std::optional<QString>>("saisie");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QList<QByteArray>>("envois");
    const QString inactive =
        "Cette fonction de numérotation doit être activée dans le menu 'Options'.\n\n_____________________________\n\n"
        "Si vous ne désirez pas l'activer, il vous est possible de masquer les icônes et menus en rapport avec elle.\n";
    QTest::newRow("inactive") << 0 << std::optional<QString>() << QStringList{inactive} << QString()
                              << QList<QByteArray>{};
    QTest::newRow("vide") << 1 << std::optional<QString>() << QStringList{} << QString() << QList<QByteArray>{};
    // Without a digit the text is taken for a mail address, and without an "@" it is not a valid
    // one.
    QTest::newRow("mot") << 1 << std::optional<QString>("Dupont") << QStringList{"Mauvaise adresse e-mail !"} << QString()
                         << QList<QByteArray>{};
    QTest::newRow("mail") << 1 << std::optional<QString>("jean@exemple.fr?subject=x&body=y") << QStringList{}
                          << "mailto:jean@exemple.fr" << QList<QByteArray>{};
    // Dots, dashes and blanks are dropped, star and hash are kept. ATDT dials by tone, the ";" at
    // the end brings the modem back to command mode once it has dialled, and ATH hangs up when the
    // user closes the second box.
    QTest::newRow("numéro") << 1 << std::optional<QString>("01.02-03 04 *5#")
                            << QStringList{"Composition du numéro 01020304*5#",
                                           "Appuyez sur le bouton OK pour raccrocher."}
                            << QString() << QList<QByteArray>{"ATDT 01020304*5#;\r", "ATH\r"};
    // A leading "+" is dialled as the international prefix of a French line, and shown so.
    QTest::newRow("international") << 1 << std::optional<QString>(" +33 1 23 45 67 89")
                                   << QStringList{"Composition du numéro 0033123456789",
                                                  "Appuyez sur le bouton OK pour raccrocher."}
                                   << QString() << QList<QByteArray>{"ATDT 0033123456789;\r", "ATH\r"};
    // The trunk 0 in brackets is not dialled after the country code.
    QTest::newRow("(0)") << 1 << std::optional<QString>("+33 (0)1 23 45 67 89")
                         << QStringList{"Composition du numéro 0033123456789", "Appuyez sur le bouton OK pour raccrocher."}
                         << QString() << QList<QByteArray>{"ATDT 0033123456789;\r", "ATH\r"};
    // Letters typed with a number: dialled as the card's number, its letters left out.
    QTest::newRow("lettres") << 1 << std::optional<QString>("0800 FLEURS")
                             << QStringList{"Composition du numéro 0800\nLes lettres du numéro (0800 FLEURS) ne sont pas "
                                            "composées.",
                                            "Appuyez sur le bouton OK pour raccrocher."}
                             << QString() << QList<QByteArray>{"ATDT 0800;\r", "ATH\r"};
    // The modem's own characters make a number: a service code, a pause; the words after a
    // number are not dialled, nor anything after them; a "+" without digits dials nothing.
    QTest::newRow("#31#") << 1 << std::optional<QString>("#31#01 23 45 67 89")
                          << QStringList{"Composition du numéro #31#0123456789", "Appuyez sur le bouton OK pour raccrocher."}
                          << QString() << QList<QByteArray>{"ATDT #31#0123456789;\r", "ATH\r"};
    // The comma is a pause for the modem and has to reach it, with the digits that follow; the
    // blank after it goes.
    QTest::newRow("pause") << 1 << std::optional<QString>("01 23 45 67 89, 12")
                           << QStringList{"Composition du numéro 0123456789,12", "Appuyez sur le bouton OK pour raccrocher."}
                           << QString() << QList<QByteArray>{"ATDT 0123456789,12;\r", "ATH\r"};
    // Compare with the pause: here a word stands between the number and "12", which is left out,
    // as it would otherwise be dialled straight after the number.
    QTest::newRow("poste") << 1 << std::optional<QString>("01 23 45 67 89 poste 12")
                           << QStringList{"Composition du numéro 0123456789\nLes lettres du numéro (01 23 45 67 89 poste "
                                          "12) ne sont pas composées.",
                                          "Appuyez sur le bouton OK pour raccrocher."}
                           << QString() << QList<QByteArray>{"ATDT 0123456789;\r", "ATH\r"};
    QTest::newRow("+ seul") << 1 << std::optional<QString>("+") << QStringList{"Pas de numéro valide"} << QString()
                            << QList<QByteArray>{};
  }
  void appeler() {
    QFETCH(int, numerotation);
    QFETCH(std::optional<QString>, saisie);
    QFETCH(QStringList, messages);
    QFETCH(QString, url);
    QFETCH(QList<QByteArray>, envois);
    FrmContact* f = FrmContact::charger();
    g::NumerotationActive = numerotation;
    dialogues::script::saisie(saisie);
    f->ImgBouton[9]->click();
    // QFETCH has declared a local variable named messages, which hides the function; the leading
    // :: reaches the function.
    QCOMPARE(::messages(), messages);
    const auto l = systeme::script::lancements();
    // A launch is expected exactly in the rows that give an address.
    QCOMPARE(l.isEmpty(), url.isEmpty());
    if (!l.isEmpty()) {
      // The whole text is the address: nothing of it is read as a query.
      QVERIFY(l.first().cible.startsWith(url));
      // The "?" typed must have been encoded: left as it is, it would open a query, and the
      // subject and body would be handed to the mail program.
      QVERIFY(!QUrl(l.first().cible).hasQuery());
    }
    QCOMPARE(appel::script::envois(), envois);
  }

  // The card's dial buttons; a port that cannot be opened is told.
  void numeroDeLaFiche() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    g::NumerotationActive = 1;
    // Contact 2 has no telephone number, so its dial button has nothing to compose.
    f->Fixe_ListeIndex(2);
    f->CmdTel[0]->click();
    QCOMPARE(::messages(), QStringList{"Pas de numéro valide"});
    f->Fixe_ListeIndex(1);
    // Makes the opening of the port fail. Activation() is called again so that the modem control
    // takes the port just set in the global.
    appel::script::setPortsDisponibles(false);
    g::PortCom = 3;
    f->Activation();
    f->CmdTel[0]->click();
    QCOMPARE(::messages().last(), QStringLiteral("COM3 n'est pas disponible. Utilisez le menu Port communication pour "
                                                 "sélectionner un autre port de communication."));
    // The port tried is the one chosen, 3, and no other was attempted after it.
    QCOMPARE(appel::script::dernierPort(), 3);
    QVERIFY(appel::script::envois().isEmpty());
  }

  // The same text typed in the call box and in the card's number box, with keys and clicks and
  // the real boxes: the same number offered for dialling, or none, and the same word for it.
  void boiteEtFiche_data() { numeros::table(); }
  // "texte" is typed in both places, "stocke" is what the card must show of it, "chaine" the
  // digits and signs to dial, and "numero" says whether the text is read as a number at all.
  void boiteEtFiche() {
    QFETCH(QString, texte);
    QFETCH(QString, stocke);
    QFETCH(QString, chaine);
    QFETCH(bool, numero);
    g::LiaisonTel = QStringLiteral(" ");
    remplir({{QStringLiteral("Dupont Jean"), {}, QString(), QStringLiteral("01 02 03 04 05")}});
    FrmContact* f = FrmContact::charger();
    g::NumerotationActive = 1;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    dialogues::script::activer(false);
    // Each window is answered once, as it comes: the text typed, the box read and dismissed
    // (Escape: the dialling is not confirmed).
    QStringList vues;
    // Guarded pointers, because a closed box may be deleted and the next one created at the same
    // address. A plain pointer would then make the new box look answered already; a QPointer has
    // become null by that time.
    QList<QPointer<QWidget>> traitees;
    // Typing and clicking can let events run, and the timer may then fire again inside its own
    // handler. The flag keeps such a tick from acting on a window that is still being filled in.
    bool occupe = false;
    QTimer guetteur;
    guetteur.setInterval(20);
    connect(&guetteur, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (occupe || !w || !w->isVisible() || traitees.contains(w)) return;
      occupe = true;
      traitees << w;
      if (auto* saisie = qobject_cast<QInputDialog*>(w)) {
        QLineEdit* l = saisie->findChild<QLineEdit*>();
        taper(l, texte);
        QTest::keyClick(l, Qt::Key_Return);
      } else if (auto* b = qobject_cast<QMessageBox*>(w)) {
        // The first line is enough to compare: the remark on letters left out, which comes on a
        // second line, is not part of what this test looks at.
        vues << b->text().section(QLatin1Char('\n'), 0, 0);
        QTest::keyClick(b, Qt::Key_Escape);
      } else if (auto* d = qobject_cast<FrmNewMod*>(w)) {
        d->TxtPhone->setFocus();
        // Selects the number already in the box so that the typing replaces it rather than adding
        // to it.
        QTest::keyClick(d->TxtPhone, Qt::Key_A, Qt::ControlModifier);
        taper(d->TxtPhone, texte);
        QTest::mouseClick(d->CmdOK, Qt::LeftButton);
      } else {
        // An unexpected window is noted by its class, which makes the comparisons below fail with
        // a name to look for, and is closed so that the test does not hang.
        vues << w->metaObject()->className();
        modal::fermerTout();
      }
      occupe = false;
    });
    guetteur.start();

    QTest::mouseClick(f->ImgBouton[9], Qt::LeftButton);
    // What the call box gave is set aside before the list is emptied for the card's turn.
    const QStringList boite = vues;
    // A text taken for a mail address shows no box but makes a launch, which is the only trace it
    // leaves.
    const bool courriel = !systeme::script::lancements().isEmpty();
    vues.clear();

    QTreeWidgetItem* n = f->noeudDe(1);
    QVERIFY(n);
    QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, f->TV->visualItemRect(n).center());
    // Button 1 opens the entry dialog on the selected contact; the timer replaces its number and
    // confirms. The click returns when the dialog has closed, so the card can be read straight
    // after.
    QTest::mouseClick(f->ImgBouton[1], Qt::LeftButton);
    QCOMPARE(f->Lblphone->text(), stocke);
    // The dial button appears exactly when the card has something to show as a number, even if
    // that text turns out not to be dialled.
    QCOMPARE(f->CmdTel[0]->isVisible(), !stocke.isEmpty());
    if (f->CmdTel[0]->isVisible()) QTest::mouseClick(f->CmdTel[0], Qt::LeftButton);
    guetteur.stop();
    dialogues::script::activer();
    const QStringList fiche = vues;

    const QString compose = QStringLiteral("Composition du numéro ") + chaine;
    const QString pasDeNumero = QStringLiteral("Pas de numéro valide");
    // A text may be read as a number and still leave nothing to dial; such a row goes to the other
    // branch.
    if (numero && !chaine.isEmpty()) {
      QCOMPARE(boite, QStringList{compose});
      QCOMPARE(fiche, QStringList{compose});
    } else {
      // Nothing dialled either way: the card says so, the call box too, or takes the text for
      // an address.
      QCOMPARE(fiche, stocke.isEmpty() ? QStringList() : QStringList{pasDeNumero});
      if (numero)
        QCOMPARE(boite, QStringList{pasDeNumero});
      else if (texte.contains(QLatin1Char('@')))
        QVERIFY(boite.isEmpty() && courriel);
      else
        QCOMPARE(boite, QStringList{QStringLiteral("Mauvaise adresse e-mail\u00A0!")});  // as the box sets it
    }
    // The dialling was offered but left with Escape, so no command may have gone to the modem in
    // either way.
    QVERIFY(appel::script::envois().isEmpty());
  }

  void survolEtIndex() {
    FrmContact* f = FrmContact::charger();
    f->ImgBouton_Survol(10);
    QCOMPARE(f->LblBouton->text(), QStringLiteral("  Importer ou exporter les données de Contact"));
    // Numbers that belong to no caption are passed over: the text of the last button stays, and
    // the clicks further down open no box.
    f->ImgBouton_Survol(14);
    f->ImgBouton_Survol(-1);
    QCOMPARE(f->LblBouton->text(), QStringLiteral("  Importer ou exporter les données de Contact"));
    f->ImgBouton_Click(14);
    f->ImgBouton_Click(-3);
    QVERIFY(dialogues::script::boites().isEmpty());
    // The magnifier needs a selected contact.
    f->mnuAgrandir->trigger();
    QCOMPARE(messages(), QStringList{"Vous devez sélectionner un correspondant dans la liste !"});
    QCOMPARE(dialogues::script::boites().first().titre, QStringLiteral("Erreur de Saisie"));
  }

  void loupe() {
    remplir({{QStringLiteral("Dupont Jean"), {}, QString(), QStringLiteral("01 02")}});
    Connexion c;
    c.setFichier(g::fichierBase());
    // No condition is needed, as the database holds this one contact.
    c.executer(QStringLiteral("UPDATE Adresse SET ListeRouge=1, TelTravail='03 04'"));
    FrmContact* f = FrmContact::charger();
    f->show();
    f->Fixe_ListeIndex(1);
    f->ImgBouton[3]->click();
    FrmLoupe* l = FrmLoupe::existe();
    QVERIFY(l && l->isVisible() && !f->isVisible());
    QCOMPARE(l->LblNLoupe->text(), QStringLiteral("Dupont Jean"));
    // The home number turns red for a contact marked as unlisted, while the work number keeps its
    // yellow.
    QCOMPARE(l->LblPLoupe->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(l->LblPTLoupe->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // A line of the magnifier is shown when the contact has the number: the work number was filled
    // in above, the fax was not. isHidden() looks at the label's own state.
    QVERIFY(!l->LblTelT->isHidden() && l->LblFax->isHidden());
    // The click closes the magnifier and brings the main window back at once; the object itself
    // goes with the pending deletions below.
    QTest::mouseClick(l->LblExit, Qt::LeftButton);
    QVERIFY(f->isVisible());
    unloadPending();
    QVERIFY(!FrmLoupe::existe());
  }

  // Closed otherwise than by a click (Alt+F4), the magnifier still gives the main window back.
  void loupeFermeeParLeSysteme() {
    remplir({{QStringLiteral("Dupont Jean"), {}, QString(), QStringLiteral("01 02")}});
    FrmContact* f = FrmContact::charger();
    f->show();
    f->Fixe_ListeIndex(1);
    f->ImgBouton[3]->click();
    FrmLoupe* l = FrmLoupe::existe();
    QVERIFY(l && !f->isVisible());
    // close() goes through the close event, the same way as a closing asked by the window manager,
    // and not through the label's click.
    l->close();
    QVERIFY(f->isVisible());
    unloadPending();
    QVERIFY(!FrmLoupe::existe());
  }

  void excel() {
    remplirBase();
    FrmContact* f = FrmContact::charger();
    f->choisirCategorie(QStringLiteral("Amis"));
    // No to the question about the category on display: the export then takes the list of all
    // contacts, which the next check on the category shows.
    repondre({Reponse::Non});
    f->ImgBouton[11]->click();
    QCOMPARE(f->CboCat->currentText(), categories::kToutes);
    // isVisibleTo() is used because the main window is not shown in this test: it tells whether
    // the buttons would appear with it.
    QVERIFY(f->TV->checkboxes() && f->CmdExcel->isVisibleTo(f) && f->CmdAnnExp->isVisibleTo(f));
    // The selection starts complete, and the user unticks what he does not want.
    for (int i = 0; i < f->racine()->childCount(); ++i) QCOMPARE(f->racine()->child(i)->checkState(0), Qt::Checked);
    QCOMPARE(messages().last(), QStringLiteral("Décochez les contacts que vous ne voulez pas exporter"));
    // Cancelling takes away the check boxes and the export button, so the list is an ordinary one
    // again.
    f->CmdAnnExp->click();
    QVERIFY(!f->TV->checkboxes() && !f->CmdExcel->isVisibleTo(f));
  }

  void aPropos() {
    FrmContact* f = FrmContact::charger();
    pendantModal([](QDialog* d) {
      auto* a = static_cast<FrmAPROPOS*>(d);
      QCOMPARE(a->Lblversion->text(), QStringLiteral("[Version %1.%2.%3]")
                                           .arg(CONTACT_VERSION_MAJOR)
                                           .arg(CONTACT_VERSION_MINOR)
                                           .arg(CONTACT_VERSION_PATCH));
      // Neither Return nor the space bar may close the box; its own button, clicked next, does.
      QTest::keyClick(a, Qt::Key_Return);
      QTest::keyClick(a, Qt::Key_Space);
      QVERIFY(a->isVisible());
      a->Bouton_Tesk_XP1->click();
    });
    f->mnuAPropos->trigger();
    QVERIFY(!FrmAPROPOS::existe());
  }
};

// Makes the application object and runs the slots in the order of their declaration. The moc
// output is included below because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(TstCommandes)
#include "tst_commandes.moc"
