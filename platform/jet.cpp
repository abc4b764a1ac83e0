#include "platform/jet.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

// glib first: mdbtools.h wraps its own #include <glib.h> in extern "C", which breaks glib's C++ parts.
#include <glib.h>
#include <mdbtools.h>

#include "platform/cp1252.h"

namespace jet {

namespace {

struct FermerBase {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct LibererTable {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using Base = std::unique_ptr<MdbHandle, FermerBase>;
using Definition = std::unique_ptr<MdbTableDef, LibererTable>;

// Strings handed out by libmdb belong to the caller and go back through g_free.
struct ChaineGlib {
  char* p;
  explicit ChaineGlib(char* s) : p(s) {}
  ~ChaineGlib() { g_free(p); }
  ChaineGlib(const ChaineGlib&) = delete;
  ChaineGlib& operator=(const ChaineGlib&) = delete;
};

constexpr int kMasqueDecalage = 0x1fff;  // the row offset, without libmdb's deleted/lookup flags
constexpr const char* kFormatDate = "%Y-%m-%d %H:%M:%S";

template <size_t N>
QString nomObjet(const char (&nom)[N]) {
  return QString::fromUtf8(nom, qstrnlen(nom, N));
}

void signaler(QString* erreur, const QString& texte) {
  if (erreur) *erreur = texte;
}

// Opens the file. The checks before libmdb spare it files it was never meant for: it trusts the
// header and the page chain it finds.
Base ouvrir(const QString& chemin, QString* erreur) {
  if (!estFichierJet(chemin)) {
    signaler(erreur, QStringLiteral("« %1 » n'est pas une base Access.").arg(chemin));
    return {};
  }
  const QByteArray local = QFile::encodeName(chemin);
  Base mdb(mdb_open(local.constData(), MDB_NOFLAGS));
  if (!mdb) {
    signaler(erreur, QStringLiteral("Impossible d'ouvrir la base « %1 ».").arg(chemin));
    return {};
  }
  // A Jet file is made of whole pages: any other size means it was cut short.
  const qint64 taille = QFileInfo(chemin).size();
  const qint64 page = mdb->fmt->pg_size;
  if (page <= 0 || taille % page != 0 || taille < 3 * page) {
    signaler(erreur, QStringLiteral("La base « %1 » est tronquée.").arg(chemin));
    return {};
  }
  mdb_set_date_fmt(mdb.get(), kFormatDate);
  return mdb;
}

QString texte(MdbHandle* mdb, const MdbField& champ, int type) {
  ChaineGlib s(mdb_col_to_string(mdb, mdb->pg_buf, champ.start, type, champ.siz));
  return s.p ? QString::fromUtf8(s.p) : QString();
}

// Stored text bytes decoded whole: libmdb's C strings would end a text at a NUL character and
// hide it (a zeroed part of a page), where the caller must see it. An empty text is not Null.
QString decoder(MdbHandle* mdb, const void* octets, size_t longueur) {
  if (longueur == 0) return QStringLiteral("");
  // Jet 3 keeps texts in the Windows code page, Windows-1252 for these products. libmdb's
  // conversion would turn a byte that Windows-1252 leaves undefined (0x81…) into "?"; the codec
  // reads it as Windows does, the control character of the same value.
  if (IS_JET3(mdb)) return cp1252::decoder(QByteArray(static_cast<const char*>(octets), qsizetype(longueur)));
  // UTF-8 takes at most three bytes for each stored byte.
  std::vector<char> utf8(longueur * 3 + 4);
  const int n = mdb_unicode2ascii(mdb, static_cast<const char*>(octets), longueur, utf8.data(), utf8.size());
  const QString s = QString::fromUtf8(utf8.data(), std::clamp<qsizetype>(n, 0, qsizetype(utf8.size()) - 1));
  return s.isNull() ? QStringLiteral("") : s;
}

QString texteEntier(MdbHandle* mdb, const MdbField& champ) {
  if (champ.siz <= 0) return QStringLiteral("");
  return decoder(mdb, mdb->pg_buf + champ.start, size_t(champ.siz));
}

// A memo: on its row, on one page of long values, or on a chain of them; read as libmdb reads
// it (a part it cannot find gives an empty text), then decoded whole.
QString memo(MdbHandle* mdb, const MdbField& champ) {
  if (champ.siz < MDB_MEMO_OVERHEAD) return QString();
  const unsigned char* p = mdb->pg_buf + champ.start;
  const quint32 entete = qFromLittleEndian<quint32>(p);
  if (entete & 0x80000000u) return decoder(mdb, p + MDB_MEMO_OVERHEAD, size_t(champ.siz - MDB_MEMO_OVERHEAD));
  quint32 ligne = qFromLittleEndian<quint32>(p + 4);
  void* page = nullptr;
  int debut = 0;
  size_t longueur = 0;
  if (entete & 0x40000000u) {
    if (mdb_find_pg_row(mdb, int(ligne), &page, &debut, &longueur) != 0) return QStringLiteral("");
    return decoder(mdb, static_cast<const char*>(page) + (debut & kMasqueDecalage), longueur);
  }
  if ((entete & 0xff000000u) != 0) return QStringLiteral("");
  // Each part: the next part's page and row, then its bytes.
  const size_t total = entete & 0x00ffffffu;
  QByteArray octets;
  octets.reserve(qsizetype(std::min<size_t>(total, 1u << 24)));
  do {
    if (mdb_find_pg_row(mdb, int(ligne), &page, &debut, &longueur) != 0) return QStringLiteral("");
    if (longueur <= 4 || size_t(octets.size()) + longueur - 4 > total) break;
    const char* d = static_cast<const char*>(page) + (debut & kMasqueDecalage);
    ligne = qFromLittleEndian<quint32>(d);
    octets.append(d + 4, qsizetype(longueur - 4));
  } while ((ligne >> 8) != 0);
  return decoder(mdb, octets.constData(), size_t(octets.size()));
}

// A Single widened as is shows noise digits (0.15 → 0.15000000596…): go through its shortest text.
double depuisSimple(float f) {
  char tampon[32];
  const auto r = std::to_chars(tampon, tampon + sizeof tampon, f);
  double d = f;
  std::from_chars(tampon, r.ptr, d);
  return d;
}

bool tailleFixe(const MdbField& champ, int attendue) { return champ.siz >= attendue; }

QVariant valeur(MdbHandle* mdb, MdbColumn* col, const MdbField& champ) {
  // A Yes/No column has no data: its value is the bit that marks other columns as null.
  if (col->col_type == MDB_BOOL) return QVariant(!champ.is_null);
  if (champ.is_null) return QVariant();
  const unsigned char* p = mdb->pg_buf + champ.start;
  switch (col->col_type) {
    case MDB_BYTE:
      return tailleFixe(champ, 1) ? QVariant(qint64(p[0])) : QVariant();
    case MDB_INT:
      return tailleFixe(champ, 2) ? QVariant(qint64(qFromLittleEndian<qint16>(p))) : QVariant();
    case MDB_LONGINT:
      return tailleFixe(champ, 4) ? QVariant(qint64(qFromLittleEndian<qint32>(p))) : QVariant();
    case MDB_MONEY:  // a count of ten-thousandths
      return tailleFixe(champ, 8) ? QVariant(double(qFromLittleEndian<qint64>(p)) / 10000.0) : QVariant();
    case MDB_FLOAT:
      return tailleFixe(champ, 4) ? QVariant(depuisSimple(qFromLittleEndian<float>(p))) : QVariant();
    case MDB_DOUBLE:
      return tailleFixe(champ, 8) ? QVariant(qFromLittleEndian<double>(p)) : QVariant();
    case MDB_NUMERIC: {
      if (!tailleFixe(champ, 17)) return QVariant();
      ChaineGlib s(mdb_numeric_to_string(mdb, champ.start, col->col_scale, col->col_prec));
      bool ok = false;
      const double d = s.p ? QByteArray(s.p).toDouble(&ok) : 0;
      return ok ? QVariant(d) : QVariant();
    }
    case MDB_DATETIME: {
      if (!tailleFixe(champ, 8)) return QVariant();
      // libmdb gives the dates it cannot place (before 1899-12-30, far ahead like 9999) as
      // "1900-01-00": no such day exists, so they fail to parse and stay unknown.
      const QDateTime d = QDateTime::fromString(texte(mdb, champ, MDB_DATETIME), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      return d.isValid() ? QVariant(d) : QVariant();
    }
    case MDB_TEXT:
      return texteEntier(mdb, champ);
    case MDB_REPID:
      return texte(mdb, champ, col->col_type);
    case MDB_MEMO:
      return memo(mdb, champ);
    case MDB_BINARY:
      return QByteArray(reinterpret_cast<const char*>(p), champ.siz);
    default:  // OLE objects (pictures, documents): nothing here reads them
      return QVariant();
  }
}

// What the table's definition says of its rows.
struct Forme {
  unsigned maxColonnes = 0;  // the most columns a row holds (deleted ones stay in the rows)
  unsigned fixes = 0;        // fixed-size columns, on every row
  int finFixes = 0;          // end of the fixed part, after the column count
};

Forme forme(MdbHandle* mdb, const MdbTableDef& def, const std::vector<MdbColumn*>& colonnes) {
  Forme f;
  for (const MdbColumn* c : colonnes) {
    if (!c->is_fixed) continue;
    ++f.fixes;
    f.finFixes = std::max(f.finFixes, c->fixed_offset + std::max(c->col_size, 0));
  }
  // The definition page keeps the count just before the number of columns.
  f.maxColonnes = def.num_cols;
  const int decalage = mdb->fmt->tab_num_cols_offset - 4;
  if (decalage > 0 && mdb_read_pg(mdb, def.entry->table_pg) == mdb->fmt->pg_size)
    f.maxColonnes = std::max(f.maxColonnes, unsigned(mdb_get_int16(mdb->pg_buf, decalage)));
  return f;
}

// A row as Jet writes it. A zeroed or overwritten part of a page still cracks, as a row of
// Nulls or of noise: its column count is outside what the definition allows (every fixed column
// on the row, no more columns than a row ever had), or its fixed part and null mask do not fit in
// it, or not one column holds a value. libmdb itself only refuses a column it places outside
// the row: a count that leaves columns out gives them as Null.
bool ligneSaine(MdbHandle* mdb, const MdbTableDef& def, const Forme& f, int debut, size_t longueur,
                const std::vector<MdbField>& champs) {
  const unsigned char* p = mdb->pg_buf + debut;
  const bool jet3 = IS_JET3(mdb);
  const size_t compte = jet3 ? 1 : 2;
  if (longueur < compte) return false;
  const unsigned n = jet3 ? p[0] : qFromLittleEndian<quint16>(p);
  if (n == 0 || n > f.maxColonnes) return false;
  const size_t masque = (n + 7) / 8;
  if (compte + size_t(f.finFixes) + masque > longueur) return false;
  if (def.num_var_cols > 0) {
    const size_t fin = longueur - 1 - masque;  // the count of variable columns ends here
    const unsigned variables = jet3 ? p[fin] : qFromLittleEndian<quint16>(p + fin - 1);
    if (variables > n || n - variables < f.fixes) return false;
  } else if (n < f.fixes) {
    return false;
  }
  bool tient = false;
  for (const MdbField& c : champs) {
    if (c.siz < 0 || (c.value && (c.start < debut || size_t(c.start - debut) + size_t(c.siz) > longueur))) return false;
    tient = tient || !c.is_null;
  }
  return tient;
}

std::optional<Table> lireLignes(MdbHandle* mdb, MdbCatalogEntry* entree, const QString& nom, QString* erreur) {
  Definition def(mdb_read_table(entree));
  if (!def || !mdb_read_columns(def.get())) {
    signaler(erreur, QStringLiteral("La table « %1 » est illisible.").arg(nom));
    return std::nullopt;
  }
  const QString endommagee = QStringLiteral("La table « %1 » est endommagée.").arg(nom);
  const unsigned nbColonnes = def->num_cols;
  if (nbColonnes == 0 || !def->columns || def->columns->len < nbColonnes) {
    signaler(erreur, endommagee);
    return std::nullopt;
  }

  Table resultat;
  std::vector<MdbColumn*> colonnes(nbColonnes);
  for (unsigned i = 0; i < nbColonnes; ++i) {
    colonnes[i] = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
    resultat.colonnes << nomObjet(colonnes[i]->name);
  }
  const Forme f = forme(mdb, *def, colonnes);

  // mdb_fetch_row tells a null apart from an empty text only inside its own loop: crack the row
  // it has just found once more to keep that distinction.
  std::vector<MdbField> champs(nbColonnes);
  mdb_rewind_table(def.get());
  while (mdb_fetch_row(def.get())) {
    int debut = 0;
    size_t longueur = 0;
    if (def->cur_row == 0 || mdb_find_row(mdb, int(def->cur_row) - 1, &debut, &longueur) != 0 ||
        mdb_crack_row(def.get(), debut & kMasqueDecalage, longueur, champs.data()) < 0 ||
        !ligneSaine(mdb, *def, f, debut & kMasqueDecalage, longueur, champs)) {
      signaler(erreur, endommagee);
      return std::nullopt;
    }
    QVariantList ligne(nbColonnes);
    for (const MdbField& champ : champs) {
      if (champ.colnum < 0 || unsigned(champ.colnum) >= nbColonnes) continue;
      ligne[champ.colnum] = valeur(mdb, colonnes[champ.colnum], champ);
    }
    resultat.lignes << ligne;
  }
  // libmdb ends a table at the first page it cannot read, as if the table ended there: the row
  // count the table keeps tells the two apart.
  if (qsizetype(def->num_rows) != resultat.lignes.size()) {
    signaler(erreur, endommagee);
    return std::nullopt;
  }
  return resultat;
}

struct Objet {
  QString nom;
  int type = -1;
  quint32 drapeaux = 0;
  quint32 page = 0;
  // Access keeps its own tables (MSys…, hidden ones) flagged as system objects.
  bool estTableUtilisateur() const { return type == MDB_TABLE && !(drapeaux & 0x80000002u); }
};

// The objects listed in MSysObjects, read like any table: mdb_read_catalog would also decode every
// object's property blob, where it overruns its buffers on a damaged file.
std::optional<QList<Objet>> catalogue(MdbHandle* mdb, const QString& chemin, QString* erreur) {
  MdbCatalogEntry systeme{};
  systeme.mdb = mdb;
  systeme.object_type = MDB_TABLE;
  systeme.table_pg = 2;  // MSysObjects always starts there
  qstrncpy(systeme.object_name, "MSysObjects", sizeof systeme.object_name);
  const QString illisible = QStringLiteral("Le catalogue de la base « %1 » est illisible.").arg(chemin);
  const auto t = lireLignes(mdb, &systeme, QStringLiteral("MSysObjects"), nullptr);
  if (!t) {
    signaler(erreur, illisible);
    return std::nullopt;
  }
  const qsizetype id = t->colonnes.indexOf(QLatin1String("Id"));
  const qsizetype nom = t->colonnes.indexOf(QLatin1String("Name"));
  const qsizetype type = t->colonnes.indexOf(QLatin1String("Type"));
  const qsizetype drapeaux = t->colonnes.indexOf(QLatin1String("Flags"));
  if (id < 0 || nom < 0 || type < 0 || drapeaux < 0) {
    signaler(erreur, illisible);
    return std::nullopt;
  }
  QList<Objet> objets;
  for (const QVariantList& l : t->lignes) {
    Objet o;
    o.nom = l[nom].toString();
    o.type = int(l[type].toLongLong() & 0x7f);
    o.drapeaux = quint32(l[drapeaux].toLongLong());
    o.page = quint32(l[id].toLongLong() & 0x00ffffff);  // the high byte of an Id is not part of the page
    objets << o;
  }
  return objets;
}

}  // namespace

bool estFichierJet(const QString& chemin) {
  QFile f;
  if (!cp1252::ouvrir(f, chemin)) return false;
  const QByteArray tete = f.read(32);
  return tete.size() >= 19 && (tete.mid(4, 15) == "Standard Jet DB" || tete.mid(4, 15) == "Standard ACE DB");
}

std::optional<QStringList> tables(const QString& chemin) {
  Base mdb = ouvrir(chemin, nullptr);
  if (!mdb) return std::nullopt;
  const auto objets = catalogue(mdb.get(), chemin, nullptr);
  if (!objets) return std::nullopt;
  QStringList noms;
  for (const Objet& o : *objets)
    if (o.estTableUtilisateur()) noms << o.nom;
  return noms;
}

std::optional<Table> lireTable(const QString& chemin, const QString& nom, QString* erreur, bool* absente) {
  if (absente) *absente = false;
  Base mdb = ouvrir(chemin, erreur);
  if (!mdb) return std::nullopt;
  const auto objets = catalogue(mdb.get(), chemin, erreur);
  if (!objets) return std::nullopt;
  const Objet* trouve = nullptr;
  for (const Objet& o : *objets) {
    if (o.type != MDB_TABLE) continue;
    if (o.nom == nom) {
      trouve = &o;
      break;
    }
    // Jet compares names without case, as the queries written against it expect.
    if (!trouve && o.nom.compare(nom, Qt::CaseInsensitive) == 0) trouve = &o;
  }
  if (!trouve) {
    signaler(erreur, QStringLiteral("La table « %1 » n'existe pas dans la base.").arg(nom));
    if (absente) *absente = true;
    return std::nullopt;
  }
  MdbCatalogEntry entree{};
  entree.mdb = mdb.get();
  entree.object_type = MDB_TABLE;
  entree.table_pg = trouve->page;
  qstrncpy(entree.object_name, trouve->nom.toUtf8().constData(), sizeof entree.object_name);
  return lireLignes(mdb.get(), &entree, nom, erreur);
}

}  // namespace jet
