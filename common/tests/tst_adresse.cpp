/*
 * Tests the path of an address from typed fields to a label. TexteAdresse packs the fields into
 * one text, FormaterAdresse lays that text out as lines, and AfficherAdresseSaisie goes from a
 * typed entry to the label's caption and font. In the packed text "$" parts the address lines, the
 * code with the town, and the country; "*" parts the items inside a part, and an empty part is one
 * blank. The functions share settings and results through the globals of g, so init() puts back
 * known values first.
 */
#include <QtTest>

#include "common/adresse.h"
#include "common/globals.h"
#include "platform/widgets.h"

using namespace adresse;

class TstAdresse : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Qt Test runs this before each test function and each data row, so a flag set by one row of
  // disposition cannot reach the next. PaysPresent is not reset here: disposition sets it itself.
  void init() {
    g::StyleCPChoisi = 0;
    g::LiaisonCPVille = QStringLiteral(" - ");
    g::SautPLigne = g::SautLigne = g::SautDLigne = 0;
    g::NePas = 0;
    g::PoliceA = QStringLiteral("Times New Roman");
    g::TailleA = 14;
    g::AdresseCourante.clear();
    g::ExpediteurDefaut.clear();
  }

  void texte_data() {
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<QString>("cp");
    QTest::addColumn<QString>("ville");
    QTest::addColumn<QString>("pays");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("vide") << QStringList{"", "", "", "", ""} << "" << "" << "" << " $ $ ";
    QTest::newRow("complet") << QStringList{"M. Paul Durand", "3 rue Haute", "", "", ""} << "75001" << "Paris"
                             << "France" << "M. Paul Durand*3 rue Haute$75001*Paris$France";
    // An empty line goes together with its "*": "A", "", "C" gives "A*C", not "A**C".
    QTest::newRow("lignes 1 et 3") << QStringList{"A", "", "C", "", ""} << "" << "" << "" << "A*C$ $ ";
    // A lone town or a lone code is stored without a "*", so the packed text does not tell which
    // of the two it is.
    QTest::newRow("ville seule") << QStringList{"A"} << "" << "Lyon" << "" << "A$Lyon$ ";
    QTest::newRow("code seul") << QStringList{"A"} << "69000" << "" << "" << "A$69000$ ";
    QTest::newRow("rien n'est rogné") << QStringList{" A "} << " 1 " << "" << "" << " A $ 1 $ ";
    QTest::newRow("au-delà de cinq lignes") << QStringList{"1", "2", "3", "4", "5", "6"} << "" << "" << ""
                                            << "1*2*3*4*5$ $ ";
  }
  void texte() {
    QFETCH(QStringList, lignes);
    QFETCH(QString, cp);
    QFETCH(QString, ville);
    QFETCH(QString, pays);
    QFETCH(QString, attendu);
    QCOMPARE(TexteAdresse(lignes, cp, ville, pays), attendu);
  }

  // Covers both forms of a missing value in a row: a null QVariant that has the type QString, and
  // an invalid QVariant with no type.
  void texteDepuisLigne() {
    // A Null column counts as empty.
    const QVariantList adr{QVariant(QMetaType(QMetaType::QString)), "B", QVariant(), "", QVariant()};
    QCOMPARE(TexteAdresse(adr, QVariant(), "Nice", QVariant(QMetaType(QMetaType::QString))), QString("B$Nice$ "));
  }

  // sauts holds the letters of the line-skip flags to raise: P for SautPLigne, L for SautLigne, D
  // for SautDLigne. In attendu "*" ends a line, so "**" is a blank line; the column pays is the
  // value expected in g::PaysPresent.
  void disposition_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("enveloppe");
    QTest::addColumn<int>("styleCP");
    QTest::addColumn<QString>("sauts");  // P, L, D
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<bool>("pays");
    QTest::newRow("enveloppe") << "L1*L2$C*V$ " << true << 0 << "" << "L1*L2*C - V" << false;
    // The envelope puts a blank line before the country ("C - V**P"); the simple layout of the
    // next row does not ("C - V*P").
    QTest::newRow("enveloppe pays") << "L1*L2$C*V$P" << true << 0 << "" << "L1*L2*C - V**P" << true;
    QTest::newRow("simple pays") << "L1*L2$C*V$P" << false << 0 << "PLD" << "L1*L2*C - V*P" << true;
    QTest::newRow("ville d'abord") << "L1*L2$C*V$ " << true << 1 << "" << "L1*L2*V - C" << false;
    // The three flags differ in where the blank line falls: P after the first address line, L
    // after each one, D after the last, just before the code and town. With a single address line,
    // P and D give the same result.
    QTest::newRow("saut première") << "L1*L2$C*V$ " << true << 0 << "P" << "L1**L2*C - V" << false;
    QTest::newRow("saut chaque") << "L1*L2$C*V$ " << true << 0 << "L" << "L1**L2**C - V" << false;
    QTest::newRow("saut dernière") << "L1*L2$C*V$ " << true << 0 << "D" << "L1*L2**C - V" << false;
    QTest::newRow("une ligne saut dernière") << "L1$C*V$ " << true << 0 << "D" << "L1**C - V" << false;
    QTest::newRow("une ligne saut première") << "L1$C*V$ " << true << 0 << "P" << "L1**C - V" << false;
    QTest::newRow("trois lignes saut chaque") << "L1*L2*L3$C*V$ " << true << 0 << "L" << "L1**L2**L3**C - V" << false;
    QTest::newRow("ville seule") << "L1*L2$V$ " << true << 0 << "" << "L1*L2*V" << false;
    QTest::newRow("sans code enveloppe") << "L1*L2$ $ " << true << 0 << "" << "L1*L2" << false;
    // The simple layout keeps the separator before an empty code and town line, which the envelope
    // drops. This is why the simple layout gives "*" when there is nothing at all.
    QTest::newRow("sans code simple") << "L1*L2$ $ " << false << 0 << "" << "L1*L2*" << false;
    QTest::newRow("pays sans code enveloppe") << "L1*L2$ $P" << true << 0 << "" << "L1*L2**P" << true;
    QTest::newRow("pays sans code simple") << "L1*L2$ $P" << false << 0 << "" << "L1*L2**P" << true;
    QTest::newRow("code et ville seuls") << " $C*V$ " << true << 0 << "" << "C - V" << false;
    QTest::newRow("code et ville seuls simple") << " $C*V$ " << false << 0 << "" << "C - V" << false;
    QTest::newRow("rien enveloppe") << " $ $ " << true << 0 << "PLD" << "" << false;
    QTest::newRow("rien simple") << " $ $ " << false << 0 << "" << "*" << false;
    QTest::newRow("sauts ignorés hors enveloppe") << "L1*L2$C*V$ " << false << 0 << "PLD" << "L1*L2*C - V" << false;
    // A holder left empty or short of parts reads the missing parts as empty.
    QTest::newRow("texte vide") << "" << true << 0 << "" << "" << false;
    QTest::newRow("parties manquantes") << "L1" << true << 0 << "" << "L1" << false;
  }
  void disposition() {
    QFETCH(QString, texte);
    QFETCH(bool, enveloppe);
    QFETCH(int, styleCP);
    QFETCH(QString, sauts);
    QFETCH(QString, attendu);
    QFETCH(bool, pays);
    g::StyleCPChoisi = styleCP;
    g::SautPLigne = sauts.contains('P');
    g::SautLigne = sauts.contains('L');
    g::SautDLigne = sauts.contains('D');
    // Starts from the opposite of the expected value, so that a call which left PaysPresent alone
    // would fail in rows with a country and in rows without.
    g::PaysPresent = pays ? 0 : 1;
    QCOMPARE(FormaterAdresse(texte, enveloppe ? 1 : 0), attendu);
    QCOMPARE(g::PaysPresent, pays ? 1 : 0);
    // Laying the same text out again gives the same result.
    QCOMPARE(FormaterAdresse(texte, enveloppe ? 1 : 0), attendu);
    QCOMPARE(g::PaysPresent, pays ? 1 : 0);
  }

  // The entry's last field is false, and the call must turn that into StyleCPChoisi 1, which
  // init() had set to 0. The empty second line disappears, and the font is the one set in
  // g::PoliceA and g::TailleA.
  void saisieAdresse() {
    Etiquette_Tesk etqA, etqE;
    etqE.setCaption("inchangé");
    Saisie s{{"M. Paul Durand", "", "3 rue Haute"}, "75001", "Paris", "", false};
    AfficherAdresseSaisie(s, false, &etqA, &etqE);
    // The text keeps the code first; only the order flag puts the town first on the block.
    QCOMPARE(g::AdresseCourante, QString("M. Paul Durand*3 rue Haute$75001*Paris$ "));
    QCOMPARE(g::StyleCPChoisi, 1);
    QCOMPARE(etqA.caption(), QString("M. Paul Durand\n3 rue Haute\nParis - 75001"));
    QCOMPARE(etqA.police(), QString("Times New Roman"));
    QCOMPARE(etqA.taillePolice(), 14.0);
    QCOMPARE(etqE.caption(), QString("inchangé"));
  }

  // An empty entry still stores the packed text of three blank parts, but the label gets 85 blanks
  // in Arial 12 instead of the font chosen in g. The sender's label may be null when the recipient
  // is shown.
  void saisieVide() {
    Etiquette_Tesk etqA;
    AfficherAdresseSaisie(Saisie{}, false, &etqA, nullptr);
    QCOMPARE(g::AdresseCourante, QString(" $ $ "));
    QCOMPARE(etqA.caption(), QString(85, ' '));
    QCOMPARE(etqA.police(), QString("Arial"));
    QCOMPARE(etqA.taillePolice(), 12.0);
  }

  // NePas set to 1 leaves the sender's label as it was, yet ExpediteurDefaut is updated in both
  // rows.
  void saisieExpediteur_data() {
    QTest::addColumn<int>("nePas");
    QTest::addColumn<QString>("bloc");
    QTest::newRow("imprimé") << 0 << "Moi\nParis - 75001\nFrance";
    QTest::newRow("non imprimé") << 1 << "ancien";
  }
  void saisieExpediteur() {
    QFETCH(int, nePas);
    QFETCH(QString, bloc);
    g::NePas = nePas;
    Etiquette_Tesk etqA, etqE;
    etqA.setCaption("destinataire");
    etqE.setCaption("ancien");
    // The third argument, true, sends the entry to the sender: AdresseCourante stays empty as
    // init() left it, and the recipient's label keeps its caption. The country follows without a
    // blank line, as in the simple layout.
    AfficherAdresseSaisie(Saisie{{"Moi"}, "75001", "Paris", "France", false}, true, &etqA, &etqE);
    QCOMPARE(g::ExpediteurDefaut, QString("Moi$75001*Paris$France"));
    QCOMPARE(g::AdresseCourante, QString());
    QCOMPARE(etqE.caption(), bloc);
    QCOMPARE(etqA.caption(), QString("destinataire"));
  }
};

QTEST_MAIN(TstAdresse)
#include "tst_adresse.moc"
