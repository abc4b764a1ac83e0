// The notes' files and due rule, without a window: Memorette.txt read and written byte for
// byte, NoteEchue with today given, Memorette.cfg under a French locale and when cut short.
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

#include "notes/fichiersnotes.h"

using notes::Note;
using notes::TroisNotes;
using Date = std::optional<QString>;

// QTest::addColumn and QFETCH carry values through the meta-type system, so both types are
// declared to it before a data table uses them.
Q_DECLARE_METATYPE(TroisNotes)
Q_DECLARE_METATYPE(Date)

namespace {
// A Note from a literal or an optional. QString() as date makes a date that is present but empty,
// which is not the same as vide.
Note n(Date d, const QString& t) { return Note{std::move(d), t}; }
// No date at all: the item before the comma is missing (,"x"), where a present but empty date
// stands as "" in the file.
const Date vide = std::nullopt;
// Text for failure messages. An absent date shows as <vide> and an empty one as "", so the two can
// be told apart.
QString montrer(const TroisNotes& t) {
  QStringList l;
  for (const Note& x : t) l << (x.date ? "\"" + *x.date + "\"" : QStringLiteral("<vide>")) + "|" + x.texte;
  return l.join(QStringLiteral(" / "));
}
}  // namespace

class TstFichiersNotes : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Bytes of Memorette.txt and the three notes they hold.
  void lecture_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<TroisNotes>("attendu");
    QTest::newRow("effacé") << QByteArray(",\"\"\r\n,\"\"\r\n,\"\"\r\n") << TroisNotes{};
    // The third line starts with "" and gives a date that is present but empty; the second starts
    // with the comma and gives none.
    QTest::newRow("daté et sans date")
        << QByteArray("\"25/12/2026\",\"Sapin\"\r\n,\"Pain\"\r\n\"\",\"\"\r\n")
        << TroisNotes{n("25/12/2026", "Sapin"), n(vide, "Pain"), n(QString(), "")};
    QTest::newRow("virgules") << QByteArray(",\"a, b, c\"\r\n\"1/2/2027\",\",\"\r\n,\"\"\r\n")
                              << TroisNotes{n(vide, "a, b, c"), n("1/2/2027", ","), n(vide, "")};
    // A line break inside quotes belongs to the text: the item ends at its closing quote, not at
    // the end of the line, and CRLF comes back as a single \n.
    QTest::newRow("retours à la ligne") << QByteArray(",\"ligne 1\r\nligne 2\r\n\"\r\n,\"x\"\r\n,\"\"\r\n")
                                        << TroisNotes{n(vide, "ligne 1\nligne 2\n"), n(vide, "x"), n(vide, "")};
    QTest::newRow("guillemets doublés")
        << QByteArray(",\"il a dit \"\"oui\"\"\"\r\n\"le \"\"2\"\"\",\"\"\"\"\r\n,\"fin\"\r\n")
        << TroisNotes{n(vide, "il a dit \"oui\""), n("le \"2\"", "\""), n(vide, "fin")};
    // An old file with an undoubled quote: its text is cut, the next notes stay in place.
    QTest::newRow("guillemet non doublé") << QByteArray(",\"a \"b\" c\"\r\n,\"deux\"\r\n,\"trois\"\r\n")
                                          << TroisNotes{n(vide, "a "), n(vide, "deux"), n(vide, "trois")};
    // Notes missing from the end come back undated and without text, so the result still holds
    // three.
    QTest::newRow("fichier court") << QByteArray("\"1/1/2027\",\"un\"\r\n")
                                   << TroisNotes{n("1/1/2027", "un"), n(vide, ""), n(vide, "")};
    QTest::newRow("fichier vide") << QByteArray() << TroisNotes{};
    // Notes are taken as successive pairs of items, not line by line: the six items here make
    // three notes, the empty fifth one being the last note's missing date.
    QTest::newRow("une seule ligne") << QByteArray(",\"un\",\"2/2/2027\",\"deux\",,\"trois\"")
                                     << TroisNotes{n(vide, "un"), n("2/2/2027", "deux"), n(vide, "trois")};
    // No UTF-8 character can start with 0x80, so these bytes are read as Windows-1252, where 0x80
    // is € and 0x9C is œ.
    QTest::newRow("Windows-1252") << QByteArray(",\"\x80 \xe9t\xe9 \x9c\x75vre\"\r\n,\"\"\r\n,\"\"\r\n")
                                  << TroisNotes{n(vide, QStringLiteral("€ été œuvre")), n(vide, ""), n(vide, "")};
    // Without a byte order mark, bytes that form valid UTF-8 are still read as UTF-8.
    QTest::newRow("UTF-8") << QByteArray(",\"\xe2\x98\x85 \xc3\xa9t\xc3\xa9\"\r\n,\"\"\r\n,\"\"\r\n")
                           << TroisNotes{n(vide, QStringLiteral("★ été")), n(vide, ""), n(vide, "")};
  }
  void lecture() {
    QFETCH(QByteArray, octets);
    QFETCH(TroisNotes, attendu);
    const TroisNotes lu = notes::decoderNotes(octets);
    QVERIFY2(lu == attendu, qPrintable(montrer(lu)));
  }

  // What is written reads back the same, in the form the Windows program wrote.
  void ecriture_data() {
    QTest::addColumn<TroisNotes>("notes");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("effacé") << TroisNotes{} << QByteArray(",\"\"\r\n,\"\"\r\n,\"\"\r\n");
    // All of this fits Windows-1252, so ë is the single byte EB and no mark is written; each \n in
    // a text goes out as CRLF.
    QTest::newRow("dates, virgules, guillemets, lignes")
        << TroisNotes{n("25/12/2026", QStringLiteral("Noël, \"enfin\"")), n(vide, "a\nb"), n(QString(), "")}
        << QByteArray("\"25/12/2026\",\"No\xebl, \"\"enfin\"\"\"\r\n,\"a\r\nb\"\r\n\"\",\"\"\r\n");
    // Ł has no place in Windows-1252. The encoding holds for the whole file, so the é of the
    // second note is written in UTF-8 too, after the mark.
    QTest::newRow("hors Windows-1252") << TroisNotes{n(vide, QStringLiteral("ŁÓDŹ ★")), n(vide, "é"), n(vide, "")}
                                       << QByteArray("\xEF\xBB\xBF") + QStringLiteral(",\"ŁÓDŹ ★\"\r\n,\"é\"\r\n,\"\"\r\n").toUtf8();
    // This text fits Windows-1252, but its bytes there, C3 A9 74 C3 A9, are also valid UTF-8 for
    // "été" and would read back as that. The mark and UTF-8 keep it as typed.
    QTest::newRow("lisible en UTF-8") << TroisNotes{n(vide, QStringLiteral("Ã©tÃ©")), n(vide, ""), n(vide, "")}
                                      << QByteArray("\xEF\xBB\xBF,\"\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9\"\r\n,\"\"\r\n,\"\"\r\n");
  }
  void ecriture() {
    QFETCH(TroisNotes, notes);
    QFETCH(QByteArray, octets);
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("Memorette.txt"));
    QVERIFY(notes::ecrireNotes(notes, nullptr, f));
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadOnly));
    QCOMPARE(x.readAll(), octets);
    const notes::LectureNotes lu = notes::lireNotes(f);
    QCOMPARE(lu.etat, notes::Etat::Lu);
    QVERIFY2(lu.notes == notes, qPrintable(montrer(lu.notes)));
  }

  void fichiersAbsentsOuIllisibles() {
    QTemporaryDir dir;
    QCOMPARE(notes::lireNotes(dir.filePath(QStringLiteral("Memorette.txt"))).etat, notes::Etat::Absent);
    QCOMPARE(notes::lireConfig(dir.filePath(QStringLiteral("Memorette.cfg"))).present, false);
    // A write that cannot be done says why; nothing is left behind.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Memorette.txt")));
    QString erreur;
    // A folder already holds the file's name, so the write has to fail, and the folder must still
    // be there afterwards.
    QVERIFY(!notes::ecrireNotes(TroisNotes{}, &erreur, dir.filePath(QStringLiteral("Memorette.txt"))));
    QVERIFY(!erreur.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Memorette.txt"))).isDir());
  }

  void noteEchue_data() {
    QTest::addColumn<Date>("date");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QDate>("aujourdhui");
    QTest::addColumn<bool>("echue");
    // Today is fixed at 24 December 2026, so 25/12 is tomorrow whenever the tests run.
    const QDate j(2026, 12, 24);
    QTest::newRow("sans date") << vide << "x" << j << true;
    QTest::newRow("sans date, sans texte") << vide << "" << j << false;
    QTest::newRow("texte d'espaces") << vide << "  " << j << true;
    QTest::newRow("demain") << Date("25/12/2026") << "x" << j << false;
    QTest::newRow("aujourd'hui") << Date("24/12/2026") << "x" << j << true;
    QTest::newRow("passée") << Date("1/1/2020") << "x" << j << true;
    QTest::newRow("datée, sans texte") << Date("1/1/2020") << "" << j << false;
    // An hour puts the date after the start of its day: 24/12 at 08:00 is not yet due on the 24th,
    // while 23/12 at 08:00 is.
    QTest::newRow("avec heure, le jour même") << Date("24/12/2026 08:00") << "x" << j << false;
    QTest::newRow("avec heure, le lendemain") << Date("23/12/2026 08:00") << "x" << j << true;
    QTest::newRow("heure seule") << Date("14:30") << "x" << j << true;
    // The missing year comes from the given today: 25/12 means 25/12/2026, one day ahead.
    QTest::newRow("jour et mois, cette année") << Date("25/12") << "x" << j << false;
    QTest::newRow("année sur deux chiffres") << Date("24/12/26") << "x" << j << true;
    QTest::newRow("29 : 2029") << Date("1/1/29") << "x" << j << false;
    QTest::newRow("30 : 1930") << Date("1/1/30") << "x" << j << true;
    QTest::newRow("en toutes lettres") << Date(QStringLiteral("25 décembre 2026")) << "x" << j << false;
    QTest::newRow("abrégé") << Date(QStringLiteral("24 déc. 2026")) << "x" << j << true;
    QTest::newRow("année d'abord") << Date("2026-12-24") << "x" << j << true;
    // A date that reads as no date: due whatever the text, as the notes always were.
    QTest::newRow("pas une date") << Date("demain") << "" << j << true;
    // Unlike a missing date, which is not due without text, an empty date counts as unreadable and
    // is due.
    QTest::newRow("date vide entre guillemets") << Date(QString("")) << "" << j << true;
    // The empty text is what proves the point: rolled over to 3 March 2026, this would be a past
    // date without text, so not due.
    QTest::newRow("31 février") << Date("31/02/2026") << "" << j << true;
    // "jui" begins both juin and juillet, so it names no month.
    QTest::newRow("mois ambigu") << Date("3 jui 2026") << "" << j << true;
    // Two letters name no month: "fé" is not February.
    QTest::newRow("mois de deux lettres") << Date(QStringLiteral("12 fé 2025")) << "" << j << true;
  }
  void noteEchue() {
    QFETCH(Date, date);
    QFETCH(QString, texte);
    QFETCH(QDate, aujourdhui);
    QFETCH(bool, echue);
    QCOMPARE(notes::NoteEchue(date, texte, aujourdhui), echue);
  }

  // Decimals with a point under a French locale, numeric and Qt.
  void configFrancaise() {
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    notes::Config c;
    // Six groups of three, one value per note: font sizes, tops, lefts, heights, widths, then
    // insererApres.
    QCOMPARE(notes::formaterConfig(c),
             QStringLiteral("15.75,15.75,15.75,210,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-2,-2,-2"));
    c.taillePolice = {16.0, 12.5, 9.25};
    c.posGauche[2] = 45000;  // a second screen: wider than 16 bits
    c.insererApres[1] = -1;
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("Memorette.cfg"));
    QVERIFY(notes::ecrireConfig(c, nullptr, f));
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadOnly));
    // Commas separate the items, so 12.5 written as 12,5 would add an item and shift those after
    // it. Whole sizes have no decimals: 16.0 gives 16.
    QCOMPARE(x.readAll(), QByteArray("16,12.5,9.25,210,4950,3990,1515,210,45000,2940,2940,2940,5250,5250,5250,-2,-1,-2\r\n"));
    const notes::LectureConfig lu = notes::lireConfig(f);
    QVERIFY(lu.present);
    QCOMPARE(lu.itemsLus, 18);
    QVERIFY(lu.config == c);
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(avant);
  }

  // A short or damaged file: the items before the first bad one count, the rest stay default.
  void configPartielle_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("lus");
    QTest::addColumn<QString>("attendu");
    // The defaults. Below, d.mid(5) drops the first size and d.mid(17) the three sizes, leaving
    // the comma that follows.
    const QString d = QStringLiteral("15.75,15.75,15.75,210,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-2,-2,-2");
    QTest::newRow("vide") << "" << 0 << d;
    QTest::newRow("quatre valeurs") << "12,13.5,14,300\r\n" << 4
                                    << "12,13.5,14,300,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-2,-2,-2";
    // Reading stops at abc: the 14 after it is a good number but is not taken.
    QTest::newRow("mot") << "12,abc,14" << 1 << "12" + d.mid(5);
    // A decimal comma cannot be told from a separator: 15,75,16 is three sizes, 15, 75 and 16.
    QTest::newRow("virgule décimale") << "15,75,16" << 3 << "15,75,16" + d.mid(17);
    // A number out of range does not stop the reading. It counts among the 18 read, but its own
    // default takes its place: sizes 0 and 500 become 15.75, height 0 becomes 2940, and the 3 near
    // the end becomes -2.
    QTest::newRow("hors bornes") << "0,500,14,210,4950,3990,1515,210,8115,0,2940,2940,5250,5250,5250,-1,3,-2" << 18
                                 << "15.75,15.75,14,210,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-1,-2,-2";
    // 1e300 is a valid number that no int can hold, so it too counts as read and gives way to the
    // default.
    QTest::newRow("valeurs démesurées") << "1e300,-1e300,15.75,1e300,-1e300,3990,1e300,210,8115,1e300,2940,2940,1e300,5250,5250,1e300,-2,-2"
                                        << 18 << d;
    QTest::newRow("octets abîmés") << QString::fromLatin1("16,\x01\xff,14") << 1 << "16" + d.mid(5);
  }
  void configPartielle() {
    QFETCH(QString, texte);
    QFETCH(int, lus);
    QFETCH(QString, attendu);
    // Starts at -1 so that a count of 0 shows it was really set by analyserConfig.
    int n = -1;
    QCOMPARE(notes::formaterConfig(notes::analyserConfig(texte, &n)), attendu);
    QCOMPARE(n, lus);
  }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstFichiersNotes)
#include "tst_fichiersnotes.moc"
