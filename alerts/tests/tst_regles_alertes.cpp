// The rules the alert tool shares with Contact: the due rule with today given, the due list
// over a small database, the age told with an alert, Easter and the holidays, Alarme.ini and
// the lookup of the live database.
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "alerts/alarme.h"
#include "platform/cp1252.h"
#include "alerts/calendrier.h"
#include "alerts/echeances.h"
#include "common/schema.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

using echeances::AlerteEchue;

// QtTest runs the private slots in the order they are declared and feeds a slot from the _data
// slot of the same name, one run per row. The three Alarme.ini slots work on the same path,
// alarme::fichier(): the first two delete the file when they finish, because alarmeIni begins by
// expecting none. A slot added before it must clean up in the same way.
class TstReglesAlertes : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  // QtTest calls initTestCase before the other slots, so the program folder points at the
  // temporary directory before a test writes, reads or deletes the settings file.
  void initTestCase() { qputenv("CONTACT_DOSSIER_PROGRAMME", dir_.path().toUtf8()); }

  // The first five columns are the arguments of AlerteEchue, the last three what it must return.
  // The days left and the event's date are expected for alerts that are not due as well, so a row
  // shows which occurrence was chosen and not just the verdict.
  void alerteEchue_data() {
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<bool>("annuelle");
    QTest::addColumn<int>("jours");
    QTest::addColumn<bool>("generer");
    QTest::addColumn<QDate>("aujourdhui");
    QTest::addColumn<bool>("due");
    QTest::addColumn<int>("restants");
    QTest::addColumn<QDate>("evenement");
    // The names read day then month: d0301 is 3 January, not 1 March.
    const QVariant d1812(QDate(2020, 12, 18)), d0301(QDate(2020, 1, 3)), d1001(QDate(2019, 1, 10));
    // 2026 has 365 days; the stored year of an annual alert plays no part.
    QTest::newRow("3 jours avant") << d1812 << true << 5 << true << QDate(2026, 12, 15) << true << 3 << QDate(2026, 12, 18);
    // Both ends of the warning period count: with 0 days of warning, the alert is still due on the
    // day itself.
    QTest::newRow("le jour meme, 0 jour") << d1812 << true << 0 << true << QDate(2026, 12, 18) << true << 0 << QDate(2026, 12, 18);
    QTest::newRow("trop tot") << d1812 << true << 2 << true << QDate(2026, 12, 15) << false << 3 << QDate(2026, 12, 18);
    // An annual event just passed keeps this year's date and a negative count; it does not jump to
    // next December.
    QTest::newRow("passe d'un jour") << d1812 << true << 5 << true << QDate(2026, 12, 19) << false << -1 << QDate(2026, 12, 18);
    // From 29/12/2026, this year's 3 January is long past, so the next one is tried: 2 days to the
    // 31st plus 3 make 5, which the 5 days of warning just reach.
    QTest::newRow("tournant 29/12") << d0301 << true << 5 << true << QDate(2026, 12, 29) << true << 5 << QDate(2027, 1, 3);
    QTest::newRow("tournant 30/12") << d0301 << true << 5 << true << QDate(2026, 12, 30) << true << 4 << QDate(2027, 1, 3);
    QTest::newRow("tournant 01/01 bissextile") << d0301 << true << 5 << true << QDate(2028, 1, 1) << true << 2 << QDate(2028, 1, 3);
    // Once the year has turned, the event falls in the current year again and no step to the next
    // is needed.
    QTest::newRow("tournant 02/01") << d0301 << true << 5 << true << QDate(2026, 1, 2) << true << 1 << QDate(2026, 1, 3);
    // This row and the next differ only in the warning. The coming 10 January is 21 days away: 25
    // days of warning reach it, so it is the occurrence returned.
    QTest::newRow("10/01, 25 jours") << d1001 << true << 25 << true << QDate(2026, 12, 20) << true << 21 << QDate(2027, 1, 10);
    // With 5 days of warning, 21 is too far, so the result stays on this year's date: 20 December
    // is day 354 of 2026 and 10 January day 10, hence -344.
    QTest::newRow("10/01, 5 jours") << d1001 << true << 5 << true << QDate(2026, 12, 20) << false << -344 << QDate(2026, 1, 10);
    QTest::newRow("31/12, 31 jours") << QVariant(QDate(2001, 12, 31)) << true << 31 << true << QDate(2026, 11, 30) << true
                                     << 31 << QDate(2026, 12, 31);
    // A one-off alert is counted to its full stored date, so the change of year needs no special
    // case: 11 days to 31/12 plus 5 make 16.
    QTest::newRow("ponctuelle l'an prochain") << QVariant(QDate(2027, 1, 5)) << false << 31 << true << QDate(2026, 12, 20)
                                              << true << 16 << QDate(2027, 1, 5);
    QTest::newRow("ponctuelle passee") << QVariant(QDate(2026, 1, 5)) << false << 31 << true << QDate(2026, 12, 20) << false
                                       << -349 << QDate(2026, 1, 5);
    // The stored year does count here: six years from 10/06/2020 are 2191 days with the leap day
    // of 2024, less the 9 days still to run on 1 June, hence -2182.
    QTest::newRow("ponctuelle d'une annee passee") << QVariant(QDate(2020, 6, 10)) << false << 31 << true
                                                   << QDate(2026, 6, 1) << false << -2182 << QDate(2020, 6, 10);
    // An annual 29 February falls on the 28th in a common year instead of giving an invalid date
    // or moving to 1 March; the next row keeps the 29th in a leap year.
    QTest::newRow("29/02 annee commune") << QVariant(QDate(2024, 2, 29)) << true << 3 << true << QDate(2026, 2, 26) << true
                                         << 2 << QDate(2026, 2, 28);
    QTest::newRow("29/02 annee bissextile") << QVariant(QDate(2024, 2, 29)) << true << 3 << true << QDate(2028, 2, 27)
                                            << true << 2 << QDate(2028, 2, 29);
    // The date may arrive as text instead of a QDate, in ISO form or as day/month/year; both must
    // give the result of the first row.
    QTest::newRow("texte ISO") << QVariant(QStringLiteral("2020-12-18")) << true << 5 << true << QDate(2026, 12, 15) << true
                               << 3 << QDate(2026, 12, 18);
    QTest::newRow("texte jj/mm/aaaa") << QVariant(QStringLiteral("18/12/2020")) << true << 5 << true << QDate(2026, 12, 15)
                                      << true << 3 << QDate(2026, 12, 18);
    // With no alert to generate, or no readable date, nothing is computed: not due, 0 days and an
    // invalid QDate. A caller must therefore look at due before it trusts the 0.
    QTest::newRow("GenererAlerte faux") << d1812 << true << 5 << false << QDate(2026, 12, 15) << false << 0 << QDate();
    QTest::newRow("date nulle") << QVariant() << true << 5 << true << QDate(2026, 12, 15) << false << 0 << QDate();
    QTest::newRow("date vide") << QVariant(QString()) << true << 5 << true << QDate(2026, 12, 15) << false << 0 << QDate();
    // 259 is 256 + 3, so 8 bits keep 3, which just covers the 3 days left.
    QTest::newRow("jours sur 8 bits") << d1812 << true << 259 << true << QDate(2026, 12, 15) << true << 3 << QDate(2026, 12, 18);
    // 300 days of warning read on 8 bits are 44: an event 44 days away is due, 45 days away not.
    QTest::newRow("300 jours, à 44 jours") << QVariant(QDate(2026, 7, 15)) << false << 300 << true << QDate(2026, 6, 1)
                                           << true << 44 << QDate(2026, 7, 15);
    // This row tells the two readings apart: 45 days is well within 300 but beyond the 44 that 8
    // bits keep.
    QTest::newRow("300 jours, à 45 jours") << QVariant(QDate(2026, 7, 16)) << false << 300 << true << QDate(2026, 6, 1)
                                           << false << 45 << QDate(2026, 7, 16);
  }
  void alerteEchue() {
    QFETCH(QVariant, date);
    QFETCH(bool, annuelle);
    QFETCH(int, jours);
    QFETCH(bool, generer);
    QFETCH(QDate, aujourdhui);
    const auto r = AlerteEchue(date, annuelle, jours, generer, aujourdhui);
    QTEST(r.due, "due");
    QTEST(r.joursRestants, "restants");
    QTEST(r.dateEvenement, "evenement");
  }

  // The list reads only available people and types, in stored-date order.
  void listeEcheances() {
    // The base is created from the shared schema, so the inserts below also fail if the tables or
    // columns they name change.
    const QString f = dir_.filePath(QStringLiteral("echeances.mdb"));
    QVERIFY(schema::creerBase(f));
    Connexion c;
    c.setFichier(f);
    c.executer(QStringLiteral("INSERT INTO Listecoal (ID, Nom, DDN, Disponible) VALUES (1, 'Dupont Jean', '20/12/1950', 1), "
                              "(2, 'Parti', '', 0), (3, 'Zoé', NULL, 1)"));
    c.executer(QStringLiteral("INSERT INTO Alerte (ID, Type_alerte, Disponible) VALUES (1, 'Fête', 1), (2, 'Ancien', 0)"));
    // Seen from 16/12/2026, alerts 1 and 2 are due in 2 days and 1 day. Each of the others misses
    // for one reason: 3 has an unavailable person, 4 an unavailable type, 5 has GenererAlerte at
    // 0, and 6 fell on 1 June.
    c.executer(QStringLiteral(
        "INSERT INTO ListeAlerte (ID, Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, GenererAlerte) VALUES "
        "(1, 1, 1, '2026-12-18', 1, 1, 5, 1), (2, 3, 1, '2019-12-17', 1, 0, 5, 1), (3, 2, 1, '2020-12-16', 1, 0, 5, 1), "
        "(4, 1, 2, '2020-12-16', 1, 0, 5, 1), (5, 3, 1, '2020-12-16', 1, 0, 5, 0), (6, 3, 1, '2020-06-01', 1, 0, 5, 1)"));
    const auto l = echeances::listeEcheances(c, QDate(2026, 12, 16));
    QCOMPARE(l.size(), 2);
    QCOMPARE(l[0].id, 2);  // stored earlier, listed first whatever its days left
    QCOMPARE(l[0].nom, QStringLiteral("Zoé"));
    QCOMPARE(l[0].joursRestants, 1);
    QCOMPARE(l[1].typeAlerte, QStringLiteral("Fête"));
    QCOMPARE(l[1].dateEvenement, QDate(2026, 12, 18));
    QVERIFY(l[1].afficherAge);
    // The age is the one reached on the day of the event: on 18/12/2026 the birthday of 20/12 is
    // still two days off, so 2026 - 1950 = 76 loses one.
    QCOMPARE(echeances::TexteAge(l[1].ddn, l[1].dateEvenement), QStringLiteral("(75 ans)"));
    QCOMPARE(echeances::listeEcheances(c, QDate(2026, 12, 16), 1).size(), 1);
    // On 1 July the event of 1 June is 30 days past and those of December are months away, beyond
    // their 5 days of warning.
    QVERIFY(echeances::listeEcheances(c, QDate(2026, 7, 1)).isEmpty());
  }

  // Ages are told in whole years, or in months below one year. Without a readable birth date the
  // text is empty, so nothing is shown in place of an age.
  void texteAge_data() {
    QTest::addColumn<QVariant>("ddn");
    QTest::addColumn<QDate>("jour");
    QTest::addColumn<QString>("texte");
    QTest::newRow("la veille de l'anniversaire") << QVariant(QStringLiteral("20/12/1950")) << QDate(2026, 12, 18)
                                                 << QStringLiteral("(75 ans)");
    QTest::newRow("le jour de l'anniversaire") << QVariant(QStringLiteral("18/12/1950")) << QDate(2026, 12, 18)
                                               << QStringLiteral("(76 ans)");
    // Someone born on 29 February gains a year on the 28th when the year has no 29th: 2025 - 2000
    // = 25. In 2028 the 29th exists, so the 28th still gives 27.
    QTest::newRow("29/02, le 28/02 d'une année commune") << QVariant(QStringLiteral("29/02/2000")) << QDate(2025, 2, 28)
                                                        << QStringLiteral("(25 ans)");
    QTest::newRow("29/02, la veille en année bissextile") << QVariant(QStringLiteral("29/02/2000")) << QDate(2028, 2, 28)
                                                         << QStringLiteral("(27 ans)");
    QTest::newRow("29/02, le jour en année bissextile") << QVariant(QStringLiteral("29/02/2000")) << QDate(2028, 2, 29)
                                                       << QStringLiteral("(28 ans)");
    QTest::newRow("un an") << QVariant(QStringLiteral("18/12/2025")) << QDate(2026, 12, 18) << QStringLiteral("(1 an)");
    // October to December differ by 2 months, but the 1st comes before the 31st, so just one whole
    // month has passed.
    QTest::newRow("mois") << QVariant(QStringLiteral("31/10/2026")) << QDate(2026, 12, 1) << QStringLiteral("(1 mois)");
    QTest::newRow("vide") << QVariant(QString()) << QDate(2026, 12, 1) << QString();
    QTest::newRow("nulle") << QVariant() << QDate(2026, 12, 1) << QString();
    QTest::newRow("pas une date") << QVariant(QStringLiteral("JJ/MM/AAAA")) << QDate(2026, 12, 1) << QString();
  }
  void texteAge() {
    QFETCH(QVariant, ddn);
    QFETCH(QDate, jour);
    QTEST(echeances::TexteAge(ddn, jour), "texte");
  }

  void datePaques() {
    // The list holds the limits of the calculation: 22 March (1818, 2285) is the earliest possible
    // Easter and 25 April (1943, 2038) the latest. 1954 is a known exception of Gauss's method,
    // which gives 25 April unless corrected. 1700, 1900 and 2100 are century years without a leap
    // day, 1600 and 2000 have one.
    const QList<QDate> connues = {QDate(1600, 4, 2),  QDate(1700, 4, 11), QDate(1818, 3, 22), QDate(1900, 4, 15),
                                  QDate(1943, 4, 25), QDate(1954, 4, 18), QDate(2000, 4, 23), QDate(2019, 4, 21),
                                  QDate(2024, 3, 31), QDate(2025, 4, 20), QDate(2038, 4, 25), QDate(2100, 3, 28),
                                  QDate(2285, 3, 22), QDate(3000, 4, 13)};
    for (const QDate& d : connues) QCOMPARE(calendrier::DatePaques(static_cast<qint16>(d.year())), d);
  }

  // French names and holidays whatever the language of the system.
  void joursFeries() {
    // An English default locale makes the test fail if a day or month name is taken from the
    // system's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The movable feasts follow from Easter, 31/03 in 2024: the Monday is 1 day later, Ascension
    // 39, Pentecost 49 and its Monday 50. They carry no weekday, which is the same each year; the
    // fixed holidays show theirs in brackets.
    QCOMPARE(calendrier::JoursFeries(QStringLiteral("2024")),
             QStringLiteral("01/01     Jour de l'an   (lundi);31/03     Pâques;01/04     Lundi de Pâques;"
                            "01/05     Fête du travail   (mercredi);08/05     Victoire 1945   (mercredi);"
                            "09/05     Jeudi de l'Ascension;19/05     Pentecôte;20/05     Lundi de Pentecôte;"
                            "14/07     Fête nationale   (dimanche);15/08     Assomption   (jeudi);"
                            "01/11     Toussaint   (vendredi);11/11     Armistice 1918   (lundi);"
                            "25/12     Noël   (mercredi);"));
    // Thirteen holidays, each closed by a semicolon, split into 14 parts, the last one empty. A
    // year with a letter in it must still give the whole list.
    QCOMPARE(calendrier::JoursFeries(QStringLiteral("20a4")).split(QLatin1Char(';')).size(), 14);
    // Year 0, and a year beyond any integer, is no year: the list without dates nor weekdays.
    const QString sansDates = QStringLiteral(
        "01/01     Jour de l'an   ();     Pâques;     Lundi de Pâques;01/05     Fête du travail   ();"
        "08/05     Victoire 1945   ();     Jeudi de l'Ascension;     Pentecôte;     Lundi de Pentecôte;"
        "14/07     Fête nationale   ();15/08     Assomption   ();01/11     Toussaint   ();"
        "11/11     Armistice 1918   ();25/12     Noël   ();");
    // The values overflow in steps: 12345678901 is too large for 32 bits but not for 64, and 400
    // nines exceed even a double.
    for (const QString& a : {QStringLiteral("0"), QStringLiteral("12345678901"), QStringLiteral("-99999999999"),
                             QString(400, QLatin1Char('9'))})
      QCOMPARE(calendrier::JoursFeries(a), sansDates);
    QCOMPARE(calendrier::DateLongue(QDate(2026, 12, 18)), QStringLiteral("vendredi 18 déc. 2026"));
    // The month is looked up by its two-digit text, so "8" without its zero finds nothing, like
    // "13", and gives an empty name.
    QCOMPARE(calendrier::NomMois(QStringLiteral("08")), QStringLiteral("Aout"));
    QCOMPARE(calendrier::NomMois(QStringLiteral("8")), QString());
    QCOMPARE(calendrier::NomMois(QStringLiteral("13")), QString());
    // Case is kept, and Œ stays because it is a ligature, not a letter with an accent to remove.
    QCOMPARE(calendrier::SansAccents(QStringLiteral("Hélène FRANÇOISE Zoé-Chloë Œdipe")),
             QStringLiteral("Helene FRANCOISE Zoe-Chloe Œdipe"));
    QLocale::setDefault(QLocale::system());
  }

  // A settings file larger than its few values can need is damaged: read no further, it gives
  // no options (the first-start defaults).
  void alarmeIniDemesure() {
    // The file begins with a valid line on purpose: the same line is accepted alone further down,
    // so the refusal can come only from the size.
    QByteArray gros("1,1,3\r\n");
    gros += QByteArray(50 * 1024 * 1024, ' ');
    QVERIFY(cp1252::ecrireOctets(alarme::fichier(), gros));
    QVERIFY(!alarme::lire());
    QVERIFY(cp1252::ecrireOctets(alarme::fichier(), "1,1,3\r\n"));
    QCOMPARE(alarme::lire()->aspectAlerte, 3);
    QFile::remove(alarme::fichier());
  }

  // Both forms of the file: the three values, and the older five whose last is the theme.
  void alarmeIniFormes_data() {
    QTest::addColumn<QByteArray>("ligne");
    // DemarrageWindows, DemarrageProgramme, AspectAlerte, older form, damaged (neither form)
    QTest::addColumn<QList<int>>("options");
    QTest::newRow("trois valeurs") << QByteArray("1,1,3\r\n") << QList<int>{1, 1, 3, 0, 0};
    // In the older form the second and third values are the two start options and the fifth the
    // theme; the 7 and the 2 do not reach the options.
    QTest::newRow("cinq valeurs") << QByteArray("7,1,0,2,3\r\n") << QList<int>{1, 0, 3, 1, 0};
    // 9 fits in a byte but is no theme, so just the theme falls back to 0 and the start options
    // are kept. In the row with 300, a value beyond a byte condemns the whole line.
    QTest::newRow("cinq, thème hors limites") << QByteArray("7,1,1,2,9\r\n") << QList<int>{1, 1, 0, 1, 0};
    QTest::newRow("quatre valeurs") << QByteArray("7,1,1,0\r\n") << QList<int>{0, 0, 0, 0, 1};
    QTest::newRow("cinq, une hors d'un octet") << QByteArray("7,1,1,0,300\r\n") << QList<int>{0, 0, 0, 0, 1};
    QTest::newRow("cinq, une qui n'est pas un nombre") << QByteArray("7,1,x,0,3\r\n") << QList<int>{0, 0, 0, 0, 1};
    QTest::newRow("six valeurs") << QByteArray("7,1,1,0,3,1\r\n") << QList<int>{0, 0, 0, 0, 1};
  }
  void alarmeIniFormes() {
    QFETCH(QByteArray, ligne);
    QFETCH(QList<int>, options);
    QVERIFY(cp1252::ecrireOctets(alarme::fichier(), ligne));
    const auto o = alarme::lire();
    // A damaged line still gives a result, with the options at 0 and endommage set; an absent file
    // gives none.
    QVERIFY(o);
    // The extra parentheses keep the commas of the braced list from being taken as separate
    // arguments of the macro.
    QCOMPARE((QList<int>{o->demarrageWindows, o->demarrageProgramme, o->aspectAlerte, o->ancienneForme ? 1 : 0,
                         o->endommage ? 1 : 0}),
             options);
    QFile::remove(alarme::fichier());
  }

  // Only this window's two values change: the alert tool's theme stays.
  void alarmeIni() {
    QVERIFY(!alarme::lire());
    QVERIFY(alarme::ecrire({1, 0, 4}));
    QFile f(alarme::fichier());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so the separators and the CR LF ending are part of the contract.
    QCOMPARE(f.readAll(), QByteArray("1,0,4\r\n"));
    f.close();
    // Opening for writing only empties the file first, so nothing of the line just checked
    // remains.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1,7,9\r\n");
    f.close();
    const auto o = alarme::lire();
    QVERIFY(o);
    // Each value is judged by itself: 7 and 9 fall back to 0 while the valid 1 beside them is
    // kept.
    QCOMPARE(o->demarrageWindows, 1);
    QCOMPARE(o->demarrageProgramme, 0);  // out of range
    QCOMPARE(o->aspectAlerte, 0);
    // Writing into a folder that does not exist is reported by the return value.
    QVERIFY(!alarme::ecrire({0, 0, 0}, nullptr, dir_.filePath(QStringLiteral("absent/Alarme.ini"))));
  }
};

// The rules need no window, so the tests run on a QCoreApplication and work without a display.
QTEST_GUILESS_MAIN(TstReglesAlertes)
#include "tst_regles_alertes.moc"
