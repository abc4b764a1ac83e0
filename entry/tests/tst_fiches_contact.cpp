// Creating, modifying and deleting contacts from the main window through the real entry
// dialog, with scripted message boxes.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "tests/modal.h"
#include "common/categories.h"
#include "common/globals.h"
#include "common/schema.h"
#include "entry/frmnewmod.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmloupe.h"
#include "mainwindow/tests/banc.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

using dialogues::Reponse;
namespace script = dialogues::script;

// Each test fills a fresh database through base_, a connection of its own, then opens the main
// window and queues with dansLeDialogue what the user would do in the entry dialog. It then runs
// the command, which blocks while the dialog is open, calls terminer, and compares the stored
// rows, the tree and the message texts. The scripted message boxes answer without waiting for a
// user, and their texts stay readable through script::textes() and script::boites().
class TstFichesContact : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Connexion> base_;
  // True once the queued steps have found the dialog on screen. Tests check it because steps that
  // never ran would otherwise leave their assertions unnoticed.
  bool dialogueOuvert_ = false;

  // Runs the steps in the entry dialog that the next command opens.
  void dansLeDialogue(const std::function<void(FrmNewMod*)>& etapes) {
    // Must be called just before the command. The zero timer fires once an event loop runs, which
    // is the dialog's own, so the steps act while the command is still blocked.
    dialogueOuvert_ = false;
    QTimer::singleShot(0, [this, etapes] {
      FrmNewMod* d = FrmNewMod::existe();
      dialogueOuvert_ = d && d->isVisible();
      if (!dialogueOuvert_) return;
      etapes(d);
      // The dialog has to close in the end or the command would never return. After a failed check
      // every modal window is closed; otherwise a dialog left open by the steps is rejected.
      if (QTest::currentTestFailed()) modal::fermerTout();
      else if (d->isVisible()) d->reject();
    });
  }
  void terminer() {
    // The dialog's deletion is a posted event that the test's own code would not process, so it is
    // delivered here before checking that the dialog is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmNewMod::existe());
  }

  // One text per row, its columns joined with "|". Null and the empty text look alike here, so
  // tests that must tell them apart select quote(column).
  QStringList valeurs(const QString& sql, const QVariantList& p = {}) {
    QStringList l;
    QSqlQuery q = base_->requete(sql, p);
    while (q.next()) {
      QStringList ligne;
      for (int i = 0; i < q.record().count(); ++i) ligne << q.value(i).toString();
      l << ligne.join(QLatin1Char('|'));
    }
    return l;
  }
  // Adds a contact straight into the table, past the dialog, and returns its key. Insert before
  // the main window is loaded, or the tree will not list the contact.
  qint64 inserer(const QString& nom, const QString& categories, const QString& prot = {}) {
    QSqlQuery q = base_->requete(QStringLiteral("INSERT INTO Adresse (NomContact, Categories, DataProt, Adr1, Commentaires) "
                                                "VALUES (?, ?, ?, ?, ?)"),
                                 {nom, categories, prot, QStringLiteral("M. ") + nom, QStringLiteral("notes")});
    return q.lastInsertId().toLongLong();
  }
  static QStringList noeuds(FrmContact* f) {
    QStringList l;
    // The root is missing when the directory is empty; the list is then empty too.
    if (QTreeWidgetItem* r = f->racine())
      for (int i = 0; i < r->childCount(); ++i) l << r->child(i)->text(0);
    return l;
  }
  // Making the node current is not a click, so the click handler is called as well, as the window
  // would do for a user.
  static void selectionner(FrmContact* f, qint64 cle) {
    f->TV->setCurrentItem(f->noeudDe(cle));
    f->TV_NodeClick();
  }
  static QStringList entrees(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  }

 private slots:
  // Runs before each test. The folder is prepared first, as the connection then takes its path
  // from g::fichierBase().
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    g::LiaisonTel = QStringLiteral(" ");
    base_ = std::make_unique<Connexion>();
    base_->setFichier(g::fichierBase());
  }

  // Runs after each test, even a failed one. The windows go before the connection, and unused
  // answers and recorded texts are dropped so that the next test starts with none.
  void cleanup() {
    FrmContact::decharger();
    FrmPlivane::decharger();
    FrmLoupe::decharger();
    base_.reset();
    script::vider();
  }

  // The window shows category Travail while the new contact gets Voisins, so the view has to move
  // to all the categories for it to be visible.
  void creer() {
    inserer(QStringLiteral("Durand"), QStringLiteral("*Travail*"));
    FrmContact* f = FrmContact::charger();
    f->choisirCategorie(QStringLiteral("Travail"));
    dansLeDialogue([](FrmNewMod* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("  Nouveau Contact"));
      QVERIFY(!d->CmdEnregistre->isEnabled());
      QVERIFY(!d->ChkAl->isHidden());
      d->txtName->setText(QStringLiteral(" Zoé Martin "));
      d->TxtPhone->setText(QStringLiteral("0611223344"));
      d->TxtDN->setText(QStringLiteral("01/02/1990"));
      d->CboCat->setEditText(QStringLiteral("Voisins"));
      d->CmdEnrCat->click();
      d->ChkAl->setChecked(true);
      d->CmdOK->click();
    });
    f->ImgBouton[0]->click();
    terminer();
    QVERIFY(dialogueOuvert_);
    const QStringList lignes =
        valeurs(QStringLiteral("SELECT \"Index\", NomContact, Tel, Categories, DateNaissance, DansAlertes, "
                               "ifnull(Commentaires, '') FROM Adresse ORDER BY \"Index\""));
    QCOMPARE(lignes.size(), 2);
    // The phone typed as 0611223344 is stored in pairs, while the spaces around the name are kept.
    // The card shows them too; the tree shows the name trimmed.
    QCOMPARE(lignes[1], QStringLiteral("2| Zoé Martin |06 11 22 33 44|*Voisins*|01/02/1990|1|"));
    QCOMPARE(valeurs(QStringLiteral("SELECT Nom, DDN, Disponible FROM Listecoal")),
             QStringList({" Zoé Martin |01/02/1990|1"}));
    // All the contacts are shown, the new one selected and on the card.
    QCOMPARE(f->CboCat->currentText(), categories::kToutes);
    QCOMPARE(noeuds(f), QStringList({"Durand", "Zoé Martin"}));
    QCOMPARE(FrmContact::tagDe(f->TV->currentItem()), QStringLiteral("2"));
    QCOMPARE(f->LblName->text(), QStringLiteral(" Zoé Martin "));
    QVERIFY(entrees(f->CboCat).contains(QStringLiteral("Voisins")));
    QCOMPARE(f->LblNomBE->text(), QStringLiteral("2 enregistrements "));
    QCOMPARE(g::DansAlertesFiche, quint8(0));
  }

  // Starts from an empty directory: cancelling must leave no row and the "none" label, then saving
  // must create the root along with the first contact. The alert box is not ticked, so Listecoal
  // stays empty.
  void creerPremierEtAnnuler() {
    FrmContact* f = FrmContact::charger();
    QCOMPARE(f->TV->topLevelItemCount(), 0);
    dansLeDialogue([](FrmNewMod* d) { d->CmdAnnule->click(); });
    f->ImgBouton[0]->click();
    terminer();
    QVERIFY(dialogueOuvert_);
    QVERIFY(valeurs(QStringLiteral("SELECT * FROM Adresse")).isEmpty());
    QCOMPARE(f->LblNomBE->text(), QStringLiteral("Pas d'enregistrement"));

    dansLeDialogue([](FrmNewMod* d) {
      d->txtName->setText(QStringLiteral("Seul"));
      d->CmdOK->click();
    });
    f->ImgBouton[0]->click();
    terminer();
    QCOMPARE(f->racine()->text(0), QStringLiteral("TOUTES CATÉGORIES"));
    QCOMPARE(noeuds(f), QStringList({"Seul"}));
    QCOMPARE(f->LblNomBE->text(), QStringLiteral("1 enregistrement"));
    QVERIFY(valeurs(QStringLiteral("SELECT * FROM Listecoal")).isEmpty());
    // A name alone: empty texts (not Null) in the columns the entry writes, False and 0 elsewhere.
    QCOMPARE(valeurs(QStringLiteral("SELECT quote(Adr1), quote(Categories), quote(Tel), quote(Photo), "
                                    "quote(DateNaissance), quote(DataProt), StyleCP, ListeRouge, "
                                    "ListeRougeTravail, DansAlertes FROM Adresse")),
             QStringList({"''|''|''|''|''|''|0|0|0|0"}));
  }

  void modifier() {
    const qint64 a = inserer(QStringLiteral("Dupont"), QStringLiteral("*Amis*Travail*"));
    const qint64 b = inserer(QStringLiteral("Bernard"), QStringLiteral("*Amis*"));
    FrmContact* f = FrmContact::charger();
    f->choisirCategorie(QStringLiteral("Amis"));
    selectionner(f, a);
    // Another command left Data1 on another row, and the row changed behind the tree.
    f->Data1.ouvrir(QStringLiteral("select * from Adresse where \"Index\"=?"), {b});
    // Written through the test's own connection after the tree was filled. The dialog must show
    // "01 02" for Dupont, which proves that it reads the row again by the selected node's key, not
    // from Data1, which stands on Bernard.
    base_->executer(QStringLiteral("UPDATE Adresse SET Tel='01 02' WHERE \"Index\"=?"), {a});
    dansLeDialogue([](FrmNewMod* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("  Modifier Contact"));
      QCOMPARE(d->txtName->text(), QStringLiteral("Dupont"));
      QCOMPARE(d->TxtPhone->text(), QStringLiteral("01 02"));
      QCOMPARE(d->categoriesCochees(), QStringList({"Amis", "Travail"}));
      QVERIFY(!d->ChkAl->isHidden());
      d->txtName->setText(QStringLiteral("Aubert"));
      d->ChkAl->setChecked(true);
      d->CmdOK->click();
    });
    f->ImgBouton[1]->click();
    terminer();
    QVERIFY(dialogueOuvert_);
    QCOMPARE(valeurs(QStringLiteral("SELECT NomContact, Categories, DansAlertes, Commentaires FROM Adresse ORDER BY \"Index\"")),
             QStringList({"Aubert|*Amis*Travail*|1|notes", "Bernard|*Amis*|0|notes"}));
    QCOMPARE(valeurs(QStringLiteral("SELECT Nom FROM Listecoal")), QStringList({"Aubert"}));
    // The same view, the contact in its new place, selected and on the card.
    QCOMPARE(f->CboCat->currentText(), QStringLiteral("Amis"));
    // Dupont came after Bernard; renamed Aubert, the contact moves ahead of him. The order
    // therefore proves that the node was placed again and not just relabelled.
    QCOMPARE(noeuds(f), QStringList({"Aubert", "Bernard"}));
    QCOMPARE(FrmContact::tagDe(f->TV->currentItem()), QString::number(a));
    QCOMPARE(f->LblName->text(), QStringLiteral("Aubert"));

    // Followed by the alerts now: the alert box is hidden, and nothing more is added.
    dansLeDialogue([](FrmNewMod* d) {
      QVERIFY(d->ChkAl->isHidden() && d->LblAl->isHidden());
      d->CmdOK->click();
    });
    f->ModifierContact();
    terminer();
    QCOMPARE(valeurs(QStringLiteral("SELECT count(*) FROM Listecoal")), QStringList({"1"}));
  }

  // A contact with a value of its own in every column, modified without a change through the
  // real dialog (clicks on the tree, the Modify button and "Enregistrer"): every column as it was,
  // so that no box is filled from another column (the mobile and the work phone, say).
  void modifierSansChangement() {
    // The photo must exist: a missing one is cleared from the card.
    const QString photo = dir_->filePath(QStringLiteral("photo.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(photo));
    // The names and the values below go by position: a column added here needs its value at the
    // same place there.
    const QStringList colonnes{"Adr1", "Adr2", "Adr3", "Adr4", "Adr5", "CodePostal", "VilleContact", "Pays",
                               "Categories", "NomContact", "Tel", "Fax", "Mail", "Commentaires", "Portable",
                               "AdresseImportee", "StyleCP", "Web", "TelTravail", "Photo", "ListeRouge",
                               "ListeRougeTravail", "DateNaissance", "DataProt", "DansAlertes"};
    // The texts differ from one another, so two boxes filled crosswise change at least one column.
    // The two ListeRouge flags are 1 and 0 for the same reason.
    const QVariantList valeursColonnes{"M. Jean Dupont", "Bâtiment B", "3 rue des Lilas", "Escalier 2", "BP 12",
                                       "69001", "LYON", "France", "*Amis*Travail*", "Dupont Jean", "01 11 11 11 11",
                                       "02 22 22 22 22", "jean@exemple.fr", "notes", "06 66 66 66 66",
                                       "adresse importée", 1, "www.exemple.fr", "07 77 77 77 77", photo, 1, 0,
                                       "01/02/1990", "moi", 1};
    QStringList marques(colonnes.size(), QStringLiteral("?"));
    QStringList noms;
    for (const QString& c : colonnes) noms << QLatin1Char('"') + c + QLatin1Char('"');
    const qint64 a = base_->requete(QStringLiteral("INSERT INTO Adresse (%1) VALUES (%2)")
                                        .arg(noms.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                                    valeursColonnes)
                         .lastInsertId()
                         .toLongLong();
    // The join yields quote("Adr1"), quote("Adr2") and so on. quote() writes each value as an SQL
    // literal, so a number turned into text, or a Null turned into an empty text, counts as a
    // change.
    const QString tout = QStringLiteral("SELECT quote(%1) FROM Adresse").arg(noms.join(QStringLiteral("), quote(")));
    const QStringList avant = valeurs(tout);
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QTreeWidgetItem* n = f->noeudDe(a);
    QVERIFY(n);
    // The simulated click goes to a point of the viewport, so the node must be scrolled into view
    // before its rectangle is taken.
    f->TV->scrollToItem(n);
    QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, f->TV->visualItemRect(n).center());
    QCOMPARE(f->TV->currentItem(), n);
    dansLeDialogue([](FrmNewMod* d) { QTest::mouseClick(d->CmdOK, Qt::LeftButton); });
    QTest::mouseClick(f->ImgBouton[1], Qt::LeftButton);
    terminer();
    QVERIFY(dialogueOuvert_);
    // No message box may appear: saving an unchanged contact asks and reports nothing.
    QCOMPARE(script::textes(), QStringList());
    const QStringList apres = valeurs(tout);
    QCOMPARE(apres.size(), 1);
    // The rows were joined with "|", so no test value may contain that character. Comparing piece
    // by piece lets the failure name the column.
    const QStringList v0 = avant.value(0).split(QLatin1Char('|')), v1 = apres.value(0).split(QLatin1Char('|'));
    for (qsizetype i = 0; i < colonnes.size(); ++i)
      QVERIFY2(v0.value(i) == v1.value(i), qPrintable(colonnes.at(i) + QStringLiteral(" : ") + v0.value(i) +
                                                       QStringLiteral(" → ") + v1.value(i)));
  }

  // Goes through the refusals in turn: empty directory, root node current, nothing current, a
  // contact protected by someone else, and a contact already deleted. The script is emptied
  // between groups so that each list of texts holds that group alone.
  void modifierRefus() {
    FrmContact* f = FrmContact::charger();
    f->ModifierContact();
    f->SupprimerContact();
    QCOMPARE(script::textes(), QStringList({"Aucun contact à modifier !", "Pas de correspondant à supprimer !"}));
    QCOMPARE(script::boites()[1].titre, QStringLiteral("Répertoire Vide"));
    // Unloaded so that the next window reads the two contacts inserted below.
    FrmContact::decharger();

    const qint64 a = inserer(QStringLiteral("Dupont"), QStringLiteral("*Amis*"));
    // The stored owner is "autre$"; the message expected further down names him without the "$".
    const qint64 p = inserer(QStringLiteral("Protégé"), QStringLiteral("*Amis*"), QStringLiteral("autre$"));
    f = FrmContact::charger();
    script::vider();
    f->TV->setCurrentItem(f->racine());
    f->ModifierContact();
    f->SupprimerContact();
    f->TV->setCurrentItem(nullptr);
    f->ModifierContact();
    QCOMPARE(script::textes(), QStringList({"Cet élément n'est pas modifiable !", "Cet élément ne peut être supprimé !",
                                            "Vous devez sélectionner un correspondant dans la liste !"}));
    QCOMPARE(script::boites()[2].titre, QStringLiteral("Erreur de Saisie"));

    // Somebody else's protected contact: told so, nothing opened nor deleted.
    script::vider();
    selectionner(f, p);
    f->ModifierContact();
    f->SupprimerContact();
    // Two equal texts, one from the modify command and one from the delete command.
    QCOMPARE(script::textes(), QStringList(2, QStringLiteral("Ce contact est protégé par autre :\n"
                                                             "seul son propriétaire peut le modifier ou le supprimer.")));
    QVERIFY(!FrmNewMod::existe());
    QCOMPARE(valeurs(QStringLiteral("SELECT count(*) FROM Adresse")), QStringList({"2"}));

    // Deleted behind the tree: told so, the tree as it was.
    script::vider();
    selectionner(f, a);
    base_->executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=?"), {a});
    f->ModifierContact();
    QVERIFY(!FrmNewMod::existe());
    f->SupprimerContact();
    const QString gone = QStringLiteral("\n\nLa fiche a été supprimée entre-temps, sans doute par un autre utilisateur.");
    QCOMPARE(script::textes(), QStringList({"Le contact ne peut pas être modifié." + gone,
                                            "Le contact n'a pas été supprimé." + gone}));
    QCOMPARE(noeuds(f), QStringList({"Dupont", "Protégé"}));
  }

  // Deleted by another user while the dialog was open: told; what was typed stays in the dialog
  // (Non), or becomes a new contact (Oui).
  void modifierLigneSupprimeePendantLaSaisie() {
    const qint64 a = inserer(QStringLiteral("Dupont"), QStringLiteral("*Amis*"));
    FrmContact* f = FrmContact::charger();
    selectionner(f, a);
    bool resteOuvert = false;
    dansLeDialogue([this, a, &resteOuvert](FrmNewMod* d) {
      base_->executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=?"), {a});
      d->txtName->setText(QStringLiteral("Aubert"));
      d->ChkAl->setChecked(true);
      // Each answer is set just before the click that raises its question. Non must leave the
      // dialog open with "Aubert" typed, which is noted before the second click closes it.
      script::reponse(Reponse::Non);
      d->CmdOK->click();
      resteOuvert = d->isVisible() && d->txtName->text() == QLatin1String("Aubert");
      script::reponse(Reponse::Oui);
      d->CmdOK->click();
    });
    f->ModifierContact();
    terminer();
    QVERIFY(resteOuvert);
    QCOMPARE(script::textes().last(),
             QStringLiteral("Le contact n'a pas été enregistré.\n\nLa fiche a été supprimée entre-temps, sans doute par un "
                            "autre utilisateur.\n\nVoulez-vous l'enregistrer comme un nouveau contact ?\n"
                            "(Non : la fiche reste ouverte avec votre saisie.)"));
    // One question for each click on save, and no further message once the new contact is stored.
    QCOMPARE(script::textes().size(), 2);
    QCOMPARE(noeuds(f), QStringList({"Aubert"}));
    // Dupont had key 1. Key 2 shows that a new row was inserted and that the deleted key was not
    // used again. The alert tick made before the first attempt is stored as well.
    QCOMPARE(valeurs(QStringLiteral("SELECT \"Index\", NomContact, DansAlertes FROM Adresse")), QStringList({"2|Aubert|1"}));
    QCOMPARE(valeurs(QStringLiteral("SELECT Nom FROM Listecoal")), QStringList({"Aubert"}));
  }

  // Dupont alone belongs to Club, while Amis is shared with Bernard. Deleting Dupont must
  // therefore take Club out of the category box and keep Amis displayed, with the root current in
  // place of the lost node.
  void supprimer() {
    const qint64 a = inserer(QStringLiteral("Dupont"), QStringLiteral("*Amis*Club*"));
    inserer(QStringLiteral("Bernard"), QStringLiteral("*Amis*"));
    const qint64 c = inserer(QStringLiteral("Petit"), QStringLiteral("*Travail*"));
    FrmContact* f = FrmContact::charger();
    f->choisirCategorie(QStringLiteral("Amis"));
    selectionner(f, a);
    // No is the default answer.
    f->ImgBouton[2]->click();
    QCOMPARE(script::boites().last().texte, QStringLiteral("Supprimer le correspondant  DUPONT ?"));
    QCOMPARE(script::boites().last().titre, QStringLiteral("Confirmation de suppression"));
    QCOMPARE(valeurs(QStringLiteral("SELECT count(*) FROM Adresse")), QStringList({"3"}));

    script::reponse(Reponse::Oui);
    f->ImgBouton[2]->click();
    QCOMPARE(valeurs(QStringLiteral("SELECT NomContact FROM Adresse ORDER BY \"Index\"")), QStringList({"Bernard", "Petit"}));
    QCOMPARE(f->CboCat->currentText(), QStringLiteral("Amis"));
    QCOMPARE(noeuds(f), QStringList({"Bernard"}));
    QCOMPARE(f->TV->currentItem(), f->racine());
    QVERIFY(!entrees(f->CboCat).contains(QStringLiteral("Club")));
    // The label counts the category shown: one contact in Amis, although Bernard and Petit both
    // remain in the table.
    QCOMPARE(f->LblNomBE->text(), QStringLiteral("1 enregistrement"));

    // The last contact of a category: told so, and all the contacts are shown.
    f->choisirCategorie(QStringLiteral("Travail"));
    // Petit is the only contact of Travail, so deleting him leaves nothing to show in that
    // category.
    selectionner(f, c);
    script::vider();
    script::reponse(Reponse::Oui);
    f->SupprimerContact();
    QCOMPARE(script::textes().last(), QStringLiteral("Cette catégorie ne contient plus de Contact !"));
    QCOMPARE(f->CboCat->currentText(), categories::kToutes);
    QCOMPARE(noeuds(f), QStringList({"Bernard"}));
    QVERIFY(!entrees(f->CboCat).contains(QStringLiteral("Travail")));
  }

  void supprimerBaseVerrouillee() {
    const qint64 a = inserer(QStringLiteral("Dupont"), QStringLiteral("*Amis*"));
    FrmContact* f = FrmContact::charger();
    selectionner(f, a);
    Connexion autre;
    autre.setFichier(g::fichierBase());
    autre.commencer();  // another program holds the write lock
    // The user agrees to the deletion, so what stops it is the lock and not the answer.
    script::reponse(Reponse::Oui);
    f->SupprimerContact();
    // The lock is given up before the checks, which expect the node still in the tree and the row
    // still in the table.
    autre.annuler();
    QCOMPARE(script::textes().last(),
             QStringLiteral("Le contact n'a pas été supprimé.\n\nLa base de données est occupée par un autre programme (ou un "
                            "autre utilisateur). Attendez qu'il ait fini, puis recommencez."));
    QCOMPARE(noeuds(f), QStringList({"Dupont"}));
    QCOMPARE(valeurs(QStringLiteral("SELECT count(*) FROM Adresse")), QStringList({"1"}));
  }

  // A contact stored with "moi$" opens with its protection box ticked. Saved while mnuMasquer is
  // checked, it must come back as "moi", without the "$".
  void protectionEcrite() {
    const qint64 a = inserer(QStringLiteral("Dupont"), QString(), QStringLiteral("moi$"));
    FrmContact* f = FrmContact::charger();
    selectionner(f, a);
    dansLeDialogue([](FrmNewMod* d) {
      QVERIFY(d->ChkDP->isChecked());
      d->CmdOK->click();
    });
    f->mnuMasquer->setChecked(true);
    f->ModifierContact();
    terminer();
    QCOMPARE(valeurs(QStringLiteral("SELECT DataProt FROM Adresse")), QStringList({"moi"}));
  }
};

QTEST_MAIN(TstFichesContact)
#include "tst_fiches_contact.moc"
