/*
 * Checks the printed contact list at three levels: the text lines built for one contact, the whole
 * list laid out in a PDF, and the errors raised when a row or a printer can't be had. Contacts go
 * from a database through lireFiches, or straight from literals, into bloc or imprimer; the PDF is
 * then read back as text and compared. The output path given to setSortiePdf is shared state: it
 * has to be set before a document starts, and is cleared after each test.
 */
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/schema.h"
#include "mainwindow/listeimprimee.h"
#include "maintenance/tests/pagesqlite.h"
#include "platform/impression.h"
#include "platform/recordset.h"
#include "tests/serveurcups.h"
#include "textepdf.h"

using listeimprimee::Champs;
using listeimprimee::Fiche;
// QFETCH passes values through QVariant, so the type has to be declared before it can be a column
// of lignes_data.
Q_DECLARE_METATYPE(Champs)

namespace {
// Builds a contact from literals. Keys are read as Latin-1, so they must stay ASCII; a text value
// becomes a QString decoded from UTF-8.
Fiche fiche(std::initializer_list<std::pair<const char*, QVariant>> v) {
  Fiche f;
  for (auto& [k, x] : v) f.insert(QLatin1String(k), x);
  return f;
}
}  // namespace

// dir_ lives as long as the test object and isn't emptied between tests, so each one needs file
// names of its own: the checks that no PDF exists would fail on a leftover.
class TstListeImprimee : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  // Runs after each test and each data row, even a failed one; without it sansImprimante would
  // still print to the last PDF path.
  void cleanup() { impression::setSortiePdf({}); }

  void lignes_data() {
    QTest::addColumn<Fiche>("f");
    QTest::addColumn<Champs>("c");
    QTest::addColumn<QStringList>("attendu");
    const Champs tous;
    Champs aucun{false, false, false, false, false, false, false};
    Champs faxSeul = aucun;
    faxSeul.fax = true;
    // Adr1 and Pays are filled in but must not show in the address line, which joins only Adr2,
    // the postcode and the town here. The two empty strings are the blank line before the phones
    // and the one closing the block.
    QTest::newRow("tout") << fiche({{"NomContact", "Dupont Jean"}, {"Adr1", "M. Jean Dupont"}, {"Adr2", "3 rue Haute"},
                                    {"CodePostal", "29200"}, {"VilleContact", "Brest"}, {"Pays", "France"},
                                    {"Tel", "02 98 00 00 01"}, {"Fax", "02 98 00 00 02"}, {"Mail", "j@d.fr"},
                                    {"Web", "www.d.fr"}})
                          << tous
                          << QStringList{"Dupont Jean", "3 rue Haute - 29200 - Brest", "",
                                         "Tél. domicile : 02 98 00 00 01 - Fax : 02 98 00 00 02",
                                         "Email : j@d.fr - Site Web : www.d.fr", ""};
    QTest::newRow("aucune case") << fiche({{"NomContact", "A"}, {"Adr2", "x"}, {"Tel", "1"}, {"Mail", "m"}}) << aucun
                                 << QStringList{"A", "", ""};
    // A null Adr3 and an empty Adr4 count as absent, so no address line is made, not even a blank
    // one.
    QTest::newRow("adresse sans Adr2..Ville") << fiche({{"NomContact", "B"}, {"Adr1", "B"}, {"Pays", "Belgique"},
                                                        {"Adr3", QVariant()}, {"Adr4", ""}})
                                              << tous << QStringList{"B", "", ""};
    QTest::newRow("fax seul") << fiche({{"NomContact", "C"}, {"Tel", "1"}, {"Fax", "2"}}) << faxSeul
                              << QStringList{"C", "", "Fax : 2", ""};
    // Gaps leave no stray separator: with Tel empty and Portable null, the line starts at
    // TelTravail and gives "Tél. travail : 5 - Fax : 6".
    QTest::newRow("trous") << fiche({{"NomContact", "D"}, {"Tel", ""}, {"TelTravail", "5"}, {"Portable", QVariant()},
                                     {"Fax", "6"}, {"Web", "w"}})
                           << tous << QStringList{"D", "", "Tél. travail : 5 - Fax : 6", "Site Web : w", ""};
  }
  void lignes() {
    QFETCH(Fiche, f);
    QFETCH(Champs, c);
    QFETCH(QStringList, attendu);
    QCOMPARE(listeimprimee::bloc(f, c), attendu);
  }

  // A small fixture printed to PDF: heading, blocks in the order given, closing line.
  void listeSurPdf() {
    const QString base = dir_.filePath(QStringLiteral("Contact.mdb"));
    QVERIFY(schema::creerBase(base));
    Connexion c;
    c.setFichier(base);
    c.ouvrir(QStringLiteral("Adresse"));
    QList<qint64> cles;
    const QString longNom = QStringLiteral("Bernardin de Saint-Pierre Jacques-Henri");
    // Zoé is added first, but prepending the keys puts the long name ahead of her, as attendu
    // expects. The long name has no phone, so its block must show no phone line.
    for (const auto& [nom, tel] : {std::pair{QStringLiteral("Zoé Martin"), QStringLiteral("01 02")},
                                    std::pair{longNom, QString()}}) {
      c.ajouter();
      cles.prepend(c.cleNouvelle());  // printed in the order given, not the table's
      c.modifier(QStringLiteral("NomContact"), nom);
      c.modifier(QStringLiteral("Tel"), tel);
      c.modifier(QStringLiteral("Adr2"), QStringLiteral("rue ") + nom.left(3));
      c.enregistrer();
    }
    const QString pdf = dir_.filePath(QStringLiteral("liste.pdf"));
    impression::setSortiePdf(pdf);
    impression::Document doc;
    doc.commencer();
    // Single-digit minutes and seconds show that the footer pads them: 14:05:09.
    const QDateTime quand(QDate(2024, 3, 15), QTime(14, 5, 9));
    listeimprimee::imprimer(doc, listeimprimee::lireFiches(c, cles), QStringLiteral("Anne"), Champs{}, quand);
    QVERIFY(!QFile::exists(pdf));  // nothing goes out before the end
    doc.terminer();
    const QStringList t = textePdf(pdf);
    // Blank lines of the blocks don't appear in the extracted text. The footer has double spaces
    // around "à", which simplified() folds to match it.
    const QStringList attendu{QStringLiteral("Contacts de Anne : 2 enregistrements"), longNom,
                              QStringLiteral("rue Ber"), QStringLiteral("Zoé Martin"), QStringLiteral("rue Zoé"),
                              QStringLiteral("Tél. domicile : 01 02"),
                              listeimprimee::lignePied(quand).simplified()};
    QCOMPARE(t, attendu);
    QVERIFY(listeimprimee::lignePied(quand).startsWith(QStringLiteral("Imprimé le  ")));
    QVERIFY(listeimprimee::lignePied(quand).endsWith(QStringLiteral("  à  14:05:09")));
  }

  // A long list goes on to further pages; a row gone meanwhile stops the reading.
  void pagesEtLigneDisparue() {
    const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
    impression::setSortiePdf(pdf);
    impression::Document doc;
    doc.commencer();
    QList<Fiche> fiches;
    // Three-digit padding gives Nom 000 to Nom 119, so the count and the last name below show that
    // no contact is lost or repeated at a page break.
    for (int i = 0; i < 120; ++i) fiches << fiche({{"NomContact", QStringLiteral("Nom %1").arg(i, 3, 10, QLatin1Char('0'))}});
    listeimprimee::imprimer(doc, fiches, QStringLiteral("U"), Champs{}, QDateTime::currentDateTime());
    QVERIFY(doc.nombrePages() > 1);
    doc.terminer();
    const QStringList t = textePdf(pdf);
    QCOMPARE(t.filter(QStringLiteral("Nom ")).size(), 120);
    QCOMPARE(t.filter(QStringLiteral("Nom ")).last(), QStringLiteral("Nom 119"));

    const QString base = dir_.filePath(QStringLiteral("Vide.mdb"));
    QVERIFY(schema::creerBase(base));
    Connexion c;
    c.setFichier(base);
    // No contact was added, so key 7 finds no row: the reading must throw, not return a shorter
    // list.
    QVERIFY_THROWS_EXCEPTION(ErreurBase, listeimprimee::lireFiches(c, {7}));
  }

  // A row the engine cannot read (a page of random bytes) is a damaged file, not a row gone.
  void ligneIllisible() {
    const QString base = dir_.filePath(QStringLiteral("Abimee.mdb"));
    QVERIFY(schema::creerBase(base));
    int racine = 0, taille = 0;
    {
      // This scope closes the query and the connection before the file's bytes are altered.
      Connexion c;
      c.setFichier(base);
      // 300 rows of 200 digits make some 60,000 characters, enough to spread the table over
      // several leaf pages.
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Commentaires) SELECT 'Nom ' || i, printf('%0200d', i) "
                                "FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
                                "SELECT i FROM n)"));
      QSqlQuery q = c.requete(QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                             "sqlite_master WHERE name='Adresse'"));
      QVERIFY(q.next());
      racine = q.value(0).toInt();
      taille = q.value(1).toInt();
    }
    QVERIFY(pagesqlite::brouillerFeuille(base, racine, taille));
    QList<qint64> cles;
    // Asking for every key makes sure the damaged leaf is reached, whichever rows it held.
    for (qint64 i = 1; i <= 300; ++i) cles << i;
    Connexion c;
    c.setFichier(base);
    try {
      listeimprimee::lireFiches(c, cles);
      QFAIL("no error");
    } catch (const ErreurBase& e) {
      // The number matters: a missing row also throws ErreurBase, so the type alone wouldn't tell
      // the two cases apart.
      QCOMPARE(e.numero(), int(ErreurBase::Endommage));
    }
  }

  // An aborted document, or one dropped without an end, prints nothing.
  void abandon() {
    const QString pdf = dir_.filePath(QStringLiteral("abandon.pdf"));
    impression::setSortiePdf(pdf);
    {
      impression::Document doc;
      doc.commencer();
      doc.imprimerLigne(QStringLiteral("moitié"));
      doc.abandonner();
      QVERIFY_THROWS_EXCEPTION(impression::ErreurImpression, doc.imprimerLigne(QStringLiteral("après")));
    }
    {
      // Leaving the scope destroys the document without terminer or abandonner; the check below
      // covers both blocks, which share one path.
      impression::Document doc;
      doc.commencer();
      doc.imprimerLigne(QStringLiteral("moitié"));
    }
    QVERIFY(!QFile::exists(pdf));
  }

  // A print system that answers, with no printer installed.
  void sansImprimante() {
    // The empty list means no printers; the server object must outlive the calls below.
    serveurcups::Serveur serveur(QList<std::pair<QString, bool>>{});
    if (!serveur.pret()) QSKIP(qPrintable(serveur.raison()));
    QVERIFY(!impression::imprimanteDisponible());
    impression::Document doc;
    try {
      doc.commencer();
      QFAIL("no error without a printer");
    } catch (const impression::ErreurImpression& e) {
      QCOMPARE(e.texte(), QStringLiteral("Aucune imprimante n'est installée."));
    }
  }
};

QTEST_MAIN(TstListeImprimee)
#include "tst_listeimprimee.moc"
