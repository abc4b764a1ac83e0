#include "maintenance/reparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <optional>
#include <unistd.h>

#include "common/fichierschemin.h"
#include "common/schema.h"
#include "maintenance/sauvetage.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/jet.h"
#include "platform/systeme.h"
#include "platform/verrou.h"

namespace reparation {
namespace {

using systeme::chemin;

QString guillemets(const QString& nom) { return QLatin1Char('"') + QString(nom).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

bool permis(const QString& etape) { return !essai::avantEtape || essai::avantEtape(etape); }

QString texteErreur(int e) { return erreurs::texteSysteme(e); }

// cible: a second name of source (a link, or a flushed copy).
bool garder(const QString& source, const QString& cible, QString* detail) {
  if (!permis(QStringLiteral("sauvegarde"))) {
    *detail = texteErreur(ENOSPC);
    return false;
  }
  return systeme::secondNom(source, cible, detail);
}

// Puts fichier in the place of base in one rename, then flushes the folder.
bool remplacer(const QString& fichier, const QString& base, QString* detail) {
  if (!permis(QStringLiteral("remplacement"))) {
    *detail = texteErreur(EACCES);
    return false;
  }
  if (::rename(QFile::encodeName(fichier).constData(), QFile::encodeName(base).constData()) != 0) {
    *detail = texteErreur(errno);
    return false;
  }
  systeme::synchroniser(QFileInfo(base).absolutePath());
  return true;
}

// PRAGMA integrity_check answers one row "ok" for a sound file; a sound file that lacks one of
// the system's tables, or holds one of another layout, would send every program back here or
// show the columns shifted. structure: PRAGMA quick_check, which reads every page, row and
// constraint but not whether the indexes hold what their tables hold (a file that SQLite has
// just written, or one whose rows only are at stake), at a fraction of the cost.
bool integre(Connexion& c, bool structure = false) {
  try {
    // SQLite reads a cut last page as zeros and its checks pass: the size tells it.
    c.verifierTaille();
    QSqlQuery q = c.requete(structure ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check"));
    if (!(q.next() && q.value(0).toString() == QLatin1String("ok") && !q.next())) return false;
    for (const QString& t : schema::tables())
      if (!schema::conforme(c, t)) return false;
    return true;
  } catch (const ErreurBase&) {
    return false;
  }
}

// The statements of the system's indexes, by name.
QHash<QString, QString> indexSysteme() {
  QHash<QString, QString> h;
  for (const QString& s : schema::instructions())
    if (s.startsWith(QLatin1String("CREATE INDEX \""))) h.insert(s.section(QLatin1Char('"'), 1, 1).toLower(), s);
  return h;
}

bool fichierSain(const QString& f, bool structure = false) {
  Connexion n;
  n.setFichier(f);
  return integre(n, structure);
}

// Readable contacts of a kept database: by the engine, else from its intact pages.
int contactsLisibles(const QString& f) {
  if (!QFileInfo(f).isFile()) return 0;
  try {
    Connexion c;
    c.setSansMarque();
    c.setFichier(f);
    QSqlQuery q = c.requete(QStringLiteral("SELECT count(*) FROM \"Adresse\""));
    if (q.next() && !q.lastError().isValid()) return q.value(0).toInt();
  } catch (const ErreurBase&) {
  }
  return int(sauvetage::lire(f, sauvetage::dispositionsContact()).lignes.value(QStringLiteral("Adresse")).size());
}

// The tables of a sound file whose rows are read from its pages, with their root pages and the
// layout of those of the system (the sqlite_ tables and virtual tables left out); tables: their
// names.
QList<sauvetage::Racine> racinesSaines(Connexion& c, QStringList* tables = nullptr) {
  static const QList<sauvetage::Disposition> dispositions = sauvetage::dispositionsContact();
  QList<sauvetage::Racine> racines;
  QSqlQuery q = c.requete(QStringLiteral("SELECT name, rootpage FROM sqlite_master WHERE type = 'table' AND "
                                         "substr(name, 1, 7) <> 'sqlite_'"));
  while (Connexion::suivante(q)) {
    const qint64 racine = q.value(1).toLongLong();
    if (racine < 2 || racine > 0xFFFFFFFFll) continue;  // a virtual table has no pages
    if (tables) *tables << q.value(0).toString();
    racines << sauvetage::Racine{quint32(racine), sauvetage::disposition(dispositions, q.value(0).toString())};
  }
  return racines;
}

// Whether every record of a sound copy's tables is whole, as the compaction checks its
// database's: false also when the disk fails to read it.
bool copieEntiere(const QString& f) {
  try {
    Connexion c;
    c.setSansMarque();
    c.setFichier(f);
    bool illisible = false;
    const QList<QList<qint64>> cles = sauvetage::rangeesAbimees(f, racinesSaines(c), nullptr, &illisible);
    return !illisible && std::all_of(cles.cbegin(), cles.cend(), [](const QList<qint64>& l) { return l.isEmpty(); });
  } catch (const ErreurBase&) {
    return false;
  }
}

// A copy that may become the database: sound, and holding the tables of one.
bool copieValable(const QString& f) { return QFileInfo(f).isFile() && !baseVide(f) && fichierSain(f); }

// A kept database that fails the check may be the only one holding some contacts: it goes to
// the first free name Ancien_repare_Contact_2.mdb, _3, ... instead of being removed.
QString nomDeCote(const QString& dossier) {
  for (int i = 2;; ++i) {
    const QString f = chemin(dossier, QStringLiteral("Ancien_repare_Contact_%1.mdb").arg(i));
    if (!systeme::present(f)) return f;
  }
}

// Two names of one file (hard links; a symbolic link names another file's place, not it).
bool memeFichier(const QString& a, const QString& b) {
  struct stat x {}, y {};
  return ::lstat(QFile::encodeName(a).constData(), &x) == 0 && ::lstat(QFile::encodeName(b).constData(), &y) == 0 &&
         x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// New.mdb is made empty and private: the old file's mode and owner come at the end, never a
// wider mode meanwhile.
bool creerPrive(const QString& f, QString* detail) {
  const int fd = ::open(QFile::encodeName(f).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *detail = texteErreur(errno);
    return false;
  }
  ::close(fd);
  return true;
}

// Whether the disk fails to read the file: every byte of it read through the system's reads. A
// read error is not damage, and nothing is repaired from a file that cannot be read.
bool erreurDisque(const QString& f) {
  QFile x(f);
  if (!x.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  QByteArray tampon(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = x.read(tampon.data(), tampon.size());
    if (n < 0) return true;
    if (n == 0) return false;
  }
}

// Thrown where the disk failed to read the database.
ErreurBase erreurLecture() { return ErreurBase::duMoteur(ErreurBase::EntreeSortie, 266, QStringLiteral("disk I/O error")); }

bool endommage(const ErreurBase& e) {
  return e.numero() == ErreurBase::Endommage || e.numero() == ErreurBase::FormatInconnu ||
         e.numero() == ErreurBase::EntreeSortie;
}

struct Objet {
  QString type, nom, sql;
};

// The rows written into one table of the new database. A row is passed over when it does not
// fit the table's layout (the check of the rows read from pages) or breaks a constraint; a key
// already written keeps its first row; a Null in a NOT NULL column takes the column's default.
class Ecriture {
 public:
  enum class Issue { Ecrite, Doublon, Ecartee };

  Ecriture(Connexion& n, const QString& table) : ins_(n.base()), existe_(n.base()) {
    QStringList cols, noms, valeurs;
    QSqlQuery q = n.requete(QStringLiteral("SELECT name, \"notnull\", dflt_value FROM pragma_table_info(?)"), {table});
    while (q.next()) {
      noms << q.value(0).toString();
      cols << guillemets(q.value(0).toString());
      valeurs << (q.value(1).toInt() && !q.value(2).isNull() ? QStringLiteral("coalesce(?, %1)").arg(q.value(2).toString())
                                                             : QStringLiteral("?"));
    }
    // A column left out for want of being read would be left out of every row written.
    Connexion::finLecture(q);
    colonnes_ = int(cols.size());
    ins_.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                     .arg(guillemets(table), cols.join(QLatin1Char(',')), valeurs.join(QLatin1Char(','))));
    existe_.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(guillemets(table)));
    // The layout is checked where the table is the system's own.
    if (noms == schema::colonnes(table)) disposition_ = sauvetage::disposition(dispositions_, table);
  }

  // valeurs: every column, the key first. remplacementsEcrits (rows of SQLite's walk): whether
  // the characters of replacement of its texts were written as such. verifiee: read from the
  // pages, where it was checked to fit the layout already.
  Issue ecrire(const QVariantList& valeurs, const std::function<bool()>& remplacementsEcrits = {}, bool verifiee = false) {
    // Rows from the pages come once per key: a key SQLite's walk wrote is told by the insert.
    if (!verifiee && !valeurs.isEmpty() && ecrites_.contains(valeurs.first().toLongLong())) return Issue::Doublon;
    if (valeurs.size() != colonnes_ || (!verifiee && !convient(valeurs, remplacementsEcrits))) {
      ++ecartees_;
      return Issue::Ecartee;
    }
    for (int i = 0; i < valeurs.size(); ++i) ins_.bindValue(i, valeurs.at(i));
    if (!ins_.exec()) throw ErreurBase::depuis(ins_.lastError());
    if (ins_.numRowsAffected() > 0) {
      ecrites_.insert(valeurs.first().toLongLong());
      return Issue::Ecrite;
    }
    existe_.bindValue(0, valeurs.first());
    if (!existe_.exec()) throw ErreurBase::depuis(existe_.lastError());
    if (existe_.next()) return Issue::Doublon;
    ++ecartees_;
    return Issue::Ecartee;
  }

  int ecartees() const { return ecartees_; }
  // A row read but left out before it was offered (its values may not be its own).
  void ecarter() { ++ecartees_; }

 private:
  // A row of a table of the user's has no layout to fit: its texts alone must be whole, as every
  // record of every table is checked (a NUL, bytes that do not decode).
  bool convient(const QVariantList& valeurs, const std::function<bool()>& remplacementsEcrits) const {
    if (!disposition_) {
      bool remplacements = false;
      for (const QVariant& v : valeurs) {
        if (v.typeId() != QMetaType::QString) continue;
        const QString& s = *static_cast<const QString*>(v.constData());
        if (sauvetage::texteLisible(s)) continue;
        if (!sauvetage::texteLisible(s, true)) return false;
        remplacements = true;
      }
      return !remplacements || (remplacementsEcrits && remplacementsEcrits());
    }
    if (sauvetage::convient(*disposition_, valeurs, false, 1)) return true;
    return remplacementsEcrits && sauvetage::convient(*disposition_, valeurs, false, 1, true) && remplacementsEcrits();
  }

  QSqlQuery ins_, existe_;
  int colonnes_ = 0;
  const QList<sauvetage::Disposition> dispositions_ = sauvetage::dispositionsContact();
  const sauvetage::Disposition* disposition_ = nullptr;
  int ecartees_ = 0;
  QSet<qint64> ecrites_;  // the keys written, not looked up again
};

// SQLite gives a character of replacement for stored bytes that do not decode: a text that
// holds one is a damaged one unless its stored bytes are that character, written so.
bool remplacementsEcrits(Connexion& s, const QString& table, const QStringList& colonnes, qint64 cle,
                         const QVariantList& valeurs) {
  try {
    QSqlQuery e = s.requete(QStringLiteral("PRAGMA encoding"));
    // UTF-16 texts reach the program as they are stored.
    if (!e.next()) return false;
    if (e.value(0).toString() != QLatin1String("UTF-8")) return true;
    for (int i = 0; i < valeurs.size() && i < colonnes.size(); ++i) {
      if (valeurs.at(i).typeId() != QMetaType::QString) continue;
      const QString texte = valeurs.at(i).toString();
      if (!texte.contains(QChar::ReplacementCharacter)) continue;
      QSqlQuery q = s.requete(QStringLiteral("SELECT CAST(%1 AS BLOB) FROM %2 WHERE rowid = ?")
                                  .arg(guillemets(colonnes.at(i)), guillemets(table)),
                              {cle});
      if (!q.next()) return false;
      QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
      const QString lu = utf8.decode(q.value(0).toByteArray());
      if (utf8.hasError() || lu != texte) return false;
    }
    return true;
  } catch (const ErreurBase&) {
    return false;
  }
}

// The rows of a table from the first to the last, read by key. A row that fails on its own is
// passed over; a part of the tree that cannot be read is stepped over and the reading goes on
// at the first key past it that can be read. Every pass reads a key of the file or jumps one
// damaged part: the walk follows the rows present, never the range of the keys; plafond bounds
// the passes by the file's size all the same.
int copierTable(Connexion& s, Ecriture& ecriture, const QString& table, bool& perte, qint64 plafond) {
  const QString lire = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? ORDER BY rowid").arg(guillemets(table));
  const QString sonder = QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(guillemets(table));
  constexpr qint64 kMin = std::numeric_limits<qint64>::min(), kMax = std::numeric_limits<qint64>::max();
  // The first key from x on, reading the keys alone: lisible false when even they cannot be read.
  struct Sonde {
    bool lisible = false, trouvee = false;
    qint64 cle = 0;
  };
  auto sonde = [&](qint64 x) {
    Sonde r;
    try {
      QSqlQuery q = s.requete(sonder, {x});
      r.trouvee = q.next();
      r.lisible = !q.lastError().isValid() && (!r.trouvee || q.value(0).toLongLong() >= x);
      if (r.trouvee) r.cle = q.value(0).toLongLong();
    } catch (const ErreurBase&) {
    }
    return r;
  };
  qint64 depuis = kMin;
  int copiees = 0;
  bool disqueLu = false;
  // The tree gives its keys in order: a key out of its place (not above the last one kept, or
  // above the next one while that one is) is a damaged key, whose row is passed over; of a key
  // given twice the first row stays. One row waits for the next to be judged.
  qint64 avant = kMin;
  std::optional<std::pair<qint64, QVariantList>> attente;
  QStringList colonnes;  // of the rows' values, the key first
  auto juger = [&](std::optional<qint64> suivante) {
    if (!attente) return;
    const qint64 cle = attente->first;
    const bool horsPlace = cle <= avant || (suivante && cle > *suivante && *suivante > avant);
    if (horsPlace) {
      perte = true;
    } else {
      avant = cle;
      const QVariantList& valeurs = attente->second;
      if (ecriture.ecrire(valeurs, [&] { return remplacementsEcrits(s, table, colonnes, cle, valeurs); }) ==
          Ecriture::Issue::Ecrite)
        ++copiees;
      else perte = true;  // a key given twice, or a row that does not fit: the tree is damaged
    }
    attente.reset();
  };
  for (qint64 passes = 0;; ++passes) {
    if (passes > plafond) {
      juger({});
      perte = true;
      return copiees;
    }
    bool erreur = false, avance = false;
    try {
      QSqlQuery q = s.requete(lire, {depuis});
      const QSqlRecord champs = q.record();
      const int nombre = champs.count();
      if (colonnes.isEmpty())
        for (int i = 1; i < nombre; ++i) colonnes << champs.fieldName(i);
      while (q.next()) {
        const qint64 cle = q.value(0).toLongLong();
        QVariantList valeurs;
        valeurs.reserve(nombre);
        for (int i = 1; i < nombre; ++i) valeurs << q.value(i);
        juger(cle);
        attente.emplace(cle, std::move(valeurs));
        if (cle < depuis) continue;  // a key going back: the tree is damaged
        if (cle == kMax) {
          juger({});
          return copiees;
        }
        depuis = cle + 1;
        avance = true;
      }
      erreur = q.lastError().isValid();
    } catch (const ErreurBase& e) {
      if (!endommage(e)) throw;
      erreur = true;
    }
    juger({});
    if (!erreur) return copiees;
    // A disk that fails to read is no damaged part to step over: asked once a table.
    if (!disqueLu) {
      if (erreurDisque(s.fichier())) throw erreurLecture();
      disqueLu = true;
    }
    perte = true;
    if (avance) continue;  // the row that failed now comes first
    // The first row from depuis fails: passed over when its key can be read.
    const Sonde premiere = sonde(depuis);
    if (premiere.lisible) {
      if (!premiere.trouvee || premiere.cle == kMax) return copiees;
      depuis = premiere.cle + 1;
      continue;
    }
    // The first start past the unreadable part: doubling steps find one, halving finds the
    // nearest. Steps stop doubling at 2^62, so that no sum overflows.
    qint64 echec = depuis, succes = 0;
    quint64 pas = 1;
    bool trouve = false;
    while (echec < kMax) {
      const qint64 x = echec + qint64(qMin<quint64>(pas, quint64(kMax) - quint64(echec)));
      if (sonde(x).lisible) {
        succes = x;
        trouve = true;
        break;
      }
      echec = x;
      if (pas < (quint64(1) << 62)) pas *= 2;
    }
    if (!trouve) return copiees;
    while (succes - echec > 1) {
      const qint64 milieu = echec + (succes - echec) / 2;
      (sonde(milieu).lisible ? succes : echec) = milieu;
    }
    depuis = succes;
  }
}

// A category list with one more category, as every writer adds one: "*nom*" for an empty
// list, else the name and "*" after the list (its closing "*" put back if it lacks one).
QVariant avecCategorie(const QVariant& liste, const QString& nom) {
  const QString l = liste.toString();
  if (l.isEmpty()) return QString(QLatin1Char('*') + nom + QLatin1Char('*'));
  if (l.contains(QLatin1Char('*') + nom + QLatin1Char('*'))) return liste;
  return QString((l.endsWith(QLatin1Char('*')) ? l : l + QLatin1Char('*')) + nom + QLatin1Char('*'));
}

// The rows of a table that its intact pages hold and that are not in the copy yet; douteuses,
// abimees: how many of those written may be deleted rows, or may not hold their values whole.
// categories: the place of the category list in a row; such a contact is put in the category
// kPeutEtreEfface or kPeutEtreAbime, so that the user finds them together. A row that cannot be
// marked so (another table's) is not given back unmarked: it is left out, and counted as such.
int sauverTable(Ecriture& ecriture, const QList<sauvetage::Ligne>& lignes, int& douteuses, int& abimees,
                qsizetype categories = -1) {
  int ajoutees = 0;
  const bool marquable = categories >= 0;
  for (const sauvetage::Ligne& l : lignes) {
    const bool marquer = (l.douteuse || l.abimee) && marquable && categories < l.valeurs.size();
    if (l.abimee && !marquer) {
      ecriture.ecarter();
      continue;
    }
    QVariantList marquee;
    if (marquer) {
      marquee = l.valeurs;
      if (l.douteuse) marquee[categories] = avecCategorie(marquee.at(categories), kPeutEtreEfface);
      if (l.abimee) marquee[categories] = avecCategorie(marquee.at(categories), kPeutEtreAbime);
    }
    if (ecriture.ecrire(marquer ? marquee : l.valeurs, {}, true) != Ecriture::Issue::Ecrite) continue;
    ++ajoutees;
    if (l.douteuse && marquer) ++douteuses;
    if (l.abimee) ++abimees;
  }
  return ajoutees;
}

// The rows of a table of the user's read from its pages, written as SQLite reads them: each
// record's values into the columns it stores, in their order (a record shorter than the table,
// written before columns were added, leaves the others their default), under its own key. A
// row that does not fit (more values than columns, a text that does not decode) or that the
// table's statement refuses is passed over: entiere is then false.
int reprendreTable(Connexion& n, const QString& table, const QList<sauvetage::Ligne>& lignes, bool& entiere) {
  QStringList stockees;  // the columns a record holds, in order; empty: computed, not written
  QStringList noms;      // every column
  QString cle;           // the column that is the key (INTEGER PRIMARY KEY), else a name of the key
  {
    QSqlQuery q = n.requete(QStringLiteral("SELECT name, type, pk, hidden FROM pragma_table_xinfo(?)"), {table});
    int cles = 0;
    QString pk, typePk;
    while (q.next()) {
      noms << q.value(0).toString();
      const int cachee = q.value(3).toInt();
      if (cachee == 1 || cachee == 2) continue;  // a virtual table's or one computed when read
      stockees << (cachee == 3 ? QString() : q.value(0).toString());
      if (q.value(2).toInt() > 0) {
        ++cles;
        pk = q.value(0).toString();
        typePk = q.value(1).toString();
      }
    }
    Connexion::finLecture(q);
    // A key of a table without rowid, or declared DESC, has an index of its own.
    QSqlQuery i = n.requete(QStringLiteral("SELECT count(*) FROM pragma_index_list(?) WHERE origin = 'pk'"), {table});
    if (cles == 1 && typePk.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 && i.next() && i.value(0).toInt() == 0)
      cle = pk;
  }
  const qsizetype alias = cle.isEmpty() ? -1 : stockees.indexOf(cle);
  if (cle.isEmpty())
    for (const QString& c : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
      if (!noms.contains(c, Qt::CaseInsensitive)) {
        cle = c;
        break;
      }
  QHash<qsizetype, QSqlQuery> insertions;  // by the number of values of a record
  int ecrites = 0;
  for (const sauvetage::Ligne& l : lignes) {
    const qsizetype m = l.valeurs.size();
    bool lisible = m <= stockees.size();
    for (qsizetype k = 0; lisible && k < m; ++k)
      if (l.valeurs.at(k).typeId() == QMetaType::QString)
        lisible = sauvetage::texteLisible(l.valeurs.at(k).toString(), true);
    if (!lisible) {
      entiere = false;
      continue;
    }
    auto x = insertions.find(m);
    if (x == insertions.end()) {
      QStringList colonnes, valeurs;
      if (alias < 0 && !cle.isEmpty()) colonnes << guillemets(cle);
      for (qsizetype k = 0; k < qMax(m, alias + 1); ++k)
        if (!stockees.at(k).isEmpty()) colonnes << guillemets(stockees.at(k));
      valeurs.fill(QStringLiteral("?"), colonnes.size());
      QSqlQuery q(n.base());
      q.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                    .arg(guillemets(table), colonnes.join(QLatin1Char(',')), valeurs.join(QLatin1Char(','))));
      x = insertions.insert(m, q);
    }
    int i = 0;
    if (alias < 0 && !cle.isEmpty()) x->bindValue(i++, l.cle);
    for (qsizetype k = 0; k < qMax(m, alias + 1); ++k)
      if (!stockees.at(k).isEmpty()) x->bindValue(i++, k == alias ? QVariant(l.cle) : l.valeurs.value(k));
    if (!x->exec()) {
      // A value the table refuses (a mismatch in a strict table): that row alone.
      const ErreurBase e = ErreurBase::depuis(x->lastError());
      if (e.numero() != ErreurBase::Requete) throw e;
      entiere = false;
    } else if (x->numRowsAffected() > 0) {
      ++ecrites;
    } else {
      entiere = false;
    }
  }
  return ecrites;
}

// A table of the user's whose rows could not all be copied is named in the message: not carried
// over when none of them could, else carried over in part. Its statement is carried all the same.
void direTable(Resultat& r, const QString& table, int copiees, bool perte) {
  if (!perte) return;
  r.pertes = true;
  (copiees == 0 ? r.tablesNonReprises : r.tablesPartielles) << table;
}

// The layout's name of a table that SQLite names without regard to case.
QString nomSysteme(const QString& table) {
  for (const QString& t : schema::tables())
    if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
  return table;
}

// A table's key counter raised to at least valeur, its row made when it has none (a row lost,
// renamed or zeroed would let keys be given again).
void relever(Connexion& n, const QString& table, qint64 valeur) {
  n.executer(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {valeur, table});
  n.executer(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                            "(SELECT 1 FROM sqlite_sequence WHERE name=?)"),
             {table, valeur, table});
}

// The readable part of a damaged database into a new file of the same layout and version; c
// is null when SQLite cannot read the file at all. ErreurBase when nothing could be read.
Resultat recuperer(Connexion* c, const QString& base, const QString& nouvelle, Resultat r) {
  // Read first: the rows of the system's tables, the counters and the deleted keys of every
  // table, and whether the header tells the truth. SQLite trusts the header's page size and encoding: when the pages say otherwise,
  // what it reads is wrong, and the rows come from the pages alone.
  const sauvetage::Lecture pages = sauvetage::lire(base, sauvetage::dispositionsContact());
  if (pages.erreurLecture) throw erreurLecture();
  if (pages.enteteFaux) c = nullptr;
  QList<Objet> objets;
  int version = schema::kVersion;
  QHash<QString, qint64> sequences;
  if (c) {
    try {
      QSqlQuery q = c->requete(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
      while (q.next()) objets << Objet{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
      if (q.lastError().isValid()) objets.clear();
    } catch (const ErreurBase&) {
      objets.clear();
    }
    try {
      QSqlQuery q = c->requete(QStringLiteral("PRAGMA user_version"));
      if (q.next()) version = q.value(0).toInt();
    } catch (const ErreurBase&) {
    }
    try {
      QSqlQuery q = c->requete(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
      while (q.next()) sequences.insert(q.value(0).toString(), q.value(1).toLongLong());
    } catch (const ErreurBase&) {
    }
  }
  auto estTable = [](const Objet& o) { return o.type == QLatin1String("table") && !o.nom.startsWith(QLatin1String("sqlite_")); };
  bool lisible = false;
  for (const Objet& o : objets) lisible = lisible || estTable(o);
  // Read page by page (SQLite cannot read the schema, or would read the file wrong): the tables
  // of the user's and the file's other objects as the schema read from the pages gives them.
  QList<Objet> objetsPages;
  if (!lisible)
    for (const sauvetage::Objet& o : pages.objets) objetsPages << Objet{o.type, o.nom, o.sql};
  QStringList tables;
  // Tables of the system that the file no longer lists, or whose stored statement no longer
  // gives the layout's columns: made again from the layout, their rows taken from the pages
  // that may still hold them.
  QStringList absentes;
  if (lisible) {
    for (const Objet& o : objets) {
      if (!estTable(o)) continue;
      bool ok = schema::colonnes(o.nom).isEmpty();
      if (!ok) {
        try {
          ok = schema::conforme(*c, o.nom);
        } catch (const ErreurBase&) {
        }
      }
      if (ok) tables << o.nom;
    }
    for (const QString& t : schema::tables())
      if (!tables.contains(t, Qt::CaseInsensitive)) absentes << t;
    tables << absentes;
  } else {
    // Not even the layout can be read: the layout of the system, whose rows the pages give back.
    tables = schema::tables();
  }

  if (!permis(QStringLiteral("copie")))
    throw ErreurBase::duMoteur(ErreurBase::DisquePlein, 13, QStringLiteral("database or disk is full"));
  { QFile f(nouvelle); f.open(QIODevice::WriteOnly); }  // an empty file is an empty database
  Connexion n;
  n.setFichier(nouvelle);
  n.commencer();
  int lignes = 0;
  try {
    if (lisible) {
      for (const Objet& o : objets)
        if (estTable(o) && tables.contains(o.nom) && !absentes.contains(o.nom)) n.executer(o.sql);
      for (const QString& t : absentes) n.executer(schema::creationTable(t));
    } else {
      for (const QString& s : schema::instructions())
        if (!s.startsWith(QLatin1String("CREATE INDEX"))) n.executer(s);
      for (const Objet& o : std::as_const(objetsPages)) {
        if (!estTable(o) || !schema::colonnes(o.nom).isEmpty() || tables.contains(o.nom, Qt::CaseInsensitive)) continue;
        try {
          n.executer(o.sql);
          tables << o.nom;
        } catch (const ErreurBase&) {
          r.tablesNonReprises << o.nom;  // a statement that no longer reads
          r.pertes = true;
        }
      }
    }
    // No more passes over a table than the file could hold rows.
    const qint64 plafond = QFileInfo(base).size() / 4 + 64;
    const QList<sauvetage::Disposition> dispositions = sauvetage::dispositionsContact();
    for (const QString& t : tables) {
      const bool utilisateur = schema::colonnes(t).isEmpty();
      if (utilisateur && !lisible) {
        bool entiere = pages.entieres.contains(t);
        const int copiees = reprendreTable(n, t, pages.autres.value(t), entiere);
        direTable(r, t, copiees, !entiere);
        lignes += copiees;
        continue;
      }
      Ecriture ecriture(n, t);
      int copiees = 0, douteuses = 0, abimees = 0;
      bool perte = !lisible || absentes.contains(t);
      const bool contacts = nomSysteme(t) == QLatin1String("Adresse");
      const qsizetype categories = contacts ? schema::colonnes(t).indexOf(QLatin1String("Categories")) : -1;
      if (pages.fichierLu && sauvetage::disposition(dispositions, t)) {
        // SQLite's own walk follows a stray pointer without an error: the rows of the system's
        // tables come from the leaves that their trees were checked to own.
        copiees = sauverTable(ecriture, pages.lignes.value(nomSysteme(t)), douteuses, abimees, categories);
        perte = perte || !pages.entieres.contains(nomSysteme(t)) || ecriture.ecartees() > 0;
      } else {
        copiees = perte ? 0 : copierTable(*c, ecriture, t, perte, plafond);
        if (perte) copiees += sauverTable(ecriture, pages.lignes.value(nomSysteme(t)), douteuses, abimees, categories);
      }
      if (contacts) {
        r.contactsDouteux = douteuses;
        r.contactsAbimes = abimees;
      }
      if (utilisateur) direTable(r, t, copiees, perte);
      if (perte || douteuses > 0 || abimees > 0) {
        r.pertes = true;
        if (contacts) r.pertesContacts = true;
        // Rows of towns, senders or alerts that may not all have been read (a file cut before
        // their pages, a row left out): told with the contacts.
        else if (!utilisateur && (absentes.contains(t) || ecriture.ecartees() > 0 ||
                                  (pages.fichierLu && sauvetage::disposition(dispositions, t)
                                       ? !pages.entieres.contains(nomSysteme(t))
                                       : perte)))
          r.pertesAutres = true;
      }
      r.lignesEcartees += ecriture.ecartees();
      lignes += copiees;
    }
    // Keys are never given twice: the counters are never below the highest key found nor
    // below a counter that could be read. Each under the name of its table in the new file
    // (SQLite finds a table's counter by its exact name).
    QStringList nommees;
    {
      QSqlQuery q = n.requete(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
      while (q.next()) nommees << q.value(0).toString();
      Connexion::finLecture(q);  // a counter not put back would give keys again
    }
    QHash<QString, qint64> compteurs;
    const QHash<QString, qint64>* lus[] = {&sequences, &pages.compteurs};
    for (const QHash<QString, qint64>* h : lus)
      for (auto i = h->cbegin(); i != h->cend(); ++i)
        for (const QString& t : std::as_const(nommees))
          if (t.compare(i.key(), Qt::CaseInsensitive) == 0) compteurs[t] = qMax(compteurs.value(t), i.value());
    // The system's indexes from its layout (a stored statement may be damaged); the file's
    // other objects as they are, when their statement still reads.
    const QHash<QString, QString> index = indexSysteme();
    for (const QString& i : index) n.executer(i);
    for (const Objet& o : lisible ? objets : objetsPages) {
      if (o.type == QLatin1String("table") || index.contains(o.nom.toLower())) continue;
      try {
        n.executer(o.sql);
      } catch (const ErreurBase&) {
        // An index or trigger whose statement no longer reads holds no data: left out.
      }
    }
    for (auto i = compteurs.cbegin(); i != compteurs.cend(); ++i) relever(n, i.key(), i.value());
    n.executer(QStringLiteral("PRAGMA user_version = %1").arg(version));
    {
      QSqlQuery q = n.requete(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='Adresse' COLLATE NOCASE"));
      if (q.next() && q.value(0).toInt() > 0) {
        QSqlQuery k = n.requete(QStringLiteral("SELECT count(*) FROM \"Adresse\""));
        r.contacts = Connexion::suivante(k) ? k.value(0).toInt() : 0;
      }
    }
    n.valider();
  } catch (...) {
    n.annuler();
    throw;
  }
  // Nothing at all could be read: nothing to put in the database's place.
  if (r.pertes && lignes == 0)
    throw ErreurBase(ErreurBase::Endommage, QStringLiteral("Aucune fiche n'a pu être lue."));
  r.issue = Issue::Recuperee;
  return r;
}

// A table's rowid as a statement names it: rowid, _rowid_ or oid, the first that no column of
// the table takes; empty when all three are.
QString nomRowid(Connexion& n, const QString& table) {
  QStringList noms;
  QSqlQuery q = n.requete(QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {table});
  while (Connexion::suivante(q)) noms << q.value(0).toString();
  for (const QString& c : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
    if (!noms.contains(c, Qt::CaseInsensitive)) return c;
  return {};
}

// A marked contact's texts as far as they read, as the repair of a damaged file gives them back
// (bytes that do not decode and NULs read as characters of replacement): the database as it was
// keeps them as stored, and the new one is whole, so that the next repair has nothing to set
// aside for them.
void textesLisibles(Connexion& n, const QString& table, qint64 cle) {
  const QStringList colonnes = schema::colonnes(QStringLiteral("Adresse"));
  const QStringList types = schema::types(QStringLiteral("Adresse"));
  for (qsizetype k = 0; k < colonnes.size() && k < types.size(); ++k) {
    if (types.at(k) != QLatin1String("TEXT")) continue;
    const QString col = guillemets(colonnes.at(k));
    QSqlQuery q = n.requete(QStringLiteral("SELECT %1, CAST(%1 AS BLOB) FROM %2 WHERE \"Index\" = ? AND typeof(%1) = 'text'")
                                .arg(col, guillemets(table)),
                            {cle});
    if (!Connexion::suivante(q)) continue;
    QString texte = q.value(0).toString();
    const QByteArray stocke = q.value(1).toByteArray();
    Connexion::finLecture(q);
    texte.replace(QChar(0), QChar::ReplacementCharacter);
    if (texte.toUtf8() == stocke) continue;
    n.executer(QStringLiteral("UPDATE %1 SET %2 = ? WHERE \"Index\" = ?").arg(guillemets(table), col), {texte, cle});
  }
}

// A sound database passes SQLite's check with values that are not whole (a text that does not
// decode, a lost last overflow page zeroed): every row of its tables is read from the pages. In
// the compacted copy a contact so found is put in the category kPeutEtreAbime; a row of another
// table, which has nothing to mark it with, is left out, as the repair of a damaged file leaves
// it out: counted for the system's tables, the table named for the user's. The table's triggers
// are held back meanwhile, and the foreign keys not enforced: the user's rules do not run on
// what the repair does.
bool verifierSaine(Connexion& c, const QString& base, const QString& nouvelle, Resultat& r) {
  QStringList tables;
  const QList<sauvetage::Racine> racines = racinesSaines(c, &tables);
  QHash<QString, qint64> effacees;
  bool illisible = false;
  const QList<QList<qint64>> cles = sauvetage::rangeesAbimees(base, racines, &effacees, &illisible);
  if (illisible) throw erreurLecture();
  // Every table of the system gives its keys by AUTOINCREMENT: its counter in the copy is never
  // below the highest key of the file, deleted rows on free pages included (a counter lowered,
  // renamed or zeroed passes SQLite's check).
  QList<QPair<QString, qint64>> compteurs;
  {
    QHash<QString, qint64> lus;
    QSqlQuery q = c.requete(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    while (Connexion::suivante(q)) lus.insert(q.value(0).toString(), q.value(1).toLongLong());
    for (qsizetype i = 0; i < tables.size(); ++i) {
      if (!racines.at(i).disposition) continue;
      const QString& table = tables.at(i);
      QSqlQuery m = c.requete(QStringLiteral("SELECT max(rowid) FROM %1").arg(guillemets(table)));
      const qint64 haute = qMax(Connexion::suivante(m) ? m.value(0).toLongLong() : 0,
                                effacees.value(racines.at(i).disposition->table));
      if (haute > 0 && (!lus.contains(table) || lus.value(table) < haute)) compteurs << qMakePair(table, haute);
    }
  }
  const bool entiere = std::all_of(cles.cbegin(), cles.cend(), [](const QList<qint64>& l) { return l.isEmpty(); });
  if (compteurs.isEmpty() && entiere) return true;
  Connexion n;
  n.setFichier(nouvelle);
  n.executer(QStringLiteral("PRAGMA foreign_keys = OFF"));
  n.commencer();
  try {
    for (const auto& [table, valeur] : std::as_const(compteurs)) relever(n, table, valeur);
    for (qsizetype i = 0; i < tables.size(); ++i) {
      if (cles.at(i).isEmpty()) continue;
      const QString& table = tables.at(i);
      QList<QPair<QString, QString>> declencheurs;
      {
        QSqlQuery q = n.requete(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                               "tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"),
                                {table});
        while (Connexion::suivante(q)) declencheurs << qMakePair(q.value(0).toString(), q.value(1).toString());
      }
      for (const auto& x : std::as_const(declencheurs)) n.executer(QStringLiteral("DROP TRIGGER %1").arg(guillemets(x.first)));
      if (nomSysteme(table) == QLatin1String("Adresse")) {
        const QString lire = QStringLiteral("SELECT Categories FROM %1 WHERE \"Index\" = ?").arg(guillemets(table));
        const QString ecrire = QStringLiteral("UPDATE %1 SET Categories = ? WHERE \"Index\" = ?").arg(guillemets(table));
        for (qint64 cle : cles.at(i)) {
          QSqlQuery q = n.requete(lire, {cle});
          if (!Connexion::suivante(q)) continue;
          const QVariant categories = avecCategorie(q.value(0), kPeutEtreAbime);
          Connexion::finLecture(q);
          n.executer(ecrire, {categories, cle});
          textesLisibles(n, table, cle);
          ++r.contactsAbimes;
        }
      } else if (const QString rowid = nomRowid(n, table); !rowid.isEmpty()) {
        int ecartees = 0;
        QSqlQuery effacer(n.base());
        effacer.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(guillemets(table), rowid));
        for (qint64 cle : cles.at(i)) {
          effacer.bindValue(0, cle);
          if (!effacer.exec()) throw ErreurBase::depuis(effacer.lastError());
          ecartees += qMax(0, effacer.numRowsAffected());
        }
        if (racines.at(i).disposition) {
          r.lignesEcartees += ecartees;
          r.pertes = r.pertes || ecartees > 0;
        } else if (ecartees > 0) {
          QSqlQuery q = n.requete(QStringLiteral("SELECT count(*) FROM %1").arg(guillemets(table)));
          direTable(r, table, Connexion::suivante(q) ? q.value(0).toInt() : 0, true);
        }
      }
      for (const auto& x : std::as_const(declencheurs)) n.executer(x.second);
    }
    n.valider();
  } catch (...) {
    n.annuler();
    throw;
  }
  return entiere;
}

// The identity of a file as it stands: its device, inode, size and time of change, folded into
// 31 bits (never 0). A database that a repair found whole on every record carries the identity
// of the file it was compacted from, now the kept copy, in its header's application id: the next
// repair finds the kept copy whole without reading it again while it is that very file.
qint32 empreinte(const QString& f) {
  struct stat st {};
  if (::stat(QFile::encodeName(f).constData(), &st) != 0) return 0;
  const quint64 parties[] = {quint64(st.st_dev), quint64(st.st_ino), quint64(st.st_size), quint64(st.st_mtim.tv_sec),
                             quint64(st.st_mtim.tv_nsec)};
  quint32 h = 2166136261u;  // FNV-1a over the bytes
  for (quint64 x : parties)
    for (int k = 0; k < 8; ++k) h = (h ^ quint32((x >> (8 * k)) & 0xFF)) * 16777619u;
  return qint32(h & 0x7FFFFFFF) | 1;
}

Resultat echecFichier(Resultat r, const QString& fichier, const QString& action, const QString& detail) {
  r.issue = Issue::EchecFichier;
  r.fichier = fichier;
  r.action = action;
  r.detail = detail;
  return r;
}

}  // namespace

bool dossierValable(const QString& dossier) {
  return !dossier.isEmpty() && QDir::isAbsolutePath(dossier) && chemins::estDataContact(dossier) &&
         QFileInfo(dossier).isDir();
}

bool reparationInterrompue(const QString& dossier) {
  return !dossier.isEmpty() && !systeme::present(chemin(dossier, kBase)) &&
         (QFileInfo(chemin(dossier, kAncienne)).isFile() || QFileInfo(chemin(dossier, kNouvelle)).isFile());
}

bool baseVide(const QString& f) {
  const QFileInfo i(f);
  if (!i.isFile()) return false;
  if (i.size() == 0) return true;
  if (jet::estFichierJet(f)) return false;
  try {
    Connexion c;
    c.setSansMarque();
    c.setFichier(f);
    QSqlQuery q = c.requete(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return q.next() && !q.lastError().isValid() && q.value(0).toInt() == 0;
  } catch (const ErreurBase&) {
    return false;  // damaged: the repair may read something from it
  }
}

QStringList copiesConservees(const QString& dossier) {
  QStringList l;
  for (const QString& n : {kAncienne, QStringLiteral("Ancien_Contact.mdb")})
    if (QFileInfo(chemin(dossier, n)).isFile()) l << n;
  QStringList autres = QDir(dossier).entryList({QStringLiteral("Ancien_repare_Contact_*.mdb")}, QDir::Files);
  std::sort(autres.begin(), autres.end(), [](const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return l + autres;
}

QString texteBaseVide(const QString& dossier) {
  QString t = QStringLiteral("Le fichier Contact.mdb est vide : il ne contient ni table ni fiche, et le programme "
                             "Utile ne peut rien en récupérer.");
  const QStringList copies = copiesConservees(dossier);
  if (copies.isEmpty())
    return t + QStringLiteral("\n\nAucune copie de la base n'est conservée dans son dossier :\n%1\nRemettez à la place "
                              "de Contact.mdb une sauvegarde de votre base, ou supprimez ce fichier vide pour que "
                              "Contact crée un carnet d'adresses vide.")
                   .arg(QDir::toNativeSeparators(dossier));
  t += QStringLiteral("\n\nDes copies de la base sont conservées dans son dossier :\n%1\n").arg(QDir::toNativeSeparators(dossier));
  for (const QString& c : copies)
    t += QStringLiteral("- « %1 » : %2\n")
             .arg(c, c == QLatin1String("Ancien_Contact.mdb") ? QStringLiteral("la base d'avant la dernière mise à jour de Contact")
                     : c == kAncienne                         ? QStringLiteral("la base d'avant la dernière réparation par Utile")
                                                              : QStringLiteral("une base plus ancienne, mise de côté par Utile"));
  return t + QStringLiteral("\nFermez tous les programmes, puis remplacez Contact.mdb par une copie de l'une d'elles ; "
                            "si elle est endommagée, réparez-la ensuite avec Utile.");
}

Achevement acheverReparation(const QString& dossier, QString* detail) {
  QString d;
  const QString base = chemin(dossier, kBase), nouvelle = chemin(dossier, kNouvelle),
                ancienne = chemin(dossier, kAncienne);
  const verrou::Verrou v = verrou::reserver(base);
  if (v.etat() == verrou::Verrou::Etat::Occupe) return Achevement::Occupee;
  // Finished meanwhile by another program; or a link to a disk not mounted, never replaced.
  if (systeme::present(base)) return Achevement::Nouvelle;
  const bool sauvegarde = QFileInfo(ancienne).isFile();
  // Without the backup, New.mdb is the only copy left: put in place whatever its state, so
  // that nothing is lost and Utile can repair it.
  if (!sauvegarde && QFileInfo(nouvelle).isFile()) {
    const bool valable = copieValable(nouvelle);
    if (systeme::synchroniser(nouvelle, &d) && remplacer(nouvelle, base, &d))
      return valable ? Achevement::Nouvelle : Achevement::Seule;
    if (detail) *detail = d;
    return Achevement::Echec;
  }
  // The copy was checked before the renames began; checked again, as it has waited. An empty
  // copy never takes the place of a backup that holds contacts.
  if (copieValable(nouvelle) && (contactsLisibles(nouvelle) > 0 || contactsLisibles(ancienne) == 0) &&
      systeme::reprendreDroits(ancienne, nouvelle, &d) && systeme::synchroniser(nouvelle, &d) &&
      remplacer(nouvelle, base, &d))
    return Achevement::Nouvelle;
  // Else the database as it was: under both names, the backup is never moved away.
  if (garder(ancienne, base, &d)) {
    systeme::synchroniser(dossier);
    QFile::remove(nouvelle);  // not a copy to keep: the next repair would remove it
    return Achevement::Ancienne;
  }
  if (detail) *detail = d;
  return Achevement::Echec;
}

bool verifierReparation(const QString& dossier, QWidget* w) {
  if (!reparationInterrompue(dossier)) return true;
  using dialogues::Icone;
  const QString programme = QCoreApplication::applicationName();
  const QString lieu = QDir::toNativeSeparators(dossier);
  // Only a copy that is there is named.
  const QString conservee = QFileInfo(chemin(dossier, kAncienne)).isFile()
                                ? QStringLiteral("la base d'avant la réparation y est conservée sous le nom « %1 »").arg(kAncienne)
                                : QStringLiteral("la copie réparée y est conservée sous le nom « %1 »").arg(kNouvelle);
  const QString texte =
      QStringLiteral("Une réparation de la base de données par Utile a été interrompue : le fichier Contact.mdb "
                     "manque dans le dossier\n%1\nmais %2.\n\nAchever la réparation maintenant ?")
          .arg(lieu, conservee);
  if (dialogues::message(texte, Icone::Question, dialogues::Boutons::OuiNon, {}, w) != dialogues::Reponse::Oui) {
    dialogues::message(QStringLiteral("%1 n'ouvrira pas la base de données tant que la réparation n'aura pas été "
                                      "achevée. Elle vous sera proposée de nouveau au prochain démarrage.")
                           .arg(programme),
                       Icone::Exclamation, dialogues::Boutons::OK, {}, w);
    return false;
  }
  QString detail;
  switch (acheverReparation(dossier, &detail)) {
    case Achevement::Nouvelle:
      dialogues::message(QStringLiteral("La réparation a été achevée : la copie réparée est devenue la base de "
                                        "données Contact.mdb."),
                         Icone::Information, dialogues::Boutons::OK, {}, w);
      return true;
    case Achevement::Ancienne:
      dialogues::message(QStringLiteral("La copie réparée était absente, incomplète ou vide : la base telle qu'elle "
                                        "était avant la réparation a été remise en place sous le nom Contact.mdb.\n"
                                        "Vous pourrez la réparer de nouveau avec Utile."),
                         Icone::Exclamation, dialogues::Boutons::OK, {}, w);
      return true;
    case Achevement::Seule:
      dialogues::message(QStringLiteral("La copie réparée New.mdb, seule conservée, a été mise en place sous le nom "
                                        "Contact.mdb, mais elle n'a pas passé la vérification.\nRéparez-la avec "
                                        "Utile."),
                         Icone::Exclamation, dialogues::Boutons::OK, {}, w);
      return true;
    case Achevement::Occupee:
      erreurs::signaler(QStringLiteral("La réparation n'a pas été achevée."),
                        ErreurBase(ErreurBase::ReparationEnCours, QString()), w);
      return false;
    case Achevement::Echec:
      dialogues::message(QStringLiteral("La réparation n'a pas été achevée : le fichier « %1 » n'a pas pu être "
                                        "créé.\n\nDétail : %2")
                             .arg(QDir::toNativeSeparators(chemin(dossier, kBase)), detail),
                         Icone::Critique, dialogues::Boutons::OK, {}, w);
      return false;
  }
  return false;
}

Resultat reparerEtCompacter(const QString& dossier, const std::function<void(const QString&)>& etape) {
  Resultat r;
  auto annoncer = [&](const QString& t) {
    if (etape) etape(t);
  };
  if (!dossierValable(dossier)) {
    r.issue = Issue::DossierInconnu;
    return r;
  }
  // Contact.mdb may be a link (to a shared folder, say): the database is the file it leads to,
  // replaced in its own folder; the link stays, and every program keeps locking it by its name.
  const QString lien = chemin(dossier, kBase);
  r.base = lien;
  if (!QFileInfo(lien).isFile()) {
    // New.mdb and the backup may then be the only copies: never removed here.
    r.issue = reparationInterrompue(dossier) ? Issue::Interrompue : Issue::BaseAbsente;
    // A dangling link, a loop, a folder, a pipe: told for what it is, its target named.
    if (const QString pourquoi = systeme::pasUnFichier(lien); !pourquoi.isEmpty())
      r.erreur = ErreurBase(ErreurBase::FichierIntrouvable, pourquoi);
    return r;
  }
  const QString base = systeme::fichierReel(lien), lieu = base == lien ? dossier : QFileInfo(base).absolutePath();
  // New.mdb beside the database, for the one rename; never the database's own name.
  const QString nouvelle = chemin(lieu, base == chemin(lieu, kNouvelle) ? QStringLiteral("New_Contact.mdb") : kNouvelle);
  // The kept copy beside Contact.mdb, under a name that is not the database's (a link may lead
  // to a file named as the kept copy).
  QString ancienne = chemin(dossier, kAncienne);
  if (base != lien && QFileInfo(ancienne).canonicalFilePath() == base) ancienne = nomDeCote(dossier);
  r.conservee = QFileInfo(ancienne).fileName();
  if (jet::estFichierJet(base)) {
    r.issue = Issue::BaseWindows;
    return r;
  }
  // Nothing to read: a repair would only make an empty database of it.
  if (baseVide(base)) {
    r.issue = Issue::Vide;
    return r;
  }
  // Held to the end: no program opens the database meanwhile, here or on another computer.
  const verrou::Verrou v = verrou::reserver(lien);
  if (v.etat() == verrou::Verrou::Etat::Occupe) {
    r.issue = Issue::Ouverte;
    return r;
  }
  if (!v.tenu()) return echecFichier(r, verrou::fichierMarque(lien), QStringLiteral("créé"), v.detail());

  // The identity of the kept copy that the database's last repair found whole (see empreinte).
  qint32 empreinteLue = 0;
  annoncer(QStringLiteral("Réparer"));
  // Left by an interrupted run (Contact.mdb is there), with its journal: a stale journal would
  // be played back into the new file.
  QFile::remove(nouvelle);
  QFile::remove(nouvelle + QStringLiteral("-journal"));
  if (QFileInfo::exists(nouvelle)) return echecFichier(r, nouvelle, QStringLiteral("supprimé"), {});
  {
    QString detail;
    if (!creerPrive(nouvelle, &detail)) return echecFichier(r, nouvelle, QStringLiteral("créé"), detail);
  }
  // Whichever way this ends, New.mdb's journal goes once New.mdb has gone (removed after a
  // failure, or renamed as the database): a journal without its file only litters the folder.
  const struct SansJournal {
    QString f;
    ~SansJournal() {
      if (!systeme::present(f)) QFile::remove(f + QStringLiteral("-journal"));
    }
  } sansJournal{nouvelle};
  try {
    Connexion c;
    c.setSansMarque();
    c.setFichier(base);
    bool ouverte = true, saine = false;
    try {
      // Another user of the file (another computer, a write under way) shows as a lock.
      c.executer(QStringLiteral("PRAGMA busy_timeout = 300"));
      c.executer(QStringLiteral("BEGIN EXCLUSIVE"));
      saine = integre(c);
      c.annuler();
    } catch (const ErreurBase& e) {
      if (!endommage(e)) throw;
      ouverte = c.estOuverte();
    }
    if (saine) {
      annoncer(QStringLiteral("Compacter"));
      if (!permis(QStringLiteral("copie")))
        throw ErreurBase::duMoteur(ErreurBase::DisquePlein, 13, QStringLiteral("database or disk is full"));
      {
        QSqlQuery q = c.requete(QStringLiteral("PRAGMA application_id"));
        empreinteLue = Connexion::suivante(q) ? q.value(0).toInt() : 0;
      }
      c.executer(QStringLiteral("VACUUM INTO ?"), {nouvelle});
      const qint32 entiere = verifierSaine(c, base, nouvelle, r) ? empreinte(base) : 0;
      // VACUUM INTO carried the file's own: the identity of the copy it now keeps, or none.
      if (entiere != empreinteLue) {
        Connexion n;
        n.setFichier(nouvelle);
        n.executer(QStringLiteral("PRAGMA application_id = %1").arg(entiere));
      }
      r.issue = Issue::Termine;
    } else {
      r = recuperer(ouverte ? &c : nullptr, base, nouvelle, r);
      annoncer(QStringLiteral("Compacter"));
    }
    c.fermer();
  } catch (const ErreurBase& e) {
    QFile::remove(nouvelle);
    r.erreur = e;
    // A disk that fails to read the file is no damage of it, whatever SQLite made of the failed
    // read: nothing is repaired.
    if (e.numero() != ErreurBase::Verrouille && erreurDisque(base)) {
      r.issue = Issue::Illisible;
      return r;
    }
    r.issue = e.numero() == ErreurBase::Verrouille                                          ? Issue::Ouverte
              : (e.numero() == ErreurBase::Endommage || e.numero() == ErreurBase::FormatInconnu) ? Issue::Irrecuperable
                                                                                                 : Issue::Echec;
    return r;
  }
  // New.mdb was written by SQLite a moment ago: its indexes were made from its rows, what a full
  // disk or a failed write would spoil is its pages.
  if (!permis(QStringLiteral("controle")) || !fichierSain(nouvelle, true)) {
    QFile::remove(nouvelle);
    r.issue = Issue::CopieInvalide;
    return r;
  }

  // The file steps: Contact.mdb, old or new, is there and whole at every instant.
  QString detail;
  if (!systeme::reprendreDroits(base, nouvelle, &detail) || !systeme::synchroniser(nouvelle, &detail)) {
    QFile::remove(nouvelle);
    return echecFichier(r, nouvelle, QStringLiteral("écrit"), detail);
  }
  // A run stopped after its backup and before its last rename left the database under both
  // names: it is kept already, and setting it aside would only give it a third name.
  const bool dejaGardee = memeFichier(ancienne, base);
  // The previous backup gives way; one that fails the check may hold what no other file holds.
  if (!dejaGardee && systeme::present(ancienne)) {
    // Its rows are what is at stake: an index that disagrees with them loses none; a record that
    // is not whole (a text that does not decode, a NUL) may be found in no other file.
    const bool garde = !fichierSain(ancienne, true) || (empreinteLue != empreinte(ancienne) && !copieEntiere(ancienne));
    const QString cote = garde ? nomDeCote(dossier) : QString();
    const bool fait = permis(QStringLiteral("suppression")) &&
                      (garde ? ::rename(QFile::encodeName(ancienne).constData(), QFile::encodeName(cote).constData()) == 0
                             : QFile::remove(ancienne));
    if (!fait) {
      QFile::remove(nouvelle);
      return echecFichier(r, ancienne, garde ? QStringLiteral("renommé") : QStringLiteral("supprimé"), {});
    }
    if (garde) r.misDeCote = QFileInfo(cote).fileName();
  }
  if (!dejaGardee && !garder(base, ancienne, &detail)) {
    QFile::remove(nouvelle);
    return echecFichier(r, ancienne, QStringLiteral("écrit"), detail);
  }
  systeme::synchroniser(dossier);
  if (!remplacer(nouvelle, base, &detail)) {
    QFile::remove(nouvelle);
    return echecFichier(r, nouvelle, QStringLiteral("renommé"), detail);
  }
  return r;
}

// ", dont 2 pourraient être abîmés, classés dans la catégorie « Peut-être abîmé »", or "et …"
// after the contacts that may be deleted ones; empty for none.
QString dontAbimes(int n, bool apresEffaces) {
  if (n <= 0) return {};
  const QString lien = apresEffaces ? QStringLiteral(" et") : QStringLiteral(", dont");
  return n == 1 ? QStringLiteral("%1 1 pourrait être abîmé, classé dans la catégorie « %2 »").arg(lien, kPeutEtreAbime)
                : QStringLiteral("%1 %2 pourraient être abîmés, classés dans la catégorie « %3 »").arg(lien).arg(n).arg(kPeutEtreAbime);
}

QString nombreContacts(int n, const QString& fait) {
  if (n == 0) return QStringLiteral("aucun contact n'a %1").arg(fait);
  if (n == 1) return QStringLiteral("1 contact a %1").arg(fait);
  return QStringLiteral("%1 contacts ont %2s").arg(n).arg(fait);
}

QString texteRecuperation(const Resultat& r) {
  const QString recupere = QStringLiteral("été récupéré");
  QString t = QStringLiteral("La base de données était endommagée.\n");
  if (r.pertesContacts && r.contacts == 0)
    t += QStringLiteral("Une partie de ses fiches n'a pas pu être lue : ") + nombreContacts(0, recupere) +
         QStringLiteral(". Ce qui a pu être lu a été recopié dans une nouvelle base Contact.mdb.");
  else if (r.pertesContacts)
    // Contacts read from pages that may be free cannot be told from deleted ones, nor values not
    // read whole from sound ones: said, not hidden, and put together under one category each.
    t += QStringLiteral("Une partie de ses fiches n'a pas pu être lue : ") + nombreContacts(r.contacts, recupere) +
         QStringLiteral(" dans une nouvelle base Contact.mdb") +
         (r.contactsDouteux == 1
              ? QStringLiteral(", dont 1 pourrait être un contact effacé, classé dans la catégorie « %1 »").arg(kPeutEtreEfface)
          : r.contactsDouteux > 1
              ? QStringLiteral(", dont %1 pourraient être des contacts effacés, classés dans la catégorie « %2 »")
                    .arg(r.contactsDouteux)
                    .arg(kPeutEtreEfface)
              : QString()) +
         dontAbimes(r.contactsAbimes, r.contactsDouteux > 0) +
         (r.contacts == 1 ? QStringLiteral(", mais d'autres peuvent manquer.")
                          : QStringLiteral(", mais certains peuvent manquer."));
  else if (r.pertes && r.contacts == 0)
    t += QStringLiteral("Une partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue ; elle "
                        "ne contenait aucun contact. Ce qui a pu être lu a été recopié dans une nouvelle base "
                        "Contact.mdb.");
  else if (r.pertes)
    // Only towns, senders or alerts were lost: the user must not look for missing contacts.
    t += QStringLiteral("Une partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue ; ") +
         (r.contacts == 1 ? QStringLiteral("son seul contact a été recopié")
                          : QStringLiteral("tous ses contacts (%1) ont été recopiés").arg(r.contacts)) +
         QStringLiteral(" dans une nouvelle base Contact.mdb.");
  else
    t += QStringLiteral("Toutes ses fiches ont été recopiées dans une nouvelle base Contact.mdb.");
  // Towns, senders and alerts lost with contacts are told too, never lost without a word.
  if (r.pertesContacts && r.pertesAutres)
    t += QStringLiteral("\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue non plus : "
                        "ce qui en a été lu a été recopié.");
  // Deleted contacts that the file still held and that an index showed deleted.
  if (r.pertesContacts && r.contactsEffaces > 0)
    t += r.contactsEffaces == 1
             ? QStringLiteral("\nLa fiche d'un contact effacé, restée dans le fichier, n'a pas été reprise.")
             : QStringLiteral("\nLes fiches de %1 contacts effacés, restées dans le fichier, n'ont pas été reprises.")
                   .arg(r.contactsEffaces);
  // The user's own tables, which the layout cannot give back.
  for (const QString& table : r.tablesNonReprises)
    t += QStringLiteral("\nLa table « %1 » n'a pas pu être reprise.").arg(table);
  for (const QString& table : r.tablesPartielles)
    t += QStringLiteral("\nLa table « %1 » n'a pu être reprise qu'en partie.").arg(table);
  t += QStringLiteral("\n\nLa base telle qu'elle était est conservée sous le nom « %1 ».").arg(r.conservee);
  return t + texteMisDeCote(r);
}

QString texteTermine(const Resultat& r) {
  const bool ailleurs = r.conservee != kAncienne;
  const bool ecartees = r.lignesEcartees > 0 || !r.tablesPartielles.isEmpty() || !r.tablesNonReprises.isEmpty();
  if (r.contactsAbimes <= 0 && !ecartees && r.misDeCote.isEmpty() && !ailleurs) return {};
  QString t = QStringLiteral("La base de données a été réparée et compactée.");
  if (r.contactsAbimes > 0)
    t += r.contactsAbimes == 1
             ? QStringLiteral("\nUne partie des fiches n'a pas pu être lue en entier : 1 contact pourrait être abîmé, classé "
                              "dans la catégorie « %1 ».")
                   .arg(kPeutEtreAbime)
             : QStringLiteral("\nUne partie des fiches n'a pas pu être lue en entier : %1 contacts pourraient être abîmés, "
                              "classés dans la catégorie « %2 ».")
                   .arg(r.contactsAbimes)
                   .arg(kPeutEtreAbime);
  // Towns, senders and alerts have nothing to mark a row with: one that is not whole is left out.
  if (r.lignesEcartees > 0)
    t += r.lignesEcartees == 1
             ? QStringLiteral("\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue en "
                              "entier : 1 fiche abîmée n'a pas été recopiée.")
             : QStringLiteral("\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue en "
                              "entier : %1 fiches abîmées n'ont pas été recopiées.")
                   .arg(r.lignesEcartees);
  for (const QString& table : r.tablesNonReprises)
    t += QStringLiteral("\nLa table « %1 » n'a pas pu être reprise.").arg(table);
  for (const QString& table : r.tablesPartielles)
    t += QStringLiteral("\nLa table « %1 » n'a pu être reprise qu'en partie.").arg(table);
  // The kept copy is named when it is not where the user looks for it, or when it may hold what
  // the copy lacks.
  if (ailleurs || r.contactsAbimes > 0 || ecartees)
    t += QStringLiteral("\n\nLa base telle qu'elle était est conservée sous le nom « %1 ».").arg(r.conservee);
  return t + texteMisDeCote(r);
}

QString texteMisDeCote(const Resultat& r) {
  if (r.misDeCote.isEmpty()) return {};
  return QStringLiteral("\n\nLa copie conservée par la réparation précédente n'a pas passé la vérification : elle "
                        "n'a pas été supprimée, mais gardée sous le nom « %1 ».")
      .arg(r.misDeCote);
}

}  // namespace reparation
