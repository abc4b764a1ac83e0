#include "maintenance/sauvetage.h"

#include <QFile>
#include <QSet>
#include <cstring>

#include "common/schema.h"
#include "platform/cp1252.h"

namespace sauvetage {
namespace {

constexpr char kEntete[] = "SQLite format 3";
constexpr int kLeafTable = 0x0D;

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

class Fichier {
 public:
  Fichier(const uchar* d, qint64 taille) : d_(d), taille_(taille) {}

  bool preparer() {
    const bool entete = taille_ >= 100 && std::memcmp(d_, kEntete, sizeof kEntete) == 0;
    if (entete) {
      quint32 t = lire16(d_ + 16);
      if (t == 1) t = 65536;
      if (t >= 512 && t <= 65536 && (t & (t - 1)) == 0) taille_page_ = t;
      reserve_ = d_[20];
      utf16_ = d_[56] == 2 ? 1 : d_[56] == 3 ? 2 : 0;
    }
    if (!taille_page_) taille_page_ = deviner();
    if (!taille_page_ || taille_page_ - reserve_ < 480) return false;
    utile_ = taille_page_ - reserve_;
    pages_ = quint32(taille_ / taille_page_);
    if (entete)
      marquerLibres(lire32(d_ + 32), lire32(d_ + 36));
    else
      chercherLibres();
    return pages_ > 0;
  }

  // Every cell of every table leaf page that is not free, in page order.
  template <class F>
  void parcourir(F&& cellule) {
    for (quint32 p = 1; p <= pages_; ++p) {
      if (libres_.contains(p)) continue;
      const uchar* page = d_ + qint64(p - 1) * taille_page_;
      const quint32 h = p == 1 ? 100 : 0;
      if (page[h] != kLeafTable) continue;
      const quint32 n = lire16(page + h + 3);
      if (h + 8 + 2 * n > utile_) continue;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 c = lire16(page + h + 8 + 2 * i);
        if (c < h + 8 + 2 * n || c >= utile_) continue;
        qint64 cle = 0;
        QByteArray charge;
        if (lireCellule(page, c, cle, charge)) cellule(cle, charge);
      }
    }
  }

  int utf16() const { return utf16_; }

 private:
  // The size whose pages most often read as b-tree pages.
  quint32 deviner() const {
    quint32 meilleure = 0;
    qint64 score = 0;
    for (quint32 t : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
      const qint64 n = taille_ / t;
      qint64 bonnes = 0;
      for (qint64 p = 1; p < n; ++p)
        if (pageBtree(d_ + p * t, t)) ++bonnes;
      if (bonnes > score) {
        score = bonnes;
        meilleure = t;
      }
    }
    return meilleure;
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

  void marquerLibres(quint32 tronc, quint32 total) {
    QSet<quint32> vus;
    while (tronc >= 1 && tronc <= pages_ && !vus.contains(tronc) && quint32(libres_.size()) < total) {
      vus.insert(tronc);
      libres_.insert(tronc);
      const uchar* page = d_ + qint64(tronc - 1) * taille_page_;
      const quint32 n = lire32(page + 4);
      if (8 + 4 * qint64(n) > utile_) break;
      for (quint32 i = 0; i < n; ++i) {
        const quint32 f = lire32(page + 8 + 4 * i);
        if (f >= 1 && f <= pages_) libres_.insert(f);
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

  // A table leaf cell: its key and its whole payload (overflow pages followed).
  bool lireCellule(const uchar* page, quint32 c, qint64& cle, QByteArray& charge) const {
    const uchar* p = page + c;
    const uchar* fin = page + utile_;
    qint64 taille = 0;
    if (!varint(p, fin, taille) || !varint(p, fin, cle) || taille < 0 || taille > qint64(pages_) * utile_) return false;
    const qint64 x = qint64(utile_) - 35;
    qint64 locale = taille;
    if (taille > x) {
      const qint64 m = (qint64(utile_) - 12) * 32 / 255 - 23;
      const qint64 k = m + (taille - m) % (qint64(utile_) - 4);
      locale = k <= x ? k : m;
    }
    if (p + locale + (locale < taille ? 4 : 0) > fin) return false;
    charge = QByteArray(reinterpret_cast<const char*>(p), int(locale));
    if (locale == taille) return true;
    quint32 suite = lire32(p + locale);
    QSet<quint32> vus;
    while (charge.size() < taille) {
      if (suite < 1 || suite > pages_ || vus.contains(suite)) return false;
      vus.insert(suite);
      const uchar* o = d_ + qint64(suite - 1) * taille_page_;
      const qint64 n = qMin<qint64>(taille - charge.size(), qint64(utile_) - 4);
      charge.append(reinterpret_cast<const char*>(o + 4), int(n));
      suite = lire32(o);
    }
    return true;
  }

  const uchar* d_;
  qint64 taille_;
  quint32 taille_page_ = 0;
  quint32 reserve_ = 0;
  quint32 utile_ = 0;
  quint32 pages_ = 0;
  int utf16_ = 0;  // 0 UTF-8, 1 little-endian, 2 big-endian
  QSet<quint32> libres_;
};

// The values of a record; false when it does not decode.
bool decoder(const QByteArray& charge, int utf16, QVariantList& valeurs, QList<int>& types) {
  const uchar* debut = reinterpret_cast<const uchar*>(charge.constData());
  const uchar* fin = debut + charge.size();
  const uchar* p = debut;
  qint64 entete = 0;
  if (!varint(p, fin, entete) || entete < 1 || entete > charge.size()) return false;
  const uchar* finEntete = debut + entete;
  while (p < finEntete) {
    qint64 t = 0;
    if (!varint(p, finEntete, t) || t == 10 || t == 11 || t < 0) return false;
    types << int(qMin<qint64>(t, 1 << 30));
  }
  const uchar* v = finEntete;
  for (int t : types) {
    static const int octets[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    const qint64 n = t < 10 ? octets[t] : (t - 12 - (t & 1)) / 2;
    if (v + n > fin) return false;
    if (t == 0) {
      valeurs << QVariant();
    } else if (t <= 6) {
      qint64 x = (v[0] & 0x80) ? -1 : 0;
      for (int i = 0; i < n; ++i) x = (x << 8) | v[i];
      valeurs << x;
    } else if (t == 7) {
      quint64 b = 0;
      for (int i = 0; i < 8; ++i) b = (b << 8) | v[i];
      double d;
      std::memcpy(&d, &b, sizeof d);
      valeurs << d;
    } else if (t == 8 || t == 9) {
      valeurs << qint64(t - 8);
    } else if (t & 1) {
      const char* c = reinterpret_cast<const char*>(v);
      if (utf16 == 0) {
        valeurs << QString::fromUtf8(c, n);
      } else {
        QString s(int(n / 2), Qt::Uninitialized);
        for (int i = 0; i < n / 2; ++i)
          s[i] = QChar(utf16 == 1 ? ushort(v[2 * i] | (v[2 * i + 1] << 8)) : ushort((v[2 * i] << 8) | v[2 * i + 1]));
        valeurs << s;
      }
    } else {
      valeurs << QByteArray(reinterpret_cast<const char*>(v), int(n));
    }
    v += n;
  }
  return true;
}

bool convient(const Disposition& d, const QList<int>& types) {
  if (types.size() != d.colonnes.size() + 1 || types.first() != 0) return false;
  for (int i = 0; i < d.colonnes.size(); ++i) {
    const int t = types.at(i + 1);
    const bool texte = t >= 13 && (t & 1), blob = t >= 12 && !(t & 1), entier = (t >= 1 && t <= 6) || t == 8 || t == 9;
    switch (d.colonnes.at(i)) {
      case Genre::Texte:
        if (t != 0 && !texte && !blob) return false;
        break;
      case Genre::Booleen:
        if (!entier) return false;
        break;
      case Genre::Autre:
        if (blob) return false;
        break;
    }
  }
  return true;
}

}  // namespace

Lecture lire(const QString& chemin, const QList<Disposition>& dispositions) {
  Lecture l;
  QFile f;
  if (!cp1252::ouvrir(f, chemin) || f.size() < 512) return l;
  const uchar* d = f.map(0, f.size());
  if (!d) return l;
  Fichier fichier(d, f.size());
  if (!fichier.preparer()) return l;
  l.fichierLu = true;
  QSet<QString> noms;
  for (const Disposition& x : dispositions) noms.insert(x.table);
  QHash<QString, QSet<qint64>> vues;
  fichier.parcourir([&](qint64 cle, const QByteArray& charge) {
    QVariantList valeurs;
    QList<int> types;
    if (!decoder(charge, fichier.utf16(), valeurs, types)) return;
    // A row of sqlite_sequence: the name of one of these tables and its counter.
    if (types.size() == 2 && valeurs.at(0).typeId() == QMetaType::QString && noms.contains(valeurs.at(0).toString()) &&
        valeurs.at(1).typeId() == QMetaType::LongLong) {
      qint64& s = l.sequences[valeurs.at(0).toString()];
      s = qMax(s, valeurs.at(1).toLongLong());
      return;
    }
    const Disposition* trouvee = nullptr;
    for (const Disposition& x : dispositions) {
      if (!convient(x, types)) continue;
      if (trouvee) return;  // fits two layouts: nothing tells which
      trouvee = &x;
    }
    if (!trouvee) return;
    QSet<qint64>& cles = vues[trouvee->table];
    if (cles.contains(cle)) return;
    cles.insert(cle);
    valeurs.removeFirst();
    l.lignes[trouvee->table] << Ligne{cle, valeurs};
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

}  // namespace sauvetage
