// Rules of the envelope side without a window: the settings file, Defaut.ini, Liaison.cfg,
// the custom size.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "common/globals.h"
#include "envelopes/disposition.h"
#include "envelopes/enveloppe.h"
#include "envelopes/fichiers.h"
#include "envelopes/options.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/ini.h"
#include "tests/lectureseule.h"
#include "tests/nonordinaires.h"

#include <optional>

namespace {
// Opened without the Text flag, so CR LF and single Windows-1252 bytes come back as they are on
// disk. A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray lireOctets(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// WriteOnly truncates, so the file ends up holding exactly these bytes. A short write counts as a
// failure, and callers check the result with QVERIFY before relying on the file.
bool ecrireOctets(const QString& chemin, const QByteArray& b) {
  QFile f(chemin);
  return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}
}  // namespace

// QtTest runs each private slot as a test and takes the rows of a test from the slot of the same
// name ending in _data. Tests that touch the disk work in the folder held by dir_, write raw bytes
// there, call the code under test, then compare the bytes, the settings or the dialog texts it
// left.
class TstEnveloppes : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this before each test and before each row of a table, so no row sees the files or
  // the dialogs of the one before. Replacing dir_ deletes the previous folder with its contents.
  // The environment variable must be set before any call that works out its own path, such as
  // LireOptions or ecrireLiaison. With the script on, dialog texts are recorded for the tests to
  // read.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("CONTACT_DOSSIER_PROGRAMME", dir_->path().toUtf8());
    dialogues::script::activer();
    dialogues::script::vider();
  }

  // A block with several lines outside the printable area is named once; one of its lines off
  // the sheet names it among those off the sheet only. A printable area of 100 x 50 mm with
  // 5 mm of sheet around it, lines 4 mm high.
  void horsZone_data() {
    QTest::addColumn<QList<double>>("hauts");  // top of each address line, mm
    QTest::addColumn<QString>("message");
    const QString fin = QStringLiteral(" avec ce format d'enveloppe et cette position : elle ne sera pas imprimée en "
                                       "entier.\nVoulez-vous imprimer quand même ?");
    // An empty message means no warning. The lower line runs from 14 to 18 mm, well inside the 50
    // mm.
    QTest::newRow("dans la zone") << QList<double>{10, 14} << QString();
    // The lines end at 51 and 55 mm: both pass the printable 50, but the sheet goes on to 50 + 5 =
    // 55, and touching that edge is still on the sheet.
    QTest::newRow("deux lignes hors de la zone")
        << QList<double>{47, 51}
        << QStringLiteral("L'adresse reste sur la feuille mais sort de la zone imprimable de l'imprimante") + fin;
    // The third line ends at 53 + 4 = 57 mm, past the sheet's 55. Only the stronger message is
    // expected, though the first two lines still leave the printable area.
    QTest::newRow("puis hors de la feuille") << QList<double>{47, 51, 53}
                                             << QStringLiteral("L'adresse sort de la feuille") + fin;
  }
  void horsZone() {
    QFETCH(QList<double>, hauts);
    QFETCH(QString, message);
    // Fixed measures in place of real font metrics, so the result does not depend on the fonts
    // installed: 2 mm a character, 4 mm a line. The 16 characters of the address make 32 mm from x
    // = 10, so the width never causes a warning here.
    const enveloppe::Mesure m{[](const QFont&, const QString& t) { return 2.0 * t.size(); },
                              [](const QFont&) { return 4.0; }};
    QList<enveloppe::Ligne> lignes;
    for (double y : hauts) lignes.append({QStringLiteral("12 rue des Lilas"), QFont(), 10, y, enveloppe::Bloc::Adresse});
    const enveloppe::HorsFeuille h =
        enveloppe::blocsHorsFeuille(lignes, m, QPointF(), QSizeF(100, 50), QMarginsF(5, 5, 5, 5));
    QCOMPARE(h.vide() ? QString() : enveloppe::avertissementHorsFeuille(h), message);
  }

  // Plivane.ini as the codec reads it: each case a file and what one setting becomes.
  void codec_data() {
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QString>("reglage");
    QTest::addColumn<QString>("attendu");
    const QByteArray t = "[Defaut]\r\n";
    QTest::newRow("clé en Windows-1252") << t + "Bord imprim\xE9=1\r\n" << "BordImprime" << "1";
    // Section and key are both matched without regard to case, and a negative margin is kept as it
    // is.
    QTest::newRow("clés sans casse") << QByteArray("[defaut]\r\nBORD IMPRIM\xC9=1\r\nmargemax=-5\r\n") << "MargeMAX" << "-5";
    QTest::newRow("valeurs sans blancs") << t + "PoliceA =   Times New Roman   \r\n" << "PoliceA" << "Times New Roman";
    QTest::newRow("nom d'imprimante entier")
        << t + "Imprimante=" + QByteArray(45, 'x') + "\r\n" << "Imprimante" << QString(45, QLatin1Char('x'));
    QTest::newRow("police entière") << t + "PoliceE=Une police au nom vraiment tres long\r\n" << "PoliceE"
                                    << "Une police au nom vraiment tres long";
    // The 20 belongs to another section, so the size stays at its default of 10.
    QTest::newRow("autre section") << QByteArray("[Autre]\r\nTailleA=20\r\n[Defaut]\r\n") << "TailleA" << "10";
    QTest::newRow("clé absente: police") << t << "PoliceA" << "Arial";
    QTest::newRow("clé absente: taille") << t << "TailleE" << "8";
    QTest::newRow("clé absente: orientation") << t << "Orientation" << "2";
    QTest::newRow("clé absente: bord") << t << "BordImprime" << "2";
    QTest::newRow("clé absente: position") << t << "PositionEnveloppe" << "3";
    // From here, a value that is present but unusable gives the same default as a missing key: an
    // empty font name, a size of 0, a number too big for a byte, letters. 300 becomes 2, not the
    // 44 that cutting it down to a byte would give.
    QTest::newRow("police vide") << t + "PoliceA=\r\n" << "PoliceA" << "Arial";
    QTest::newRow("taille 0") << t + "TailleA=0\r\n" << "TailleA" << "10";
    QTest::newRow("octet hors plage") << t + "Orientation=300\r\n" << "Orientation" << "2";
    QTest::newRow("lettres") << t + "Orientation=abc\r\n" << "Orientation" << "2";
    // Unlike a size, an orientation of 0 is a valid value and must not be turned into the default
    // 2.
    QTest::newRow("orientation jamais configurée") << t + "Orientation=0\r\n" << "Orientation" << "0";
    // No file: the settings of a first start.
    QTest::newRow("premier démarrage: police de l'adresse") << QByteArray() << "PoliceA" << "Arial";
    QTest::newRow("premier démarrage: taille de l'adresse") << QByteArray() << "TailleA" << "10";
    QTest::newRow("premier démarrage: taille de l'expéditeur") << QByteArray() << "TailleE" << "8";
    QTest::newRow("premier démarrage: police de l'expéditeur") << QByteArray() << "PoliceE" << "Arial";
  }
  void codec() {
    QFETCH(QByteArray, fichier);
    QFETCH(QString, reglage);
    QFETCH(QString, attendu);
    const QString chemin = dir_->filePath(QStringLiteral("Plivane.ini"));
    ReglagesEnveloppe r = reglagesParDefaut();
    // Null, not merely empty: QByteArray() marks the rows without a file, which go through
    // LireOptions and the current settings. A row for an empty file would need QByteArray("") to
    // take the other branch.
    if (fichier.isNull()) {
      // Blank settings are put in place first, so the defaults found afterwards can only come from
      // LireOptions.
      appliquerReglages(ReglagesEnveloppe{});  // what a run holds before any loading
      LireOptions();
      r = reglagesCourants();
    } else {
      QVERIFY(ecrireOctets(chemin, fichier));
      CochesMenus c = cochesParDefaut();
      lireReglages(ini::Fichier::charger(chemin), r, c);
    }
    // Every setting as text, so one table can check numbers and names alike. A row about a setting
    // not listed here needs an entry added.
    const QHash<QString, QString> valeurs = {
        {"BordImprime", QString::number(r.BordImprime)}, {"MargeMAX", QString::number(r.MargeMAX)},
        {"PoliceA", r.PoliceA},   {"PoliceE", r.PoliceE}, {"Imprimante", r.Imprimante},
        {"TailleA", QString::number(r.TailleA)},  {"TailleE", QString::number(r.TailleE)},
        {"Orientation", QString::number(r.Orientation)}, {"PositionEnveloppe", QString::number(r.PositionEnveloppe)}};
    // Without this, a misspelt name in a row would give an empty string and could pass against an
    // empty expectation.
    QVERIFY(valeurs.contains(reglage));
    QCOMPARE(valeurs.value(reglage), attendu);
  }

  // Writing keeps other sections and unknown keys, replaces values in place, writes the key
  // with its é as one Windows-1252 byte, and reads back every setting and check.
  void allerRetour() {
    const QString chemin = dir_->filePath(QStringLiteral("Plivane.ini"));
    // The section is in capitals, the known key in lower case with an old value, and an unknown
    // key comes before it, with a section on either side: each must survive or be replaced where
    // it stands.
    QVERIFY(ecrireOctets(chemin, "[Avant]\r\nX=1\r\n[DEFAUT]\r\nINCONNUE=garde\r\nbord imprim\xE9=1\r\n[Apres]\r\nY=2\r\n"));
    ReglagesEnveloppe r;
    r.Imprimante = QStringLiteral("Une file CUPS au nom bien plus long que trente-neuf caractères");
    r.Orientation = 2;
    r.BordImprime = 2;
    r.PositionEnveloppe = 3;
    r.PoliceA = QStringLiteral("Times New Roman");
    r.PoliceE = QStringLiteral("Courier New");
    r.TailleA = 12;
    r.TailleE = 9;
    // The flags alternate 1, 0, 1, 0 and so on, from GrasA = 1 to Minimise = 1, so two neighbours
    // swapped in writing or reading would show.
    int v = 1;
    for (int* n : {&r.GrasA, &r.GrasE, &r.NePas, &r.SautLigne, &r.SautDLigne, &r.GrasDLigne, &r.SautPLigne,
                   &r.GrasPLigne, &r.Minimise})
      *n = (v++) % 2;
    // The margins differ from one another and some are negative, so a lost sign or a value stored
    // under the wrong key is caught by the comparison below.
    r.MargeHaute = -3;
    r.MargeDroite = 7;
    r.Raccourci = 117;
    r.MargeMAX = 4;
    r.MargeMAY = -2;
    r.MargeMEX = 10;
    r.MargeMEY = 1;
    r.AlignE = 2;
    r.AlignA = 1;
    const CochesMenus coches = {true, false, false, true, false, true, false};
    // The file is loaded before it is changed: the settings are merged into what it already holds,
    // and nothing reaches the disk until enregistrer.
    ini::Fichier f = ini::Fichier::charger(chemin);
    ecrireReglages(f, r, coches);
    QVERIFY(f.enregistrer());
    const QByteArray octets = lireOctets(chemin);
    // The section keeps its own spelling and the unknown key its place. The known key stays on its
    // line but takes the program's spelling, with a capital B, and its new value 2.
    QVERIFY(octets.startsWith("[Avant]\r\nX=1\r\n[DEFAUT]\r\nINCONNUE=garde\r\nBord imprim\xE9=2\r\n"));
    // Keys that were missing go at the end of their own section, before [Apres]. Appended at the
    // end of the file they would belong to that other section.
    QVERIFY(octets.endsWith("IcoMenu=Faux\r\n[Apres]\r\nY=2\r\n"));
    QVERIFY(octets.contains("\r\nTelephone=Vrai\r\n"));
    // Reading starts from the defaults, not from r, so a key that was not written or not read
    // shows as a difference wherever its value is not the default.
    ReglagesEnveloppe lu = reglagesParDefaut();
    CochesMenus cochesLues = cochesParDefaut();
    lireReglages(ini::Fichier::charger(chemin), lu, cochesLues);
    QCOMPARE(lu, r);
    QCOMPARE(cochesLues, coches);

    // A new file holds the section and the 33 keys in order.
    QFile::remove(chemin);
    // Loading a path where nothing exists gives an empty file that can be filled and saved.
    ini::Fichier neuf = ini::Fichier::charger(chemin);
    ecrireReglages(neuf, r, coches);
    QVERIFY(neuf.enregistrer());
    const QStringList lignes = *cp1252::lireLignes(chemin, cp1252::kLimiteContacts);
    QCOMPARE(lignes.size(), 34);
    QCOMPARE(lignes.value(0), QStringLiteral("[Defaut]"));
    QCOMPARE(lignes.value(3), QStringLiteral("Bord imprimé=2"));
    QCOMPARE(lignes.value(33), QStringLiteral("IcoMenu=Faux"));
  }

  // The codes are Windows virtual keys. The digit before the name is the code minus 116 for both
  // function keys here (116 gives 0, 123 gives 7), and Enter takes 8. A code outside the list,
  // such as 124 just past F12, gives an empty name.
  void raccourcis_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("nom");
    QTest::newRow("F5") << 116 << "0F5";
    QTest::newRow("F12") << 123 << "7F12";
    QTest::newRow("Entrée") << 13 << "8ENTR";
    QTest::newRow("124") << 124 << "";
    QTest::newRow("aucun") << 0 << "";
  }
  void raccourcis() {
    QFETCH(int, code);
    QFETCH(QString, nom);
    QCOMPARE(NomRaccourci(code), nom);
  }

  // A settings file that cannot be read is not replaced (its other sections would be lost), nor
  // a pipe or a device standing in its place: told, and left as it is.
  void reglagesIllisibles_data() {
    // The kind of object to put in the place of Plivane.ini. Empty stands for an ordinary file
    // made unreadable while the save runs.
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("pourquoi");
    const QString special = QStringLiteral("ce n'est pas un fichier");
    QTest::newRow("un dossier à sa place") << "dossier" << special;
    QTest::newRow("fichier illisible") << ""
                                       << "il n'a pas pu être lu (vous n'avez pas le droit de le lire), et ses autres "
                                          "réglages seraient perdus";
    QTest::newRow("un tube à sa place") << "tube" << special;
    QTest::newRow("lien vers un périphérique") << "lien vers un périphérique nul" << special;
    // A link to nothing is not followed to make its target: the disk it names may come back.
    QTest::newRow("lien mort") << "lien mort" << "le lien ne mène à aucun fichier";
    QTest::newRow("boucle de liens") << "boucle de liens" << "le lien ne mène à aucun fichier";
    QTest::newRow("2 Go") << "2 Go" << "il n'a pas pu être lu (il est endommagé), et ses autres réglages seraient perdus";
  }
  // A link to nothing in Plivane.ini's place: told once as it is read; a quit that changed
  // nothing then says nothing more, and the link stays.
  void lienMortSansChangement() {
    const QString chemin = dir_->filePath(QStringLiteral("Plivane.ini"));
    QVERIFY(speciaux::creer(chemin, QStringLiteral("lien mort")));
    erreurs::script::oublierReglages();
    dialogues::script::vider();
    LireOptions();
    // The whole list is compared, so a second message would fail the test as surely as a missing
    // one.
    QCOMPARE(dialogues::script::textes(),
             QStringList{QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : le lien ne mène à aucun "
                                        "fichier.\n\nLes réglages par défaut s'appliquent à sa place.")
                             .arg(chemin)});
    // Emptied so that the next check sees only what the save itself says.
    dialogues::script::vider();
    // The save still returns false: the silence is about not repeating the message, not about
    // success.
    QVERIFY(!EnregistrerOptions());
    QCOMPARE(dialogues::script::textes(), QStringList());
    // The type is that of the link itself. A regular file here would mean that the save had
    // replaced it.
    QCOMPARE(speciaux::genreDe(chemin), mode_t(S_IFLNK));
    QVERIFY(QFile::remove(chemin));
  }

  void reglagesIllisibles() {
    QFETCH(QString, genre);
    QFETCH(QString, pourquoi);
    const QString chemin = dir_->filePath(QStringLiteral("Plivane.ini"));
    const QByteArray avant = "[Autre]\r\nX=1\r\n[Defaut]\r\nTailleA=14\r\n";
    if (!genre.isEmpty()) {
      // Creating a device node takes root's rights, so without them the row is skipped and not
      // counted as a failure.
      if (!speciaux::creer(chemin, genre)) QSKIP("seul root peut créer un nœud de périphérique");
    } else {
      QVERIFY(ecrireOctets(chemin, avant));
    }
    const mode_t genreAvant = speciaux::genreDe(chemin);
    bool ecrit = false;
    {
      // The file is unreadable only inside this block, around the save. It must be readable again
      // by the time its bytes are compared below.
      std::optional<lectureseule::Illisible> illisible;
      if (genre.isEmpty()) {
        illisible.emplace(chemin);
        // Permissions do not stop every user: root, for one, reads the file regardless. The
        // refusal could not be provoked then, so the row is skipped.
        if (!illisible->actif()) QSKIP("ce système ne permet pas de rendre un fichier illisible");
      }
      speciaux::Garde garde("enregistrement des réglages des enveloppes");
      ecrit = EnregistrerOptions();
    }
    QVERIFY(!ecrit);
    QCOMPARE(dialogues::script::textes(),
             QStringList{QStringLiteral("Les réglages des enveloppes n'ont pas été enregistrés.\n\nLe fichier « %1 » "
                                        "n'a pas été remplacé : %2.")
                             .arg(chemin, pourquoi)});
    // The object must still be of the kind noted before the save: a folder, a pipe or a link
    // turned into a regular file would mean it had been replaced.
    QCOMPARE(speciaux::genreDe(chemin), genreAvant);
    if (genre.isEmpty()) QCOMPARE(lireOctets(chemin), avant);
    if (genre == QLatin1String("2 Go")) {
      QCOMPARE(QFileInfo(chemin).size(), speciaux::kDeuxGo);
      QFile::remove(chemin);
    }
  }

  // A file that cannot be written is told, and the file there is left alone.
  void ecritureRefusee() {
    // A folder bearing the file's name makes the write fail for any user, root included, which
    // removing write permission would not.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Liaison.cfg")));
    QVERIFY(!fichiers::ecrireLiaison());
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Defaut.ini")));
    QVERIFY(!fichiers::ecrireDefaut(QStringLiteral("A$ $ "), 0));
    // One box for each of the two refusals.
    QCOMPARE(dialogues::script::boites().size(), 2);
  }

  // Defaut.ini: the two-line form, the older one-line form, a text without "$".
  void defautIni_data() {
    QTest::addColumn<QByteArray>("contenu");
    // The enum travels as an int, cast in the rows and again in the comparison, so that QtTest
    // handles it as a plain number.
    QTest::addColumn<int>("forme");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("style");
    QTest::newRow("deux lignes") << QByteArray("M. Pierre*1 rue Haute$75001*Paris$ \r\n1\r\n") << int(fichiers::FormeDefaut::DeuxLignes)
                                 << "M. Pierre*1 rue Haute$75001*Paris$ " << 1;
    // With no second line there is no style to read, and it falls back to 0.
    QTest::newRow("une ligne") << QByteArray("M. Pierre$75001*Paris$ \r\n") << int(fichiers::FormeDefaut::UneLigne)
                               << "M. Pierre$75001*Paris$ " << 0;
    QTest::newRow("sans $") << QByteArray("\r\n0\r\n") << int(fichiers::FormeDefaut::Inutilisable) << "" << 0;
    QTest::newRow("vide") << QByteArray() << int(fichiers::FormeDefaut::Inutilisable) << "" << 0;
    // The "$" may stand on either line for the content to be usable. The text is still the first
    // line, and a second line that is not a number gives style 0.
    QTest::newRow("$ en ligne 2") << QByteArray("x\r\n$\r\n") << int(fichiers::FormeDefaut::DeuxLignes) << "x" << 0;
    // A blank line at the end does not change the form, and in the two rows that follow neither a
    // space after the digit nor a missing line end changes the style.
    QTest::newRow("ligne vide à la fin") << QByteArray("M. Pierre$75001*Paris$ \r\n1\r\n\r\n")
                                         << int(fichiers::FormeDefaut::DeuxLignes) << "M. Pierre$75001*Paris$ " << 1;
    QTest::newRow("ordre suivi d'un blanc") << QByteArray("M. Pierre$75001*Paris$ \r\n1 \r\n")
                                            << int(fichiers::FormeDefaut::DeuxLignes) << "M. Pierre$75001*Paris$ " << 1;
    QTest::newRow("sans fin de ligne") << QByteArray("M. Pierre$75001*Paris$ \r\n1") << int(fichiers::FormeDefaut::DeuxLignes)
                                       << "M. Pierre$75001*Paris$ " << 1;
  }
  void defautIni() {
    QFETCH(QByteArray, contenu);
    QFETCH(int, forme);
    QFETCH(QString, texte);
    QFETCH(int, style);
    const fichiers::LectureDefaut l = fichiers::analyserDefaut(cp1252::decoder(contenu));
    QCOMPARE(int(l.forme), forme);
    QCOMPARE(l.texte, texte);
    QCOMPARE(l.style, style);
  }

  // Liaison.cfg: two quoted texts and CR LF; a double quote is refused before anything is written.
  void liaison() {
    // ecrireLiaison takes no argument: it writes these two globals, the telephone text first.
    g::LiaisonTel = QStringLiteral(".");
    g::LiaisonCPVille = QStringLiteral(" / ");
    QVERIFY(fichiers::ecrireLiaison());
    QCOMPARE(lireOctets(fichiers::FichierLiaison()), QByteArray("\".\",\" / \"\r\n"));
    g::LiaisonCPVille = QStringLiteral("\"");
    QVERIFY(!fichiers::ecrireLiaison());
    QCOMPARE(dialogues::script::textes(),
             QStringList{QStringLiteral("Le texte de liaison ne peut pas contenir de guillemet (\").")});
    // The bytes of the first write are still there, so the refusal came before the file was opened
    // for writing.
    QCOMPARE(lireOctets(fichiers::FichierLiaison()), QByteArray("\".\",\" / \"\r\n"));
  }

  // The link text refused, naming the character, and the text in use kept.
  void refusLiaison_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("refus");
    QTest::newRow("blancs et tiret") << " - " << "";
    QTest::newRow("guillemet") << "a\"b" << "Le texte de liaison ne peut pas contenir de guillemet (\") : le texte précédent, « / », reste en usage.";
    QTest::newRow("tabulation") << "\t" << "Le texte de liaison ne peut pas contenir de tabulation : le texte précédent, « / », reste en usage.";
    QTest::newRow("saut de ligne") << " -\n" << "Le texte de liaison ne peut pas contenir de retour à la ligne : le texte précédent, « / », reste en usage.";
    QTest::newRow("contrôle") << QString(QChar(0x1B)) << "Le texte de liaison ne peut pas contenir le caractère de contrôle U+001B : le texte précédent, « / », reste en usage.";
    QTest::newRow("DEL") << "a\x7F" << "Le texte de liaison ne peut pas contenir le caractère de contrôle U+007F : le texte précédent, « / », reste en usage.";
    // The limit is inclusive: 20 characters pass and 21 are refused, with the count given in the
    // message.
    QTest::newRow("20 caractères") << QString(20, QLatin1Char('-')) << "";
    QTest::newRow("21 caractères") << QString(21, QLatin1Char('-')) << "Le texte de liaison ne peut pas compter plus de 20 caractères (celui-ci en compte 21) : le texte précédent, « / », reste en usage.";
  }
  void refusLiaison() {
    QFETCH(QString, texte);
    QFETCH(QString, refus);
    QCOMPARE(fichiers::refusLiaison(texte, QStringLiteral("/")), refus);
    // The two functions must agree: a text is acceptable exactly when there is no refusal to show.
    QCOMPARE(fichiers::liaisonAcceptable(texte), refus.isEmpty());
  }

  void taillePersonnalisee_data() {
    QTest::addColumn<QString>("hauteur");
    QTest::addColumn<QString>("largeur");
    // Only the height is compared after parsing; the width is parsed by the same function and
    // checked through the refusal.
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("refus");
    QTest::newRow("virgule") << "162,5" << "229" << 162.5 << "";
    QTest::newRow("point") << "162.5mm" << "229" << 162.5 << "";
    QTest::newRow("blancs") << "  100 " << "200" << 100.0 << "";
    // Text that holds no number is read as 0, and -5 keeps its sign; the refusal treats both as a
    // missing size.
    QTest::newRow("vide") << "" << "200" << 0.0 << enveloppe::kTailleVide;
    QTest::newRow("zéro") << "0" << "200" << 0.0 << enveloppe::kTailleVide;
    QTest::newRow("négatif") << "-5" << "200" << -5.0 << enveloppe::kTailleVide;
    QTest::newRow("lettres") << "abc" << "200" << 0.0 << enveloppe::kTailleVide;
    // A4 is accepted either way round, so neither side is tied to the 210 or the 297 mm.
    QTest::newRow("A4 en long") << "297" << "210" << 297.0 << "";
    QTest::newRow("A4 en large") << "210" << "297" << 210.0 << "";
    // 324 is over the longer side of A4, so turning the envelope does not help. In the next row
    // 300 is too long as well, although 100 would fit easily.
    QTest::newRow("plus grand que la feuille") << "229" << "324" << 229.0 << enveloppe::kTailleTropGrande;
    QTest::newRow("trop long") << "100" << "300" << 100.0 << enveloppe::kTailleTropGrande;
  }
  void taillePersonnalisee() {
    QFETCH(QString, hauteur);
    QFETCH(QString, largeur);
    QFETCH(double, h);
    QFETCH(QString, refus);
    QCOMPARE(enveloppe::lireMillimetres(hauteur), h);
    QCOMPARE(enveloppe::refusTaille(h, enveloppe::lireMillimetres(largeur)), refus);
  }

 private:
  // Held by pointer so that init can put a new folder in its place; the folder and its files are
  // removed when it is destroyed.
  std::unique_ptr<QTemporaryDir> dir_;
};

// Supplies main and runs the slots above. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file: without it the class's meta-object code would be missing at
// link time.
QTEST_MAIN(TstEnveloppes)
#include "tst_enveloppes.moc"
