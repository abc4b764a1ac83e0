/*
 * Holds the database layout in one table, kTables, and derives the rest from it: the name and type
 * lists, the SQL statements and the check of an open database. creerBase runs those statements on
 * a new file, the last of them storing kVersion, which versionBase reads back. Both open a
 * short-lived connection of their own, named from a shared counter, while conforme works on the
 * caller's connection. A change to kTables therefore reaches creation and checking together, and
 * needs a new kVersion.
 */
#include "common/schema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "platform/jet.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace schema {
namespace {
struct Colonne {
  const char* nom;
  const char* type;
};
// The key stands apart because it gets its own declaration. colonnes() puts it first and types()
// leaves it out, so type i belongs to column i + 1: Ville has four names but three types.
struct Table {
  const char* nom;
  const char* cle;
  std::initializer_list<Colonne> colonnes;
};

// Yes/No columns are BOOLEAN and dates DATE: the recordset layer converts them by that name.
const Table kTables[] = {
    {"Adresse", "Index",
     {{"Adr1", "TEXT"}, {"Adr2", "TEXT"}, {"Adr3", "TEXT"}, {"Adr4", "TEXT"}, {"Adr5", "TEXT"},
      {"CodePostal", "TEXT"}, {"VilleContact", "TEXT"}, {"Pays", "TEXT"}, {"Categories", "TEXT"},
      {"NomContact", "TEXT"}, {"Tel", "TEXT"}, {"Fax", "TEXT"}, {"Mail", "TEXT"}, {"Commentaires", "TEXT"},
      {"Portable", "TEXT"}, {"AdresseImportee", "TEXT"}, {"StyleCP", "INTEGER"}, {"Web", "TEXT"},
      {"TelTravail", "TEXT"}, {"Photo", "TEXT"}, {"ListeRouge", "BOOLEAN"}, {"ListeRougeTravail", "BOOLEAN"},
      {"DateNaissance", "TEXT"}, {"DataProt", "TEXT"}, {"DansAlertes", "BOOLEAN"}}},
    {"Expediteur", "Index",
     {{"Adr1", "TEXT"}, {"Adr2", "TEXT"}, {"Adr3", "TEXT"}, {"Adr4", "TEXT"}, {"Adr5", "TEXT"},
      {"CodePostal", "TEXT"}, {"VilleExpediteur", "TEXT"}, {"Pays", "TEXT"}, {"ExpediteurParDefaut", "BOOLEAN"},
      {"StyleCP", "TEXT"}}},
    {"Ville", "Index", {{"CodePostal", "TEXT"}, {"Ville", "TEXT"}, {"ListeVille", "TEXT"}}},
    {"Listecoal", "ID", {{"Nom", "TEXT"}, {"DDN", "TEXT"}, {"Disponible", "BOOLEAN"}}},
    {"Alerte", "ID", {{"Type_alerte", "TEXT"}, {"Disponible", "BOOLEAN"}}},
    {"ListeAlerte", "ID",
     {{"Nom", "INTEGER"}, {"Alerte", "INTEGER"}, {"Date", "DATE"}, {"Annuelle", "BOOLEAN"},
      {"AfficherAge", "BOOLEAN"}, {"JoursAvance", "INTEGER"}, {"GenererAlerte", "BOOLEAN"}}},
};

// Qt connection names are shared by the whole process, and adding a name already in use replaces
// that connection. Each call takes a new number, atomically, so that calls in different threads
// never share one.
std::atomic<int> g_numero{0};
}  // namespace

QStringList tables() {
  QStringList l;
  for (const Table& t : kTables) l << QString::fromLatin1(t.nom);
  return l;
}

QStringList colonnes(const QString& table) {
  for (const Table& t : kTables) {
    if (table.compare(QLatin1String(t.nom), Qt::CaseInsensitive) != 0) continue;
    QStringList l{QString::fromLatin1(t.cle)};
    for (const Colonne& c : t.colonnes) l << QString::fromLatin1(c.nom);
    return l;
  }
  return {};
}

QStringList types(const QString& table) {
  QStringList l;
  for (const Table& t : kTables)
    if (table.compare(QLatin1String(t.nom), Qt::CaseInsensitive) == 0)
      for (const Colonne& c : t.colonnes) l << QString::fromLatin1(c.type);
  return l;
}

// Tables come before the indexes that refer to them. Ville gives CREATE TABLE "Ville" ("Index"
// INTEGER PRIMARY KEY AUTOINCREMENT, "CodePostal" TEXT, "Ville" TEXT, "ListeVille" TEXT). The
// quotes are needed: Index is an SQL keyword.
QStringList instructions() {
  QStringList l;
  for (const Table& t : kTables) {
    QStringList cols{QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT").arg(QLatin1String(t.cle))};
    for (const Colonne& c : t.colonnes) {
      QString d = QStringLiteral("\"%1\" %2").arg(QLatin1String(c.nom), QLatin1String(c.type));
      // A Yes/No column never holds Null: a row inserted without it reads as No.
      if (qstrcmp(c.type, "BOOLEAN") == 0) d += QStringLiteral(" NOT NULL DEFAULT 0");
      cols << d;
    }
    l << QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QLatin1String(t.nom), cols.join(QStringLiteral(", ")));
  }
  // The import finds contacts by name; the alert query orders by date.
  l << QStringLiteral("CREATE INDEX \"Adresse_NomContact\" ON \"Adresse\" (\"NomContact\")");
  l << QStringLiteral("CREATE INDEX \"ListeAlerte_Date\" ON \"ListeAlerte\" (\"Date\")");
  l << QStringLiteral("PRAGMA user_version = %1").arg(kVersion);
  return l;
}

// The closing quote in the prefix makes the whole name match: "Liste" does not find "Listecoal".
// Case is ignored, but the statement returned keeps the spelling of kTables.
QString creationTable(const QString& table) {
  const QString debut = QStringLiteral("CREATE TABLE \"%1\" ").arg(table);
  for (const QString& s : instructions())
    if (s.startsWith(debut, Qt::CaseInsensitive)) return s;
  return {};
}

bool conforme(Connexion& c, const QString& table) {
  QStringList noms;
  QSqlQuery q = c.requete(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
  while (Connexion::suivante(q)) noms << q.value(0).toString();
  const QStringList attendus = colonnes(table);
  // Comparing the sizes first also keeps attendus.at(i) within range below.
  if (noms.size() != attendus.size()) return false;
  for (qsizetype i = 0; i < noms.size(); ++i)
    if (noms.at(i).compare(attendus.at(i), Qt::CaseInsensitive) != 0) return false;
  return true;
}

bool creerBase(const QString& chemin, QString* erreur) {
  // A dangling link too: SQLite would make the file it names, or fail and the link be removed.
  if (systeme::present(chemin)) {
    if (erreur) *erreur = QStringLiteral("le fichier existe déjà");
    return false;
  }
  const QString nom = QStringLiteral("schema%1").arg(++g_numero);
  bool ok = true;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
    db.setDatabaseName(chemin);
    ok = db.open();
    if (ok) {
      QSqlQuery q(db);
      // One transaction holds the whole layout, user_version included; after a failed statement
      // the loop stops and COMMIT is not run.
      ok = q.exec(QStringLiteral("BEGIN"));
      for (const QString& s : instructions()) {
        if (!ok) break;
        ok = q.exec(s);
        if (!ok && erreur) *erreur = q.lastError().text();
      }
      ok = ok && q.exec(QStringLiteral("COMMIT"));
    } else if (erreur) {
      *erreur = db.lastError().text();
    }
    db.close();
  }
  // removeDatabase requires that no QSqlDatabase or QSqlQuery still uses the connection: the inner
  // block exists to destroy db and q before this line.
  QSqlDatabase::removeDatabase(nom);
  // The file was absent when the call began, so what is removed here is the unfinished one. It
  // comes after the close, since some systems refuse to delete an open file.
  if (!ok) QFile::remove(chemin);
  return ok;
}

int versionBase(const QString& chemin) {
  if (!QFile::exists(chemin) || jet::estFichierJet(chemin)) return 0;
  const QString nom = QStringLiteral("schema%1").arg(++g_numero);
  int v = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
    db.setDatabaseName(chemin);
    // Read-only, so that asking for the version neither creates nor alters a file; a lock held by
    // another user is waited for up to five seconds.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open()) {
      QSqlQuery q(db);
      // SQLite may open a file that is no database and fail only at the first statement; v then
      // stays 0.
      if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) v = q.value(0).toInt();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(nom);
  return v;
}

}  // namespace schema
