#include "maintenance/sauvetage.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "common/schema.h"
#include "platform/cp1252.h"

namespace sauvetage {
namespace {

constexpr char kEntete[] = "SQLite format 3";
constexpr int kLeafTable = 0x0D, kInteriorTable = 0x05;
// Enough texts to tell the encoding; the rest of the file is not read twice.
constexpr int kTextesEchantillon = 2000;

quint32 lire16(const uchar* p) { return (quint32(p[0]) << 8) | p[1]; }
quint32 lire32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }

// A varint of the format (1 to 9 bytes); false when it runs past fin.
bool varint(const uchar*& p, const uchar* fin, qint64& v) {
  quint64 r = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= fin) return false;
    const uchar b = *p++;
    if (i == 8) {
      r = (r << 8) | b;
      v = qint64(r);
      return true;
    }
    r = (r << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      v = qint64(r);
      return true;
    }
  }
  return false;
}

// One value of a record: its serial type and its bytes.
struct Champ {
  int type;
  const uchar* v;
  qint64 n;
  bool texte() const { return type >= 13 && (type & 1); }
};

// The values of a record as SQLite requires it: a header whose types are known and whose sizes
// add up to the record exactly.
// A record's header: p at its first type, finEntete past its last; false when its size does not
// read or lies outside the record.
bool entete(const QByteArray& charge, const uchar*& p, const uchar*& finEntete) {
  const uchar* debut = reinterpret_cast<const uchar*>(charge.constData());
  p = debut;
  qint64 taille = 0;
  if (!varint(p, debut + charge.size(), taille) || taille < 1 || taille > charge.size()) return false;
  finEntete = debut + taille;
  return true;
}

// The next type of a header and the size of its value; false for a type that does not read, a
// reserved one, or a size no record holds.
bool type(const uchar*& p, const uchar* finEntete, qint64& t, qint64& n) {
  if (!varint(p, finEntete, t) || t == 10 || t == 11 || t < 0 || t > (qint64(1) << 31)) return false;
  static const int octets[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  n = t < 10 ? octets[t] : (t - 12 - (t & 1)) / 2;
  return true;
}

bool analyser(const QByteArray& charge, QList<Champ>& champs) {
  champs.resize(0);  // its room kept for the next record
  const uchar* fin = reinterpret_cast<const uchar*>(charge.constData()) + charge.size();
  const uchar *p, *finEntete;
  if (!entete(charge, p, finEntete)) return false;
  const uchar* v = finEntete;
  while (p < finEntete) {
    qint64 t = 0, n = 0;
    if (!type(p, finEntete, t, n)) return false;
    if (n > fin - v) return false;
    champs << Champ{int(t), v, n};
    v += n;
  }
  return p == finEntete && v == fin;
}

// How many of a text's n stored bytes from p decode, up to its first NUL or the first bytes that
// do not (UTF-8, or UTF-16 in the byte order utf16 gives, 1 little-endian, 2 big-endian).
qint64 debutLisible(const uchar* p, qint64 n, int utf16) {
  qint64 i = 0;
  if (utf16) {
    auto unite = [&](qint64 k) { return utf16 == 1 ? char16_t(p[k] | (p[k + 1] << 8)) : char16_t((p[k] << 8) | p[k + 1]); };
    for (; i + 1 < n; i += 2) {
      const char16_t u = unite(i);
      if (u == 0) break;
      if ((u & 0xF800) != 0xD800) continue;
      if (u >= 0xDC00 || i + 3 >= n || (unite(i + 2) & 0xFC00) != 0xDC00) break;
      i += 2;
    }
    return i;
  }
  while (i < n) {
    const uchar b = p[i];
    if (b == 0) break;
    if (b < 0x80) {
      ++i;
      continue;
    }
    int k = 0;
    char32_t u = 0;
    if ((b & 0xE0) == 0xC0) k = 1, u = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) k = 2, u = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) k = 3, u = b & 0x07;
    else break;
    if (n - i <= k) break;
    bool suite = true;
    for (int j = 1; j <= k && suite; ++j) {
      suite = (p[i + j] & 0xC0) == 0x80;
      u = (u << 6) | (p[i + j] & 0x3F);
    }
    static constexpr char32_t kPlusPetit[] = {0, 0x80, 0x800, 0x10000};
    if (!suite || u < kPlusPetit[k] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) break;
    i += k + 1;
  }
  return i;
}

// The values of a record whose bytes end early (its overflow chain broken) or stop decoding (a
// page of its chain lost or another's): its header read whole, every value up to the first that
// does not lie whole in the bytes or, a text, does not decode; that text kept as far as it
// decodes, every value after it Null. False when the header does not read. coupee: whether a
// value was cut.
bool analyserCoupe(const QByteArray& charge, int utf16, QList<Champ>& champs, bool& coupee) {
  champs.resize(0);
  coupee = false;
  const uchar* fin = reinterpret_cast<const uchar*>(charge.constData()) + charge.size();
  const uchar *p, *finEntete;
  if (!entete(charge, p, finEntete)) return false;
  const uchar* v = finEntete;
  while (p < finEntete) {
    qint64 t = 0, n = 0;
    if (!type(p, finEntete, t, n)) return false;
    if (coupee) {
      champs << Champ{0, v, 0};
      continue;
    }
    const qint64 reste = fin - v;
    if (t >= 13 && (t & 1)) {
      const qint64 lus = debutLisible(v, qMin(n, reste), utf16);
      if (lus < n) {
        coupee = true;
        champs << Champ{int(13 + 2 * lus), v, lus};
        continue;
      }
    } else if (n > reste) {
      coupee = true;
      champs << Champ{0, v, 0};
      continue;
    }
    champs << Champ{int(t), v, n};
    v += n;
  }
  return p == finEntete;
}

// A text as stored; one that does not decode reads as a NUL, which no stored text holds, so that
// a character of replacement is one that was written.
QString texte(const Champ& c, int utf16) {
  const char* o = reinterpret_cast<const char*>(c.v);
  if (utf16 == 0) {
    QString s = QString::fromUtf8(o, c.n);
    if (s.contains(QChar::ReplacementCharacter) && s.toUtf8() != QByteArray::fromRawData(o, int(c.n))) return QString(QChar(0));
    return s;
  }
  if (c.n & 1) return QString(QChar(0));  // not UTF-16
  QString s(int(c.n / 2), Qt::Uninitialized);
  for (int i = 0; i < c.n / 2; ++i)
    s[i] = QChar(utf16 == 1 ? ushort(c.v[2 * i] | (c.v[2 * i + 1] << 8)) : ushort((c.v[2 * i] << 8) | c.v[2 * i + 1]));
  return s;
}

QVariant valeur(const Champ& c, int utf16) {
  const int t = c.type;
  if (t == 0) return QVariant();
  if (t <= 6) {
    qint64 x = (c.v[0] & 0x80) ? -1 : 0;
    for (int i = 0; i < c.n; ++i) x = qint64((quint64(x) << 8) | c.v[i]);
    return x;
  }
  if (t == 7) {
    quint64 b = 0;
    for (int i = 0; i < 8; ++i) b = (b << 8) | c.v[i];
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
  }
  if (t == 8 || t == 9) return qint64(t - 8);
  if (c.texte()) return texte(c, utf16);
  return QByteArray(reinterpret_cast<const char*>(c.v), int(c.n));
}

// A text that does not read whole, as far as it reads: bytes that do not decode, a NUL and a lone
// surrogate each become a character of replacement.
QString texteAdouci(const Champ& c, int utf16) {
  QString s;
  if (utf16 == 0) {
    s = QString::fromUtf8(reinterpret_cast<const char*>(c.v), c.n);
  } else {
    s.resize(int(c.n / 2));
    for (int i = 0; i < c.n / 2; ++i)
      s[i] = QChar(utf16 == 1 ? ushort(c.v[2 * i] | (c.v[2 * i + 1] << 8)) : ushort((c.v[2 * i] << 8) | c.v[2 * i + 1]));
    if (c.n & 1) s += QChar::ReplacementCharacter;
  }
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar x = s.at(i);
    if (x.isNull()) {
      s[i] = QChar::ReplacementCharacter;
    } else if (x.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      ++i;
    } else if (x.isSurrogate()) {
      s[i] = QChar::ReplacementCharacter;
    }
  }
  return s;
}

QVariantList valeurs(const QList<Champ>& champs, int utf16) {
  QVariantList l;
  l.reserve(champs.size());
  for (const Champ& c : champs) l << valeur(c, utf16);
  return l;
}

// How well a text reads under an encoding: 0 when it does not decode or holds what no stored
// text holds (controls, unassigned characters); else 1 plus its Latin letters, which tell the
// right byte order of UTF-16 from the wrong one.
qint64 lecture(const QString& s) {
  if (!texteLisible(s)) return 0;
  qint64 latins = 0;
  for (int i = 0; i < s.size(); ++i) {
    char32_t u = s.at(i).unicode();
    if (QChar::isHighSurrogate(u)) u = QChar::surrogateToUcs4(s.at(i), s.at(++i));
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7F && u < 0xA0) ||
        QChar::category(u) == QChar::Other_NotAssigned)
      return 0;
    if (u < 0x250) ++latins;
  }
  return 1 + latins;
}

// Whether the stored bytes of a text are whole: UTF-8 (or UTF-16 in the byte order utf16 gives,
// 1 little-endian, 2 big-endian) that decodes, without a NUL, which no stored text holds (a lost
// overflow page reads as zeros).
bool texteEntier(const uchar* p, qint64 n, int utf16) {
  const uchar* fin = p + n;
  if (utf16) {
    if (n & 1) return false;
    for (; p < fin; p += 2) {
      const char16_t u = utf16 == 1 ? char16_t(p[0] | (p[1] << 8)) : char16_t((p[0] << 8) | p[1]);
      if (u == 0) return false;
      if ((u & 0xF800) != 0xD800) continue;
      if (u >= 0xDC00 || fin - p < 4) return false;
      const char16_t v = utf16 == 1 ? char16_t(p[2] | (p[3] << 8)) : char16_t((p[2] << 8) | p[3]);
      if ((v & 0xFC00) != 0xDC00) return false;
      p += 2;
    }
    return true;
  }
  constexpr quint64 kHauts = 0x8080808080808080ull, kUns = 0x0101010101010101ull;
  // bloc: the last word read was ASCII, so that a run of ASCII is read thirty-two bytes at a time
  // (a NUL, or a byte of 0x80 or above, leaves its high bit in nul | w) and a text of many
  // accents does not try blocks in vain.
  bool bloc = true;
  for (qint64 i = 0; i < n;) {
    if (bloc && n - i >= 32) {
      quint64 w[4];
      std::memcpy(w, p + i, sizeof w);
      const quint64 nul = ((w[0] - kUns) & ~w[0]) | ((w[1] - kUns) & ~w[1]) | ((w[2] - kUns) & ~w[2]) | ((w[3] - kUns) & ~w[3]);
      if (!((nul | w[0] | w[1] | w[2] | w[3]) & kHauts)) {
        i += 32;
        continue;
      }
      bloc = false;
    }
    if (n - i >= 8) {
      // Eight bytes: a NUL among them, or else the ASCII bytes up to the first that is not.
      const quint64 w = qFromLittleEndian<quint64>(p + i);
      if ((w - kUns) & ~w & kHauts) return false;
      const quint64 hauts = w & kHauts;
      if (!hauts) {
        i += 8;
        bloc = true;
        continue;
      }
      i += qCountTrailingZeroBits(hauts) / 8;
    } else if (p[i] < 0x80) {
      if (p[i] == 0) return false;
      ++i;
      continue;
    }
    const uchar b = p[i];
    int k = 0;
    char32_t u = 0;
    if ((b & 0xE0) == 0xC0) k = 1, u = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) k = 2, u = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) k = 3, u = b & 0x07;
    else return false;
    if (n - i <= k) return false;
    for (int j = 1; j <= k; ++j) {
      if ((p[i + j] & 0xC0) != 0x80) return false;
      u = (u << 6) | (p[i + j] & 0x3F);
    }
    static constexpr char32_t kPlusPetit[] = {0, 0x80, 0x800, 0x10000};
    if (u < kPlusPetit[k] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
    i += k + 1;
  }
  return true;
}

// Of a serial type of one byte (below 128): the bytes of its value, with 0x100 for a text's,
// 0x200 for bytes'.
constexpr std::array<quint16, 128> kSortes = [] {
  std::array<quint16, 128> s{};
  constexpr quint16 nombres[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
  for (int t = 0; t < 128; ++t) s[t] = t < 12 ? nombres[t] : quint16(((t - 12) >> 1) | (t & 1 ? 0x100 : 0x200));
  return s;
}();

// Whether the values of a row read from the pages, which fit its layout, are whole: no bytes
// where a text belongs (a serial type damaged from a text's to a blob's). Its texts were decoded
// already: one that does not decode, or holds a NUL, fits no layout.
bool textesEntiers(const Disposition& d, const QVariantList& v) {
  for (int i = 0; i < d.colonnes.size(); ++i)
    if (d.colonnes.at(i) == Genre::Texte && v.at(i + 1).typeId() == QMetaType::QByteArray) return false;
  return true;
}

// A name as SQL writes it from p: "x", `x`, [x], 'x' or a bare word; p moved past it. Empty when
// it does not read.
QString nomSql(const QString& s, qsizetype& p) {
  while (p < s.size() && s.at(p).isSpace()) ++p;
  if (p >= s.size()) return {};
  const QChar o = s.at(p);
  if (o == u'"' || o == u'`' || o == u'\'' || o == u'[') {
    const QChar f = o == u'[' ? QChar(u']') : o;
    QString r;
    for (++p; p < s.size(); ++p) {
      if (s.at(p) != f) {
        r += s.at(p);
        continue;
      }
      if (f != u']' && p + 1 < s.size() && s.at(p + 1) == f) {
        r += f;
        ++p;
        continue;
      }
      ++p;
      return r;
    }
    return {};
  }
  const qsizetype d = p;
  while (p < s.size() && (s.at(p).isLetterOrNumber() || s.at(p) == u'_' || s.at(p) == u'$')) ++p;
  return s.mid(d, p - d);
}

// The name a CREATE statement gives its object, and where it lies in the statement (from debut
// to fin); empty when the statement does not read so far.
QString nomCree(const QString& sql, qsizetype* debut = nullptr, qsizetype* fin = nullptr) {
  static const QRegularExpression creation(
      QStringLiteral("^\\s*CREATE\\s+(?:TEMP\\s+|TEMPORARY\\s+)?(?:UNIQUE\\s+|VIRTUAL\\s+)?(?:TABLE|INDEX|VIEW|TRIGGER)\\s+"
                     "(?:IF\\s+NOT\\s+EXISTS\\s+)?"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = creation.match(sql);
  if (!m.hasMatch()) return {};
  qsizetype p = m.capturedEnd();
  QString nom = nomSql(sql, p);
  qsizetype d = m.capturedEnd();
  // A name given with its schema ("main"."x"): the name is the second.
  qsizetype q = p;
  while (q < sql.size() && sql.at(q).isSpace()) ++q;
  if (!nom.isEmpty() && q < sql.size() && sql.at(q) == u'.') {
    d = q + 1;
    p = q + 1;
    nom = nomSql(sql, p);
  }
  while (d < p && sql.at(d).isSpace()) ++d;
  if (debut) *debut = d;
  if (fin) *fin = p;
  return nom;
}

// The names of the columns a CREATE TABLE statement declares, in order; empty when it does not
// read.
QStringList colonnesDeclarees(const QString& sql) {
  qsizetype p = 0;
  if (nomCree(sql, nullptr, &p).isEmpty()) return {};
  while (p < sql.size() && sql.at(p).isSpace()) ++p;
  if (p >= sql.size() || sql.at(p) != u'(') return {};
  QStringList noms;
  int niveau = 0;
  bool definition = true;  // at the start of a column's definition
  for (++p; p < sql.size();) {
    if (definition) {
      while (p < sql.size() && sql.at(p).isSpace()) ++p;
      const bool nu = p < sql.size() && sql.at(p).isLetter();
      const QString n = nomSql(sql, p);
      if (n.isEmpty()) return {};
      // The table's constraints come after every column.
      static const QStringList contraintes = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                              QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
      if (nu && contraintes.contains(n, Qt::CaseInsensitive)) return noms;
      noms << n;
      definition = false;
      continue;
    }
    const QChar c = sql.at(p);
    if (c == u'"' || c == u'`' || c == u'\'' || c == u'[') {
      if (nomSql(sql, p).isNull() && p >= sql.size()) return {};
      continue;
    }
    if (c == u'(') {
      ++niveau;
    } else if (c == u')') {
      if (niveau == 0) return noms;
      --niveau;
    } else if (c == u',' && niveau == 0) {
      definition = true;
    }
    ++p;
  }
  return {};
}

// The name that two of a table's three copies in the schema give (without regard to case, as
// SQLite tells names apart): its name, its table's name, the one its statement creates. sur:
// the three agree (two when the statement does not read).
QString nomTenu(const QString& nom, const QString& table, const QString& cree, bool& sur) {
  auto meme = [](const QString& a, const QString& b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; };
  sur = meme(nom, table) && (cree.isEmpty() || meme(nom, cree));
  if (meme(nom, table) || meme(nom, cree)) return nom;
  if (meme(table, cree)) return table;
  return cree.isEmpty() ? nom : cree;
}

constexpr qint64 kMin = std::numeric_limits<qint64>::min(), kMax = std::numeric_limits<qint64>::max();
constexpr int kLeafIndex = 0x0A, kInteriorIndex = 0x02;

// A leaf page reached by a table's tree, with the bounds its parents give its keys.
struct Atteinte {
  int arbre;
  qint64 bas, haut;  // the keys of the page lie above bas, up to haut
  bool sure;         // given by parents whose keys rise within their own bounds
  quint32 parent;    // the interior page it hangs from (0: the root itself)
  int profondeur;    // how many interior pages lie above it
};

// An entry of an index: the value it holds and the key of its row.
struct Entree {
  QVariant valeur;
  qint64 cle = 0;
};

// The entries an index leaf read whole lies between: every entry of the index from bas to haut
// is on that leaf (bas and haut themselves may be its parents').
struct Plage {
  Entree bas, haut;
};

// An entry of the schema (sqlite_master) as read: its key, type, name, table's name, statement
// and root page (0 when it has none). sur: the copies of a table's name agree.
struct Inscrit {
  qint64 cle = 0;
  QString type, nom, table, sql;
  qint64 racine = 0;
  bool sur = true;
};

// The tree of a table or of an index, as its root in the schema gives it.
struct Arbre {
  QString table;
  QString index;                              // empty for a table's tree
  const Disposition* disposition = nullptr;   // a table of a known layout
  bool autre = false;                         // a table of no known layout: its rows carried as stored
  bool nomDouteux = false;                    // a table whose copies of its name disagree, of no known name
  quint32 racine = 0;
  int colonne = -1;                           // an index: the column it holds, in a row key first
  bool entier = true;                         // every page reached and taken, none refused or missing
  int profondeur = 0;                         // the depth at which most of its leaves were reached
  QHash<quint32, Atteinte> feuilles;          // the leaves taken, with the bounds they were taken under
  QHash<quint32, quint32> parents;            // interior page: the one it hangs from
  // Interior pages one of whose children was refused: the bounds they and theirs give are not
  // trusted to say where a key does not lie.
  QSet<quint32> suspectes;
  QHash<qint64, QVariant> entrees;            // an index: the value it holds for each key
  QList<Plage> plages;                        // an index: the ranges of its leaves read whole, in order
};

// The one layout that a record fits: strictly if one does, else with Nulls in yes/no columns.
const Disposition* trouver(const QList<Disposition>& dispositions, const QVariantList& v) {
  // v: every column, the key first.
  for (bool strict : {true, false}) {
    const Disposition* trouvee = nullptr;
    int n = 0;
    for (const Disposition& x : dispositions)
      if (convient(x, v, strict, 1, true)) {
        trouvee = &x;
        ++n;
      }
    if (n == 1) return trouvee;
    if (n > 1) return nullptr;  // fits two layouts: nothing tells which
  }
  return nullptr;
}

// A cell of a table leaf as read.
struct Cellule {
  enum Etat { Illisible, Abimee, Autre, Rangee };  // no key; a key, no record; another table's kind; a row
  qint64 cle = 0;
  QVariantList v;  // a row: every column, the key first
  Etat etat = Illisible;
  bool finie = true;  // its overflow chain, if any, ends where its payload does
  bool coupee = false;  // values read up to where its chain breaks or stops decoding, the rest Null
  bool effacee = false;  // on a free page no tree takes, and no index vouches for it: a deleted row
  QList<quint32> debordement;  // the pages of its overflow chain
  QByteArray charge;  // a record on its leaf alone: its bytes, for its texts to be read as far as they read
  bool adoucie = false;  // its texts that do not read whole read as far as they do: not whole
};

// A row found for a table, before the rows found twice are settled.
struct Candidat {
  sauvetage::Ligne ligne;
  quint32 page;
  bool arbre;      // on a leaf its table's tree took
  bool horsPlace;  // its key out of its place on the page: kept only when an index gives it its key
  qint64 bas, haut;  // the keys its place on the page allows: above bas, up to haut
  bool entiere = true;  // its values read whole (see Ligne)
  QList<quint32> debordement;  // the pages of its overflow chain
  bool confirmee = false;   // an index holds its key with its value
  bool contredite = false;  // an index holds its key under another value
  bool effacee = false;  // on an unclaimed leaf, its entry missing where an index was read: maybe a deleted row
  bool libre = false;    // on a page the free list names, whether a tree took it or not
  // Taken by the tree in its place, its key held by no index while a whole one holds its name
  // under another key that fits that place: its key may have been changed by damage.
  bool cleDouteuse = false;
};

class Fichier {
 public:
  Fichier(const uchar* d, qint64 taille, const QList<Disposition>& dispositions)
      : d_(d), taille_(taille), dispositions_(dispositions) {}

  bool preparer() {
    const bool entete = taille_ >= 100 && std::memcmp(d_, kEntete, sizeof kEntete) == 0;
    quint32 tailleEntete = 0, reserveEntete = 0;
    int codageEntete = -1;
    if (entete) {
      quint32 t = lire16(d_ + 16);
      if (t == 1) t = 65536;
      if (t >= 512 && t <= 65536 && (t & (t - 1)) == 0) tailleEntete = t;
      reserveEntete = d_[20];
      const quint32 codage = lire32(d_ + 56);
      codageEntete = codage == 1 ? 0 : codage == 2 ? 1 : codage == 3 ? 2 : -1;
    }
    taille_page_ = choisirTaille(tailleEntete);
    if (!taille_page_) return false;
    pages_ = quint32(qMin<qint64>(taille_ / taille_page_, 0xFFFFFFFFll));
    if (pages_ == 0) return false;
    reserve_ = choisirReserve(reserveEntete);
    utile_ = taille_page_ - reserve_;
    if (entete) {
      // The page count of the header, as SQLite trusts it (written by the same version as the
      // change counter), tells a file cut short.
      const quint32 n = lire32(d_ + 28);
      if (lire32(d_ + 92) == lire32(d_ + 24) && qint64(n) * taille_page_ > taille_) pagesEntete_ = n;
      marquerLibres(lire32(d_ + 32), lire32(d_ + 36));
    } else {
      chercherLibres();
    }
    utf16_ = choisirCodage(codageEntete);
    enteteFaux_ = entete && (taille_page_ != tailleEntete || utf16_ != codageEntete || reserve_ != reserveEntete);
    lireSchema();
    return true;
  }

  // Every row of the layouts that a leaf holds, its table's as its tree and the indexes tell.
  void lire(Lecture& l) {
    QSet<QString> noms;
    for (const Disposition& x : dispositions_) noms.insert(x.table);
    for (const Arbre& a : std::as_const(arbres_))
      if (a.autre) noms.insert(a.table);
    l.objets = objets_;
    for (const Arbre& a : std::as_const(arbres_))
      if (!a.index.isEmpty() && a.colonne > 0)
        if (const Disposition* d = disposition(dispositions_, a.table))
          if (a.colonne <= d->colonnes.size()) index_[d] << &a;
    QHash<QString, QList<Candidat>> candidats;
    QHash<QString, int> passees;  // by table, the cells of its leaves passed over
    QHash<QString, QSet<qint64>> libres;  // by table, the keys of the rows of free pages
    QHash<QString, QList<QPair<qint64, QList<quint32>>>> chainesLibres;  // and their overflow chains
    auto compter = [&](const QString& table, qint64 cle) {
      qint64& s = l.compteurs[table];
      s = qMax(s, cle);
    };
    QList<Cellule> cellules;
    QList<char> convenance, convenancePrise;
    QList<Champ> champs;
    for (quint32 p = 1; p <= pages_; ++p) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      if (page[h] != kLeafTable) continue;
      const QList<Atteinte> atteintes = atteintes_.value(p);
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile_) {
        for (const Atteinte& a : atteintes) refuser(a);
        continue;
      }
      cellules.clear();
      for (quint32 i = 0; i < n; ++i) {
        Cellule x;
        const quint32 c = lire16(page + h + 8 + 2 * i);
        QByteArray charge;
        qint64 annoncee = 0;
        if (c >= h + 8 + 2 * n && c < utile_ &&
            lireCellule(page, c, x.cle, charge, 0, &x.finie, &x.debordement, &x.coupee, &annoncee)) {
          x.etat = Cellule::Abimee;
          bool lu = !x.coupee && analyser(charge, champs);
          if (lu) x.v = valeurs(champs, utf16_);
          // A record that spills, whose chain breaks or whose values fit no layout (a page of its
          // chain lost, or another's): what its leaf and the pages before the fault hold, cut.
          if (!x.debordement.isEmpty() || x.coupee) {
            const bool range = lu && !x.v.isEmpty() && x.v.first().isNull();
            QVariantList w;
            if (range) {
              w = x.v;
              w[0] = x.cle;
            }
            bool coupee = false;
            if ((x.coupee || (range && !trouver(dispositions_, w))) && analyserCoupe(charge, utf16_, champs, coupee) &&
                (coupee || !lu)) {
              x.v = valeurs(champs, utf16_);
              lu = true;
              x.coupee = coupee;
              if (coupee) x.finie = false;
            }
          }
          if (lu) {
            // A row of sqlite_sequence: the name of one of these tables and its counter. Those of
            // free pages too: a counter is never lowered.
            if (x.v.size() == 2 && x.v.at(0).typeId() == QMetaType::QString && noms.contains(x.v.at(0).toString()) &&
                x.v.at(1).typeId() == QMetaType::LongLong) {
              compter(x.v.at(0).toString(), x.v.at(1).toLongLong());
              x.etat = Cellule::Autre;
            } else if (!x.v.isEmpty() && x.v.first().isNull()) {
              x.v[0] = x.cle;
              x.etat = Cellule::Rangee;
            } else {
              x.etat = Cellule::Autre;
            }
          }
        }
        if (x.etat == Cellule::Rangee && x.debordement.isEmpty() && !x.coupee) x.charge = std::move(charge);
        cellules << std::move(x);
      }
      // The trees that take the page: its keys within the bounds the tree gives, its records
      // of the tree's table, reached once.
      int proprietaires = 0;
      Atteinte prise{};
      for (const Atteinte& a : atteintes) {
        Arbre& t = arbres_[a.arbre];
        if (t.feuilles.contains(p) || a.profondeur != t.profondeur) {
          refuser(a);
          continue;
        }
        int dans = 0, hors = 0, va = 0, vaPas = 0;
        convenance.fill(0, cellules.size());
        for (qsizetype i = 0; i < cellules.size(); ++i) {
          Cellule& x = cellules[i];
          if (x.etat == Cellule::Illisible) continue;
          ++(x.cle > a.bas && x.cle <= a.haut ? dans : hors);
          if (!t.disposition || x.etat == Cellule::Abimee) continue;
          convenance[i] = x.etat == Cellule::Rangee && convientAdoucie(*t.disposition, x);
          ++(convenance.at(i) ? va : vaPas);
        }
        if (hors > dans || vaPas > va) {
          refuser(a);
          continue;
        }
        t.feuilles.insert(p, a);
        ++proprietaires;
        prise = a;
        convenancePrise.swap(convenance);
      }
      if (proprietaires > 1) {
        // Taken by two trees: no one's.
        for (const Atteinte& a : atteintes) {
          arbres_[a.arbre].feuilles.remove(p);
          refuser(a);
        }
        proprietaires = 0;
      }
      // Where the tree and the free list both claim a page, neither proves its rows live: the
      // index does (see resoudre).
      const bool libre = libres_.contains(p);
      if (proprietaires == 0 && libre) {
        // A deleted key is never given again while its row is still in the file, nor the pages
        // of its chain taken as whole by another row. A row whose key and value an index holds
        // is live whatever the list says: a damaged list may name a live page.
        bool vivantes = false;
        for (Cellule& x : cellules) {
          const Disposition* t = x.etat == Cellule::Rangee ? trouverAdoucie(x) : nullptr;
          if (t && garantie(*t, x.v)) {
            vivantes = true;
            continue;
          }
          x.effacee = true;
          if (!t) continue;
          libres[t->table].insert(x.cle);
          if (!auDelaDuCompteur(*t, x.cle)) compter(t->table, x.cle);
          if (x.finie && !x.debordement.isEmpty()) chainesLibres[t->table] << qMakePair(x.cle, x.debordement);
        }
        if (!vivantes) continue;
      }
      const Arbre* arbre = proprietaires == 1 ? &arbres_.at(prise.arbre) : nullptr;
      if (arbre && arbre->autre) {
        garderAutres(*arbre, cellules, l, passees);
        continue;
      }
      if (arbre && !arbre->disposition) continue;  // the schema's or the counters' 
      // A page keeps its keys in order, within the bounds its parent gives it: a key out of its
      // place is a damaged one, its row kept aside for an index to give it its key.
      qint64 avant = arbre ? prise.bas : kMin;
      const qint64 haut = arbre ? prise.haut : kMax;
      bool intacte = true;
      for (qsizetype i = 0; i < cellules.size(); ++i) {
        Cellule& x = cellules[i];
        if (x.effacee) continue;  // a deleted row beside rows an index vouches for
        if (x.etat == Cellule::Illisible) {
          intacte = false;
          if (arbre) ++passees[arbre->table];
          continue;
        }
        qsizetype j = i + 1;
        while (j < cellules.size() && cellules.at(j).etat == Cellule::Illisible) ++j;
        const bool suivante = j < cellules.size();
        const qint64 cle = x.cle;
        const bool suivanteHorsPlace = suivante && cellules.at(j).cle <= avant;
        const bool horsPlace = cle <= avant || cle > haut || (suivante && cle >= cellules.at(j).cle && !suivanteHorsPlace);
        // Between the key before it and the one after it.
        const qint64 place = avant, finPlace = suivante && !suivanteHorsPlace && cellules.at(j).cle > avant ? cellules.at(j).cle - 1 : haut;
        if (!horsPlace) avant = cle;
        if (!arbre && x.etat == Cellule::Autre) continue;  // a record of sqlite_master or sqlite_sequence
        const Disposition* t = nullptr;
        if (x.etat == Cellule::Rangee) t = arbre ? (convenancePrise.at(i) ? arbre->disposition : nullptr) : trouverAdoucie(x);
        if (!arbre && t && auDelaDuCompteur(*t, cle)) t = nullptr;
        if (!t) {
          intacte = false;
          if (arbre) ++passees[arbre->table];
          continue;
        }
        if (horsPlace) {
          intacte = false;
          if (arbre) ++passees[arbre->table];
        } else {
          compter(t->table, cle);
        }
        const bool entiere = x.finie && !x.adoucie && textesEntiers(*t, x.v);
        Candidat c{Ligne{cle, std::move(x.v)}, p, arbre && !libre, horsPlace, place, finPlace, entiere, std::move(x.debordement)};
        c.libre = libre;
        candidats[t->table] << std::move(c);
      }
      if (!intacte) abimees_.insert(p);
    }
    for (const Disposition& d : dispositions_)
      resoudre(d, candidats[d.table], passees.value(d.table), libres.value(d.table), chainesLibres.value(d.table), l);
    for (const Arbre& a : std::as_const(arbres_))
      if (a.autre) resoudreAutre(a, passees.value(a.table), l);
  }

  bool enteteFaux() const { return enteteFaux_; }

  // A sound file, as SQLite reads it: its header's page size, reserved bytes and encoding.
  bool preparerEntete() {
    if (taille_ < 100 || std::memcmp(d_, kEntete, sizeof kEntete) != 0) return false;
    quint32 t = lire16(d_ + 16);
    if (t == 1) t = 65536;
    if (t < 512 || t > 65536 || (t & (t - 1)) != 0 || d_[20] > t - 480) return false;
    taille_page_ = t;
    reserve_ = d_[20];
    utile_ = t - reserve_;
    pages_ = quint32(qMin<qint64>(taille_ / t, 0xFFFFFFFFll));
    const quint32 codage = lire32(d_ + 56);
    utf16_ = codage == 2 ? 1 : codage == 3 ? 2 : 0;
    return pages_ > 0;
  }

  // By table of racines, the keys of the rows whose values are not whole (see Ligne), read from
  // the stored bytes without making values of them. SQLite's check counts overflow pages, not
  // what they hold (a lost last one zeroed passes it), and reads no text. The trees' interior
  // pages are walked first; then their leaves are read in the order of the file, one pass.
  QList<QList<qint64>> rangeesAbimees(const QList<Racine>& racines) const {
    QList<QList<qint64>> cles(racines.size());
    // Of each page, the table whose leaf it is; -1 none, -2 an interior page met.
    std::vector<int> arbre(size_t(pages_) + 1, -1);
    std::vector<quint32> file;
    for (qsizetype t = 0; t < racines.size(); ++t) {
      file.assign(1, racines.at(t).page);
      while (!file.empty()) {
        const quint32 p = file.back();
        file.pop_back();
        if (p < 1 || p > pages_ || arbre[p] != -1) continue;
        const uchar* page = d_ + qint64(p - 1) * taille_page_;
        const quint32 h = p == 1 ? 100 : 0;
        const quint32 n = lire16(page + h + 3);
        if (page[h] == kLeafTable) {
          arbre[p] = int(t);
        } else if (page[h] == kInteriorTable && h + 12 + 2 * n <= utile_) {
          arbre[p] = -2;
          for (quint32 k = 0; k < n; ++k) {
            const quint32 c = lire16(page + h + 12 + 2 * k);
            if (c + 4 <= utile_) file.push_back(lire32(page + c));
          }
          file.push_back(lire32(page + h + 8));
        }
      }
    }
    QByteArray tampon;  // a record that spills, gathered; its room kept from one to the next
    for (quint32 p = 1; p <= pages_; ++p) {
      const int t = arbre[p];
      if (t < 0) continue;
      const Disposition* d = racines.at(t).disposition;
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile_) continue;
      const uchar* fin = page + utile_;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 c = lire16(page + h + 8 + 2 * i);
        if (c < h + 8 + 2 * n || c >= utile_) continue;
        const uchar* x = page + c;
        qint64 taille = 0, cle = 0;
        if (!varint(x, fin, taille) || !varint(x, fin, cle) || taille < 0) continue;
        const bool entier = taille <= qint64(utile_) - 35
                                ? taille > fin - x || enregistrementEntier(x, taille, d)
                                : rassembler(x, fin, taille, tampon) &&
                                      enregistrementEntier(reinterpret_cast<const uchar*>(tampon.constData()), taille, d);
        if (!entier) cles[t] << cle;
      }
    }
    return cles;
  }

  // Of a sound file, the highest key of each table of the layouts that the rows of the pages of
  // its free list hold: deleted rows, whose keys are never given again.
  QHash<QString, qint64> clesEffacees() {
    QHash<QString, qint64> cles;
    marquerLibres(lire32(d_ + 32), lire32(d_ + 36));
    QList<Champ> champs;
    for (quint32 p : std::as_const(libres_)) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      if (page[0] != kLeafTable) continue;
      const quint32 n = lire16(page + 3);
      if (8 + 2 * n > utile_) continue;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 c = lire16(page + 8 + 2 * i);
        qint64 cle = 0;
        QByteArray charge;
        if (c < 8 + 2 * n || c >= utile_ || !lireCellule(page, c, cle, charge) || !analyser(charge, champs)) continue;
        QVariantList v = valeurs(champs, utf16_);
        if (v.isEmpty() || !v.first().isNull()) continue;
        v[0] = cle;
        if (const Disposition* t = trouver(dispositions_, v)) cles[t->table] = qMax(cles.value(t->table), cle);
      }
    }
    return cles;
  }

  // The payload of a table leaf cell that spills, from p (past its key), gathered into tampon:
  // false when its chain leaves the file or does not end (0) where the payload does.
  bool rassembler(const uchar* p, const uchar* fin, qint64 taille, QByteArray& tampon) const {
    const qint64 u = utile_;
    const qint64 m = (u - 12) * 32 / 255 - 23, k = m + (taille - m) % (u - 4);
    const qint64 locale = k <= u - 35 ? k : m;
    if (taille > qint64(pages_) * u || locale + 4 > fin - p) return false;
    tampon.resize(taille);
    char* o = tampon.data();
    std::memcpy(o, p, size_t(locale));
    quint32 suite = lire32(p + locale);
    for (qint64 lu = locale; lu < taille;) {
      if (suite < 1 || suite > pages_) return false;
      const uchar* page = d_ + qint64(suite - 1) * taille_page_;
      const qint64 n = qMin<qint64>(taille - lu, u - 4);
      std::memcpy(o + lu, page + 4, size_t(n));
      lu += n;
      suite = lire32(page);
    }
    return suite == 0;
  }

  // Whether the stored values of a record are whole, read where they lie: its texts decode,
  // without NUL; in a table of a known layout (d), no bytes where a text belongs. A record that
  // does not add up is not judged here: SQLite's check read it. Texts that follow one another
  // are checked as one: each then decodes when the whole does and each begins on a character
  // (no UTF-8 continuation byte, no low surrogate, an even length in UTF-16).
  bool enregistrementEntier(const uchar* debut, qint64 taille, const Disposition* d) const {
    const uchar* fin = debut + taille;
    const uchar* p = debut;
    qint64 entete = 0;
    if (!varint(p, fin, entete) || entete < 1 || entete > taille) return true;
    const uchar* const finEntete = debut + entete;
    const uchar* v = finEntete;
    // The texts gathered, not checked yet: from suite to finSuite.
    const uchar* suite = finEntete;
    const uchar* finSuite = finEntete;
    const int utf16 = utf16_;
    // Records written before a column was added hold fewer values.
    const qsizetype colonnes = d ? d->colonnes.size() : 0;
    for (qsizetype k = 0; p < finEntete; ++k) {
      qint64 t = *p;
      if (t < 0x80) {
        ++p;
        if (kSortes[t] <= 0x100) {  // a number, a Null or an empty text
          v += kSortes[t] & 0xFF;
          continue;
        }
      } else {
        // Through copies, so that p and t stay in registers.
        const uchar* q = p;
        qint64 x = 0;
        if (!varint(q, finEntete, x) || x < 0) return true;
        p = q;
        t = x;
        if (t < 14) {
          v += kSortes[t] & 0xFF;
          continue;
        }
      }
      const qint64 n = (t - 12) >> 1;
      if (n > fin - v) return true;
      if (t & 1) {
        if (utf16 == 0 ? (*v & 0xC0) == 0x80 : (n & 1) || ((utf16 == 1 ? v[1] : v[0]) & 0xFC) == 0xDC) return false;
        if (v != finSuite) {
          if (finSuite != suite && !texteEntier(suite, finSuite - suite, utf16)) return false;
          suite = v;
        }
        finSuite = v + n;
      } else if (n > 0 && k >= 1 && k <= colonnes && d->colonnes.at(k - 1) == Genre::Texte) {
        return false;
      }
      v += n;
    }
    return finSuite == suite || texteEntier(suite, finSuite - suite, utf16);
  }

 private:
  // The rows of a leaf of a table of no known layout, as SQLite would read them: every cell's
  // key and record, its values as stored.
  static void garderAutres(const Arbre& a, QList<Cellule>& cellules, Lecture& l, QHash<QString, int>& passees) {
    QList<Ligne>& lignes = l.autres[a.table];
    for (Cellule& x : cellules) {
      // A table of the user's has no category to mark a row with: one whose overflow chain does
      // not end where its payload does is left out, and its table told as read in part.
      if (x.etat == Cellule::Illisible || x.etat == Cellule::Abimee || !x.finie || x.adoucie) {
        ++passees[a.table];
        continue;
      }
      if (x.etat == Cellule::Rangee) x.v[0] = QVariant();
      lignes << Ligne{x.cle, std::move(x.v), false};
    }
  }

  // A record on its leaf that fits a layout but for texts that do not read whole (a byte that is
  // not UTF-8, a NUL): its texts read as far as they do, and the row not whole, so that it comes
  // back marked instead of being passed over. Tried once a cell, where a record does not fit.
  bool adoucir(Cellule& x) const {
    if (x.adoucie || x.charge.isEmpty()) return false;
    QList<Champ> champs;
    if (!analyser(x.charge, champs) || champs.size() != x.v.size()) return false;
    QVariantList v = x.v;
    bool change = false;
    for (qsizetype k = 1; k < champs.size(); ++k) {
      const Champ& c = champs.at(k);
      if (!c.texte() || v.at(k).typeId() != QMetaType::QString || texteLisible(v.at(k).toString(), true)) continue;
      v[k] = texteAdouci(c, utf16_);
      change = true;
    }
    x.charge.clear();
    if (!change) return false;
    x.v = std::move(v);
    x.adoucie = true;
    return true;
  }
  bool convientAdoucie(const Disposition& d, Cellule& x) const {
    return convient(d, x.v, false, 1, true) || (adoucir(x) && convient(d, x.v, false, 1, true));
  }
  const Disposition* trouverAdoucie(Cellule& x) const {
    if (const Disposition* t = trouver(dispositions_, x.v)) return t;
    return adoucir(x) ? trouver(dispositions_, x.v) : nullptr;
  }

  // Such a table is read whole when its tree is, no cell was passed over and no key found twice
  // (the first row of a key stays).
  static void resoudreAutre(const Arbre& a, int passees, Lecture& l) {
    QList<Ligne>& lignes = l.autres[a.table];
    QSet<qint64> cles;
    cles.reserve(lignes.size());
    const qsizetype avant = lignes.size();
    lignes.removeIf([&](const Ligne& x) {
      if (cles.contains(x.cle)) return true;
      cles.insert(x.cle);
      return false;
    });
    if (a.entier && passees == 0 && lignes.size() == avant) l.entieres.insert(a.table);
  }

  // The size under which most pages read as b-tree pages; the header's unless another reads more.
  quint32 choisirTaille(quint32 tailleEntete) const {
    quint32 meilleure = tailleEntete;
    qint64 score = tailleEntete ? pagesBtree(tailleEntete) : 0;
    for (quint32 t : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
      if (t == tailleEntete) continue;
      const qint64 s = pagesBtree(t);
      if (s > score) {
        score = s;
        meilleure = t;
      }
    }
    return meilleure;
  }

  qint64 pagesBtree(quint32 t) const {
    const qint64 n = taille_ / t;
    qint64 bonnes = 0;
    for (qint64 p = 1; p < n; ++p)
      if (pageBtree(d_ + p * t, t)) ++bonnes;
    return bonnes;
  }

  static bool pageBtree(const uchar* page, quint32 t) {
    const uchar type = page[0];
    if (type != 2 && type != 5 && type != 10 && type != 13) return false;
    const quint32 entete = (type == 2 || type == 5) ? 12 : 8;
    const quint32 n = lire16(page + 3);
    quint32 debut = lire16(page + 5);
    if (debut == 0) debut = 65536;
    if (n == 0 || entete + 2 * n > t || debut > t || debut < entete + 2 * n) return false;
    for (quint32 i = 0; i < n; ++i) {
      const quint32 c = lire16(page + entete + 2 * i);
      if (c < debut || c >= t) return false;
    }
    return true;
  }

  // The bytes reserved at the end of each page: the header's value when the cells lie before
  // them and the overflow chains of long records add up with them; else the value under which
  // most of those chains add up (where a chain starts and how many pages it takes depend on the
  // bytes of a page that hold cells), the header's, then none, on a tie.
  quint32 choisirReserve(quint32 entete) const {
    // No cell starts in the reserved bytes, and SQLite wants 480 bytes of a page for its cells.
    quint32 plus = qMin<quint32>(255, taille_page_ - 480);
    // Cells whose reading depends on the value: those that may spill under one of them.
    constexpr int kTemoins = 256;
    QList<quint32> temoins;  // the page's offset in the file, then the cell's
    const qint64 court = qint64(taille_page_) - plus - 35, courtIndex = (court + 35 - 12) * 64 / 255 - 23;
    for (quint32 p = 1; p <= pages_; ++p) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      if (p == 1 ? page[h] != kLeafTable : !pageBtree(page, taille_page_)) continue;
      const quint32 entree = (page[h] == 2 || page[h] == 5) ? 12 : 8;
      const quint32 n = lire16(page + h + 3);
      if (h + entree + 2 * n > taille_page_) continue;
      const uchar type = page[h];
      const uchar* const bout = page + taille_page_;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 c = lire16(page + h + entree + 2 * i);
        if (c >= taille_page_) continue;
        if (c >= taille_page_ - plus) plus = taille_page_ - c - 1;
        // Where a cell that spills under no value ends.
        const uchar* q = page + c + (type == 2 || type == 5 ? 4 : 0);
        qint64 charge = 0, cle = 0;
        if (q >= bout || !varint(q, bout, charge)) continue;
        if (type == kLeafTable && !varint(q, bout, cle)) continue;
        qint64 fin = q - page;
        if (type == kLeafTable) {
          if (charge > court) {
            if (temoins.size() < 2 * kTemoins) temoins << quint32(p - 1) << c;
            continue;
          }
          fin += charge;
        } else if (type != 5) {
          if (charge > courtIndex) continue;
          fin += charge;
        }
        if (fin <= qint64(taille_page_) && fin > qint64(taille_page_ - plus)) plus = taille_page_ - quint32(fin);
      }
    }
    auto score = [&](quint32 r) {
      int s = 0;
      for (qsizetype i = 0; i < temoins.size(); i += 2)
        if (chaineTenue(d_ + qint64(temoins.at(i)) * taille_page_, temoins.at(i + 1), taille_page_ - r)) ++s;
      return s;
    };
    const int tous = int(temoins.size() / 2);
    int meilleur = entete <= plus ? score(entete) : -1;
    if (meilleur == tous) return entete;
    quint32 choix = entete;
    for (quint32 r = 0; r <= plus; ++r) {
      if (r == entete) continue;
      const int s = score(r);
      if (s > meilleur) {
        meilleur = s;
        choix = r;
      }
    }
    return choix <= plus ? choix : 0;
  }

  // Whether a table leaf cell at c ends inside the utile bytes of its page, or its overflow chain
  // holds as many pages as its payload needs and then ends; its pages are only counted.
  bool chaineTenue(const uchar* page, quint32 c, quint32 utile) const {
    const uchar* p = page + c;
    const uchar* fin = page + utile;
    qint64 taille = 0, cle = 0;
    if (c >= utile || !varint(p, fin, taille) || !varint(p, fin, cle) || taille < 0) return false;
    const qint64 u = utile;
    if (taille <= u - 35) return taille <= fin - p;
    if (taille > qint64(pages_) * u) return false;
    const qint64 m = (u - 12) * 32 / 255 - 23;
    const qint64 k = m + (taille - m) % (u - 4);
    const qint64 locale = k <= u - 35 ? k : m;
    if (locale + 4 > fin - p) return false;
    quint32 suite = lire32(p + locale);
    // A loop of pages is found within twice its length (Brent): no set of the pages seen.
    quint32 repere = 0;
    qint64 pas = 0, etape = 1;
    for (qint64 reste = taille - locale; reste > 0; reste -= u - 4) {
      if (suite < 2 || suite > pages_ || suite == repere) return false;
      if (++pas == etape) {
        repere = suite;
        pas = 0;
        etape *= 2;
      }
      suite = lire32(d_ + qint64(suite - 1) * taille_page_);
    }
    return suite == 0;
  }

  // The encoding under which most texts of the leaf pages read; the header's unless another
  // reads more.
  int choisirCodage(int codageEntete) const {
    qint64 lus[3] = {0, 0, 0}, latins[3] = {0, 0, 0};
    int textes = 0;
    QList<Champ> champs;
    for (quint32 p = 1; p <= pages_ && textes < kTextesEchantillon; ++p) {
      if (libres_.contains(p)) continue;
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      if (page[h] != kLeafTable) continue;
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile_) continue;
      for (quint32 i = 0; i < n && textes < kTextesEchantillon; ++i) {
        const quint32 c = lire16(page + h + 8 + 2 * i);
        qint64 cle = 0;
        QByteArray charge;
        if (c < h + 8 + 2 * n || c >= utile_ || !lireCellule(page, c, cle, charge) || !analyser(charge, champs)) continue;
        for (const Champ& x : champs) {
          if (!x.texte() || x.n == 0) continue;
          ++textes;
          for (int e = 0; e < 3; ++e) {
            const qint64 s = lecture(texte(x, e));
            lus[e] += s > 0 ? 1 : 0;
            latins[e] += s;
          }
        }
      }
    }
    // Ties between the two byte orders of UTF-16 are told by the Latin letters.
    int meilleur = codageEntete >= 0 ? codageEntete : 0;
    for (int e = 0; e < 3; ++e)
      if (lus[e] > lus[meilleur] || (lus[e] == lus[meilleur] && latins[e] > latins[meilleur])) meilleur = e;
    return meilleur;
  }

  // The free list as the header names it. Its pages' rows are left out; a page it does not name
  // is not shown live for all that (a list zeroed, cut or damaged names none or part).
  void marquerLibres(quint32 tronc, quint32 total) {
    QSet<quint32> vus;
    while (tronc != 0) {
      if (tronc > pages_ || vus.contains(tronc) || quint32(libres_.size()) >= total) break;
      // A page that does not read as a trunk is not taken as one: it may be a live page.
      const uchar* page = d_ + qint64(tronc - 1) * taille_page_;
      const quint32 n = lire32(page + 4);
      if (8 + 4 * qint64(n) > utile_ || pageBtree(page, taille_page_)) break;
      vus.insert(tronc);
      libres_.insert(tronc);
      for (quint32 i = 0; i < n; ++i) {
        const quint32 f = lire32(page + 8 + 4 * i);
        if (f >= 2 && f <= pages_) libres_.insert(f);
      }
      tronc = lire32(page);
    }
  }

  // Without the header, the free list is found by the look of its trunk pages: the next trunk,
  // a count, then as many numbers of pages of the file.
  void chercherLibres() {
    for (quint32 p = 2; p <= pages_; ++p) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      if (pageBtree(page, taille_page_)) continue;
      const quint32 suite = lire32(page), n = lire32(page + 4);
      if (suite > pages_ || n == 0 || 8 + 4 * qint64(n) > utile_) continue;
      QSet<quint32> feuilles;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 f = lire32(page + 8 + 4 * i);
        if (f < 2 || f > pages_) break;
        feuilles.insert(f);
      }
      if (quint32(feuilles.size()) != n) continue;
      libres_.insert(p);
      libres_.unite(feuilles);
    }
  }

  // A cell's payload of taille bytes from p, its overflow chain followed; x: the most of it a
  // page keeps (the rest spills); u: the bytes of a page that hold cells. finie: whether the
  // chain ends (its last page links to no other) where the payload does; one that goes on may
  // have taken another row's page for a lost one of its own.
  // coupee: a chain that breaks (a page past the end, met twice, or a link to none before the
  // payload ends) gives the bytes read up to there, *coupee set, rather than nothing.
  bool lireCharge(const uchar* p, const uchar* fin, qint64 taille, qint64 x, QByteArray& charge, quint32 u,
                  bool* finie = nullptr, QList<quint32>* chaine = nullptr, bool* coupee = nullptr) const {
    if (taille < 0 || taille > qint64(pages_) * u) return false;
    qint64 locale = taille;
    if (taille > x) {
      const qint64 m = (qint64(u) - 12) * 32 / 255 - 23;
      const qint64 k = m + (taille - m) % (qint64(u) - 4);
      locale = k <= x ? k : m;
    }
    if (locale + (locale < taille ? 4 : 0) > fin - p) return false;
    // A payload whole on its page is read where it lies: the file stays mapped while it is read.
    if (locale == taille) {
      charge = QByteArray::fromRawData(reinterpret_cast<const char*>(p), int(locale));
      return true;
    }
    charge = QByteArray(reinterpret_cast<const char*>(p), int(locale));
    quint32 suite = lire32(p + locale);
    QSet<quint32> vus;
    while (charge.size() < taille) {
      if (suite < 1 || suite > pages_ || vus.contains(suite)) {
        if (!coupee) return false;
        *coupee = true;
        if (finie) *finie = false;
        return true;
      }
      vus.insert(suite);
      if (chaine) *chaine << suite;
      const uchar* o = d_ + qint64(suite - 1) * taille_page_;
      const qint64 n = qMin<qint64>(taille - charge.size(), qint64(u) - 4);
      charge.append(reinterpret_cast<const char*>(o + 4), int(n));
      suite = lire32(o);
    }
    if (finie) *finie = suite == 0;
    return true;
  }

  // A table leaf cell: its key and its whole payload (overflow pages followed).
  // utile: the bytes of a page that hold cells, when not yet known.
  bool lireCellule(const uchar* page, quint32 c, qint64& cle, QByteArray& charge, quint32 utile = 0,
                   bool* finie = nullptr, QList<quint32>* chaine = nullptr, bool* coupee = nullptr,
                   qint64* annoncee = nullptr) const {
    const quint32 u = utile ? utile : utile_;
    const uchar* p = page + c;
    const uchar* fin = page + u;
    qint64 taille = 0;
    if (!varint(p, fin, taille) || !varint(p, fin, cle)) return false;
    if (annoncee) *annoncee = taille;
    return lireCharge(p, fin, taille, qint64(u) - 35, charge, u, finie, chaine, coupee);
  }

  // An index cell from p: a value and the key of its row, kept in a.entrees (and in lue).
  bool lireEntree(Arbre& a, const uchar* page, const uchar* p, Entree* lue = nullptr) const {
    const uchar* fin = page + utile_;
    qint64 taille = 0;
    QByteArray charge;
    QList<Champ>& champs = champs_;
    if (!varint(p, fin, taille) || !lireCharge(p, fin, taille, (qint64(utile_) - 12) * 64 / 255 - 23, charge, utile_) ||
        !analyser(charge, champs) || champs.size() != 2)
      return false;
    const Champ& k = champs.last();
    if (k.type < 1 || k.type > 9 || k.type == 7) return false;
    const qint64 cle = valeur(k, utf16_).toLongLong();
    QVariant v = valeur(champs.first(), utf16_);
    if (lue) *lue = Entree{v, cle};
    const auto e = a.entrees.constFind(cle);
    if (e != a.entrees.cend()) return *e == v;  // one key under two values: damaged
    a.entrees.insert(cle, std::move(v));
    return true;
  }

  // The order of an index's entries, as SQLite keeps them: Null, then numbers, texts (their
  // stored bytes compared), blobs; then the key.
  int comparer(const Entree& a, const Entree& b) const {
    auto classe = [](const QVariant& v) {
      switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double:
          return 1;
        case QMetaType::QString:
          return 2;
        case QMetaType::QByteArray:
          return 3;
        default:
          return 0;
      }
    };
    const int ca = classe(a.valeur), cb = classe(b.valeur);
    if (ca != cb) return ca < cb ? -1 : 1;
    int r = 0;
    if (ca == 1) {
      if (a.valeur.typeId() == QMetaType::LongLong && b.valeur.typeId() == QMetaType::LongLong) {
        const qint64 x = a.valeur.toLongLong(), y = b.valeur.toLongLong();
        r = x < y ? -1 : x > y ? 1 : 0;
      } else {
        const double x = a.valeur.toDouble(), y = b.valeur.toDouble();
        r = x < y ? -1 : x > y ? 1 : 0;
      }
    } else if (ca == 2) {
      r = comparerTextes(*static_cast<const QString*>(a.valeur.constData()), *static_cast<const QString*>(b.valeur.constData()));
    } else if (ca == 3) {
      const QByteArray& x = *static_cast<const QByteArray*>(a.valeur.constData());
      const QByteArray& y = *static_cast<const QByteArray*>(b.valeur.constData());
      const int m = std::memcmp(x.constData(), y.constData(), size_t(qMin(x.size(), y.size())));
      r = m != 0 ? (m < 0 ? -1 : 1) : x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    if (r != 0) return r;
    return a.cle < b.cle ? -1 : a.cle > b.cle ? 1 : 0;
  }

  // Two texts in the order of their bytes as the file stores them: UTF-8 (the order of the
  // code points), UTF-16 little-endian (low byte first) or big-endian (the order of the units).
  int comparerTextes(const QString& a, const QString& b) const {
    const char16_t* x = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.utf16());
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
      if (x[i] == y[i]) continue;
      quint32 u = x[i], v = y[i];
      if (utf16_ == 0) {
        // Surrogates stand for code points above every other unit.
        if (u >= 0xD800) u += u >= 0xE000 ? -0x800 : 0x2000;
        if (v >= 0xD800) v += v >= 0xE000 ? -0x800 : 0x2000;
      } else if (utf16_ == 1) {
        u = ((u & 0xFF) << 8) | (u >> 8);
        v = ((v & 0xFF) << 8) | (v >> 8);
      }
      return u < v ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  }

  // Whether an entry lies where a leaf of the index read whole holds every entry.
  bool dansPlage(const Arbre& a, const Entree& e) const {
    const auto i = std::partition_point(a.plages.cbegin(), a.plages.cend(),
                                        [&](const Plage& p) { return comparer(p.bas, e) <= 0; });
    return i != a.plages.cbegin() && comparer(e, std::prev(i)->haut) <= 0;
  }

  // A page a tree reached was refused: the tree is not whole, and the bounds given by the pages
  // above it are not trusted any more.
  void refuser(const Atteinte& a) { refuser(arbres_[a.arbre], a.parent); }
  static void refuser(Arbre& a, quint32 parent) {
    a.entier = false;
    for (quint32 q = parent; q != 0 && !a.suspectes.contains(q); q = a.parents.value(q)) a.suspectes.insert(q);
  }
  static bool suspecte(const Arbre& a, quint32 parent) {
    for (quint32 q = parent; q != 0; q = a.parents.value(q))
      if (a.suspectes.contains(q)) return true;
    return false;
  }

  // The pages reached from a root: a table's leaves are noted with their bounds and taken or
  // refused when their cells are read; an index's entries are read as its pages are reached.
  // A child that is missing, past the end, page 1, of the wrong kind or already met
  // leaves the tree not whole.
  void marcher(int i, quint32 racine) {
    Arbre& a = arbres_[i];
    a.racine = racine;
    const bool index = !a.index.isEmpty();
    struct Suite {
      quint32 page;
      qint64 bas, haut;
      bool sure;
      quint32 parent;
      int profondeur;
      int borneBas = -1, borneHaut = -1;  // an index: the entries of the pages above around it (in bornes)
    };
    QList<Suite> file{{racine, kMin, kMax, true, 0, 0}};
    QList<Entree> bornes;
    QHash<int, int> profondeurs;  // of the leaves reached
    QSet<quint32> vus;
    while (!file.isEmpty()) {
      const Suite s = file.takeLast();
      const quint32 p = s.page;
      if (p == 0 || p > pages_) {
        // Past the end of a file cut short, where the header still counts the page: missing, its
        // parent not at fault. Else a wrong number.
        a.entier = false;
        if (!(p > pages_ && p <= pagesEntete_)) refuser(a, s.parent);
        continue;
      }
      if ((p == 1 && racine != 1) || vus.contains(p)) {
        refuser(a, s.parent);
        continue;
      }
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      const quint32 n = lire16(page + h + 3);
      if (page[h] == (index ? kLeafIndex : kLeafTable)) {
        if (!index) {
          atteintes_[p] << Atteinte{i, s.bas, s.haut, s.sure, s.parent, s.profondeur};
          ++profondeurs[s.profondeur];
          continue;
        }
        vus.insert(p);
        if (h + 8 + 2 * n > utile_) {
          a.entier = false;
          continue;
        }
        // A leaf whose every entry reads, in order, holds every entry of the index between the
        // entries around it.
        bool lisible = n > 0;
        Entree premiere, derniere, e;
        for (quint32 k = 0; k < n; ++k) {
          const quint32 c = lire16(page + h + 8 + 2 * k);
          if (c < h + 8 + 2 * n || c >= utile_ || !lireEntree(a, page, page + c, &e)) {
            a.entier = false;
            lisible = false;
            continue;
          }
          if (!lisible) continue;
          if (k == 0) premiere = e;
          else if (comparer(derniere, e) >= 0) lisible = false;
          derniere = std::move(e);
        }
        if (lisible) {
          const Entree& bas = s.borneBas >= 0 && comparer(bornes.at(s.borneBas), premiere) < 0 ? bornes.at(s.borneBas) : premiere;
          const Entree& haut =
              s.borneHaut >= 0 && comparer(derniere, bornes.at(s.borneHaut)) < 0 ? bornes.at(s.borneHaut) : derniere;
          a.plages << Plage{bas, haut};
        }
        continue;
      }
      if (page[h] != (index ? kInteriorIndex : kInteriorTable) || h + 12 + 2 * n > utile_) {
        refuser(a, s.parent);
        continue;
      }
      if (index) {
        vus.insert(p);
        a.parents.insert(p, s.parent);
        // A child lies between the entries of the cells around its own; an entry that does not
        // read bounds nothing.
        int avant = s.borneBas;
        for (quint32 k = 0; k < n; ++k) {
          const quint32 c = lire16(page + h + 12 + 2 * k);
          Entree e;
          int ici = -1;
          if (c < h + 12 + 2 * n || c + 4 >= utile_ || !lireEntree(a, page, page + c + 4, &e)) {
            a.entier = false;
            if (c < h + 12 + 2 * n || c + 4 >= utile_) {
              avant = -1;
              continue;
            }
          } else {
            ici = int(bornes.size());
            bornes << std::move(e);
          }
          file << Suite{lire32(page + c), kMin, kMax, false, p, s.profondeur + 1, avant, ici};
          avant = ici;
        }
        file << Suite{lire32(page + h + 8), kMin, kMax, false, p, s.profondeur + 1, avant, s.borneHaut};
        continue;
      }
      // The children and their keys. A page most of whose keys lie outside the bounds it was
      // reached under is not there (a stray pointer): refused, so that its own parent may still
      // reach it. A page whose keys do not rise within its bounds is damaged, and the bounds it
      // would give its children are not trusted: a leaf left intact under it keeps every key in
      // order on the page.
      QList<QPair<quint32, qint64>> enfants;
      bool enOrdre = true;
      int dehors = 0;
      qint64 bas = s.bas;
      for (quint32 k = 0; k < n; ++k) {
        const quint32 c = lire16(page + h + 12 + 2 * k);
        const uchar* x = page + c + 4;
        qint64 cle = 0;
        if (c < h + 12 + 2 * n || c + 4 > utile_ || !varint(x, page + utile_, cle)) {
          enOrdre = false;
          continue;
        }
        if (cle < s.bas || cle > s.haut) ++dehors;
        if (cle < bas || cle > s.haut) enOrdre = false;
        enfants << qMakePair(lire32(page + c), cle);
        bas = qMax(bas, cle);
      }
      if (dehors * 2 > int(n)) {
        refuser(a, s.parent);
        continue;
      }
      vus.insert(p);
      a.parents.insert(p, s.parent);
      if (!enOrdre) {
        a.entier = false;
        for (const auto& [enfant, cle] : enfants) file << Suite{enfant, kMin, kMax, false, p, s.profondeur + 1};
        file << Suite{lire32(page + h + 8), kMin, kMax, false, p, s.profondeur + 1};
        continue;
      }
      bas = s.bas;
      for (const auto& [enfant, cle] : enfants) {
        file << Suite{enfant, bas, cle, s.sure, p, s.profondeur + 1};
        bas = cle;
      }
      file << Suite{lire32(page + h + 8), bas, s.haut, s.sure, p, s.profondeur + 1};
    }
    // Every leaf of a tree lies at the same depth: one reached higher or lower hangs from a stray
    // pointer.
    for (auto x = profondeurs.cbegin(); x != profondeurs.cend(); ++x)
      if (x.value() > profondeurs.value(a.profondeur)) a.profondeur = x.key();
    // The ranges in order; two that overlap (beyond the entry between them) tell of a damaged
    // index: neither is kept.
    std::sort(a.plages.begin(), a.plages.end(), [&](const Plage& x, const Plage& y) { return comparer(x.bas, y.bas) < 0; });
    QList<bool> chevauchees(a.plages.size(), false);
    qsizetype plusHaute = -1;  // of the ranges before, the one that reaches furthest
    for (qsizetype i = 0; i < a.plages.size(); ++i) {
      if (plusHaute >= 0 && comparer(a.plages.at(plusHaute).haut, a.plages.at(i).bas) > 0)
        chevauchees[i] = chevauchees[plusHaute] = true;
      if (plusHaute < 0 || comparer(a.plages.at(i).haut, a.plages.at(plusHaute).haut) > 0) plusHaute = i;
    }
    qsizetype j = 0;
    for (qsizetype i = 0; i < a.plages.size(); ++i)
      if (!chevauchees.at(i)) a.plages[j++] = std::move(a.plages[i]);
    a.plages.resize(j);
  }

  // Each cell of leaf page p whose record holds `colonnes` values, in order: f(key, values)
  // returns false to stop. False when the page's cell pointers run past it, when f stopped, or
  // (strict) when a cell does not read or holds another number of values; otherwise such a cell
  // is passed over.
  template <typename F>
  bool chaqueCellule(quint32 p, qsizetype colonnes, bool strict, F&& f) {
    const uchar* page = d_ + qint64(p - 1) * taille_page_;
    const quint32 h = p == 1 ? 100 : 0;
    const quint32 n = lire16(page + h + 3);
    if (h + 8 + 2 * n > utile_) return false;
    QList<Champ> champs;
    for (quint32 k = 0; k < n; ++k) {
      const quint32 c = lire16(page + h + 8 + 2 * k);
      qint64 cle = 0;
      QByteArray charge;
      if (c < h + 8 + 2 * n || c >= utile_ || !lireCellule(page, c, cle, charge) || !analyser(charge, champs) ||
          champs.size() != colonnes) {
        if (strict) return false;
        continue;
      }
      if (!f(cle, valeurs(champs, utf16_))) return false;
    }
    return true;
  }

  // The trees of the tables and of the system's indexes, from the schema table whose tree
  // starts on page 1.
  void lireSchema() {
    arbres_ << Arbre{QStringLiteral("sqlite_master")};
    marcher(0, 1);
    QHash<QString, QPair<QString, QString>> systeme;  // index: its table and column
    for (const QString& s : schema::instructions())
      if (s.startsWith(QLatin1String("CREATE INDEX \"")))
        systeme.insert(s.section(QLatin1Char('"'), 1, 1).toLower(),
                       qMakePair(s.section(QLatin1Char('"'), 3, 3), s.section(QLatin1Char('"'), 5, 5)));
    QList<Inscrit> inscrits;
    for (auto f = atteintes_.cbegin(); f != atteintes_.cend(); ++f)
      chaqueCellule(f.key(), 5, false, [&](qint64 cle, const QVariantList& v) {
        if (v.at(0).typeId() != QMetaType::QString || v.at(1).typeId() != QMetaType::QString) return true;
        Inscrit x{cle, v.at(0).toString(), v.at(1).toString(), v.at(2).toString(), v.at(4).toString(), 0};
        if (v.at(3).typeId() == QMetaType::LongLong) x.racine = v.at(3).toLongLong();
        inscrits << std::move(x);
        return true;
      });
    identifier(inscrits);
    QList<QPair<Arbre, quint32>> arbres;
    for (const Inscrit& x : std::as_const(inscrits)) {
      if (x.racine < 2 || x.racine > 0xFFFFFFFFll) continue;
      Arbre a;
      if (x.type == QLatin1String("table")) {
        a.disposition = disposition(dispositions_, x.nom);
        a.table = a.disposition ? a.disposition->table : x.nom;
        a.autre = !a.disposition && !x.nom.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        a.nomDouteux = a.autre && !x.sur;
      } else if (x.type == QLatin1String("index") && systeme.contains(x.nom.toLower())) {
        const auto [table, colonne] = systeme.value(x.nom.toLower());
        if (x.table.compare(table, Qt::CaseInsensitive) != 0) continue;
        a.table = table;
        a.index = x.nom;
        a.colonne = int(schema::colonnes(table).indexOf(colonne));
      } else {
        continue;
      }
      arbres << qMakePair(a, quint32(x.racine));
    }
    for (const auto& [a, racine] : arbres) {
      arbres_ << a;
      marcher(int(arbres_.size() - 1), racine);
    }
    for (int i = 1; i < arbres_.size(); ++i) {
      if (arbres_.at(i).nomDouteux) reconnaitre(i);
      if (arbres_.at(i).table.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0) lireCompteurs(i);
    }
    // A counter below a key that its table's own tree holds was lowered by damage: it bounds
    // nothing, and the keys found, deleted ones included, set it again.
    if (!plafonds_.isEmpty())
      for (auto f = atteintes_.cbegin(); f != atteintes_.cend(); ++f)
        for (const Atteinte& a : *f) {
          const auto p = plafonds_.find(arbres_.at(a.arbre).disposition);
          if (arbres_.at(a.arbre).index.isEmpty() && p != plafonds_.end() && derniereCle(f.key()) > *p) plafonds_.erase(p);
        }
    // The objects in the schema's order, each table under the name its tree was given.
    std::sort(inscrits.begin(), inscrits.end(), [](const Inscrit& x, const Inscrit& y) { return x.cle < y.cle; });
    for (const Inscrit& x : std::as_const(inscrits)) {
      if (x.sql.isEmpty()) continue;  // an index SQLite makes itself, for a constraint
      QString nom = x.nom;
      if (x.type == QLatin1String("table"))
        for (const Arbre& a : std::as_const(arbres_))
          if (a.index.isEmpty() && a.racine == x.racine && a.disposition) nom = a.table;
      objets_ << Objet{x.type, nom, x.sql};
    }
  }

  // Where a table's name is damaged, what it is: the name that two of its three copies give;
  // else, its copies disagreeing, the system's table whose columns its statement declares, when
  // no other entry names it. A table of no known layout has its statement create the name kept.
  void identifier(QList<Inscrit>& inscrits) const {
    QSet<QString> nommees;  // the system's tables that an entry names
    for (Inscrit& x : inscrits) {
      if (x.type != QLatin1String("table")) continue;
      x.nom = nomTenu(x.nom, x.table, nomCree(x.sql), x.sur);
      if (const Disposition* d = disposition(dispositions_, x.nom)) nommees.insert(d->table);
    }
    for (Inscrit& x : inscrits) {
      if (x.type != QLatin1String("table") || x.sur || disposition(dispositions_, x.nom)) continue;
      const QStringList declarees = colonnesDeclarees(x.sql);
      for (const Disposition& d : dispositions_) {
        if (nommees.contains(d.table)) continue;
        const QStringList colonnes = schema::colonnes(d.table);
        bool memes = !colonnes.isEmpty() && colonnes.size() == declarees.size();
        for (qsizetype i = 0; memes && i < colonnes.size(); ++i)
          memes = colonnes.at(i).compare(declarees.at(i), Qt::CaseInsensitive) == 0;
        if (!memes) continue;
        x.nom = d.table;
        nommees.insert(d.table);
        break;
      }
    }
    for (Inscrit& x : inscrits) {
      if (x.type != QLatin1String("table") || disposition(dispositions_, x.nom)) continue;
      qsizetype debut = 0, fin = 0;
      const QString cree = nomCree(x.sql, &debut, &fin);
      if (!cree.isEmpty() && cree.compare(x.nom, Qt::CaseInsensitive) != 0)
        x.sql.replace(debut, fin - debut,
                      QLatin1Char('"') + QString(x.nom).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    }
  }

  // The counters of the tables that give their keys by AUTOINCREMENT, when the tree of
  // sqlite_sequence reads whole: every key such a table ever gave is at most its counter.
  void lireCompteurs(int i) {
    if (!arbres_.at(i).entier) return;
    QHash<QString, qint64> compteurs;
    for (auto f = atteintes_.cbegin(); f != atteintes_.cend(); ++f) {
      const auto n = std::count_if(f->cbegin(), f->cend(), [&](const Atteinte& a) { return a.arbre == i; });
      if (n == 0) continue;
      if (n > 1 || f->size() > 1) return;  // reached twice, or by another tree too
      const bool lue = chaqueCellule(f.key(), 2, true, [&](qint64, const QVariantList& v) {
        if (v.at(0).typeId() != QMetaType::QString || v.at(1).typeId() != QMetaType::LongLong) return false;
        qint64& x = compteurs[v.at(0).toString().toLower()];
        x = qMax(x, v.at(1).toLongLong());
        return true;
      });
      if (!lue) return;
    }
    for (const Disposition& d : dispositions_)
      if (schema::creationTable(d.table).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        plafonds_.insert(&d, compteurs.value(d.table.toLower(), 0));
  }

  // The key of the last cell of table leaf p; kMin when it does not read.
  qint64 derniereCle(quint32 p) const {
    const uchar* page = d_ + qint64(p - 1) * taille_page_;
    const quint32 h = p == 1 ? 100 : 0;
    const quint32 n = lire16(page + h + 3);
    if (page[h] != kLeafTable || n == 0 || h + 8 + 2 * n > utile_) return kMin;
    const quint32 c = lire16(page + h + 8 + 2 * (n - 1));
    if (c >= utile_) return kMin;
    const uchar* x = page + c;
    qint64 taille = 0, cle = 0;
    return varint(x, page + utile_, taille) && varint(x, page + utile_, cle) ? cle : kMin;
  }

  // Whether an index of d's table holds the row's key with its value (v: every column, the key
  // first): the file's own structure shows the row live.
  bool garantie(const Disposition& d, const QVariantList& v) const {
    const auto x = index_.constFind(&d);
    if (x == index_.cend()) return false;
    for (const Arbre* i : *x) {
      if (i->colonne >= v.size()) continue;
      const auto e = i->entrees.constFind(v.at(0).toLongLong());
      if (e != i->entrees.cend() && *e == v.at(i->colonne)) return true;
    }
    return false;
  }

  // A row whose key is above the counter of the table its record fits, that table giving its
  // keys by AUTOINCREMENT (its counter read whole, none when it never had a row): not that
  // table's, but a row of a table of the user's that fits its layout. A counter is a value, which
  // damage may lower or rename, not the file's structure: it bounds nothing for a table with an
  // index, whose rows the index judges one by one (resoudre); it is only raised to the keys found.
  bool auDelaDuCompteur(const Disposition& d, qint64 cle) const {
    if (index_.contains(&d)) return false;
    const auto p = plafonds_.constFind(&d);
    return p != plafonds_.cend() && cle > *p;
  }

  // A table whose copies of its name disagree and whose statement declares no known columns: the
  // system's table that most records of the leaves its tree reaches fit, when no other tree is
  // that table's.
  void reconnaitre(int i) {
    QHash<const Disposition*, int> convenants;
    int lus = 0;
    QList<Champ> champs;
    for (auto f = atteintes_.cbegin(); f != atteintes_.cend(); ++f) {
      if (std::none_of(f->cbegin(), f->cend(), [&](const Atteinte& a) { return a.arbre == i; })) continue;
      const quint32 p = f.key();
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile_) continue;
      for (quint32 k = 0; k < n; ++k) {
        const quint32 c = lire16(page + h + 8 + 2 * k);
        qint64 cle = 0;
        QByteArray charge;
        if (c < h + 8 + 2 * n || c >= utile_ || !lireCellule(page, c, cle, charge) || !analyser(charge, champs)) continue;
        ++lus;
        QVariantList v = valeurs(champs, utf16_);
        if (v.isEmpty() || !v.first().isNull()) continue;
        v[0] = cle;
        if (const Disposition* d = trouver(dispositions_, v)) ++convenants[d];
      }
    }
    for (auto c = convenants.cbegin(); c != convenants.cend(); ++c) {
      if (c.value() * 2 <= lus) continue;
      for (const Arbre& a : std::as_const(arbres_))
        if (a.index.isEmpty() && a.table.compare(c.key()->table, Qt::CaseInsensitive) == 0) return;
      Arbre& a = arbres_[i];
      a.disposition = c.key();
      a.table = c.key()->table;
      a.autre = false;
      return;
    }
  }

  // The rows of a table read from its leaves and from leaves no tree claims, settled. Proof: the
  // table's own tree, on a page the free list does not name, outweighs an index that disagrees;
  // an index shows live a row the tree does not reach or that lies on a page the free list names,
  // and gives back a key that damage changed to a row the tree did not take, never to one it
  // took. A row that can be read is given back under its own key, unmarked only when shown live
  // and whole, unless the file shows it deleted: on a free page no tree takes and no index vouches
  // for (left out before this), or an older copy of a key that a row shown live and whole holds. Of a key found twice one row stays. libres: the keys of the table's rows on
  // free pages; chainesLibres: their overflow chains.
  void resoudre(const Disposition& d, QList<Candidat>& candidats, int passees, const QSet<qint64>& libres,
                const QList<QPair<qint64, QList<quint32>>>& chainesLibres, Lecture& l) const {
    const Arbre* arbre = nullptr;
    QList<const Arbre*> index;
    for (const Arbre& a : arbres_) {
      if (a.table != d.table) continue;
      if (a.index.isEmpty() && !arbre) arbre = &a;
      if (!a.index.isEmpty() && a.colonne > 0 && a.colonne <= d.colonnes.size()) index << &a;
    }
    bool entiere = arbre && arbre->entier && passees == 0;
    // What the indexes say of a row: one holds its key with its value (confirmee), one holds its
    // key under another value (contredite).
    auto comparerIndex = [&](Candidat& c) {
      c.confirmee = c.contredite = false;
      for (const Arbre* i : index) {
        const auto e = i->entrees.constFind(c.ligne.cle);
        if (e == i->entrees.cend()) continue;
        (*e == c.ligne.valeurs.at(i->colonne) ? c.confirmee : c.contredite) = true;
      }
    };
    // A key that an index holds, under any value, is a live row's: keys are never given again.
    auto indexee = [&](qint64 cle) {
      for (const Arbre* i : index)
        if (i->entrees.contains(cle)) return true;
      return false;
    };
    for (Candidat& c : candidats) {
      // A key out of its place that an index confirms is the row's own: another cell took it.
      comparerIndex(c);
      if (c.confirmee) c.horsPlace = false;
    }
    // A leaf the tree took none of whose rows an index holds where it would hold them (a leaf of
    // the index read whole spans them) is a free leaf of deleted rows as much as a live one (a
    // stray pointer to it, the free list lost or damaged): the tree proves none of them, the
    // index decides as on an unclaimed leaf. The rows of a page are together, in page order.
    for (qsizetype k = 0; k < candidats.size() && !index.isEmpty();) {
      const quint32 page = candidats.at(k).page;
      qsizetype fin = k;
      bool tenue = false;
      for (; fin < candidats.size() && candidats.at(fin).page == page; ++fin) {
        const Candidat& c = candidats.at(fin);
        tenue = tenue || !c.arbre || c.confirmee || c.contredite ||
                std::none_of(index.cbegin(), index.cend(), [&](const Arbre* i) {
                  return dansPlage(*i, Entree{c.ligne.valeurs.at(i->colonne), c.ligne.cle});
                });
      }
      if (!tenue)
        for (; k < fin; ++k) candidats[k].arbre = false;
      k = fin;
    }
    const bool autres = std::any_of(candidats.cbegin(), candidats.cend(), [](const Candidat& c) { return !c.arbre; });
    // A root that reads as a leaf while other leaves of the table lie in the file may be one of
    // them, a free one of deleted rows even, written over the root or swapped with it: its rows
    // are shown live as those of unclaimed leaves are, by an index.
    if (arbre && arbre->profondeur == 0 && autres)
      for (Candidat& c : candidats)
        if (c.arbre && arbre->feuilles.value(c.page).parent == 0) c.arbre = false;
    // A row of an unclaimed leaf whose key no index holds, where an index read would hold it
    // (or where a whole index holds exactly the keys of a tree whose walk reads whole), may be a
    // deleted one: it stays marked, and never takes a key from the index (a deleted homonym
    // would take a lost contact's key with its own values).
    if (autres && !index.isEmpty()) {
      bool complet = false;
      if (arbre && arbre->entier) {
        QSet<qint64> clesArbre;
        for (const Candidat& c : std::as_const(candidats))
          if (c.arbre) clesArbre.insert(c.ligne.cle);
        complet = true;
        for (const Arbre* i : index) {
          if (!i->entier || i->entrees.size() != clesArbre.size()) complet = false;
          for (auto e = i->entrees.cbegin(); complet && e != i->entrees.cend(); ++e) complet = clesArbre.contains(e.key());
        }
      }
      for (Candidat& c : candidats) {
        if (c.arbre || c.horsPlace || c.confirmee || indexee(c.ligne.cle)) continue;
        c.effacee = complet;
        for (qsizetype k = 0; k < index.size() && !c.effacee; ++k)
          c.effacee = dansPlage(*index.at(k), Entree{c.ligne.valeurs.at(index.at(k)->colonne), c.ligne.cle});
      }
    }
    // The keys rows of the file hold, deleted ones on free pages included: none is given to
    // another row.
    QSet<qint64> tenues = libres;
    for (const Candidat& c : std::as_const(candidats))
      if (!c.horsPlace) tenues.insert(c.ligne.cle);
    // A row the tree did not take (or whose key is out of its place on the tree's leaf, or held
    // by the index under another name: its key is in doubt) whose name a whole index holds under
    // one key that no row holds,
    // and not under its own, takes that key, when its place among the keys of its page allows it
    // (else the index's entry may be the damaged one).
    for (const Arbre* i : index) {
      if (!i->entier || d.colonnes.at(i->colonne - 1) != Genre::Texte) continue;
      QHash<QString, QList<qint64>> parNom;
      bool lu = false;
      for (Candidat& c : candidats) {
        if (c.confirmee || c.effacee) continue;
        // Taken in its place by the tree, it keeps its key; marked when no index holds that key
        // and this one holds its name under another key that fits its place between its
        // neighbours (a key byte changed, an older copy of the key left on a free page or not;
        // a key that does not fit tells of a damaged entry).
        const bool prise = c.arbre && !c.horsPlace && !c.contredite;
        if (prise && indexee(c.ligne.cle)) continue;
        const QVariant& v = c.ligne.valeurs.at(i->colonne);
        if (v.typeId() != QMetaType::QString) continue;
        if (!lu) {
          for (auto e = i->entrees.cbegin(); e != i->entrees.cend(); ++e)
            if (e->typeId() == QMetaType::QString) parNom[e->toString()] << e.key();
          lu = true;
        }
        const QList<qint64> cles = parNom.value(v.toString());
        if (cles.contains(c.ligne.cle)) continue;
        if (prise) {
          c.cleDouteuse =
              std::any_of(cles.cbegin(), cles.cend(), [&](qint64 k) { return k > c.bas && k <= c.haut; });
          continue;
        }
        qint64 libre = 0;
        int libres = 0;
        for (qint64 k : cles)
          if (!tenues.contains(k)) {
            libre = k;
            ++libres;
          }
        if (libres != 1 || libre <= c.bas || libre > c.haut) continue;
        c.ligne.cle = libre;
        c.ligne.valeurs[0] = libre;
        comparerIndex(c);
        c.horsPlace = false;
        tenues.insert(libre);
        entiere = false;
      }
    }
    // The rows that claim each overflow page, by key (the copies of one row claim its pages
    // together); a page claimed by rows of two keys is in deux.
    QHash<quint32, qint64> reclamees;
    QSet<quint32> deux;
    auto reclamer = [&](qint64 cle, const QList<quint32>& chaine) {
      for (quint32 p : chaine) {
        const auto r = reclamees.constFind(p);
        if (r == reclamees.cend()) reclamees.insert(p, cle);
        else if (*r != cle) deux.insert(p);
      }
    };
    for (const Candidat& c : std::as_const(candidats))
      if (!c.horsPlace) reclamer(c.ligne.cle, c.debordement);
    for (const auto& [cle, chaine] : chainesLibres) reclamer(cle, chaine);
    // The one check every row given back goes through: unmarked only when the file shows it live
    // (on a leaf its table's own tree took, or its name and key held by a checked entry of an
    // index) and whole (values read in full, a chain that ends where its payload does and that no
    // free page, no row of another key and no page past the end shares, texts that decode), and
    // no index holds its key under another value. Otherwise marked: a key that no index holds
    // may be a deleted row's; values not whole, or that an index contradicts, may not be its own.
    // A free list read whole, or empty, shows nothing live: a page it does not name may have left
    // it when the list was damaged.
    auto juger = [&](Candidat& c) {
      const bool vivante = c.arbre || c.confirmee;
      // The free list holding the pages of a row that may be a deleted one is what deletion does.
      if (c.entiere)
        for (quint32 p : std::as_const(c.debordement))
          if ((vivante && libres_.contains(p)) || deux.contains(p)) {
            c.entiere = false;
            break;
          }
      c.ligne.douteuse = !vivante && !indexee(c.ligne.cle);
      c.ligne.abimee = !c.entiere || (c.contredite && !c.confirmee) || (!vivante && !c.ligne.douteuse) || c.cleDouteuse;
    };
    // The keys that a row shown live and whole holds (the tree's first): another row of such a
    // key, not on a leaf the tree took, is an older copy, a deleted one, unless shown live with
    // values of its own.
    QHash<qint64, qsizetype> sures;
    for (qsizetype k = 0; k < candidats.size(); ++k) {
      Candidat& c = candidats[k];
      if (c.horsPlace) continue;
      juger(c);
      if (c.ligne.douteuse || c.ligne.abimee) continue;
      const auto s = sures.find(c.ligne.cle);
      if (s == sures.end()) sures.insert(c.ligne.cle, k);
      else if (c.arbre && !candidats.at(*s).arbre) *s = k;
    }
    auto copie = [&](qsizetype k) {
      const Candidat& c = candidats.at(k);
      if (c.arbre) return false;
      const auto s = sures.constFind(c.ligne.cle);
      if (s == sures.cend() || *s == k) return false;
      // On a page the free list names, beside a row shown live and whole: an older copy.
      return c.libre || !(c.confirmee && !c.ligne.abimee) || c.ligne.valeurs == candidats.at(*s).ligne.valeurs;
    };
    auto rang = [&](const Candidat& c) {
      return std::make_tuple(c.confirmee, c.arbre, c.entiere, !abimees_.contains(c.page), !c.ligne.douteuse);
    };
    QList<Candidat> gardes;
    QHash<qint64, qsizetype> places;
    for (qsizetype k = 0; k < candidats.size(); ++k) {
      if (candidats.at(k).horsPlace || copie(k)) continue;
      Candidat& c = candidats[k];
      if (!c.arbre || c.ligne.douteuse || c.ligne.abimee) entiere = false;
      const auto deja = places.constFind(c.ligne.cle);
      if (deja == places.cend()) {
        places.insert(c.ligne.cle, gardes.size());
        gardes << c;  // a copy (shared): a later row of its key is compared with it
        continue;
      }
      entiere = false;  // a key found twice: one of its rows is lost
      if (rang(c) > rang(gardes.at(*deja))) gardes[*deja] = c;
    }
    // Every index read agrees with the rows: each of its entries is a row's, and a whole one
    // holds every row.
    for (const Arbre* i : index) {
      qsizetype accords = 0;
      for (const Candidat& g : gardes) {
        const auto e = i->entrees.constFind(g.ligne.cle);
        if (e != i->entrees.cend() && *e == g.ligne.valeurs.at(i->colonne)) ++accords;
      }
      if (accords != i->entrees.size() || (i->entier && accords != gardes.size())) entiere = false;
    }
    QList<Ligne>& sortie = l.lignes[d.table];
    sortie.reserve(gardes.size());
    for (Candidat& g : gardes) sortie << std::move(g.ligne);
    if (entiere) l.entieres.insert(d.table);
  }

  const uchar* d_;
  qint64 taille_;
  quint32 taille_page_ = 0;
  quint32 reserve_ = 0;
  quint32 utile_ = 0;
  quint32 pages_ = 0;
  quint32 pagesEntete_ = 0;  // the pages the header counts (0: no header)
  int utf16_ = 0;            // 0 UTF-8, 1 little-endian, 2 big-endian
  bool enteteFaux_ = false;
  QSet<quint32> libres_;
  const QList<Disposition>& dispositions_;
  QList<Arbre> arbres_;                       // the schema's first
  QList<Objet> objets_;                       // the schema's objects, in its order
  // The counters of the layouts whose table gives its keys by AUTOINCREMENT, when sqlite_sequence
  // reads whole: no key of theirs lies above.
  QHash<const Disposition*, qint64> plafonds_;
  QHash<const Disposition*, QList<const Arbre*>> index_;  // the indexes of each layout's table
  QHash<quint32, QList<Atteinte>> atteintes_;  // table leaves by the trees that reach them
  QSet<quint32> abimees_;                     // leaves a cell of which was passed over
  mutable QList<Champ> champs_;               // the fields of the index entry being read
};

}  // namespace

bool texteLisible(const QString& s, bool remplacements) {
  const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
  const char16_t* fin = p + s.size();
  for (; p < fin; ++p) {
    const char16_t c = *p;
    if (c == 0 || (c == 0xFFFD && !remplacements)) return false;
    if ((c & 0xF800) != 0xD800) continue;
    // A surrogate: a high one followed by a low one, or none.
    if (c >= 0xDC00 || p + 1 == fin || (p[1] & 0xFC00) != 0xDC00) return false;
    ++p;
  }
  return true;
}

bool convient(const Disposition& d, const QVariantList& valeurs, bool strict, qsizetype debut, bool remplacements) {
  if (valeurs.size() - debut != d.colonnes.size()) return false;
  for (int i = 0; i < d.colonnes.size(); ++i) {
    const QVariant& v = valeurs.at(debut + i);
    // A Null read from the pages has no type; one read by SQLite has its column's.
    const int t = v.typeId();
    const bool texte = t == QMetaType::QString, blob = t == QMetaType::QByteArray;
    const bool entier = t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::ULongLong;
    if (texte && !texteLisible(*static_cast<const QString*>(v.constData()), remplacements)) return false;
    switch (d.colonnes.at(i)) {
      case Genre::Texte:
        if (!texte && !blob && t != QMetaType::UnknownType && !v.isNull()) return false;
        break;
      case Genre::Booleen:
        if (!entier && (strict || (t != QMetaType::UnknownType && !v.isNull()))) return false;
        break;
      case Genre::Autre:
        if (blob) return false;
        break;
    }
  }
  return true;
}

namespace {
// The file's bytes, read (not mapped: a disk that fails to read would end the program). False
// when it cannot be opened or holds less than a page; erreurLecture: the disk failed to read it.
bool charger(const QString& chemin, QByteArray& octets, bool& erreurLecture) {
  QFile f;
  if (!cp1252::ouvrir(f, chemin) || f.size() < 512) return false;
  const qint64 taille = f.size();
  octets = QByteArray(taille, Qt::Uninitialized);
  for (qint64 lu = 0; lu < taille;) {
    const qint64 n = f.read(octets.data() + lu, taille - lu);
    if (n <= 0) {
      // A file cut while it is read ends early; a read that fails is the disk's.
      erreurLecture = n < 0 || f.error() != QFileDevice::NoError;
      return false;
    }
    lu += n;
  }
  return true;
}
}  // namespace

Lecture lire(const QString& chemin, const QList<Disposition>& dispositions) {
  Lecture l;
  QByteArray octets;
  if (!charger(chemin, octets, l.erreurLecture)) return l;
  const uchar* d = reinterpret_cast<const uchar*>(octets.constData());
  Fichier fichier(d, octets.size(), dispositions);
  if (!fichier.preparer()) return l;
  l.fichierLu = true;
  l.enteteFaux = fichier.enteteFaux();
  fichier.lire(l);
  return l;
}

QList<QList<qint64>> rangeesAbimees(const QString& chemin, const QList<Racine>& racines, QHash<QString, qint64>* effacees,
                                    bool* erreurLecture) {
  QByteArray octets;
  bool erreur = false;
  const bool lu = charger(chemin, octets, erreur);
  if (erreurLecture) *erreurLecture = erreur;
  if (!lu) return QList<QList<qint64>>(racines.size());
  const QList<Disposition> dispositions = dispositionsContact();
  Fichier fichier(reinterpret_cast<const uchar*>(octets.constData()), octets.size(), dispositions);
  if (!fichier.preparerEntete()) return QList<QList<qint64>>(racines.size());
  if (effacees) *effacees = fichier.clesEffacees();
  return fichier.rangeesAbimees(racines);
}

QList<Disposition> dispositionsContact() {
  QList<Disposition> l;
  for (const QString& t : schema::tables()) {
    Disposition d{t, {}};
    for (const QString& type : schema::types(t))
      d.colonnes << (type == QLatin1String("TEXT")      ? Genre::Texte
                     : type == QLatin1String("BOOLEAN") ? Genre::Booleen
                                                        : Genre::Autre);
    l << d;
  }
  return l;
}

const Disposition* disposition(const QList<Disposition>& dispositions, const QString& table) {
  // Table names are told apart without regard to case, as SQLite tells them.
  for (const Disposition& d : dispositions)
    if (d.table.compare(table, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

}  // namespace sauvetage
