/*
 * Drives the menu commands that start, register or link the companion programs, inside a temporary
 * folder tree. Before each row init() rebuilds that tree, points the program, home and
 * configuration folders at it through environment variables, and replaces dialogs and program
 * launches with recorded scripts. A test then sets a state on disk, in the g:: globals and in two
 * shared QAction objects, runs a command, and compares what is left in those places with the texts
 * returned by messages(). Paths are set again by init(), so a slot may change them freely.
 */
#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include "common/compagnons.h"
#include "common/globals.h"
#include "common/tests/outils.h"
#include "platform/dialogues.h"
#include "platform/systeme.h"

using dialogues::Reponse;
using namespace outils;

namespace {
// Writes a file holding just a shell header and adds the owner's execute right to the rights it
// already has, so that it counts as a program that can be started.
void programme(const QString& f) {
  ecrireBrut(f, "#!/bin/sh\n");
  QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::ExeOwner);
}
}  // namespace

class TstCompagnons : public QObject {
  Q_OBJECT
  QTemporaryDir racine;
  // All three lie below racine and are computed in init(): the program folder, the home folder and
  // the configuration folder.
  QString prog, maison, config;
  // Shared by the slots: a test that uses them must set both ticks first, since the previous row
  // leaves its own.
  QAction dw, as;

  // Built from prog at each call, so it follows a test that changes the program folder; entree()
  // does the same with config.
  QString ini() const { return prog + QStringLiteral("/Memorette.ini"); }
  QString entree() const { return config + QStringLiteral("/autostart/Memorette.desktop"); }

 private Q_SLOTS:
  void initTestCase() {
    // A click flips only a checkable entry, and the tests imitate clicks with toggle().
    dw.setCheckable(true);
    as.setCheckable(true);
  }
  void init() {
    // This removes the root folder too; the mkpath calls below make it again along with the
    // subfolders.
    QDir(racine.path()).removeRecursively();
    prog = racine.filePath(QStringLiteral("mes programmes"));
    maison = racine.filePath(QStringLiteral("home/jean"));
    config = racine.filePath(QStringLiteral("config"));
    QDir().mkpath(prog);
    QDir().mkpath(maison);
    programme(prog + QStringLiteral("/Memorette"));
    // Set before each row because entreesDemarrage points the program folder elsewhere and removes
    // XDG_CONFIG_HOME.
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    qputenv("HOME", maison.toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    dialogues::script::activer();
    systeme::script::activer();
  }

  // The two sticky-notes options, from each state, on the window used.
  void optionsMemorette_data() {
    // -1 means that Memorette.ini does not exist beforehand; otherwise dwAvant and asAvant are the
    // first and second values of its line.
    QTest::addColumn<int>("dwAvant");
    QTest::addColumn<int>("asAvant");
    QTest::addColumn<bool>("entreeAvant");
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<bool>("entreeApres");
    QTest::addColumn<bool>("presente");  // Memorette in the program folder
    // The two options exclude each other. From 1,0, choosing the link gives 0,1 and also takes
    // away the start entry, which belonged to the option just cleared.
    QTest::newRow("1,0 associer") << 1 << 0 << true << "AS" << QByteArray("0,1\r\n") << false << true;
    QTest::newRow("0,1 démarrage") << 0 << 1 << false << "DW" << QByteArray("1,0\r\n") << true << true;
    // Choosing the option already set clears it without setting the other, hence 0,0.
    QTest::newRow("0,1 associer encore") << 0 << 1 << false << "AS" << QByteArray("0,0\r\n") << false << true;
    QTest::newRow("1,0 démarrage encore") << 1 << 0 << true << "DW" << QByteArray("0,0\r\n") << false << true;
    // Without a file both options count as 0, and the command has to create the file.
    QTest::newRow("sans fichier, démarrage") << -1 << -1 << false << "DW" << QByteArray("1,0\r\n") << true << true;
    // Clearing the tie leaves the start entry alone, whatever it is.
    QTest::newRow("0,1 associer, entrée laissée") << 0 << 1 << true << "AS" << QByteArray("0,0\r\n") << true << true;
    // The entry of a program gone from the folder starts nothing: it can always be taken away.
    QTest::newRow("1,0 démarrage encore, programme absent")
        << 1 << 0 << true << "DW" << QByteArray("0,0\r\n") << false << false;
    // The link needs no program in the folder, so the command succeeds and removes the old entry
    // as well.
    QTest::newRow("1,0 associer, programme absent") << 1 << 0 << true << "AS" << QByteArray("0,1\r\n") << false << false;
  }
  void optionsMemorette() {
    QFETCH(int, dwAvant);
    QFETCH(int, asAvant);
    QFETCH(bool, entreeAvant);
    QFETCH(QString, commande);
    QFETCH(QByteArray, fichier);
    QFETCH(bool, entreeApres);
    QFETCH(bool, presente);
    // Written in the form the command itself produces, for example 1,0 followed by CR LF; with -1
    // no file is made.
    if (dwAvant >= 0) ecrireBrut(ini(), QByteArray::number(dwAvant) + ',' + QByteArray::number(asAvant) + "\r\n");
    g::LancerMemoretteDW = qMax(dwAvant, 0);
    g::AssocierMemorette = qMax(asAvant, 0);
    dw.setChecked(g::LancerMemoretteDW);
    as.setChecked(g::AssocierMemorette);
    // The entry is registered while the program is still in the folder and the program removed
    // only afterwards, which gives the rows where an entry outlives its program.
    if (entreeAvant) QVERIFY(InscrireDemarrage(1));
    if (!presente) QVERIFY(QFile::remove(prog + QStringLiteral("/Memorette")));
    // As a click does: Qt inverts the checkable entry, then the command runs.
    QAction& cible = commande == QLatin1String("DW") ? dw : as;
    cible.toggle();
    // The command expects the state from before the click, and toggle() has already changed it,
    // hence the negation. Going from unticked to ticked, isChecked() is true and false is passed.
    const bool ok = commande == QLatin1String("DW") ? compagnons::mnuLancerOxteDW_Click(!cible.isChecked(), &dw, &as, nullptr)
                                                    : compagnons::mnuAssocier_Click(!cible.isChecked(), &dw, &as, nullptr);
    QVERIFY(ok);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(contenu(ini()), fichier);
    // The expected file doubles as the expected state: characters 0 and 2 of "1,0" are the two
    // digits, giving 1 for the start option and 0 for the link.
    const int dwApres = fichier.at(0) - '0', asApres = fichier.at(2) - '0';
    QCOMPARE(g::LancerMemoretteDW, dwApres);
    QCOMPARE(g::AssocierMemorette, asApres);
    QCOMPARE(dw.isChecked(), dwApres == 1);
    QCOMPARE(as.isChecked(), asApres == 1);
    QCOMPARE(QFile::exists(entree()), entreeApres);
  }

  void optionsMemoretteEchec_data() {
    QTest::addColumn<QString>("bloque");  // what cannot be written
    QTest::newRow("Memorette.ini") << "INI";
    QTest::newRow("entrée de démarrage") << "ENTREE";
    // Only its data files in the program folder: an entry would start nothing.
    QTest::newRow("programme absent") << "PROGRAMME";
  }
  void optionsMemoretteEchec() {
    QFETCH(QString, bloque);
    if (bloque == QLatin1String("INI")) QDir().mkpath(ini());  // a folder stands in its place
    else if (bloque == QLatin1String("ENTREE")) ecrireBrut(config + QStringLiteral("/autostart"), "un fichier");
    else QFile::remove(prog + QStringLiteral("/Memorette"));
    g::LancerMemoretteDW = 0;
    g::AssocierMemorette = 1;
    dw.setChecked(false);
    as.setChecked(true);
    // The click has ticked the entry before the command runs, so a command that fails must untick
    // it as well as leave the rest alone.
    dw.toggle();
    QVERIFY(!compagnons::mnuLancerOxteDW_Click(false, &dw, &as, nullptr));
    QCOMPARE(messages().size(), 1);
    if (bloque == QLatin1String("PROGRAMME")) {
      QCOMPARE(messages().first(),
               QStringLiteral("Le programme \"Memorette\" est introuvable dans le répertoire du programme :\n") + prog);
      // The refusal comes before the settings are written: no file at all, rather than one holding
      // the old values.
      QVERIFY(!QFileInfo::exists(ini()));
    } else if (bloque == QLatin1String("INI")) {
      QCOMPARE(messages().first(), QStringLiteral("L'option de Memorette n'a pas été enregistrée.\n\nLe fichier de "
                                                  "réglages « %1 » n'a pas été modifié : il n'a pas pu être lu (ce "
                                                  "n'est pas un fichier).")
                                       .arg(ini()));
    } else {
      QVERIFY(messages().first().startsWith(QStringLiteral("Impossible d'écrire le fichier")));
    }
    // The state from before the click, 0,1, must be found again in the globals and in the ticks.
    QCOMPARE(g::LancerMemoretteDW, 0);
    QCOMPARE(g::AssocierMemorette, 1);
    QVERIFY(!dw.isChecked());
    QVERIFY(as.isChecked());
    QVERIFY(!QFileInfo(entree()).isFile());  // not left behind by the failed command
  }

  void entreesDemarrage() {
    // A program folder whose path needs quoting and escaping in an Exec line.
    prog = racine.filePath(QStringLiteral("a b$c\"d\\e%f"));
    QDir().mkpath(prog);
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    // Index 0 stands for Alerte and index 1 for Memorette, as the names of the entry files show.
    QVERIFY(InscrireDemarrage(0));
    const QString f = config + QStringLiteral("/autostart/Alerte.desktop");
    const QString texte = QString::fromUtf8(contenu(f));
    QVERIFY2(texte.startsWith(QStringLiteral("[Desktop Entry]\n")), qPrintable(texte));
    QVERIFY(texte.contains(QStringLiteral("\nType=Application\n")));
    // Two layers of escaping apply. Quoting puts a backslash before $, " and \, then the string
    // rules of desktop files double each backslash. So $ ends with two backslashes before it, a
    // single backslash becomes four, and % is doubled because it would otherwise begin a field
    // code.
    QString attendu = QStringLiteral("\nExec=\"") + racine.path() + QStringLiteral("/a b\\\\$c\\\\\"d\\\\\\\\e%%f/Alerte\" auto\n");
    QVERIFY2(texte.contains(attendu), qPrintable(texte));
    QVERIFY(RetirerDemarrage(0));
    QVERIFY(!QFile::exists(f));
    QVERIFY(RetirerDemarrage(0));  // nothing to remove is no failure
    // Without XDG_CONFIG_HOME the entries go to ~/.config/autostart.
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(InscrireDemarrage(1));
    QVERIFY(QFile::exists(maison + QStringLiteral("/.config/autostart/Memorette.desktop")));
  }

  void raccourci_data() {
    QTest::addColumn<QByteArray>("userDirs");  // empty: no user-dirs.dirs
    QTest::addColumn<QString>("bureau");
    QTest::addColumn<QStringList>("reponses");  // "<annuler>" cancels
    QTest::addColumn<QStringList>("vus");
    QTest::addColumn<QString>("cree");  // file name expected on the desktop, or ""
    // Cancelling and accepting an empty name are two different answers of the box, and both end
    // the command without a message.
    QTest::newRow("annulé") << QByteArray() << "Desktop" << QStringList{"<annuler>"} << QStringList{} << "";
    QTest::newRow("vide") << QByteArray() << "Desktop" << QStringList{""} << QStringList{} << "";
    // The desktop folder comes from user-dirs.dirs, where $HOME has to be replaced. The same name
    // is given twice: the first call creates the shortcut, the second finds it and creates nothing
    // more.
    QTest::newRow("créé puis existant")
        << QByteArray("# x\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n") << "Bureau" << QStringList{"Memorette", "Memorette"}
        << QStringList{"Raccourci pour Memorette créé !", "Le raccourci pour Memorette existe déjà !"}
        << "Memorette.desktop";
    // The name becomes a file name, so a slash would lead to another folder; ".." and control
    // characters are refused in the next rows with the same text.
    QTest::newRow("barre oblique") << QByteArray() << "Desktop" << QStringList{"a/b"}
                                   << QStringList{"Le nom \"a/b\" ne peut pas servir de nom de raccourci."} << "";
    QTest::newRow("deux points") << QByteArray() << "Desktop" << QStringList{".."}
                                 << QStringList{"Le nom \"..\" ne peut pas servir de nom de raccourci."} << "";
    QTest::newRow("contrôle") << QByteArray() << "Desktop" << QStringList{"a\tb"}
                              << QStringList{"Le nom \"a\tb\" ne peut pas servir de nom de raccourci."} << "";
    // A program folder holding only data files: nothing to start, nothing asked nor written.
    QTest::newRow("programme absent")
        << QByteArray() << "Desktop" << QStringList{"Memorette"}
        << QStringList{"Le programme \"Memorette\" est introuvable dans le répertoire du programme :\nPROG"} << "";
  }
  void raccourci() {
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, bureau);
    QFETCH(QStringList, reponses);
    QFETCH(QStringList, vus);
    QFETCH(QString, cree);
    const bool absent = QTest::currentDataTag() == QLatin1String("programme absent");
    if (absent) {
      QFile::remove(prog + QStringLiteral("/Memorette"));
      // Files that merely share the beginning of the program's name must not be taken for the
      // program.
      for (const char* f : {"Memorette.ini", "Memorette.txt", "Memorette.html", "Saints.txt"})
        ecrireBrut(prog + QLatin1Char('/') + QLatin1String(f), "1,0\r\n");
      for (QString& v : vus) v.replace(QStringLiteral("PROG"), prog);
    } else {
      programme(prog + QStringLiteral("/Memorette"));
    }
    // When the row gives nothing, the file is absent and the desktop is the Desktop folder of the
    // home.
    if (!userDirs.isEmpty()) ecrireBrut(config + QStringLiteral("/user-dirs.dirs"), userDirs);
    QCOMPARE(compagnons::dossierBureau(), maison + QLatin1Char('/') + bureau);
    for (const QString& r : reponses) {
      // An empty optional is a cancelled box, whereas an empty string is a box accepted with
      // nothing typed.
      dialogues::script::saisie(r == QLatin1String("<annuler>") ? std::nullopt : std::optional<QString>(r));
      compagnons::mnuRaccourci_Click(nullptr);
    }
    QCOMPARE(messages(), vus);
    if (absent) QVERIFY(!QFileInfo::exists(maison + QLatin1Char('/') + bureau));  // not even the folder
    const QStringList fichiers = QDir(maison + QLatin1Char('/') + bureau).entryList(QDir::Files);
    QCOMPARE(fichiers, cree.isEmpty() ? QStringList{} : QStringList{cree});
    // In that row the only box is the error message, so there is no input box whose text and
    // default could be checked.
    if (absent) return;
    const auto boite = dialogues::script::boites().first();
    QCOMPARE(boite.texte, QStringLiteral("Nom donné au raccourci :"));
    QCOMPARE(boite.defaut, QStringLiteral("Memorette"));
    if (cree.isEmpty()) return;
    const QString f = maison + QLatin1Char('/') + bureau + QLatin1Char('/') + cree;
    // Many desktops refuse to start a launcher that lacks the execute right.
    QVERIFY(QFileInfo(f).isExecutable());
    QVERIFY(contenu(f).contains("\nExec=\"" + prog.toUtf8() + "/Memorette\"\n"));
    // The launcher shows the program's picture, laid beside the programs.
    QVERIFY(contenu(f).contains("\nIcon=" + prog.toUtf8() + "/Contact.png\n"));
  }

  void compagnonAbsent() {
    QFile::remove(prog + QStringLiteral("/Memorette"));
    compagnons::mnuLancerOxte_Click(nullptr);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith(QStringLiteral("Le programme \"Memorette\" est introuvable")));
    QVERIFY(systeme::script::lancements().isEmpty());

    // The maintenance tool missing: the program is not closed for nothing.
    bool ferme = false;
    // The first message is forgotten so that the counts below concern the maintenance command
    // alone.
    dialogues::script::vider();
    compagnons::mnuRepComp_Click([&] { ferme = true; }, nullptr);
    QCOMPARE(messages().size(), 2);
    // The question comes first and the tool is looked for only afterwards; closing the program
    // must wait for both.
    QCOMPARE(messages().first(), QStringLiteral("Réparer et compacter la base de données ?"));
    QVERIFY(messages().last().startsWith(QStringLiteral("Le programme \"Utile\" est introuvable")));
    QVERIFY(!ferme);

    programme(prog + QStringLiteral("/Memorette"));
    programme(prog + QStringLiteral("/Utile"));
    dialogues::script::vider();
    compagnons::mnuLancerOxte_Click(nullptr);
    compagnons::mnuRepComp_Click([&] { ferme = true; }, nullptr);
    QCOMPARE(messages(), QStringList{QStringLiteral("Réparer et compacter la base de données ?")});
    QVERIFY(ferme);
    // The two attempts made while the programs were absent recorded no launch, so these two come
    // from the calls just above, in their order.
    const auto l = systeme::script::lancements();
    QCOMPARE(l.size(), 2);
    QCOMPARE(l[0].cible, prog + QStringLiteral("/Memorette"));
    QCOMPARE(l[1].cible, prog + QStringLiteral("/Utile"));
  }

  void gardolo_data() {
    QTest::addColumn<bool>("plivane");
    QTest::addColumn<bool>("quelbrin");
    QTest::addColumn<bool>("lance");
    // Launching depends on both flags: when each set of data is already recovered, nothing is left
    // to do.
    QTest::newRow("tout récupéré") << true << true << false;
    QTest::newRow("Quelbrin à récupérer") << true << false << true;
  }
  void gardolo() {
    QFETCH(bool, plivane);
    QFETCH(bool, quelbrin);
    QFETCH(bool, lance);
    programme(prog + QStringLiteral("/Gardolo"));
    bool ferme = false;
    compagnons::mnuGardolo_Click(plivane, quelbrin, [&] { ferme = true; }, nullptr);
    // One box is shown in either case, but its text is checked only where nothing is launched.
    QCOMPARE(messages().size(), 1);
    if (!lance)
      QCOMPARE(messages().first(), QStringLiteral("Les données de Plivane'Print et Quelbrin ont déjà été récupérées."));
    // Closing goes with launching: a command that starts nothing must leave the program open.
    QCOMPARE(ferme, lance);
    QCOMPARE(systeme::script::lancements().size(), lance ? 1 : 0);
  }
};

QTEST_MAIN(TstCompagnons)
#include "tst_compagnons.moc"
