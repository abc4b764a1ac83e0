#include "maintenance/reparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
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

QString texteErreur(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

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

// PRAGMA integrity_check answers one row "ok" for a sound file.
bool integre(Connexion& c, const QString& pragma) {
  try {
    QSqlQuery q = c.requete(pragma);
    return q.next() && q.value(0).toString() == QLatin1String("ok") && !q.next();
  } catch (const ErreurBase&) {
    return false;
  }
}

bool fichierSain(const QString& f) {
  Connexion n;
  n.setFichier(f);
  return integre(n, QStringLiteral("PRAGMA integrity_check"));
}

bool endommage(const ErreurBase& e) {
  return e.numero() == ErreurBase::Endommage || e.numero() == ErreurBase::FormatInconnu ||
         e.numero() == ErreurBase::EntreeSortie;
}

struct Objet {
  QString type, nom, sql;
};

QStringList colonnesDe(Connexion& n, const QString& table) {
  QStringList cols;
  QSqlQuery q = n.requete(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
  while (q.next()) cols << guillemets(q.value(0).toString());
  return cols;
}

QString insertion(const QString& table, const QStringList& cols, bool ignorer) {
  return QStringLiteral("INSERT %1INTO %2 (%3) VALUES (%4)")
      .arg(ignorer ? QStringLiteral("OR IGNORE ") : QString(), guillemets(table), cols.join(QLatin1Char(',')),
           QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

// The rows of a table from the first to the last, read by key; a part that cannot be read is
// stepped over and the reading goes on at the first key past it that can be read.
int copierTable(Connexion& s, Connexion& n, const QString& table, bool& perte) {
  QSqlQuery ins(n.base());
  ins.prepare(insertion(table, colonnesDe(n, table).mid(0), false));
  const QString lire = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? ORDER BY rowid").arg(guillemets(table));
  const QString sonder = QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(guillemets(table));
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 depuis = std::numeric_limits<qint64>::min();
  int copiees = 0;
  for (;;) {
    const qint64 reprise = depuis;
    bool erreur = false;
    try {
      QSqlQuery q = s.requete(lire, {depuis});
      while (q.next()) {
        const qint64 cle = q.value(0).toLongLong();
        for (int i = 1; i < q.record().count(); ++i) ins.bindValue(i - 1, q.value(i));
        if (!ins.exec()) throw ErreurBase::depuis(ins.lastError());
        ++copiees;
        if (cle == kMax) return copiees;
        depuis = cle + 1;
      }
      erreur = q.lastError().isValid();
    } catch (const ErreurBase& e) {
      if (!endommage(e)) throw;
      erreur = true;
    }
    if (!erreur) return copiees;
    perte = true;
    // A row that fails though its key could be found: passed over.
    if (depuis == reprise) {
      if (depuis == kMax) return copiees;
      ++depuis;
    }
    auto lisible = [&](qint64 x) {
      try {
        QSqlQuery q = s.requete(sonder, {x});
        q.next();
        return !q.lastError().isValid();
      } catch (const ErreurBase&) {
        return false;
      }
    };
    if (lisible(depuis)) continue;
    // The first start past the unreadable part: doubling steps find one, halving finds the nearest.
    qint64 echec = depuis, pas = 1, succes = 0;
    bool trouve = false;
    while (pas > 0 && echec < kMax - pas) {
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
    depuis = succes;
  }
}

// The rows of a table that its intact pages hold and that are not in the copy yet.
int sauverTable(Connexion& n, const QString& table, const QList<sauvetage::Ligne>& lignes) {
  const QStringList cols = colonnesDe(n, table);
  QSqlQuery ins(n.base());
  ins.prepare(insertion(table, cols, true));
  int ajoutees = 0;
  for (const sauvetage::Ligne& l : lignes) {
    if (l.valeurs.size() + 1 != cols.size()) return ajoutees;
    ins.bindValue(0, l.cle);
    for (int i = 0; i < l.valeurs.size(); ++i) ins.bindValue(i + 1, l.valeurs.at(i));
    if (!ins.exec()) throw ErreurBase::depuis(ins.lastError());
    ajoutees += ins.numRowsAffected() > 0 ? 1 : 0;
  }
  return ajoutees;
}

// The readable part of a damaged database into a new file of the same layout and version; c
// is null when SQLite cannot read the file at all. ErreurBase when nothing could be read.
Resultat recuperer(Connexion* c, const QString& base, const QString& nouvelle, Resultat r) {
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
  QStringList tables;
  if (lisible) {
    for (const Objet& o : objets)
      if (estTable(o)) tables << o.nom;
  } else {
    // Not even the layout can be read: the layout of the system, whose rows the pages give back.
    tables = schema::tables();
  }

  if (!permis(QStringLiteral("copie"))) throw ErreurBase(ErreurBase::DisquePlein, QStringLiteral("database or disk is full"));
  { QFile f(nouvelle); f.open(QIODevice::WriteOnly); }  // an empty file is an empty database
  Connexion n;
  n.setFichier(nouvelle);
  n.commencer();
  int lignes = 0;
  try {
    if (lisible) {
      for (const Objet& o : objets)
        if (estTable(o)) n.executer(o.sql);
    } else {
      for (const QString& s : schema::instructions()) n.executer(s);
    }
    std::optional<sauvetage::Lecture> pages;
    for (const QString& t : tables) {
      bool perte = !lisible;
      int copiees = lisible ? copierTable(*c, n, t, perte) : 0;
      if (perte) {
        if (!pages) pages = sauvetage::lire(base, sauvetage::dispositionsContact());
        copiees += sauverTable(n, t, pages->lignes.value(t));
        r.pertes = true;
        if (t == QLatin1String("Adresse")) r.pertesContacts = true;
      }
      lignes += copiees;
    }
    if (pages)
      for (auto i = pages->sequences.cbegin(); i != pages->sequences.cend(); ++i)
        if (tables.contains(i.key())) sequences[i.key()] = qMax(sequences.value(i.key()), i.value());
    if (lisible)
      for (const Objet& o : objets)
        if (o.type != QLatin1String("table")) n.executer(o.sql);
    // Keys are never given twice: the counters go on from where they were.
    for (auto i = sequences.cbegin(); i != sequences.cend(); ++i) {
      n.executer(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {i.value(), i.key()});
      n.executer(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                "(SELECT 1 FROM sqlite_sequence WHERE name=?)"),
                 {i.key(), i.value(), i.key()});
    }
    n.executer(QStringLiteral("PRAGMA user_version = %1").arg(version));
    {
      QSqlQuery q = n.requete(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='Adresse'"));
      if (q.next() && q.value(0).toInt() > 0) {
        QSqlQuery k = n.requete(QStringLiteral("SELECT count(*) FROM \"Adresse\""));
        r.contacts = k.next() ? k.value(0).toInt() : 0;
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
  return !dossier.isEmpty() && !QFileInfo::exists(chemin(dossier, kBase)) &&
         QFileInfo(chemin(dossier, kAncienne)).isFile();
}

Achevement acheverReparation(const QString& dossier, QString* detail) {
  QString d;
  const QString base = chemin(dossier, kBase), nouvelle = chemin(dossier, kNouvelle),
                ancienne = chemin(dossier, kAncienne);
  const verrou::Verrou v = verrou::reserver(base);
  if (v.etat() == verrou::Verrou::Etat::Occupe) return Achevement::Occupee;
  if (QFileInfo::exists(base)) return Achevement::Nouvelle;  // finished meanwhile by another program
  // The copy was checked before the renames began; checked again, as it has waited.
  if (QFileInfo(nouvelle).isFile() && fichierSain(nouvelle) && systeme::synchroniser(nouvelle, &d) &&
      remplacer(nouvelle, base, &d))
    return Achevement::Nouvelle;
  // Else the database as it was: under both names, the backup is never moved away.
  if (garder(ancienne, base, &d)) {
    systeme::synchroniser(dossier);
    QFile::remove(nouvelle);  // not a sound copy: the next repair would remove it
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
  const QString texte =
      QStringLiteral("Une réparation de la base de données par Utile a été interrompue : le fichier Contact.mdb "
                     "manque dans le dossier\n%1\nmais la base d'avant la réparation y est conservée sous le nom "
                     "« %2 ».\n\nAchever la réparation maintenant ?")
          .arg(lieu, kAncienne);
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
      dialogues::message(QStringLiteral("La copie réparée était absente ou incomplète : la base telle qu'elle était "
                                        "avant la réparation a été remise en place sous le nom Contact.mdb.\nVous "
                                        "pourrez la réparer de nouveau avec Utile."),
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
  const QString base = chemin(dossier, kBase), nouvelle = chemin(dossier, kNouvelle),
                ancienne = chemin(dossier, kAncienne);
  r.base = base;
  if (!QFileInfo(base).isFile()) {
    // New.mdb and the backup may then be the only copies: never removed here.
    r.issue = reparationInterrompue(dossier) ? Issue::Interrompue : Issue::BaseAbsente;
    return r;
  }
  if (jet::estFichierJet(base)) {
    r.issue = Issue::BaseWindows;
    return r;
  }
  // Held to the end: no program opens the database meanwhile, here or on another computer.
  const verrou::Verrou v = verrou::reserver(base);
  if (v.etat() == verrou::Verrou::Etat::Occupe) {
    r.issue = Issue::Ouverte;
    return r;
  }
  if (!v.tenu()) return echecFichier(r, verrou::fichierMarque(base), QStringLiteral("créé"), v.detail());

  annoncer(QStringLiteral("Réparer"));
  QFile::remove(nouvelle);  // left by an interrupted run; Contact.mdb is there
  if (QFileInfo::exists(nouvelle)) return echecFichier(r, nouvelle, QStringLiteral("supprimé"), {});
  try {
    Connexion c;
    c.setSansMarque();
    c.setFichier(base);
    bool ouverte = true, saine = false;
    try {
      // Another user of the file (another computer, a write under way) shows as a lock.
      c.executer(QStringLiteral("PRAGMA busy_timeout = 300"));
      c.executer(QStringLiteral("BEGIN EXCLUSIVE"));
      saine = integre(c, QStringLiteral("PRAGMA integrity_check"));
      c.annuler();
    } catch (const ErreurBase& e) {
      if (!endommage(e)) throw;
      ouverte = c.estOuverte();
    }
    if (saine) {
      annoncer(QStringLiteral("Compacter"));
      if (!permis(QStringLiteral("copie")))
        throw ErreurBase(ErreurBase::DisquePlein, QStringLiteral("database or disk is full"));
      c.executer(QStringLiteral("VACUUM INTO ?"), {nouvelle});
      r.issue = Issue::Termine;
    } else {
      r = recuperer(ouverte ? &c : nullptr, base, nouvelle, r);
      annoncer(QStringLiteral("Compacter"));
    }
    c.fermer();
  } catch (const ErreurBase& e) {
    QFile::remove(nouvelle);
    r.erreur = e;
    r.issue = e.numero() == ErreurBase::Verrouille                                          ? Issue::Ouverte
              : (e.numero() == ErreurBase::Endommage || e.numero() == ErreurBase::FormatInconnu) ? Issue::Irrecuperable
                                                                                                 : Issue::Echec;
    return r;
  }
  if (!permis(QStringLiteral("controle")) || !fichierSain(nouvelle)) {
    QFile::remove(nouvelle);
    r.issue = Issue::CopieInvalide;
    return r;
  }

  // The file steps: Contact.mdb, old or new, is there and whole at every instant.
  QString detail;
  if (!systeme::synchroniser(nouvelle, &detail)) {
    QFile::remove(nouvelle);
    return echecFichier(r, nouvelle, QStringLiteral("écrit"), detail);
  }
  if (QFileInfo::exists(ancienne) && (!permis(QStringLiteral("suppression")) || !QFile::remove(ancienne))) {
    QFile::remove(nouvelle);
    return echecFichier(r, ancienne, QStringLiteral("supprimé"), {});
  }
  if (!garder(base, ancienne, &detail)) {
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

}  // namespace reparation
