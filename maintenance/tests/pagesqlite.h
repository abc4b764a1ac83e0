#pragma once
// The cells of a SQLite file (of 4096-byte pages unless told), read as the tests and benchmarks
// need them to damage one row, one key, one record header or one child pointer on purpose.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QRandomGenerator>

namespace pagesqlite {

constexpr int kPage = 4096;

inline qint64 varint(const QByteArray& f, qint64& i) {
  quint64 v = 0;
  for (int n = 0; n < 9; ++n) {
    const uchar b = uchar(f.at(i++));
    if (n == 8) return qint64((v << 8) | b);
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return qint64(v);
}

// Where a cell of a table leaf page lies in the file: its key's varint and its record.
struct Cellule {
  qint64 cle = 0, placeCle = 0, enregistrement = 0;
};
inline QMap<qint64, Cellule> cellules(const QByteArray& f, int page, int taille = kPage) {
  QMap<qint64, Cellule> l;
  const qint64 debut = qint64(page - 1) * taille;
  const int h = page == 1 ? 100 : 0;
  if (uchar(f.at(debut + h)) != 0x0D) return l;
  const int n = (uchar(f.at(debut + h + 3)) << 8) | uchar(f.at(debut + h + 4));
  for (int i = 0; i < n; ++i) {
    Cellule c;
    qint64 x = debut + ((uchar(f.at(debut + h + 8 + 2 * i)) << 8) | uchar(f.at(debut + h + 9 + 2 * i)));
    varint(f, x);
    c.placeCle = x;
    c.cle = varint(f, x);
    c.enregistrement = x;
    l.insert(c.cle, c);
  }
  return l;
}

// The place in the file of the serial type of a record's column (0: the key's).
inline qint64 typeColonne(const QByteArray& f, qint64 enregistrement, int colonne) {
  qint64 i = enregistrement;
  varint(f, i);
  for (int c = 0; c < colonne; ++c) varint(f, i);
  return i;
}

// The place in the file of the value of a record's column (0: the key's).
inline qint64 valeurColonne(const QByteArray& f, qint64 enregistrement, int colonne) {
  qint64 i = enregistrement;
  const qint64 entete = varint(f, i);
  qint64 place = enregistrement + entete;
  for (int c = 0; c < colonne; ++c) {
    static const int octets[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    const qint64 t = varint(f, i);
    place += t < 12 ? octets[t] : (t - 12) / 2;
  }
  return place;
}

// The places in the file of the child pointers of an interior table page, the right one last.
inline QList<qint64> enfants(const QByteArray& f, int page, int taille = kPage) {
  QList<qint64> l;
  const qint64 debut = qint64(page - 1) * taille;
  const int h = page == 1 ? 100 : 0;
  if (uchar(f.at(debut + h)) != 0x05) return l;
  const int n = (uchar(f.at(debut + h + 3)) << 8) | uchar(f.at(debut + h + 4));
  for (int i = 0; i < n; ++i) l << debut + ((uchar(f.at(debut + h + 12 + 2 * i)) << 8) | uchar(f.at(debut + h + 13 + 2 * i)));
  l << debut + h + 8;
  return l;
}

// The page number of the n-th child (from 0) of an interior table page; 0 when there is none.
inline int enfant(const QByteArray& f, int page, int n, int taille = kPage) {
  const QList<qint64> l = enfants(f, page, taille);
  if (n >= l.size()) return 0;
  const qint64 i = l.at(n);
  return int((uchar(f.at(i)) << 24) | (uchar(f.at(i + 1)) << 16) | (uchar(f.at(i + 2)) << 8) | uchar(f.at(i + 3)));
}

// A page (from 1) made of random bytes, always the same ones.
inline void brouiller(QByteArray& f, int page, int taille = kPage) {
  QRandomGenerator g(37);
  for (qint64 i = qint64(page - 1) * taille; i < qint64(page) * taille; ++i) f[i] = char(g.generate() & 0xff);
}

// A leaf page (from 1) whose header and cell pointers stay whole and whose cells are random
// bytes, always the same ones: the page reads as a leaf, its keys as anything.
inline void brouillerCellules(QByteArray& f, int page, int taille = kPage) {
  const qint64 debut = qint64(page - 1) * taille;
  const int h = page == 1 ? 100 : 0;
  const int n = (uchar(f.at(debut + h + 3)) << 8) | uchar(f.at(debut + h + 4));
  QRandomGenerator g(37);
  for (qint64 i = debut + h + 8 + 2 * n; i < debut + taille; ++i) f[i] = char(g.generate() & 0xff);
}

// A leaf page (from 1) whose cells stay whole and whose keys are moved up by 64 where their
// varints keep their length: each of its rows reads under another key, without an error, and a
// search for its own key finds nothing. False when no key could be moved.
inline bool deplacerCles(QByteArray& f, int page, int taille = kPage) {
  bool fait = false;
  for (const Cellule& c : cellules(f, page, taille)) {
    qint64 i = c.placeCle;
    varint(f, i);
    const qint64 octets = i - c.placeCle;
    const qint64 cle = c.cle + 64;
    if (octets == 1 && cle < 0x80) {
      f[c.placeCle] = char(cle);
    } else if (octets == 2 && cle < 0x4000) {
      f[c.placeCle] = char(0x80 | (cle >> 7));
      f[c.placeCle + 1] = char(cle & 0x7F);
    } else {
      continue;
    }
    fait = true;
  }
  return fait;
}

enum class Degat {
  Page,       // the whole page random
  Cellules,   // the leaf's header kept, its cells random
  Cles,       // the leaf's cells whole, their keys moved: rows hidden without an error
};

// In the file itself: the second child of an interior root (a leaf of the table's rows)
// damaged so. False when the file or the page is not there.
inline bool brouillerFeuille(const QString& fichier, int racine, int taille, Degat degat = Degat::Page) {
  QFile f(fichier);
  if (!f.open(QIODevice::ReadWrite)) return false;
  QByteArray b = f.readAll();
  const int feuille = enfant(b, racine, 1, taille);
  if (feuille <= 0) return false;
  if (degat == Degat::Cellules) {
    if (uchar(b.at(qint64(feuille - 1) * taille)) != 0x0D) return false;
    brouillerCellules(b, feuille, taille);
  } else if (degat == Degat::Cles) {
    if (!deplacerCles(b, feuille, taille)) return false;
  } else {
    brouiller(b, feuille, taille);
  }
  return f.seek(0) && f.write(b) == b.size();
}

// The pages of the free list that the header names: trunks and leaves.
inline QList<int> pagesLibres(const QByteArray& f, int taille = kPage) {
  auto lire32 = [&](qint64 i) {
    return int((uchar(f.at(i)) << 24) | (uchar(f.at(i + 1)) << 16) | (uchar(f.at(i + 2)) << 8) | uchar(f.at(i + 3)));
  };
  QList<int> l;
  for (int tronc = lire32(32); tronc != 0; tronc = lire32(qint64(tronc - 1) * taille)) {
    l << tronc;
    for (int i = 0, n = lire32(qint64(tronc - 1) * taille + 4); i < n; ++i) l << lire32(qint64(tronc - 1) * taille + 8 + 4 * i);
  }
  return l;
}

}  // namespace pagesqlite
