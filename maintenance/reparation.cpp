#include "maintenance/reparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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
    colonnes_ = int(cols.size());
    ins_.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                     .arg(guillemets(table), cols.join(QLatin1Char(',')), valeurs.join(QLatin1Char(','))));
    existe_.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(guillemets(table)));
    // The layout is checked where the table is the system's own.
    if (noms == schema::colonnes(table)) disposition_ = sauvetage::disposition(dispositions_, table);
  }

  // valeurs: every column, the key first.
  Issue ecrire(const QVariantList& valeurs) {
    if (!valeurs.isEmpty() && ecrites_.contains(valeurs.first().toLongLong())) return Issue::Doublon;
    if (valeurs.size() != colonnes_ || (disposition_ && !sauvetage::convient(*disposition_, valeurs.mid(1)))) {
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

 private:
  QSqlQuery ins_, existe_;
  int colonnes_ = 0;
  const QList<sauvetage::Disposition> dispositions_ = sauvetage::dispositionsContact();
  const sauvetage::Disposition* disposition_ = nullptr;
  int ecartees_ = 0;
  QSet<qint64> ecrites_;  // the keys written, not looked up again
};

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
  for (qint64 passes = 0;; ++passes) {
    if (passes > plafond) {
      perte = true;
      return copiees;
    }
    bool erreur = false, avance = false;
    try {
      QSqlQuery q = s.requete(lire, {depuis});
      const int colonnes = q.record().count();
      while (q.next()) {
        const qint64 cle = q.value(0).toLongLong();
        QVariantList valeurs;
        valeurs.reserve(colonnes);
        for (int i = 1; i < colonnes; ++i) valeurs << q.value(i);
        const Ecriture::Issue e = ecriture.ecrire(valeurs);
        if (e == Ecriture::Issue::Ecrite) ++copiees;
        else perte = true;  // a key given twice, or a row that does not fit: the tree is damaged
        if (cle < depuis) continue;  // a key going back: the tree is damaged
        if (cle == kMax) return copiees;
        depuis = cle + 1;
        avance = true;
      }
      erreur = q.lastError().isValid();
    } catch (const ErreurBase& e) {
      if (!endommage(e)) throw;
      erreur = true;
    }
    if (!erreur) return copiees;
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

// The rows of a table that its intact pages hold and that are not in the copy yet; douteuses:
// how many of those written may be deleted rows.
int sauverTable(Ecriture& ecriture, const QList<sauvetage::Ligne>& lignes, int& douteuses) {
  int ajoutees = 0;
  for (const sauvetage::Ligne& l : lignes) {
    if (ecriture.ecrire(QVariantList{l.cle} + l.valeurs) != Ecriture::Issue::Ecrite) continue;
    ++ajoutees;
    if (l.douteuse) ++douteuses;
  }
  return ajoutees;
}

// The readable part of a damaged database into a new file of the same layout and version; c
// is null when SQLite cannot read the file at all. ErreurBase when nothing could be read.
Resultat recuperer(Connexion* c, const QString& base, const QString& nouvelle, Resultat r) {
  // Read first: the counters and the deleted keys of every table, and whether the header tells
  // the truth. SQLite trusts the header's page size and encoding: when the pages say otherwise,
  // what it reads is wrong, and the rows come from the pages alone.
  const sauvetage::Lecture pages = sauvetage::lire(base, sauvetage::dispositionsContact());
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
    // No more passes over a table than the file could hold rows.
    const qint64 plafond = QFileInfo(base).size() / 4 + 64;
    for (const QString& t : tables) {
      Ecriture ecriture(n, t);
      bool perte = !lisible;
      int copiees = lisible ? copierTable(*c, ecriture, t, perte, plafond) : 0;
      if (perte) {
        int douteuses = 0;
        copiees += sauverTable(ecriture, pages.lignes.value(t), douteuses);
        r.pertes = true;
        if (t == QLatin1String("Adresse")) {
          r.pertesContacts = true;
          r.contactsDouteux = douteuses;
        }
      }
      r.lignesEcartees += ecriture.ecartees();
      lignes += copiees;
    }
    // Keys are never given twice: the counters are never below the highest key found nor
    // below a counter that could be read.
    for (auto i = pages.compteurs.cbegin(); i != pages.compteurs.cend(); ++i)
      if (tables.contains(i.key())) sequences[i.key()] = qMax(sequences.value(i.key()), i.value());
    if (lisible)
      for (const Objet& o : objets)
        if (o.type != QLatin1String("table")) n.executer(o.sql);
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

QString texteEffaces(const Resultat& r) {
  if (r.contactsDouteux <= 0) return {};
  if (r.contactsDouteux == 1) return QStringLiteral(", dont 1 pourrait être un contact effacé");
  return QStringLiteral(", dont %1 pourraient être des contacts effacés").arg(r.contactsDouteux);
}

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
