// Gardolo: the take-over of the two older products from SQLite stand-ins of their layouts (and
// from a Jet file through the reader), driven through its window.
#include <QSqlDatabase>
#include <QtEndian>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/adresse.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "maintenance/frmgardolo.h"
#include "maintenance/tests/pagesqlite.h"
#include "maintenance/reprise.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"
#include "platform/erreurs.h"
#include "tests/lectureseule.h"
#include "tests/nonordinaires.h"

using namespace outils;
using dialogues::Reponse;

namespace {

// Statements run on a file, created when missing.
void executer(const QString& fichier, const QStringList& sql) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
    db.setDatabaseName(fichier);
    QVERIFY(db.open());
    QSqlQuery q(db);
    for (const QString& s : sql) QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(" : ") + q.lastError().text()));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("prep"));
}

// Rows of a query, each value as text ("" for Null), joined by "|".
QStringList lignes(const QString& fichier, const QString& sql) {
  Connexion c;
  c.setFichier(fichier);
  QStringList l;
  QSqlQuery q = c.requete(sql);
  while (q.next()) {
    QStringList v;
    for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString();
    l << v.join(QLatin1Char('|'));
  }
  return l;
}

// The older envelope product's layout: the first columns mean what the same positions of
// Contact's tables mean; the names and the extra columns are its own.
void plivane(const QString& f, const QString& villeEnPanne = {}) {
  executer(f, {
    "CREATE TABLE Adresse (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP, Ville, Pays, Cat, Divers)",
    "INSERT INTO Adresse VALUES (4, 'M. Jean Dupont', '3 rue des Lilas', '', NULL, NULL, '69001', 'Lyon', 'France', '*Amis*', 'x')",
    "INSERT INTO Adresse VALUES (9, 'Mme Anne Roux', 'BP 12', NULL, NULL, NULL, '75002', 'Paris', NULL, NULL, NULL)",
    "CREATE TABLE Expediteur (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP, Ville, Pays, Defaut BIT, Autre)",
    "INSERT INTO Expediteur VALUES (1, 'Club des Amis', '1 place du Marché', NULL, NULL, NULL, '69002', 'Lyon', NULL, -1, NULL)",
    "INSERT INTO Expediteur VALUES (2, 'Paul Morel', NULL, NULL, NULL, NULL, '75002', 'Paris', NULL, 0, NULL)",
    "CREATE TABLE Ville (Num INTEGER PRIMARY KEY, CP, Ville, Liste)",
    "INSERT INTO Ville VALUES (7, '69001', 'Lyon', '7*8')",
    "INSERT INTO Ville VALUES (8, '69002', 'Lyon', '7*8')",
    "INSERT INTO Ville VALUES (12, '75002', 'Paris', '')",
    QStringLiteral("INSERT INTO Ville VALUES (13, '00000', '%1', '')").arg(villeEnPanne.isEmpty() ? QStringLiteral("Nice") : villeEnPanne),
  });
}

void quelbrin(const QString& f) {
  executer(f, {
    "CREATE TABLE Quelbrin (Nom, Tel, Fax, Mail, Adresse, Notes, Divers, Portable)",
    "INSERT INTO Quelbrin VALUES ('Durand Luc', '0123456789', '01 23 45 67 00', 'luc@exemple.fr', "
    "'12 rue Neuve 44000 Nantes', 'Ligne 1\nLigne 2', 'ignoré', '0612345678')",
    "INSERT INTO Quelbrin VALUES ('Petit Léa', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
  });
}

// Many rows, so that a table spans several pages.
QString beaucoup(const QString& table, const QString& valeurs) {
  return QStringLiteral("INSERT INTO %1 SELECT %2 FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                        "WHERE i<400) SELECT i FROM n)")
      .arg(table, valeurs);
}

// A SQLite file whose second leaf of a table's rows is made of random bytes.
void brouillerSqlite(const QString& fichier, const QString& table) {
  int racine = 0, taille = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
    db.setDatabaseName(fichier);
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                  "WHERE name='%1'").arg(table)) && q.next());
    racine = q.value(0).toInt();
    taille = q.value(1).toInt();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("pages"));
  QByteArray f = contenu(fichier);
  const int feuille = pagesqlite::enfant(f, racine, 1, taille);
  QVERIFY2(feuille > 0, "the table holds on one page");
  pagesqlite::brouiller(f, feuille, taille);
  ecrireBrut(fichier, f);
}

// Two NUL bytes written into the middle of a text that the file holds once (on a leaf: no index
// repeats it).
void nulsDans(QByteArray& f, const QByteArray& texte) {
  QCOMPARE(f.count(texte), 1);
  const qsizetype i = f.indexOf(texte) + texte.size() / 2;
  f[i] = 0;
  f[i + 1] = 0;
}

// The Jet fixture, whose bytes a test changes.
QByteArray nwind() { return contenu(qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/nwind.mdb")); }
constexpr int kPageJet = 2048;  // Jet 3

// The table-definition pages of a Jet 3 file whose columns are of these kinds, in order.
QList<int> definitions(const QByteArray& f, const QByteArray& genres) {
  QList<int> l;
  for (int p = 0; qint64(p + 1) * kPageJet <= f.size(); ++p) {
    const char* d = f.constData() + qint64(p) * kPageJet;
    if (d[0] != 2 || d[1] != 1 || qFromLittleEndian<quint16>(d + 25) != genres.size()) continue;
    const int colonnes = 43 + 8 * qFromLittleEndian<quint32>(d + 31);  // after the real indexes
    if (colonnes + 18 * genres.size() > kPageJet) continue;
    bool ok = true;
    for (int i = 0; ok && i < genres.size(); ++i) ok = d[colonnes + 18 * i] == genres.at(i);
    if (ok) l << p;
  }
  return l;
}
const QByteArray kProducts("\x04\x0a\x04\x04\x0a\x05\x03\x03\x03\x01", 10);
const QByteArray kOrders("\x04\x0a\x04\x08\x08\x08\x04\x05\x0a\x0a\x0a\x0a\x0a\x0a", 14);

// The first data page of the table whose definition is on page p.
int pageDeLignes(const QByteArray& f, int p) {
  for (int i = 0; qint64(i + 1) * kPageJet <= f.size(); ++i) {
    const char* d = f.constData() + qint64(i) * kPageJet;
    if (d[0] == 1 && d[1] == 1 && qFromLittleEndian<quint32>(d + 4) == quint32(p)) return i;
  }
  return -1;
}

// nwind.mdb with its table Products named Quelbrin (as many letters: the catalogue keeps its layout).
QByteArray nwindQuelbrin() {
  QByteArray f = nwind();
  f.replace("Products", "Quelbrin");
  return f;
}

// nwind.mdb whose table Orders holds a Boolean (EmployeeID) and a Double (RequiredDate, days
// since 1899 read as a number) besides its whole numbers, text, dates with Nulls and Money.
QByteArray nwindTypes() {
  QByteArray f = nwind();
  for (int p : definitions(f, kOrders)) {  // Orders and its copy Umsätze
    const int colonnes = qint64(p) * kPageJet + 43 + 8 * qFromLittleEndian<quint32>(f.constData() + qint64(p) * kPageJet + 31);
    f[colonnes + 18 * 2] = 1;  // Yes/No: the bit that marks a Null
    f[colonnes + 18 * 4] = 7;  // Double: the same 8 bytes
  }
  return f;
}

}  // namespace

class TstGardolo : public QObject {
  Q_OBJECT
  QTemporaryDir racine;
  QString prog, locale, reseau, ancien;

  QString base() const { return reseau + QStringLiteral("/Contact.mdb"); }
  QString baseLocale() const { return locale + QStringLiteral("/Contact.mdb"); }

  // A click on a window's button, as the user makes it; the boxes answered as scripted.
  void cliquer(Bouton_Tesk_XP* b) { QTest::mouseClick(b, Qt::LeftButton); }

 private Q_SLOTS:
  void init() {
    QDir(racine.path()).removeRecursively();
    prog = racine.filePath(QStringLiteral("prog"));
    locale = racine.filePath(QStringLiteral("home/DataVelmora/DataContact"));
    reseau = racine.filePath(QStringLiteral("serveur/DataContact"));
    ancien = racine.filePath(QStringLiteral("Anciens produits"));
    for (const QString& d : {prog, locale, reseau, ancien}) QDir().mkpath(d);
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    dialogues::script::activer();
    dialogues::script::vider();
    systeme::script::activer();
    systeme::script::vider();
    // Contact works on the network folder: the take-over must land there.
    QVERIFY(schema::creerBase(baseLocale()));
    QVERIFY(schema::creerBase(base()));
    ecrireBrut(prog + QStringLiteral("/CheminData.cfg"), ligneChemin(locale));
    ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(reseau));
    executer(base(), {
      "INSERT INTO Expediteur (Adr1, CodePostal, VilleExpediteur, ExpediteurParDefaut) VALUES ('Moi', '75001', 'Paris', 1)",
      "INSERT INTO Ville (CodePostal, Ville, ListeVille) VALUES ('75001', 'PARIS', '')",
    });
  }

  // The take-over lands in the database in use: the network folder's, or the local one while the
  // DataContact folder named in Cheminbase.cfg holds no database yet.
  void baseCible_data() {
    QTest::addColumn<bool>("baseSurServeur");
    QTest::newRow("base sur le serveur") << true;
    QTest::newRow("DataContact sans base") << false;
  }
  void baseCible() {
    QFETCH(bool, baseSurServeur);
    if (!baseSurServeur) QVERIFY(QFile::remove(base()));
    QCOMPARE(reprise::baseCible(), baseSurServeur ? base() : baseLocale());
  }

  // Loading and activation: the buttons and the first message follow Gardolo.cfg.
  void chargement_data() {
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<bool>("plivane");
    QTest::addColumn<bool>("quelbrin");
    QTest::addColumn<QString>("message");
    const QString conseil = QStringLiteral("Il est conseillé de conserver les dossiers (répertoires) de Quelbrin et "
                                           "Plivane'Print jusqu'à l'assurance d'une récupération correcte des données.");
    QTest::newRow("premier lancement") << QByteArray() << true << true << conseil;
    QTest::newRow("Quelbrin fait") << QByteArray("0,1\r\n") << true << false << conseil;
    QTest::newRow("les deux faits") << QByteArray("1,1\r\n") << false << false
                                    << QStringLiteral("Les données de Plivane'Print et Quelbrin ont déjà été réintégrées !");
  }
  void chargement() {
    QFETCH(QByteArray, cfg);
    QFETCH(bool, plivane);
    QFETCH(bool, quelbrin);
    QFETCH(QString, message);
    if (!cfg.isEmpty()) ecrireBrut(prog + QStringLiteral("/Gardolo.cfg"), cfg);
    FrmGardolo f;
    f.show();
    QTRY_COMPARE(messages(), QStringList{message});
    QCOMPARE(dialogues::script::boites().first().icone, dialogues::Icone::Information);
    QCOMPARE(f.CmdGardoloPlivane->isEnabled(), plivane);
    QCOMPARE(f.CmdGardoloQuelbrin->isEnabled(), quelbrin);
  }

  // Plivane'Print: addresses, senders and towns into the live database, then its settings.
  void plivaneEtReglages() {
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    ecrireBrut(ancien + QStringLiteral("/Plivane.ini"), "[Defaut]\r\nTelephone=1\r\n");
    ecrireBrut(ancien + QStringLiteral("/Defaut.ini"), "M. Jean Dupont - 3 rue des Lilas - 69001 Lyon\r\n");
    const QByteArray localeAvant = contenu(baseLocale());

    for (int passage = 0; passage < 2; ++passage) {
      QFile::remove(prog + QStringLiteral("/Gardolo.cfg"));
      dialogues::script::vider();
      dialogues::script::chemin(ancien + QLatin1Char('/'));
      repondre({Reponse::Oui});
      FrmGardolo f;
      cliquer(f.CmdGardoloPlivane);
      QCOMPARE(messages().mid(0, 3),
               (QStringList{QStringLiteral(" Récupération Plivane'Print terminée "),
                            QStringLiteral("Récupérer aussi les options et paramètres de configuration de Plivane'Print ?"),
                            QStringLiteral(" Récupération terminée ")}));
      QVERIFY(!f.CmdGardoloPlivane->isEnabled());
      QCOMPARE(contenu(prog + QStringLiteral("/Gardolo.cfg")), QByteArray("1,0\r\n"));
    }
    // A second run adds nothing.
    QCOMPARE(lignes(base(), "SELECT Adr1, Adr2, Adr3, CodePostal, VilleContact, Pays, Categories, NomContact, "
                            "StyleCP IS NULL FROM Adresse ORDER BY \"Index\""),
             (QStringList{"M. Jean Dupont|3 rue des Lilas||69001|Lyon|France|*Amis*|M. Jean Dupont|1",
                          "Mme Anne Roux|BP 12||75002|Paris|||Mme Anne Roux|1"}));
    // The target's default sender stays the only one.
    QCOMPARE(lignes(base(), "SELECT Adr1, Adr2, VilleExpediteur, ExpediteurParDefaut FROM Expediteur ORDER BY \"Index\""),
             (QStringList{"Moi||Paris|1", "Club des Amis|1 place du Marché|Lyon|0", "Paul Morel||Paris|0"}));
    // Towns learnt with the target's keys; the known town gains its second code.
    QCOMPARE(lignes(base(), "SELECT \"Index\", CodePostal, Ville, ListeVille FROM Ville ORDER BY \"Index\""),
             (QStringList{"1|75001|PARIS|1*4", "2|69001|Lyon|2*3", "3|69002|Lyon|2*3", "4|75002|Paris|1*4",
                          "5|00000|Nice|"}));
    QCOMPARE(contenu(baseLocale()), localeAvant);
    QVERIFY(!QFile::exists(prog + QStringLiteral("/Contact.mdb")));

    QCOMPARE(contenu(prog + QStringLiteral("/Plivane.ini")), QByteArray("[Defaut]\r\nTelephone=1\r\n"));
    // The sender as the envelope window reads it: the address text, then the order.
    const QByteArray defaut = contenu(prog + QStringLiteral("/Defaut.ini"));
    QCOMPARE(defaut, QByteArray("M. Jean Dupont*3 rue des Lilas$69001*Lyon$ \r\n0\r\n"));
    QCOMPARE(defaut.at(defaut.size() - 5), '\r');
  }

  // Without a default sender in the target, the first one taken over is the default.
  void expediteurParDefaut() {
    executer(base(), {"UPDATE Expediteur SET ExpediteurParDefaut=0"});
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    executer(ancien + QStringLiteral("/Plivane.mdb"), {"UPDATE Expediteur SET Defaut=-1"});
    reprise::ecrirePlivane(base(), reprise::lirePlivane(ancien + QStringLiteral("/Plivane.mdb")));
    QCOMPARE(lignes(base(), "SELECT Adr1, ExpediteurParDefaut FROM Expediteur ORDER BY \"Index\""),
             (QStringList{"Moi|0", "Club des Amis|1", "Paul Morel|0"}));
  }

  // Gardolo.cfg that does not read when Gardolo loads: told, both buttons offered; a take-over
  // then does not note itself over it (its flags would be lost), and says so.
  void etatIllisible_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("pourquoi");
    QTest::newRow("binaire") << (QByteArray("0,1") + '\0' + "\r\n") << "il est endommagé";
    QTest::newRow("texte d'un autre fichier") << QByteArray("[Defaut]\r\nImprimante=LYON\r\n") << "il est endommagé";
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE" "0\0,\0" "1\0\r\0\n\0", 12) << "il est endommagé";
    QTest::newRow("vide") << QByteArray() << "il est vide";
  }
  void etatIllisible() {
    QFETCH(QByteArray, octets);
    QFETCH(QString, pourquoi);
    quelbrin(ancien + QStringLiteral("/Quelbrin.mdb"));
    const QString cfg = prog + QStringLiteral("/Gardolo.cfg");
    ecrireBrut(cfg, octets);
    erreurs::script::oublierReglages();
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    FrmGardolo f;
    QVERIFY(f.CmdGardoloQuelbrin->isEnabled() && f.CmdGardoloPlivane->isEnabled());
    cliquer(f.CmdGardoloQuelbrin);
    const QStringList m = messages();
    QCOMPARE(m.first(), QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : %2.\n\nLes réglages par "
                                       "défaut s'appliquent à sa place.")
                            .arg(cfg, pourquoi));
    QCOMPARE(m.filter(QStringLiteral("n'a pas pu le noter")),
             QStringList{QStringLiteral("Les données ont été récupérées, mais Gardolo n'a pas pu le noter.\n\nLe fichier "
                                        "de réglages « %1 » n'a pas été modifié : il n'a pas pu être lu (%2).")
                             .arg(cfg, pourquoi)});
    QCOMPARE(contenu(cfg), octets);
  }

  // Quelbrin: by position, its column 6 left out; Gardolo.cfg keeps the other value.
  void quelbrinPositions() {
    quelbrin(ancien + QStringLiteral("/Quelbrin.mdb"));
    ecrireBrut(prog + QStringLiteral("/Gardolo.cfg"), "1,0\r\n");
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    FrmGardolo f;
    cliquer(f.CmdGardoloQuelbrin);
    QCOMPARE(dialogues::script::boites().first().texte,
             QStringLiteral("Sélectionnez le dossier de Quelbrin, et cliquez sur Choisir"));
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().at(1), QStringLiteral("Les adresses importées de Quelbrin pourront être consultées\n(Menu "
                                              "\"Options / Afficher les adresses importées de Quelbrin\" de Contact),\n"
                                              "mais ne seront pas utilisables pour imprimer une enveloppe."));
    QCOMPARE(contenu(prog + QStringLiteral("/Gardolo.cfg")), QByteArray("1,1\r\n"));
    QVERIFY(!f.CmdGardoloQuelbrin->isEnabled());
    // Values as stored: a Null stays Null.
    QCOMPARE(lignes(base(), "SELECT NomContact, Tel, Fax, Mail, Commentaires, Portable, AdresseImportee, "
                            "Adr1 IS NULL, Tel IS NULL AND Mail IS NULL AND AdresseImportee IS NULL FROM Adresse"),
             (QStringList{"Durand Luc|0123456789|01 23 45 67 00|luc@exemple.fr|Ligne 1\nLigne 2|0612345678|"
                          "12 rue Neuve 44000 Nantes|1|0",
                          "Petit Léa|||||||1|1"}));
  }

  // A Jet file goes through the same code: the reader's rows by position.
  void quelbrinJet() {
    const QString nwind = qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/nwind.mdb");
    if (!QFile::exists(nwind)) QSKIP("Jet fixture missing");
    // Customers: CustomerID, CompanyName, ContactName, ContactTitle, Address, City, Region, PostalCode, …
    const reprise::Lignes l = reprise::lireQuelbrin(nwind, QStringLiteral("Customers"));
    QCOMPARE(l.size(), 91);
    QCOMPARE(reprise::ecrireQuelbrin(base(), l).adresses, 91);
    QCOMPARE(reprise::ecrireQuelbrin(base(), l).adresses, 0);
    const QStringList r = lignes(base(), "SELECT NomContact, Tel, Fax, Mail, Commentaires, Portable, AdresseImportee "
                                         "FROM Adresse WHERE NomContact='ALFKI'");
    QCOMPARE(r, QStringList{"ALFKI|Alfreds Futterkiste|Maria Anders|Sales Representative|Berlin|12209|Obere Str. 57"});
  }

  // Run twice, a take-over adds nothing the second time, whatever the kinds of the source's
  // columns, and leaves each value as the first run stored it: a whole Money or Double read as
  // 18.0 is the text "18.0", a Boolean 1, a date its text, a Null stays Null and "" stays "".
  void deuxPassages_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("adresses");
    QTest::addColumn<int>("expediteurs");
    QTest::addColumn<QStringList>("premieres");  // rows of Adresse or Expediteur, as stored
    QTest::newRow("Jet : entier, texte, Oui/Non, date, réel double, date ou Null, monétaire")
        << "jet" << 830 << 0
        << QStringList{"'10330'|'LILAS'|'1'|'1994-11-16T00:00:00.000'|'1994-11-28T00:00:00.000'|'12.75'|'34682.0'",
                       "'10365'|'ANTON'|'1'|'1994-12-28T00:00:00.000'|'1995-01-02T00:00:00.000'|'22.0'|'34724.0'",
                       "'11070'|'LEHMS'|'1'|'1996-06-04T00:00:00.000'|NULL|'136.0'|'35248.0'"};
    // One row is there already with Nulls: the same with "" is another row.
    QTest::newRow("SQLite Quelbrin : nombres, Oui/Non, dates, Null et vide")
        << "quelbrin" << 3 << 0
        << QStringList{"'18'|'18.0'|'1'|'2024-03-01'|'0.1'|'7'|NULL", "'19'|'1.0e+20'|'0'|'1999-12-31'|'-2.5'|'7'|''",
                       "'Même'|''|NULL|NULL|''|''|''"};
    // Bytes in a text column come in as the text they hold: x'41' is "A", x'C3A9' "é", x'FF' "ÿ"; one
    // row is there already with those texts.
    QTest::newRow("SQLite Quelbrin : octets")
        << "octets" << 1 << 0 << QStringList{"'Octets'|'ÿ'|''|'A'|'é'|''|NULL"};
    // Texts into columns of a Contact.mdb declared as numbers take the columns' kinds.
    QTest::newRow("SQLite Quelbrin vers des colonnes numériques")
        << "cible nombres" << 2 << 0
        << QStringList{"'Nombres'|18|18.0|18|'18'|'18'|'x'", "'Nombres'|7|'abc'|100|NULL|NULL|NULL"};
    QTest::newRow("SQLite Plivane : adresses et expéditeurs aux colonnes numériques")
        << "plivane" << 3 << 2
        << QStringList{"'A'|NULL|''|'69001'|'Lyon'|'18.0'|'1'", "'B'|NULL|NULL|'6000'|'Nice'|'0.5'|'0'",
                       "'Club'|NULL|NULL|'69002'|'Lyon'|'2024-01-02'|0", "'Paul'|'12.0'|NULL|'75002'|'Paris'|NULL|0"};
  }
  void deuxPassages() {
    QFETCH(QString, source);
    QFETCH(int, adresses);
    QFETCH(int, expediteurs);
    QFETCH(QStringList, premieres);
    const QString f = ancien + (source == QLatin1String("plivane") ? QStringLiteral("/Plivane.mdb") : QStringLiteral("/Quelbrin.mdb"));
    if (source == QLatin1String("jet")) {
      if (nwind() == "<absent>") QSKIP("Jet fixture missing");
      ecrireBrut(f, nwindTypes());
    } else if (source == QLatin1String("quelbrin")) {
      executer(f, {
        "CREATE TABLE Quelbrin (Nom INTEGER, Tel REAL, Fax BOOLEAN, Mail DATE, Adresse TEXT, Notes REAL, Divers, Portable NUMERIC)",
        "INSERT INTO Quelbrin VALUES (18, 18.0, 1, '2024-03-01', NULL, 0.1, 'x', 7)",
        "INSERT INTO Quelbrin VALUES (19, 1e20, 0, '1999-12-31', '', -2.5, NULL, 7.0)",
        "INSERT INTO Quelbrin VALUES ('Même', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO Quelbrin VALUES ('Même', '', NULL, NULL, '', '', '', '')",
      });
      // Already there with Nulls: the row with "" is another one.
      executer(base(), {"INSERT INTO Adresse (NomContact) VALUES ('Même')"});
    } else if (source == QLatin1String("cible nombres")) {
      executer(f, {
        "CREATE TABLE Quelbrin (Nom, Tel, Fax, Mail, Adresse, Notes, Divers, Portable)",
        "INSERT INTO Quelbrin VALUES ('Nombres', '18', '18', '18.0', 'x', '18', NULL, '18')",
        "INSERT INTO Quelbrin VALUES ('Nombres', '7', 'abc', '1e2', NULL, NULL, NULL, NULL)",
      });
      executer(base(), {"DROP TABLE Adresse",
                        "CREATE TABLE Adresse (\"Index\" INTEGER PRIMARY KEY, NomContact TEXT, Tel INTEGER, Fax REAL, "
                        "Mail NUMERIC, Commentaires BLOB, Portable VARCHAR(10), AdresseImportee CLOB)"});
    } else if (source == QLatin1String("octets")) {
      executer(f, {
        "CREATE TABLE Quelbrin (Nom, Tel, Fax, Mail, Adresse, Notes, Divers, Portable BLOB)",
        "INSERT INTO Quelbrin VALUES ('Octets', x'ff', x'', x'41', NULL, x'c3a9', NULL, x'0102')",
        "INSERT INTO Quelbrin VALUES ('Octets', x'ff', NULL, 'A', NULL, x'c3a9', NULL, x'0102')",
        "INSERT INTO Quelbrin VALUES ('Octets', x'ff', NULL, x'41', NULL, 'é', NULL, x'0102')",
      });
      // The second and third rows, already there with the texts their bytes hold.
      executer(base(), {"INSERT INTO Adresse (NomContact, Tel, Mail, Commentaires, Portable) "
                        "VALUES ('Octets', 'ÿ', 'A', 'é', char(1, 2))"});
    } else {
      executer(f, {
        "CREATE TABLE Adresse (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP INTEGER, Ville, Pays REAL, Cat BOOLEAN, Divers)",
        "INSERT INTO Adresse VALUES (1, 'A', NULL, '', NULL, NULL, 69001, 'Lyon', 18.0, 1, NULL)",
        "INSERT INTO Adresse VALUES (2, 'B', NULL, NULL, NULL, NULL, 6000, 'Nice', 0.5, 0, NULL)",
        "INSERT INTO Adresse VALUES (3, 'B', NULL, NULL, NULL, NULL, '6000', 'Nice', 0.5, 0, NULL)",
        "CREATE TABLE Expediteur (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP INTEGER, Ville, Pays DATE, Defaut BIT, Autre)",
        "INSERT INTO Expediteur VALUES (1, 'Club', NULL, NULL, NULL, NULL, 69002, 'Lyon', '2024-01-02', -1, NULL)",
        "INSERT INTO Expediteur VALUES (2, 'Paul', 12.0, NULL, NULL, NULL, 75002.0, 'Paris', NULL, 0, NULL)",
        "CREATE TABLE Ville (Num INTEGER PRIMARY KEY, CP INTEGER, Ville, Liste)",
        "INSERT INTO Ville VALUES (1, 69001, 'Lyon', '')",
      });
    }
    auto passage = [&] {
      if (source == QLatin1String("plivane")) return reprise::ecrirePlivane(base(), reprise::lirePlivane(f));
      return reprise::ecrireQuelbrin(base(), reprise::lireQuelbrin(f, source == QLatin1String("jet") ? QStringLiteral("Orders")
                                                                                                    : QStringLiteral("Quelbrin")));
    };
    // Every value with its storage class.
    const QString adresse = source == QLatin1String("plivane")
                                ? QStringLiteral("SELECT \"Index\", quote(Adr1), quote(Adr2), quote(Adr3), quote(CodePostal), "
                                                 "quote(VilleContact), quote(Pays), quote(Categories) FROM Adresse")
                                : QStringLiteral("SELECT \"Index\", quote(NomContact), quote(Tel), quote(Fax), quote(Mail), "
                                                 "quote(Commentaires), quote(Portable), quote(AdresseImportee) FROM Adresse");
    const QString expediteur = QStringLiteral("SELECT \"Index\", quote(Adr1), quote(Adr2), quote(Adr3), quote(CodePostal), "
                                              "quote(VilleExpediteur), quote(Pays), quote(ExpediteurParDefaut) FROM Expediteur");
    const QString ordre = QStringLiteral(" ORDER BY \"Index\"");
    const int avant = lignes(base(), "SELECT count(*) FROM Adresse").first().toInt();
    const reprise::Bilan premier = passage();
    QCOMPARE(premier.adresses, adresses);
    QCOMPARE(premier.expediteurs, expediteurs);
    const QStringList a = lignes(base(), adresse + ordre), e = lignes(base(), expediteur + ordre);
    QCOMPARE(a.size(), avant + adresses);
    const reprise::Bilan second = passage();
    QCOMPARE(second.adresses, 0);
    QCOMPARE(second.expediteurs, 0);
    QCOMPARE(lignes(base(), adresse + ordre), a);
    QCOMPARE(lignes(base(), expediteur + ordre), e);
    QStringList sansCle;
    for (const QString& l : a + e) sansCle << l.section(QLatin1Char('|'), 1);
    for (const QString& l : premieres) QVERIFY2(sansCle.contains(l), qPrintable(l));
    if (source == QLatin1String("jet"))  // ShippedDate: Null in 21 orders
      QCOMPARE(lignes(base(), "SELECT count(*) FROM Adresse WHERE Commentaires IS NULL"), QStringList{"21"});
  }

  // A text that is not whole UTF-16 (a lone surrogate) is compared as the database stores it.
  void texteUtf16Incomplet() {
    const QString seul = QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B");
    const reprise::Lignes l{{QStringLiteral("Seul"), seul, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                             QString(QChar(0xDC00))}};
    QCOMPARE(reprise::ecrireQuelbrin(base(), l).adresses, 1);
    QCOMPARE(reprise::ecrireQuelbrin(base(), l).adresses, 0);
    QCOMPARE(lignes(base(), "SELECT count(*) FROM Adresse"), QStringList{"1"});
  }

  // A source's text arrives with its meaning, through the window: UTF-8 when its bytes are,
  // else the older program's Windows-1252 (0x80 is the euro sign; a byte Windows-1252 leaves
  // undefined is the control character Windows reads for it); bytes in a text column are such a
  // text, never a blob. A NUL in them is damage: nothing is added and the source is named.
  void textesDesSources_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("valeur");  // SQL for SQLite; the bytes put in place of "Boysenberry" for Jet
    QTest::addColumn<QString>("attendu");  // the stored text; empty: refused as damaged
    struct Cas {
      const char* nom;
      const char* sql;
      QString texte;
    };
    const QString cafe = QStringLiteral("Café");
    const QList<Cas> cas{
        {"Windows-1252", "CAST(x'436166E9' AS TEXT)", cafe},
        {"0x80 seul", "CAST(x'5072697820383020' || x'80' AS TEXT)", QStringLiteral("Prix 80 €")},
        {"0x81 indéfini", "CAST(x'41' || x'81' || x'42' AS TEXT)", QStringLiteral("A") + QChar(0x81) + QStringLiteral("B")},
        {"UTF-8", "'Café'", cafe},
        {"BLOB en UTF-8", "x'436166C3A9'", cafe},
        {"BLOB en Windows-1252", "x'436166E9'", cafe},
        {"BLOB avec un NUL", "x'436100E9'", QString()},
    };
    const QStringList sources{"Quelbrin Nom", "Quelbrin Notes", "Quelbrin Adresse", "Plivane Adresse",
                              "Plivane Expediteur", "Plivane Ville"};
    for (const QString& source : sources)
      for (const Cas& c : cas)
        QTest::newRow(qPrintable(source + QStringLiteral(", ") + QString::fromUtf8(c.nom)))
            << source << QByteArray(c.sql) << c.texte;
    // A Jet 3 text: bytes of the code page.
    QTest::newRow("Quelbrin Jet, Windows-1252") << "Jet" << QByteArray("Bo\xE9senberry") << "Grandma's Boésenberry Spread";
    QTest::newRow("Quelbrin Jet, 0x80 seul") << "Jet" << QByteArray("Boysenberr\x80") << "Grandma's Boysenberr€ Spread";
    QTest::newRow("Quelbrin Jet, 0x81 indéfini")
        << "Jet" << QByteArray("Boy\x81" "enberry") << QStringLiteral("Grandma's Boy") + QChar(0x81) + QStringLiteral("enberry Spread");
  }
  void textesDesSources() {
    QFETCH(QString, source);
    QFETCH(QByteArray, valeur);
    QFETCH(QString, attendu);
    const bool plivaneSource = source.startsWith(QLatin1String("Plivane"));
    const QString fichier = ancien + (plivaneSource ? QStringLiteral("/Plivane.mdb") : QStringLiteral("/Quelbrin.mdb"));
    // The source's change, and where its text lands.
    struct Lieu {
      const char* source;
      const char* cible;
    };
    static const QHash<QString, Lieu> lieux{
        {"Quelbrin Nom", {"UPDATE Quelbrin SET Nom=%1 WHERE Nom='Durand Luc'",
                          "SELECT typeof(NomContact), NomContact FROM Adresse WHERE Tel='0123456789'"}},
        {"Quelbrin Notes", {"UPDATE Quelbrin SET Notes=%1 WHERE Nom='Durand Luc'",
                            "SELECT typeof(Commentaires), Commentaires FROM Adresse WHERE NomContact='Durand Luc'"}},
        {"Quelbrin Adresse", {"UPDATE Quelbrin SET Adresse=%1 WHERE Nom='Petit Léa'",
                              "SELECT typeof(AdresseImportee), AdresseImportee FROM Adresse WHERE NomContact='Petit Léa'"}},
        {"Plivane Adresse", {"UPDATE Adresse SET L2=%1 WHERE Num=4",
                             "SELECT typeof(Adr2), Adr2 FROM Adresse WHERE Adr1='M. Jean Dupont'"}},
        {"Plivane Expediteur", {"UPDATE Expediteur SET L2=%1 WHERE Num=2",
                                "SELECT typeof(Adr2), Adr2 FROM Expediteur WHERE Adr1='Paul Morel'"}},
        {"Plivane Ville", {"UPDATE Ville SET Ville=%1 WHERE Num=13",
                           "SELECT typeof(Ville), Ville FROM Ville WHERE CodePostal='00000'"}},
        {"Jet", {"", "SELECT typeof(Tel), Tel FROM Adresse WHERE Tel LIKE 'Grandma%'"}},
    };
    const Lieu lieu = lieux.value(source);
    if (source == QLatin1String("Jet")) {
      if (nwind() == "<absent>") QSKIP("Jet fixture missing");
      QByteArray f = nwindQuelbrin();
      QCOMPARE(f.count("Boysenberry"), 1);
      QCOMPARE(valeur.size(), 11);
      f.replace("Boysenberry", valeur);
      ecrireBrut(fichier, f);
    } else {
      plivaneSource ? plivane(fichier) : quelbrin(fichier);
      executer(fichier, {QString::fromUtf8(lieu.source).arg(QString::fromUtf8(valeur))});
    }
    const QByteArray avant = contenu(base());
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    FrmGardolo f;
    cliquer(plivaneSource ? f.CmdGardoloPlivane : f.CmdGardoloQuelbrin);
    if (attendu.isEmpty()) {
      const QString table = source == QLatin1String("Plivane Expediteur") ? QStringLiteral("Expediteur")
                            : source == QLatin1String("Plivane Ville")    ? QStringLiteral("Ville")
                            : plivaneSource                               ? QStringLiteral("Adresse")
                                                                          : QStringLiteral("Quelbrin");
      QCOMPARE(messages(), QStringList{QStringLiteral("Les données de %1 n'ont pas été récupérées. Rien n'a été ajouté à "
                                                      "la base de Contact.\n\nLe fichier « %2 » n'a pas pu être lu : il est "
                                                      "illisible ou endommagé.\n\nDétail : La table « %3 » est endommagée.")
                                           .arg(plivaneSource ? QStringLiteral("Plivane'Print") : QStringLiteral("Quelbrin"),
                                                fichier, table)});
      QCOMPARE(contenu(base()), avant);
      QVERIFY((plivaneSource ? f.CmdGardoloPlivane : f.CmdGardoloQuelbrin)->isEnabled());
      return;
    }
    QVERIFY2(messages().value(0).contains(QStringLiteral("terminée")), qPrintable(messages().join('\n')));
    Connexion c;
    c.setFichier(base());
    QSqlQuery q = c.requete(QString::fromUtf8(lieu.cible));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("text"));
    QCOMPARE(q.value(1).toString(), attendu);
    QVERIFY(!q.next());
  }

  // The take-over of a Jet Quelbrin.mdb through the window, run again after Gardolo.cfg is gone
  // (a program folder installed afresh): the second run adds nothing.
  void quelbrinJetDeuxFois() {
    if (nwind() == "<absent>") QSKIP("Jet fixture missing");
    ecrireBrut(ancien + QStringLiteral("/Quelbrin.mdb"), nwindQuelbrin());
    for (int passage = 0; passage < 2; ++passage) {
      QFile::remove(prog + QStringLiteral("/Gardolo.cfg"));
      dialogues::script::vider();
      dialogues::script::chemin(ancien + QLatin1Char('/'));
      FrmGardolo f;
      cliquer(f.CmdGardoloQuelbrin);
      QCOMPARE(messages().value(0), QStringLiteral(" Récupération Quelbrin terminée "));
      QCOMPARE(lignes(base(), "SELECT count(*) FROM Adresse"), QStringList{"77"});
    }
    // Product 1: its whole price is stored as the text of a real.
    QCOMPARE(lignes(base(), "SELECT NomContact, Tel, Fax, Mail, Commentaires, Portable, AdresseImportee FROM Adresse "
                            "WHERE NomContact='1'"),
             QStringList{"1|Chai|1|1|18.0|0|10 boxes x 20 bags"});
  }

  // A source cut short or with a page of random bytes is named, and said damaged; nothing is
  // written. A target whose rows cannot all be read is told as Contact's own damaged database.
  // attendu: the whole message ("%1" the source, "%2" its size, "%3" the chosen folder, "%4" and
  // "%5" numbers of pages the damage gives), or its beginning when entier is false; empty for the
  // damaged-source sentence with any detail.
  void sourceEndommagee_data() {
    QTest::addColumn<QString>("produit");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("degat");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<bool>("entier");
    for (const QString produit : {QStringLiteral("Plivane'Print"), QStringLiteral("Quelbrin")})
      for (const QString format : {QStringLiteral("jet"), QStringLiteral("sqlite")})
        for (const char* degat : {"coupée", "brouillée"})
          QTest::newRow(qPrintable(produit + QLatin1Char(' ') + format + QLatin1Char(' ') + QString::fromUtf8(degat)))
              << produit << format << QString::fromUtf8(degat) << QString() << false;
    QTest::newRow("Contact.mdb brouillée") << "Quelbrin" << "sqlite" << "cible" << QString() << false;

    auto illisible = [](const QString& produit, const QString& detail) {
      return QStringLiteral("Les données de %1 n'ont pas été récupérées. Rien n'a été ajouté à la base de Contact.\n\n"
                            "Le fichier « %2 » n'a pas pu être lu : il est illisible ou endommagé.\n\nDétail : ")
                 .arg(produit, QStringLiteral("%1")) +
             detail;
    };
    // Rows of Nulls where half a page of the table was zeroed.
    QTest::newRow("Quelbrin jet, moitié d'une page à zéro")
        << "Quelbrin" << "jet" << "moitié à zéro" << illisible("Quelbrin", "La table « Quelbrin » est endommagée.") << true;
    // One row of that page: its null mask zeroed (a row of Nulls, its header whole), or a column
    // count that the table never had (one more than its definition allows).
    QTest::newRow("Quelbrin jet, ligne aux Nuls à zéro")
        << "Quelbrin" << "jet" << "Nuls à zéro" << illisible("Quelbrin", "La table « Quelbrin » est endommagée.") << true;
    QTest::newRow("Quelbrin jet, ligne d'une colonne de trop")
        << "Quelbrin" << "jet" << "colonne de trop" << illisible("Quelbrin", "La table « Quelbrin » est endommagée.") << true;
    // The last page read short: SQLite gives its missing end as zeros.
    const QString pages = QStringLiteral("La taille du fichier (%2 octets) n'est pas un nombre entier de pages de 4096 "
                                         "octets : il a été coupé.");
    QTest::newRow("Quelbrin sqlite coupée de 100 octets")
        << "Quelbrin" << "sqlite" << "coupée de 100 octets" << illisible("Quelbrin", pages) << true;
    QTest::newRow("Plivane'Print sqlite coupée de 100 octets")
        << "Plivane'Print" << "sqlite" << "coupée de 100 octets" << illisible("Plivane'Print", pages) << true;
    // A long note's overflow page of random bytes: the note would come in garbled, told as done.
    // What the check found, in French (%4: the leaf of the note).
    QTest::newRow("Quelbrin sqlite, page de débordement brouillée")
        << "Quelbrin" << "sqlite" << "débordement brouillé"
        << illisible("Quelbrin", "La vérification du fichier a relevé des défauts à la page %4.") << true;
    // The header counts the pages that are gone (%4 of %5 left).
    QTest::newRow("Plivane'Print sqlite coupée de pages entières")
        << "Plivane'Print" << "sqlite" << "coupée de pages entières"
        << illisible("Plivane'Print", "Le fichier ne contient que %4 de ses %5 pages (de 4096 octets chacune) : il a été "
                                      "coupé.")
        << true;
    QTest::newRow("Quelbrin sqlite coupée de pages entières")
        << "Quelbrin" << "sqlite" << "coupée de pages entières"
        << illisible("Quelbrin", "Le fichier ne contient que %4 de ses %5 pages (de 4096 octets chacune) : il a été coupé.")
        << true;
    QTest::newRow("Quelbrin.mdb fichier de texte")
        << "Quelbrin" << "sqlite" << "texte"
        << illisible("Quelbrin", "Ce fichier n'est pas une base de données (code SQLite 26).") << true;
    QTest::newRow("Plivane.mdb fichier de texte")
        << "Plivane'Print" << "sqlite" << "texte"
        << illisible("Plivane'Print", "Ce fichier n'est pas une base de données (code SQLite 26).") << true;
    // Zeroed parts of a long note that SQLite's own checks pass: its last overflow page, or the
    // content of one in the middle of its chain (its link to the next page kept). Two NUL bytes
    // written into a text on a leaf, in each format: a text holding a NUL is damage.
    const QString tableQuelbrin = illisible("Quelbrin", "La table « Quelbrin » est endommagée.");
    QTest::newRow("Quelbrin sqlite, dernière page de débordement à zéro")
        << "Quelbrin" << "sqlite" << "dernier débordement à zéro" << tableQuelbrin << true;
    QTest::newRow("Quelbrin sqlite, contenu d'une page de débordement du milieu à zéro")
        << "Quelbrin" << "sqlite" << "débordement du milieu à zéro" << tableQuelbrin << true;
    QTest::newRow("Quelbrin sqlite, deux octets nuls dans un nom")
        << "Quelbrin" << "sqlite" << "nuls dans un texte" << tableQuelbrin << true;
    QTest::newRow("Plivane'Print sqlite, deux octets nuls dans une adresse")
        << "Plivane'Print" << "sqlite" << "nuls dans un texte"
        << illisible("Plivane'Print", "La table « Adresse » est endommagée.") << true;
    QTest::newRow("Quelbrin jet, deux octets nuls dans un nom")
        << "Quelbrin" << "jet" << "nuls dans un texte" << tableQuelbrin << true;
    // As a user who may not read them: the source file, or the folder chosen ("%3").
    auto droit = [](const QString& produit, const QString& quoi) {
      return QStringLiteral("Les données de %1 n'ont pas été récupérées. Rien n'a été ajouté à la base de Contact.\n\n")
                 .arg(produit) +
             quoi + QStringLiteral(" n'a pas pu être lu : vous n'avez pas le droit de le lire.");
    };
    QTest::newRow("Quelbrin.mdb sqlite illisible pour l'utilisateur")
        << "Quelbrin" << "droit" << "fichier sqlite" << droit("Quelbrin", "Le fichier « %1 »") << true;
    QTest::newRow("Quelbrin.mdb jet illisible pour l'utilisateur")
        << "Quelbrin" << "droit" << "fichier jet" << droit("Quelbrin", "Le fichier « %1 »") << true;
    QTest::newRow("Plivane.mdb illisible pour l'utilisateur")
        << "Plivane'Print" << "droit" << "fichier sqlite" << droit("Plivane'Print", "Le fichier « %1 »") << true;
    QTest::newRow("dossier de Quelbrin illisible pour l'utilisateur")
        << "Quelbrin" << "droit" << "dossier" << droit("Quelbrin", "Le dossier « %3 »") << true;
    QTest::newRow("Quelbrin.mdb de 0 octet")
        << "Quelbrin" << "sqlite" << "vide" << illisible("Quelbrin", "Le fichier est vide (0 octet) : il a été coupé.") << true;
    QTest::newRow("Plivane.mdb de 0 octet") << "Plivane'Print" << "sqlite" << "vide"
                                            << illisible("Plivane'Print", "Le fichier est vide (0 octet) : il a été coupé.")
                                            << true;
    // A sound file without the table: the folder is wrong, in our words rather than the engine's.
    QTest::newRow("Quelbrin sqlite sans la table")
        << "Quelbrin" << "sqlite" << "sans la table"
        << QStringLiteral("Ce n'est pas le bon répertoire !\n\nLa base de données a refusé l'opération.\n\nDétail : La table "
                          "« Quelbrin » n'existe pas dans la base.")
        << true;
    // Something else under the source's name: named, in the sentence about the source.
    QTest::newRow("Quelbrin.mdb dossier")
        << "Quelbrin" << "spécial" << "dossier" << illisible("Quelbrin", "« %1 » est un dossier, et non un fichier.") << true;
    const QString special = QStringLiteral("« %1 » n'est pas un fichier ordinaire (un tube ou un périphérique).");
    QTest::newRow("Quelbrin.mdb tube") << "Quelbrin" << "spécial" << "tube" << illisible("Quelbrin", special) << true;
    QTest::newRow("Quelbrin.mdb périphérique")
        << "Quelbrin" << "spécial" << "lien vers /dev/null" << illisible("Quelbrin", special) << true;
    QTest::newRow("Plivane.mdb boucle de liens")
        << "Plivane'Print" << "spécial" << "boucle de liens"
        << illisible("Plivane'Print", "« %1 » est un lien qui ne mène à aucun fichier (une boucle de liens).") << true;
  }
  void sourceEndommagee() {
    QFETCH(QString, produit);
    QFETCH(QString, format);
    QFETCH(QString, degat);
    QFETCH(QString, attendu);
    QFETCH(bool, entier);
    const bool plivaneSource = produit == QLatin1String("Plivane'Print");
    const QString source = ancien + (plivaneSource ? QStringLiteral("/Plivane.mdb") : QStringLiteral("/Quelbrin.mdb"));
    if (format == QStringLiteral("spécial")) {
      QVERIFY(speciaux::creer(source, degat));
    } else if (format == QLatin1String("droit")) {
      if (degat == QLatin1String("fichier jet")) {
        if (nwind() == "<absent>") QSKIP("Jet fixture missing");
        ecrireBrut(source, nwindQuelbrin());
      } else {
        plivaneSource ? plivane(source) : quelbrin(source);
      }
    } else if (format == QLatin1String("jet")) {
      if (nwind() == "<absent>") QSKIP("Jet fixture missing");
      // Plivane.mdb: the catalogue's rows, met before any table; Quelbrin.mdb: its table's rows.
      QByteArray f = plivaneSource ? nwind() : nwindQuelbrin();
      if (degat == QStringLiteral("coupée")) {
        f.truncate(f.size() / 2 - 100);
      } else if (degat == QLatin1String("nuls dans un texte")) {
        nulsDans(f, "Grandma's Boysenberry Spread");
      } else {
        const int definition = plivaneSource ? 2 : definitions(f, kProducts).value(0, -1);
        const int p = pageDeLignes(f, definition);
        QVERIFY(p > 0);
        const qint64 page = qint64(p) * kPageJet;
        // The page's first row runs from its offset to the page's end, its null mask last.
        const quint16 ligne = qFromLittleEndian<quint16>(f.constData() + page + 10);
        QCOMPARE(ligne & 0xc000, 0);  // neither deleted nor moved
        if (degat == QStringLiteral("moitié à zéro")) {
          f.replace(page + kPageJet / 2, kPageJet / 2, QByteArray(kPageJet / 2, '\0'));
        } else if (degat == QStringLiteral("Nuls à zéro")) {
          f[page + kPageJet - 1] = 0;
          f[page + kPageJet - 2] = 0;  // 10 columns: two bytes
        } else if (degat == QStringLiteral("colonne de trop")) {
          // The most columns a row may hold, kept before the count of variable columns.
          const int plus = qFromLittleEndian<quint16>(f.constData() + qint64(definition) * kPageJet + 21);
          QCOMPARE(plus, 10);
          f[page + ligne] = char(plus + 1);
        } else {
          pagesqlite::brouiller(f, p + 1, kPageJet);
        }
      }
      ecrireBrut(source, f);
    } else if (degat == QLatin1String("vide")) {
      ecrireBrut(source, QByteArray());
    } else if (degat == QLatin1String("texte")) {
      ecrireBrut(source, QByteArray("Nom;Téléphone\r\nDupont;01 02 03 04 05\r\n").repeated(200));
    } else if (degat == QLatin1String("sans la table")) {
      executer(source, {"CREATE TABLE Autre (Nom, Tel, Fax, Mail, Adresse, Notes, Divers, Portable)"});
    } else {
      if (plivaneSource) {
        plivane(source);
        executer(source, {beaucoup("Adresse (L1, L2, CP, Ville)", "'Nom ' || i, printf('%0100d', i), '69001', 'Lyon'")});
      } else {
        quelbrin(source);
        // Two rows for the target: what they are written to is sound.
        if (degat != QLatin1String("cible"))
          executer(source, {beaucoup("Quelbrin (Nom, Tel, Notes)", "'Nom ' || i, '01234', printf('%0100d', i)")});
      }
      if (degat == QStringLiteral("coupée")) {
        QFile f(source);
        QVERIFY(f.resize(f.size() / 2));
      } else if (degat == QStringLiteral("coupée de pages entières")) {
        QFile f(source);
        const qint64 pages = f.size() / pagesqlite::kPage;
        QVERIFY(f.resize(pages / 2 * pagesqlite::kPage));
        attendu.replace(QLatin1String("%4"), QString::number(pages / 2)).replace(QLatin1String("%5"), QString::number(pages));
      } else if (degat == QStringLiteral("coupée de 100 octets")) {
        QFile f(source);
        QVERIFY(f.resize(f.size() - 100));
      } else if (degat == QStringLiteral("débordement brouillé")) {
        executer(source, {"INSERT INTO Quelbrin (Nom, Notes) VALUES ('Long', replace(hex(zeroblob(10000)), '0', 'x'))"});
        // The last page of its chain: a read stops before its link to a next page, and takes
        // the random bytes for the note's end.
        const QStringList debordement =
            lignes(source, "SELECT max(pageno) FROM dbstat WHERE name='Quelbrin' AND pagetype='overflow'");
        QVERIFY(debordement.value(0).toInt() > 2);
        // The check names the leaf that holds the note: the table's last one.
        const QStringList feuille = lignes(
            source, "SELECT pageno FROM dbstat WHERE name='Quelbrin' AND pagetype='leaf' ORDER BY path DESC LIMIT 1");
        attendu.replace(QLatin1String("%4"), feuille.value(0));
        QByteArray f = contenu(source);
        pagesqlite::brouiller(f, debordement.value(0).toInt());
        ecrireBrut(source, f);
      } else if (degat.contains(QStringLiteral("à zéro"))) {
        executer(source, {"INSERT INTO Quelbrin (Nom, Notes, Portable) VALUES ('Long', replace(hex(zeroblob(10000)), '0', 'x'), '06')"});
        // The note's chain in its order.
        const QStringList chaine = lignes(source, "SELECT pageno FROM dbstat WHERE name='Quelbrin' AND pagetype='overflow' "
                                                  "ORDER BY path");
        QVERIFY(chaine.size() >= 3);
        const bool dernier = degat.startsWith(QLatin1String("dernier"));
        const qint64 page = qint64(chaine.value(dernier ? chaine.size() - 1 : 1).toInt() - 1) * 4096;
        QByteArray f = contenu(source);
        f.replace(page + (dernier ? 0 : 4), dernier ? 4096 : 4092, QByteArray(dernier ? 4096 : 4092, '\0'));
        ecrireBrut(source, f);
        QCOMPARE(lignes(source, "PRAGMA quick_check"), QStringList{"ok"});
      } else if (degat == QLatin1String("nuls dans un texte")) {
        QByteArray f = contenu(source);
        nulsDans(f, plivaneSource ? QByteArray("3 rue des Lilas") : QByteArray("Durand Luc"));
        ecrireBrut(source, f);
        QCOMPARE(lignes(source, "PRAGMA quick_check"), QStringList{"ok"});
      } else if (degat == QStringLiteral("brouillée")) {
        brouillerSqlite(source, plivaneSource ? QStringLiteral("Adresse") : QStringLiteral("Quelbrin"));
      } else {
        executer(base(), {beaucoup("Adresse (NomContact, Commentaires)", "'Nom ' || i, printf('%0100d', i)")});
        brouillerSqlite(base(), QStringLiteral("Adresse"));
      }
    }
    const QByteArray avant = contenu(base());
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    FrmGardolo f;
    {
      speciaux::Garde garde("Gardolo devant un fichier qui n'est pas ordinaire");
      std::optional<lectureseule::Illisible> refus;
      if (format == QLatin1String("droit")) {
        refus.emplace(degat == QLatin1String("dossier") ? ancien : source);
        if (!refus->actif()) QSKIP("the right to read cannot be taken away here");
      }
      cliquer(plivaneSource ? f.CmdGardoloPlivane : f.CmdGardoloQuelbrin);
    }
    QCOMPARE(messages().size(), 1);
    const QString m = messages().first();
    const QString quoi = QStringLiteral("Les données de %1 n'ont pas été récupérées. Rien n'a été ajouté à la base de "
                                        "Contact.\n\n").arg(produit);
    if (!attendu.isEmpty()) {
      QString t = attendu;
      t.replace(QLatin1String("%1"), source)
          .replace(QLatin1String("%2"), QString::number(QFileInfo(source).size()))
          .replace(QLatin1String("%3"), ancien);
      if (entier)
        QVERIFY2(m == t, qPrintable(m));
      else
        QVERIFY2(m.startsWith(t), qPrintable(m));
    } else if (degat == QLatin1String("cible")) {
      QVERIFY2(m.startsWith(quoi + QStringLiteral("Le fichier de la base de données est endommagé ou n'est pas une base "
                                                  "de Contact. Fermez Contact et Alerte, puis réparez-le avec le programme "
                                                  "Utile.\n\nDétail : ")),
               qPrintable(m));
    } else {
      QVERIFY2(m.startsWith(quoi + QStringLiteral("Le fichier « %1 » n'a pas pu être lu : il est illisible ou endommagé."
                                                  "\n\nDétail : ").arg(source)),
               qPrintable(m));
    }
    if (degat != QLatin1String("cible")) QVERIFY2(!m.contains(QStringLiteral("Utile")), qPrintable(m));
    QVERIFY2(!m.contains(QStringLiteral("supprimée")), qPrintable(m));
    QVERIFY2(!m.contains(QStringLiteral("syntax")), qPrintable(m));
    // The engine's words stay out of the box.
    for (const char* mot : {"database", "malformed", "*** in", "tree page", "freelist", "never used", "unable"})
      QVERIFY2(!m.contains(QLatin1String(mot)), mot);
    QCOMPARE(dialogues::script::boites().last().icone, dialogues::Icone::Critique);
    QCOMPARE(contenu(base()), avant);
    QVERIFY((plivaneSource ? f.CmdGardoloPlivane : f.CmdGardoloQuelbrin)->isEnabled());
    QVERIFY(!QFile::exists(prog + QStringLiteral("/Gardolo.cfg")));
  }

  // A wrong folder, or a failure in the middle of the writing: nothing added, nothing recorded.
  void echec_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("premiereLigne");
    QTest::newRow("pas de base") << "vide" << QStringLiteral("Ce n'est pas le bon répertoire !");
    QTest::newRow("table absente") << "table" << QStringLiteral("Ce n'est pas le bon répertoire !");
    // A sound Jet file without the tables: the folder, not the file, is wrong.
    QTest::newRow("base Jet d'autres tables") << "jet" << QStringLiteral("Ce n'est pas le bon répertoire !");
    QTest::newRow("base de Contact vide") << "base vide" << QStringLiteral("Les données de Plivane'Print n'ont pas été récupérées.");
    QTest::newRow("échec au milieu") << "milieu" << QStringLiteral("Les données de Plivane'Print n'ont pas été "
                                                                   "récupérées. Rien n'a été ajouté à la base de Contact.");
  }
  void echec() {
    QFETCH(QString, cas);
    QFETCH(QString, premiereLigne);
    if (cas == QLatin1String("table")) executer(ancien + QStringLiteral("/Plivane.mdb"), {"CREATE TABLE Adresse (a)"});
    if (cas == QLatin1String("jet")) {
      if (nwind() == "<absent>") QSKIP("Jet fixture missing");
      ecrireBrut(ancien + QStringLiteral("/Plivane.mdb"), nwind());
    }
    if (cas == QLatin1String("base vide")) {
      plivane(ancien + QStringLiteral("/Plivane.mdb"));
      QVERIFY(QFile(base()).resize(0));
    }
    if (cas == QLatin1String("milieu")) {
      plivane(ancien + QStringLiteral("/Plivane.mdb"), QStringLiteral("BOUM"));
      // The last town cannot be written: the addresses and senders are already in by then.
      executer(base(), {"CREATE TRIGGER panne BEFORE INSERT ON Ville WHEN NEW.Ville='BOUM' "
                        "BEGIN SELECT RAISE(ABORT, 'disque'); END"});
    }
    const QByteArray avant = contenu(base());
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    FrmGardolo f;
    cliquer(f.CmdGardoloPlivane);
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().section(QLatin1Char('\n'), 0, 0), premiereLigne);
    // Not sent to Utile, which could make nothing of it.
    if (cas == QLatin1String("base vide"))
      QVERIFY2(messages().first().contains(QStringLiteral("\n\nLe fichier Contact.mdb est vide : il ne contient ni table ni "
                                                          "fiche, et le programme Utile ne peut rien en récupérer.")),
               qPrintable(messages().first()));
    QCOMPARE(contenu(base()), avant);
    QVERIFY(f.CmdGardoloPlivane->isEnabled());
    QVERIFY(!QFile::exists(prog + QStringLiteral("/Gardolo.cfg")));
  }

  // A repair stopped half-way in the target's folder (no Contact.mdb; New.mdb, the backup, or
  // both): Gardolo tells it before anything is read; refused, nothing is created nor added and
  // every copy stays; accepted, the copy is put in place and the take-over lands in it.
  void reparationInterrompue_data() {
    QTest::addColumn<bool>("nouvelle");
    QTest::addColumn<bool>("sauvegarde");
    QTest::addColumn<bool>("achever");
    QTest::newRow("New.mdb seule, refus") << true << false << false;
    QTest::newRow("New.mdb seule, achevée") << true << false << true;
    QTest::newRow("sauvegarde seule, refus") << false << true << false;
    QTest::newRow("les deux, achevée") << true << true << true;
  }
  void reparationInterrompue() {
    QFETCH(bool, nouvelle);
    QFETCH(bool, sauvegarde);
    QFETCH(bool, achever);
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    const QString n = reseau + QStringLiteral("/New.mdb"), a = reseau + QStringLiteral("/Ancien_repare_Contact.mdb");
    const QByteArray avant = contenu(base());
    if (nouvelle) QVERIFY(QFile::copy(base(), n));
    if (sauvegarde) QVERIFY(QFile::copy(base(), a));
    QVERIFY(QFile::remove(base()));
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    repondre({achever ? Reponse::Oui : Reponse::Non, Reponse::Non});
    FrmGardolo f;
    cliquer(f.CmdGardoloPlivane);
    const QStringList m = messages();
    QVERIFY2(m.value(0).startsWith(QStringLiteral("Une réparation de la base de données par Utile a été interrompue")),
             qPrintable(m.join(QLatin1String(" | "))));
    if (!achever) {
      QVERIFY2(m.value(1).contains(QStringLiteral("n'ouvrira pas la base de données tant que la réparation n'aura pas "
                                                  "été achevée")),
               qPrintable(m.value(1)));
      QCOMPARE(m.size(), 2);
      QVERIFY(!QFile::exists(base()));
      QCOMPARE(contenu(n), nouvelle ? avant : QByteArray("<absent>"));
      QCOMPARE(contenu(a), sauvegarde ? avant : QByteArray("<absent>"));
      QVERIFY(f.CmdGardoloPlivane->isEnabled());
      return;
    }
    QCOMPARE(m.value(1), QStringLiteral("La réparation a été achevée : la copie réparée est devenue la base de "
                                        "données Contact.mdb."));
    QCOMPARE(m.value(2), QStringLiteral(" Récupération Plivane'Print terminée "));
    QCOMPARE(lignes(base(), "SELECT count(*) FROM Adresse"), QStringList{"2"});
    QVERIFY(!QFile::exists(n));
  }

  // The older one-line Defaut.ini becomes an address text the envelope window keeps.
  void defaut_data() {
    QTest::addColumn<QString>("ancien");
    QTest::addColumn<QString>("nouveau");
    QTest::newRow("code et ville") << "M. Luc Roux - 2 rue Haute - BP 7 - 44000 Nantes - Belgique\r\n"
                                   << "M. Luc Roux*2 rue Haute*BP 7$44000*Nantes$Belgique\r\n0\r\n";
    QTest::newRow("sans code") << "Luc Roux - Le Bourg\r\n" << "Luc Roux*Le Bourg$ $ \r\n0\r\n";
    QTest::newRow("déjà un texte d'adresse") << "Luc Roux - Le Bourg$44000*Nantes$ \r\n"
                                             << "Luc Roux*Le Bourg$44000*Nantes$ \r\n0\r\n";
    QTest::newRow("vide") << "\r\n" << "";
    QTest::newRow("code après la ville") << "M. Luc Roux - 44000 Nantes\r\n1\r\n" << "M. Luc Roux$44000*Nantes$ \r\n1\r\n";
    // A Belgian or Swiss code has four digits.
    QTest::newRow("code à quatre chiffres") << "Luc Roux - 1000 Bruxelles - Belgique\r\n"
                                            << "Luc Roux$1000*Bruxelles$Belgique\r\n0\r\n";
    // Six pieces before the code: the sixth joins the fifth line, none is lost.
    QTest::newRow("six lignes") << "Luc Roux - Bât. A - Esc. 2 - 3 rue Basse - BP 7 - Cedex 9 - 44000 Nantes\r\n"
                                << "Luc Roux*Bât. A*Esc. 2*3 rue Basse*BP 7 - Cedex 9$44000*Nantes$ \r\n0\r\n";
  }
  void defaut() {
    QFETCH(QString, ancien);
    QFETCH(QString, nouveau);
    const QString n = reprise::convertirDefaut(ancien);
    QCOMPARE(n, nouveau);
    if (n.isEmpty()) return;
    QVERIFY(n.contains(QLatin1Char('$')));
    QCOMPARE(n.at(n.size() - 5), QLatin1Char('\r'));
  }

  // The settings of the older folder that cannot be taken over: told, never "Récupération
  // terminée"; the take-over stays recorded, and neither file of the program folder changes when
  // a source file is missing or unreadable. attendu: the message, "%1" the older folder, "%2" the
  // program folder.
  void reglagesEchec_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<int>("icone");
    const QString quoi = QStringLiteral("Les options de Plivane'Print n'ont pas été récupérées.");
    const int info = int(dialogues::Icone::Information), critique = int(dialogues::Icone::Critique);
    for (const QString fichier : {QStringLiteral("Plivane.ini"), QStringLiteral("Defaut.ini")}) {
      QTest::newRow(qPrintable(fichier + QStringLiteral(" manquant")))
          << fichier << "manquant"
          << QStringLiteral("Ce n'est pas le bon répertoire !\n") + quoi +
                 QStringLiteral("\nLe fichier « %1/") + fichier + QStringLiteral(" » est introuvable.")
          << info;
      QTest::newRow(qPrintable(fichier + QStringLiteral(" illisible pour l'utilisateur")))
          << fichier << "illisible"
          << quoi + QStringLiteral("\n\nLe fichier « %1/") + fichier +
                 QStringLiteral(" » n'a pas pu être lu : vous n'avez pas le droit de le lire.")
          << critique;
      // Never "missing", whoever runs it (root included): the folder is the right one.
      QTest::newRow(qPrintable(fichier + QStringLiteral(" boucle de liens")))
          << fichier << "boucle de liens"
          << quoi + QStringLiteral("\n\nLe fichier « %1/") + fichier +
                 QStringLiteral(" » n'a pas pu être lu : il est illisible ou endommagé.")
          << critique;
    }
    QTest::newRow("Defaut.ini du programme non écrit")
        << "Defaut.ini" << "dossier à la place"
        << quoi + QStringLiteral("\n\nLe fichier « %2/Defaut.ini » n'a pas été remplacé : ce n'est pas un fichier.")
        << critique;
  }
  void reglagesEchec() {
    QFETCH(QString, fichier);
    QFETCH(QString, cas);
    QFETCH(QString, attendu);
    QFETCH(int, icone);
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    ecrireBrut(ancien + QStringLiteral("/Plivane.ini"), "[Defaut]\r\n");
    ecrireBrut(ancien + QStringLiteral("/Defaut.ini"), "M. Jean Dupont - 69001 Lyon\r\n");
    const QString source = ancien + QLatin1Char('/') + fichier;
    if (cas == QLatin1String("manquant")) QVERIFY(QFile::remove(source));
    if (cas == QLatin1String("boucle de liens")) {
      QVERIFY(QFile::remove(source));
      QVERIFY(speciaux::creer(source, cas));
    }
    if (cas == QStringLiteral("dossier à la place")) {
      QDir().mkpath(prog + QStringLiteral("/Defaut.ini"));
    } else {
      ecrireBrut(prog + QStringLiteral("/Plivane.ini"), "[Avant]\r\n");
      ecrireBrut(prog + QStringLiteral("/Defaut.ini"), "Avant$ $ \r\n0\r\n");
    }
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    repondre({Reponse::Oui});
    FrmGardolo f;
    {
      std::optional<lectureseule::Illisible> refus;
      if (cas == QLatin1String("illisible")) {
        refus.emplace(source);
        if (!refus->actif()) QSKIP("the right to read cannot be taken away here");
      }
      cliquer(f.CmdGardoloPlivane);
    }
    QCOMPARE(messages().size(), 3);
    const QString dit = QString(attendu).replace(QLatin1String("%1"), ancien).replace(QLatin1String("%2"), prog);
    if (cas == QLatin1String("boucle de liens"))  // the system's words follow as a detail
      QVERIFY2(messages().at(2).startsWith(dit), qPrintable(messages().at(2)));
    else
      QCOMPARE(messages().at(2), dit);
    QCOMPARE(int(dialogues::script::boites().last().icone), icone);
    QCOMPARE(contenu(prog + QStringLiteral("/Gardolo.cfg")), QByteArray("1,0\r\n"));
    if (cas == QStringLiteral("dossier à la place")) return;
    QCOMPARE(contenu(prog + QStringLiteral("/Plivane.ini")), QByteArray("[Avant]\r\n"));
    QCOMPARE(contenu(prog + QStringLiteral("/Defaut.ini")), QByteArray("Avant$ $ \r\n0\r\n"));
  }

  // Quitter starts Contact again and closes the window.
  void quitter() {
    ecrireBrut(prog + QStringLiteral("/Contact"), "#!/bin/sh\n");
    QFile::setPermissions(prog + QStringLiteral("/Contact"), QFile::permissions(prog + QStringLiteral("/Contact")) |
                                                                  QFileDevice::ExeOwner);
    FrmGardolo f;
    f.show();
    cliquer(f.CmdQuitter);
    QCOMPARE(systeme::script::lancements().size(), 1);
    QCOMPARE(systeme::script::lancements().first().cible, prog + QStringLiteral("/Contact"));
    QVERIFY(!f.isVisible());
  }
};

QTEST_MAIN(TstGardolo)
#include "tst_gardolo.moc"
