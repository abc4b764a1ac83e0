#pragma once
// Read-only access to databases written by the Windows Jet engine (.mdb, Jet 3 and Jet 4),
// through libmdb. The recordset layer uses it to open such a file like any database.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace jet {

// Recognised by its header (a Jet or ACE signature at offset 4), not by its name.
bool estFichierJet(const QString& chemin);

struct Table {
  QStringList colonnes;          // in the table's column order
  QList<QVariantList> lignes;    // one entry per row, a value per column
};

// Table names of the user (system tables left out); nullopt when the file cannot be read.
std::optional<QStringList> tables(const QString& chemin);

// A whole table. Values: text and memo as QString, integer kinds as qint64, Boolean as bool,
// floating kinds as double, Date/Time as QDateTime (a date the library cannot give, such as
// years before 1900, is a null QVariant), Null as a null QVariant.
// nullopt when the file or the table cannot be read (the reason in *erreur; *absente true when
// the file was read and has no such table, false when the file itself is damaged).
std::optional<Table> lireTable(const QString& chemin, const QString& nom, QString* erreur = nullptr,
                               bool* absente = nullptr);

}  // namespace jet
