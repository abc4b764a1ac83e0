/*
 * Runs demarrage::preparerDonnees, which finds or creates the data folder, the database and the
 * settings before a window opens, and then the start window FrmDepart that depends on it. Before
 * each row init() rebuilds a temporary tree with a database template beside the program and clears
 * the g:: globals. A test plants path files and databases, queues the answers to the dialogs, runs
 * the start, and compares the disk, the globals and the boxes shown. Answers have to be queued
 * first, because the call returns only once the start is decided. A table named marque, planted by
 * baseMarquee, tells the user's database from a new one.
 */
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <optional>
#include <QtTest>

#include "alerttool/listealertes.h"
#include "common/demarrage.h"
#include "common/fichierschemin.h"
#include "common/frmdepart.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "tests/lectureseule.h"
#include "tests/nonordinaires.h"
#include "maintenance/tests/pagesqlite.h"
#include "platform/recordset.h"

using dialogues::Reponse;
using namespace outils;

namespace {
// These texts go in pairs. M3 follows a cancelled folder choice and M5 an unsuitable one; when the
// user declines to go on, M4 closes the first case and M6 the second.
const QString M3 = QStringLiteral("Ce renseignement est obligatoire ; voulez-vous continuer ?");
const QString M4 = QStringLiteral("Lancement du programme interrompu par défaut de renseignement !");
const QString M5 = QStringLiteral("Ce répertoire n'est pas le bon ; voulez-vous continuer ?");
const QString M6 = QStringLiteral("Lancement du programme interrompu par erreur de renseignement !");
// Shown when the registered path does not contain DataContact. M8 below is for a DataContact
// folder that exists but holds no database.
const QString M7 = QStringLiteral(
    "Le chemin de la base de données enregistré n'est pas valide.\n"
    "Vous allez travailler avec la base située sur votre disque.");
QString M8(const QString& p) {
  return QStringLiteral("La base de données n'a pas encore été transférée dans le répertoire \"%1\" choisi pour "
                        "travailler.\nVous allez donc, dans l'attente de ce transfert, travailler avec la base "
                        "située sur votre disque.")
      .arg(p);
}


// A database of the current layout carrying a given version, that the test can recognise afterwards.
void baseMarquee(const QString& f, int version) {
  // The folder is made here so that a test can make a whole location appear in one call, as when a
  // disk comes back.
  QDir().mkpath(QFileInfo(f).absolutePath());
  // In a helper a failed QVERIFY leaves only the helper; the calling test is marked as failed but
  // goes on.
  QVERIFY(schema::creerBase(f));
  {
    // The inner block matters: the connection and the query must both be gone before
    // removeDatabase, or Qt reports the connection as still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("marque"));
    db.setDatabaseName(f);
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE marque (x)")));
    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("marque"));
}
// Gives false when the file cannot be opened as well as when the table is not there. SQLite
// creates an empty file where none exists, so this function cannot be used to check that a
// database is absent.
bool estMarquee(const QString& f) {
  bool r = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lecture"));
    db.setDatabaseName(f);
    if (db.open()) r = db.tables().contains(QStringLiteral("marque"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("lecture"));
  return r;
}

// Message boxes only (the pickers aside).
int pickers() {
  // Counts the folder pickers among the recorded boxes: each comparison adds 1 when it holds and 0
  // otherwise.
  int n = 0;
  for (const auto& b : dialogues::script::boites()) n += b.genre == dialogues::Genre::Repertoire;
  return n;
}
}  // namespace

class TstDemarrage : public QObject {
  Q_OBJECT
  QTemporaryDir racine;
  // Computed in init(). The server folder is only a path at that point; tests that need it create
  // it with baseMarquee.
  QString prog, maison, donnees, serveur;

  QString pf(const QString& n) const { return prog + QLatin1Char('/') + n; }
  // Picker answers named by role.
  QString dossier(const QString& role) const {
    // Picker answers end with a slash, while the paths expected afterwards have none, so the start
    // must remove it.
    if (role == QLatin1String("HOME")) return maison + QLatin1Char('/');
    if (role == QLatin1String("DOCS")) return maison + QStringLiteral("/Documents/");
    if (role == QLatin1String("DEHORS")) return racine.filePath(QStringLiteral("autre")) + QLatin1Char('/');
    // For a home of /home/jean this gives /home/jean2/. It begins with the same characters without
    // being inside the home, so a comparison of text alone would wrongly accept it.
    if (role == QLatin1String("VOISIN")) return maison + QStringLiteral("2/");
    // Anything else is passed on unchanged, in particular the empty string for a cancelled picker
    // and "/" for the root.
    return role;
  }
  // The data folder already registered, as after an earlier run.
  void dejaInstalle() {
    // Registers the folder but puts no database in it; a test adds its own, or lets the start make
    // one from the template.
    QDir().mkpath(donnees);
    ecrireBrut(pf(QStringLiteral("CheminData.cfg")), ligneChemin(donnees));
  }

 private Q_SLOTS:
  // The tree may hold pipes, looping links or files with unusual rights, so the dedicated helper
  // clears it, as init() also does between rows.
  void cleanupTestCase() { speciaux::supprimer(racine.path()); }
  void init() {
    QVERIFY(racine.isValid());
    speciaux::supprimer(racine.path());
    QDir().mkpath(racine.path());
    prog = racine.filePath(QStringLiteral("prog"));
    maison = racine.filePath(QStringLiteral("home/jean"));
    donnees = maison + QStringLiteral("/DataVelmora/DataContact");
    serveur = racine.filePath(QStringLiteral("serveur/DataContact"));
    for (const QString& d : {prog, maison, maison + QStringLiteral("/Documents"), maison + QStringLiteral("2"),
                             racine.filePath(QStringLiteral("autre"))})
      QDir().mkpath(d);
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    qputenv("HOME", maison.toUtf8());
    // The template delivered with the program. Many tests check that a successful start consumes
    // it and that a refused one leaves it here.
    QVERIFY(schema::creerBase(pf(QStringLiteral("Contact_base.mdb"))));
    dialogues::script::activer();
    repondre({});
    systeme::script::activer();
    // These globals survive from one row to the next; without clearing them, a start that set
    // nothing could pass on the values of the row before.
    g::CheminData.clear();
    g::CheminBase.clear();
    g::CheminBaseChoisi.clear();
    g::LiaisonTel = QStringLiteral(" ");
    g::LiaisonCPVille.clear();
    g::Utilisateur.clear();
    g::ReafficherContact = 0;
  }

  void premierLancement_data() {
    QTest::addColumn<QString>("choix");
    QTest::addColumn<QString>("attendu");
    // The expected path is relative to the home folder: the start adds DataVelmora/DataContact
    // below whichever folder is picked.
    QTest::newRow("dossier personnel") << "HOME" << "/DataVelmora/DataContact";
    QTest::newRow("sous-dossier") << "DOCS" << "/Documents/DataVelmora/DataContact";
  }
  void premierLancement() {
    QFETCH(QString, choix);
    QFETCH(QString, attendu);
    dialogues::script::chemin(dossier(choix));
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    const auto boites = dialogues::script::boites();
    // Two explanations, then the picker; the indexes below rely on that order.
    QCOMPARE(boites.size(), 3);
    QVERIFY(boites[0].texte.startsWith(QStringLiteral("Pour fonctionner correctement sous Linux,\n")));
    QVERIFY(boites[1].texte.startsWith(QStringLiteral("Sélectionnez uniquement le répertoire où seront")));
    // The first-run texts name the home folder, never a Windows place.
    QVERIFY(boites[1].texte.contains(QStringLiteral("DOSSIER PERSONNEL")));
    QVERIFY(boites[1].texte.contains(QLatin1Char('"') + QDir::homePath() + QLatin1Char('"')));
    for (const auto& b : boites) QVERIFY2(!b.texte.contains(QStringLiteral("Windows")), qPrintable(b.texte));
    QCOMPARE(boites[2].genre, dialogues::Genre::Repertoire);
    QCOMPARE(boites[2].texte, QStringLiteral("Sélectionnez uniquement le répertoire à votre NOM D'UTILISATEUR"));
    QCOMPARE(boites[2].defaut, maison);
    const QString d = maison + attendu;
    QVERIFY(QFileInfo(d).isDir());
    QCOMPARE(g::CheminData, d);
    // On a first run there is no shared database, so the folder in use, the chosen one and the
    // data folder are all the same.
    QCOMPARE(g::CheminBase, d);
    QCOMPARE(g::CheminBaseChoisi, d);
    QCOMPARE(contenu(pf(QStringLiteral("CheminData.cfg"))), ligneChemin(d));
    QCOMPARE(contenu(pf(QStringLiteral("Cheminbase.cfg"))), ligneChemin(d));
    // Checks the result of the whole chain: the template has become a Contact.mdb of the current
    // layout, and no copy of it is left in either folder.
    QCOMPARE(schema::versionBase(d + QStringLiteral("/Contact.mdb")), schema::kVersion);
    QVERIFY(!QFile::exists(pf(QStringLiteral("Contact_base.mdb"))));
    QVERIFY(!QFile::exists(d + QStringLiteral("/Contact_base.mdb")));
  }

  void premierLancementRefus_data() {
    QTest::addColumn<QStringList>("choix");
    QTest::addColumn<QList<Reponse>>("reponses");
    QTest::addColumn<QStringList>("attendus");
    QTest::addColumn<bool>("poursuit");
    // Each refused choice leads to a question. Answering no ends the start with the second text of
    // the pair; answering yes shows the picker again, which is why those rows queue two choices.
    QTest::newRow("annulé, non") << QStringList{""} << QList<Reponse>{Reponse::Non} << QStringList{M3, M4} << false;
    QTest::newRow("annulé, oui") << QStringList{"", "HOME"} << QList<Reponse>{Reponse::Oui} << QStringList{M3}
                                 << true;
    QTest::newRow("dehors, non") << QStringList{"DEHORS"} << QList<Reponse>{Reponse::Non} << QStringList{M5, M6}
                                 << false;
    QTest::newRow("voisin du dossier personnel, oui")
        << QStringList{"VOISIN", "DOCS"} << QList<Reponse>{Reponse::Oui} << QStringList{M5} << true;
    // The root contains the home folder but is not inside it, so it is refused like a folder
    // elsewhere.
    QTest::newRow("racine, non") << QStringList{"/"} << QList<Reponse>{Reponse::Non} << QStringList{M5, M6} << false;
  }
  void premierLancementRefus() {
    QFETCH(QStringList, choix);
    QFETCH(QList<Reponse>, reponses);
    QFETCH(QStringList, attendus);
    QFETCH(bool, poursuit);
    for (const QString& c : choix) dialogues::script::chemin(dossier(c));
    repondre(reponses);
    const auto issue = demarrage::preparerDonnees(nullptr);
    QCOMPARE(issue, poursuit ? demarrage::Issue::Poursuivre : demarrage::Issue::Interrompre);
    // The first two messages are the explanations that premierLancement already checks; pickers
    // are not part of this list.
    QCOMPARE(messages().mid(2), attendus);
    // As many pickers as queued answers: none was left unused and no further one was shown.
    QCOMPARE(pickers(), choix.size());
    if (poursuit) return;
    QCOMPARE(dialogues::script::boites().last().icone, dialogues::Icone::Critique);
    // Nothing written, nothing created, nothing moved.
    QVERIFY(!QFile::exists(pf(QStringLiteral("CheminData.cfg"))));
    QVERIFY(!QFile::exists(pf(QStringLiteral("Cheminbase.cfg"))));
    QVERIFY(!QFile::exists(maison + QStringLiteral("/DataVelmora")));
    QVERIFY(QFile::exists(pf(QStringLiteral("Contact_base.mdb"))));
  }

  void dossierDonneesEnregistre_data() {
    // A registered folder is kept whatever its name as long as it exists. When it has gone and its
    // path does not name DataContact, the first-run choice is offered again; a lost DataContact
    // folder has a box of its own, tested in dossierDonneesIntrouvable.
    QTest::addColumn<QString>("enregistre");
    QTest::addColumn<bool>("choisir");
    QTest::newRow("DataContact présent") << "DONNEES" << false;
    QTest::newRow("autre dossier présent") << "AUTRE" << false;
    QTest::newRow("autre dossier disparu") << "AUTRE_DISPARU" << true;
  }
  void dossierDonneesEnregistre() {
    QFETCH(QString, enregistre);
    QFETCH(bool, choisir);
    QString p;
    if (enregistre == QLatin1String("DONNEES")) {
      p = donnees;
      QDir().mkpath(p);
    } else if (enregistre == QLatin1String("AUTRE")) {
      p = maison + QStringLiteral("/Documents");
    } else if (enregistre == QLatin1String("DISPARU")) {
      p = racine.filePath(QStringLiteral("ailleurs/DataVelmora/DataContact"));
    } else {
      p = racine.filePath(QStringLiteral("ailleurs/parti"));
    }
    // Written without CR LF: a rewrite would show.
    const QByteArray avant = "\"" + p.toUtf8() + "\"";
    ecrireBrut(pf(QStringLiteral("CheminData.cfg")), avant);
    // The picker gets an answer only in the row that should show it, and the count of pickers
    // confirms that the others never ask.
    if (choisir) dialogues::script::chemin(dossier(QStringLiteral("HOME")));
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(pickers(), choisir ? 1 : 0);
    if (choisir) {
      QCOMPARE(g::CheminData, donnees);
      // After a new choice the line is written again, in its usual form and with the new folder.
      QCOMPARE(contenu(pf(QStringLiteral("CheminData.cfg"))), ligneChemin(donnees));
    } else {
      QCOMPARE(messages(), QStringList());
      QCOMPARE(g::CheminData, p);
      QCOMPARE(contenu(pf(QStringLiteral("CheminData.cfg"))), avant);
      QVERIFY(QFileInfo(p).isDir());
      // The folder held no database before, so one is made there even when the folder is not
      // called DataContact.
      QVERIFY(QFile::exists(p + QStringLiteral("/Contact.mdb")));
    }
  }

  void dossierBase_data() {
    QTest::addColumn<QString>("enregistre");  // what Cheminbase.cfg names; "-" no file
    QTest::addColumn<QString>("base");        // folder of the live database: DONNEES or SERVEUR
    // CheminBase is the folder used for this run and CheminBaseChoisi the one the user registered.
    // They differ when the registered folder cannot serve today but must be tried again at the
    // next start.
    QTest::addColumn<QString>("choisi");      // CheminBaseChoisi after
    QTest::addColumn<QString>("fichier");     // path Cheminbase.cfg names after
    QTest::addColumn<QString>("message");     // M7, M8 or nothing
    QTest::newRow("absent") << "-" << "DONNEES" << "DONNEES" << "DONNEES" << "";
    QTest::newRow("égal") << "DONNEES" << "DONNEES" << "DONNEES" << "DONNEES" << "";
    // A path without DataContact is not kept: the file is rewritten with the local folder, unlike
    // the two rows that follow.
    QTest::newRow("sans DataContact") << "SANS" << "DONNEES" << "DONNEES" << "DONNEES" << "M7";
    // The folder's box (dossierBaseIntrouvable) with nothing chosen: the local base this time,
    // the registered folder kept for the next start.
    QTest::newRow("DataContact disparu") << "DISPARU" << "DONNEES" << "DISPARU" << "DISPARU" << "";
    // The folder is there but the database has not been moved into it yet: the local one is used,
    // and the choice stays registered.
    QTest::newRow("DataContact sans base") << "VIDE" << "DONNEES" << "VIDE" << "VIDE" << "M8";
    QTest::newRow("serveur utilisable") << "SERVEUR" << "SERVEUR" << "SERVEUR" << "SERVEUR" << "";
  }
  void dossierBase() {
    QFETCH(QString, enregistre);
    QFETCH(QString, base);
    QFETCH(QString, choisi);
    QFETCH(QString, fichier);
    QFETCH(QString, message);
    // The rows give names instead of paths, because QtTest calls a data function before init() has
    // computed the folders. DISPARU is deliberately left uncreated below.
    const QMap<QString, QString> chemins{
        {"DONNEES", donnees},
        {"SANS", racine.filePath(QStringLiteral("partage"))},
        {"DISPARU", racine.filePath(QStringLiteral("parti/DataContact"))},
        {"VIDE", racine.filePath(QStringLiteral("vide/DataContact"))},
        {"SERVEUR", serveur}};
    dejaInstalle();
    // The local and the server databases both carry the mark, so the last check shows that the one
    // in use was neither replaced nor made anew from the template.
    baseMarquee(donnees + QStringLiteral("/Contact.mdb"), schema::kVersion);
    QDir().mkpath(chemins["SANS"]);
    QDir().mkpath(chemins["VIDE"]);
    baseMarquee(serveur + QStringLiteral("/Contact.mdb"), schema::kVersion);
    const QString cfg = pf(QStringLiteral("Cheminbase.cfg"));
    if (enregistre != QLatin1String("-")) ecrireBrut(cfg, ligneChemin(chemins[enregistre]));

    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(g::CheminBase, chemins[base]);
    // For a folder that is empty or gone, this still names the registered folder although
    // CheminBase is already the local one.
    QCOMPARE(g::CheminBaseChoisi, chemins[choisi]);
    QCOMPARE(contenu(cfg), ligneChemin(chemins[fichier]));
    const QStringList attendus = message == QLatin1String("M7")   ? QStringList{M7}
                                 : message == QLatin1String("M8") ? QStringList{M8(chemins["VIDE"])}
                                                                  : QStringList{};
    QCOMPARE(messages(), attendus);
    // The template of the new version went to the live database's folder and was consumed there.
    QVERIFY(!QFile::exists(pf(QStringLiteral("Contact_base.mdb"))));
    QVERIFY(!QFile::exists(chemins[base] + QStringLiteral("/Contact_base.mdb")));
    QVERIFY(estMarquee(chemins[base] + QStringLiteral("/Contact.mdb")));
  }

  // CheminData.cfg names a DataContact folder that is not there (an unmounted disk): the box
  // names it, and nothing is created unless the user asks.
  void dossierDonneesIntrouvable_data() {
    QTest::addColumn<QList<int>>("choix");  // 0 try again, 1 create empty, 2 another folder, 3 quit
    QTest::addColumn<QString>("picker");    // answer of the folder picker ("-": none shown)
    QTest::addColumn<bool>("revenu");       // the disk comes back before the first "try again"
    // An empty string means that the start ended without a folder; the last part of the test then
    // checks that the disk is as it was.
    QTest::addColumn<QString>("donnees");   // CheminData after: DISPARU, AUTRE, HOME or "" (run ended)
    QTest::addColumn<bool>("marquee");      // the user's own database is the one in use
    QTest::addColumn<QStringList>("messages");
    const QString refus = QStringLiteral(
        "Ce répertoire ne convient pas : choisissez le dossier DataContact de vos données, ou un répertoire de "
        "votre dossier personnel.");
    // Quitting must leave no trace, since the real data may be on a disk that is simply not
    // connected.
    QTest::newRow("quitter") << QList<int>{3} << "-" << false << "" << false << QStringList{};
    QTest::newRow("réessayer, disque revenu") << QList<int>{0} << "-" << true << "DISPARU" << true << QStringList{};
    QTest::newRow("réessayer sans disque, quitter") << QList<int>{0, 3} << "-" << false << "" << false << QStringList{};
    // The registered path stays and a new database of the current layout is made there, so it does
    // not carry the mark.
    QTest::newRow("créer vide") << QList<int>{1} << "-" << false << "DISPARU" << false << QStringList{};
    // A folder named DataContact is accepted even outside the home, as it may hold existing data;
    // it is used as it is, with nothing added to its path.
    QTest::newRow("autre dossier DataContact") << QList<int>{2} << "AUTRE" << false << "AUTRE" << true << QStringList{};
    // A folder of the home that is not a DataContact gets DataVelmora/DataContact below it, as on
    // a first run.
    QTest::newRow("répertoire personnel") << QList<int>{2} << "HOME" << false << "HOME" << false << QStringList{};
    // Outside the home and not named DataContact: the refusal is told and the same box comes back,
    // where the second answer quits.
    QTest::newRow("répertoire hors du dossier personnel")
        << QList<int>{2, 3} << "DEHORS" << false << "" << false << QStringList{refus};
    // A cancelled picker returns to the box without a message, hence two choices and an empty
    // list.
    QTest::newRow("choix annulé") << QList<int>{2, 3} << "" << false << "" << false << QStringList{};
  }
  void dossierDonneesIntrouvable() {
    QFETCH(QList<int>, choix);
    QFETCH(QString, picker);
    QFETCH(bool, revenu);
    QFETCH(QString, donnees);
    QFETCH(bool, marquee);
    // This local hides the function messages(), so the recorded texts are read below as
    // outils::messages(). In the same way donnees hides the member here.
    QFETCH(QStringList, messages);
    const QString disparu = racine.filePath(QStringLiteral("disque/DataVelmora/DataContact"));
    const QString autre = racine.filePath(QStringLiteral("disque2/DataContact"));
    baseMarquee(autre + QStringLiteral("/Contact.mdb"), schema::kVersion);
    const QByteArray avant = ligneChemin(disparu);
    ecrireBrut(pf(QStringLiteral("CheminData.cfg")), avant);
    // The list is shared through a pointer so that copies of the answering function all take from
    // the same remaining answers.
    auto reste = std::make_shared<QList<int>>(choix);
    dialogues::script::surChoix([&, reste](const dialogues::Boite&) {
      // The database appears while the box is open, before its answer is acted on, so that trying
      // again finds the folder.
      if (revenu) baseMarquee(disparu + QStringLiteral("/Contact.mdb"), schema::kVersion);
      // Once the list is used up the answer is 3, quit. An unexpected extra box thus ends the
      // start and shows up in the count below instead of repeating without end.
      return reste->isEmpty() ? 3 : reste->takeFirst();
    });
    if (picker == QLatin1String("AUTRE")) dialogues::script::chemin(autre + QLatin1Char('/'));
    else if (picker != QLatin1String("-")) dialogues::script::chemin(dossier(picker));

    const auto issue = demarrage::preparerDonnees(nullptr);
    QCOMPARE(issue, donnees.isEmpty() ? demarrage::Issue::Interrompre : demarrage::Issue::Poursuivre);
    QList<dialogues::Boite> boites;
    for (const auto& b : dialogues::script::boites())
      if (b.genre == dialogues::Genre::Choix) boites << b;
    // One box for each queued choice: a shorter list would mean that an answer was never asked
    // for, a longer one that the box came back too often.
    QCOMPARE(boites.size(), choix.size());
    QVERIFY(boites.first().texte.startsWith(QStringLiteral("Le dossier des données de Contact est introuvable :\n\n") +
                                            disparu + QStringLiteral("\n\n")));
    QCOMPARE(boites.first().elements, (QStringList{"Réessayer", "Créer le dossier vide", "Choisir un autre dossier",
                                                   "Quitter"}));
    QCOMPARE(boites.first().icone, dialogues::Icone::Exclamation);
    QCOMPARE(pickers(), picker == QLatin1String("-") ? 0 : 1);
    QCOMPARE(outils::messages(), messages);
    if (donnees.isEmpty()) {
      // Nothing created or written; the template still waits beside the program.
      QVERIFY(!QFile::exists(disparu));
      QCOMPARE(contenu(pf(QStringLiteral("CheminData.cfg"))), avant);
      QVERIFY(!QFile::exists(pf(QStringLiteral("Cheminbase.cfg"))));
      QVERIFY(QFile::exists(pf(QStringLiteral("Contact_base.mdb"))));
      return;
    }
    const QString attendu = donnees == QLatin1String("DISPARU") ? disparu
                            : donnees == QLatin1String("AUTRE") ? autre
                                                                : maison + QStringLiteral("/DataVelmora/DataContact");
    QCOMPARE(g::CheminData, attendu);
    QCOMPARE(g::CheminBase, attendu);
    // When the same folder serves, the file must keep its bytes; it is written again only for
    // another folder.
    QCOMPARE(contenu(pf(QStringLiteral("CheminData.cfg"))), donnees == QLatin1String("DISPARU") ? avant : ligneChemin(attendu));
    // The mark tells whether the user's own database is in use or a new one took its place.
    QCOMPARE(estMarquee(attendu + QStringLiteral("/Contact.mdb")), marquee);
    QCOMPARE(schema::versionBase(attendu + QStringLiteral("/Contact.mdb")), schema::kVersion);
  }

  // Cheminbase.cfg names a shared DataContact folder that is not there.
  void dossierBaseIntrouvable_data() {
    // The choices match those of the data folder's box except the last: 3 carries on with the
    // local database, so this box never ends the start.
    QTest::addColumn<QList<int>>("choix");  // 0 try again, 1 create empty, 2 another folder, 3 local base
    QTest::addColumn<QString>("picker");
    QTest::addColumn<bool>("revenu");
    QTest::addColumn<QString>("base");     // CheminBase after: DISPARU, SERVEUR or DONNEES
    QTest::addColumn<QString>("fichier");  // what Cheminbase.cfg names after
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("base locale") << QList<int>{3} << "-" << false << "DONNEES" << "DISPARU" << QStringList{};
    QTest::newRow("réessayer, partage revenu") << QList<int>{0} << "-" << true << "DISPARU" << "DISPARU"
                                               << QStringList{};
    // The shared folder is created but holds no database, so the start ends up in the case of M8:
    // local database for now, registered path unchanged.
    QTest::newRow("créer vide") << QList<int>{1} << "-" << false << "DONNEES" << "DISPARU" << QStringList{"M8"};
    QTest::newRow("autre dossier") << QList<int>{2} << "SERVEUR" << false << "SERVEUR" << "SERVEUR" << QStringList{};
    // A shared folder has to have DataContact in its path, even when it exists; the refusal is
    // followed by the same box.
    QTest::newRow("autre dossier sans DataContact")
        << QList<int>{2, 3} << "SANS" << false << "DONNEES" << "DISPARU"
        << QStringList{"Ce dossier ne convient pas : le chemin d'une base de données doit contenir DataContact."};
  }
  void dossierBaseIntrouvable() {
    QFETCH(QList<int>, choix);
    QFETCH(QString, picker);
    QFETCH(bool, revenu);
    QFETCH(QString, base);
    QFETCH(QString, fichier);
    QFETCH(QStringList, messages);
    const QMap<QString, QString> chemins{{"DONNEES", donnees},
                                         {"DISPARU", racine.filePath(QStringLiteral("partage/DataContact"))},
                                         {"SERVEUR", serveur},
                                         {"SANS", racine.filePath(QStringLiteral("autre"))}};
    dejaInstalle();
    baseMarquee(donnees + QStringLiteral("/Contact.mdb"), schema::kVersion);
    baseMarquee(serveur + QStringLiteral("/Contact.mdb"), schema::kVersion);
    const QString cfg = pf(QStringLiteral("Cheminbase.cfg"));
    // The local data folder is sound and only the shared one is lost, so what happens below
    // concerns Cheminbase.cfg alone.
    ecrireBrut(cfg, ligneChemin(chemins["DISPARU"]));
    auto reste = std::make_shared<QList<int>>(choix);
    dialogues::script::surChoix([&, reste](const dialogues::Boite&) {
      if (revenu) baseMarquee(chemins["DISPARU"] + QStringLiteral("/Contact.mdb"), schema::kVersion);
      // The default answer is the local database, which lets the start finish even if the box is
      // shown once too often.
      return reste->isEmpty() ? 3 : reste->takeFirst();
    });
    if (picker != QLatin1String("-")) dialogues::script::chemin(chemins[picker] + QLatin1Char('/'));

    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(g::CheminBase, chemins[base]);
    QCOMPARE(contenu(cfg), ligneChemin(chemins[fichier]));
    QStringList attendus = messages;
    // The row can only name this message, since its text contains a path known once init() has
    // run.
    if (attendus == QStringList{"M8"}) attendus = {M8(chemins["DISPARU"])};
    QCOMPARE(outils::messages(), attendus);
    const auto boites = dialogues::script::boites();
    QCOMPARE(boites.first().genre, dialogues::Genre::Choix);
    QVERIFY(boites.first().texte.startsWith(QStringLiteral("Le dossier de la base de données est introuvable :\n\n") +
                                            chemins["DISPARU"]));
    QCOMPARE(boites.first().elements.last(), QStringLiteral("Travailler sur votre disque"));
    // All the databases planted by the test carry the mark, so whichever folder is used, the file
    // in it must be an existing one.
    QVERIFY(estMarquee(chemins[base] + QStringLiteral("/Contact.mdb")));
  }

  // A path file written in UTF-8 (by a Linux tool) or in Windows-1252 (by Windows or this
  // program) names the same folder: the user's database is found, nothing new is made.
  void cheminEncode_data() {
    // Only the end of the path is given, because the home folder is not known yet when the rows
    // are built.
    QTest::addColumn<QByteArray>("fin");  // the path's end after the home folder, as stored
    const QString f = QStringLiteral("/Données/DataVelmora/DataContact");
    // The letter é is the two bytes C3 A9 here and the single byte E9 in the next row, yet both
    // must lead to the same folder.
    QTest::newRow("UTF-8") << f.toUtf8();
    QTest::newRow("Windows-1252") << f.toLatin1();
  }
  void cheminEncode() {
    QFETCH(QByteArray, fin);
    const QString d = maison + QStringLiteral("/Données/DataVelmora/DataContact");
    baseMarquee(d + QStringLiteral("/Contact.mdb"), schema::kVersion);
    ecrireBrut(pf(QStringLiteral("CheminData.cfg")), "\"" + maison.toLatin1() + fin + "\"\r\n");
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    // No box at all: a path misread in either encoding would have brought up the one about a
    // folder that cannot be found.
    QCOMPARE(dialogues::script::boites().size(), 0);
    QCOMPARE(g::CheminData, d);
    QVERIFY(estMarquee(d + QStringLiteral("/Contact.mdb")));
    // Cheminbase.cfg, written by the start, holds the path in Windows-1252, which can hold it.
    QCOMPARE(contenu(pf(QStringLiteral("Cheminbase.cfg"))), "\"" + d.toLatin1() + "\"\r\n");
  }

  // A folder named with any characters is written by the first start and read back as typed by
  // the next one and by the companions, whichever encoding its path file took.
  void cheminRelu_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("accents") << QStringLiteral("Données été");
    // In Windows-1252 this name is the bytes C3 A9 74 C3 A9, which are also valid UTF-8 for "été".
    // Stored without a mark, it would be read back as another folder's name.
    QTest::newRow("lu comme UTF-8 sans marque") << QStringLiteral("Ã©tÃ©");
    // The Japanese characters have no code in Windows-1252, so the path cannot be stored in that
    // encoding, even though Œ and € could.
    QTest::newRow("hors Windows-1252") << QStringLiteral("日記 Œuvre €");
    QTest::newRow("ASCII") << QStringLiteral("plain");
  }
  void cheminRelu() {
    QFETCH(QString, nom);
    const QString choisi = maison + QLatin1Char('/') + nom;
    QVERIFY(QDir().mkpath(choisi));
    dialogues::script::chemin(choisi + QLatin1Char('/'));
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    const QString d = choisi + QStringLiteral("/DataVelmora/DataContact");
    QCOMPARE(g::CheminData, d);
    // The next run.
    g::CheminData.clear();
    g::CheminBase.clear();
    g::CheminBaseChoisi.clear();
    // The script starts afresh: the boxes of the first run are forgotten, and the second run has
    // no picker answer to fall back on.
    dialogues::script::activer();
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(dialogues::script::boites().size(), 0);
    QCOMPARE(g::CheminData, d);
    QCOMPARE(g::CheminBase, d);
    // The folder as the companions find it must be the same as the one held in the globals.
    QCOMPARE(chemins::dossierBaseEnUsage(), d);
    QVERIFY(QFile::exists(d + QStringLiteral("/Contact.mdb")));
  }

  // A path of exactly the longest length a path file holds is written and read back whole; one
  // character more is refused, and the file keeps what it held.
  void cheminALaLimite_data() {
    QTest::addColumn<int>("longueur");
    QTest::addColumn<bool>("accepte");
    // Both sides of the limit are taken from the constant, so the rows still hold if it changes.
    QTest::newRow("à la limite") << int(chemins::kLongueurChemin) << true;
    QTest::newRow("un caractère de trop") << int(chemins::kLongueurChemin + 1) << false;
  }
  void cheminALaLimite() {
    QFETCH(int, longueur);
    QFETCH(bool, accepte);
    const QString fin = QStringLiteral("/DataContact");
    // A slash, a run of "a" and an ending of 12 characters: the run takes longueur - 13, which
    // makes the total exactly longueur.
    const QString p = QLatin1Char('/') + QString(longueur - fin.size() - 1, QLatin1Char('a')) + fin;
    QCOMPARE(p.size(), longueur);
    const QString avant = QStringLiteral("/avant/DataContact");
    // A valid earlier path shows that a refused write leaves the old line in place rather than an
    // empty or cut file.
    ecrireBrut(pf(QStringLiteral("Cheminbase.cfg")), ligneChemin(avant));
    QCOMPARE(chemins::ecrire(chemins::kCheminBase, p), accepte);
    // Starts from the opposite of the expected result, so that Texte can only come from the call
    // to lire.
    cp1252::Forme forme = cp1252::Forme::Endommage;
    QCOMPARE(chemins::lire(chemins::kCheminBase, &forme).value_or(QString()), accepte ? p : avant);
    QCOMPARE(forme, cp1252::Forme::Texte);
  }

  // A path file larger than a path can need is damaged: read no further, told, and the start
  // goes on as on the first run (CheminData.cfg) or on the local folder (Cheminbase.cfg).
  void cheminDemesure_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QByteArray>("octets");
    // The line ends with DataContact and is quoted like a real path; only its length can have it
    // refused.
    const QByteArray ligne = "\"" + QByteArray(5 * 1024 * 1024, 'a') + "/DataContact\"\r\n";
    QByteArray gros;
    // Reserving the space avoids repeated copying while the array grows; the loop stops at the
    // first whole line that reaches 50 MiB.
    gros.reserve(50 * 1024 * 1024);
    while (gros.size() < 50 * 1024 * 1024) gros += "\"/home/DataContact\"\r\n";
    QTest::newRow("CheminData.cfg, une ligne de 5 Mo") << "CheminData.cfg" << ligne;
    QTest::newRow("CheminData.cfg, 50 Mo") << "CheminData.cfg" << gros;
    QByteArray vingtKio;
    while (vingtKio.size() < 20 * 1024) vingtKio += "\"/home/jean/DataVelmora/DataContact\"\r\n";
    // Each line taken alone would be a usable path, so it is the size of the file that makes it
    // damaged, not its first line.
    QTest::newRow("CheminData.cfg, 20 Kio") << "CheminData.cfg" << vingtKio;
    // The opposite case: the file is small but its single path is longer than a path file accepts.
    QTest::newRow("CheminData.cfg, chemin trop long") << "CheminData.cfg"
                                                      << "\"/" + QByteArray(5000, 'b') + "/DataContact\"\r\n";
    QTest::newRow("Cheminbase.cfg, une ligne de 5 Mo") << "Cheminbase.cfg" << ligne;
    QTest::newRow("Cheminbase.cfg, 50 Mo") << "Cheminbase.cfg" << gros;
  }
  void cheminDemesure() {
    QFETCH(QString, fichier);
    QFETCH(QByteArray, octets);
    const bool donneesAbimees = fichier == QLatin1String("CheminData.cfg");
    // With CheminData.cfg unreadable the start asks for the folder as on a first run, so a picker
    // answer is needed; with Cheminbase.cfg unreadable the data folder must already be registered.
    if (donneesAbimees)
      dialogues::script::chemin(maison + QLatin1Char('/'));
    else
      dejaInstalle();
    ecrireBrut(pf(fichier), octets);
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(g::CheminData, donnees);
    QCOMPARE(g::CheminBase, donnees);
    const auto boites = dialogues::script::boites();
    QVERIFY(!boites.isEmpty());
    // The file's content must not end up in a message: a box quoting even part of a 5 MiB line
    // would exceed this bound.
    for (const auto& b : boites) QVERIFY(b.texte.size() < 2000);
    if (donneesAbimees) {
      QCOMPARE(boites[0].texte, QStringLiteral("Le fichier « %1 », qui indique le dossier de vos données, n'a pas pu "
                                               "être lu : il est endommagé.\n\nIndiquez à nouveau ce dossier : il "
                                               "servira pour cette fois, et ce fichier, laissé tel quel, ne sera pas "
                                               "remplacé.")
                                    .arg(pf(fichier)));
      QCOMPARE(boites[0].icone, dialogues::Icone::Information);
      // After the warning comes the usual first-run sequence, with the same first explanation.
      QVERIFY(boites[1].texte.startsWith(QStringLiteral("Pour fonctionner correctement sous Linux,\n")));
    } else {
      // Only the warning: the local folder is known, so nothing has to be asked.
      QCOMPARE(boites.size(), 1);
      QCOMPARE(boites[0].texte, QStringLiteral("Le fichier « %1 », qui indique le dossier de la base de données, n'a "
                                               "pas pu être lu : il est endommagé.\n\nVous allez travailler avec la "
                                               "base située sur votre disque ; ce fichier est laissé tel quel.")
                                    .arg(pf(fichier)));
    }
    // Never written over from what could not be read.
    QCOMPARE(contenu(pf(fichier)), octets);
  }

  // What the database folder holds after the start, from what it held and what was delivered.
  void baseEnPlace_data() {
    QTest::addColumn<int>("versionBase");  // -1: no Contact.mdb
    QTest::addColumn<bool>("modele");      // a template delivered beside the program
    QTest::addColumn<bool>("marqueeApres");  // Contact.mdb is still the user's file
    QTest::addColumn<bool>("ancienne");      // Ancien_Contact.mdb kept by an upgrade
    // The template becomes the database, and the result carries no mark because the user had none.
    QTest::newRow("modèle seul") << -1 << true << false << false;
    // With equal versions the user's file stays and the template is removed without being used.
    QTest::newRow("base et modèle de même version") << int(schema::kVersion) << true << true << false;
    // Version 0 is older than the template. The upgraded database is a new file without the marque
    // table, while the original, mark included, is kept as Ancien_Contact.mdb.
    QTest::newRow("base plus ancienne et modèle") << 0 << true << false << true;
    QTest::newRow("base seule") << int(schema::kVersion) << false << true << false;
    // Even without a template the start ends with a database of the current layout.
    QTest::newRow("ni base ni modèle") << -1 << false << false << false;
  }
  void baseEnPlace() {
    QFETCH(int, versionBase);
    QFETCH(bool, modele);
    QFETCH(bool, marqueeApres);
    QFETCH(bool, ancienne);
    dejaInstalle();
    const QString base = donnees + QStringLiteral("/Contact.mdb");
    if (versionBase >= 0) baseMarquee(base, versionBase);
    // init() always delivers the template, so the rows without one have to take it away.
    if (!modele) QFile::remove(pf(QStringLiteral("Contact_base.mdb")));
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(estMarquee(base), marqueeApres);
    QCOMPARE(schema::versionBase(base), schema::kVersion);
    QCOMPARE(QFile::exists(donnees + QStringLiteral("/Ancien_Contact.mdb")), ancienne);
    // The mark shows that the copy put aside is really the user's former file.
    if (ancienne) QVERIFY(estMarquee(donnees + QStringLiteral("/Ancien_Contact.mdb")));
    QVERIFY(!QFile::exists(donnees + QStringLiteral("/Contact_base.mdb")));
    QVERIFY(!QFile::exists(pf(QStringLiteral("Contact_base.mdb"))));
  }

  // A Contact.mdb of which nothing can be read: Contact does not send the user to Utile, which
  // could make nothing of it either, but names the copies kept beside it, and touches nothing.
  void baseVide_data() {
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QString>("suite");
    // DONNEES is replaced by the real folder in the test, once init() has computed it.
    const QString entete = QStringLiteral("\n\nLe fichier Contact.mdb est vide : il ne contient ni table ni fiche, et le "
                                          "programme Utile ne peut rien en récupérer.\n\n");
    QTest::newRow("sans copie") << QStringList{}
                                << entete + QStringLiteral("Aucune copie de la base n'est conservée dans son dossier :\n"
                                                           "DONNEES\nRemettez à la place de Contact.mdb une sauvegarde de "
                                                           "votre base, ou supprimez ce fichier vide pour que Contact crée "
                                                           "un carnet d'adresses vide.");
    // The order expected is by usefulness, not by name: the copy from the last repair, the one
    // from the last upgrade, then the numbered ones by number. Sorted as text, _10 would come
    // before _2.
    QTest::newRow("copies de la réparation et de la mise à jour")
        << QStringList{"Ancien_Contact.mdb", "Ancien_repare_Contact.mdb", "Ancien_repare_Contact_2.mdb",
                       "Ancien_repare_Contact_10.mdb"}
        << entete + QStringLiteral("Des copies de la base sont conservées dans son dossier :\nDONNEES\n"
                                   "- « Ancien_repare_Contact.mdb » : la base d'avant la dernière réparation par Utile\n"
                                   "- « Ancien_Contact.mdb » : la base d'avant la dernière mise à jour de Contact\n"
                                   "- « Ancien_repare_Contact_2.mdb » : une base plus ancienne, mise de côté par Utile\n"
                                   "- « Ancien_repare_Contact_10.mdb » : une base plus ancienne, mise de côté par Utile\n\n"
                                   "Fermez tous les programmes, puis remplacez Contact.mdb par une copie de l'une "
                                   "d'elles ; si elle est endommagée, réparez-la ensuite avec Utile.");
  }
  void baseVide() {
    QFETCH(QStringList, copies);
    QFETCH(QString, suite);
    dejaInstalle();
    const QString base = donnees + QStringLiteral("/Contact.mdb");
    // SQLite takes a file of zero bytes for a valid empty database, so no error of the engine
    // would reveal this case.
    ecrireBrut(base, "");
    for (const QString& c : copies) baseMarquee(donnees + QLatin1Char('/') + c, schema::kVersion);
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Interrompre);
    QCOMPARE(messages(), QStringList{QStringLiteral("Contact ne peut pas démarrer : sa base de données « %1 » n'a pas pu "
                                                    "être lue.")
                                             .arg(base) +
                                         QString(suite).replace(QStringLiteral("DONNEES"), donnees)});
    // Still zero bytes: no table was created in it, which would have made the loss look like an
    // empty address book.
    QCOMPARE(QFileInfo(base).size(), 0);
    // The message only names the copies; choosing one and putting it back is left to the user.
    for (const QString& c : copies) QVERIFY(estMarquee(donnees + QLatin1Char('/') + c));
  }

  // Whatever stands at Contact.mdb is never taken as no database: a link to a disk that is not
  // mounted, a loop of links, a pipe is told with its reason at every start, and stays; no
  // empty address book is made in its place or where the link points.
  void baseQuiNEstPasUnFichier_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("detail");  // BASE: the database's path; AILLEURS: the link's folder
    // The message names the link's target because the remedy lies there: connecting the disk, not
    // repairing the database.
    QTest::newRow("lien mort") << "lien mort"
                               << "« BASE » est un lien vers « AILLEURS/absent », qui est introuvable : le disque ou le "
                                  "partage réseau qui le porte n'est peut-être pas branché ou pas monté.";
    QTest::newRow("boucle de liens") << "boucle de liens"
                                     << "« BASE » est un lien qui ne mène à aucun fichier (une boucle de liens).";
    // The pipe is tested both directly and through a link, with the same text, since what counts
    // is what the path leads to.
    QTest::newRow("tube") << "tube" << "« BASE » n'est pas un fichier ordinaire (un tube ou un périphérique).";
    QTest::newRow("lien vers un tube") << "lien vers un tube"
                                       << "« BASE » n'est pas un fichier ordinaire (un tube ou un périphérique).";
  }
  void baseQuiNEstPasUnFichier() {
    QFETCH(QString, genre);
    QFETCH(QString, detail);
    dejaInstalle();
    const QString base = donnees + QStringLiteral("/Contact.mdb");
    QVERIFY(speciaux::creer(base, genre));
    const mode_t avant = speciaux::genreDe(base);
    // QDir::System is needed for the listing to include pipes and links that lead nowhere.
    const QStringList contenuAvant = QDir(donnees).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // Opening a pipe to which nobody writes can wait for ever, hence the guard around the two
    // starts.
    speciaux::Garde garde("démarrage sur une base qui n'est pas un fichier");
    // The second start shows that the first left nothing behind that would change the answer, such
    // as a database created at the end of the link.
    for (int demarrage = 1; demarrage <= 2; ++demarrage) {
      dialogues::script::vider();
      repondre({});
      QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Interrompre);
      QCOMPARE(messages(), QStringList{QStringLiteral("Contact ne peut pas démarrer : sa base de données « %1 » n'a pas "
                                                      "pu être lue.\n\nLe fichier de la base de données est introuvable "
                                                      "ou ne peut pas être ouvert.\n\nDétail : ")
                                               .arg(base) +
                                           QString(detail)
                                               .replace(QStringLiteral("BASE"), base)
                                               .replace(QStringLiteral("AILLEURS"), donnees + QStringLiteral("/ailleurs"))});
      QCOMPARE(speciaux::genreDe(base), avant);
      // Only the delivered template joined the folder.
      QStringList apres = QDir(donnees).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
      // The first start has already moved the template into this folder, ready for the day the
      // database can be opened; any other new name would be an unwanted file.
      apres.removeAll(QStringLiteral("Contact_base.mdb"));
      QCOMPARE(apres, contenuAvant);
      // Opening a dead link for writing creates its target, so the place where it points is
      // checked separately.
      QVERIFY(!systeme::present(donnees + QStringLiteral("/ailleurs/absent")));
    }
  }

  // A Contact.mdb that the engine refuses, met at the start: the box tells what the engine's
  // code or its check means, in French; the engine's own words never reach it. BASE: the
  // database's path; the other capitals are numbers the damage gives (pages).
  void baseRefuseeParLeMoteur_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QStringList>("anglais");  // the engine's words, absent from the box
    // BASE is replaced in the test, along with the page numbers, which depend on how the engine
    // laid the file out.
    const QString endommagee = QStringLiteral(
        "Contact ne peut pas démarrer : sa base de données « BASE » n'a pas pu être lue.\n\nLe fichier de la base de "
        "données est endommagé ou n'est pas une base de Contact. Fermez Contact et Alerte, puis réparez-le avec le "
        "programme Utile.\n\nDétail : ");
    QTest::newRow("fichier de texte")
        << "texte" << endommagee + QStringLiteral("Ce fichier n'est pas une base de données (code SQLite 26).")
        << QStringList{"file is not a database", "database"};
    // The file stays well formed at its beginning but its header announces more pages than are
    // there; the message gives both figures.
    QTest::newRow("coupée de pages entières")
        << "coupee" << endommagee + QStringLiteral("Le fichier ne contient que PRESENTES de ses ANNONCEES pages (de 4096 "
                                                   "octets chacune) : il a été coupé.")
        << QStringList{"database disk image is malformed", "malformed"};
    // A child pointer of the contacts' tree: their first read stumbles on it.
    QTest::newRow("arbre des contacts")
        << "arbre des contacts" << endommagee + QStringLiteral("Une page du fichier est endommagée (code SQLite 11).")
        << QStringList{"database disk image is malformed", "malformed"};
    // The towns' tree, which only the check reads at the start.
    QTest::newRow("arbre des villes") << "arbre des villes"
                                      << endommagee + QStringLiteral("La vérification du fichier a relevé : des défauts à "
                                                                     "la page RACINE ; une page qu'aucune table "
                                                                     "n'utilise (PERDUE).")
                                      << QStringList{"*** in database main ***", "On tree page", "invalid page number",
                                                     "never used"};
    // This damage does not touch the tables themselves, so reading contacts or towns would not
    // reveal it; the check of the file does.
    QTest::newRow("liste des pages libres")
        << "pages libres" << endommagee + QStringLiteral("La vérification du fichier a relevé : une liste des pages libres "
                                                         "endommagée ; des pages qu'aucune table n'utilise (LIBRES).")
        << QStringList{"*** in database main ***", "Main freelist", "invalid page number", "never used"};
    // The engine reports the same code for a file it may not open and for a journal it cannot
    // create, so the message mentions both.
    QTest::newRow("illisible pour l'utilisateur")
        << "illisible" << QStringLiteral("Contact ne peut pas démarrer : sa base de données « BASE » n'a pas pu être "
                                         "lue.\n\nLe fichier de la base de données est introuvable ou ne peut pas être "
                                         "ouvert.\n\nDétail : Le fichier n'a pas pu être ouvert, ou son journal n'a pas "
                                         "pu être créé dans son dossier (code SQLite 14).")
        << QStringList{"unable to open database file", "database"};
  }
  void baseRefuseeParLeMoteur() {
    QFETCH(QString, cas);
    QFETCH(QString, attendu);
    QFETCH(QStringList, anglais);
    dejaInstalle();
    const QString base = donnees + QStringLiteral("/Contact.mdb");
    attendu.replace(QStringLiteral("BASE"), base);
    if (cas == QLatin1String("texte")) {
      // Long enough to be more than a stray line, and without the header that begins each SQLite
      // file.
      ecrireBrut(base, QByteArray("Nom;Téléphone\r\nDupont;01 02 03 04 05\r\n").repeated(200));
    } else {
      QVERIFY(schema::creerBase(base));
      {
        // The inner block closes the connection before the bytes are read back below, so that the
        // file on disk is complete.
        Connexion c;
        c.setFichier(base);
        // A recursive query that counts from 1 to 600, used as the source of rows for both
        // inserts.
        const QString n = QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<600) "
                                         "SELECT i FROM n)");
        // Each number is padded with zeros to 100 characters. 600 rows then take at least 60,000
        // bytes, more than fourteen pages of 4096, so each table's root has child pages whose
        // pointers can be damaged.
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Commentaires) SELECT 'Nom ' || i, printf('%0100d', "
                                  "i) FROM ") + n);
        c.executer(QStringLiteral("INSERT INTO Ville (CodePostal, Ville, ListeVille) SELECT 10000 + i, printf('Ville "
                                  "%0100d', i), '' FROM ") + n);
        // Removing half of the contacts empties whole pages, which go to the list of free pages
        // that this case damages.
        if (cas == QLatin1String("pages libres")) c.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\" > 300"));
      }
      QByteArray f = contenu(base);
      // SQLite stores its integers with the high byte first. The array is captured by reference,
      // so a read reflects the changes made to it so far.
      auto lire32 = [&](qint64 i) { return int(qFromBigEndian<quint32>(f.constData() + i)); };
      // Asks the file on disk, not the array in memory, for the number of the table's root page; 0
      // means that the table was not found.
      auto racine = [&](const QString& table) {
        Connexion c;
        c.setFichier(base);
        QSqlQuery q = c.requete(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?"), {table});
        return q.next() ? q.value(0).toInt() : 0;
      };
      if (cas == QLatin1String("coupee")) {
        const qint64 pages = f.size() / pagesqlite::kPage;
        // Bytes 28 to 31 of the header hold the size of the database in pages. They must agree
        // with the real size before the cut for the announced figure in the message to be right.
        QCOMPARE(lire32(28), int(pages));
        // Cut at a page boundary: a file of 31 pages would keep 15, while its header still
        // announces 31.
        f.truncate(pages / 2 * pagesqlite::kPage);
        attendu.replace(QStringLiteral("PRESENTES"), QString::number(pages / 2))
            .replace(QStringLiteral("ANNONCEES"), QString::number(pages));
      } else if (cas.startsWith(QLatin1String("arbre"))) {
        const int r = racine(cas.endsWith(QLatin1String("contacts")) ? QStringLiteral("Adresse") : QStringLiteral("Ville"));
        // Taken before the pointer is overwritten: this child page is the one that nothing refers
        // to afterwards, and that the check reports as unused.
        const int perdue = pagesqlite::enfant(f, r, 0);
        QVERIFY(perdue > 0);
        // The first child's pointer leads past the file's end.
        const qint64 i = pagesqlite::enfants(f, r).first();
        // A page number far beyond the end of such a small file, so the pointer cannot lead to
        // another valid page by chance.
        qToBigEndian<quint32>(99999, f.data() + i);
        attendu.replace(QStringLiteral("RACINE"), QString::number(r)).replace(QStringLiteral("PERDUE"), QString::number(perdue));
      } else if (cas == QLatin1String("pages libres")) {
        QList<int> libres = pagesqlite::pagesLibres(f);
        // The message names five pages and then an ellipsis, so there must be more than five for
        // the expected text to hold.
        QVERIFY(libres.size() > 5);
        // The list is stored in the order pages were freed, while the message gives them in
        // ascending order.
        std::sort(libres.begin(), libres.end());
        // The trunk's number past the file's end: the check names the free pages that no list
        // holds now (the first five of them).
        qToBigEndian<quint32>(99999, f.data() + 32);
        QStringList cinq;
        for (int i = 0; i < 5; ++i) cinq << QString::number(libres.at(i));
        attendu.replace(QStringLiteral("LIBRES"), cinq.join(QStringLiteral(", ")) + QStringLiteral("…"));
      }
      ecrireBrut(base, f);
    }
    // Taken after the damage is done: what must stay unchanged is the damaged file, not the one
    // first created.
    const QByteArray avant = contenu(base);
    // Held in an optional so that the restriction can be ended at a chosen moment, before the test
    // itself has to read the file again.
    std::optional<lectureseule::Illisible> illisible;
    if (cas == QLatin1String("illisible")) {
      illisible.emplace(base);
      // An administrator's account reads a file whatever its rights, and the case cannot be
      // produced there.
      if (!illisible->actif()) QSKIP("This system cannot take the right to read a file away");
    }
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Interrompre);
    illisible.reset();
    QCOMPARE(messages().size(), 1);
    // QVERIFY2 prints the message received in full, which is easier to compare with a text of
    // several paragraphs.
    QVERIFY2(messages().first() == attendu, qPrintable(messages().first()));
    QCOMPARE(dialogues::script::boites().last().icone, dialogues::Icone::Critique);
    // The engine's wording is looked for in pieces, so that even part of it within a French
    // sentence is noticed.
    for (const QString& mot : anglais) QVERIFY2(!messages().first().contains(mot), qPrintable(mot));
    // Refused, never upgraded nor repaired in place.
    QCOMPARE(contenu(base), avant);
  }

  // An Alarme.ini of an earlier version is brought to its current form by the start, its values
  // and its permissions kept, so that the alert tool then keeps a theme picked in it; while an
  // upgrade of the database still waits, the file stays for it. A file of neither form is told
  // as damaged and left, and the alert tool does not write over it.
  void alarme_data() {
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<bool>("miseAJourRatee");  // an older database whose upgrade fails
    QTest::addColumn<bool>("bloque");          // Alarme.ini cannot be replaced
    QTest::addColumn<QByteArray>("apres");
    QTest::addColumn<QString>("message");      // the start's last message, empty for none
    QTest::addColumn<int>("aspect");           // the theme the alert tool reads
    QTest::addColumn<QByteArray>("choisi");    // the file once theme 5 is picked; empty: not written
    // ALARME is replaced by the file's path in the test. The same text serves for each form of the
    // file that cannot be recognised.
    const QString endommage = QStringLiteral("Le fichier de réglages « ALARME » n'a pas pu être lu : il est endommagé.\n\n"
                                             "Les réglages par défaut s'appliquent à sa place.");
    // The five values of the earlier form become three, and its last value, theme 3, ends up
    // third. The alert tool reads that 3, and choosing theme 5 then changes only that value.
    QTest::newRow("cinq valeurs") << QByteArray("7,1,0,0,3\r\n") << false << false << QByteArray("1,0,3\r\n") << QString()
                                  << 3 << QByteArray("1,0,5\r\n");
    // Already in the current form: the start must not touch it, and theme 4 is read directly from
    // the third place.
    QTest::newRow("trois valeurs") << QByteArray("0,1,4\r\n") << false << false << QByteArray("0,1,4\r\n") << QString()
                                   << 4 << QByteArray("0,1,5\r\n");
    // The old file remains because the upgrade will need it. Its theme is still read, but a new
    // choice is not written, since that would replace the old form.
    QTest::newRow("cinq valeurs, mise à jour ratée")
        << QByteArray("7,1,0,0,3\r\n") << true << false << QByteArray("7,1,0,0,3\r\n")
        << QStringLiteral("La mise à jour de la base de données n'a pas pu être faite") << 3 << QByteArray();
    // The conversion fails on writing, so the file keeps its five values and the theme read is
    // still 3.
    QTest::newRow("cinq valeurs, fichier bloqué")
        << QByteArray("7,1,0,0,3\r\n") << false << true << QByteArray("7,1,0,0,3\r\n")
        << QStringLiteral("Les réglages des alertes d'une version précédente n'ont pas été mis à jour : l'aspect de la "
                          "fenêtre des alertes ne peut pas encore être choisi.\n\nLe fichier « ALARME » n'a pas pu "
                          "être écrit : vérifiez que son dossier existe, que vous avez le droit d'y écrire et que le "
                          "disque n'est pas plein.")
        << 3 << QByteArray();
    // Four values belong to neither form, and the start does not try to guess which one is
    // lacking.
    QTest::newRow("quatre valeurs") << QByteArray("7,1,1,0\r\n") << false << false << QByteArray("7,1,1,0\r\n")
                                    << endommage << 0 << QByteArray();
    // The count of five is right but 300 does not fit in a byte, which goes up to 255; the line is
    // therefore not taken for the earlier form.
    QTest::newRow("cinq valeurs, une hors d'un octet") << QByteArray("7,1,1,0,300\r\n") << false << false
                                                       << QByteArray("7,1,1,0,300\r\n") << endommage << 0
                                                       << QByteArray();
    QTest::newRow("six valeurs") << QByteArray("7,1,1,0,3,2\r\n") << false << false << QByteArray("7,1,1,0,3,2\r\n")
                                 << endommage << 0 << QByteArray();
    // Three values or fewer that are not three whole numbers: no form of the file either.
    const std::pair<const char*, QByteArray> dechets[] = {{"déchets", QByteArray("garbage\xff\xfe")},
                                                         {"déchets, une ligne", QByteArray("garbage\xff\xfe\r\n")},
                                                         {"deux valeurs", QByteArray("1,1\r\n")},
                                                         {"une lettre", QByteArray("1,x,4\r\n")},
                                                         {"un nombre non entier", QByteArray("1,1,4.5\r\n")}};
    // Each of these is left byte for byte, read as theme 0, and refuses a new theme, so that the
    // user's file is not lost under default values.
    for (const auto& [nom, octets] : dechets)
      QTest::newRow(nom) << octets << false << false << octets << endommage << 0 << QByteArray();
    // Told as every settings file that holds nothing.
    QTest::newRow("vide") << QByteArray("") << false << false << QByteArray("")
                          << QStringLiteral("Le fichier de réglages « ALARME » n'a pas pu être lu : il est vide.\n\n"
                                            "Les réglages par défaut s'appliquent à sa place.")
                          << 0 << QByteArray();
    // A whole number out of its range reads as 0 and is told: the form is the current one, and a
    // theme picked is written with the values read.
    QTest::newRow("trois valeurs hors limites") << QByteArray("1,-1,6\r\n") << false << false
                                                << QByteArray("1,-1,6\r\n") << endommage << 0 << QByteArray("1,0,5\r\n");
  }
  void alarme() {
    QFETCH(QByteArray, avant);
    QFETCH(bool, miseAJourRatee);
    QFETCH(bool, bloque);
    QFETCH(QByteArray, apres);
    QFETCH(QString, message);
    QFETCH(int, aspect);
    QFETCH(QByteArray, choisi);
    dejaInstalle();
    const QString base = donnees + QStringLiteral("/Contact.mdb");
    if (miseAJourRatee) {
      // Without its senders' table the older database cannot be carried over.
      baseMarquee(base, 0);
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ancienne"));
      db.setDatabaseName(base);
      QVERIFY(db.open());
      QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE Expediteur")));
      db.close();
      // The variable is emptied first because a remaining copy of the connection would keep it in
      // use when it is removed.
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("ancienne"));
    } else {
      baseMarquee(base, schema::kVersion);
      // Without a template nothing calls for an upgrade, and only the settings file is at stake.
      QFile::remove(pf(QStringLiteral("Contact_base.mdb")));
    }
    const QString fichier = pf(QStringLiteral("Alarme.ini"));
    ecrireBrut(fichier, avant);
    // The group's right to read, without a right to write, is a set that a newly created file is
    // unlikely to have, so keeping it shows that the rights were carried over.
    const auto droits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(fichier, droits));
    if (bloque && !lectureseule::immuable(fichier, true)) QSKIP("no way to make a file read-only here");
    erreurs::script::oublierReglages();  // a new run
    // The result is stored rather than checked at once: a failing check would leave the test
    // before the next line, and the file would stay blocked.
    const bool demarre = demarrage::preparerDonnees(nullptr) == demarrage::Issue::Poursuivre;
    lectureseule::immuable(fichier, false);
    QVERIFY(demarre);
    QCOMPARE(contenu(fichier), apres);
    // The mask removes the bits that describe the current user's rights. Qt adds them on reading
    // to those of owner, group and others, and they were not part of the set given above.
    QCOMPARE(QFile::permissions(fichier) & ~QFileDevice::Permissions(0x0F00), droits);
    message.replace(QStringLiteral("ALARME"), fichier);
    if (message.isEmpty())
      QCOMPARE(messages(), QStringList());
    else if (miseAJourRatee)
      QVERIFY(messages().last().startsWith(message));
    else
      QCOMPARE(messages(), QStringList{message});
    // The alert tool's start reads the theme; a theme picked there is kept once the file is current.
    const ulbo::Depart depart = ulbo::preparer(QDate(2026, 12, 16));
    QCOMPARE(depart.options.aspectAlerte, aspect);
    if (bloque) return;
    // The theme must be written exactly in the rows that give a resulting file, and refused in the
    // others.
    QCOMPARE(ulbo::ecrireTheme(5) == ulbo::EcritureTheme::Ecrit, !choisi.isEmpty());
    if (choisi.isEmpty()) return;
    QCOMPARE(contenu(fichier), choisi);
    // The next start has nothing more to say, and leaves the theme.
    dialogues::script::activer();
    repondre({});
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(contenu(fichier), choisi);
  }

  // An address book lying beside the program is moved to the folder picked on the first run. It
  // takes precedence over the delivered template: the mark is found in the new place, and nothing
  // is left in the old one.
  void ancienneBaseDuDossierProgramme() {
    baseMarquee(pf(QStringLiteral("Contact.mdb")), schema::kVersion);
    dialogues::script::chemin(dossier(QStringLiteral("HOME")));
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QVERIFY(!QFile::exists(pf(QStringLiteral("Contact.mdb"))));
    QVERIFY(estMarquee(donnees + QStringLiteral("/Contact.mdb")));
  }

  void liaison_data() {
    QTest::addColumn<QByteArray>("fichier");  // empty: no Liaison.cfg
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("cpVille");
    // Without a file the telephone separator returns to a space, while the other value keeps what
    // it held, here the word "avant".
    QTest::newRow("absent") << QByteArray() << " " << "avant";
    QTest::newRow("deux valeurs") << QByteArray("\"-\",\" - \"\r\n") << "-" << " - ";
    // A line with a single value sets the telephone separator and leaves the second global alone.
    QTest::newRow("une valeur") << QByteArray("\".\"\r\n") << "." << "avant";
    // A letter, a digit, # or a comma is not accepted between the digits of a telephone number: a
    // space replaces it, and the second value of the same line is still used.
    QTest::newRow("lettre") << QByteArray("\"t\",\" - \"\r\n") << " " << " - ";
    QTest::newRow("chiffre") << QByteArray("\"0\",\" - \"\r\n") << " " << " - ";
    QTest::newRow("signe composé") << QByteArray("\"#\",\" - \"\r\n") << " " << " - ";
    QTest::newRow("pause") << QByteArray("\",\",\" - \"\r\n") << " " << " - ";
    // As large as a settings file may be: read, not told as damaged.
    const QByteArray ligne("\"-\",\" - \"\r\n");
    // The line takes 11 bytes and line feeds fill the rest, so that the file reaches exactly the
    // limit and not one byte more.
    QTest::newRow("65 536 octets") << ligne + QByteArray(cp1252::kLimiteReglages - ligne.size(), '\n') << "-" << " - ";
  }
  void liaison() {
    QFETCH(QByteArray, fichier);
    QFETCH(QString, tel);
    QFETCH(QString, cpVille);
    dejaInstalle();
    // No row expects "x", so the comparison also shows that the start sets this value even when
    // the file is absent.
    g::LiaisonTel = QStringLiteral("x");
    g::LiaisonCPVille = QStringLiteral("avant");
    if (!fichier.isEmpty()) ecrireBrut(pf(QStringLiteral("Liaison.cfg")), fichier);
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(g::LiaisonTel, tel);
    QCOMPARE(g::LiaisonCPVille, cpVille);
    // A separator that was refused is replaced in memory only; the file is not corrected.
    if (!fichier.isEmpty()) QCOMPARE(contenu(pf(QStringLiteral("Liaison.cfg"))), fichier);
  }

  void dossierImpossibleACreer() {
    // A plain file occupies the name of the folder to be made, so creating the path below it must
    // fail.
    ecrireBrut(maison + QStringLiteral("/DataVelmora"), "un fichier");
    dialogues::script::chemin(dossier(QStringLiteral("HOME")));
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Interrompre);
    // The two explanations of a first run and the error. The path is registered only after the
    // folder exists, hence no CheminData.cfg.
    QCOMPARE(messages().size(), 3);
    QVERIFY(messages().last().startsWith(QStringLiteral("Impossible de créer le répertoire")));
    QVERIFY(!QFile::exists(pf(QStringLiteral("CheminData.cfg"))));
  }

  // A folder whose name the program cannot keep is told as unusable, and the folder asked again;
  // nothing is created in the refused one: a double quote (the settings line cannot hold it), or
  // bytes that are not UTF-8 (a Latin-1 "é": the path given back by the picker names nothing).
  void cheminNonEnregistrable_data() {
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<QString>("pourquoi");
    // Path files put the path between double quotes, so a quote inside it would end the value too
    // early.
    QTest::newRow("guillemet") << QByteArray("a\"b")
                               << QStringLiteral("son chemin contient un guillemet (\"), que le fichier CheminData.cfg "
                                                 "ne peut pas enregistrer.");
    // The byte E9 alone is not valid UTF-8, so the name cannot pass through a QString and come
    // back the same.
    QTest::newRow("octet Latin-1") << QByteArray("caf\xE9")
                                   << QStringLiteral("son nom contient des caractères qui ne sont pas en UTF-8 (un « é » "
                                                     "écrit par un ancien système, par exemple), que ce programme ne "
                                                     "peut pas retrouver.");
  }
  void cheminNonEnregistrable() {
    QFETCH(QByteArray, nom);
    QFETCH(QString, pourquoi);
    // The path is put together as bytes and the folder made with the system call, because Qt's
    // functions would encode the name again.
    const QByteArray brut = QFile::encodeName(maison) + '/' + nom;
    QCOMPARE(::mkdir(brut.constData(), 0777), 0);
    const QString d = QFile::decodeName(brut);
    // Two answers are queued: the first is refused and the second, the home folder, is taken when
    // the picker comes back.
    dialogues::script::chemin(d + QLatin1Char('/'));
    dialogues::script::chemin(maison + QLatin1Char('/'));
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(g::CheminData, maison + QStringLiteral("/DataVelmora/DataContact"));
    QCOMPARE(chemins::lire(chemins::kCheminData), g::CheminData);
    struct stat st {};
    // Looked for under the raw bytes: no subfolder may have been made in the refused one.
    QCOMPARE(::stat((brut + "/DataVelmora").constData(), &st), -1);
    const QStringList m = messages();
    // The refusal has to come before the attempt to write, so the general message about a file
    // that cannot be written must not appear.
    QCOMPARE(m.filter(QStringLiteral("Impossible d'écrire le fichier")).size(), 0);
    const QStringList refus = m.filter(QStringLiteral("ne peut pas être utilisé"));
    QCOMPARE(refus.size(), 1);
    QCOMPARE(refus.first(), QStringLiteral("Le dossier « %1/DataVelmora/DataContact » ne peut pas être utilisé : ")
                                    .arg(d) +
                                pourquoi + QStringLiteral("\n\nRenommez ce dossier, ou choisissez-en un autre."));
    QVERIFY(QFile::exists(g::CheminData + QStringLiteral("/Contact.mdb")));
  }

  // CheminData.cfg names, in Latin-1 bytes, a folder that is there under that byte name (set up
  // by hand, or copied from an older system): it is not called missing, and no empty folder is
  // offered beside it; the user renames it or picks another.
  void dossierNonUtf8_data() {
    QTest::addColumn<QByteArray>("existant");  // the folder made under its Latin-1 name, below the home
    QTest::addColumn<QList<int>>("choix");     // 0 try again, 1 another folder, 2 quit
    QTest::addColumn<bool>("renomme");         // renamed to UTF-8 before "try again"
    QTest::addColumn<QString>("donnees");      // CheminData after: "" (run ended), UTF8 or AUTRE
    // The literal is split because a hexadecimal escape takes all the hex digits that follow:
    // written in one piece, the "e" of "es" would be read as part of the escape.
    const QByteArray complet = "Donn\xE9" "es/DataVelmora/DataContact";
    QTest::newRow("quitter") << complet << QList<int>{2} << false << "";
    // Only the upper folder exists here. That is enough for the box, since what is below cannot be
    // looked for until the folder is renamed.
    QTest::newRow("dossier au-dessus, quitter") << QByteArray("Donn\xE9" "es") << QList<int>{2} << false << "";
    QTest::newRow("renommé, réessayer") << complet << QList<int>{0} << true << "UTF8";
    QTest::newRow("autre dossier") << complet << QList<int>{1} << false << "AUTRE";
  }
  void dossierNonUtf8() {
    QFETCH(QByteArray, existant);
    QFETCH(QList<int>, choix);
    QFETCH(bool, renomme);
    QFETCH(QString, donnees);
    const QByteArray home = QFile::encodeName(maison);
    // Made byte for byte: a QString path would be written in UTF-8.
    const QByteArray brut = home + '/' + existant;
    // Makes each folder in turn, cutting the path at successive slashes from the end of the home
    // folder; the last component has no slash after it and is made by the next call. Results are
    // ignored because the home already exists, and stat checks the outcome.
    for (qsizetype i = home.size(); i >= 0; i = brut.indexOf('/', i + 1)) ::mkdir(brut.left(i).constData(), 0777);
    ::mkdir(brut.constData(), 0777);
    struct stat st {};
    QCOMPARE(::stat((home + '/' + existant).constData(), &st), 0);
    const QString autre = racine.filePath(QStringLiteral("disque2/DataContact"));
    baseMarquee(autre + QStringLiteral("/Contact.mdb"), schema::kVersion);
    // The path file holds the same single byte E9 as the folder's name on disk.
    const QByteArray avant = "\"" + home + "/Donn\xE9" "es/DataVelmora/DataContact\"\r\n";
    ecrireBrut(pf(QStringLiteral("CheminData.cfg")), avant);
    const QString utf8 = maison + QStringLiteral("/Données/DataVelmora/DataContact");
    auto reste = std::make_shared<QList<int>>(choix);
    dialogues::script::surChoix([&, reste](const dialogues::Boite& b) {
      // Renames the folder from the byte E9 to the two bytes C3 A9, as the user would from a file
      // manager while the box is open.
      if (renomme) ::rename((home + "/Donn\xE9" "es").constData(), (home + "/Donn\xC3\xA9" "es").constData());
      // When the answers run out the last entry is chosen. It is computed from the box, since this
      // one has three entries and quitting is not number 3 as in the other box.
      return reste->isEmpty() ? int(b.elements.size()) - 1 : reste->takeFirst();  // then the way out
    });
    if (donnees == QLatin1String("AUTRE")) dialogues::script::chemin(autre + QLatin1Char('/'));

    QCOMPARE(demarrage::preparerDonnees(nullptr),
             donnees.isEmpty() ? demarrage::Issue::Interrompre : demarrage::Issue::Poursuivre);
    const auto boites = dialogues::script::boites();
    QVERIFY(!boites.isEmpty());
    QCOMPARE(boites.first().genre, dialogues::Genre::Choix);
    QCOMPARE(boites.first().texte,
             QStringLiteral("Le dossier « %1/Données » existe, mais son nom contient des caractères qui ne sont pas en "
                            "UTF-8 (un « é » écrit par un ancien système, par exemple) : ce programme ne peut pas "
                            "l'utiliser.\n\nRenommez ce dossier (dans le gestionnaire de fichiers), puis réessayez, ou "
                            "choisissez un autre dossier.")
                 .arg(maison));
    // Creating an empty folder is not offered: it would appear beside the real one under a name
    // that looks the same.
    QCOMPARE(boites.first().elements, (QStringList{"Réessayer", "Choisir un autre dossier", "Quitter"}));
    // Never an empty folder made beside the one that is there.
    QCOMPARE(QFileInfo::exists(maison + QStringLiteral("/Données")), renomme);
    if (donnees.isEmpty()) {
      QCOMPARE(contenu(pf(QStringLiteral("CheminData.cfg"))), avant);
      return;
    }
    // After renaming, the registered path leads to the folder as it stands; otherwise the other
    // folder is used and registered.
    QCOMPARE(g::CheminData, donnees == QLatin1String("UTF8") ? utf8 : autre);
    if (donnees == QLatin1String("AUTRE")) QCOMPARE(contenu(pf(QStringLiteral("CheminData.cfg"))), ligneChemin(autre));
  }

  // A pipe, a folder or a link to a device in place of a path file: the start answers at once,
  // tells the file damaged as for any unreadable one, and tells once that it cannot write it;
  // the thing that stands there is left as it is.
  void cheminSpecial_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("genre");
    // Two files and four kinds give eight rows, each named after both.
    for (const char* f : {"CheminData.cfg", "Cheminbase.cfg"})
      for (const char* g : {"tube", "dossier", "lien vers un tube", "lien vers un périphérique nul"})
        QTest::addRow("%s, %s", f, g) << QString::fromLatin1(f) << QString::fromUtf8(g);
  }
  void cheminSpecial() {
    QFETCH(QString, fichier);
    QFETCH(QString, genre);
    const bool donneesAbimees = fichier == QLatin1String("CheminData.cfg");
    // As in cheminDemesure, the folder is asked again only when the unreadable file is the one
    // that gives the data folder.
    if (donneesAbimees)
      dialogues::script::chemin(maison + QLatin1Char('/'));
    else
      dejaInstalle();
    if (!speciaux::creer(pf(fichier), genre)) QSKIP("seul root peut créer un nœud de périphérique");
    // The kind of object is noted before the start and compared at the end, as writing through a
    // temporary file and a rename would put an ordinary file in its place.
    const mode_t avant = speciaux::genreDe(pf(fichier));
    speciaux::Garde garde("démarrage avec un fichier de chemin qui n'est pas ordinaire");
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    QCOMPARE(g::CheminData, donnees);
    QCOMPARE(g::CheminBase, donnees);
    const QStringList m = messages();
    // Told once, naming the file and why; no write is tried over it.
    QCOMPARE(m.first(),
             donneesAbimees ? QStringLiteral("Le fichier « %1 », qui indique le dossier de vos données, n'a pas pu être "
                                             "lu : ce n'est pas un fichier.\n\nIndiquez à nouveau ce dossier : il "
                                             "servira pour cette fois, et ce fichier, laissé tel quel, ne sera pas "
                                             "remplacé.")
                                  .arg(pf(fichier))
                            : QStringLiteral("Le fichier « %1 », qui indique le dossier de la base de données, n'a pas "
                                             "pu être lu : ce n'est pas un fichier.\n\nVous allez travailler avec la "
                                             "base située sur votre disque ; ce fichier est laissé tel quel.")
                                  .arg(pf(fichier)));
    // The start must know not to write over what it could not read, rather than try and report a
    // failure.
    QCOMPARE(m.filter(QStringLiteral("Impossible d'écrire le fichier")), QStringList());
    QCOMPARE(speciaux::genreDe(pf(fichier)), avant);
  }

  // Liaison.cfg or Alarme.ini in a form no reader can use: the start goes on with their
  // defaults and tells it once, with why; the thing that stands there is left as it is.
  void reglagesSpeciaux_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("genre");
    // Ten rows: the two settings files, each in five forms that cannot be read as one.
    for (const char* f : {"Liaison.cfg", "Alarme.ini"})
      for (const char* g : {"tube", "dossier", "lien vers un périphérique nul", "2 Go", "boucle de liens"})
        QTest::addRow("%s, %s", f, g) << QString::fromLatin1(f) << QString::fromUtf8(g);
  }
  void reglagesSpeciaux() {
    QFETCH(QString, fichier);
    QFETCH(QString, genre);
    dejaInstalle();
    const QString chemin = pf(fichier);
    if (!speciaux::creer(chemin, genre)) QSKIP("seul root peut créer un nœud de périphérique");
    const mode_t avant = speciaux::genreDe(chemin);
    // A settings file is reported once per run, so what was already told is forgotten to make this
    // row count as a new run.
    erreurs::script::oublierReglages();
    // A value different from the default, so that the space found at the end must have been set by
    // this start.
    g::LiaisonTel = QStringLiteral("x");
    speciaux::Garde garde("démarrage avec un fichier de réglages qui n'est pas ordinaire");
    QCOMPARE(demarrage::preparerDonnees(nullptr), demarrage::Issue::Poursuivre);
    // Exactly one message, with one of three reasons: too large counts as damaged, a loop of links
    // leads to no file, and the remaining forms are not files.
    QCOMPARE(messages(),
             QStringList{QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : %2.\n\nLes réglages par "
                                        "défaut s'appliquent à sa place.")
                             .arg(chemin, genre == QLatin1String("2 Go")
                                              ? QStringLiteral("il est endommagé")
                                          : genre == QLatin1String("boucle de liens")
                                              ? QStringLiteral("le lien ne mène à aucun fichier")
                                              : QStringLiteral("ce n'est pas un fichier"))});
    if (fichier == QLatin1String("Liaison.cfg")) QCOMPARE(g::LiaisonTel, QStringLiteral(" "));
    QCOMPARE(speciaux::genreDe(chemin), avant);
    // The kind alone would not reveal a file that had been emptied, hence the size.
    if (genre == QLatin1String("2 Go")) QCOMPARE(QFileInfo(chemin).size(), speciaux::kDeuxGo);
  }

  void fenetreDepart_data() {
    QTest::addColumn<bool>("enveloppes");
    QTest::newRow("fenêtre principale") << false;
    QTest::newRow("enveloppes") << true;
  }
  void fenetreDepart() {
    QFETCH(bool, enveloppes);
    dejaInstalle();
    systeme::script::setNomUtilisateur(QStringLiteral("jean"));
    QStringList appels;
    // The start window knows the main windows only through these functions, so the test can record
    // the order of the calls without opening any of them.
    FrmDepart::Suite s;
    s.chargerContact = [&] {
      QCOMPARE(g::Utilisateur, QStringLiteral("jean"));  // known before the list is built
      appels << "chargerContact";
    };
    s.chargerPlivane = [&] { appels << "chargerPlivane"; };
    // This answer decides which of the two windows is shown when the timer fires.
    s.ouvrirSurEnveloppes = [&] { return enveloppes; };
    s.afficherContact = [&] { appels << "afficherContact"; };
    s.afficherPlivane = [&] { appels << "afficherPlivane"; };
    FrmDepart::setSuite(s);
    // Prepares the data, then loads both windows and starts the timer. The pointer it returns is
    // the one that existe() gives until decharger() is called.
    FrmDepart* f = FrmDepart::charger();
    QVERIFY(f);
    QCOMPARE(FrmDepart::existe(), f);
    QVERIFY(QRegularExpression(QStringLiteral("^\\[Version \\d+\\.\\d+\\.\\d+\\]$")).match(f->LblversionContact->text()).hasMatch());
    // Both are loaded at this stage and neither is shown: the display waits for the timer.
    QCOMPARE(appels, (QStringList{"chargerContact", "chargerPlivane"}));
    QVERIFY(f->Timer1->isActive());
    QCOMPARE(f->Timer1->interval(), 1500);
    f->show();
    // Called directly instead of waiting for the 1.5 seconds; it must also stop the timer, or the
    // window would be shown again at the next interval.
    f->Timer1_Timer();
    QCOMPARE(appels.last(), enveloppes ? QStringLiteral("afficherPlivane") : QStringLiteral("afficherContact"));
    // Set to 1 only when the envelope window comes first, which records that the main window is
    // still to be shown.
    QCOMPARE(g::ReafficherContact, enveloppes ? 1 : 0);
    QVERIFY(!f->Timer1->isActive());
    QVERIFY(!f->isVisible());
    QCOMPARE(FrmDepart::existe(), f);  // stays loaded for the closing sequence
    FrmDepart::decharger();
    QVERIFY(!FrmDepart::existe());
  }

  // Nothing is registered and no folder is queued, so the first run ends on the refusal M4. The
  // window must then not exist, and the main window must not have been loaded, since it would find
  // no database.
  void fenetreDepartRefusee() {
    bool charge = false;
    FrmDepart::Suite s;
    s.chargerContact = [&] { charge = true; };
    FrmDepart::setSuite(s);
    repondre({});
    QVERIFY(!FrmDepart::charger());
    QVERIFY(!FrmDepart::existe());
    QVERIFY(!charge);
    QCOMPARE(messages().last(), M4);
  }
};

QTEST_MAIN(TstDemarrage)
#include "tst_demarrage.moc"
