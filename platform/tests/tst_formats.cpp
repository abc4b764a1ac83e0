#include <QTemporaryDir>
#include <QtTest>

#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/ini.h"
#include "platform/lignefichier.h"
#include "tests/nonordinaires.h"

class TstFormats : public QObject {
  Q_OBJECT
 private slots:
  void cp1252AllerRetour_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("ascii") << QStringLiteral("Abc 12") << QByteArray("Abc 12");
    QTest::newRow("latin") << QStringLiteral("éàçÉ") << QByteArray("\xE9\xE0\xE7\xC9");
    QTest::newRow("haut") << QStringLiteral("€œŒ’…") << QByteArray("\x80\x9C\x8C\x92\x85");
  }
  void cp1252AllerRetour() {
    QFETCH(QString, texte);
    QFETCH(QByteArray, octets);
    QCOMPARE(cp1252::encoder(texte), octets);
    QCOMPARE(cp1252::decoder(octets), texte);
  }
  // The 32 codes 0x80..0x9F against the published Windows-1252 table, both ways; the five
  // unassigned codes read as the control characters of the same value and write back to
  // their byte.
  void cp1252Haut() {
    const char16_t table[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};  // 98..9F
    for (int i = 0; i < 32; ++i) {
      const QByteArray octet(1, char(0x80 + i));
      const QString c(QChar(table[i]));
      QCOMPARE(cp1252::decoder(octet), c);
      QCOMPARE(cp1252::encoder(c), octet);
      QVERIFY(cp1252::representable(c));
    }
  }
  void cp1252HorsJeu() {
    QCOMPARE(cp1252::encoder(QStringLiteral("a→b")), QByteArray("a?b"));
    QVERIFY(!cp1252::representable(QStringLiteral("→")));
  }
  void cp1252Lignes() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.txt"));
    QVERIFY(cp1252::ecrireLignes(f, {QStringLiteral("Noël"), QString(), QStringLiteral("fin")}));
    QFile brut(f);
    QVERIFY(brut.open(QIODevice::ReadOnly));
    QCOMPARE(brut.readAll(), QByteArray("No\xEBl\r\n\r\nfin\r\n"));
    QCOMPARE(*cp1252::lireLignes(f, 100), (QStringList{QStringLiteral("Noël"), QString(), QStringLiteral("fin")}));
    QVERIFY(!cp1252::lireLignes(d.filePath(QStringLiteral("absent")), 100));
  }

  // A file is read no further than its kind can need: a larger one, or a list with an overlong
  // line, is damaged and gives nothing.
  void lectureBornee_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<int>("etat");
    QTest::newRow("à la limite") << QByteArray("abcdefgh\r\nabcdef") << int(cp1252::Lecture::Lu);
    QTest::newRow("un octet de trop") << QByteArray("abcdefgh\r\nabcdefg") << int(cp1252::Lecture::Endommage);
    QTest::newRow("ligne trop longue") << QByteArray("ab\r\n" "abcdefghij\r\n") << int(cp1252::Lecture::Endommage);
    QTest::newRow("lignes courtes") << QByteArray("abcdefgh\r\nab\r\n") << int(cp1252::Lecture::Lu);
  }
  void lectureBornee() {
    QFETCH(QByteArray, octets);
    QFETCH(int, etat);
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.txt"));
    QVERIFY(cp1252::ecrireOctets(f, octets));
    cp1252::Lecture lu = cp1252::Lecture::Lu;
    const auto lignes = cp1252::lireLignes(f, 16, 8, &lu);
    QCOMPARE(int(lu), etat);
    QCOMPARE(lignes.has_value(), etat == int(cp1252::Lecture::Lu));
    QVERIFY(!cp1252::lireFichier(d.filePath(QStringLiteral("absent")), 16, &lu));
    QCOMPARE(lu, cp1252::Lecture::Absent);
  }

  // Only a regular file is read: a pipe (which would hold the reader until someone writes), a
  // folder or a device (endless zeros), also behind a link, is unreadable at once, by every
  // reader of settings.
  void lectureSpeciale_data() {
    QTest::addColumn<QString>("genre");
    for (const char* g : {"tube", "dossier", "lien vers /dev/zero", "lien vers /dev/null", "lien vers un tube",
                          "lien vers un dossier"})
      QTest::newRow(g) << QString::fromUtf8(g);
  }
  void lectureSpeciale() {
    QFETCH(QString, genre);
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Plivane.ini"));
    QVERIFY(speciaux::creer(f, genre));
    speciaux::Garde garde("lecture d'un fichier qui n'est pas ordinaire");
    cp1252::Lecture lu = cp1252::Lecture::Lu;
    QString erreur;
    QVERIFY(!cp1252::lireOctets(f, cp1252::kLimiteContacts, &lu, &erreur));
    QCOMPARE(lu, cp1252::Lecture::Illisible);
    QVERIFY2(erreur.contains(QStringLiteral("n'est pas un fichier ordinaire")), qPrintable(erreur));
    lu = cp1252::Lecture::Lu;
    QVERIFY(!lignefichier::lire(f, &lu));
    QCOMPARE(lu, cp1252::Lecture::Illisible);
    QVERIFY(!cp1252::lireLignes(f, cp1252::kLimiteListe));
    QVERIFY(!cp1252::lireFichierChemin(f));
    QVERIFY(!ini::Fichier::charger(f).existe());
    QFile q;
    QVERIFY(!cp1252::ouvrir(q, f));
    QVERIFY(!q.isOpen());
  }

  // A file under a folder that is a regular file is simply not there (as under a missing folder),
  // never an unreadable file: its default applies without a word.
  void sousUnFichier() {
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("dossier")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString chemin = d.filePath(QStringLiteral("dossier/Plivane.ini"));
    cp1252::Lecture lu = cp1252::Lecture::Lu;
    QString erreur;
    QVERIFY(!cp1252::lireOctets(chemin, cp1252::kLimiteReglages, &lu, &erreur));
    QCOMPARE(lu, cp1252::Lecture::Absent);
    QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
    lu = cp1252::Lecture::Lu;
    QVERIFY(!lignefichier::lire(chemin, &lu));
    QCOMPARE(lu, cp1252::Lecture::Absent);
  }

  // Memory follows the file's size, never the limit of its kind: a small Contact.txt (whose
  // limit is a gigabyte) takes a buffer of its own size.
  void lectureSelonTaille_data() {
    QTest::addColumn<int>("taille");
    QTest::newRow("vide") << 0;
    QTest::newRow("1 Ko") << 1000;
    QTest::newRow("100 Ko") << 100 * 1000;
  }
  void lectureSelonTaille() {
    QFETCH(int, taille);
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Contact.txt"));
    QByteArray octets(taille, 'x');
    QVERIFY(cp1252::ecrireOctets(f, octets));
    const auto lu = cp1252::lireOctets(f, cp1252::kLimiteContacts);
    QVERIFY(lu);
    QCOMPARE(*lu, octets);
    QVERIFY2(lu->capacity() < taille + 64 * 1024, qPrintable(QString::number(lu->capacity())));
  }

  // A settings file is rewritten only where it is a regular file (or nothing yet). Through a
  // link, the file the link names is replaced in its own folder, keeping its permissions, and
  // the link stays; a device, a pipe or a folder, also behind a link, is left as it is and the
  // write fails with the reason.
  void ecritureSpeciale_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<bool>("ecrit");
    QTest::newRow("lien vers un fichier") << "lien vers un fichier" << true;
    QTest::newRow("deux liens vers un fichier") << "deux liens vers un fichier" << true;
    QTest::newRow("lien mort") << "lien mort" << true;
    QTest::newRow("lien vers un périphérique") << "lien vers un périphérique nul" << false;
    QTest::newRow("périphérique") << "périphérique nul" << false;
    QTest::newRow("lien vers un tube") << "lien vers un tube" << false;
    QTest::newRow("tube") << "tube" << false;
    QTest::newRow("lien vers un dossier") << "lien vers un dossier" << false;
    QTest::newRow("dossier") << "dossier" << false;
  }
  void ecritureSpeciale() {
    QFETCH(QString, genre);
    QFETCH(bool, ecrit);
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Plivane.ini"));
    if (!speciaux::creer(f, genre)) QSKIP("seul root peut créer un nœud de périphérique");
    // The file at the end of the links, however many.
    QString cible = f;
    while (QFileInfo(cible).isSymLink()) cible = QFileInfo(cible).symLinkTarget();
    if (QFileInfo(cible).isFile()) QCOMPARE(::chmod(QFile::encodeName(cible).constData(), 0640), 0);
    const mode_t avant = speciaux::genreDe(cible);
    speciaux::Garde garde("écriture d'un fichier qui n'est pas ordinaire");
    QString erreur;
    QCOMPARE(cp1252::ecrireOctets(f, "nouveau\r\n", &erreur), ecrit);
    QCOMPARE(speciaux::genreDe(f), genre.contains(QLatin1String("lien")) ? mode_t(S_IFLNK) : avant);
    if (ecrit) {
      QVERIFY(erreur.isEmpty());
      QCOMPARE(speciaux::genreDe(cible), mode_t(S_IFREG));
      QFile c(cible);
      QVERIFY(c.open(QIODevice::ReadOnly));
      QCOMPARE(c.readAll(), QByteArray("nouveau\r\n"));
      struct stat st {};
      QCOMPARE(::stat(QFile::encodeName(cible).constData(), &st), 0);
      if (avant) QCOMPARE(st.st_mode & 0777, mode_t(0640));
    } else {
      QCOMPARE(speciaux::genreDe(cible), avant);
      QVERIFY2(erreur.contains(QStringLiteral("n'est pas un fichier ordinaire")), qPrintable(erreur));
    }
    // No temporary file left behind, beside the link or beside what it names.
    for (const QString& dossier : {d.path(), QFileInfo(cible).absolutePath()})
      for (const QString& n : QDir(dossier).entryList(QDir::Files | QDir::System | QDir::Hidden))
        QVERIFY2(!n.contains(QLatin1String("Plivane.ini.")) && !n.contains(QLatin1String("vrai.")) &&
                     !n.contains(QLatin1String("relais.")) && !n.contains(QLatin1String("nul.")),
                 qPrintable(n));
    // Every link of the way stays a link.
    if (genre == QLatin1String("deux liens vers un fichier"))
      QCOMPARE(speciaux::genreDe(d.filePath(QStringLiteral("ailleurs/relais"))), mode_t(S_IFLNK));
  }

  // Files holding a path: UTF-8 when the bytes are valid UTF-8, else Windows-1252; written in
  // Windows-1252 when it can hold the path, else in UTF-8.
  void chemin_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("ecrit");
    QTest::newRow("UTF-8") << QByteArray("/home/l\xC3\xA9" "a/Donn\xC3\xA9" "es") << QStringLiteral("/home/léa/Données")
                           << QByteArray("/home/l\xE9\x61/Donn\xE9\x65s");
    QTest::newRow("1252") << QByteArray("/home/l\xE9\x61/Donn\xE9\x65s") << QStringLiteral("/home/léa/Données")
                          << QByteArray("/home/l\xE9\x61/Donn\xE9\x65s");
    QTest::newRow("ASCII") << QByteArray("/home/jean/DataVelmora/DataContact")
                           << QStringLiteral("/home/jean/DataVelmora/DataContact")
                           << QByteArray("/home/jean/DataVelmora/DataContact");
    QTest::newRow("UTF-8 invalide") << QByteArray("/a\xC3(/\x80\xFF") << QStringLiteral("/aÃ(/€ÿ")
                                    << QByteArray("/a\xC3(/\x80\xFF");
    QTest::newRow("marque d'ordre UTF-8") << QByteArray("\xEF\xBB\xBF/home/l\xC3\xA9\x61")
                                          << QStringLiteral("/home/léa") << QByteArray("/home/l\xE9\x61");
    QTest::newRow("hors Windows-1252") << QByteArray("/home/\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD")
                                       << QStringLiteral("/home/Иван")
                                       << QByteArray("\xEF\xBB\xBF/home/\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD");
    // Typed text whose Windows-1252 bytes would read as UTF-8: written marked, read back as typed.
    QTest::newRow("1252 lisible en UTF-8") << QByteArray("\xEF\xBB\xBF\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9")
                                           << QStringLiteral("Ã©tÃ©")
                                           << QByteArray("\xEF\xBB\xBF\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9");
  }
  // Files of a Windows format: Windows-1252 unless a character does not fit.
  void marque() {
    QCOMPARE(cp1252::encoderMarque(QStringLiteral("Ã©tÃ©")), QByteArray("\xC3\xA9t\xC3\xA9"));
    QCOMPARE(cp1252::decoderMarque(QByteArray("\xC3\xA9t\xC3\xA9")), QStringLiteral("Ã©tÃ©"));
    QCOMPARE(cp1252::encoderMarque(QStringLiteral("Ŝ☎")), QByteArray("\xEF\xBB\xBF\xC5\x9C\xE2\x98\x8E"));
    QCOMPARE(cp1252::decoderMarque(QByteArray("\xEF\xBB\xBF\xC5\x9C\xE2\x98\x8E")), QStringLiteral("Ŝ☎"));
  }
  void chemin() {
    QFETCH(QByteArray, octets);
    QFETCH(QString, texte);
    QFETCH(QByteArray, ecrit);
    QCOMPARE(cp1252::decoderAuto(octets), texte);
    QCOMPARE(cp1252::encoderAuto(texte), ecrit);
    QCOMPARE(cp1252::decoderAuto(ecrit), texte);
  }

  // Settings read with their limits.
  void reglages() {
    const QStringList v{QStringLiteral(" 12 "), QStringLiteral("x"), QStringLiteral("300"), QStringLiteral("-1"),
                        QStringLiteral("99999999999"), QStringLiteral("Ma") + QChar(0) + QStringLiteral("rie"),
                        QStringLiteral("Jean\tDupont"), QStringLiteral("Léa"), QStringLiteral("a") + QChar(0x85)};
    QCOMPARE(lignefichier::entier(v, 0, 0, 255, 7), 12);
    QCOMPARE(lignefichier::entier(v, 1, 0, 255, 7), 7);
    QCOMPARE(lignefichier::entier(v, 2, 0, 255, 7), 7);
    QCOMPARE(lignefichier::entier(v, 3, 0, 255, 7), 7);
    QCOMPARE(lignefichier::entier(v, 3, -1, 0, 7), -1);
    QCOMPARE(lignefichier::entier(v, 4, 0, 2147483647, 7), 7);
    QCOMPARE(lignefichier::entier(v, 20, 0, 255, 7), 7);
    QCOMPARE(lignefichier::texte(v, 5, QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(lignefichier::texte(v, 6, QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(lignefichier::texte(v, 7, QStringLiteral("d")), QStringLiteral("Léa"));
    QCOMPARE(lignefichier::texte(v, 7, QStringLiteral("d"), 2), QStringLiteral("d"));
    QCOMPARE(lignefichier::texte(v, 8, QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(lignefichier::texte(v, 9, QStringLiteral("d")), QStringLiteral("d"));
  }

  void analyse_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("valeurs");
    QTest::newRow("chemin") << QStringLiteral("\"/home/a/DataVelmora/DataContact\"\r\n")
                            << QStringList{QStringLiteral("/home/a/DataVelmora/DataContact")};
    QTest::newRow("mixte") << QStringLiteral("255,128,0,\"Jean Dupont\",1,9000\r\n")
                           << QStringList{"255", "128", "0", "Jean Dupont", "1", "9000"};
    QTest::newRow("vide et virgule") << QStringLiteral("\"\",\" , \"") << QStringList{"", " , "};
    QTest::newRow("deux lignes") << QStringLiteral("\"a\"\r\n\"b\",2\r\n") << QStringList{"a", "b", "2"};
    QTest::newRow("nus espacés") << QStringLiteral(" 12 , abc \r\n") << QStringList{"12", "abc"};
    QTest::newRow("booléens") << QStringLiteral("#TRUE#,#FALSE#") << QStringList{"-1", "0"};
    QTest::newRow("virgule finale") << QStringLiteral("\"a\",\r\n") << QStringList{"a", ""};
  }
  void analyse() {
    QFETCH(QString, texte);
    QFETCH(QStringList, valeurs);
    QCOMPARE(lignefichier::analyser(texte), valeurs);
  }
  void ecritureLigne() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("ZkColor.ini"));
    QVERIFY(lignefichier::ecrireLigne(f, {255, QStringLiteral("Hélène"), true, 1.5}));
    QFile brut(f);
    QVERIFY(brut.open(QIODevice::ReadOnly));
    QCOMPARE(brut.readAll(), QByteArray("255,\"H\xE9l\xE8ne\",#TRUE#,1.5\r\n"));
    brut.close();
    // A double quote would not read back: the file is left as it was.
    QVERIFY(!lignefichier::ecrireLigne(f, {QStringLiteral("a\"b")}));
    QCOMPARE(*lignefichier::lire(f), (QStringList{"255", "Hélène", "-1", "1.5"}));
  }

  void dialoguesScriptes() {
    using namespace dialogues;
    script::activer();
    script::reponse(Reponse::Non);
    script::saisie(QStringLiteral("Jean"));
    QCOMPARE(message(QStringLiteral("Q ?"), Icone::Question, Boutons::OuiNon), Reponse::Non);
    QCOMPARE(message(QStringLiteral("Sans réponse"), Icone::Question, Boutons::OuiNon), Reponse::Oui);
    QCOMPARE(saisie(QStringLiteral("Nom"), QStringLiteral("Personnaliser")), std::optional<QString>(QStringLiteral("Jean")));
    QCOMPARE(saisie(QStringLiteral("Nom")), std::nullopt);
    script::chemin(QStringLiteral("/home/u"));
    QCOMPARE(choisirRepertoire(QStringLiteral("T"), {}), QStringLiteral("/home/u/"));
    QCOMPARE(choisirRepertoire(QStringLiteral("T"), {}), QString());
    const auto b = script::boites();
    QCOMPARE(b.size(), 6);
    QCOMPARE(b[0].titre, QStringLiteral("Contact"));
    QCOMPARE(b[0].icone, Icone::Question);
    QCOMPARE(b[2].titre, QStringLiteral("Personnaliser"));
    script::activer(false);
  }
};

QTEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
