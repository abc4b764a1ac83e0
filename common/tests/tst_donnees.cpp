/*
 * Checks the reference files under data/ for saints' days, forms of address and postcodes against
 * the exact character positions their readers rely on. Each test loads its file through one helper
 * that yields an empty list on any failure, so a missing or badly ended file shows up as a failed
 * count in the test that uses it.
 */
#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "platform/cp1252.h"

// The shipped reference files, in the layouts their readers expect.
class TstDonnees : public QObject {
  Q_OBJECT

  static QStringList lignes(const QString& nom) {
    // CONTACT_SOURCE_DIR must be set; without it the path starts at /data/ and nothing is found.
    const QString chemin = qEnvironmentVariable("CONTACT_SOURCE_DIR") + QStringLiteral("/data/") + nom;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray octets = f.readAll();
    // CR LF everywhere, no lone LF.
    if (octets.count('\n') != octets.count("\r\n")) return {};
    return cp1252::lireLignes(chemin, cp1252::kLimiteCodesPostaux).value_or(QStringList());
  }

 private Q_SLOTS:
  void saints() {
    const QStringList l = lignes("Saints.txt");
    QCOMPARE(l.size(), 366);
    QSet<QDate> jours;
    for (const QString& ligne : l) {
      QVERIFY2(ligne.size() > 9, qPrintable(ligne));
      // 2024 is a leap year, so 29 February is valid and 366 distinct dates are possible.
      const QDate d(2024, ligne.mid(3, 2).toInt(), ligne.mid(1, 2).toInt());
      QVERIFY2(d.isValid(), qPrintable(ligne));
      jours.insert(d);
      const QString noms = ligne.mid(8, ligne.size() - 9);
      QVERIFY2(!noms.trimmed().isEmpty(), qPrintable(ligne));
      for (const QString& nom : noms.split(" - ")) QVERIFY2(!nom.trimmed().isEmpty(), qPrintable(ligne));
    }
    // With 366 lines, 366 distinct dates mean no day is missing or repeated.
    QCOMPARE(jours.size(), 366);
    QCOMPARE(l.at(19).mid(8, l.at(19).size() - 9), QString("Sébastien - Fabien"));
  }

  void civilites() {
    const QStringList l = lignes("Civilite.txt");
    QVERIFY(l.size() >= 5);
    QVERIFY(l.contains("Mme  "));
    for (const QString& t : l) QVERIFY2(t.endsWith("  ") && !t.trimmed().isEmpty(), qPrintable(t));
  }

  void codesPostaux() {
    const QStringList l = lignes("CdPostal.txt");
    QVERIFY(l.size() > 30000);
    static const QRegularExpression forme(QStringLiteral("^\\d[\\dAB]\\d{3}  \\S.*$"));
    for (const QString& ligne : l) {
      QVERIFY2(forme.match(ligne).hasMatch(), qPrintable(ligne));
      // Whole words only: SAINT is refused but SAINTES passes.
      QVERIFY2(!ligne.contains(QRegularExpression("\\bSAINTE?\\b")), qPrintable(ligne));
    }
    QVERIFY(l.contains("44000  NANTES"));
  }
};

QTEST_GUILESS_MAIN(TstDonnees)
#include "tst_donnees.moc"
