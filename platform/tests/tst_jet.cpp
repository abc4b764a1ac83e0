/*
 * Reads two Access databases, one Jet 3 and one Jet 4, through the jet functions and compares the
 * result with contents known beforehand. Recognition, the table list, whole tables and single
 * values are checked on the fixtures themselves. Damaged or altered copies must give an error, or
 * the altered text in full, and not a table cut short. Such files are written in a temporary
 * folder local to the test function, so the tests share nothing but the fixture paths. Those paths
 * come from CONTACT_FIXTURES_DIR, checked before the first test.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/jet.h"

namespace {

// An unset variable reads as an empty string, so the path becomes "/jet/" and the name;
// initTestCase then stops the run because no such file exists.
QString fixture(const QString& nom) {
  return qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/") + nom;
}

const QString kNwind = QStringLiteral("nwind.mdb");          // Jet 3
const QString kDates = QStringLiteral("DateTestDatabase.mdb");  // Jet 4

// A copy of the first `octets` bytes of a fixture.
QString tronquer(const QTemporaryDir& d, const QString& source, qint64 octets) {
  // A failure to open or write gives an empty path, which the caller has to check before using it.
  QFile f(fixture(source));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString copie = d.filePath(QStringLiteral("coupee-%1.mdb").arg(octets));
  QFile c(copie);
  // read() returns fewer bytes when the source is shorter than asked, so the comparison with
  // octets also refuses a fixture too small to be cut. The copy is flushed and closed as the
  // function returns, before its path is used.
  if (!c.open(QIODevice::WriteOnly) || c.write(f.read(octets)) != octets) return {};
  return copie;
}

// Midnight as a QDateTime and not a plain QDate, because valeurs compares the type of the value as
// well as the value.
QDateTime jour(int a, int m, int j) { return QDateTime(QDate(a, m, j), QTime(0, 0)); }

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name, which runs once a row.
class TstJet : public QObject {
  Q_OBJECT
 private slots:
  // Runs before all other slots; when it fails, Qt Test runs none of them, so a wrong folder gives
  // one clear message instead of a failure in each test.
  void initTestCase() {
    QVERIFY2(QFile::exists(fixture(kNwind)) && QFile::exists(fixture(kDates)),
             "CONTACT_FIXTURES_DIR must lead to the test fixtures");
  }

  void reconnaissance_data() {
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("jet");
    QTest::newRow("Jet 3") << fixture(kNwind) << true;
    QTest::newRow("Jet 4") << fixture(kDates) << true;
    QTest::newRow("absent") << fixture(QStringLiteral("absent.mdb")) << false;
    // The last two rows hold a mark and not a path: reconnaissance writes the matching file and
    // puts its path in chemin.
    QTest::newRow("SQLite") << QStringLiteral("sqlite") << false;
    QTest::newRow("texte nommé .mdb") << QStringLiteral("texte") << false;
  }
  void reconnaissance() {
    QFETCH(QString, chemin);
    QFETCH(bool, jet);
    QTemporaryDir d;
    if (chemin == QLatin1String("sqlite") || chemin == QLatin1String("texte")) {
      // The length 16 keeps the NUL that ends the SQLite header text; without it QByteArray would
      // stop after 15 characters. With 4080 zero bytes the file comes to 4096 bytes.
      const QByteArray contenu = chemin == QLatin1String("sqlite") ? QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')
                                                                    : QByteArray("Nom;Prénom\r\nDupont;Jean\r\n");
      chemin = d.filePath(QStringLiteral("base.mdb"));
      // The file object lives in this block only, so the bytes are flushed and the file closed
      // before the calls below read it.
      QFile f(chemin);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(contenu);
    }
    QCOMPARE(jet::estFichierJet(chemin), jet);
    // Both entry points must agree: a file not recognised has no table list at all, which differs
    // from an empty list.
    QCOMPARE(jet::tables(chemin).has_value(), jet);
    if (!jet) {
      QString erreur;
      QVERIFY(!jet::lireTable(chemin, QStringLiteral("Customers"), &erreur));
      QVERIFY(!erreur.isEmpty());
    }
  }

  void listeDesTables() {
    const auto nwind = jet::tables(fixture(kNwind));
    QVERIFY(nwind);
    QVERIFY(nwind->contains(QStringLiteral("Customers")));
    // The accent shows that names in the catalogue are decoded and not just copied byte for byte.
    QVERIFY(nwind->contains(QStringLiteral("Umsätze")));
    // Names in MSys are the system tables of Access, which the list must leave out.
    for (const QString& t : *nwind) QVERIFY2(!t.startsWith(QLatin1String("MSys")), qPrintable(t));
    QCOMPARE(*jet::tables(fixture(kDates)), QStringList{QStringLiteral("DateTest")});
  }

  void tableEntiere() {
    QString erreur;
    const auto t = jet::lireTable(fixture(kNwind), QStringLiteral("Customers"), &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->colonnes.size(), 11);
    QCOMPARE(t->colonnes.first(), QStringLiteral("CustomerID"));
    QCOMPARE(t->colonnes.last(), QStringLiteral("Fax"));
    QCOMPARE(t->lignes.size(), 91);
    // Each row has a value for each column, so a Null must keep its place or the later columns
    // would shift.
    for (const QVariantList& l : t->lignes) QCOMPARE(l.size(), 11);
    // Table names are found without regard to case, accents included.
    const auto u = jet::lireTable(fixture(kNwind), QStringLiteral("UMSÄTZE"), &erreur);
    QVERIFY2(u, qPrintable(erreur));
    QCOMPARE(u->lignes.size(), 830);
  }

  // Every table of both files reads whole: the checks that refuse a damaged row pass every row
  // that Access wrote (rows of every kind of column, Nulls, Jet 3 and Jet 4).
  void toutesLesTables_data() {
    QTest::addColumn<QString>("base");
    QTest::newRow("Jet 3") << kNwind;
    QTest::newRow("Jet 4") << kDates;
  }
  void toutesLesTables() {
    QFETCH(QString, base);
    const auto noms = jet::tables(fixture(base));
    QVERIFY(noms);
    // The names come from jet::tables, so what is read here is what that list holds;
    // listeDesTables is the test that pins the list.
    for (const QString& nom : *noms) {
      QString erreur;
      const auto t = jet::lireTable(fixture(base), nom, &erreur);
      QVERIFY2(t, qPrintable(nom + QStringLiteral(" : ") + erreur));
    }
  }

  // One value, found by the row whose key columns hold the given values.
  void valeurs_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("cle");
    QTest::addColumn<QString>("colonne");
    QTest::addColumn<QVariant>("attendu");
    const QString customers = QStringLiteral("Customers");
    const QString products = QStringLiteral("Products");
    const QString dates = QStringLiteral("DateTest");
    const QVariantMap anatr{{QStringLiteral("CustomerID"), QStringLiteral("ANATR")}};
    auto produit = [](int id) { return QVariantMap{{QStringLiteral("ProductID"), qint64(id)}}; };
    auto ligne = [](int id) { return QVariantMap{{QStringLiteral("IDCol"), qint64(id)}}; };

    QTest::newRow("texte accentué Jet 3") << kNwind << customers << anatr << "City" << QVariant(QStringLiteral("México D.F."));
    // An invalid QVariant has its own type id, so a Null must come back as QVariant() and not as
    // an empty text.
    QTest::newRow("texte nul") << kNwind << customers << anatr << "Region" << QVariant();
    // Short and long integers are both expected as qint64, whatever their width in the file.
    QTest::newRow("entier long") << kNwind << products << produit(5) << "SupplierID" << QVariant(qint64(2));
    QTest::newRow("entier court") << kNwind << products << produit(1) << "UnitsInStock" << QVariant(qint64(39));
    QTest::newRow("monétaire") << kNwind << products << produit(5) << "UnitPrice" << QVariant(21.35);
    QTest::newRow("oui") << kNwind << products << produit(5) << "Discontinued" << QVariant(true);
    QTest::newRow("non") << kNwind << products << produit(1) << "Discontinued" << QVariant(false);
    QTest::newRow("réel simple")
        << kNwind << QStringLiteral("Order Details")
        << QVariantMap{{QStringLiteral("OrderID"), qint64(10250)}, {QStringLiteral("ProductID"), qint64(51)}} << "Discount"
        << QVariant(0.15);
    QTest::newRow("date Jet 3") << kNwind << QStringLiteral("Employees") << QVariantMap{{QStringLiteral("EmployeeID"), qint64(1)}}
                                << "BirthDate" << QVariant(jour(1948, 12, 8));
    QTest::newRow("date Jet 4") << kDates << dates << ligne(1) << "DateTimeCol" << QVariant(jour(2021, 12, 2));
    QTest::newRow("1900-01-01") << kDates << dates << ligne(3) << "TimeCol" << QVariant(jour(1900, 1, 1));
    // Dates outside the accepted range are expected as Null. The row above fixes the lower end:
    // 1900-01-01 is still a date.
    QTest::newRow("an 9999") << kDates << dates << ligne(2) << "DateTimeCol" << QVariant();
    QTest::newRow("avant 1900") << kDates << dates << ligne(3) << "DateCol" << QVariant();
    QTest::newRow("avant l'an 1000") << kDates << dates << ligne(4) << "DateTimeCol" << QVariant();
    QTest::newRow("mémo") << kDates << dates << ligne(6) << "LongTextCol" << QVariant(QStringLiteral("New line\r\nin field"));
    QTest::newRow("texte Jet 4") << kDates << dates << ligne(2) << "ShortTextCol" << QVariant(QStringLiteral("Year 1999"));
  }
  void valeurs() {
    QFETCH(QString, base);
    QFETCH(QString, table);
    QFETCH(QVariantMap, cle);
    QFETCH(QString, colonne);
    QFETCH(QVariant, attendu);
    QString erreur;
    const auto t = jet::lireTable(fixture(base), table, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    const qsizetype c = t->colonnes.indexOf(colonne);
    QVERIFY(c >= 0);
    const QVariantList* trouvee = nullptr;
    for (const QVariantList& l : t->lignes) {
      bool ok = true;
      // A key column that does not exist has index -1, for which value() gives an invalid
      // QVariant. It equals no key, so a misspelt name ends in "no row found" and not in a match.
      for (auto it = cle.cbegin(); ok && it != cle.cend(); ++it) ok = l.value(t->colonnes.indexOf(it.key())) == it.value();
      if (ok) {
        trouvee = &l;
        break;
      }
    }
    QVERIFY(trouvee);
    const QVariant v = trouvee->at(c);
    // The type is compared first because QVariant holds numbers of different types equal: an int 2
    // would pass for the qint64 2.
    QCOMPARE(v.typeId(), attendu.typeId());
    QCOMPARE(v, attendu);
  }

  // Two NUL bytes written into a Jet 3 text (one byte a character) or memo: read whole, the NULs
  // in it, never as a text cut short there (its reader must see them to refuse it).
  void nulsGardes_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("colonne");
    QTest::addColumn<QByteArray>("texte");
    QTest::newRow("texte") << "Products" << "ProductID" << qint64(6) << "ProductName"
                           << QByteArray("Grandma's Boysenberry Spread");
    QTest::newRow("mémo") << "Employees" << "EmployeeID" << qint64(1) << "Notes"
                          << QByteArray("psychology from Colorado State University");
  }
  void nulsGardes() {
    QFETCH(QString, table);
    QFETCH(QString, cle);
    QFETCH(qint64, id);
    QFETCH(QString, colonne);
    QFETCH(QByteArray, texte);
    // Failures come back as marked texts, so they show up in the comparison with the reason and
    // cannot pass for the value sought.
    auto lire = [&](const QString& chemin) -> QString {
      QString erreur;
      const auto t = jet::lireTable(chemin, table, &erreur);
      if (!t) return QStringLiteral("<illisible> ") + erreur;
      for (const QVariantList& l : t->lignes)
        if (l.value(t->colonnes.indexOf(cle)) == QVariant(id)) return l.value(t->colonnes.indexOf(colonne)).toString();
      return QStringLiteral("<absente>");
    };
    const QString avant = lire(fixture(kNwind));
    QVERIFY2(avant.contains(QString::fromLatin1(texte)), qPrintable(avant));
    QFile f(fixture(kNwind));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray octets = f.readAll();
    // The text must occur once in the file; with a second copy, the NULs could land in bytes that
    // the row does not use.
    QCOMPARE(octets.count(texte), 1);
    // The middle of the text: "Grandma's Boysenberry Spread" has 28 characters, so bytes 14 and
    // 15, the "en" of Boysenberry, become NUL.
    const qsizetype i = octets.indexOf(texte) + texte.size() / 2;
    octets[i] = 0;
    octets[i + 1] = 0;
    QTemporaryDir d;
    QFile copie(d.filePath(QStringLiteral("nuls.mdb")));
    QVERIFY(copie.open(QIODevice::WriteOnly) && copie.write(octets) == octets.size());
    // Closed here so that the bytes are on disk before lire opens the copy by its name.
    copie.close();
    QString attendu = avant;
    // With one byte a character, the offset used in the file is also the offset in the string.
    const qsizetype j = attendu.indexOf(QString::fromLatin1(texte)) + texte.size() / 2;
    attendu[j] = QChar(0);
    attendu[j + 1] = QChar(0);
    QCOMPARE(lire(copie.fileName()), attendu);
  }

  void erreurs_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<qint64>("octets");  // the copy's length; -1 for the fixture itself
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("absente");  // the file is sound, the table is not in it
    QTest::newRow("table absente") << kNwind << qint64(-1) << QStringLiteral("Clients") << true;
    // Jet 3 pages are 2048 bytes long: 1000000 bytes make 488 pages and 576 bytes of the next. The
    // row below stops on a page boundary, after 32 pages.
    QTest::newRow("coupée en cours de page") << kNwind << qint64(1000000) << QStringLiteral("Customers") << false;
    QTest::newRow("catalogue coupé") << kNwind << qint64(65536) << QStringLiteral("Customers") << false;
    // Jet 4 pages are 4096 bytes long: this copy keeps 18 of them and the next row 19, one page
    // being the difference between a cut definition and lost rows.
    QTest::newRow("définition coupée") << kDates << qint64(73728) << QStringLiteral("DateTest") << false;
    // Whole pages, catalogue and definition intact: libmdb would end the table early without a word.
    QTest::newRow("lignes perdues") << kDates << qint64(77824) << QStringLiteral("DateTest") << false;
  }
  void erreurs() {
    QFETCH(QString, base);
    QFETCH(qint64, octets);
    QFETCH(QString, table);
    QFETCH(bool, absente);
    QTemporaryDir d;
    const QString chemin = octets < 0 ? fixture(base) : tronquer(d, base, octets);
    // Without this check a failed copy would give an empty path, and the read would fail for a
    // reason that has nothing to do with the cut.
    QVERIFY(!chemin.isEmpty());
    QString erreur;
    // Starts as the opposite of the expected answer, so the last comparison fails if lireTable
    // leaves the flag untouched.
    bool lueAbsente = !absente;
    QVERIFY(!jet::lireTable(chemin, table, &erreur, &lueAbsente));
    QVERIFY(!erreur.isEmpty());
    QCOMPARE(lueAbsente, absente);
  }
};

// Only a QCoreApplication is created, so the test needs no display.
QTEST_GUILESS_MAIN(TstJet)
#include "tst_jet.moc"
