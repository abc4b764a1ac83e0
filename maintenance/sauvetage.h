#pragma once
// Rows read straight from the pages of a damaged SQLite file, where SQLite itself cannot walk a
// table from its root (root page overwritten, header zeroed, file cut short). The file format
// is SQLite's documented one: every page that is a table leaf has its cells decoded, and a
// record is kept when it fits the known layout of a table (its column count and the kind of
// value each column holds), under its own key. Pages on the free list are passed over, so that
// deleted rows do not come back, whenever the header still names them.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace sauvetage {

// The kind of value a column holds.
enum class Genre : char {
  Texte,    // text or Null
  Booleen,  // an integer, never Null
  Autre,    // a number, a date, a text or Null (INTEGER and DATE columns)
};

struct Disposition {
  QString table;
  QList<Genre> colonnes;  // after the key, which the record holds as Null (INTEGER PRIMARY KEY)
};

struct Ligne {
  qint64 cle = 0;
  QVariantList valeurs;  // the columns after the key
};

struct Lecture {
  bool fichierLu = false;                // the file could be opened and holds at least one page
  QHash<QString, QList<Ligne>> lignes;  // by table, in the order of the pages
  QHash<QString, qint64> sequences;     // sqlite_sequence rows found for these tables
};

// Every row of these layouts that a table leaf page of the file still holds; a key found twice
// is kept once (the first found).
Lecture lire(const QString& fichier, const QList<Disposition>& dispositions);

// The layouts of the tables of Contact.mdb.
QList<Disposition> dispositionsContact();

}  // namespace sauvetage
