#pragma once
// The layout of Contact.mdb: six tables whose columns every reader addresses by position.
#include <QString>
#include <QStringList>

class Connexion;

namespace schema {

// Raised by one whenever a table or column changes; kept in PRAGMA user_version.
constexpr int kVersion = 1;

// The statements that create the empty database of the current layout.
QStringList instructions();
// The statement that creates one table of the layout, without its indexes (empty for an unknown
// table).
QString creationTable(const QString& table);
// Column names of a table, in their order (empty for an unknown table).
QStringList colonnes(const QString& table);
QStringList tables();
// Declared types of a table's columns after its key (TEXT, INTEGER, BOOLEAN, DATE), in order.
QStringList types(const QString& table);

// Whether a table of an open database has the layout's columns, in their order (compared
// without regard to case). Every reader addresses them by position: a damaged stored
// declaration (a comma changed) would shift every column after it. False for a missing table.
// Throws ErreurBase when the file cannot be read.
bool conforme(Connexion& c, const QString& table);

// Creates an empty database of the current layout at chemin (which must not exist).
// False when it could not be written; nothing is left behind then.
bool creerBase(const QString& chemin, QString* erreur = nullptr);
// Layout version of a database file: user_version of a SQLite file, 0 for a Jet file or
// a file that cannot be read.
int versionBase(const QString& chemin);

}  // namespace schema
