// The Options and sticky-notes entries of the main window and the envelope window, driven
// through the loaded windows: check marks from Memorette.ini, the start entry, the fall-back
// to the local database with every connection, the transfer, and the companion programs.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "common/globals.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmloupe.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

using dialogues::Reponse;
using namespace outils;

namespace {
// Menus of both windows with their captions; mnuGardolo is on the main window only.
struct Entree {
  // Object name looked up by menu(). It stays a const char* because QVERIFY2 also takes it as the
  // failure text that tells which entry broke.
  const char* nom;
  QString texte;
  // When false, menusEtCoches() requires the entry to be absent from the envelope window instead
  // of skipping the check there.
  bool surEnveloppes;
};
// The captions are compared whole, so a caption changed in a window must be changed here too,
// accents and apostrophes included.
const QList<Entree> kEntrees = {
    {"mnuChemin", QStringLiteral("Modifier le chemin de la base de données (pour une utilisation, ou non, en réseau)"),
     true},
    {"mnuTransfert", QStringLiteral("Transfert des données"), true},
    {"mnuRepComp", QStringLiteral("Réparer et compacter la base de données"), true},
    {"mnuLancerOxte", QStringLiteral("Lancer Memorette"), true},
    {"mnuLancerOxteDW", QStringLiteral("Lancer Memorette à l'ouverture de la session"), true},
    {"mnuAssocier", QStringLiteral("Associer Memorette aux alertes d'évènements"), true},
    {"mnuRaccourci", QStringLiteral("Créer un raccourci sur le bureau"), true},
    {"mnuExplique", QStringLiteral("Explications"), true},
    {"mnuGardolo", QStringLiteral("Gardolo"), false},
};

// Searches the whole child tree of the window by object name. The result is null for a null window
// or an unknown name; most tests trigger it without checking, so the names in their data rows must
// match the windows' actions.
QAction* menu(QWidget* fenetre, const QString& nom) {
  return fenetre ? fenetre->findChild<QAction*>(nom) : nullptr;
}

void programme(const QString& f) {
  ecrireBrut(f, "#!/bin/sh\n");
  QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::ExeOwner);
}

// Launches recorded by the scripted system layer, in order, reduced to file names so that the
// expected lists do not depend on the temporary folder.
QStringList lancements() {
  QStringList l;
  for (const auto& x : systeme::script::lancements()) l << QFileInfo(x.cible).fileName();
  return l;
}
}  // namespace

// Each data row works in its own temporary folder, with the program folder, HOME and the
// configuration folder redirected into it. Boxes and launches go through the scripted layers: a
// test queues its answers, triggers an action, then reads back messages, launches and files.
class TstMenusDonnees : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  // Paths under dir_, set by init(): the program folder, the configuration folder, and the folders
  // of the local and the server database. Only the tests that need a server database create it.
  QString prog_, config_, local_, serveur_;

  QString ini() const { return prog_ + QStringLiteral("/Memorette.ini"); }
  QString entreeDemarrage() const { return config_ + QStringLiteral("/autostart/Memorette.desktop"); }

  // A database of one folder with the given contacts (keys 1, 2, ...).
  static void base(const QString& dossier, const QStringList& noms) {
    // A QVERIFY that fails here leaves this helper only: the failure is recorded, but the calling
    // test goes on.
    QVERIFY(QDir().mkpath(dossier));
    QVERIFY(schema::creerBase(dossier + QStringLiteral("/Contact.mdb")));
    Connexion c;
    c.setFichier(dossier + QStringLiteral("/Contact.mdb"));
    for (const QString& n : noms)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Commentaires) VALUES (?, ?)"),
                 {n, QStringLiteral("notes de ") + n});
  }
  // Reads through a connection of its own, so it sees what reached the file and not what a window
  // still holds. A missing row and empty notes both give an empty string. Index is quoted because
  // it is an SQL keyword.
  static QString notes(const QString& dossier, qint64 cle) {
    Connexion c;
    c.setFichier(dossier + QStringLiteral("/Contact.mdb"));
    QSqlQuery q = c.requete(QStringLiteral("SELECT Commentaires FROM Adresse WHERE \"Index\"=?"), {cle});
    return q.next() ? q.value(0).toString() : QString();
  }
  // Captions of the root's direct children, in tree order. A tree without a root gives the same
  // empty list as a root without contacts.
  static QStringList arbre(FrmContact* f) {
    QStringList l;
    if (QTreeWidgetItem* r = f->racine())
      for (int i = 0; i < r->childCount(); ++i) l << r->child(i)->text(0);
    return l;
  }
  // Windows already loaded, so FrmContact::charger() comes first in each test. Any name other than
  // FrmPlivane gives the main window.
  static QWidget* fenetre(const QString& nom) {
    if (nom == QLatin1String("FrmPlivane")) return FrmPlivane::existe();
    return FrmContact::existe();
  }

 private Q_SLOTS:
  // Qt Test runs this before each data row, and cleanup() after it, even when the row failed.
  void init() {
    // Assigning the new folder deletes the one of the previous row, with its files.
    dir_ = std::make_unique<QTemporaryDir>();
    prog_ = dir_->filePath(QStringLiteral("programme"));
    config_ = dir_->filePath(QStringLiteral("config"));
    local_ = dir_->filePath(QStringLiteral("home/DataVelmora/DataContact"));
    serveur_ = dir_->filePath(QStringLiteral("serveur/DataContact"));
    QDir().mkpath(prog_);
    // The environment is set before any window loads, since the tests expect the settings and
    // companion programs to be looked for in these folders.
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog_.toUtf8());
    qputenv("HOME", dir_->filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    dialogues::script::activer();
    dialogues::script::vider();
    systeme::script::activer();
    systeme::script::vider();
    base(local_, {QStringLiteral("Local Jeanne")});
    // All three paths start on the local database. repliSurLaBaseLocale() then moves CheminBase
    // and CheminBaseChoisi to the server and leaves CheminData here, which is the folder the
    // fall-back must return to.
    g::CheminData = local_;
    g::CheminBase = local_;
    g::CheminBaseChoisi = local_;
    g::Utilisateur = QStringLiteral("moi");
    // Globals outlive a row; a category or search letter left by an earlier one could change which
    // contacts the tree lists.
    g::CategorieCourante.clear();
    g::LettreRecherche.clear();
  }

  // The windows are unloaded so that the next row builds them again from its own files and
  // globals. Emptying the scripts keeps an unused answer from reaching the next row.
  void cleanup() {
    FrmContact::decharger();
    FrmPlivane::decharger();
    FrmLoupe::decharger();
    dialogues::script::vider();
    systeme::script::vider();
  }

  // Every entry on its windows with its caption; the two option marks of both windows come
  // from Memorette.ini.
  void menusEtCoches_data() {
    // An empty value means that no file is written at all: that row tests a missing Memorette.ini,
    // not an empty one.
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<bool>("dw");
    QTest::addColumn<bool>("associer");
    QTest::newRow("sans fichier") << QByteArray() << false << false;
    // The first number is the start with the session, the second the link with the alerts: "1,0"
    // checks mnuLancerOxteDW alone, "0,1" mnuAssocier alone.
    QTest::newRow("démarrage") << QByteArray("1,0\r\n") << true << false;
    QTest::newRow("associé") << QByteArray("0,1\r\n") << false << true;
  }
  void menusEtCoches() {
    QFETCH(QByteArray, fichier);
    QFETCH(bool, dw);
    QFETCH(bool, associer);
    if (!fichier.isEmpty()) ecrireBrut(ini(), fichier);
    FrmContact* c = FrmContact::charger();
    // Loading the main window must have created the envelope window too; the other tests rely on
    // this without checking it again.
    FrmPlivane* p = FrmPlivane::existe();
    QVERIFY(p);
    for (const Entree& e : kEntrees) {
      for (QWidget* w : {static_cast<QWidget*>(c), static_cast<QWidget*>(p)}) {
        QAction* a = menu(w, QLatin1String(e.nom));
        if (w == p && !e.surEnveloppes) {
          QVERIFY2(!a, e.nom);
          continue;
        }
        QVERIFY2(a, e.nom);
        QCOMPARE(a->text(), e.texte);
      }
    }
    for (QWidget* w : {static_cast<QWidget*>(c), static_cast<QWidget*>(p)}) {
      QCOMPARE(menu(w, QStringLiteral("mnuLancerOxteDW"))->isChecked(), dw);
      QCOMPARE(menu(w, QStringLiteral("mnuAssocier"))->isChecked(), associer);
    }
    QCOMPARE(g::LancerMemoretteDW, dw ? 1 : 0);
    QCOMPARE(g::AssocierMemorette, associer ? 1 : 0);
  }

  // An option chosen on one window: its start entry and Memorette.ini follow, the marks of
  // that window change, the other window's wait for the next switch.
  void optionsMemorette_data() {
    QTest::addColumn<QString>("nomFenetre");
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QByteArray>("apres");
    QTest::addColumn<bool>("entree");
    QTest::newRow("démarrage, fenêtre principale")
        << "FrmContact" << QByteArray() << "mnuLancerOxteDW" << QByteArray("1,0\r\n") << true;
    // The two options exclude each other: from "1,0", choosing mnuAssocier gives "0,1", not "1,1",
    // and the start entry goes away.
    QTest::newRow("associer, enveloppes") << "FrmPlivane" << QByteArray("1,0\r\n") << "mnuAssocier"
                                          << QByteArray("0,1\r\n") << false;
    // Choosing the option already set clears it: "1,0" becomes "0,0" and neither mark is left.
    QTest::newRow("démarrage retiré, enveloppes")
        << "FrmPlivane" << QByteArray("1,0\r\n") << "mnuLancerOxteDW" << QByteArray("0,0\r\n") << false;
  }
  void optionsMemorette() {
    QFETCH(QString, nomFenetre);
    QFETCH(QByteArray, avant);
    QFETCH(QString, commande);
    QFETCH(QByteArray, apres);
    QFETCH(bool, entree);
    if (!avant.isEmpty()) ecrireBrut(ini(), avant);
    // A file that starts with 1 goes with an existing start entry. Without it, the rows that
    // expect no entry afterwards would pass even if nothing removed it.
    if (avant.startsWith('1')) ecrireBrut(entreeDemarrage(), "[Desktop Entry]\n");
    programme(prog_ + QStringLiteral("/Memorette"));
    FrmContact::charger();
    QWidget* w = fenetre(nomFenetre);
    QWidget* autre = w == FrmContact::existe() ? static_cast<QWidget*>(FrmPlivane::existe()) : FrmContact::existe();
    // Taken before the trigger, as the other window must keep the marks it had, whatever the file
    // now says.
    const bool autreDw = menu(autre, QStringLiteral("mnuLancerOxteDW"))->isChecked();
    const bool autreAs = menu(autre, QStringLiteral("mnuAssocier"))->isChecked();

    menu(w, commande)->trigger();

    QCOMPARE(contenu(ini()), apres);
    QCOMPARE(QFileInfo::exists(entreeDemarrage()), entree);
    if (entree) {
      const QByteArray texte = contenu(entreeDemarrage());
      // The path is quoted in the Exec line, so a folder name with spaces stays one argument; auto
      // is passed after it.
      QVERIFY2(texte.contains("Exec=\"" + prog_.toUtf8() + "/Memorette\" auto\n"), texte.constData());
    }
    // Both marks are derived from the expected file: "1,0" gives the first, "0,1" the second,
    // "0,0" neither.
    QCOMPARE(menu(w, QStringLiteral("mnuLancerOxteDW"))->isChecked(), apres.startsWith('1'));
    QCOMPARE(menu(w, QStringLiteral("mnuAssocier"))->isChecked(), apres.startsWith("0,1"));
    QCOMPARE(menu(autre, QStringLiteral("mnuLancerOxteDW"))->isChecked(), autreDw);
    QCOMPARE(menu(autre, QStringLiteral("mnuAssocier"))->isChecked(), autreAs);
    QVERIFY(dialogues::script::boites().isEmpty());
  }

  // A write that fails is told; the marks, the variables and the files stay as they were.
  void optionEchouee_data() {
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("bloque");
    QTest::newRow("dossier autostart") << "mnuLancerOxteDW" << "autostart";
    QTest::newRow("Memorette.ini, démarrage") << "mnuLancerOxteDW" << "ini";
    QTest::newRow("Memorette.ini, associer") << "mnuAssocier" << "ini";
  }
  void optionEchouee() {
    QFETCH(QString, commande);
    QFETCH(QString, bloque);
    // A plain file where a folder is needed, or a folder where a file is needed, makes the write
    // fail even for root, which permission bits would not.
    if (bloque == QLatin1String("autostart"))
      ecrireBrut(config_ + QStringLiteral("/autostart"), "pas un dossier");  // no entry can go in
    else
      QVERIFY(QDir().mkpath(ini()));  // a folder in the file's place
    // The program is present, so the failure can only come from the blocked write and not from a
    // missing Memorette.
    programme(prog_ + QStringLiteral("/Memorette"));
    // An unreadable settings file is told once a run. Forgetting what was told keeps an earlier
    // row from hiding the box counted below.
    erreurs::script::oublierReglages();
    FrmContact* c = FrmContact::charger();
    menu(c, commande)->trigger();
    QVERIFY(!menu(c, QStringLiteral("mnuLancerOxteDW"))->isChecked());
    QVERIFY(!menu(c, QStringLiteral("mnuAssocier"))->isChecked());
    QCOMPARE(g::LancerMemoretteDW, 0);
    QCOMPARE(g::AssocierMemorette, 0);
    // isFile() and not exists(): in the "ini" rows the blocking folder stands at that path and
    // must not count as a written file.
    QVERIFY(!QFileInfo(entreeDemarrage()).isFile());
    QVERIFY(!QFileInfo(ini()).isFile());
    // A folder in Memorette.ini's place was told once already, as the window loaded.
    const bool ini = bloque == QLatin1String("ini");
    const auto boites = dialogues::script::boites();
    // With Memorette.ini blocked there are two boxes, one from loading and one from the failed
    // write; with autostart blocked, only the second kind. The local flag hides the method ini(),
    // hence this->ini() below.
    QCOMPARE(boites.size(), ini ? 2 : 1);
    if (ini)
      QVERIFY2(boites.first().texte.startsWith(QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu").arg(this->ini())),
               qPrintable(boites.first().texte));
    QCOMPARE(boites.last().icone, dialogues::Icone::Critique);
  }

  // Working on a server folder, the user gives up choosing another one: the local database
  // becomes the one in use for every connection, and the tree lists its contacts. Notes typed
  // before go to the database they were typed on.
  void repliSurLaBaseLocale_data() {
    QTest::addColumn<QString>("nomFenetre");
    QTest::newRow("fenêtre principale") << "FrmContact";
    QTest::newRow("enveloppes") << "FrmPlivane";
  }
  void repliSurLaBaseLocale() {
    QFETCH(QString, nomFenetre);
    // Paul gets key 1 here, and so does Jeanne in the local database. The shared key is what lets
    // the end of the test notice notes written to the wrong database.
    base(serveur_, {QStringLiteral("Serveur Paul"), QStringLiteral("Serveur Zoé")});
    // Set before the window loads, so that its connections open on the server folder from the
    // start.
    g::CheminBase = serveur_;
    g::CheminBaseChoisi = serveur_;
    FrmContact* c = FrmContact::charger();
    FrmPlivane* p = FrmPlivane::existe();
    QCOMPARE(arbre(c), (QStringList{QStringLiteral("Serveur Paul"), QStringLiteral("Serveur Zoé")}));
    c->Fixe_ListeIndex(1);
    QCOMPARE(c->LblName->text(), QStringLiteral("Serveur Paul"));
    QCOMPARE(g::TagCourant, QStringLiteral("1"));
    // The typed text is still unsaved when the command runs, so the switch itself has to save it,
    // and has to do so before the connections change file.
    c->TxtComments->clear();
    c->TxtComments->setFocus();
    QTest::keyClicks(c->TxtComments, QStringLiteral("tape sur le serveur"));

    // Another folder? Yes; the picker cancelled; create one on the server? No.
    repondre({Reponse::Oui, Reponse::Non});
    menu(fenetre(nomFenetre), QStringLiteral("mnuChemin"))->trigger();

    QCOMPARE(messages().last(), QStringLiteral("Vous allez travailler avec les données enregistrées sur votre disque."));
    QCOMPARE(g::CheminBase, local_);
    // Both windows have two connections each; one left on the server file would go on reading or
    // writing there.
    for (Connexion* x : {&c->Data1, &c->Data2, &p->Data, &p->Data2})
      QCOMPARE(x->fichier(), local_ + QStringLiteral("/Contact.mdb"));
    QCOMPARE(arbre(c), QStringList{QStringLiteral("Local Jeanne")});
    // No contact stays selected: key 1 now means Jeanne, and a card still showing Paul would be
    // tied to the wrong row.
    QVERIFY(c->LblName->text().isEmpty());
    QVERIFY(g::TagCourant.isEmpty());
    QVERIFY(c->TxtComments->toPlainText().isEmpty());
    // The typed notes are on the server's row 1, and the local row 1 keeps its own: a save made
    // after the switch would fail both checks.
    QCOMPARE(notes(serveur_, 1), QStringLiteral("tape sur le serveur"));
    QCOMPARE(notes(local_, 1), QStringLiteral("notes de Local Jeanne"));
  }

  // The transfer from the envelope window: the four connections closed, the database copied,
  // Contact started again.
  void transfertDepuisEnveloppes() {
    base(serveur_, {QStringLiteral("Serveur Paul")});
    FrmContact* c = FrmContact::charger();
    FrmPlivane* p = FrmPlivane::existe();
    // These three are opened by hand; Data1 is open as soon as the main window is loaded, as
    // compagnons() checks. The transfer thus starts with all four in use.
    c->Data2.ouvrir(QStringLiteral("Adresse"));
    p->Data.ouvrir(QStringLiteral("Adresse"));
    p->Data2.ouvrir(QStringLiteral("Ville"));
    repondre({Reponse::Oui, Reponse::Oui});
    // Two folder picks, used in the order queued. The databases hold different contacts at first,
    // so the equal bytes checked below can only come from a copy.
    dialogues::script::chemin(serveur_ + QLatin1Char('/'));
    dialogues::script::chemin(local_ + QLatin1Char('/'));
    menu(p, QStringLiteral("mnuTransfert"))->trigger();

    QVERIFY(messages().contains(QStringLiteral("Les données ont été transférées avec succès.")));
    QCOMPARE(contenu(local_ + QStringLiteral("/Contact.mdb")), contenu(serveur_ + QStringLiteral("/Contact.mdb")));
    for (Connexion* x : {&c->Data1, &c->Data2, &p->Data, &p->Data2}) QVERIFY(!x->estOuverte());
    QCOMPARE(lancements(), QStringList{QStringLiteral("Contact")});
    // The pointer must be back to the arrow once the transfer is over.
    QCOMPARE(p->cursor().shape(), Qt::ArrowCursor);
  }

  // The companion programs from their menus: a missing one is told and the program goes on;
  // one that is there starts, and the maintenance and recovery tools close the program.
  void compagnons_data() {
    QTest::addColumn<QString>("nomFenetre");
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("outil");
    QTest::addColumn<bool>("present");
    // Whether the command closes the program; it is false in the rows where the tool is missing,
    // since nothing was started.
    QTest::addColumn<bool>("ferme");
    QTest::newRow("Memorette absent") << "FrmContact" << "mnuLancerOxte" << "Memorette" << false << false;
    QTest::newRow("Memorette absent, enveloppes") << "FrmPlivane" << "mnuLancerOxte" << "Memorette" << false << false;
    QTest::newRow("Memorette") << "FrmPlivane" << "mnuLancerOxte" << "Memorette" << true << false;
    QTest::newRow("Utile absent") << "FrmContact" << "mnuRepComp" << "Utile" << false << false;
    QTest::newRow("Utile, enveloppes") << "FrmPlivane" << "mnuRepComp" << "Utile" << true << true;
    QTest::newRow("Gardolo absent") << "FrmContact" << "mnuGardolo" << "Gardolo" << false << false;
    QTest::newRow("Gardolo") << "FrmContact" << "mnuGardolo" << "Gardolo" << true << true;
  }
  void compagnons() {
    QFETCH(QString, nomFenetre);
    QFETCH(QString, commande);
    QFETCH(QString, outil);
    QFETCH(bool, present);
    QFETCH(bool, ferme);
    if (present) programme(prog_ + QLatin1Char('/') + outil);
    FrmContact* c = FrmContact::charger();
    QVERIFY(c->Data1.estOuverte());
    // The answer for a command that asks before acting. If a row leaves it unused, cleanup() drops
    // it.
    repondre({Reponse::Oui});
    menu(fenetre(nomFenetre), commande)->trigger();

    const QString absent = QStringLiteral("Le programme \"") + outil +
                           QStringLiteral("\" est introuvable dans le répertoire du programme :\n") + prog_;
    QCOMPARE(messages().contains(absent), !present);
    QCOMPARE(lancements(), present ? QStringList{outil} : QStringList());
    // The test process itself goes on, so the closed connection of the main window is the sign
    // that the program was closing.
    QCOMPARE(c->Data1.estOuverte(), !ferme);
  }

  // The explanation and the desktop launcher, from either window; without Memorette in the
  // program folder (only its data files there), the launcher is refused and nothing written.
  void explicationEtRaccourci_data() {
    QTest::addColumn<QString>("nomFenetre");
    QTest::addColumn<bool>("present");
    QTest::newRow("fenêtre principale") << "FrmContact" << true;
    QTest::newRow("enveloppes") << "FrmPlivane" << true;
    QTest::newRow("fenêtre principale, Memorette absent") << "FrmContact" << false;
    QTest::newRow("enveloppes, Memorette absent") << "FrmPlivane" << false;
  }
  void explicationEtRaccourci() {
    QFETCH(QString, nomFenetre);
    QFETCH(bool, present);
    // The data files share the program's base name: a search that accepted any file called
    // Memorette with an extension would wrongly find the program.
    if (present)
      programme(prog_ + QStringLiteral("/Memorette"));
    else
      for (const char* f : {"Memorette.ini", "Memorette.txt", "Memorette.cfg"})
        ecrireBrut(prog_ + QLatin1Char('/') + QLatin1String(f), "0,0\r\n");
    FrmContact::charger();
    QWidget* w = fenetre(nomFenetre);
    menu(w, QStringLiteral("mnuExplique"))->trigger();
    QCOMPARE(messages().size(), 2);
    QVERIFY(messages().first().startsWith(QStringLiteral("UN NOUVEAU MEMORETTE")));
    // The two boxes of the explanation are dropped, so that the comparison below covers the
    // launcher's messages alone.
    dialogues::script::vider();
    // The name typed at the prompt serves twice: in the message and as the file name, "Mes
    // notes.desktop".
    dialogues::script::saisie(QStringLiteral("Mes notes"));
    menu(w, QStringLiteral("mnuRaccourci"))->trigger();
    QCOMPARE(messages(), QStringList{present ? QStringLiteral("Raccourci pour Mes notes créé !")
                                             : QStringLiteral("Le programme \"Memorette\" est introuvable dans le "
                                                              "répertoire du programme :\n") +
                                                   prog_});
    QCOMPARE(QFileInfo(dir_->filePath(QStringLiteral("home/Desktop/Mes notes.desktop"))).isFile(), present);
    // Stricter than the missing launcher: a refusal must not even create the Desktop folder.
    if (!present) QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("home/Desktop"))));
  }

  // Once both older products were taken over, the recovery command only says so.
  void gardoloDejaFait() {
    // Both values at 1 mark both products as taken over. The Gardolo program is put in place as
    // well, so that the empty launch list comes from this file and not from a missing tool.
    ecrireBrut(prog_ + QStringLiteral("/Gardolo.cfg"), "1,1\r\n");
    programme(prog_ + QStringLiteral("/Gardolo"));
    FrmContact* c = FrmContact::charger();
    c->mnuGardolo->trigger();
    QCOMPARE(messages(), QStringList{QStringLiteral("Les données de Plivane'Print et Quelbrin ont déjà été récupérées.")});
    QVERIFY(lancements().isEmpty());
    QVERIFY(c->Data1.estOuverte());
  }
};

// Supplies main() with a QApplication, which the windows need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstMenusDonnees)
#include "tst_menusdonnees.moc"
