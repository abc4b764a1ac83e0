/*
 * Runs the change of database folder and the transfer of the database against a temporary folder
 * tree, with every answer, folder pick and program launch scripted. Before each test or data row
 * the tree, the globals and a registered connection are rebuilt. A test then queues its picks and
 * answers, makes one call, and compares the messages shown, in order, with the expected texts. It
 * also checks what the call left behind: the paths in use, Cheminbase.cfg, the copied file and the
 * state of the connection. Picks and answers must be queued before the call, since the call
 * consumes them.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <optional>

#include "common/connexionsbase.h"
#include "common/dossierbase.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

using dialogues::Reponse;
using namespace outils;

namespace {
// Expected message texts, keyed by the short ids used in the data rows. Messages are compared
// whole, so each space and line break counts; ECHEC alone is matched as a prefix, because the
// reason follows it. C1 and C3 hold a %1 that must be filled with the registered folder before
// comparing.
const QMap<QString, QString> kTextes{
    {"C1", "Le chemin actuel de la base de données, choisi pour travailler, est \n\n%1"},
    {"C2", "Mais vous pouvez aussi utiliser une base de données située sur le serveur en cas d'utilisation réseau.\n\n"
           "Sélectionnez le répertoire (...\\...\\DataContact) sur votre disque ou sur le serveur pour faire votre "
           "choix.\n"},
    {"C3", "\nLe répertoire enregistré \"%1\"est invalide. \n\nIl faut le définir à nouveau.\n"},
    {"C4", "Vous n'avez pas encore transféré la base de données située dans le répertoire "
           "\"...\\NOM_UTILISATEUR\\DataVelmora\\DataContact\" de votre disque."},
    {"C5", "Dans cette attente, vous allez travailler avec les données enregistrées sur votre disque."},
    {"C6", "Voulez-vous changer de répertoire ?"},
    {"C7", "Si vous désirez choisir un répertoire sur le serveur (utilisation réseau), et qu'il n'existe pas, il vous "
           "faudra, en premier lieu, le créer.\n\nCliquez alors sur \"Annuler\" dans ce qui va suivre."},
    {"C8", "Il vous faudra fermer et relancer le programme pour prendre en compte le nouveau chemin."},
    {"C9", "IMPORTANT !\n\n_________________\n\nEn cas de changement de chemin, pensez à transférer la base de "
           "données dans laquelle vous avez travaillé, dans le répertoire du nouveau chemin (notamment lors de la "
           "création d'un nouveau répertoire)."},
    {"C10", "Le répertoire choisi n'est pas\"DataContact\""},
    {"C11", "Dans l'attente de refaire votre choix, vous allez travailler avec les données enregistrées sur votre "
            "disque."},
    {"C12", "Si le répertoire (...\\...\\DataContact) n'existe pas sur le serveur,\nVoulez-vous le créer maintenant ?"},
    {"C13", "Vous allez travailler avec les données enregistrées sur votre disque."},
    {"C14", "Vous devez faire le choix du répertoire, ou bien vous allez travailler avec les données enregistrées sur "
            "votre disque.\n\nVoulez-vous refaire le choix du répertoire ?"},
    {"C15", "IMPORTANT !\n\n_________________\n\nVous devrez transférer le contenu du répertoire "
            "\"NOM_UTILISATEUR\\DataVelmora\\DataContact\" de votre disque, dans ce répertoire nouvellement créé, puis "
            "relancer le programme pour utiliser ce support."},
    {"C16", "Vous pouvez le faire \"manuellement\" ou à l'aide de la commande \"Options \\ Transfert des données\"."},
    {"T1", "ATTENTION !\n\nVous avez bien conscience que les données transférées vont écraser\n(c'est à dire "
           "remplacer) celles du répertoire de destination.\n\nContinuer ?"},
    {"T2", "Les répertoires \"Source\" et \"Destination\" sont toujours, sur les supports choisis, "
           "\"\\...\\...\\DataContact\"."},
    {"T3", "Indiquez le répertoire source où se trouvent les données à transférer."},
    {"T4", "Procédure annulée !"},
    {"T5", "Vous avez choisi un mauvais répertoire ; procédure annulée !"},
    {"T6", "La base de données n'est pas présente dans ce répertoire ; procédure annulée !"},
    {"T7", "Puis indiquez le répertoire de destination où seront tranfèrées les données."},
    {"T8", "Lancer le transfert ?"},
    {"T9", "Les données ont été transférées avec succès."},
    {"T10", "Le programme doit être fermé et relancé."},
    {"MEME", "Le répertoire de destination est le répertoire source ; procédure annulée !"},
    {"ECHEC", "La copie de la base de données a échoué : les données n'ont pas été transférées."},
};

}  // namespace

// One object serves all the rows, so anything a test changes here or in the globals has to be put
// back by init or cleanup.
class TstDossierBase : public QObject {
  Q_OBJECT
  QTemporaryDir racine;
  QString prog;
  // Role name to absolute path, so that data rows can name folders before the temporary tree
  // exists.
  QMap<QString, QString> dossiers;
  Connexion connexion;
  // How many times the callback registered in init has run during the current test.
  int suivis = 0;

  // "ROLE" or "ROLE/suite" -> path.
  QString p(const QString& role) const {
    if (role.isEmpty()) return role;
    // Only the part before the first slash is looked up, and the rest is appended as is: "AUTRE/"
    // gives the AUTRE path with a trailing slash. An empty role stays empty, which stands for a
    // cancelled folder pick.
    const qsizetype i = role.indexOf(QLatin1Char('/'));
    return dossiers.value(i < 0 ? role : role.left(i)) + (i < 0 ? QString() : role.mid(i));
  }
  QStringList attendus(const QStringList& ids) const {
    QStringList l;
    for (const QString& id : ids) {
      QString t = kTextes.value(id);
      // Filled from the global as it is now, so this suits only tests where the registered folder
      // has not moved; mnuChemin fills the text itself from a saved copy.
      if (id == QLatin1String("C1") || id == QLatin1String("C3")) t = t.arg(g::CheminBaseChoisi);
      l << t;
    }
    return l;
  }

 private Q_SLOTS:
  void init() {
    // This removes the root as well; the mkpath calls below create it again. Files left by the
    // previous row, such as Cheminbase.cfg, are gone.
    QDir(racine.path()).removeRecursively();
    prog = racine.filePath(QStringLiteral("prog"));
    dossiers = {{"LOCAL", racine.filePath(QStringLiteral("home/jean/DataVelmora/DataContact"))},
                {"SVIDE", racine.filePath(QStringLiteral("svide/DataContact"))},
                {"SERVEUR", racine.filePath(QStringLiteral("serveur/DataContact"))},
                {"AUTRE", racine.filePath(QStringLiteral("autre/DataContact"))},
                {"PARTI", racine.filePath(QStringLiteral("parti/DataContact"))},
                {"SANS", racine.filePath(QStringLiteral("sans"))},
                {"PARTAGE", racine.filePath(QStringLiteral("partage"))}};
    QDir().mkpath(prog);
    // PARTI is left out on purpose: it has a path but no folder, and plays the registered folder
    // that has disappeared.
    for (const QString& r : {"LOCAL", "SVIDE", "SERVEUR", "AUTRE", "SANS", "PARTAGE"}) QDir().mkpath(p(r));
    // An empty server folder: subfolders and hidden files do not count as its content.
    QDir().mkpath(p("SVIDE/sous"));
    ecrireBrut(p("SVIDE/.cache"), "x");
    // Only LOCAL and SERVEUR receive a database; SVIDE and AUTRE are DataContact folders without
    // one.
    QVERIFY(schema::creerBase(p("LOCAL/Contact.mdb")));
    QVERIFY(schema::creerBase(p("SERVEUR/Contact.mdb")));
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    // LOCAL lies beneath this HOME, and it is the folder the fall-back rows expect to end up in.
    qputenv("HOME", racine.filePath(QStringLiteral("home/jean")).toUtf8());
    dialogues::script::activer();
    systeme::script::activer();
    repondre({});
    g::CheminData = p("LOCAL");
    g::CheminBase = g::CheminBaseChoisi = g::CheminData;
    // The hooks set by the tests capture local variables by reference, so they must not survive
    // into the next test.
    dossierbase::masquerProteges = nullptr;
    dossierbase::enregistrerOptions = nullptr;
    suivis = 0;
    connexionsbase::inscrire(&connexion, [this] { ++suivis; });
  }
  void cleanup() {
    // Unregistered here because init registers the same connection again for the next row. Closing
    // it also frees the database file before the tree is deleted.
    connexionsbase::retirer(&connexion);
    connexion.fermer();
  }

  void mnuChemin_data() {
    QTest::addColumn<QString>("choisi");       // CheminBaseChoisi before; Cheminbase.cfg holds it ("" no file)
    QTest::addColumn<QString>("base");         // CheminBase before
    QTest::addColumn<QList<Reponse>>("reponses");
    QTest::addColumn<QStringList>("pickers");
    QTest::addColumn<QStringList>("vus");      // messages, in order
    QTest::addColumn<QString>("baseApres");
    QTest::addColumn<QString>("choisiApres");  // also what Cheminbase.cfg holds
    using L = QList<Reponse>;
    // Answers are listed in the order the questions come up; C6, C12 and C14 are the yes/no
    // questions in these rows.
    const Reponse O = Reponse::Oui, N = Reponse::Non;
    QTest::newRow("local, non") << "LOCAL" << "LOCAL" << L{N} << QStringList{} << QStringList{"C1", "C2", "C6"}
                                << "LOCAL" << "LOCAL";
    // With no file the registered folder is still LOCAL in memory, but C1 and C2 are not shown,
    // and answering no must not create the file.
    QTest::newRow("sans Cheminbase.cfg, non") << "" << "LOCAL" << L{N} << QStringList{} << QStringList{"C6"}
                                              << "LOCAL" << "";
    // The session falls back to LOCAL while the registered folder stays SVIDE, so the two paths
    // differ afterwards.
    QTest::newRow("serveur vide, non") << "SVIDE" << "SVIDE" << L{N} << QStringList{}
                                       << QStringList{"C1", "C2", "C4", "C5", "C6"} << "LOCAL" << "SVIDE";
    // A missing folder skips question C6 and goes straight to the picker. Once the pick is
    // cancelled and the creation refused, LOCAL is registered in place of the lost folder.
    QTest::newRow("dossier disparu, annulé, non")
        << "PARTI" << "PARTI" << L{N} << QStringList{""} << QStringList{"C1", "C2", "C3", "C7", "C12", "C13"}
        << "LOCAL" << "LOCAL";
    // The pick is registered exactly as returned, trailing slash included. The base in use does
    // not move, since the new path counts only after a restart.
    QTest::newRow("choix d'un DataContact") << "LOCAL" << "LOCAL" << L{O} << QStringList{"AUTRE/"}
                                            << QStringList{"C1", "C2", "C6", "C7", "C8", "C9"} << "LOCAL" << "AUTRE/";
    // A folder not named DataContact is refused, and both the base in use and the registered path
    // go back to LOCAL, even though SERVEUR was valid before.
    QTest::newRow("choix sans DataContact") << "SERVEUR" << "SERVEUR" << L{O} << QStringList{"SANS/"}
                                            << QStringList{"C1", "C2", "C6", "C7", "C10", "C11"} << "LOCAL" << "LOCAL";
    // The first pick is cancelled, which leads to C12. The second pick is the parent: choosing
    // PARTAGE creates and registers PARTAGE/DataContact.
    QTest::newRow("création sur le serveur")
        << "LOCAL" << "LOCAL" << L{O, O} << QStringList{"", "PARTAGE/"}
        << QStringList{"C1", "C2", "C6", "C7", "C12", "C15", "C16", "C5", "C9"} << "LOCAL" << "PARTAGE/DataContact";
    // Yes to C6, yes to C12, then no to C14 after the second cancelled pick. The session moves to
    // LOCAL but SERVEUR remains registered for the next start.
    QTest::newRow("création abandonnée") << "SERVEUR" << "SERVEUR" << L{O, O, N} << QStringList{"", ""}
                                         << QStringList{"C1", "C2", "C6", "C7", "C12", "C14", "C13"} << "LOCAL"
                                         << "SERVEUR";
    // Yes to C14 opens the picker again without asking C12 a second time, hence three picks and
    // three answers.
    QTest::newRow("création, second choix") << "LOCAL" << "LOCAL" << L{O, O, O} << QStringList{"", "", "PARTAGE/"}
                                            << QStringList{"C1", "C2", "C6", "C7", "C12", "C14", "C15", "C16", "C5",
                                                           "C9"}
                                            << "LOCAL" << "PARTAGE/DataContact";
  }
  void mnuChemin() {
    QFETCH(QString, choisi);
    QFETCH(QString, base);
    QFETCH(QList<Reponse>, reponses);
    QFETCH(QStringList, pickers);
    QFETCH(QStringList, vus);
    QFETCH(QString, baseApres);
    QFETCH(QString, choisiApres);
    const QString cfg = prog + QStringLiteral("/Cheminbase.cfg");
    // An empty choisi means that no file is written, not that no folder is registered: memory then
    // holds LOCAL.
    g::CheminBaseChoisi = p(choisi.isEmpty() ? QStringLiteral("LOCAL") : choisi);
    g::CheminBase = p(base);
    if (!choisi.isEmpty()) ecrireBrut(cfg, ligneChemin(g::CheminBaseChoisi));
    connexion.setFichier(g::fichierBase());
    // Saved before the call, which may change the global. In the vanished folder row C1 and C3
    // must name PARTI, although LOCAL is registered by the end.
    const QString c1 = g::CheminBaseChoisi;
    for (const QString& c : pickers) dialogues::script::chemin(p(c));
    repondre(reponses);

    dossierbase::mnuChemin_Click(nullptr);

    QStringList attendu;
    for (const QString& id : vus) {
      QString t = kTextes.value(id);
      if (id == QLatin1String("C1") || id == QLatin1String("C3")) t = t.arg(c1);
      attendu << t;
    }
    QCOMPARE(messages(), attendu);
    QCOMPARE(g::CheminBase, p(baseApres));
    // The row without a file expects the "<absent>" marker, so a file created by mistake is caught
    // too.
    QCOMPARE(contenu(cfg), choisiApres.isEmpty() ? QByteArray("<absent>") : ligneChemin(p(choisiApres)));
    if (!choisiApres.isEmpty()) QCOMPARE(g::CheminBaseChoisi, p(choisiApres));
    // Registering the path is not enough: the new DataContact folder must exist on disk.
    if (choisiApres.startsWith(QLatin1String("PARTAGE"))) QVERIFY(QFileInfo(p(choisiApres)).isDir());
    // A fall-back to the local database during the run takes the open connections along.
    QCOMPARE(suivis, base == baseApres ? 0 : 1);
    QCOMPARE(connexion.fichier(), g::fichierBase());
  }

  void mnuCheminEcritureImpossible() {
    // Cheminbase.cfg cannot be written (a folder stands in its place): told, and the registered
    // folder stays as it was; no message claims that the new path will be used.
    QDir().mkpath(prog + QStringLiteral("/Cheminbase.cfg"));
    repondre({Reponse::Oui});
    dialogues::script::chemin(p("AUTRE/"));
    dossierbase::mnuChemin_Click(nullptr);
    const QStringList m = messages();
    // It does not read: never replaced, told naming it and why.
    const QString nonModifie = QStringLiteral("Le fichier de réglages « %1 » n'a pas été modifié : il n'a pas pu être "
                                              "lu (ce n'est pas un fichier).")
                                   .arg(prog + QStringLiteral("/Cheminbase.cfg"));
    // The notice comes twice, at the first read of the settings and again when the new choice
    // should be saved. Only the ending is compared, since other text may precede it.
    QVERIFY2(m.first().endsWith(nonModifie), qPrintable(m.join(QLatin1Char('|'))));
    QVERIFY2(m.last().endsWith(nonModifie), qPrintable(m.join(QLatin1Char('|'))));
    QVERIFY(!m.contains(kTextes["C8"]));
    // AUTRE was picked, yet the path in memory must not run ahead of the one that could not be
    // saved.
    QCOMPARE(g::CheminBaseChoisi, p("LOCAL"));
  }

  // Each row gives up at a later point than the one before, so the expected messages also fix the
  // order of the checks: source first, then destination, then the final confirmation T8.
  void transfertRefuse_data() {
    QTest::addColumn<QList<Reponse>>("reponses");
    QTest::addColumn<QStringList>("pickers");
    QTest::addColumn<QStringList>("vus");
    using L = QList<Reponse>;
    const Reponse O = Reponse::Oui, N = Reponse::Non;
    QTest::newRow("T1 non") << L{N} << QStringList{} << QStringList{"T1"};
    QTest::newRow("source annulée") << L{O} << QStringList{""} << QStringList{"T1", "T2", "T3", "T4"};
    QTest::newRow("source sans DataContact") << L{O} << QStringList{"SANS/"} << QStringList{"T1", "T2", "T3", "T5"};
    // SVIDE has the right folder name but no Contact.mdb, so it passes the name check and fails
    // the next one.
    QTest::newRow("source sans base") << L{O} << QStringList{"SVIDE/"} << QStringList{"T1", "T2", "T3", "T6"};
    QTest::newRow("destination annulée") << L{O} << QStringList{"SERVEUR/", ""}
                                         << QStringList{"T1", "T2", "T3", "T7", "T4"};
    QTest::newRow("destination sans DataContact") << L{O} << QStringList{"SERVEUR/", "SANS/"}
                                                  << QStringList{"T1", "T2", "T3", "T7", "T5"};
    // The second path is spelled differently but leads back to SERVEUR, so comparing the two
    // strings alone would miss that they are the same folder.
    QTest::newRow("destination = source") << L{O} << QStringList{"SERVEUR/", "SERVEUR/../DataContact/"}
                                          << QStringList{"T1", "T2", "T3", "T7", "MEME"};
    // The destination is LOCAL, the database currently open; the byte comparison at the end of the
    // test matters most here.
    QTest::newRow("T8 non") << L{O, N} << QStringList{"SERVEUR/", "LOCAL/"}
                            << QStringList{"T1", "T2", "T3", "T7", "T8"};
  }
  void transfertRefuse() {
    QFETCH(QList<Reponse>, reponses);
    QFETCH(QStringList, pickers);
    QFETCH(QStringList, vus);
    // Shared by both hooks: neither may run when the transfer is abandoned.
    bool crochet = false;
    dossierbase::masquerProteges = [&] { crochet = true; };
    dossierbase::enregistrerOptions = [&] { crochet = true; };
    connexion.setFichier(g::fichierBase());
    // Opened first so that the test can show an abandoned transfer leaves open connections alone.
    connexion.ouvrir(QStringLiteral("Adresse"));
    const QByteArray avant = contenu(p("LOCAL/Contact.mdb"));
    for (const QString& c : pickers) dialogues::script::chemin(p(c));
    repondre(reponses);
    QCOMPARE(dossierbase::transfererDonnees(nullptr, nullptr), dossierbase::Transfert::Abandon);
    QCOMPARE(messages(), attendus(vus));
    // Rows ending in T1 or T8 stop on a question answered no, so the critical icon is expected
    // only for the messages that announce a cancelled procedure.
    if (QStringList{"T4", "T5", "T6", "MEME"}.contains(vus.last()))
      QCOMPARE(dialogues::script::boites().last().icone, dialogues::Icone::Critique);
    QVERIFY(connexion.estOuverte());
    QVERIFY(!crochet);
    QVERIFY(systeme::script::lancements().isEmpty());
    QCOMPARE(contenu(p("LOCAL/Contact.mdb")), avant);
  }

  // The copy fails: a folder where the database belongs, or a disk that fills up or fails (the
  // old database of the destination then stays byte for byte); told with the reason.
  void transfert_data() {
    QTest::addColumn<bool>("copiePossible");
    QTest::addColumn<int>("panne");  // an error of the disk at the flush, or 0
    // The ending expected of the failure message; empty means the copy must succeed.
    QTest::addColumn<QString>("raison");
    QTest::newRow("réussi") << true << 0 << QString();
    QTest::newRow("copie impossible") << false << 0
                                      << "n'a pas été remplacé : ce n'est pas un fichier.";
    QTest::newRow("disque plein") << true << ENOSPC << "Détail : Le disque est plein.";
    QTest::newRow("erreur du disque") << true << EIO << "Détail : Le disque a signalé une erreur de lecture ou d'écriture.";
  }
  void transfert() {
    QFETCH(bool, copiePossible);
    QFETCH(int, panne);
    QFETCH(QString, raison);
    // Built only for rows with a disk error, and kept until the function returns so that it covers
    // the whole transfer.
    std::optional<cp1252::script::Panne> disque;
    if (panne) disque.emplace(cp1252::script::Etape::Synchronisation, panne);
    QStringList ordre;
    dossierbase::masquerProteges = [&] {
      // A failed QVERIFY returns from the lambda only, so "masquer" is then not added and the
      // order check below fails as well.
      QVERIFY(connexion.estOuverte());  // while the database is still open
      ordre << "masquer";
    };
    dossierbase::enregistrerOptions = [&] { ordre << "options"; };
    connexion.setFichier(g::fichierBase());
    connexion.ouvrir(QStringLiteral("Adresse"));
    // The short marker stands in for the old database, making it easy to tell whether a failed
    // copy touched it.
    if (copiePossible) ecrireBrut(p("AUTRE/Contact.mdb"), "ancienne");
    else QDir().mkpath(p("AUTRE/Contact.mdb"));  // nothing can be written in its place
    dialogues::script::chemin(p("SERVEUR/"));
    dialogues::script::chemin(p("AUTRE/"));
    // The two answers go to T1 and T8.
    repondre({Reponse::Oui, Reponse::Oui});
    // Relance is expected in the failing rows too: by then the connections are closed, so the
    // program restarts whether or not the copy worked.
    QCOMPARE(dossierbase::transfererDonnees(nullptr, nullptr), dossierbase::Transfert::Relance);
    QCOMPARE(ordre, (QStringList{"masquer", "options"}));
    QVERIFY(!connexion.estOuverte());
    if (raison.isEmpty()) {
      // Skips T1, T2, T3 and T7, which come before the final confirmation at index 4.
      QCOMPARE(messages().mid(4), attendus({"T8", "T9", "T10"}));
      QCOMPARE(contenu(p("AUTRE/Contact.mdb")), contenu(p("SERVEUR/Contact.mdb")));
    } else {
      // Five messages up to T8, then the failure alone: neither T9 nor T10 may follow it.
      QCOMPARE(messages().size(), 6);
      QCOMPARE(messages().mid(4, 1), attendus({"T8"}));
      QVERIFY2(messages().last().startsWith(attendus({"ECHEC"}).first() + QStringLiteral("\n\nLe fichier « ")),
               qPrintable(messages().last()));
      QVERIFY2(messages().last().endsWith(raison), qPrintable(messages().last()));
      if (copiePossible) QCOMPARE(contenu(p("AUTRE/Contact.mdb")), QByteArray("ancienne"));
    }
    // Only the database file is carried; no temporary file is left beside it.
    QCOMPARE(QDir(p("AUTRE")).entryList(QDir::Files | QDir::Hidden), copiePossible ? QStringList{"Contact.mdb"} : QStringList{});
    const auto l = systeme::script::lancements();
    // Exactly one relaunch, even after a failed copy.
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].cible, prog + QStringLiteral("/Contact"));
    QVERIFY(l[0].arguments.isEmpty());
  }

  // A step before the copy that fails (the database locked by another user while the protected
  // contacts are hidden again) does not stop the transfer, and the pointer comes back.
  void transfertEtapeEnEchec() {
    // Thrown from the first hook, so the test shows that the options hook, the closing of the
    // connection and the copy still take place.
    dossierbase::masquerProteges = [] { throw ErreurBase(ErreurBase::Verrouille, QStringLiteral("verrou")); };
    bool options = false;
    dossierbase::enregistrerOptions = [&] { options = true; };
    connexion.setFichier(g::fichierBase());
    connexion.ouvrir(QStringLiteral("Adresse"));
    ecrireBrut(p("AUTRE/Contact.mdb"), "ancienne");
    dialogues::script::chemin(p("SERVEUR/"));
    dialogues::script::chemin(p("AUTRE/"));
    repondre({Reponse::Oui, Reponse::Oui});
    // A real window is passed here, because the mouse pointer is checked on it at the end.
    QWidget fenetre;
    QCOMPARE(dossierbase::transfererDonnees(&fenetre, nullptr), dossierbase::Transfert::Relance);
    QVERIFY(options);
    QVERIFY(!connexion.estOuverte());
    QCOMPARE(contenu(p("AUTRE/Contact.mdb")), contenu(p("SERVEUR/Contact.mdb")));
    // Index 5 is the first message after T8. Finding just T9 and T10 there shows that the locked
    // database added no message of its own.
    QCOMPARE(messages().mid(5), attendus({"T9", "T10"}));
    QCOMPARE(systeme::script::lancements().size(), 1);
    // The arrow must be back even though an exception was thrown along the way.
    QCOMPARE(fenetre.cursor().shape(), Qt::ArrowCursor);
  }
};

// The full application is needed here because a test creates a QWidget, which a GUI-less test
// program cannot do.
QTEST_MAIN(TstDossierBase)
#include "tst_dossierbase.moc"
