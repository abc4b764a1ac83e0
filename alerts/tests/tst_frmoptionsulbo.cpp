// The alert editor driven through its window with real clicks and keys: people, event types
// and alerts added, saved, removed, restored and deleted; the start options; the manual
// search starting the alert tool (launch scripted, no process).
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "alerts/echeances.h"
#include "alerts/frmoptionsulbo.h"
#include "common/fichierschemin.h"
#include "common/globals.h"
#include "common/schema.h"
#include "entry/frmnewmod.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"
#include "tests/etiquettes.h"
#include "tests/lectureseule.h"

namespace script = dialogues::script;
using dialogues::Reponse;

class TstFrmOptionsUlbo : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  Connexion base_;
  FrmOptionsUlbo* f_ = nullptr;

  QStringList lignes(const QString& sql) {
    QStringList l;
    QSqlQuery q = base_.requete(sql);
    while (q.next()) {
      QStringList champs;
      for (int i = 0; i < q.record().count(); ++i) champs << q.value(i).toString();
      l << champs.join(QLatin1Char('|'));
    }
    return l;
  }
  QStringList arbre() const {
    QStringList l;
    for (int i = 0; i < f_->TVA->topLevelItemCount(); ++i) {
      QTreeWidgetItem* p = f_->TVA->topLevelItem(i);
      l << p->text(0);
      for (int j = 0; j < p->childCount(); ++j) l << QStringLiteral("  ") + p->child(j)->text(0);
    }
    return l;
  }
  QStringList messages() const {
    QStringList l;
    for (const auto& b : script::boites())
      if (b.genre == dialogues::Genre::Message) l << b.texte;
    return l;
  }
  // Yes/No boxes answer Yes, others OK.
  static void oui() {
    script::surMessage([](const dialogues::Boite& b) {
      return b.boutons == dialogues::Boutons::OuiNon ? Reponse::Oui : Reponse::OK;
    });
  }
  void ouvrir() {
    f_ = FrmOptionsUlbo::charger();
    f_->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_));
    QCoreApplication::processEvents();  // the activation
  }
  void fermer() {
    FrmOptionsUlbo::decharger();
    f_ = nullptr;
  }
  QTreeWidgetItem* noeud(const QString& debut) const {
    const auto l = f_->TVA->findItems(debut, Qt::MatchStartsWith | Qt::MatchRecursive);
    return l.isEmpty() ? nullptr : l.first();
  }
  void cliquer(QTreeWidgetItem* n, Qt::MouseButton b = Qt::LeftButton) {
    QVERIFY(n);
    const QRect r = f_->TVA->visualItemRect(n);
    QTest::mouseClick(f_->TVA->viewport(), b, {}, QPoint(r.left() + 40, r.center().y()));
  }
  void cliquerMenu(QMenuBar* barre, QAction* a) {
    QTest::mouseClick(barre, Qt::LeftButton, {}, barre->actionGeometry(a).center());
  }
  void cliquerMenu(QMenu* m, QAction* a) {
    QVERIFY(m->isVisible());
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
  }
  void choisir(QComboBox* c, const QString& texte) {
    // From the first item down with the arrow key.
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int i = 0; i < c->count() && c->currentText() != texte; ++i) QTest::keyClick(c, Qt::Key_Down);
    QCOMPARE(c->currentText(), texte);
  }
  // Typed key by key, accented letters included (keyClicks takes ASCII only).
  static void taper(QWidget* w, const QString& texte) {
    for (const QChar c : texte) {
      QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &appui);
      QApplication::sendEvent(w, &relache);
    }
  }
  void taperType(const QString& texte) {
    QLineEdit* e = f_->CboE->lineEdit();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    taper(e, texte);
  }
  // Opens the event list with the keyboard (registers the typed text) and closes it.
  void deroulerTypes() {
    QTest::keyClick(f_->CboE, Qt::Key_F4);
    f_->CboE->hidePopup();
  }

 private slots:
  void initTestCase() {
    qputenv("CONTACT_DOSSIER_PROGRAMME", dir_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    script::activer();
    systeme::script::activer();
    const QString donnees = dir_.filePath(QStringLiteral("home/DataVelmora/DataContact"));
    QVERIFY(QDir().mkpath(donnees));
    g::CheminData = g::CheminBase = donnees;
    g::Utilisateur = QStringLiteral("moi");
    QVERIFY(chemins::ecrire(chemins::kCheminData, donnees));
    QVERIFY(chemins::ecrire(chemins::kCheminBase, donnees));
    QVERIFY(schema::creerBase(g::fichierBase()));
    base_.setFichier(g::fichierBase());
    echeances::fixerAujourdhui(QDate(2026, 4, 28));
  }

  void init() {
    script::vider();
    script::surMessage({});
    systeme::script::vider();
    for (const char* t : {"ListeAlerte", "Alerte", "Listecoal", "Adresse"})
      base_.executer(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    QFile::remove(dir_.filePath(QStringLiteral("Alarme.ini")));
  }
  void cleanup() { fermer(); }

  // Add a person, a type and an alert, save, change, remove, restore.
  void parcours() {
    ouvrir();
    QVERIFY(messages().isEmpty());  // no address book: no import offered
    QCOMPARE(f_->LblAlerte->text(), QStringLiteral("0 alerte(s) enregistrée(s) sur 0 contact(s)"));

    // A blank name adds nobody.
    script::saisie(QStringLiteral("   "));
    QTest::mouseClick(f_->CmdContactAlerte, Qt::LeftButton);
    QVERIFY(lignes(QStringLiteral("SELECT * FROM Listecoal")).isEmpty());
    // The birth date is asked until it is a date.
    script::vider();
    for (const char* r : {"Dupont jean", "1/5/1980", "31/02/1980", "01/05/1980"}) script::saisie(QString::fromUtf8(r));
    QTest::mouseClick(f_->CmdContactAlerte, Qt::LeftButton);
    QCOMPARE(messages(), QStringList({QStringLiteral("Mauvais format de date !\n\n___________________\n\nJJ/MM/AAAA"),
                                      QStringLiteral("Le texte ne correspond pas à un format de date !\n\n"
                                                     "___________________\n\nJJ/MM/AAAA")}));
    QCOMPARE(arbre(), QStringList({QStringLiteral("DUPONT JEAN    (DDN : 01/05/1980)")}));

    // A click on the person prepares a birthday.
    cliquer(noeud(QStringLiteral("DUPONT")));
    QCOMPARE(f_->LblContact->text(), QStringLiteral("   DUPONT JEAN"));
    QCOMPARE(f_->CboJ->currentText(), QStringLiteral("1"));
    QCOMPARE(f_->CboM->currentText(), QStringLiteral("MAI"));
    taperType(QStringLiteral("  Anniversaire "));
    choisir(f_->cboAlerte, QStringLiteral("3"));
    QTest::mouseClick(f_->CmdEnrAlerte, Qt::LeftButton);
    QCOMPARE(lignes(QStringLiteral("SELECT Type_alerte, Disponible FROM Alerte")), QStringList({"Anniversaire|1"}));
    QCOMPARE(lignes(QStringLiteral("SELECT Nom=(SELECT ID FROM Listecoal), \"Date\", Annuelle, AfficherAge, JoursAvance, "
                                   "GenererAlerte FROM ListeAlerte")),
             QStringList({"1|2026-05-01|1|0|3|1"}));
    QCOMPARE(arbre(), QStringList({QStringLiteral("DUPONT JEAN    (DDN : 01/05/1980)"), QStringLiteral("  Anniversaire - 01/05")}));
    QCOMPARE(f_->LblAlerte->text(), QStringLiteral("1 alerte(s) enregistrée(s) sur 1 contact(s)"));
    QVERIFY(f_->LblContact->text().isEmpty());

    // Types are compared whole: "Fête" beside "Fête des mères".
    taperType(QStringLiteral("Fête des mères"));
    deroulerTypes();
    taperType(QStringLiteral("Fête"));
    deroulerTypes();
    taperType(QStringLiteral("Anniv"));
    deroulerTypes();
    QStringList types;
    for (int i = 0; i < f_->CboE->count(); ++i) types << f_->CboE->itemText(i);
    QCOMPARE(types, QStringList({"Anniv", "Anniversaire", "Fête", "Fête des mères"}));

    // An annual 29 February is accepted in a common year.
    script::vider();
    cliquer(noeud(QStringLiteral("DUPONT")));
    taperType(QStringLiteral("Fête"));
    choisir(f_->CboJ, QStringLiteral("29"));
    choisir(f_->CboM, QStringLiteral("FEVRIER"));
    choisir(f_->cboAlerte, QStringLiteral("0"));
    QTest::mouseClick(f_->CmdEnrAlerte, Qt::LeftButton);
    QVERIFY(messages().isEmpty());
    QCOMPARE(lignes(QStringLiteral("SELECT \"Date\" FROM ListeAlerte ORDER BY ID")), QStringList({"2026-05-01", "2024-02-29"}));

    // The save acts on the alert the click loaded, whatever is selected afterwards.
    cliquer(noeud(QStringLiteral("Anniversaire")));
    QCOMPARE(f_->ModeAlerte, 1);
    QCOMPARE(f_->cboAlerte->currentText(), QStringLiteral("3"));
    QVERIFY(!f_->CboA->isEnabled());
    f_->TVA->setFocus();
    QTest::keyClick(f_->TVA, Qt::Key_Up);
    QVERIFY(f_->TVA->currentItem() != noeud(QStringLiteral("Anniversaire")));
    QTest::mouseClick(f_->ChkAlAn, Qt::LeftButton);  // one-off now
    choisir(f_->CboA, QStringLiteral("2027"));
    QTest::mouseClick(f_->CmdEnrAlerte, Qt::LeftButton);
    QCOMPARE(lignes(QStringLiteral("SELECT \"Date\", Annuelle FROM ListeAlerte ORDER BY ID")),
             QStringList({"2027-05-01|0", "2024-02-29|1"}));
    QCOMPARE(lignes(QStringLiteral("SELECT count(*) FROM Listecoal")), QStringList({"1"}));

    // Removal through the context menu: the person and its alerts.
    oui();
    cliquer(noeud(QStringLiteral("DUPONT")), Qt::RightButton);
    QCOMPARE(f_->mnuSupp->text(), QStringLiteral("Supprimer ce contact"));
    cliquerMenu(f_->mnuInvOp, f_->mnuSupp);
    QCOMPARE(messages().last(), QStringLiteral("Supprimer le contact  \"DUPONT JEAN    (DDN : 01/05/1980)\" ?"));
    QVERIFY(arbre().isEmpty());
    QVERIFY(lignes(QStringLiteral("SELECT * FROM ListeAlerte")).isEmpty());
    QCOMPARE(f_->LblAlerte->text(), QStringLiteral("0 alerte(s) enregistrée(s) sur 0 contact(s)"));
    QVERIFY(f_->LblContact->text().isEmpty());
    script::vider();
    QTest::mouseClick(f_->CmdEnrAlerte, Qt::LeftButton);
    QCOMPARE(messages(), QStringList({QStringLiteral("Un élément n'est pas renseigné !")}));

    // Restore in two clicks of the menu: back without its alerts.
    cliquerMenu(f_->barre, f_->mnuReinscrire);
    QVERIFY(!f_->CmdSupprimer->isEnabled());
    QCOMPARE(arbre(), QStringList({QStringLiteral("DUPONT JEAN")}));
    cliquer(noeud(QStringLiteral("DUPONT")));
    QCOMPARE(noeud(QStringLiteral("DUPONT"))->checkState(0), Qt::Checked);
    cliquerMenu(f_->barre, f_->mnuReinscrire);
    QCOMPARE(arbre(), QStringList({QStringLiteral("DUPONT JEAN    (DDN : 01/05/1980)")}));
    QVERIFY(f_->CmdSupprimer->isEnabled());

    // Modify: Cancel at the birth date keeps it.
    cliquer(noeud(QStringLiteral("DUPONT")), Qt::RightButton);
    script::saisie(QStringLiteral("Durand"));
    script::saisie(std::nullopt);
    cliquerMenu(f_->mnuInvOp, f_->mnumodifier);
    QCOMPARE(lignes(QStringLiteral("SELECT Nom, DDN FROM Listecoal")), QStringList({"DURAND|01/05/1980"}));
    QCOMPARE(f_->TVA->currentItem(), noeud(QStringLiteral("DURAND")));

    // Delete in two clicks of the button, the person ticked by a click on its text.
    cliquer(noeud(QStringLiteral("DURAND")));
    QVERIFY(!f_->ChkAlAn->isChecked());  // the boxes keep their state from one save to the next
    QTest::mouseClick(f_->ChkAlAn, Qt::LeftButton);
    taperType(QStringLiteral("Anniversaire"));
    choisir(f_->cboAlerte, QStringLiteral("2"));
    QTest::mouseClick(f_->CmdEnrAlerte, Qt::LeftButton);
    QTest::mouseClick(f_->CmdSupprimer, Qt::LeftButton);
    QVERIFY(!f_->mnuReinscrire->isEnabled());
    cliquer(noeud(QStringLiteral("DURAND")));
    cliquer(noeud(QStringLiteral("Anniversaire")));
    QTest::mouseClick(f_->CmdSupprimer, Qt::LeftButton);
    QVERIFY(arbre().isEmpty());
    QVERIFY(f_->mnuReinscrire->isEnabled());
    QCOMPARE(lignes(QStringLiteral("SELECT Nom, Disponible FROM Listecoal")), QStringList({"DURAND|0"}));
    QVERIFY(lignes(QStringLiteral("SELECT * FROM ListeAlerte")).isEmpty());
  }

  // "Lisez moi" opens the read-me laid beside the programs; without it, the user is told.
  void lisezMoi() {
    const QString cible = dir_.filePath(QStringLiteral("Alerte.txt"));
    QFile::remove(cible);
    ouvrir();
    script::vider();
    cliquerMenu(f_->barre, f_->mnuLisez);
    QCOMPARE(messages(), QStringList({QStringLiteral("Le document Alerte.txt n'a pas pu être ouvert : le fichier "
                                                     "Alerte.txt est absent du dossier du programme.")}));
    QVERIFY(systeme::script::lancements().isEmpty());
    QVERIFY(QFile::copy(qEnvironmentVariable("CONTACT_BIN_DIR") + QStringLiteral("/Alerte.txt"), cible));
    script::vider();
    cliquerMenu(f_->barre, f_->mnuLisez);
    QVERIFY(messages().isEmpty());
    QCOMPARE(systeme::script::lancements().size(), 1);
    QCOMPARE(QUrl(systeme::script::lancements().first().cible).toLocalFile(), cible);
    // French in Windows-1252 with CR LF, as the other shipped texts; it names the editor's commands.
    QFile x(cible);
    QVERIFY(x.open(QIODevice::ReadOnly));
    const QByteArray octets = x.readAll();
    QVERIFY(!octets.startsWith("\xef\xbb\xbf"));
    QCOMPARE(octets.count('\n'), octets.count("\r\n"));
    const QString texte = cp1252::decoderMarque(octets);
    for (const QString& nom : {f_->mnuAlertes->text(), f_->ChkDW->text().trimmed(), f_->ChkDP->text().trimmed(),
                               f_->CmdEnregistre->caption()})
      QVERIFY2(texte.contains(QString(nom).remove(QLatin1Char('&'))), qPrintable(nom));
  }

  // The Delete key on a type removes it with every alert of that type.
  void supprimerType() {
    base_.executer(QStringLiteral("INSERT INTO Listecoal (ID, Nom, DDN, Disponible) VALUES (1, 'A', '', 1), (2, 'B', '', 1)"));
    base_.executer(QStringLiteral("INSERT INTO Alerte (ID, Type_alerte, Disponible) VALUES (1, 'Fête', 1), (2, 'Réunion', 1)"));
    base_.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                                  "GenererAlerte) VALUES (1, 1, '2026-01-02', 1, 0, 1, 1), (2, 1, '2026-01-03', 1, 0, 1, 1), "
                                  "(2, 2, '2026-01-04', 0, 0, 1, 1)"));
    ouvrir();
    QCOMPARE(f_->LblAlerte->text(), QStringLiteral("3 alerte(s) enregistrée(s) sur 2 contact(s)"));
    f_->CboE->setCurrentIndex(f_->CboE->findText(QStringLiteral("Fête")));
    script::reponse(Reponse::Non);
    QTest::keyClick(f_->CboE->lineEdit(), Qt::Key_Delete);
    QCOMPARE(lignes(QStringLiteral("SELECT count(*) FROM ListeAlerte")), QStringList({"3"}));
    f_->CboE->setCurrentIndex(f_->CboE->findText(QStringLiteral("Fête")));
    script::vider();
    script::reponse(Reponse::Oui);
    QTest::keyClick(f_->CboE->lineEdit(), Qt::Key_Delete);
    QCOMPARE(script::boites().last().boutonDefaut, std::optional<Reponse>(Reponse::Non));
    QCOMPARE(lignes(QStringLiteral("SELECT Type_alerte, Disponible FROM Alerte")), QStringList({"Fête|0", "Réunion|1"}));
    QCOMPARE(lignes(QStringLiteral("SELECT Alerte FROM ListeAlerte")), QStringList({"2"}));
    QCOMPARE(f_->CboE->count(), 1);
    QCOMPARE(f_->LblAlerte->text(), QStringLiteral("1 alerte(s) enregistrée(s) sur 2 contact(s)"));
    // Only the people with alerts.
    QTest::mouseClick(f_->ChkAlSeul, Qt::LeftButton);
    QCOMPARE(arbre(), QStringList({QStringLiteral("B"), QStringLiteral("  Réunion - 04/01/2026")}));
    QCOMPARE(f_->LblAlerte->text(), QStringLiteral("1 alerte(s) enregistrée(s) sur 2 contact(s)"));
    // The years offered are this one and the four next, whatever was clicked before; a
    // one-off alert of a past year shows this year, and saved again it moves into it.
    cliquer(noeud(QStringLiteral("Réunion")));
    QCOMPARE(f_->CboA->currentText(), QStringLiteral("2026"));
    base_.executer(QStringLiteral("UPDATE ListeAlerte SET \"Date\"='2024-01-04'"));
    for (int fois = 0; fois < 2; ++fois) {
      cliquer(noeud(QStringLiteral("Réunion")));
      QCOMPARE(f_->CboA->currentText(), QStringLiteral("2026"));
    }
    QStringList annees;
    for (int i = 0; i < f_->CboA->count(); ++i) annees << f_->CboA->itemText(i);
    QCOMPARE(annees, QStringList({"2026", "2027", "2028", "2029", "2030"}));
    QTest::mouseClick(f_->CmdEnrAlerte, Qt::LeftButton);
    QCOMPARE(lignes(QStringLiteral("SELECT \"Date\" FROM ListeAlerte")), QStringList({"2026-01-04"}));
  }

  // The address book is offered while nobody is followed: the contacts the user may see.
  void importer() {
    base_.executer(QStringLiteral("INSERT INTO Adresse (NomContact, DateNaissance, DataProt) VALUES "
                                  "('Martin', '02/03/1990', ''), ('Secret', '', 'autre'), ('Sans date', NULL, NULL)"));
    oui();
    ouvrir();
    QCOMPARE(lignes(QStringLiteral("SELECT Nom, DDN, Disponible FROM Listecoal ORDER BY ID")),
             QStringList({"Martin|02/03/1990|1", "Sans date||1"}));
    QCOMPARE(lignes(QStringLiteral("SELECT NomContact FROM Adresse WHERE DansAlertes=1 ORDER BY \"Index\"")),
             QStringList({"Martin", "Sans date"}));
    QCOMPARE(arbre(), QStringList({QStringLiteral("MARTIN    (DDN : 02/03/1990)"), QStringLiteral("SANS DATE")}));
  }

  // A new contact through the entry dialog goes into the address book and the alerts: its row
  // among the people followed holds its name and date of birth, in the editor's list and in
  // the main window's tree when that window is open.
  void nouveauContact_data() {
    QTest::addColumn<bool>("principale");
    QTest::newRow("éditeur seul") << false;
    QTest::newRow("fenêtre principale ouverte") << true;
  }
  void nouveauContact() {
    QFETCH(bool, principale);
    if (principale) {
      FrmContact::charger();
      QVERIFY(FrmContact::existe());
    }
    struct Fin {
      ~Fin() { FrmContact::decharger(); }
    } fin;
    ouvrir();
    QTimer::singleShot(0, [] {
      FrmNewMod* d = FrmNewMod::existe();
      QVERIFY(d);
      QVERIFY(!d->ChkAl->isVisible());
      d->txtName->setFocus();
      QTest::keyClicks(d->txtName, QStringLiteral("Leroy Anne"));
      d->TxtDN->setFocus();
      QTest::keyClicks(d->TxtDN, QStringLiteral("02/03/1990"));
      QTest::mouseClick(d->CmdOK, Qt::LeftButton);
      if (FrmNewMod::existe() && FrmNewMod::existe()->isVisible()) FrmNewMod::existe()->reject();
    });
    QTest::mouseClick(f_->CmdContatct, Qt::LeftButton);
    // Joined by its own save: the editor, active again, finds someone followed and offers no
    // import of the address book (an import would hide a contact left out).
    QCOMPARE(messages(), QStringList());
    QCOMPARE(lignes(QStringLiteral("SELECT NomContact, DateNaissance, DansAlertes FROM Adresse")),
             QStringList({"Leroy Anne|02/03/1990|1"}));
    QCOMPARE(lignes(QStringLiteral("SELECT Nom, DDN, Disponible FROM Listecoal")),
             QStringList({"Leroy Anne|02/03/1990|1"}));
    QCOMPARE(arbre(), QStringList({QStringLiteral("LEROY ANNE    (DDN : 02/03/1990)")}));
    if (principale) {
      QVERIFY(!FrmContact::existe()->TV->findItems(QStringLiteral("Leroy Anne"), Qt::MatchContains | Qt::MatchRecursive).isEmpty());
    }
  }

  // A database that cannot be written to: the alert's save says so first, once, and neither
  // registers the typed event type nor asks anything.
  void alerteEnLectureSeule() {
    base_.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('DUPONT', '01/05/1980', 1)"));
    if (!lectureseule::proteger(g::fichierBase())) QSKIP("no way to make a file read-only here");
    struct Liberer {
      ~Liberer() { lectureseule::liberer(g::fichierBase()); }
    } liberer;
    ouvrir();
    cliquer(noeud(QStringLiteral("DUPONT")));
    taperType(QStringLiteral("Mariage"));
    choisir(f_->cboAlerte, QStringLiteral("3"));
    QTest::mouseClick(f_->CmdEnrAlerte, Qt::LeftButton);
    QCOMPARE(script::textes(),
             QStringList{QStringLiteral("L'alerte ne peut pas être enregistrée.\n\nLa base de données est en lecture "
                                        "seule : vérifiez que vous avez le droit d'écrire dans le fichier Contact.mdb et "
                                        "dans son dossier.")});
    QCOMPARE(f_->CboE->currentText(), QStringLiteral("Mariage"));
    fermer();
    QVERIFY(lignes(QStringLiteral("SELECT * FROM Alerte")).isEmpty());
  }

  // Options: only this window's values change; a failed write is told and undone.
  void options() {
    // Without the alert tool in the program folder, no start entry is written: it would start nothing.
    QFile outil(dir_.filePath(QStringLiteral("Alerte")));
    outil.remove();
    ouvrir();
    QTest::mouseClick(f_->ChkDW, Qt::LeftButton);
    QTest::mouseClick(f_->CmdEnregistre, Qt::LeftButton);
    QCOMPARE(messages(), QStringList({QStringLiteral("Le programme \"Alerte\" est introuvable dans le répertoire du programme :\n") +
                                      dir_.path()}));
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("config/autostart/Alerte.desktop"))));
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("Alarme.ini"))));
    QVERIFY(!f_->ChkDW->isChecked());
    fermer();
    script::vider();
    QVERIFY(outil.open(QIODevice::WriteOnly));
    outil.write("#!/bin/sh\n");
    outil.close();
    QVERIFY(outil.setPermissions(outil.permissions() | QFileDevice::ExeOwner));

    ouvrir();
    QVERIFY(!f_->ChkDW->isChecked());
    QFile a(dir_.filePath(QStringLiteral("Alarme.ini")));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("0,0,3\r\n");  // the alert tool changed its theme meanwhile
    a.close();
    QTest::mouseClick(f_->ChkDW, Qt::LeftButton);
    QTest::mouseClick(f_->CmdEnregistre, Qt::LeftButton);
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("1,0,3\r\n"));
    a.close();
    const QString entree = dir_.filePath(QStringLiteral("config/autostart/Alerte.desktop"));
    QVERIFY(QFile::exists(entree));
    QVERIFY(!f_->isVisible());
    fermer();

    // Alarme.ini cannot be written: told, the entry and the box as they were, the window open.
    QVERIFY(QFile::remove(a.fileName()) && QDir().mkpath(a.fileName()));
    g::DemarrageWindows = 1;
    ouvrir();
    QVERIFY(f_->ChkDW->isChecked());
    QTest::mouseClick(f_->ChkDW, Qt::LeftButton);
    QTest::mouseClick(f_->CmdEnregistre, Qt::LeftButton);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages()[0].startsWith(QStringLiteral("Les options n'ont pas été enregistrées.")));
    QVERIFY(QFile::exists(entree));
    QVERIFY(f_->ChkDW->isChecked());
    QVERIFY(f_->isVisible());
    QDir(a.fileName()).removeRecursively();
  }

  // The manual search starts the alert tool when an alert is due, else says so.
  void rechercheManuelle() {
    base_.executer(QStringLiteral("INSERT INTO Listecoal (ID, Nom, DDN, Disponible) VALUES (1, 'A', '', 1)"));
    base_.executer(QStringLiteral("INSERT INTO Alerte (ID, Type_alerte, Disponible) VALUES (1, 'Fête', 1)"));
    base_.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                                  "GenererAlerte) VALUES (1, 1, '2020-05-01', 1, 0, 2, 1)"));
    ouvrir();
    cliquerMenu(f_->barre, f_->mnuAlertes);
    QCOMPARE(messages(), QStringList({QStringLiteral("Pas d'alerte à ce jour. ")}));
    QVERIFY(systeme::script::lancements().isEmpty());
    script::vider();
    echeances::fixerAujourdhui(QDate(2026, 4, 29));
    // A due alert and no alert tool in the program folder: said, not silence.
    QFile outil(dir_.filePath(QStringLiteral("Alerte")));
    outil.remove();
    cliquerMenu(f_->barre, f_->mnuAlertes);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages()[0].contains(QStringLiteral("introuvable")));
    QVERIFY(systeme::script::lancements().isEmpty());
    script::vider();
    QVERIFY(outil.open(QIODevice::WriteOnly));
    outil.close();
    QVERIFY(outil.setPermissions(outil.permissions() | QFileDevice::ExeOwner));
    cliquerMenu(f_->barre, f_->mnuAlertes);
    echeances::fixerAujourdhui(QDate(2026, 4, 28));
    QVERIFY(messages().isEmpty());
    QCOMPARE(systeme::script::lancements().size(), 1);
    QCOMPARE(systeme::script::lancements()[0].quoi, QStringLiteral("programme"));
    QCOMPARE(systeme::script::lancements()[0].cible, dir_.filePath(QStringLiteral("Alerte")));
    QVERIFY(systeme::script::lancements()[0].arguments.isEmpty());
  }

  // No label cut or covered, an alert loaded in the fields.
  void etiquettes() {
    base_.executer(QStringLiteral("INSERT INTO Listecoal (ID, Nom, DDN, Disponible) VALUES (1, 'LEFÈVRE ÉLODIE', '03/01/1988', 1)"));
    base_.executer(QStringLiteral("INSERT INTO Alerte (ID, Type_alerte, Disponible) VALUES (1, 'Anniversaire', 1)"));
    base_.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                                  "GenererAlerte) VALUES (1, 1, '2026-01-03', 1, 1, 5, 1)"));
    ouvrir();
    cliquer(noeud(QStringLiteral("Anniversaire")));
    VERIFIER_ETIQUETTES(f_);
    QTest::mouseClick(f_->ChkAlSeul, Qt::LeftButton);
    QTest::mouseClick(f_->ChkAlAn, Qt::LeftButton);
    VERIFIER_ETIQUETTES(f_);
  }

  // "Annuler" closes the modal editor without writing the options.
  void annuler() {
    QTimer::singleShot(0, [] {
      FrmOptionsUlbo* f = FrmOptionsUlbo::existe();
      if (!f) return;
      QTest::mouseClick(f->ChkDP, Qt::LeftButton);
      QTest::mouseClick(f->CmdQuitte, Qt::LeftButton);
    });
    FrmOptionsUlbo::montrer(nullptr);
    QVERIFY(!FrmOptionsUlbo::existe());
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("Alarme.ini"))));
  }
};

QTEST_MAIN(TstFrmOptionsUlbo)
#include "tst_frmoptionsulbo.moc"
