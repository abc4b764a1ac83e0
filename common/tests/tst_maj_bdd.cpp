#include <QCryptographicHash>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "alerts/alarme.h"
#include "common/maj_bdd.h"
#include "common/schema.h"
#include "common/telephone.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "tests/nonordinaires.h"

namespace {

const QString kM4 = QStringLiteral("La nouvelle version du programme va faire la mise à jour de votre base de données");
const QString kFin = QStringLiteral("Mise à jour de la base terminée.");

QString texteLiaison(const QString& liaison) {
  return QStringLiteral(
             "NB :\n\n________________________\n\nLe caractère de liaison formatant les numéros téléphoniques est "
             "actuellement : \"%1\"\nIl pourra être changé à partir du menu 'Options'\n\nEn cas de fonctionnement "
             "réseau, ce changement affectera tous les utilisateurs.")
      .arg(liaison);
}

QByteArray empreinte(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// An older database of ours: each table with the first columns of the current layout
// (0 leaves the table out), keys given explicitly so that they can have gaps.
class Ancienne {
 public:
  Ancienne(const QString& chemin, const QHash<QString, int>& nbColonnes, int version = 0)
      : nom_(QStringLiteral("anc%1").arg(++numero_)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom_);
    db.setDatabaseName(chemin);
    QVERIFY(db.open());
    for (const QString& t : schema::tables()) {
      const QStringList cols = schema::colonnes(t);
      const int n = nbColonnes.value(t, cols.size());
      if (n == 0) continue;
      QStringList defs{QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT").arg(cols[0])};
      for (int i = 1; i < n; ++i) defs << QLatin1Char('"') + cols[i] + QLatin1Char('"');
      executer(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t, defs.join(QLatin1Char(','))));
    }
    if (version) executer(QStringLiteral("PRAGMA user_version = %1").arg(version));
  }
  ~Ancienne() {
    QSqlDatabase::database(nom_).close();
    QSqlDatabase::removeDatabase(nom_);
  }
  void ligne(const QString& table, const QVariantList& valeurs) {
    QStringList marques(valeurs.size(), QStringLiteral("?"));
    QSqlQuery q(QSqlDatabase::database(nom_));
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marques.join(QLatin1Char(',')))));
    for (const QVariant& v : valeurs) q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
  }
  void executer(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(nom_));
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
  }

 private:
  static inline int numero_ = 0;
  QString nom_;
};

// Every row of a table of the upgraded database, as the program reads it.
QList<QVariantList> lignes(const QString& base, const QString& table) {
  Connexion c;
  c.setFichier(base);
  c.ouvrir(QStringLiteral("select * from %1 order by 1").arg(table));
  QList<QVariantList> l;
  for (c.premier(); !c.eof(); c.suivant()) {
    QVariantList r;
    for (int i = 0; i < c.nombreColonnes(); ++i) r << c.valeur(i);
    l << r;
  }
  return l;
}

// Contacts where the expression is Null.
int nuls(const QString& base, const QString& expression) {
  Connexion c;
  c.setFichier(base);
  QSqlQuery q = c.requete(QStringLiteral("SELECT count(*) FROM Adresse WHERE (%1) IS NULL").arg(expression));
  return q.next() ? q.value(0).toInt() : -1;
}

QVariantList contact(qint64 cle, const QString& nom, const QVariantList& colonnes) {
  // Index, Adr1..Pays, Categories, NomContact, Tel, Fax, Mail, Commentaires, Portable, ...
  QVariantList l{cle};
  for (int i = 1; i <= 8; ++i) l << QStringLiteral("a%1").arg(i);
  l << colonnes.value(0) << nom << colonnes.value(1) << colonnes.value(2) << QStringLiteral("m@x.fr")
    << QStringLiteral("note") << colonnes.value(3) << QVariant() << 1 << QStringLiteral("web") << colonnes.value(4)
    << QVariant() << -1 << 0 << QStringLiteral("01/02/1970");
  return l;
}

// A reader over tables as the Jet reader gives them; a table left out is missing.
std::unique_ptr<maj::Lecteur> lecteurDe(const QHash<QString, jet::Table>& tables) {
  return maj::lecteurTables([&tables](const QString& t, QString* e) -> std::optional<jet::Table> {
    if (!tables.contains(t)) {
      *e = t;
      return std::nullopt;
    }
    return tables.value(t);
  });
}

}  // namespace

class TstMajBdd : public QObject {
  Q_OBJECT
  QTemporaryDir prog_;
  QString dossier_;
  QString base_, modele_, ancien_;

  QStringList textes() { return dialogues::script::textes(); }

  // The folder of the live database, with a fresh template beside an old database.
  void nouveauDossier() {
    static int n = 0;
    dossier_ = prog_.filePath(QStringLiteral("DataContact%1").arg(++n));
    QVERIFY(QDir().mkpath(dossier_));
    base_ = dossier_ + QStringLiteral("/Contact.mdb");
    modele_ = dossier_ + QStringLiteral("/Contact_base.mdb");
    ancien_ = dossier_ + QStringLiteral("/Ancien_Contact.mdb");
  }

  // The older layout: Adresse without DansAlertes, Alerte without Disponible, ListeAlerte of 6
  // columns; keys with gaps in the tables that alerts and towns refer to.
  void remplirAncienne() {
    Ancienne a(base_, {{QStringLiteral("Adresse"), 25}, {QStringLiteral("Alerte"), 2}, {QStringLiteral("ListeAlerte"), 6}});
    const QString adr = QStringLiteral("Adresse");
    a.ligne(adr, contact(1, QStringLiteral("Dupont"), {QStringLiteral("Amis"), QStringLiteral("01.23.45.67.89"), QVariant(),
                                                          QStringLiteral("06 12.34-56 78"), QStringLiteral("123456789")})
                     << QStringLiteral("No"));
    a.ligne(adr, contact(2, QStringLiteral("martin"), {QString(), QStringLiteral("tel: 0123"), QString(),
                                                          QStringLiteral("06 12 34 56 78 ; 07 11 22 33 44"),
                                                          QStringLiteral("０６ １２ ３４ ５６ ７８")})
                     << QStringLiteral("0"));
    a.ligne(adr, contact(5, QStringLiteral("Durand"), {QStringLiteral("*Travail"), QVariant(), QVariant(), QVariant(), QVariant()})
                     << QStringLiteral("jean$"));
    a.ligne(adr, contact(6, QStringLiteral("Petit"), {QStringLiteral("*A*B*"), QVariant(), QVariant(), QVariant(), QVariant()})
                     << QVariant());
    a.ligne(QStringLiteral("Expediteur"), {3, "e1", "e2", "e3", "e4", "e5", "75001", "Paris", "France", -1, "1"});
    // Towns: keys 2, 5, 7; the two Paris rows name each other.
    a.ligne(QStringLiteral("Ville"), {2, "75001", "Paris", "2*7"});
    a.ligne(QStringLiteral("Ville"), {5, "69001", "Lyon", ""});
    a.ligne(QStringLiteral("Ville"), {7, "75002", "Paris", "2*7"});
    // Persons 1, 3, 4: "MARTIN" in use, "Durand" retired.
    a.ligne(QStringLiteral("Listecoal"), {1, "MARTIN", "01/02/1970", -1});
    a.ligne(QStringLiteral("Listecoal"), {3, "Durand", "", 0});
    a.ligne(QStringLiteral("Listecoal"), {4, "Zoé", "03/04/1980", 1});
    // Types 2 and 6.
    a.ligne(QStringLiteral("Alerte"), {2, "Anniversaire"});
    a.ligne(QStringLiteral("Alerte"), {6, "Fête"});
    // Alerts: Zoé's birthday, MARTIN's feast; one naming a person that no longer exists.
    a.ligne(QStringLiteral("ListeAlerte"), {10, 4, 2, "3/4/2020", -1, -1});
    a.ligne(QStringLiteral("ListeAlerte"), {12, 1, 6, "2024-12-25", 0, 0});
    a.ligne(QStringLiteral("ListeAlerte"), {13, 9, 2, "1/1/2021", 0, 0});
  }

 private slots:
  void initTestCase() {
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog_.path().toUtf8());
    dialogues::script::activer();
  }
  void init() {
    dialogues::script::vider();
    QFile::remove(prog_.filePath(QStringLiteral("Alarme.ini")));
    nouveauDossier();
  }

  // The stored form of a typed number, and what it dials: the same as what was typed, and the
  // stored form stays as it is when it is formed again (the renumbering).
  void telephone_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("liaison");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("dix chiffres") << "01.23.45.67.89" << "-" << "01-23-45-67-89";
    QTest::newRow("impair") << "123456789" << "." << "1.23.45.67.89";
    QTest::newRow("mélange") << "01 23.45-6789" << " " << "01 23 45 67 89";
    QTest::newRow("sans liaison") << "01 23 45" << "" << "012345";
    QTest::newRow("liaison longue") << "0123" << " - " << "01 - 23";
    QTest::newRow("un chiffre") << "7" << "." << "7";
    QTest::newRow("(0) national") << "(0)1 23 45 67 89" << "." << "01.23.45.67.89";
    QTest::newRow("+33 (0)6") << "+33 (0)6 12 34 56 78" << " " << "+33 6 12 34 56 78";
    QTest::newRow("+33 (0)1, tiret") << "+33 (0)1 23 45 67 89" << "-" << "+33-1-23-45-67-89";
    QTest::newRow("+33 collé") << "+33612345678" << " " << "+33 6 12 34 56 78";
    QTest::newRow("+33, sans liaison") << "+33 (0)6 12 34 56 78" << "" << "+33612345678";
    QTest::newRow("0033") << "0033 6 12 34 56 78" << " " << "00 33 6 12 34 56 78";
    QTest::newRow("0033 (0)") << "0033 (0)6 12 34 56 78" << "." << "00.33.6.12.34.56.78";
    QTest::newRow("+1") << "+1 (212) 555-0100" << " " << "+1 21 25 55 01 00";
    QTest::newRow("+352") << "+352 26 12 34" << " " << "+352 26 12 34";
    QTest::newRow("+ au milieu") << "01 +2" << " " << "0 12";
    QTest::newRow("+ seul") << "+" << " " << "+";
    QTest::newRow("service") << "#31#01 23 45 67 89" << " " << "#31#01 23 45 67 89";
    QTest::newRow("service puis +33") << "#31# +33 (0)6 12 34 56 78" << " " << "#31#+33 6 12 34 56 78";
    QTest::newRow("pause") << "01 23 45 67 89, 12" << " " << "01 23 45 67 89,12";
    QTest::newRow("poste") << "01.23.45.67.89 poste 12" << " " << "01 23 45 67 89 poste 12";
    QTest::newRow("poste entre parenthèses") << "0123456789 (poste 12)" << "-" << "01-23-45-67-89 (poste 12)";
    QTest::newRow("lettres") << "0800 FLEURS" << " " << "08 00 FLEURS";
    QTest::newRow("sans chiffre") << "tél." << "." << "tél.";
    QTest::newRow("mots avant") << "tél. : 0123456789" << " " << "tél. : 01 23 45 67 89";
    QTest::newRow("mots avant +33") << "Tél. +33 (0)6 12 34 56 78" << "." << "Tél. +33.6.12.34.56.78";
    QTest::newRow("mots avant et après") << "bureau 01 23 45 67 89 poste 12" << "-" << "bureau 01-23-45-67-89 poste 12";
    QTest::newRow("deux numéros ;") << "06 12 34 56 78 ; 07 11 22 33 44" << "."
                                    << "06.12.34.56.78 ; 07 11 22 33 44";
    QTest::newRow("pleine chasse") << "０６ １２ ３４ ５６ ７８" << "." << "06.12.34.56.78";
    QTest::newRow("vide") << "" << "." << "";
  }
  void telephone() {
    QFETCH(QString, numero);
    QFETCH(QString, liaison);
    QFETCH(QString, attendu);
    const QString stocke = texteTelephone(numero, liaison);
    QCOMPARE(stocke, attendu);
    QVERIFY(!stocke.isNull());
    QCOMPARE(telephone::chaineNumerotation(stocke), telephone::chaineNumerotation(numero));
    QCOMPARE(telephone::nonCompose(stocke), telephone::nonCompose(numero));
    QCOMPARE(texteTelephone(stocke, liaison), stocke);
    QCOMPARE(texteTelephone(stocke, QStringLiteral(".")), texteTelephone(numero, QStringLiteral(".")));
  }

  void conversions() {
    QCOMPARE(maj::cadrerCategories(QStringLiteral("A*B")), QVariant(QStringLiteral("*A*B*")));
    QCOMPARE(maj::cadrerCategories(QStringLiteral("*A*")), QVariant(QStringLiteral("*A*")));
    QCOMPARE(maj::cadrerCategories(QString()), QVariant(QString()));
    QVERIFY(maj::cadrerCategories(QVariant()).isNull());
    QCOMPARE(maj::nettoyerProtection(QStringLiteral("No")), QString());
    QCOMPARE(maj::nettoyerProtection(QStringLiteral("0")), QString());
    QCOMPARE(maj::nettoyerProtection(QVariant()), QString());
    QCOMPARE(maj::nettoyerProtection(QStringLiteral("jean$")), QStringLiteral("jean$"));
    QCOMPARE(maj::nettoyerProtection(QStringLiteral("jean")), QStringLiteral("jean"));
  }

  void alarme() {
    const QString f = prog_.filePath(QStringLiteral("Alarme.ini"));
    QVERIFY(cp1252::ecrireLignes(f, {QStringLiteral("1,0,1")}));
    QVERIFY(!maj::lireAncienneAlarme(f));  // the current form is left alone
    QVERIFY(cp1252::ecrireLignes(f, {QStringLiteral("12,1,0,0,2")}));
    const auto a = maj::lireAncienneAlarme(f);
    QVERIFY(a);
    QCOMPARE(a->joursAvant, 12);
    QVERIFY(maj::convertirAlarme(f, *a));
    QFile fichier(f);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(fichier.readAll(), QByteArray("1,0,2\r\n"));
    QVERIFY(!maj::lireAncienneAlarme(QStringLiteral("/nulle/part/Alarme.ini")));
    // Neither form: not converted, as the alert tool does not take it for the older one.
    for (const char* l : {"7,1,1,0", "7,1,1,0,300", "7,1,1,0,3,1"}) {
      QVERIFY(cp1252::ecrireLignes(f, {QString::fromLatin1(l)}));
      QVERIFY2(!maj::lireAncienneAlarme(f), l);
      QVERIFY(alarme::lire(f)->endommage);
    }
  }

  // The whole upgrade from an older layout, with an earlier backup in the folder.
  void miseAJour() {
    remplirAncienne();
    QVERIFY(schema::creerBase(modele_));
    QVERIFY(cp1252::ecrireLignes(ancien_, {QStringLiteral("sauvegarde précédente")}));
    QVERIFY(cp1252::ecrireLignes(prog_.filePath(QStringLiteral("Alarme.ini")), {QStringLiteral("5,1,0,0,2")}));
    const QByteArray avant = empreinte(base_);

    QCOMPARE(maj::examiner(dossier_), maj::Situation::MiseAJour);
    QVERIFY(maj::preparerBase(dossier_, QStringLiteral("-")));

    QCOMPARE(textes(), (QStringList{kM4, texteLiaison(QStringLiteral("-")), kFin}));
    QCOMPARE(dialogues::script::boites().at(1).icone, dialogues::Icone::Information);
    QCOMPARE(empreinte(ancien_), avant);  // the old database, kept as it was
    QVERIFY(!QFile::exists(modele_));
    QCOMPARE(QDir(dossier_).entryList(QDir::Files).size(), 2);  // no work file left
    QCOMPARE(schema::versionBase(base_), schema::kVersion);
    QCOMPARE(maj::examiner(dossier_), maj::Situation::Aucune);
    QFile alarme(prog_.filePath(QStringLiteral("Alarme.ini")));
    QVERIFY(alarme.open(QIODevice::ReadOnly));
    QCOMPARE(alarme.readAll(), QByteArray("1,0,2\r\n"));

    const auto adr = lignes(base_, QStringLiteral("Adresse"));
    QCOMPARE(adr.size(), 4);
    // Keys renumbered without gaps, in the old order.
    QCOMPARE(adr[2][0].toLongLong(), 3);
    QCOMPARE(adr[2][10].toString(), QStringLiteral("Durand"));
    // Categories framed; numbers regrouped with the current separator; Null numbers empty.
    QCOMPARE(adr[0][9].toString(), QStringLiteral("*Amis*"));
    QCOMPARE(adr[1][9].toString(), QString());
    QCOMPARE(adr[2][9].toString(), QStringLiteral("*Travail*"));
    QCOMPARE(adr[3][9].toString(), QStringLiteral("*A*B*"));
    QCOMPARE(adr[0][11].toString(), QStringLiteral("01-23-45-67-89"));
    QCOMPARE(adr[0][12].toString(), QString());
    QCOMPARE(adr[0][15].toString(), QStringLiteral("06-12-34-56-78"));
    QCOMPARE(adr[0][19].toString(), QStringLiteral("1-23-45-67-89"));
    QCOMPARE(adr[1][11].toString(), QStringLiteral("tel: 01-23"));  // the words kept, the number regrouped
    // Two numbers both kept, the second as typed; digits of any width as the digits they are.
    QCOMPARE(adr[1][15].toString(), QStringLiteral("06-12-34-56-78 ; 07 11 22 33 44"));
    QCOMPARE(adr[1][19].toString(), QStringLiteral("06-12-34-56-78"));
    // The other columns as they were.
    QCOMPARE(adr[0][1].toString(), QStringLiteral("a1"));
    QCOMPARE(adr[0][13].toString(), QStringLiteral("m@x.fr"));
    QCOMPARE(adr[0][17].toInt(), 1);
    QCOMPARE(adr[0][21], QVariant(true));
    QCOMPARE(adr[0][22], QVariant(false));
    QCOMPARE(adr[0][23].toString(), QStringLiteral("01/02/1970"));
    // Protection markers: "No", "0", Null become empty; an owner's mark stays.
    QCOMPARE(adr[0][24].toString(), QString());
    QCOMPARE(adr[1][24].toString(), QString());
    QCOMPARE(adr[2][24].toString(), QStringLiteral("jean$"));
    // Empty numbers and markers are empty texts, not Null.
    QCOMPARE(nuls(base_, QStringLiteral("Tel||Fax||Portable||TelTravail||DataProt")), 0);
    // The alert flag from the persons in use, whatever the case; not from a retired one.
    QCOMPARE(adr[0][25], QVariant(false));
    QCOMPARE(adr[1][25], QVariant(true));
    QCOMPARE(adr[2][25], QVariant(false));

    const auto exp = lignes(base_, QStringLiteral("Expediteur"));
    QCOMPARE(exp.size(), 1);
    QCOMPARE(exp[0][0].toLongLong(), 1);
    QCOMPARE(exp[0][9], QVariant(true));
    QCOMPARE(exp[0][10].toString(), QStringLiteral("1"));

    // Town lists follow the new keys.
    const auto ville = lignes(base_, QStringLiteral("Ville"));
    QCOMPARE(ville.size(), 3);
    QCOMPARE(ville[0][3].toString(), QStringLiteral("1*3"));
    QCOMPARE(ville[2][3].toString(), QStringLiteral("1*3"));
    QCOMPARE(ville[1][3].toString(), QString());

    const auto types = lignes(base_, QStringLiteral("Alerte"));
    QCOMPARE(types.size(), 2);
    QCOMPARE(types[1][1].toString(), QStringLiteral("Fête"));
    QCOMPARE(types[0][2], QVariant(true));  // the old table had no Disponible
    const auto pers = lignes(base_, QStringLiteral("Listecoal"));
    QCOMPARE(pers.size(), 3);
    QCOMPARE(pers[1][3], QVariant(false));

    // Every alert still names the same person and the same type.
    Connexion q;
    q.setFichier(base_);
    QSqlQuery r = q.requete(QStringLiteral(
        "SELECT Listecoal.Nom, Alerte.Type_alerte, ListeAlerte.\"Date\", ListeAlerte.JoursAvance, ListeAlerte.GenererAlerte, "
        "ListeAlerte.Annuelle FROM ListeAlerte LEFT JOIN Listecoal ON Listecoal.ID = ListeAlerte.Nom "
        "LEFT JOIN Alerte ON Alerte.ID = ListeAlerte.Alerte ORDER BY ListeAlerte.ID"));
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toString(), QStringLiteral("Zoé"));
    QCOMPARE(r.value(1).toString(), QStringLiteral("Anniversaire"));
    QCOMPARE(r.value(2).toString(), QStringLiteral("2020-04-03"));
    QCOMPARE(r.value(3).toInt(), 5);  // the days of warning of the older Alarme.ini
    QCOMPARE(r.value(4).toInt(), 1);
    QCOMPARE(r.value(5).toInt(), 1);
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toString(), QStringLiteral("MARTIN"));
    QCOMPARE(r.value(1).toString(), QStringLiteral("Fête"));
    QVERIFY(r.next());
    QVERIFY(r.value(0).isNull());  // its person was gone: it is tied to nobody
    QVERIFY(!r.next());

    // New rows take the next keys.
    Connexion c;
    c.setFichier(base_);
    c.ouvrir(QStringLiteral("Listecoal"));
    c.ajouter();
    QCOMPARE(c.cleNouvelle(), 4);
  }

  // Persons without Disponible all count; a layout without DataProt gives empty markers.
  void layoutLePlusAncien() {
    {
      Ancienne a(base_, {{QStringLiteral("Adresse"), 24}, {QStringLiteral("Listecoal"), 3}});
      a.ligne(QStringLiteral("Adresse"), contact(4, QStringLiteral("Zoé"), {}));
      a.ligne(QStringLiteral("Listecoal"), {1, "ZOÉ", ""});
      a.ligne(QStringLiteral("ListeAlerte"), {1, 1, 1, "2020-01-01", 0, 0, 7, 0});
      a.ligne(QStringLiteral("Alerte"), {1, "Fête", 0});
    }
    QVERIFY(schema::creerBase(modele_));
    const maj::Resultat r = maj::MAJ_BDD(dossier_, QStringLiteral(" "));
    QVERIFY2(r.reussi, qPrintable(r.erreur));
    QCOMPARE(r.personnesDisponibles, QStringList{QStringLiteral("ZOÉ")});
    const auto adr = lignes(base_, QStringLiteral("Adresse"));
    QCOMPARE(adr[0][24].toString(), QString());
    QCOMPARE(nuls(base_, QStringLiteral("DataProt")), 0);
    QCOMPARE(adr[0][25], QVariant(true));
    QCOMPARE(lignes(base_, QStringLiteral("Listecoal"))[0][3], QVariant(true));
    const auto al = lignes(base_, QStringLiteral("ListeAlerte"));
    QCOMPARE(al[0][6].toInt(), 7);
    QCOMPARE(al[0][7], QVariant(false));
    QCOMPARE(lignes(base_, QStringLiteral("Alerte"))[0][2], QVariant(false));
    QVERIFY(!QFile::exists(prog_.filePath(QStringLiteral("Alarme.ini"))));
  }

  // The upgraded Contact.mdb keeps the old one's mode, owner and group (the tests run as root:
  // another owner and group than the one running).
  void droits_data() {
    QTest::addColumn<int>("mode");
    for (const int m : {0640, 0600, 0444, 0660}) QTest::newRow(qPrintable(QString::number(m, 8))) << m;
  }
  void droits() {
    QFETCH(int, mode);
    remplirAncienne();
    QVERIFY(schema::creerBase(modele_));
    const QByteArray b = QFile::encodeName(base_);
    const uid_t uid = ::geteuid() == 0 ? 4321 : ::geteuid();
    const gid_t gid = ::geteuid() == 0 ? 8765 : ::getegid();
    QCOMPARE(::chown(b.constData(), uid, gid), 0);
    QCOMPARE(::chmod(b.constData(), mode_t(mode)), 0);
    const maj::Resultat r = maj::MAJ_BDD(dossier_, QStringLiteral(" "));
    QVERIFY2(r.reussi, qPrintable(r.erreur));
    QCOMPARE(schema::versionBase(base_), schema::kVersion);
    struct stat n {};
    QCOMPARE(::stat(b.constData(), &n), 0);
    QCOMPARE(int(n.st_mode & 07777), mode);
    QCOMPARE(n.st_uid, uid);
    QCOMPARE(n.st_gid, gid);
  }

  // A failure leaves every file as it was, says so, and the next start succeeds without
  // copying anything twice.
  void echec_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("base verrouillée") << "verrou";
    QTest::newRow("table absente") << "table";
  }
  void echec() {
    QFETCH(QString, cas);
    remplirAncienne();
    if (cas == QLatin1String("table")) {
      Connexion c;
      c.setFichier(base_);
      c.executer(QStringLiteral("ALTER TABLE ListeAlerte RENAME TO Autre"));
    }
    QVERIFY(schema::creerBase(modele_));
    QVERIFY(cp1252::ecrireLignes(ancien_, {QStringLiteral("sauvegarde précédente")}));
    const QString alarme = prog_.filePath(QStringLiteral("Alarme.ini"));
    QVERIFY(cp1252::ecrireLignes(alarme, {QStringLiteral("5,1,0,0,2")}));
    const QByteArray base = empreinte(base_), modele = empreinte(modele_), ancien = empreinte(ancien_),
                     ini = empreinte(alarme);

    QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
    if (cas == QLatin1String("verrou")) {
      // Another program in the middle of writing to the database.
      autre.setDatabaseName(base_);
      QVERIFY(autre.open());
      QVERIFY(QSqlQuery(autre).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    QVERIFY(!maj::preparerBase(dossier_, QStringLiteral(".")));
    if (autre.isOpen()) QSqlQuery(autre).exec(QStringLiteral("ROLLBACK"));
    autre.close();
    autre = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("autre"));

    const auto boites = dialogues::script::boites();
    QCOMPARE(boites.size(), 3);
    QCOMPARE(boites[2].icone, dialogues::Icone::Critique);
    QVERIFY(boites[2].texte.startsWith(QStringLiteral("La mise à jour de la base de données n'a pas pu être faite")));
    QVERIFY(!textes().contains(kFin));
    QCOMPARE(empreinte(base_), base);
    QCOMPARE(empreinte(modele_), modele);
    QCOMPARE(empreinte(ancien_), ancien);
    QCOMPARE(empreinte(alarme), ini);
    QCOMPARE(QDir(dossier_).entryList(QDir::Files).size(), 3);
    QCOMPARE(maj::examiner(dossier_), maj::Situation::MiseAJour);

    if (cas == QLatin1String("verrou")) {
      dialogues::script::vider();
      QVERIFY(maj::preparerBase(dossier_, QStringLiteral(".")));
      QCOMPARE(textes().last(), kFin);
      QCOMPARE(lignes(base_, QStringLiteral("Adresse")).size(), 4);
      QCOMPARE(lignes(base_, QStringLiteral("ListeAlerte")).size(), 3);
      QCOMPARE(empreinte(ancien_), base);
    }
  }

  void versions_data() {
    QTest::addColumn<int>("versionBase");
    QTest::addColumn<bool>("avecModele");
    QTest::addColumn<int>("situation");
    QTest::addColumn<int>("messages");
    QTest::newRow("même version") << schema::kVersion << true << int(maj::Situation::ModeleInutile) << 0;
    QTest::newRow("modèle plus ancien") << schema::kVersion + 1 << true << int(maj::Situation::ModeleAncien) << 1;
    QTest::newRow("base seule") << schema::kVersion << false << int(maj::Situation::Aucune) << 0;
  }
  void versions() {
    QFETCH(int, versionBase);
    QFETCH(bool, avecModele);
    QFETCH(int, situation);
    QFETCH(int, messages);
    { Ancienne a(base_, {}, versionBase); a.ligne(QStringLiteral("Alerte"), {1, "Fête", 1}); }
    if (avecModele) QVERIFY(schema::creerBase(modele_));
    const QByteArray avant = empreinte(base_);
    QCOMPARE(int(maj::examiner(dossier_)), situation);
    QVERIFY(maj::preparerBase(dossier_, QStringLiteral(" ")));
    QCOMPARE(textes().size(), messages);
    if (messages) QCOMPARE(dialogues::script::boites()[0].icone, dialogues::Icone::Information);
    QVERIFY(!QFile::exists(modele_));
    QVERIFY(!QFile::exists(ancien_));
    QCOMPARE(empreinte(base_), avant);
  }

  void premiereInstallation() {
    QVERIFY(schema::creerBase(modele_));
    QCOMPARE(maj::examiner(dossier_), maj::Situation::Creation);
    QVERIFY(maj::preparerBase(dossier_, QStringLiteral(" ")));
    QVERIFY(!QFile::exists(modele_));
    QCOMPARE(schema::versionBase(base_), schema::kVersion);
    QVERIFY(textes().isEmpty());
  }

  // Whatever stands at Contact.mdb in place of a database (a link to a disk not mounted, a loop,
  // a pipe), with the template beside it: the upgrade and the creation leave it, and the
  // template, as they are, and make no database at the place the link names.
  void baseNonOrdinaire_data() {
    QTest::addColumn<QString>("genre");
    for (const char* g : {"lien mort", "boucle de liens", "tube"}) QTest::newRow(g) << QString::fromUtf8(g);
  }
  void baseNonOrdinaire() {
    QFETCH(QString, genre);
    QVERIFY(schema::creerBase(modele_));
    const QByteArray modele = empreinte(modele_);
    QVERIFY(speciaux::creer(base_, genre));
    const mode_t avant = speciaux::genreDe(base_);
    const QString lien = QFile::symLinkTarget(base_);
    const QString nomme = dossier_ + QStringLiteral("/ailleurs/absent");
    auto inchange = [&] {
      QCOMPARE(speciaux::genreDe(base_), avant);
      QCOMPARE(QFile::symLinkTarget(base_), lien);
      QCOMPARE(empreinte(modele_), modele);
      QVERIFY(!systeme::present(nomme));
    };
    speciaux::Garde garde("base de données qui n'est pas un fichier");
    QVERIFY(!maj::preparerBase(dossier_, QStringLiteral(" ")));
    inchange();
    if (QTest::currentTestFailed()) return;
    QString erreur;
    QVERIFY(!schema::creerBase(base_, &erreur));
    QCOMPARE(erreur, QStringLiteral("le fichier existe déjà"));
    inchange();
    if (QTest::currentTestFailed()) return;
    QVERIFY(textes().isEmpty());  // the start tells it
  }

  // A database of the Windows program dropped into the folder, with no template beside it.
  void baseWindows() {
    const QString nwind = qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/nwind.mdb");
    if (!QFile::exists(nwind)) QSKIP("Jet fixture missing");
    QVERIFY(QFile::copy(nwind, base_));
    const QByteArray avant = empreinte(base_);
    QCOMPARE(maj::examiner(dossier_), maj::Situation::MiseAJour);
    QVERIFY(maj::besoinMiseAJour(dossier_));
    // A Jet template cannot be filled: one is made from the program's layout instead.
    QVERIFY(QFile::copy(nwind, modele_));
    QCOMPARE(maj::examiner(dossier_), maj::Situation::MiseAJour);
    // Not a contacts database: the upgrade reads it and refuses it, leaving it in use.
    QVERIFY(!maj::preparerBase(dossier_, QStringLiteral(" ")));
    QCOMPARE(textes().size(), 3);
    QVERIFY(textes().last().contains(QStringLiteral("n'existe pas")));
    QCOMPARE(empreinte(base_), avant);
    QCOMPARE(QDir(dossier_).entryList(QDir::Files), QStringList{QStringLiteral("Contact.mdb")});
  }

  // The copy from a Jet database, with tables as the Jet reader gives them: rows in the
  // file's order, Yes/No as bool, dates as date-times, numbers as numbers.
  void copieJet() {
    QHash<QString, jet::Table> tables;
    jet::Table adr;
    adr.colonnes = schema::colonnes(QStringLiteral("Adresse"));
    QVariantList l1 = contact(9, QStringLiteral("Bernard"), {QStringLiteral("Amis"), QStringLiteral("0123456789")});
    QVariantList l2 = contact(3, QStringLiteral("Alain"), {});
    for (QVariantList* l : {&l1, &l2}) {
      (*l)[6] = 75001.0;  // a postal code kept as a number
      (*l)[21] = true;
      (*l)[22] = false;
      *l << QStringLiteral("No") << false;
    }
    adr.lignes = {l1, l2};
    tables.insert(QStringLiteral("Adresse"), adr);
    tables.insert(QStringLiteral("Expediteur"), jet::Table{schema::colonnes(QStringLiteral("Expediteur")), {}});
    tables.insert(QStringLiteral("Ville"), jet::Table{schema::colonnes(QStringLiteral("Ville")), {}});
    tables.insert(QStringLiteral("Alerte"), jet::Table{schema::colonnes(QStringLiteral("Alerte")),
                                                       {{qint64(2), QStringLiteral("Fête"), true}, {qint64(1), QStringLiteral("Anniv"), false}}});
    tables.insert(QStringLiteral("Listecoal"), jet::Table{schema::colonnes(QStringLiteral("Listecoal")),
                                                          {{qint64(1), QStringLiteral("alain"), QString(), true}}});
    tables.insert(QStringLiteral("ListeAlerte"),
                  jet::Table{schema::colonnes(QStringLiteral("ListeAlerte")),
                             {{qint64(1), qint64(1), qint64(2), QDateTime(QDate(2021, 7, 14), QTime(0, 0)), true, false,
                               qint64(3), true}}});
    auto lecteur = lecteurDe(tables);
    const QString cible = dossier_ + QStringLiteral("/cible.mdb");
    QVERIFY(schema::creerBase(cible));
    const maj::Resultat r = maj::copier(*lecteur, cible, QStringLiteral("."), 0);
    QVERIFY2(r.reussi, qPrintable(r.erreur));
    QCOMPARE(r.contacts, 2);

    const auto a = lignes(cible, QStringLiteral("Adresse"));
    QCOMPARE(a[0][10].toString(), QStringLiteral("Alain"));  // key order, not file order
    QCOMPARE(a[0][6].toString(), QStringLiteral("75001"));
    QCOMPARE(a[0][21], QVariant(true));
    QCOMPARE(a[0][25], QVariant(true));
    QCOMPARE(a[1][11].toString(), QStringLiteral("01.23.45.67.89"));
    QCOMPARE(a[1][24].toString(), QString());
    const auto al = lignes(cible, QStringLiteral("ListeAlerte"));
    QCOMPARE(al[0][2].toLongLong(), 2);
    QCOMPARE(al[0][3], QVariant(QDate(2021, 7, 14)));
    QCOMPARE(al[0][6].toInt(), 3);
    QCOMPARE(lignes(cible, QStringLiteral("Alerte"))[0][1].toString(), QStringLiteral("Anniv"));

    // A missing table fails the copy.
    tables.remove(QStringLiteral("Ville"));
    QVERIFY(!maj::copier(*lecteurDe(tables),
                         dossier_ + QStringLiteral("/cible.mdb"), QStringLiteral("."), 0)
                 .reussi);
  }

  // What the copy stores, as SQL reads it back, for values typed as the Jet reader gives them.
  void copieJetValeursBrutes() {
    QHash<QString, jet::Table> tables;
    QVariantList c = contact(1, QStringLiteral("Alain"), {});
    c[21] = true;
    c[22] = false;
    c[23] = QStringLiteral("05/06/1990");
    c << QVariant() << true;
    tables.insert(QStringLiteral("Adresse"), jet::Table{schema::colonnes(QStringLiteral("Adresse")), {c}});
    tables.insert(QStringLiteral("Expediteur"), jet::Table{schema::colonnes(QStringLiteral("Expediteur")), {}});
    // Paris names a row that is gone; the two Lyon rows name each other.
    tables.insert(QStringLiteral("Ville"),
                  jet::Table{schema::colonnes(QStringLiteral("Ville")),
                             {{qint64(1), QStringLiteral("75001"), QStringLiteral("Paris"), QStringLiteral("1*9")},
                              {qint64(2), QStringLiteral("69001"), QStringLiteral("Lyon"), QStringLiteral("2*3")},
                              {qint64(3), QStringLiteral("69002"), QStringLiteral("Lyon"), QStringLiteral("2*3")}}});
    tables.insert(QStringLiteral("Alerte"), jet::Table{schema::colonnes(QStringLiteral("Alerte")),
                                                       {{qint64(1), QStringLiteral("Anniv"), true}}});
    tables.insert(QStringLiteral("Listecoal"),
                  jet::Table{schema::colonnes(QStringLiteral("Listecoal")),
                             {{qint64(1), QStringLiteral("Zoé"), QStringLiteral("03/04/1980"), false}}});
    tables.insert(QStringLiteral("ListeAlerte"),
                  jet::Table{schema::colonnes(QStringLiteral("ListeAlerte")),
                             {{qint64(1), qint64(1), qint64(1), QDateTime(QDate(2021, 7, 14), QTime(13, 45)), true,
                               false, qint64(3), true}}});
    auto lecteur = lecteurDe(tables);
    const QString cible = dossier_ + QStringLiteral("/cible.mdb");
    QVERIFY(schema::creerBase(cible));
    const maj::Resultat r = maj::copier(*lecteur, cible, QStringLiteral("."), 0);
    QVERIFY2(r.reussi, qPrintable(r.erreur));

    Connexion cx;
    cx.setFichier(cible);
    auto brut = [&](const QString& sql) {
      QSqlQuery q = cx.requete(sql);
      QVariantList l;
      if (q.next())
        for (int i = 0; i < q.record().count(); ++i) l << q.value(i);
      return l;
    };
    // Birth dates stay the text typed; Yes/No are 1 and 0; a Null text stays Null.
    QCOMPARE(brut(QStringLiteral("SELECT DateNaissance, typeof(ListeRouge), ListeRouge, ListeRougeTravail, "
                                 "DansAlertes, typeof(Photo) FROM Adresse")),
             (QVariantList{QStringLiteral("05/06/1990"), QStringLiteral("integer"), 1, 0, 1, QStringLiteral("null")}));
    QCOMPARE(brut(QStringLiteral("SELECT DDN, Disponible FROM Listecoal")),
             (QVariantList{QStringLiteral("03/04/1980"), 0}));
    // A Jet date and time becomes the ISO date.
    QCOMPARE(brut(QStringLiteral("SELECT \"Date\", Annuelle, AfficherAge FROM ListeAlerte")),
             (QVariantList{QStringLiteral("2021-07-14"), 1, 0}));
    // A town list left with one row of its town is empty, as a save writes it.
    QCOMPARE(brut(QStringLiteral("SELECT group_concat(ListeVille, '|') FROM (SELECT ListeVille FROM Ville ORDER BY \"Index\")")),
             (QVariantList{QStringLiteral("|2*3|2*3")}));
  }

  // A template written by Windows, alone in the folder: the database is made from our layout.
  void premiereInstallationModeleWindows() {
    const QString jet = qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/DateTestDatabase.mdb");
    if (!QFile::exists(jet)) QSKIP("Jet fixture missing");
    QVERIFY(QFile::copy(jet, modele_));
    QCOMPARE(maj::examiner(dossier_), maj::Situation::Creation);
    QVERIFY(maj::preparerBase(dossier_, QStringLiteral(" ")));
    QVERIFY(!QFile::exists(modele_));
    QVERIFY(!jet::estFichierJet(base_));
    QCOMPARE(schema::versionBase(base_), schema::kVersion);
  }

  // A crash after the new database went live but before the old one got its final name.
  void repriseApresInterruption() {
    QVERIFY(schema::creerBase(base_));
    QVERIFY(cp1252::ecrireLignes(dossier_ + QStringLiteral("/Ancien_Contact.tmp"), {QStringLiteral("ancienne")}));
    QVERIFY(maj::preparerBase(dossier_, QStringLiteral(" ")));
    QVERIFY(QFile::exists(ancien_));
    QCOMPARE(cp1252::lireLignes(ancien_, 100)->value(0), QStringLiteral("ancienne"));
    QVERIFY(!QFile::exists(dossier_ + QStringLiteral("/Ancien_Contact.tmp")));
    // A crash before the swap: the work file is still there, the old name goes.
    QVERIFY(cp1252::ecrireLignes(dossier_ + QStringLiteral("/Ancien_Contact.tmp"), {QStringLiteral("lien")}));
    QVERIFY(cp1252::ecrireLignes(dossier_ + QStringLiteral("/Contact_maj.tmp"), {QStringLiteral("travail")}));
    QVERIFY(maj::preparerBase(dossier_, QStringLiteral(" ")));
    QCOMPARE(cp1252::lireLignes(ancien_, 100)->value(0), QStringLiteral("ancienne"));
    QCOMPARE(QDir(dossier_).entryList(QDir::Files).size(), 2);
  }
};

QTEST_MAIN(TstMajBdd)
#include "tst_maj_bdd.moc"
