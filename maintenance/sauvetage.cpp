#include "maintenance/sauvetage.h"

#include <QFile>
#include <QSet>
#include <cstring>
#include <limits>

#include "common/schema.h"
#include "platform/cp1252.h"

namespace sauvetage {
namespace {

constexpr char kEntete[] = "SQLite format 3";
constexpr int kLeafTable = 0x0D, kInteriorTable = 0x05;
// Enough texts to tell the encoding; the rest of the file is not read twice.
constexpr int kTextesEchantillon = 20000;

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
bool analyser(const QByteArray& charge, QList<Champ>& champs) {
  const uchar* debut = reinterpret_cast<const uchar*>(charge.constData());
  const uchar* fin = debut + charge.size();
  const uchar* p = debut;
  qint64 entete = 0;
  if (!varint(p, fin, entete) || entete < 1 || entete > charge.size()) return false;
  const uchar* finEntete = debut + entete;
  const uchar* v = finEntete;
  while (p < finEntete) {
    qint64 t = 0;
    if (!varint(p, finEntete, t) || t == 10 || t == 11 || t < 0 || t > (qint64(1) << 31)) return false;
    static const int octets[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    const qint64 n = t < 10 ? octets[t] : (t - 12 - (t & 1)) / 2;
    if (n > fin - v) return false;
    champs << Champ{int(t), v, n};
    v += n;
  }
  return p == finEntete && v == fin;
}

QString texte(const Champ& c, int utf16) {
  const char* o = reinterpret_cast<const char*>(c.v);
  if (utf16 == 0) return QString::fromUtf8(o, c.n);
  if (c.n & 1) return QString(QChar::ReplacementCharacter);  // not UTF-16
  QString s(int(c.n / 2), Qt::Uninitialized);
  for (int i = 0; i < c.n / 2; ++i)
    s[i] = QChar(utf16 == 1 ? ushort(c.v[2 * i] | (c.v[2 * i + 1] << 8)) : ushort((c.v[2 * i] << 8) | c.v[2 * i + 1]));
  return s;
}

QVariantList valeurs(const QList<Champ>& champs, int utf16) {
  QVariantList l;
  for (const Champ& c : champs) {
    const int t = c.type;
    if (t == 0) {
      l << QVariant();
    } else if (t <= 6) {
      qint64 x = (c.v[0] & 0x80) ? -1 : 0;
      for (int i = 0; i < c.n; ++i) x = qint64((quint64(x) << 8) | c.v[i]);
      l << x;
    } else if (t == 7) {
      quint64 b = 0;
      for (int i = 0; i < 8; ++i) b = (b << 8) | c.v[i];
      double d;
      std::memcpy(&d, &b, sizeof d);
      l << d;
    } else if (t == 8 || t == 9) {
      l << qint64(t - 8);
    } else if (c.texte()) {
      l << texte(c, utf16);
    } else {
      l << QByteArray(reinterpret_cast<const char*>(c.v), int(c.n));
    }
  }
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

struct Arbre {
  QSet<quint32> feuilles;
  bool entier = true;  // every page of the tree read: a leaf it does not reach is not its own
};

class Fichier {
 public:
  Fichier(const uchar* d, qint64 taille) : d_(d), taille_(taille) {}

  bool preparer() {
    const bool entete = taille_ >= 100 && std::memcmp(d_, kEntete, sizeof kEntete) == 0;
    quint32 tailleEntete = 0;
    int codageEntete = -1;
    if (entete) {
      quint32 t = lire16(d_ + 16);
      if (t == 1) t = 65536;
      if (t >= 512 && t <= 65536 && (t & (t - 1)) == 0) tailleEntete = t;
      reserve_ = d_[20];
      const quint32 codage = lire32(d_ + 56);
      codageEntete = codage == 1 ? 0 : codage == 2 ? 1 : codage == 3 ? 2 : -1;
    }
    taille_page_ = choisirTaille(tailleEntete);
    if (!taille_page_) return false;
    pages_ = quint32(qMin<qint64>(taille_ / taille_page_, 0xFFFFFFFFll));
    if (pages_ == 0) return false;
    // The bytes reserved at the end of each page: none when cells lie there, or when the cells
    // and the overflow chains of long records add up without them.
    const quint32 reserveEntete = reserve_;
    if (taille_page_ <= reserve_ || taille_page_ - reserve_ < 480 || cellulesEnFin(taille_page_ - reserve_) ||
        (reserve_ && !reserveTenue(taille_page_ - reserve_)))
      reserve_ = 0;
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

  // Every cell of every table leaf page, in page order, with the page's number. A page keeps
  // its keys in order, within the bounds its parent gives it: a key out of its place is a
  // damaged one and its cell is passed over.
  template <class F>
  void parcourir(F&& cellule) const {
    struct Cellule {
      qint64 cle;
      QByteArray charge;
    };
    QList<Cellule> cellules;
    for (quint32 p = 1; p <= pages_; ++p) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      if (page[h] != kLeafTable) continue;
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile_) continue;
      cellules.clear();
      for (quint32 i = 0; i < n; ++i) {
        const quint32 c = lire16(page + h + 8 + 2 * i);
        if (c < h + 8 + 2 * n || c >= utile_) continue;
        Cellule x;
        if (lireCellule(page, c, x.cle, x.charge)) cellules << x;
      }
      const auto b = bornes_.constFind(p);
      qint64 avant = b != bornes_.cend() ? b->first : std::numeric_limits<qint64>::min();
      const qint64 haut = b != bornes_.cend() ? b->second : std::numeric_limits<qint64>::max();
      for (qsizetype i = 0; i < cellules.size(); ++i) {
        const qint64 cle = cellules.at(i).cle;
        const bool suivanteHorsPlace = i + 1 < cellules.size() && cellules.at(i + 1).cle <= avant;
        if (cle <= avant || cle > haut || (i + 1 < cellules.size() && cle >= cellules.at(i + 1).cle && !suivanteHorsPlace))
          continue;
        avant = cle;
        cellule(p, cle, cellules.at(i).charge);
      }
    }
  }

  int utf16() const { return utf16_; }
  bool enteteFaux() const { return enteteFaux_; }
  bool libre(quint32 p) const { return libres_.contains(p); }

  enum class Page { Vivante, Etrangere, Douteuse };
  // What a page holding rows of table is to it.
  Page page(const QString& table, quint32 p) const {
    const auto a = arbres_.constFind(table);
    if (a != arbres_.cend()) {
      if (a->feuilles.contains(p)) return Page::Vivante;
      if (a->entier) return Page::Etrangere;
    }
    // Every page is either in a tree or free: with the whole free list known, the page is live.
    return listeEntiere_ ? Page::Vivante : Page::Douteuse;
  }

 private:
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

  // Whether a b-tree page has a cell at or past fin.
  bool cellulesEnFin(quint32 fin) const {
    for (quint32 p = 2; p <= pages_; ++p) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      if (!pageBtree(page, taille_page_)) continue;
      const quint32 entete = (page[0] == 2 || page[0] == 5) ? 12 : 8;
      for (quint32 i = 0, n = lire16(page + 3); i < n; ++i)
        if (lire16(page + entete + 2 * i) >= fin) return true;
    }
    return false;
  }

  // Whether the cells of the table leaf pages read at least as well with utile bytes of a page
  // as with the whole page: each cell within the page, and the record of a long one whole once
  // its overflow chain is followed (where that chain lands depends on the bytes of a page).
  // Only the cells read differently under the two count, until enough of them have told.
  bool reserveTenue(quint32 utile) const {
    constexpr int kTemoins = 256;
    int pour = 0, contre = 0;
    for (quint32 p = 1; p <= pages_ && pour + contre < kTemoins; ++p) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      if (page[h] != kLeafTable) continue;
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile) continue;
      for (quint32 i = 0; i < n && pour + contre < kTemoins; ++i) {
        const quint32 c = lire16(page + h + 8 + 2 * i);
        if (c < h + 8 + 2 * n || c >= utile) continue;
        const bool avec = recordEntier(page, c, utile), sans = recordEntier(page, c, taille_page_);
        if (avec != sans) ++(avec ? pour : contre);
      }
    }
    return pour >= contre;
  }

  bool recordEntier(const uchar* page, quint32 c, quint32 utile) const {
    qint64 cle = 0;
    QByteArray charge;
    QList<Champ> champs;
    return lireCellule(page, c, cle, charge, utile) && analyser(charge, champs);
  }

  // The encoding under which most texts of the leaf pages read; the header's unless another
  // reads more.
  int choisirCodage(int codageEntete) const {
    qint64 lus[3] = {0, 0, 0}, latins[3] = {0, 0, 0};
    int textes = 0;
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
        QList<Champ> champs;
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

  // The free list as the header names it; whole when its chain ends and holds as many pages as
  // the header counts.
  void marquerLibres(quint32 tronc, quint32 total) {
    QSet<quint32> vus;
    bool entiere = true;
    while (tronc != 0) {
      if (tronc > pages_ || vus.contains(tronc) || quint32(libres_.size()) >= total) {
        entiere = false;
        break;
      }
      // A page that does not read as a trunk is not taken as one: it may be a live page.
      const uchar* page = d_ + qint64(tronc - 1) * taille_page_;
      const quint32 n = lire32(page + 4);
      if (8 + 4 * qint64(n) > utile_ || pageBtree(page, taille_page_)) {
        entiere = false;
        break;
      }
      vus.insert(tronc);
      libres_.insert(tronc);
      for (quint32 i = 0; i < n; ++i) {
        const quint32 f = lire32(page + 8 + 4 * i);
        if (f >= 2 && f <= pages_) libres_.insert(f);
        else entiere = false;
      }
      tronc = lire32(page);
    }
    listeEntiere_ = entiere && quint32(libres_.size()) == total;
  }

  // Without the header, the free list is found by the look of its trunk pages: the next trunk,
  // a count, then as many numbers of pages of the file. Whole when the trunks found make one
  // chain that ends; a damaged trunk, or none found, leaves it unknown.
  void chercherLibres() {
    QHash<quint32, quint32> suites;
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
      suites.insert(p, suite);
    }
    QSet<quint32> suivis;
    for (quint32 s : std::as_const(suites))
      if (s) suivis.insert(s);
    QList<quint32> tetes;
    for (auto i = suites.cbegin(); i != suites.cend(); ++i)
      if (!suivis.contains(i.key())) tetes << i.key();
    if (tetes.size() != 1) return;
    int chaine = 0;
    for (quint32 t = tetes.first(); t != 0 && suites.contains(t) && chaine <= suites.size(); t = suites.value(t)) ++chaine;
    listeEntiere_ = chaine == suites.size();
  }

  // A table leaf cell: its key and its whole payload (overflow pages followed).
  // utile: the bytes of a page that hold cells, when not yet known.
  bool lireCellule(const uchar* page, quint32 c, qint64& cle, QByteArray& charge, quint32 utile = 0) const {
    const quint32 u = utile ? utile : utile_;
    const uchar* p = page + c;
    const uchar* fin = page + u;
    qint64 taille = 0;
    if (!varint(p, fin, taille) || !varint(p, fin, cle) || taille < 0 || taille > qint64(pages_) * u) return false;
    const qint64 x = qint64(u) - 35;
    qint64 locale = taille;
    if (taille > x) {
      const qint64 m = (qint64(u) - 12) * 32 / 255 - 23;
      const qint64 k = m + (taille - m) % (qint64(u) - 4);
      locale = k <= x ? k : m;
    }
    if (locale + (locale < taille ? 4 : 0) > fin - p) return false;
    charge = QByteArray(reinterpret_cast<const char*>(p), int(locale));
    if (locale == taille) return true;
    quint32 suite = lire32(p + locale);
    QSet<quint32> vus;
    while (charge.size() < taille) {
      if (suite < 1 || suite > pages_ || vus.contains(suite)) return false;
      vus.insert(suite);
      const uchar* o = d_ + qint64(suite - 1) * taille_page_;
      const qint64 n = qMin<qint64>(taille - charge.size(), qint64(u) - 4);
      charge.append(reinterpret_cast<const char*>(o + 4), int(n));
      suite = lire32(o);
    }
    return true;
  }

  // The leaf pages reached from a root through interior table pages, with the bounds of the
  // keys of each leaf.
  Arbre arbre(quint32 racine) {
    struct Suite {
      quint32 page;
      qint64 bas, haut;  // the keys of the page lie above bas, up to haut
    };
    Arbre a;
    QList<Suite> file{{racine, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}};
    QSet<quint32> vus;
    while (!file.isEmpty()) {
      const Suite s = file.takeLast();
      const quint32 p = s.page;
      if (p == 0 || p > pages_) {
        // Past the end of a file cut short (the header still counts the page), or a wrong number.
        if (!(p > pages_ && p <= pagesEntete_)) a.entier = false;
        continue;
      }
      if (vus.contains(p) || libres_.contains(p)) {
        a.entier = false;
        continue;
      }
      vus.insert(p);
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      if (page[h] == kLeafTable) {
        a.feuilles.insert(p);
        bornes_.insert(p, {s.bas, s.haut});
        continue;
      }
      const quint32 n = lire16(page + h + 3);
      if (page[h] != kInteriorTable || h + 12 + 2 * n > utile_) {
        a.entier = false;
        continue;
      }
      // The children and their keys; a page whose keys do not rise within its own bounds is
      // damaged, and the bounds it would give its children are not trusted: a leaf left intact
      // under it keeps every key in order on the page.
      QList<QPair<quint32, qint64>> enfants;
      bool enOrdre = true;
      qint64 bas = s.bas;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 c = lire16(page + h + 12 + 2 * i);
        const uchar* k = page + c + 4;
        qint64 cle = 0;
        if (c < h + 12 + 2 * n || c + 4 > utile_ || !varint(k, page + utile_, cle)) {
          enOrdre = false;
          continue;
        }
        if (cle < bas || cle > s.haut) enOrdre = false;
        enfants << qMakePair(lire32(page + c), cle);
        bas = qMax(bas, cle);
      }
      if (!enOrdre) {
        a.entier = false;
        constexpr qint64 kMin = std::numeric_limits<qint64>::min(), kMax = std::numeric_limits<qint64>::max();
        for (const auto& [enfant, cle] : enfants) file << Suite{enfant, kMin, kMax};
        file << Suite{lire32(page + h + 8), kMin, kMax};
        continue;
      }
      bas = s.bas;
      for (const auto& [enfant, cle] : enfants) {
        file << Suite{enfant, bas, cle};
        bas = cle;
      }
      file << Suite{lire32(page + h + 8), bas, s.haut};
    }
    return a;
  }

  // The tables' roots from the schema table, whose tree starts on page 1.
  void lireSchema() {
    const Arbre schema = arbre(1);
    for (quint32 p : schema.feuilles) {
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile_) continue;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 c = lire16(page + h + 8 + 2 * i);
        qint64 cle = 0;
        QByteArray charge;
        QList<Champ> champs;
        if (c < h + 8 + 2 * n || c >= utile_ || !lireCellule(page, c, cle, charge) || !analyser(charge, champs) ||
            champs.size() != 5)
          continue;
        const QVariantList v = valeurs(champs, utf16_);
        if (v.at(0).toString() != QLatin1String("table") || v.at(3).typeId() != QMetaType::LongLong) continue;
        const qint64 racine = v.at(3).toLongLong();
        if (racine >= 2 && racine <= 0xFFFFFFFFll) arbres_.insert(v.at(1).toString(), arbre(quint32(racine)));
      }
    }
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
  bool listeEntiere_ = false;
  QHash<QString, Arbre> arbres_;
  QHash<quint32, QPair<qint64, qint64>> bornes_;  // of the leaves of the trees read
};

// The one layout that a record fits: strictly if one does, else with Nulls in yes/no columns.
const Disposition* trouver(const QList<Disposition>& dispositions, const QVariantList& v) {
  for (bool strict : {true, false}) {
    const Disposition* trouvee = nullptr;
    int n = 0;
    for (const Disposition& x : dispositions)
      if (convient(x, v, strict)) {
        trouvee = &x;
        ++n;
      }
    if (n == 1) return trouvee;
    if (n > 1) return nullptr;  // fits two layouts: nothing tells which
  }
  return nullptr;
}

}  // namespace

bool texteLisible(const QString& s, bool remplacements) {
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c.isNull() || (c == QChar::ReplacementCharacter && !remplacements)) return false;
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate()) return false;
  }
  return true;
}

bool convient(const Disposition& d, const QVariantList& valeurs, bool strict, bool remplacements) {
  if (valeurs.size() != d.colonnes.size()) return false;
  for (int i = 0; i < d.colonnes.size(); ++i) {
    const QVariant& v = valeurs.at(i);
    const bool nul = v.isNull();
    const int t = nul ? QMetaType::UnknownType : v.typeId();
    const bool texte = t == QMetaType::QString, blob = t == QMetaType::QByteArray;
    const bool entier = t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::ULongLong;
    if (texte && !texteLisible(v.toString(), remplacements)) return false;
    switch (d.colonnes.at(i)) {
      case Genre::Texte:
        if (!nul && !texte && !blob) return false;
        break;
      case Genre::Booleen:
        if (!entier && (strict || !nul)) return false;
        break;
      case Genre::Autre:
        if (blob) return false;
        break;
    }
  }
  return true;
}

Lecture lire(const QString& chemin, const QList<Disposition>& dispositions) {
  Lecture l;
  QFile f;
  if (!cp1252::ouvrir(f, chemin) || f.size() < 512) return l;
  const uchar* d = f.map(0, f.size());
  if (!d) return l;
  Fichier fichier(d, f.size());
  if (!fichier.preparer()) return l;
  l.fichierLu = true;
  l.enteteFaux = fichier.enteteFaux();
  QSet<QString> noms;
  for (const Disposition& x : dispositions) noms.insert(x.table);
  QHash<QString, QHash<qint64, qsizetype>> places;
  fichier.parcourir([&](quint32 page, qint64 cle, const QByteArray& charge) {
    QList<Champ> champs;
    if (!analyser(charge, champs)) return;
    QVariantList v = valeurs(champs, fichier.utf16());
    // A row of sqlite_sequence: the name of one of these tables and its counter. Those of free
    // pages too: a counter is never lowered.
    if (v.size() == 2 && v.at(0).typeId() == QMetaType::QString && noms.contains(v.at(0).toString()) &&
        v.at(1).typeId() == QMetaType::LongLong) {
      qint64& s = l.compteurs[v.at(0).toString()];
      s = qMax(s, v.at(1).toLongLong());
      return;
    }
    if (v.isEmpty() || !v.first().isNull()) return;
    v.removeFirst();
    const Disposition* trouvee = trouver(dispositions, v);
    if (!trouvee) return;
    // A deleted key is never given again while its row is still in the file.
    qint64& s = l.compteurs[trouvee->table];
    s = qMax(s, cle);
    if (fichier.libre(page)) return;
    const Fichier::Page sorte = fichier.page(trouvee->table, page);
    if (sorte == Fichier::Page::Etrangere) return;
    const bool douteuse = sorte == Fichier::Page::Douteuse;
    QList<Ligne>& lignes = l.lignes[trouvee->table];
    auto& vues = places[trouvee->table];
    const auto deja = vues.constFind(cle);
    if (deja == vues.cend()) {
      vues.insert(cle, lignes.size());
      lignes << Ligne{cle, v, douteuse};
    } else if (lignes.at(*deja).douteuse && !douteuse) {
      lignes[*deja] = Ligne{cle, v, false};
    }
  });
  return l;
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
