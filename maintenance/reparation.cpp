#include "maintenance/reparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

#include "common/fichierschemin.h"
#include "platform/jet.h"
#include "platform/systeme.h"
#include "platform/verrou.h"

namespace reparation {
namespace {

using systeme::chemin;

QString guillemets(const QString& nom) { return QLatin1Char('"') + QString(nom).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// PRAGMA integrity_check answers one row "ok" for a sound file.
bool integre(Connexion& c, const QString& pragma) {
  try {
    QSqlQuery q = c.requete(pragma);
    return q.next() && q.value(0).toString() == QLatin1String("ok") && !q.next();
  } catch (const ErreurBase&) {
    return false;
  }
}

struct Objet {
  QString type, nom, sql;
};

class Recuperation {
 public:
  Recuperation(Connexion& source, Connexion& cible) : s_(source), n_(cible) {}

  // The rows of a table from the first to the last, read by key; a part that cannot be read
  // is stepped over and the reading goes on after it.
  int copierTable(const QString& table) {
    QStringList cols, marques;
    {
      QSqlQuery q = n_.requete(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
      while (q.next()) {
        cols << guillemets(q.value(0).toString());
        marques << QStringLiteral("?");
      }
    }
    const QString inserer = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(guillemets(table), cols.join(QLatin1Char(',')), marques.join(QLatin1Char(',')));
    const QString lire = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid").arg(guillemets(table));
    const QString sonder = QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT 1").arg(guillemets(table));
    QSqlQuery ins(n_.base());
    ins.prepare(inserer);

    qint64 dernier = std::numeric_limits<qint64>::min();
    int copiees = 0;
    for (;;) {
      bool erreur = false;
      try {
        QSqlQuery q = s_.requete(lire, {dernier});
        while (q.next()) {
          dernier = q.value(0).toLongLong();
          for (int i = 1; i < q.record().count(); ++i) ins.bindValue(i - 1, q.value(i));
          if (!ins.exec()) throw ErreurBase::depuis(ins.lastError());
          ++copiees;
        }
        erreur = q.lastError().isValid();
      } catch (const ErreurBase& e) {
        if (e.numero() != ErreurBase::Endommage && e.numero() != ErreurBase::EntreeSortie) throw;
        erreur = true;
      }
      if (!erreur) return copiees;
      pertes = true;
      // The first start past the unreadable part: doubling steps find one, halving finds the nearest.
      auto lisible = [&](qint64 depuis) {
        try {
          QSqlQuery q = s_.requete(sonder, {depuis});
          q.next();
          return !q.lastError().isValid();
        } catch (const ErreurBase&) {
          return false;
        }
      };
      qint64 echec = dernier, pas = 1, succes = 0;
      bool trouve = false;
      while (pas > 0 && echec < std::numeric_limits<qint64>::max() - pas) {
        if (lisible(echec + pas)) {
          succes = echec + pas;
          trouve = true;
          break;
        }
        echec += pas;
        pas *= 2;
      }
      if (!trouve) return copiees;
      while (succes - echec > 1) {
        const qint64 milieu = echec + (succes - echec) / 2;
        (lisible(milieu) ? succes : echec) = milieu;
      }
      dernier = succes;
    }
  }

  bool pertes = false;

 private:
  Connexion& s_;
  Connexion& n_;
};

// The readable part of a damaged database into a new file of the same layout and version.
// ErreurBase when not even its layout can be read.
Resultat recuperer(Connexion& c, const QString& nouvelle, Resultat r) {
  QList<Objet> objets;
  {
    QSqlQuery q = c.requete(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
    while (q.next()) objets << Objet{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    if (q.lastError().isValid()) throw ErreurBase(ErreurBase::Endommage, q.lastError().text());
  }
  int version = 0;
  try {
    QSqlQuery q = c.requete(QStringLiteral("PRAGMA user_version"));
    if (q.next()) version = q.value(0).toInt();
  } catch (const ErreurBase&) {
  }
  QList<QPair<QString, qint64>> sequences;
  try {
    QSqlQuery q = c.requete(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    while (q.next()) sequences << qMakePair(q.value(0).toString(), q.value(1).toLongLong());
  } catch (const ErreurBase&) {
  }

  { QFile f(nouvelle); f.open(QIODevice::WriteOnly); }  // an empty file is an empty database
  Connexion n;
  n.setFichier(nouvelle);
  n.commencer();
  try {
    for (const Objet& o : objets)
      if (o.type == QLatin1String("table") && !o.nom.startsWith(QLatin1String("sqlite_"))) n.executer(o.sql);
    Recuperation rec(c, n);
    for (const Objet& o : objets) {
      if (o.type != QLatin1String("table") || o.nom.startsWith(QLatin1String("sqlite_"))) continue;
      const bool avant = rec.pertes;
      const int lignes = rec.copierTable(o.nom);
      if (o.nom == QLatin1String("Adresse")) {
        r.contacts = lignes;
        r.pertesContacts = rec.pertes && !avant;
      }
    }
    for (const Objet& o : objets)
      if (o.type != QLatin1String("table")) n.executer(o.sql);
    // Keys are never given twice: the counters go on from where they were.
    for (const auto& [table, seq] : sequences) {
      n.executer(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {seq, table});
      n.executer(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                "(SELECT 1 FROM sqlite_sequence WHERE name=?)"),
                 {table, seq, table});
    }
    n.executer(QStringLiteral("PRAGMA user_version = %1").arg(version));
    n.valider();
    r.pertes = rec.pertes;
  } catch (...) {
    n.annuler();
    throw;
  }
  // Nothing of the contacts could be read: nothing to put in the database's place.
  if (r.pertes && r.contacts == 0)
    throw ErreurBase(ErreurBase::Endommage, QStringLiteral("Aucune fiche n'a pu être lue."));
  r.issue = Issue::Recuperee;
  return r;
}

Resultat echecFichier(Resultat r, const QString& fichier, const QString& detail) {
  r.issue = Issue::EchecFichier;
  r.fichier = fichier;
  r.detail = detail;
  return r;
}

}  // namespace

bool dossierValable(const QString& dossier) {
  return !dossier.isEmpty() && QDir::isAbsolutePath(dossier) && chemins::estDataContact(dossier) &&
         QFileInfo(dossier).isDir();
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
  const QString base = chemin(dossier, kBase), nouvelle = chemin(dossier, kNouvelle),
                ancienne = chemin(dossier, kAncienne);
  r.base = base;
  if (!QFileInfo(base).isFile()) {
    r.issue = Issue::BaseAbsente;
    return r;
  }
  if (jet::estFichierJet(base)) {
    r.issue = Issue::BaseWindows;
    return r;
  }
  // Held to the end: no program of this machine opens the database meanwhile unnoticed.
  const verrou::Verrou v = verrou::reserver(base);
  if (!v.tenu()) {
    r.issue = Issue::Ouverte;
    return r;
  }

  annoncer(QStringLiteral("Réparer"));
  QFile::remove(nouvelle);  // left by an interrupted run
  if (QFileInfo::exists(nouvelle)) return echecFichier(r, nouvelle, QStringLiteral("suppression impossible"));
  try {
    Connexion c;
    c.setFichier(base);
    // Another user of the file (another machine, a write under way) shows as a lock.
    c.executer(QStringLiteral("PRAGMA busy_timeout = 300"));
    c.executer(QStringLiteral("BEGIN EXCLUSIVE"));
    const bool saine = integre(c, QStringLiteral("PRAGMA integrity_check"));
    c.annuler();
    if (saine) {
      annoncer(QStringLiteral("Compacter"));
      c.executer(QStringLiteral("VACUUM INTO ?"), {nouvelle});
      r.issue = Issue::Termine;
    } else {
      r = recuperer(c, nouvelle, r);
      annoncer(QStringLiteral("Compacter"));
    }
    c.fermer();
    Connexion n;
    n.setFichier(nouvelle);
    if (!integre(n, QStringLiteral("PRAGMA quick_check")))
      throw ErreurBase(ErreurBase::Endommage, QStringLiteral("La copie New.mdb n'est pas saine."));
  } catch (const ErreurBase& e) {
    QFile::remove(nouvelle);
    r.erreur = e;
    r.issue = e.numero() == ErreurBase::Verrouille ? Issue::Ouverte
              : (e.numero() == ErreurBase::Endommage || e.numero() == ErreurBase::FormatInconnu) ? Issue::Irrecuperable
                                                                                                 : Issue::Echec;
    return r;
  }

  // The file steps: the database keeps its name until a whole new one is there.
  if (QFileInfo::exists(ancienne) && !QFile::remove(ancienne)) {
    QFile::remove(nouvelle);
    return echecFichier(r, ancienne, QStringLiteral("suppression impossible"));
  }
  {
    QFile f(base);
    if (!f.rename(ancienne)) {
      QFile::remove(nouvelle);
      return echecFichier(r, base, f.errorString());
    }
  }
  QFile f(nouvelle);
  if (!f.rename(base)) {
    const QString detail = f.errorString();
    QFile::rename(ancienne, base);
    QFile::remove(nouvelle);
    return echecFichier(r, nouvelle, detail);
  }
  return r;
}

}  // namespace reparation
