// The exchange rules without a window: renumbering, Contact.txt, the workbook.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/schema.h"
#include "exchange/contacttxt.h"
#include "exchange/excel.h"
#include "exchange/liaison.h"
#include "platform/cp1252.h"
#include "platform/recordset.h"

namespace {
// A row of Adresse by column name; a missing column stays Null.
using Ligne = QVariantMap;

QVariantList tout(Connexion& c) {
  QVariantList l;
  QSqlQuery q = c.requete(QStringLiteral("SELECT * FROM Adresse ORDER BY \"Index\""));
  while (q.next()) {
    QVariantList r;
    for (int i = 0; i < 26; ++i) r << q.value(i);
    l << QVariant(r);
  }
  return l;
}
}  // namespace

class TstEchanges : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Connexion> cx_;
  int n_ = 0;

  Connexion& nouvelleBase() {
    cx_ = std::make_unique<Connexion>();
    const QString f = dir_->filePath(QStringLiteral("base%1.mdb").arg(++n_));
    if (!schema::creerBase(f)) qFatal("base");
    cx_->setFichier(f);
    cx_->ouvrir(QStringLiteral("Adresse"));
    return *cx_;
  }
  static qint64 ajouter(Connexion& c, const Ligne& l) {
    QStringList noms, marques;
    QVariantList v;
    for (auto it = l.begin(); it != l.end(); ++it) {
      noms << QStringLiteral("\"%1\"").arg(it.key());
      marques << QStringLiteral("?");
      v << it.value();
    }
    QSqlQuery q = c.requete(QStringLiteral("INSERT INTO Adresse (%1) VALUES (%2)").arg(noms.join(','), marques.join(',')), v);
    return q.lastInsertId().toLongLong();
  }
  static QVariant colonne(Connexion& c, qint64 cle, const QString& nom) {
    QSqlQuery q = c.requete(QStringLiteral("SELECT \"%1\" FROM Adresse WHERE \"Index\"=?").arg(nom), {cle});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<absent>"));
  }
  static QString fiche(const QString& nom, const QString& adr2 = {}, const QString& categories = {},
                       const QString& prot = {}, const QString& style = QStringLiteral("0"),
                       const QString& rouge = QStringLiteral("False"), const QString& alertes = QStringLiteral("False")) {
    QStringList v(23);
    v[1] = adr2;
    v[8] = categories;
    v[14] = style;
    v[18] = rouge;
    v[19] = QStringLiteral("False");
    v[21] = prot;
    v[22] = alertes;
    return QLatin1Char('*') + nom + QStringLiteral("\r\n") + v.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  }
  // A record with these values by column name; the others empty, StyleCP 0, flags False.
  static QString enregistrement(const QString& nom, const QMap<QString, QString>& valeurs = {}) {
    const QStringList colonnes = contacttxt::colonnesFichier();
    QStringList v(colonnes.size());
    v[colonnes.indexOf("StyleCP")] = QStringLiteral("0");
    for (const char* b : {"ListeRouge", "ListeRougeTravail", "DansAlertes"}) v[colonnes.indexOf(b)] = QStringLiteral("False");
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it) {
      const qsizetype i = colonnes.indexOf(it.key());
      if (i < 0) qFatal("colonne %s", qPrintable(it.key()));
      v[i] = it.value();
    }
    return QLatin1Char('*') + nom + QStringLiteral("\r\n") + v.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  }
  // What Debian's interpreter (the one python3-openpyxl is installed for) prints for a script
  // run on a file.
  static QByteArray python(const QString& script, const QString& fichier) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, fichier});
    if (!p.waitForFinished(60000)) return "<délai>";
    return p.readAllStandardOutput();
  }
  static QList<contacttxt::Fiche> lire(const QString& texte) {
    QString e;
    const auto f = contacttxt::analyser(texte, &e);
    if (!f) qWarning() << e;
    return f.value_or(QList<contacttxt::Fiche>());
  }

 private slots:
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    cx_.reset();
    dir_.reset();
  }

  // ---- Renumbering ----

  void renumeroter_data() {
    QTest::addColumn<QVariant>("avant");
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<QVariant>("apres");
    QTest::newRow("points") << QVariant("01.23.45.67.89") << "-" << QVariant("01-23-45-67-89");
    QTest::newRow("impair") << QVariant("12.345") << "-" << QVariant("1-23-45");
    // The international prefix and the country code kept, the trunk 0 left out: the same person.
    QTest::newRow("international") << QVariant("+33 (0)1 23 45 67 89") << "-" << QVariant("+33-1-23-45-67-89");
    QTest::newRow("0033") << QVariant("0033 6 12 34 56 78") << "." << QVariant("00.33.6.12.34.56.78");
    QTest::newRow("service") << QVariant("#31#01 23 45 67 89") << "." << QVariant("#31#01.23.45.67.89");
    QTest::newRow("poste") << QVariant("01 23 45 67 89 poste 12") << "-" << QVariant("01-23-45-67-89 poste 12");
    QTest::newRow("un chiffre") << QVariant("5") << "-" << QVariant("5");
    QTest::newRow("portable") << QVariant("06-12-34-56-78") << "." << QVariant("06.12.34.56.78");
    QTest::newRow("sans séparateur") << QVariant("1 23") << "" << QVariant("123");
    QTest::newRow("plusieurs caractères") << QVariant("0123") << " / " << QVariant("01 / 23");
    QTest::newRow("vide") << QVariant("") << "." << QVariant("");
    QTest::newRow("Null") << QVariant() << "." << QVariant();
    // Nothing to dial: kept as typed, not emptied.
    QTest::newRow("+ seul") << QVariant("+") << "." << QVariant("+");
    // A second number is kept as typed; a "/" as the former separator only separates.
    QTest::newRow("deux numéros") << QVariant("06 12 34 56 78 / 06 98 76 54 32") << "."
                                  << QVariant("06.12.34.56.78 / 06 98 76 54 32");
    QTest::newRow("deux numéros ;") << QVariant("06 12 34 56 78 ; 07 11 22 33 44") << "."
                                    << QVariant("06.12.34.56.78 ; 07 11 22 33 44");
    // Six digits on each side are enough for two numbers; five before the "/" or the ";" make one.
    QTest::newRow("six chiffres avant /") << QVariant("12 34 56 / 06 98 76 54 32") << "."
                                          << QVariant("12.34.56 / 06 98 76 54 32");
    QTest::newRow("six chiffres avant ;") << QVariant("123456 ; 07 11 22 33 44") << "."
                                          << QVariant("12.34.56 ; 07 11 22 33 44");
    QTest::newRow("six chiffres après /") << QVariant("06 12 34 56 78 / 12 34 56") << "."
                                          << QVariant("06.12.34.56.78 / 12 34 56");
    QTest::newRow("cinq chiffres avant /") << QVariant("12 34 5 / 06 98 76 54 32") << "."
                                           << QVariant("1.23.45.06.98.76.54.32");
    QTest::newRow("cinq chiffres avant ;") << QVariant("12345 ; 071122") << "." << QVariant("1.23.45.07.11.22");
    QTest::newRow("cinq chiffres après /") << QVariant("06 12 34 56 78 / 12 34 5") << "."
                                           << QVariant("0.61.23.45.67.81.23.45");
    QTest::newRow("séparateur ;") << QVariant("06 12 34 56 78 ; 07 11 22 33 44") << " ; "
                                  << QVariant("06 ; 12 ; 34 ; 56 ; 78 ; 07 11 22 33 44");
    QTest::newRow("ancien séparateur ;") << QVariant("06 ; 12 ; 34 ; 56 ; 78 ; 07 11 22 33 44") << "."
                                         << QVariant("06.12.34.56.78 ; 07 11 22 33 44");
    QTest::newRow("pleine chasse") << QVariant("０６ １２ ３４ ５６ ７８") << "-" << QVariant("06-12-34-56-78");
    QTest::newRow("ancien séparateur /") << QVariant("01 / 23 / 45 / 67 / 89") << "." << QVariant("01.23.45.67.89");
    QTest::newRow("ancien séparateur /, pauses") << QVariant("01 / 23 / 45 / 67 / 89,1,2,3,4,5,6") << "."
                                                 << QVariant("01.23.45.67.89,1,2,3,4,5,6");
  }
  void renumeroter() {
    QFETCH(QVariant, avant);
    QFETCH(QString, separateur);
    QFETCH(QVariant, apres);
    Connexion& c = nouvelleBase();
    const qint64 k = ajouter(c, {{"NomContact", "A"}, {"Tel", avant}, {"Fax", avant}, {"Portable", avant}, {"TelTravail", avant}});
    const liaison::Bilan b = liaison::renumeroter(c, separateur);
    QVERIFY(!b.erreur);
    QCOMPARE(b.nonReecrites, 0);
    for (const char* nom : {"Tel", "Fax", "Portable", "TelTravail"}) {
      const QVariant v = colonne(c, k, QLatin1String(nom));
      QCOMPARE(v.isNull(), apres.isNull());
      QCOMPARE(v.toString(), apres.toString());
    }
  }

  // Rows already in form are not written; a row that cannot be written (changed or deleted
  // meanwhile) is counted and keeps its numbers; a failure of the database rolls its batch
  // back whole and stops.
  void renumeroterBilan() {
    Connexion& c = nouvelleBase();
    for (int i = 1; i <= 5; ++i) ajouter(c, {{"NomContact", QString::number(i)}, {"Tel", "0123"}, {"Fax", "4567"}});
    ajouter(c, {{"NomContact", "6"}, {"Tel", "01 23"}});
    liaison::Bilan b = liaison::renumeroter(c, QStringLiteral(" "));
    QCOMPARE(b.lignes, 6);
    QCOMPARE(b.reecrites, 5);
    b = liaison::renumeroter(c, QStringLiteral(" "));
    QCOMPARE(b.reecrites, 0);  // nothing to change

    c.executer(QStringLiteral("CREATE TRIGGER garde BEFORE UPDATE ON Adresse WHEN old.\"Index\"=2 "
                              "BEGIN SELECT RAISE(IGNORE); END"));
    b = liaison::renumeroter(c, QStringLiteral("."), 2);
    QVERIFY(!b.erreur);
    QCOMPARE(b.reecrites, 5);
    QCOMPARE(b.nonReecrites, 1);
    QCOMPARE(colonne(c, 2, "Tel").toString(), QStringLiteral("01 23"));
    QCOMPARE(colonne(c, 2, "Fax").toString(), QStringLiteral("45 67"));
    QCOMPARE(colonne(c, 3, "Tel").toString(), QStringLiteral("01.23"));

    c.executer(QStringLiteral("DROP TRIGGER garde"));
    c.executer(QStringLiteral("CREATE TRIGGER verrou BEFORE UPDATE ON Adresse WHEN old.\"Index\"=4 "
                              "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    b = liaison::renumeroter(c, QStringLiteral("-"), 2);
    QVERIFY(b.erreur);
    QCOMPARE(b.erreur->numero(), int(ErreurBase::Verrouille));
    QCOMPARE(b.reecrites, 2);      // rows 1 and 2, the first batch
    QCOMPARE(b.nonReecrites, 4);   // 3 and 4 rolled back, 5 and 6 never tried
    QCOMPARE(colonne(c, 1, "Tel").toString(), QStringLiteral("01-23"));
    QCOMPARE(colonne(c, 3, "Tel").toString(), QStringLiteral("01.23"));
    QCOMPARE(colonne(c, 3, "Fax").toString(), QStringLiteral("45.67"));

    // The same separator chosen again once the lock is gone finishes the rewriting.
    c.executer(QStringLiteral("DROP TRIGGER verrou"));
    b = liaison::renumeroter(c, QStringLiteral("-"), 2);
    QVERIFY(!b.erreur);
    QCOMPARE(b.reecrites, 4);
    QCOMPARE(b.nonReecrites, 0);
    for (qint64 k = 1; k <= 5; ++k) QCOMPARE(colonne(c, k, "Fax").toString(), QStringLiteral("45-67"));
    QCOMPARE(colonne(c, 6, "Tel").toString(), QStringLiteral("01-23"));
  }

  // What the dialog takes as a separator, and what Liaison.cfg's writer takes: a line break in
  // either text would split the file's line.
  void separateurs_data() {
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<QString>("liaison");
    QTest::addColumn<bool>("valide");
    QTest::newRow("blanc") << " " << " - " << true;
    QTest::newRow("vide") << "" << "" << true;
    QTest::newRow("barre") << " / " << ", " << true;
    QTest::newRow("chiffre") << "0" << " - " << false;
    QTest::newRow("guillemet") << "\"" << " - " << false;
    QTest::newRow("lettre") << "x" << " - " << false;
    QTest::newRow("étoile") << "*" << " - " << false;
    QTest::newRow("virgule") << " , " << " - " << false;
    QTest::newRow("plus") << "+" << " - " << false;
    QTest::newRow("point-virgule") << " ; " << " - " << true;
    // Read as numbers read them: a full-width sign is the sign.
    QTest::newRow("étoile pleine chasse") << "＊" << " - " << false;
    QTest::newRow("plus pleine chasse") << "＋" << " - " << false;
    QTest::newRow("chiffre pleine chasse") << "０" << " - " << false;
    QTest::newRow("saut") << "-\n" << " - " << false;
    QTest::newRow("retour") << "\r" << " - " << false;
    QTest::newRow("liaison avec saut") << "." << " -\n" << false;
    QTest::newRow("liaison avec retour") << "." << "\r - " << false;
    // The start reads no more than 20 characters of either.
    QTest::newRow("20 caractères") << QString(20, QLatin1Char('-')) << QString(20, QLatin1Char('/')) << true;
    QTest::newRow("21 caractères") << QString(21, QLatin1Char('-')) << " - " << false;
    QTest::newRow("liaison de 21") << "." << QString(21, QLatin1Char('/')) << false;
  }
  void separateurs() {
    QFETCH(QString, separateur);
    QFETCH(QString, liaison);
    QFETCH(bool, valide);
    qputenv("CONTACT_DOSSIER_PROGRAMME", dir_->path().toUtf8());
    const QString f = dir_->filePath(QStringLiteral("Liaison.cfg"));
    QVERIFY(cp1252::ecrireOctets(f, "\" \",\" - \"\r\n"));
    QCOMPARE(liaison::separateurValide(separateur) && liaison::ecrireFichier(separateur, liaison), valide);
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadOnly));
    const QByteArray octets = x.readAll();
    if (valide)
      QCOMPARE(octets, "\"" + separateur.toLatin1() + "\",\"" + liaison.toLatin1() + "\"\r\n");
    else
      QCOMPARE(octets, QByteArray("\" \",\" - \"\r\n"));  // unchanged
    QVERIFY(!liaison::ecrireFichier(QStringLiteral("-"), liaison + QStringLiteral("\n")));
  }

  // ---- Contact.txt ----

  // 24 lines a record then one empty line, CR LF, Windows-1252; only what the user may see;
  // a line break inside a value becomes a blank; Null StyleCP gives "0".
  void exporter() {
    Connexion& c = nouvelleBase();
    QString erreur;
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QCOMPARE(contacttxt::exporter(c, QStringLiteral("moi"), f, &erreur).value_or(contacttxt::Export{-1, {}}).ecrits, 0);
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadOnly));
    QCOMPARE(x.readAll(), QByteArray("\r\n"));
    x.close();

    ajouter(c, {{"NomContact", "Émile"}, {"Adr2", "12 rue\r\nde la Gare"}, {"Categories", "*Amis*"}, {"Tel", "01 23"},
                {"Commentaires", "secret"}, {"ListeRouge", 1}, {"DataProt", ""}, {"DansAlertes", 1}});
    ajouter(c, {{"NomContact", "Autre"}, {"DataProt", "lui"}});
    ajouter(c, {{"NomContact", "Partagé"}, {"DataProt", "lui$"}, {"StyleCP", 1}});
    ajouter(c, {{"DataProt", "moi"}});
    QCOMPARE(contacttxt::exporter(c, QStringLiteral("moi"), f, &erreur).value_or(contacttxt::Export{-1, {}}).ecrits, 3);
    QVERIFY(x.open(QIODevice::ReadOnly));
    const QByteArray octets = x.readAll();
    QVERIFY(!octets.contains("secret"));
    QVERIFY(!octets.contains("Autre"));
    QVERIFY(octets.startsWith("*\xC9mile\r\n\r\n12 rue de la Gare\r\n"));
    QList<QByteArray> lignes = octets.split('\n');
    QCOMPARE(lignes.takeLast(), QByteArray());
    QCOMPARE(lignes.size(), 3 * 24 + 1);
    for (const QByteArray& l : lignes) QVERIFY(l.endsWith('\r'));
    QCOMPARE(lignes[9], QByteArray("*Amis*\r"));
    QCOMPARE(lignes[15], QByteArray("0\r"));  // Null StyleCP
    QCOMPARE(lignes[19], QByteArray("True\r"));
    QCOMPARE(lignes[23], QByteArray("True\r"));
    QCOMPARE(lignes[24], QByteArray("*Partag\xE9\r"));
    QCOMPARE(lignes[24 + 15], QByteArray("1\r"));
    QCOMPARE(lignes[24 + 22], QByteArray("lui$\r"));
    QCOMPARE(lignes[48], QByteArray("*\r"));  // a name without value
    QCOMPARE(lignes[48 + 22], QByteArray("moi\r"));
    QCOMPARE(lignes[72], QByteArray("\r"));

    // A folder that does not exist: told, never a success.
    erreur.clear();
    QVERIFY(!contacttxt::exporter(c, QStringLiteral("moi"), dir_->filePath(QStringLiteral("absent/Contact.txt")), &erreur));
    QVERIFY(!erreur.isEmpty());
  }

  // One record whose values all differ, line by line against the file's table of lines: a
  // column swapped on both sides would go unseen by a round trip.
  void lignesDuFichier() {
    Connexion& c = nouvelleBase();
    ajouter(c, {{"NomContact", "Nom"}, {"Adr1", "a1"}, {"Adr2", "a2"}, {"Adr3", "a3"}, {"Adr4", "a4"}, {"Adr5", "a5"},
                {"CodePostal", "cp"}, {"VilleContact", "ville"}, {"Pays", "pays"}, {"Categories", "*cat*"},
                {"Tel", "tel"}, {"Fax", "fax"}, {"Mail", "mail"}, {"Commentaires", "notes"}, {"Portable", "port"},
                {"AdresseImportee", "imp"}, {"StyleCP", 1}, {"Web", "web"}, {"TelTravail", "travail"},
                {"Photo", "photo"}, {"ListeRouge", 1}, {"ListeRougeTravail", 0}, {"DateNaissance", "ddn"},
                {"DataProt", "moi"}, {"DansAlertes", 1}});
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QString e;
    QVERIFY(contacttxt::exporter(c, QStringLiteral("moi"), f, &e));
    const QStringList attendu{"*Nom", "a1",  "a2",    "a3",   "a4",      "a5",    "cp",    "ville",
                              "pays", "*cat*", "tel", "fax",  "mail",    "port",  "imp",   "1",
                              "web",  "travail", "photo", "True", "False", "ddn",  "moi",   "True", ""};
    QCOMPARE(contacttxt::lire(f).value_or(QString()).split(QStringLiteral("\r\n")).mid(0, 25), attendu);
    // Read back into an empty database, each line into its column.
    Connexion& b = nouvelleBase();
    contacttxt::importer(b, lire(contacttxt::lire(f).value_or(QString())));
    QSqlQuery q = b.requete(QStringLiteral("SELECT Adr1,Adr2,Adr3,Adr4,Adr5,CodePostal,VilleContact,Pays,Categories,"
                                           "Tel,Fax,Mail,Portable,AdresseImportee,StyleCP,Web,TelTravail,Photo,"
                                           "ListeRouge,ListeRougeTravail,DateNaissance,NomContact FROM Adresse"));
    QVERIFY(q.next());
    QStringList lu;
    for (int i = 0; i < 22; ++i) lu << q.value(i).toString();
    QCOMPARE(lu, (QStringList{"a1", "a2", "a3", "a4", "a5", "cp", "ville", "pays", "*cat*", "tel", "fax", "mail",
                              "port", "imp", "1", "web", "travail", "photo", "1", "0", "ddn", "Nom"}));
  }

  // Characters that Windows-1252 lacks: the file is UTF-8 behind its mark, those contacts are
  // named, and the file imported back into the same database changes and adds nothing. A file
  // of plain French contacts stays Windows-1252 (exporter above).
  void horsWindows() {
    Connexion& c = nouvelleBase();
    ajouter(c, {{"NomContact", "Ñandú Ŝtefan ☎"}, {"Adr2", "Emoji 😀 ligne"}, {"Tel", "01 23"}, {"StyleCP", 0}});
    ajouter(c, {{"NomContact", "Émile"}, {"Adr2", "rue de l'Église"}, {"StyleCP", 1}});
    const QVariantList avant = tout(c);
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QString e;
    const auto fait = contacttxt::exporter(c, QStringLiteral("moi"), f, &e);
    QVERIFY(fait);
    QCOMPARE(fait->ecrits, 2);
    QCOMPARE(fait->horsWindows, QStringList{"Ñandú Ŝtefan ☎"});
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadOnly));
    const QByteArray octets = x.readAll();
    QVERIFY(octets.startsWith("\xEF\xBB\xBF*\xC3\x91" "and\xC3\xBA \xC5\x9C"));
    const contacttxt::Bilan bilan = contacttxt::importer(c, lire(contacttxt::lire(f).value_or(QString())));
    QCOMPARE(bilan.ajoutes, 0);
    QCOMPARE(bilan.completes, 0);
    QCOMPARE(tout(c), avant);
  }

  // Exported, imported into an empty database, imported again: nothing lost, nothing doubled.
  void allerRetour() {
    Connexion& a = nouvelleBase();
    ajouter(a, {{"NomContact", "Dupont"}, {"Adr1", "M. Dupont"}, {"Adr2", "3 rue Haute"}, {"CodePostal", "75001"},
                {"VilleContact", "Paris"}, {"Pays", "France"}, {"Categories", "*Amis*Famille*"}, {"Tel", "01 23"},
                {"Fax", "02"}, {"Mail", "d@x.fr"}, {"Portable", "06"}, {"AdresseImportee", "imp"}, {"StyleCP", 1},
                {"Web", "w.fr"}, {"TelTravail", "03"}, {"Photo", "/p.jpg"}, {"ListeRouge", 1},
                {"ListeRougeTravail", 1}, {"DateNaissance", "01/02/1990"}, {"DataProt", "moi"}, {"DansAlertes", 1}});
    ajouter(a, {{"NomContact", "Martin"}});
    QString e;
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QVERIFY(contacttxt::exporter(a, QStringLiteral("moi"), f, &e));
    const auto texte = cp1252::lireFichier(f, cp1252::kLimiteContacts);
    QVERIFY(texte);

    Connexion& b = nouvelleBase();
    const QList<contacttxt::Fiche> fiches = lire(*texte);
    QCOMPARE(fiches.size(), 2);
    contacttxt::Bilan bilan = contacttxt::importer(b, fiches);
    QCOMPARE(bilan.ajoutes, 2);
    const QVariantList lu = tout(b);
    QCOMPARE(lu.size(), 2);
    const QVariantList dupont = lu[0].toList();
    const QVariantList attendu{1, "M. Dupont", "3 rue Haute", "", "", "", "75001", "Paris", "France",
                               "*Amis*Famille*", "Dupont", "01 23", "02", "d@x.fr", QVariant(), "06", "imp", 1,
                               "w.fr", "03", "/p.jpg", 1, 1, "01/02/1990", "", 0};
    for (int i = 0; i < 26; ++i) {
      QCOMPARE(dupont[i].isNull(), attendu[i].isNull());
      QCOMPARE(dupont[i].toString(), attendu[i].toString());
    }
    bilan = contacttxt::importer(b, fiches);
    QCOMPARE(bilan.ajoutes, 0);
    QCOMPARE(bilan.completes, 0);
    QCOMPARE(tout(b), lu);
  }

  // A database exported then imported into itself: nothing added, nothing changed, also for
  // names the entry dialog stores with blanks around them or a line break, a Null StyleCP and
  // the longest name a card takes.
  void reimportMemeBase_data() {
    QTest::addColumn<QVariant>("nom");
    QTest::addColumn<QVariant>("styleCP");
    QTest::addColumn<QString>("adr2");
    const QString rue = QStringLiteral("rue A");
    QTest::newRow("blanc après") << QVariant("Dupont ") << QVariant(1) << rue;
    QTest::newRow("blancs autour") << QVariant("  Paul  ") << QVariant(0) << rue;
    QTest::newRow("saut de ligne") << QVariant("A\nB") << QVariant(0) << rue;
    QTest::newRow("retour et saut") << QVariant(" A\r\nB") << QVariant(1) << rue;
    QTest::newRow("StyleCP Null") << QVariant("Martin") << QVariant() << rue;
    QTest::newRow("32 767 caractères") << QVariant(QString(contacttxt::kLongueurNom, QLatin1Char('n'))) << QVariant() << rue;
    QTest::newRow("adresse sur plusieurs lignes") << QVariant("Martin") << QVariant(1) << "rue A\r\nBât. B\rEsc. 2\n";
  }
  void reimportMemeBase() {
    QFETCH(QVariant, nom);
    QFETCH(QVariant, styleCP);
    QFETCH(QString, adr2);
    Connexion& c = nouvelleBase();
    ajouter(c, {{"NomContact", nom}, {"Adr2", adr2}, {"StyleCP", styleCP}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", "Autre"}, {"StyleCP", QVariant()}, {"DataProt", ""}});
    const QVariantList avant = tout(c);
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QString e;
    const auto fait = contacttxt::exporter(c, QStringLiteral("moi"), f, &e);
    QVERIFY2(fait, qPrintable(e));
    QVERIFY(fait->refuses.isEmpty());
    const auto texte = contacttxt::lire(f, &e);
    QVERIFY2(texte, qPrintable(e));
    const auto fiches = contacttxt::analyser(*texte, &e);
    QVERIFY2(fiches, qPrintable(e.left(200)));
    const contacttxt::Bilan bilan = contacttxt::importer(c, *fiches);
    QCOMPARE(bilan.ajoutes, 0);
    QCOMPARE(bilan.completes, 0);
    QCOMPARE(bilan.presents, 2);  // each found as it is
    QCOMPARE(tout(c), avant);
  }

  // Contacts sharing a name, also case aside, exported and imported back into their own
  // database: those still as exported are found as they are; those changed since are not
  // completed from another's record, and are counted apart.
  void reimportHomonymes() {
    Connexion& c = nouvelleBase();
    const qint64 martin =
        ajouter(c, {{"NomContact", "Martin"}, {"Mail", "m@a.fr"}, {"Adr2", "1 rue A"}, {"Web", "a.fr"}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", "Martin"}, {"Tel", "01 02"}, {"DataProt", ""}});
    const qint64 dupond = ajouter(c, {{"NomContact", "Dupond"}, {"Mail", "d@b.fr"}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", "DUPOND"}, {"Adr2", "2 rue B"}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", "Seul"}, {"DataProt", ""}});
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QString e;
    QVERIFY2(contacttxt::exporter(c, QStringLiteral("moi"), f, &e), qPrintable(e));
    c.executer(QStringLiteral("UPDATE Adresse SET Web=NULL WHERE \"Index\"=?"), {martin});
    c.executer(QStringLiteral("UPDATE Adresse SET Mail='' WHERE \"Index\"=?"), {dupond});
    const QVariantList avant = tout(c);
    const contacttxt::Bilan bilan = contacttxt::importer(c, lire(contacttxt::lire(f).value_or(QString())));
    QCOMPARE(bilan.ajoutes, 0);
    QCOMPARE(bilan.completes, 0);
    QCOMPARE(bilan.presents, 3);
    QCOMPARE(bilan.homonymes, 2);
    QCOMPARE(bilan.nomsHomonymes, (QStringList{"Martin", "Dupond"}));
    QCOMPARE(tout(c), avant);
  }

  // People who share a name, the table's and the file's: each record of a name new to the
  // table is its own contact; a name held once completes its contact only when a single
  // record bears it; a record found as it is does nothing, and a contact so found answers for
  // one record. Every record falls in one count. The same file imported again changes and
  // adds nothing.
  void homonymes_data() {
    QTest::addColumn<QList<Ligne>>("avant");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QStringList>("apres");  // per row: name|Adr1|Adr2|CodePostal|VilleContact|Tel|Mail|Web|DataProt
    QTest::addColumn<QList<int>>("bilan");   // added, completed, found as they are, nothing to fill, left aside
    QTest::addColumn<QStringList>("noms");   // those left aside
    const QString paul = enregistrement("Martin", {{"Adr1", "Paul Martin"}, {"Tel", "01 11 11 11 11"}});
    const QString anne = enregistrement("Martin", {{"Adr1", "Anne Martin"}, {"Adr2", "3 rue Haute"},
                                                   {"CodePostal", "75001"}, {"VilleContact", "Paris"},
                                                   {"Mail", "anne@martin.fr"}, {"Web", "anne.fr"}});
    const QString livre = paul + anne + enregistrement("Dupond", {{"Mail", "jean@dupond.fr"}}) +
                          enregistrement("DUPOND", {{"Mail", "luc@dupond.fr"}}) +
                          enregistrement("Durand", {{"Tel", "01"}}) + enregistrement("Durand", {{"Tel", "02"}}) +
                          enregistrement("Durand", {{"Tel", "03"}}) + enregistrement("Solo", {{"Web", "solo.fr"}});
    QTest::newRow("carnet vide") << QList<Ligne>{} << livre
                                 << QStringList{"Martin|Paul Martin||||01 11 11 11 11|||",
                                                "Martin|Anne Martin|3 rue Haute|75001|Paris||anne@martin.fr|anne.fr|",
                                                "Dupond||||||jean@dupond.fr||", "DUPOND||||||luc@dupond.fr||",
                                                "Durand|||||01|||", "Durand|||||02|||", "Durand|||||03|||",
                                                "Solo|||||||solo.fr|"}
                                 << QList<int>{8, 0, 0, 0, 0} << QStringList{};
    const Ligne jean{{"NomContact", "Martin"}, {"Tel", "01 99"}};
    const QString jeanLu = "Martin|<null>|<null>|<null>|<null>|01 99|<null>|<null>|<null>";
    QTest::newRow("tenu une fois, deux fiches")
        << QList<Ligne>{jean} << paul + anne + enregistrement("Solo") << QStringList{jeanLu, "Solo||||||||"}
        << QList<int>{1, 0, 0, 0, 2} << QStringList{"Martin"};
    QTest::newRow("tenu une fois, deux fiches à la casse près")
        << QList<Ligne>{{{"NomContact", "Dupond"}}} << enregistrement("DUPOND", {{"Mail", "a"}}) + enregistrement("dupond")
        << QStringList{"Dupond|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"} << QList<int>{0, 0, 0, 0, 2}
        << QStringList{"DUPOND"};
    QTest::newRow("tenu une fois, une fiche")
        << QList<Ligne>{jean} << anne
        << QStringList{"Martin|Anne Martin|3 rue Haute|75001|Paris|01 99|anne@martin.fr|anne.fr|<null>"}
        << QList<int>{0, 1, 0, 0, 0} << QStringList{};
    QTest::newRow("tenu deux fois")
        << QList<Ligne>{jean, {{"NomContact", "MARTIN"}}} << anne
        << QStringList{jeanLu, "MARTIN|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}
        << QList<int>{0, 0, 0, 0, 1} << QStringList{"Martin"};
    // Imported before, then Paul's telephone changed here: Anne is found, Paul left aside.
    const Ligne paulImporte{{"NomContact", "Martin"}, {"Adr1", "Paul Martin"}, {"Tel", "01 22"}, {"StyleCP", 0},
                            {"ListeRouge", 0}, {"ListeRougeTravail", 0}, {"DataProt", ""}, {"DansAlertes", 0}};
    const Ligne anneImportee{{"NomContact", "Martin"}, {"Adr1", "Anne Martin"}, {"Adr2", "3 rue Haute"},
                             {"CodePostal", "75001"}, {"VilleContact", "Paris"}, {"Mail", "anne@martin.fr"},
                             {"Web", "anne.fr"}, {"DataProt", "lui"}, {"DansAlertes", 1}};
    QTest::newRow("importés, puis l'un changé")
        << QList<Ligne>{paulImporte, anneImportee} << paul + anne
        << QStringList{"Martin|Paul Martin|<null>|<null>|<null>|01 22|<null>|<null>|",
                       "Martin|Anne Martin|3 rue Haute|75001|Paris|<null>|anne@martin.fr|anne.fr|lui"}
        << QList<int>{0, 0, 1, 0, 1} << QStringList{"Martin"};
    // Held once with other values, none of them in a column it left empty: nothing to fill.
    const Ligne paulChange{{"NomContact", "Martin"}, {"Adr1", "Paul Martin"}, {"Tel", "01 22"}};
    QTest::newRow("tenu une fois, rien à compléter")
        << QList<Ligne>{paulChange} << paul + enregistrement("Solo")
        << QStringList{"Martin|Paul Martin|<null>|<null>|<null>|01 22|<null>|<null>|<null>", "Solo||||||||"}
        << QList<int>{1, 0, 0, 1, 0} << QStringList{};
    // One contact found as it is answers for one record: the same record twice is one found,
    // the other left aside.
    const QString paulLu = enregistrement("Martin", {{"Adr1", "Paul Martin"}, {"Tel", "01 22"}});
    QTest::newRow("même fiche deux fois, tenue une fois")
        << QList<Ligne>{paulImporte} << paulLu + paulLu
        << QStringList{"Martin|Paul Martin|<null>|<null>|<null>|01 22|<null>|<null>|"} << QList<int>{0, 0, 1, 0, 1}
        << QStringList{"Martin"};
    // The two red-list flags each in its place: on the private line only.
    QTest::newRow("liste rouge du domicile seule")
        << QList<Ligne>{{{"NomContact", "Martin"}, {"Adr1", "Paul Martin"}, {"StyleCP", 0}, {"ListeRouge", 1},
                         {"ListeRougeTravail", 0}}}
        << enregistrement("Martin", {{"Adr1", "Paul Martin"}, {"ListeRouge", "True"}})
        << QStringList{"Martin|Paul Martin|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}
        << QList<int>{0, 0, 1, 0, 0} << QStringList{};
  }
  void homonymes() {
    QFETCH(QList<Ligne>, avant);
    QFETCH(QString, fichier);
    QFETCH(QStringList, apres);
    QFETCH(QList<int>, bilan);
    QFETCH(QStringList, noms);
    Connexion& c = nouvelleBase();
    for (const Ligne& l : avant) ajouter(c, l);
    const QList<contacttxt::Fiche> fiches = lire(fichier + QStringLiteral("\r\n"));
    QVERIFY(!fiches.isEmpty());
    contacttxt::Bilan b = contacttxt::importer(c, fiches);
    QCOMPARE((QList<int>{b.ajoutes, b.completes, b.presents, b.rienACompleter, b.homonymes}), bilan);
    QCOMPARE(b.ajoutes + b.completes + b.presents + b.rienACompleter + b.homonymes, fiches.size());
    QCOMPARE(b.nomsHomonymes, noms);
    QStringList lu;
    QSqlQuery q = c.requete(QStringLiteral("SELECT NomContact,Adr1,Adr2,CodePostal,VilleContact,Tel,Mail,Web,DataProt "
                                           "FROM Adresse ORDER BY \"Index\""));
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < 9; ++i) r << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
      lu << r.join('|');
    }
    QCOMPARE(lu, apres);
    // Again: nothing added, nothing changed.
    const QVariantList une = tout(c);
    b = contacttxt::importer(c, fiches);
    QCOMPARE(b.ajoutes, 0);
    QCOMPARE(b.completes, 0);
    QCOMPARE(tout(c), une);
  }

  // The file is Windows-1252 unless a character does not fit, or its Windows-1252 bytes would
  // read back as UTF-8 ("Ã©" for "é"): every name comes back as typed, into its own database
  // (nothing added or changed) and into an empty one.
  void marque_data() {
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<bool>("marque");
    QTest::newRow("ASCII") << QStringList{"Paul"} << false;
    QTest::newRow("français") << QStringList{"Émile", "Hélène Noël"} << false;
    QTest::newRow("lu comme UTF-8") << QStringList{"Ã©tÃ©"} << true;
    QTest::newRow("avec du Windows-1252") << QStringList{"Hélène", "Ã©tÃ©"} << true;
    QTest::newRow("hors Windows-1252") << QStringList{"Ŝtefan"} << true;
  }
  void marque() {
    QFETCH(QStringList, noms);
    QFETCH(bool, marque);
    Connexion& c = nouvelleBase();
    for (const QString& n : noms) ajouter(c, {{"NomContact", n}, {"DataProt", ""}});
    const QVariantList avant = tout(c);
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QString e;
    QVERIFY2(contacttxt::exporter(c, QStringLiteral("moi"), f, &e), qPrintable(e));
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadOnly));
    QCOMPARE(x.readAll().startsWith("\xEF\xBB\xBF"), marque);
    const auto texte = contacttxt::lire(f, &e);
    QVERIFY2(texte, qPrintable(e));
    const QList<contacttxt::Fiche> fiches = lire(*texte);
    const contacttxt::Bilan bilan = contacttxt::importer(c, fiches);
    QCOMPARE(bilan.ajoutes, 0);
    QCOMPARE(bilan.completes, 0);
    QCOMPARE(tout(c), avant);
    Connexion& b = nouvelleBase();
    contacttxt::importer(b, fiches);
    QStringList lus;
    QSqlQuery q = b.requete(QStringLiteral("SELECT NomContact FROM Adresse ORDER BY \"Index\""));
    while (q.next()) lus << q.value(0).toString();
    QCOMPARE(lus, noms);
  }

  // Unmarked UTF-8 (a Linux editor's file) reads as UTF-8, unmarked Windows-1252 as
  // Windows-1252; lines end with CR LF, CR or LF alike. UTF-16 is refused as such, and a file
  // mixing encodings naming the lines of the rarer one: read either way, names would be stored
  // garbled.
  void codages_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("attendu");  // the first name, or the start of the refusal
    const QString texte = fiche(QStringLiteral("Hélène Noël")) + QStringLiteral("\r\n");
    QTest::newRow("UTF-8 sans marque") << texte.toUtf8() << "Hélène Noël";
    QTest::newRow("UTF-8 marqué") << QByteArray("\xEF\xBB\xBF") + texte.toUtf8() << "Hélène Noël";
    QTest::newRow("Windows-1252") << cp1252::encoder(texte) << "Hélène Noël";
    QString cr = texte, lf = texte, melees = texte;
    cr.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    melees.replace(melees.indexOf(QStringLiteral("\r\n")), 2, QStringLiteral("\r"));
    melees.replace(melees.lastIndexOf(QStringLiteral("\r\n")), 2, QStringLiteral("\n"));
    QTest::newRow("fins de ligne CR") << cp1252::encoder(cr) << "Hélène Noël";
    QTest::newRow("fins de ligne LF") << lf.toUtf8() << "Hélène Noël";
    QTest::newRow("fins de ligne mêlées") << cp1252::encoder(melees) << "Hélène Noël";
    const QString fin = QStringLiteral("\r\n");
    QTest::newRow("UTF-8 et un octet Windows-1252")
        << fiche(QStringLiteral("Hélène Noël"), QStringLiteral("rue de l'Église")).toUtf8() +
               cp1252::encoder(fiche(QStringLiteral("Zoé")) + fin)
        << "Le fichier mélange deux codages de caractères : la plupart de ses lignes sont en UTF-8, mais la ligne 25 "
           "est en Windows-1252 (ANSI). Enregistrez tout le fichier dans un seul codage (ou corrigez cette ligne), "
           "puis importez à nouveau.";
    QTest::newRow("Windows-1252 et des lignes UTF-8")
        << cp1252::encoder(fiche(QStringLiteral("Hélène"), QStringLiteral("rue de l'Église"), QStringLiteral("*École*"))) +
               (fiche(QStringLiteral("Zoé"), QStringLiteral("Noël")) + fin).toUtf8()
        << "Le fichier mélange deux codages de caractères : la plupart de ses lignes sont en Windows-1252 (ANSI), "
           "mais les lignes 25, 27 sont en UTF-8. Enregistrez tout le fichier dans un seul codage (ou corrigez ces "
           "lignes), puis importez à nouveau.";
    // C0 and C1 begin no UTF-8 sequence (they would be overlong forms of ASCII).
    QTest::newRow("Windows-1252 À¿ Á¿") << cp1252::encoder(fiche(QStringLiteral("À¿ Á¿")) + fin) << "À¿ Á¿";
    // As many lines of each: the file is taken for UTF-8, the other line named.
    QTest::newRow("une ligne de chaque codage")
        << fiche(QStringLiteral("Zoé")).toUtf8() + cp1252::encoder(fiche(QStringLiteral("Hélène")) + fin)
        << "Le fichier mélange deux codages de caractères : la plupart de ses lignes sont en UTF-8, mais la ligne 25 "
           "est en Windows-1252 (ANSI). Enregistrez tout le fichier dans un seul codage (ou corrigez cette ligne), "
           "puis importez à nouveau.";
    QTest::newRow("UTF-8 marqué et un octet faux")
        << QByteArray("\xEF\xBB\xBF") + fiche(QStringLiteral("Hélène")).toUtf8() + "*Zo\xE9\r\n" +
               fiche(QString()).mid(3).toUtf8() + "\r\n"
        << "Le fichier est marqué comme écrit en UTF-8, mais la ligne 25 contient des caractères d'un autre codage "
           "(Windows-1252, ANSI ?). Corrigez cette ligne dans un éditeur de texte, puis importez à nouveau.";
    const QString ascii = fiche(QStringLiteral("Noel")) + QStringLiteral("\r\n");
    auto utf16 = [](const QString& t, bool be, bool marque) {
      QByteArray o;
      if (marque) o += be ? "\xFE\xFF" : "\xFF\xFE";
      for (const QChar c : t) {
        const char h = static_cast<char>(c.unicode() >> 8), l = static_cast<char>(c.unicode() & 0xFF);
        o += be ? QByteArray{&h, 1} + QByteArray{&l, 1} : QByteArray{&l, 1} + QByteArray{&h, 1};
      }
      return o;
    };
    const QString refus = QStringLiteral("Le fichier est enregistré en UTF-16");
    QTest::newRow("UTF-16 LE marqué") << utf16(texte, false, true) << refus;
    QTest::newRow("UTF-16 BE marqué") << utf16(texte, true, true) << refus;
    QTest::newRow("UTF-16 LE sans marque") << utf16(ascii, false, false) << refus;
    QTest::newRow("UTF-16 BE sans marque") << utf16(ascii, true, false) << refus;
  }
  void codages() {
    QFETCH(QByteArray, octets);
    QFETCH(QString, attendu);
    const QString f = dir_->filePath(QStringLiteral("Contact.txt"));
    QVERIFY(cp1252::ecrireOctets(f, octets));
    QString e;
    const auto texte = contacttxt::lire(f, &e);
    if (attendu.startsWith(QStringLiteral("Le fichier"))) {
      QVERIFY(!texte);
      QCOMPARE(e.left(attendu.size()), attendu);
      return;
    }
    QVERIFY2(texte, qPrintable(e));
    const QList<contacttxt::Fiche> fiches = lire(*texte);
    QCOMPARE(fiches.size(), 1);
    QCOMPARE(fiches[0].nom, attendu);
  }

  // Contacts the import would refuse are written, and named with the reason: the file would
  // be refused whole at the other end.
  void exportRefuse() {
    Connexion& c = nouvelleBase();
    ajouter(c, {{"NomContact", "Bon"}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", QVariant()}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", " \r\n "}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", "Jean \"Jo\""}, {"DataProt", ""}});
    ajouter(c, {{"NomContact", QString(contacttxt::kLongueurNom + 1, QLatin1Char('x'))}, {"DataProt", ""}});
    QString e;
    const auto fait = contacttxt::exporter(c, QStringLiteral("moi"), dir_->filePath(QStringLiteral("Contact.txt")), &e);
    QVERIFY(fait);
    QCOMPARE(fait->ecrits, 5);
    QStringList lu;
    for (const contacttxt::Refus& r : fait->refuses) lu << r.nom.left(10) + QStringLiteral(" | ") + r.pourquoi.left(30);
    QCOMPARE(lu, (QStringList{" | la fiche n'a pas de nom", " | la fiche n'a pas de nom",
                              "Jean \"Jo\" | le caractère \" est interdit da",
                              "xxxxxxxxxx | le nom compte 32\u202F768 caractère"}));
  }

  // The merge: names matched upper-cased (accents count), the first row in table order,
  // only empty columns filled, flags and protection of known contacts kept.
  void fusion_data() {
    QTest::addColumn<QList<Ligne>>("avant");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QStringList>("apres");  // per row: name|Adr2|Categories|DataProt|StyleCP|ListeRouge|DansAlertes
    QTest::newRow("majuscules") << QList<Ligne>{{{"NomContact", "Dupont"}, {"Adr2", ""}}} << fiche("DUPONT", "rue A")
                                << QStringList{"Dupont|rue A|<null>|<null>|<null>|0|0"};
    QTest::newRow("accent en capitale") << QList<Ligne>{{{"NomContact", "Émile"}}} << fiche("émile", "rue A")
                                        << QStringList{"Émile|rue A|<null>|<null>|<null>|0|0"};
    QTest::newRow("accent") << QList<Ligne>{{{"NomContact", "Emile"}}} << fiche("Émile", "rue A")
                            << QStringList{"Emile|<null>|<null>|<null>|<null>|0|0", "Émile|rue A|||0|0|0"};
    // Two contacts bear the name: which one the record was written from cannot be told.
    QTest::newRow("homonymes") << QList<Ligne>{{{"NomContact", "Martin"}}, {{"NomContact", "MARTIN"}}}
                               << fiche("martin", "x")
                               << QStringList{"Martin|<null>|<null>|<null>|<null>|0|0",
                                              "MARTIN|<null>|<null>|<null>|<null>|0|0"};
    // Letters outside the BMP have capitals too (Deseret).
    QTest::newRow("hors BMP") << QList<Ligne>{{{"NomContact", "𐐨𐐯"}}} << fiche("𐐀𐐇", "a")
                              << QStringList{"𐐨𐐯|a|<null>|<null>|<null>|0|0"};
    QTest::newRow("rempli") << QList<Ligne>{{{"NomContact", "Dupont"}, {"Adr2", "rue B"}, {"Categories", "*Amis*"}, {"StyleCP", 0}}}
                            << fiche("Dupont", "rue A", "*Travail*", "", "1")
                            << QStringList{"Dupont|rue B|*Amis*|<null>|0|0|0"};
    QTest::newRow("protection") << QList<Ligne>{{{"NomContact", "Dupont"}, {"DataProt", ""}}}
                                << fiche("Dupont", {}, {}, "lui") + fiche("Durand", {}, {}, "lui", "0", "True", "True")
                                << QStringList{"Dupont|<null>|<null>||<null>|0|0", "Durand||||0|1|0"};
    QTest::newRow("drapeaux") << QList<Ligne>{{{"NomContact", "Dupont"}, {"ListeRouge", 1}, {"DansAlertes", 1}}}
                              << fiche("Dupont", {}, {}, {}, "0", "False", "False")
                              << QStringList{"Dupont|<null>|<null>|<null>|<null>|1|1"};
    // Two records of one name new to the table: two people, each added.
    QTest::newRow("doublon") << QList<Ligne>{} << fiche("Paul") + fiche("Paul", "x")
                             << QStringList{"Paul||||0|0|0", "Paul|x|||0|0|0"};
    // A StyleCP the file gives fills a Null one, except the 0 that the export writes for none.
    QTest::newRow("StyleCP 1") << QList<Ligne>{{{"NomContact", "Dupont"}}} << fiche("Dupont", {}, {}, {}, "1")
                               << QStringList{"Dupont|<null>|<null>|<null>|1|0|0"};
    // Letter for letter: "ß" has no capital of its own.
    QTest::newRow("ß") << QList<Ligne>{{{"NomContact", "Groß Strauß"}}} << fiche("GROSS STRAUSS", "a") + fiche("GROß STRAUß", "b")
                       << QStringList{"Groß Strauß|b|<null>|<null>|<null>|0|0", "GROSS STRAUSS|a|||0|0|0"};
    QTest::newRow("blancs") << QList<Ligne>{{{"NomContact", "Dupont"}}, {{"Adr1", "sans nom"}}}
                            << fiche("  Dupont ", "a")
                            << QStringList{"Dupont|a|<null>|<null>|<null>|0|0", "<null>|<null>|<null>|<null>|<null>|0|0"};
  }
  void fusion() {
    QFETCH(QList<Ligne>, avant);
    QFETCH(QString, fichier);
    QFETCH(QStringList, apres);
    Connexion& c = nouvelleBase();
    for (const Ligne& l : avant) ajouter(c, l);
    // Lines before the first record are passed over, and counted.
    QList<int> ignorees;
    QString e;
    const QList<contacttxt::Fiche> fiches =
        contacttxt::analyser(QStringLiteral("avant\r\n\r\n") + fichier + QStringLiteral("\r\n"), &e, &ignorees)
            .value_or(QList<contacttxt::Fiche>());
    QVERIFY2(!fiches.isEmpty(), qPrintable(e));
    QCOMPARE(ignorees, (QList<int>{1, 2}));
    contacttxt::importer(c, fiches);
    QStringList lu;
    QSqlQuery q = c.requete(QStringLiteral("SELECT NomContact,Adr2,Categories,DataProt,StyleCP,ListeRouge,DansAlertes "
                                           "FROM Adresse ORDER BY \"Index\""));
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < 7; ++i) r << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
      lu << r.join('|');
    }
    QCOMPARE(lu, apres);
    // Once more: nothing changes.
    contacttxt::importer(c, fiches);
    QCOMPARE(tout(c).size(), apres.size());
  }

  // A malformed or cut file is refused, naming the line; nothing is written.
  void refus_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("erreur");
    const QString deux = fiche("A") + fiche("B");
    QTest::newRow("coupé") << deux.left(deux.size() - 40) << "commencée à la ligne 25";
    QTest::newRow("sans fin") << deux << "la ligne vide qui le termine manque (ligne 49)";
    QTest::newRow("drapeau") << fiche("A").replace("False", "Faux") + "\r\n" << "Ligne 20 : « Faux »";
    QTest::newRow("décalé") << fiche("A").replace("\r\n0\r\n", "\r\n") + "X\r\n\r\n" << "Ligne 21";
    QTest::newRow("StyleCP") << fiche("A", {}, {}, {}, "deux") + "\r\n" << "Ligne 16 : « deux »";
    const QString une = fiche("A", {}, {}, "moi");
    QTest::newRow("dernière ligne") << une.left(une.size() - 7) << "commencée à la ligne 1";
    // The entry dialog's rules for a name.
    QTest::newRow("guillemet") << fiche("A") + fiche("Jean \"Jo\"") + "\r\n"
                               << "Ligne 25 : le caractère \" est interdit dans un nom";
    QTest::newRow("sans nom") << fiche("A") + fiche("") + fiche("   ") + "\r\n" << "Ligne 25 : la fiche n'a pas de nom";
    QTest::newRow("blancs seuls") << fiche("   ") + "\r\n" << "Ligne 1 : la fiche n'a pas de nom";
    QTest::newRow("nom trop long") << fiche(QString(100000, 'x')) + "\r\n"
                                   << QString::fromUtf8("Ligne 1 : le nom compte 100\u202F000 caractères, au-delà des 32\u202F767");
  }
  void refus() {
    QFETCH(QString, texte);
    QFETCH(QString, erreur);
    QString e;
    QVERIFY(!contacttxt::analyser(texte, &e));
    QVERIFY2(e.contains(erreur), qPrintable(e.left(300)));
  }

  // A failure of the database in the middle of an import leaves the table as it was.
  void importInterrompu() {
    Connexion& c = nouvelleBase();
    ajouter(c, {{"NomContact", "Dupont"}});
    c.executer(QStringLiteral("CREATE TRIGGER verrou BEFORE INSERT ON Adresse WHEN new.NomContact='C' "
                              "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    const QVariantList avant = tout(c);
    const auto fiches = lire(fiche("Dupont", "x") + fiche("B") + fiche("C") + "\r\n");
    QCOMPARE(fiches.size(), 3);
    QVERIFY_THROWS_EXCEPTION(ErreurBase, contacttxt::importer(c, fiches));
    QCOMPARE(tout(c), avant);
  }

  // ---- Workbook, read back by a real reader ----

  void classeur() {
    Connexion& c = nouvelleBase();
    const qint64 a = ajouter(c, {{"NomContact", "Dupont"}, {"Adr1", "M. Dupont"}, {"Adr2", "3 rue Haute"}, {"Adr3", ""},
                                 {"Adr4", "Bât. B"}, {"CodePostal", "75001"}, {"VilleContact", "Paris"},
                                 {"Pays", "France"}, {"Tel", "01 23"}, {"Mail", "=1+1"}});
    const qint64 b = ajouter(c, {{"NomContact", "Albert"}});
    const QList<excel::LigneClasseur> lignes = excel::lignes(c, {b, 999, a});
    QCOMPARE(lignes.size(), 2);
    const QString f = dir_->filePath(QStringLiteral("c.xlsx"));
    QString e;
    QVERIFY2(excel::ecrireClasseur(f, lignes, &e), qPrintable(e));
    QVERIFY(!excel::ecrireClasseur(f, lignes, &e));  // never over an existing file
    QVERIFY(excel::nouveauFichier(dir_->path()) != f);

    const char* script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
def c(x): return ws[x]
out = {
 "sheets": wb.sheetnames,
 "row1": [c(col + "1").value for col in "ABCDEFGH"],
 "row2": [c(col + "2").value for col in "ABCDEFGH"],
 "row3": [c(col + "3").value for col in "ABCDEFGH"],
 "row4": [c(col + "4").value for col in "ABCDEFGH"],
 "types4": [c(col + "4").data_type for col in "ABCDEFGH"],
 "h1": [c("A1").font.b, c("A1").font.i, c("A1").font.u, c("A1").font.color.rgb, c("A1").fill.fgColor.rgb,
        c("A1").alignment.horizontal, c("A1").alignment.vertical],
 "a3": [c("A3").font.b, c("B3").font.b, c("H4").alignment.wrap_text, c("B3").alignment.vertical],
 "widths": [ws.column_dimensions[col].width for col in "ABCDEFGH"],
 "rows": ws.max_row,
}
print(json.dumps(out))
)";
    QProcess p;
    // Debian's interpreter, the one that python3-openpyxl is installed for.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), f});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    auto liste = [&](const char* k) {
      QStringList l;
      for (const auto& v : o.value(QLatin1String(k)).toArray()) l << (v.isNull() ? QStringLiteral("<vide>") : v.toVariant().toString());
      return l;
    };
    QCOMPARE(liste("sheets"), QStringList{"CONTACT"});
    QCOMPARE(liste("row1"), (QStringList{"CONTACT", "TEL.  DOMICILE", "TEL.  TRAVAIL", "PORTABLE", "FAX",
                                         "ADRESSE  EMAIL", "PAGE  WEB", "ADRESSE"}));
    QCOMPARE(liste("row2"), QStringList(8, "<vide>"));
    QCOMPARE(liste("row3"), (QStringList{"Albert ", " ", " ", " ", " ", " ", " ", "<vide>"}));
    QCOMPARE(liste("row4"),
             (QStringList{"Dupont ", "01 23 ", " ", " ", " ", "=1+1 ", " ", "3 rue Haute\nBât. B\n75001\nParis"}));
    QCOMPARE(liste("types4"), QStringList(8, "s"));
    QCOMPARE(liste("h1"), (QStringList{"true", "true", "single", "FFFFFFFF", "FF404040", "center", "center"}));
    QCOMPARE(liste("a3"), (QStringList{"true", "false", "true", "center"}));
    const QStringList w = liste("widths");
    QVERIFY(w[5].toDouble() > w[4].toDouble());  // "ADRESSE  EMAIL" wider than "FAX"
    QVERIFY(w[7].toDouble() >= 11 && w[7].toDouble() < 20);  // its longest line, not the whole text
    QCOMPARE(o.value("rows").toInt(), 4);
  }

  // "_xHHHH_" typed in a text stays as typed in the workbook: every "_" that begins one is
  // escaped, overlapping ones too, and control characters (NUL included) are written escaped,
  // so that a spreadsheet shows what was typed. Read back by a real reader.
  void classeurEchappement_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("stocke");  // as sharedStrings.xml holds it
    QTest::newRow("séquence") << "a_x0041_b" << "a_x005F_x0041_b";
    QTest::newRow("minuscules") << "_x00e9_" << "_x005F_x00e9_";
    QTest::newRow("deux") << "_x0041__x0042_" << "_x005F_x0041__x005F_x0042_";
    QTest::newRow("chevauchées") << "_x0041_x0042_" << "_x005F_x0041_x005F_x0042_";
    QTest::newRow("échappement écrit") << "_x005F_x0041_" << "_x005F_x005F_x005F_x0041_";
    QTest::newRow("incomplète") << "_x004_ _x00G1_" << "_x004_ _x00G1_";
    QTest::newRow("contrôle") << QString(QChar(1)) << "_x0001_";
    QTest::newRow("NUL") << QString::fromUtf16(u"Nul\0Byte", 8) << "Nul_x0000_Byte";
    QTest::newRow("retour") << "a\rb" << "a_x000D_b";
    QTest::newRow("retour et saut de ligne") << "3 rue Haute\r\nParis" << "3 rue Haute_x000D_\nParis";
    QTest::newRow("séquence puis contrôle") << QString::fromUtf16(u"_x0041\0", 7) << "_x005F_x0041_x0000_";
  }
  void classeurEchappement() {
    QFETCH(QString, texte);
    QFETCH(QString, stocke);
    excel::LigneClasseur l;
    l.cellules[0] = texte;
    const QString f = dir_->filePath(QStringLiteral("e.xlsx"));
    QString e;
    QStringList coupes;
    QVERIFY2(excel::ecrireClasseur(f, {l}, &e, &coupes), qPrintable(e));
    QCOMPARE(coupes, QStringList());
    const QByteArray lu = python(QStringLiteral("import zipfile,sys,re; x=zipfile.ZipFile(sys.argv[1]).read("
                                                "'xl/sharedStrings.xml').decode(); "
                                                "print(re.findall(r'<t[^>]*>([^<]*)</t>', x)[-1])"),
                                 f);
    QCOMPARE(QString::fromUtf8(lu).chopped(1), stocke);
    // What the writer is handed is that form already: some versions of the library escape no
    // control character themselves, and would write a CR raw.
    QCOMPARE(excel::echapper(texte), stocke);
    // The cell as a spreadsheet reads it: the XML parsed, then every "_xHHHH_" read from left to
    // right (openpyxl's unescape; its cell reader only drops "x005F_").
    const QByteArray cellule = python(QStringLiteral(R"(
import json, sys, zipfile
from xml.etree import ElementTree as ET
from openpyxl.utils.escape import unescape
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
si = ET.fromstring(z.read('xl/sharedStrings.xml')).findall(m + 'si')
c = [c for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(m + 'c') if c.get('r') == 'A3'][0]
print(json.dumps(unescape(''.join(t.text or '' for t in si[int(c.find(m + 'v').text)].iter(m + 't')))))
)"),
                                      f);
    QCOMPARE(QJsonDocument::fromJson("[" + cellule + "]").array().at(0).toString(), texte);
  }

  // A text longer than a cell holds is cut and the contact named; a folder that cannot receive
  // the file is told in French; what a stopped export left behind is cleaned up.
  void classeurLimites() {
    excel::LigneClasseur longue;
    longue.cellules[0] = QStringLiteral("Long ");
    longue.cellules[5] = QString(excel::kLongueurCellule - 1, QLatin1Char('m')) + QStringLiteral("😀 ");
    longue.cellules[7] = QStringLiteral("court");
    QStringList coupes;
    QString e;
    const QString f = dir_->filePath(QStringLiteral("l.xlsx"));
    QVERIFY2(excel::ecrireClasseur(f, {longue}, &e, &coupes), qPrintable(e));
    QCOMPARE(coupes, QStringList{"Long"});
    QCOMPARE(python(QStringLiteral("import openpyxl,sys; c=openpyxl.load_workbook(sys.argv[1]).active['F3'].value; "
                                   "print(len(c), c[-1])"),
                    f)
                 .trimmed(),
             QByteArray("32766 m"));  // never half a character

    // A name of exactly a cell's length loses only the blank after it: not told as cut.
    excel::LigneClasseur pleine;
    pleine.cellules[0] = QString(excel::kLongueurCellule, QLatin1Char('n')) + QLatin1Char(' ');
    pleine.cellules[1] = QString(excel::kLongueurCellule, QLatin1Char('t'));
    coupes.clear();
    QVERIFY2(excel::ecrireClasseur(dir_->filePath(QStringLiteral("p.xlsx")), {pleine}, &e, &coupes), qPrintable(e));
    QCOMPARE(coupes, QStringList());
    // The writer refuses a text whose escaped form is longer than a cell, although it would
    // read back within the limit: cut before the escape, never inside it, and told.
    excel::LigneClasseur echappee;
    echappee.cellules[0] =
        QString(excel::kLongueurCellule - 7, QLatin1Char('n')) + QStringLiteral("_x0041_") + QLatin1Char(' ');
    const QString fe = dir_->filePath(QStringLiteral("x.xlsx"));
    QVERIFY2(excel::ecrireClasseur(fe, {echappee}, &e, &coupes), qPrintable(e));
    QCOMPARE(coupes.size(), 1);
    QCOMPARE(python(QStringLiteral("import openpyxl,sys; c=openpyxl.load_workbook(sys.argv[1]).active['A3'].value; "
                                   "print(len(c), c[-3:])"),
                    fe)
                 .trimmed(),
             QByteArray("32761 nn_"));
    coupes.clear();

    QVERIFY(!excel::ecrireClasseur(dir_->filePath(QStringLiteral("absent/c.xlsx")), {longue}, &e));
    QCOMPARE(e, QStringLiteral("Le fichier du classeur n'a pas pu être créé : le dossier n'existe pas, n'accepte pas "
                               "l'écriture, ou le disque est plein."));
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("absent"))));

    const QString vieux = dir_->filePath(QStringLiteral("Contact 2020.xlsx.part"));
    const QString recent = dir_->filePath(QStringLiteral("Contact 2021.xlsx.part"));
    for (const QString& n : {vieux, recent}) {
      QFile x(n);
      QVERIFY(x.open(QIODevice::WriteOnly));
      x.write("PK");
      x.flush();
      if (n == vieux) QVERIFY(x.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    excel::nettoyer(dir_->path());
    QVERIFY(!QFile::exists(vieux));
    QVERIFY(QFile::exists(recent));  // maybe an export under way
    QVERIFY(QFile::exists(f));
  }
};

QTEST_MAIN(TstEchanges)
#include "tst_echanges.moc"
