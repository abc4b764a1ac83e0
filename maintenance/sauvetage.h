#pragma once
// Rows read straight from the pages of a damaged SQLite file, where SQLite itself cannot walk a
// table from its root (root page overwritten, header zeroed, file cut short). The file format
// is SQLite's documented one: every page that is a table leaf has its cells decoded, and a
// record is kept when it fits the known layout of a table (its column count and the kind of
// value each column holds), under its own key. The header is not trusted: its page size, text
// encoding and reserved bytes are checked against the pages themselves. A leaf is its table's
// when the table's tree reaches it once, it is neither page 1 nor another tree's, its keys lie
// within the bounds its parents give and its records fit the table. Where the tree and the free
// list both claim a page, neither proves its rows live: the index does. A record that can be read
// is given back: a row is left out only when the file shows it deleted (on a free page that no
// tree takes, its key and value held by no index, or an older copy of a key that a row shown
// live and whole holds); a counter, a value, never decides it. Every row then passes one check (see Ligne): it comes back unmarked only when the
// file shows it live and whole, else marked; a record whose overflow chain breaks comes back
// with what its leaf holds, marked. The table's indexes settle a key found twice and give back a
// key that damage changed to a row the tree did not take. Every walk is bounded by the file's
// own pages and cells.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

namespace sauvetage {

// The kind of value a column holds.
enum class Genre : char {
  Texte,    // text or Null
  Booleen,  // an integer (a Null takes the column's default, 0)
  Autre,    // a number, a date, a text or Null (INTEGER and DATE columns)
};

struct Disposition {
  QString table;
  QList<Genre> colonnes;  // after the key, which the record holds as Null (INTEGER PRIMARY KEY)
};

// A row comes back unmarked only when the file shows it live (on a leaf its table's own tree
// took, a root read as a leaf among other leaves of the table not counting, or its name and key
// held by a checked entry of an index) and whole (every value read in full, an overflow chain
// that ends where its payload does and shares no page with the free list or a row of another
// key, texts that decode, without NUL), and no index holds its key under another value.
// Otherwise it is marked: douteuse where it may be a deleted row (no index holds its key),
// abimee where its values may not be whole or its own (a text cut where its chain breaks, the
// values after it Null).
struct Ligne {
  qint64 cle = 0;
  QVariantList valeurs;   // every column, the key first
  bool douteuse = false;  // nothing shows it live: the row may have been deleted
  bool abimee = false;    // its values may not be whole, or not its own
};

// An object of the file's schema as its pages give it: a table, an index, a view or a trigger.
// nom: the name two of its three copies give (the name, the table's name, the one its statement
// creates), or the system's table its columns or its records are; sql: its statement, creating
// that name.
struct Objet {
  QString type, nom, sql;
};

struct Lecture {
  bool fichierLu = false;  // the file could be opened and holds at least one page
  bool erreurLecture = false;  // the disk failed to read the file: nothing was read
  // The header's page size, text encoding or reserved bytes are not those the pages are written
  // with: SQLite, which trusts the header, would read the file wrong.
  bool enteteFaux = false;
  QHash<QString, QList<Ligne>> lignes;  // by table, in the order of the pages
  // The tables whose every row was read: their tree whole (its walk holding the indexes' keys),
  // no cell passed over, no key found twice or given back from an index, no row marked, and the
  // rows agreeing with every index read.
  QSet<QString> entieres;
  // The least each table's key counter may be: the counters stored in sqlite_sequence and the
  // highest keys found, those of deleted rows that are still on free pages included.
  QHash<QString, qint64> compteurs;
  // The schema's objects that read, in its order, and the rows of the tables of no known layout
  // that their trees' leaves hold, by table: the key, and the record's values as stored (a rowid
  // column stored as Null). Such a table is in entieres when its tree read whole, every cell.
  QList<Objet> objets;
  QHash<QString, QList<Ligne>> autres;
};

// Every row of these layouts that a leaf of the file still holds; a key found twice is kept
// once: the row an index confirms, else one of a leaf its tree reaches, else one of a page
// otherwise intact, else the first found.
Lecture lire(const QString& fichier, const QList<Disposition>& dispositions);

// A table of a sound file whose rows are checked whole: its root page, and its layout (none for
// a table of the user's: its texts alone are checked).
struct Racine {
  quint32 page = 0;
  const Disposition* disposition = nullptr;
};

// By table of racines, the keys of the rows of a sound file (its header trusted) whose values
// are not whole: a text that does not decode or holds a NUL, bytes where a text of the layout
// belongs. SQLite's check reads no text, and counts overflow pages, not what they hold: a lost
// last one zeroed passes it.
// effacees: the highest key of each table of Contact's layouts that the rows of the free list's
// pages hold (deleted rows). erreurLecture: the disk failed to read the file (nothing was judged).
QList<QList<qint64>> rangeesAbimees(const QString& fichier, const QList<Racine>& racines,
                                    QHash<QString, qint64>* effacees = nullptr, bool* erreurLecture = nullptr);

// The layouts of the tables of Contact.mdb.
QList<Disposition> dispositionsContact();
const Disposition* disposition(const QList<Disposition>& dispositions, const QString& table);

// Whether the columns after the key fit a layout: their number, the kind of each value, texts
// that decode. strict: a Null in a yes/no column does not fit (when several layouts may fit).
// debut: the place of the first of those columns in valeurs. remplacements: a character of
// replacement is one that was written (its stored bytes were checked), not the mark of bytes
// that do not decode.
bool convient(const Disposition& d, const QVariantList& valeurs, bool strict = false, qsizetype debut = 0,
              bool remplacements = false);

// A text that decodes: no character of replacement (unless remplacements), no NUL, no lone
// surrogate.
bool texteLisible(const QString& s, bool remplacements = false);

}  // namespace sauvetage
