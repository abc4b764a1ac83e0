#include "common/maj_bdd.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "alerts/alarme.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/telephone.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/lignefichier.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace maj {

namespace {

const QString kBase = QStringLiteral("Contact.mdb");
const QString kModele = QStringLiteral("Contact_base.mdb");
const QString kAncien = QStringLiteral("Ancien_Contact.mdb");
// Work files of the upgrade: the template being filled, and the old database kept aside until
// the new one is in place.
const QString kTravail = QStringLiteral("Contact_maj.tmp");
const QString kAncienProvisoire = QStringLiteral("Ancien_Contact.tmp");

QString guillemets(const QString& nom) { return QLatin1Char('"') + nom + QLatin1Char('"'); }

std::filesystem::path cheminFs(const QString& chemin) { return std::filesystem::path(QFile::encodeName(chemin).toStdString()); }

// Replaces destination if it exists, atomically (QFile::rename refuses an existing target).
bool remplacer(const QString& source, const QString& destination) {
  std::error_code e;
  std::filesystem::rename(cheminFs(source), cheminFs(destination), e);
  return !e;
}

void supprimerBase(const QString& chemin) {
  QFile::remove(chemin);
  QFile::remove(chemin + QStringLiteral("-journal"));
}

// A second name for the old database: a hard link where the file system has them, else a copy.
bool garderAncienne(const QString& base, const QString& copie) {
  supprimerBase(copie);
  return systeme::secondNom(base, copie);
}

QString texte(const QVariant& v) { return v.toString(); }

// An engine error told as the user reads it.
QString pourquoi(const QSqlError& e) { return erreurs::pourquoi(ErreurBase::depuis(e)); }

// A value as the target column keeps it: Yes/No as 1/0 (never Null), dates as ISO dates, a
// number or a date arriving in a text column as the text the Windows program showed.
QVariant pourColonne(char genre, const QVariant& v) {
  if (genre == 'b') return Connexion::versBooleen(v) ? 1 : 0;
  if (v.isNull() || !v.isValid()) return QVariant();
  switch (genre) {
    case 'd': {
      const QDate d = Connexion::versDate(v);
      return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : v;
    }
    case 't':
      switch (v.typeId()) {
        case QMetaType::QDateTime:
        case QMetaType::QDate: return Connexion::versDate(v).toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::Double: {
          const double d = v.toDouble();
          return d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d))
                                                                  : QString::number(d, 'g', 15);
        }
        default: return v;
      }
    default:
      if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
      return v;
  }
}

// ---- Readers ----

class LecteurSqlite final : public Lecteur {
 public:
  bool ouvrir(const QString& chemin, QString* erreur) {
    try {
      cx_.setFichier(chemin);
      // No other program may write to the old database between its copy and the file swap:
      // what it wrote would stay behind in the old file.
      cx_.commencer();
      enTransaction_ = true;
      return true;
    } catch (const ErreurBase& e) {
      if (erreur) *erreur = erreurs::pourquoi(e);
      return false;
    }
  }
  ~LecteurSqlite() override {
    if (enTransaction_) cx_.annuler();
    cx_.fermer();
  }

  std::optional<QStringList> colonnes(const QString& table, QString* erreur) override {
    try {
      QSqlQuery q = cx_.requete(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
      QStringList l;
      while (Connexion::suivante(q)) l << q.value(0).toString();
      if (!l.isEmpty()) return l;
      if (erreur) *erreur = QStringLiteral("La table « %1 » n'existe pas dans la base.").arg(table);
    } catch (const ErreurBase& e) {
      if (erreur) *erreur = erreurs::pourquoi(e);
    }
    return std::nullopt;
  }

  bool parcourir(const QString& table, const std::function<void(const QVariantList&)>& ligne, QString* erreur) override {
    try {
      QSqlQuery q = cx_.requete(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(guillemets(table)));
      const int n = q.record().count();
      QVariantList l(n);
      while (q.next()) {
        for (int i = 0; i < n; ++i) l[i] = q.value(i);
        ligne(l);
      }
      if (q.lastError().isValid()) {
        if (erreur) *erreur = pourquoi(q.lastError());
        return false;
      }
      return true;
    } catch (const ErreurBase& e) {
      if (erreur) *erreur = erreurs::pourquoi(e);
      return false;
    }
  }

 private:
  Connexion cx_;
  bool enTransaction_ = false;
};

class LecteurTables final : public Lecteur {
 public:
  explicit LecteurTables(LireTable lire) : lire_(std::move(lire)) {}

  std::optional<QStringList> colonnes(const QString& table, QString* erreur) override {
    const jet::Table* t = charger(table, erreur);
    if (!t) return std::nullopt;
    return t->colonnes;
  }

  bool parcourir(const QString& table, const std::function<void(const QVariantList&)>& ligne, QString* erreur) override {
    const jet::Table* t = charger(table, erreur);
    if (!t) return false;
    for (const QVariantList& l : t->lignes) ligne(l);
    return true;
  }

 private:
  // The last table read stays at hand: a table's columns are asked just before its rows.
  const jet::Table* charger(const QString& table, QString* erreur) {
    if (nom_ && nom_->compare(table, Qt::CaseInsensitive) == 0) return &table_;
    nom_.reset();
    auto t = lire_(table, erreur);
    if (!t) return nullptr;
    table_ = std::move(*t);
    // Rows come in the order the file keeps them: put them in key order.
    std::stable_sort(table_.lignes.begin(), table_.lignes.end(), [](const QVariantList& a, const QVariantList& b) {
      return a.value(0).toLongLong() < b.value(0).toLongLong();
    });
    nom_ = table;
    return &table_;
  }

  LireTable lire_;
  std::optional<QString> nom_;
  jet::Table table_;
};

// ---- The copy ----

class Copie {
 public:
  Copie(Lecteur& source, Connexion& cible, const QString& liaison, int joursAvant)
      : source_(source), cible_(cible), liaison_(liaison), joursAvant_(joursAvant) {}

  QString erreur;
  QStringList personnes;
  int contacts = 0;

  bool executer() {
    if (!lirePersonnes()) return false;
    for (const QString& n : personnes) personnesMaj_.insert(n.toUpper());
    // The keys of Ville are mapped before its copy: a row's town list names later rows too.
    if (!lireCles(QStringLiteral("Ville"), carteVille_)) return false;

    return copierTable(QStringLiteral("Adresse"), [this](const QVariantList& a, QVariantList& n) { contact(a, n); }) &&
           copierTable(QStringLiteral("Expediteur"), {}) &&
           copierTable(QStringLiteral("Ville"), [this](const QVariantList&, QVariantList& n) {
             n[3] = listeVille(n[3]);
           }) &&
           copierTable(QStringLiteral("Alerte"), [](const QVariantList& a, QVariantList& n) {
             if (a.size() <= 2) n[2] = true;
           }, &carteAlerte_) &&
           copierTable(QStringLiteral("Listecoal"), [](const QVariantList& a, QVariantList& n) {
             if (a.size() <= 3) n[3] = true;
           }, &cartePersonnes_) &&
           copierTable(QStringLiteral("ListeAlerte"), [this](const QVariantList& a, QVariantList& n) {
             n[1] = reference(cartePersonnes_, n[1]);
             n[2] = reference(carteAlerte_, n[2]);
             if (a.size() <= 6) n[6] = joursAvant_;
             if (a.size() <= 7) n[7] = true;
           });
  }

 private:
  using Conversion = std::function<void(const QVariantList& ancienne, QVariantList& nouvelle)>;

  // Names of the old persons in use, whom the contacts of the same name are tied to.
  bool lirePersonnes() {
    const QString t = QStringLiteral("Listecoal");
    if (!source_.colonnes(t, &erreur)) return false;
    const bool ok = source_.parcourir(t, [this](const QVariantList& l) {
      if (l.size() <= 3 || Connexion::versBooleen(l[3])) personnes << texte(l.value(1));
    }, &erreur);
    std::sort(personnes.begin(), personnes.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return ok;
  }

  // Rows are copied in ascending key order and given the keys 1, 2, 3...: the old key of the
  // n-th row maps to n.
  bool lireCles(const QString& table, QHash<qint64, qint64>& carte) {
    qint64 n = 0;
    return source_.colonnes(table, &erreur) &&
           source_.parcourir(table, [&](const QVariantList& l) { carte.insert(l.value(0).toLongLong(), ++n); }, &erreur);
  }

  // A reference to an old key becomes the new key of the same row; a reference to no row stays
  // tied to none.
  static QVariant reference(const QHash<qint64, qint64>& carte, const QVariant& v) {
    if (v.isNull()) return v;
    bool ok = false;
    const qint64 ancienne = v.toString().trimmed().toLongLong(&ok);
    if (!ok || !carte.contains(ancienne)) return QVariant();
    return carte.value(ancienne);
  }

  QVariant listeVille(const QVariant& v) const {
    if (v.isNull()) return v;
    const QString s = v.toString();
    if (s.trimmed().isEmpty()) return s;
    QStringList cles;
    for (const QString& p : s.split(QLatin1Char('*'), Qt::SkipEmptyParts)) {
      const QVariant n = reference(carteVille_, p);
      if (!n.isNull()) cles << n.toString();
    }
    // A town left with a single row stands for itself: an empty list, as a save writes it.
    return cles.size() > 1 ? cles.join(QLatin1Char('*')) : QString(QLatin1String(""));
  }

  void contact(const QVariantList& a, QVariantList& n) {
    n[9] = cadrerCategories(n[9]);
    for (int pos : {11, 12, 15, 19}) n[pos] = texteTelephone(texte(n[pos]), liaison_);
    n[24] = nettoyerProtection(a.size() > 24 ? a[24] : QVariant());
    if (personnesMaj_.contains(texte(n[10]).toUpper())) n[25] = true;
  }

  // carte, when given, receives the new key of every old key.
  bool copierTable(const QString& table, const Conversion& convertir, QHash<qint64, qint64>* carte = nullptr) {
    // The target's columns and kinds, from the template itself.
    QStringList noms;
    QVector<char> genres;
    try {
      QSqlQuery q = cible_.requete(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
      while (Connexion::suivante(q)) {
        noms << q.value(0).toString();
        const QString type = q.value(1).toString().toUpper();
        genres << (type == QLatin1String("BOOLEAN") ? 'b' : type == QLatin1String("DATE") ? 'd'
                   : type == QLatin1String("TEXT")  ? 't' : 0);
      }
    } catch (const ErreurBase& e) {
      erreur = erreurs::pourquoi(e);
      return false;
    }
    if (noms.size() != schema::colonnes(table).size()) {
      erreur = QStringLiteral("Le modèle de base de données ne contient pas la table « %1 » attendue.").arg(table);
      return false;
    }
    if (!source_.colonnes(table, &erreur)) return false;

    QStringList cols, marques;
    for (const QString& c : noms) cols << guillemets(c), marques << QStringLiteral("?");
    QSqlQuery ins(cible_.base());
    if (!ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(guillemets(table), cols.join(QLatin1Char(',')), marques.join(QLatin1Char(','))))) {
      erreur = pourquoi(ins.lastError());
      return false;
    }

    qint64 n = 0;
    bool ok = true;
    QVariantList nouvelle(noms.size());
    const bool lu = source_.parcourir(table, [&](const QVariantList& a) {
      if (!ok) return;
      ++n;
      // Column n of the old row goes to column n; columns it lacks keep the empty value.
      for (int i = 1; i < nouvelle.size(); ++i) nouvelle[i] = i < a.size() ? a[i] : QVariant();
      nouvelle[0] = n;
      if (convertir) convertir(a, nouvelle);
      for (int i = 0; i < nouvelle.size(); ++i) ins.bindValue(i, pourColonne(genres[i], nouvelle[i]));
      if (!ins.exec()) {
        erreur = QStringLiteral("Table « %1 » : %2").arg(table, pourquoi(ins.lastError()));
        ok = false;
        return;
      }
      if (carte) carte->insert(a.value(0).toLongLong(), n);
    }, &erreur);
    if (!lu || !ok) return false;

    // Every row read must be there.
    try {
      QSqlQuery q = cible_.requete(QStringLiteral("SELECT count(*) FROM %1").arg(guillemets(table)));
      if (!Connexion::suivante(q) || q.value(0).toLongLong() != n) {
        erreur = QStringLiteral("La table « %1 » n'a pas été copiée entièrement.").arg(table);
        return false;
      }
    } catch (const ErreurBase& e) {
      erreur = erreurs::pourquoi(e);
      return false;
    }
    if (table == QLatin1String("Adresse")) contacts = static_cast<int>(n);
    return true;
  }

  Lecteur& source_;
  Connexion& cible_;
  QString liaison_;
  int joursAvant_;
  QSet<QString> personnesMaj_;
  QHash<qint64, qint64> carteVille_, cartePersonnes_, carteAlerte_;
};

QString texteLiaison(const QString& liaison) {
  const QChar lf(10), q(34);
  return QStringLiteral("NB :") + lf + lf + QString(24, QLatin1Char('_')) + lf + lf +
         QStringLiteral("Le caractère de liaison formatant les numéros téléphoniques est actuellement : ") + q + liaison + q +
         lf + QStringLiteral("Il pourra être changé à partir du menu 'Options'") + lf + lf +
         QStringLiteral("En cas de fonctionnement réseau, ce changement affectera tous les utilisateurs.");
}

QString fichierAlarme() { return systeme::fichierProgramme(QStringLiteral("Alarme.ini")); }

// A swap that a crash interrupted: the work file is still there (the live file was never
// replaced: start again from scratch), or only the old database's second name is left (the
// new database is live: give the old one its final name).
void reprendre(const QString& dossier) {
  const QString provisoire = systeme::chemin(dossier, kAncienProvisoire);
  const QString travail = systeme::chemin(dossier, kTravail);
  if (QFile::exists(provisoire)) {
    if (QFile::exists(travail)) {
      supprimerBase(provisoire);
    } else if (remplacer(provisoire, systeme::chemin(dossier, kAncien))) {
      convertirAncienneAlarme(fichierAlarme());
    }
  }
  supprimerBase(travail);
}

}  // namespace

// ---- Public pieces ----

std::unique_ptr<Lecteur> lecteurFichier(const QString& chemin, QString* erreur) {
  if (!QFile::exists(chemin)) {
    if (erreur) *erreur = QStringLiteral("Le fichier « %1 » est introuvable.").arg(chemin);
    return nullptr;
  }
  if (jet::estFichierJet(chemin))
    return lecteurTables([chemin](const QString& table, QString* e) { return jet::lireTable(chemin, table, e); });
  auto l = std::make_unique<LecteurSqlite>();
  if (!l->ouvrir(chemin, erreur)) return nullptr;
  return l;
}

std::unique_ptr<Lecteur> lecteurTables(LireTable lire) { return std::make_unique<LecteurTables>(std::move(lire)); }

Resultat copier(Lecteur& source, const QString& cible, const QString& liaison, int joursAvant) {
  Resultat r;
  Connexion cx;
  bool enCours = false;
  try {
    cx.setFichier(cible);
    // A work file: a failure throws it away, so no journal on disk and one sync at the end.
    cx.executer(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    cx.executer(QStringLiteral("PRAGMA synchronous=OFF"));
    cx.commencer();
    enCours = true;
    // The template is empty; a file that is not would get its rows twice.
    for (const QString& t : schema::tables()) cx.executer(QStringLiteral("DELETE FROM %1").arg(guillemets(t)));
    cx.executer(QStringLiteral("DELETE FROM sqlite_sequence"));
    Copie copie(source, cx, liaison, joursAvant);
    if (!copie.executer()) {
      r.erreur = copie.erreur;
      cx.annuler();
      return r;
    }
    cx.valider();
    enCours = false;
    r.personnesDisponibles = copie.personnes;
    r.contacts = copie.contacts;
    r.reussi = true;
  } catch (const ErreurBase& e) {
    if (enCours) cx.annuler();
    r.erreur = erreurs::pourquoi(e);
  }
  return r;
}

QVariant cadrerCategories(const QVariant& liste) {
  if (liste.isNull()) return liste;
  QString s = liste.toString();
  if (s.isEmpty()) return s;
  if (!s.startsWith(QLatin1Char('*'))) s.prepend(QLatin1Char('*'));
  if (!s.endsWith(QLatin1Char('*'))) s.append(QLatin1Char('*'));
  return s;
}

QString nettoyerProtection(const QVariant& marqueur) {
  const QString vide = QStringLiteral("");  // an empty text, not Null
  if (marqueur.isNull() || !marqueur.isValid()) return vide;
  if (marqueur.typeId() == QMetaType::Bool) return marqueur.toBool() ? QStringLiteral("-1") : vide;
  const QString s = marqueur.toString();
  if (s == QLatin1String("No") || s == QLatin1String("0")) return vide;
  return s;
}

std::optional<AncienneAlarme> lireAncienneAlarme(const QString& chemin) {
  const auto o = alarme::lire(chemin);
  if (!o || !o->ancienneForme) return std::nullopt;
  return AncienneAlarme{o->joursAvant, o->demarrageWindows, o->demarrageProgramme, o->aspectAlerte};
}

bool convertirAlarme(const QString& chemin, const AncienneAlarme& a, QString* erreur) {
  return lignefichier::ecrireLigne(chemin, {a.demarrageWindows, a.demarrageProgramme, a.aspectAlerte}, erreur);
}

bool convertirAncienneAlarme(const QString& chemin, QString* erreur) {
  const auto alarme = lireAncienneAlarme(chemin);
  return !alarme || convertirAlarme(chemin, *alarme, erreur);
}

Situation examiner(const QString& dossier) {
  const QString base = systeme::chemin(dossier, kBase);
  const QString modele = systeme::chemin(dossier, kModele);
  if (!systeme::present(base)) return Situation::Creation;
  const bool baseWindows = jet::estFichierJet(base);
  if (!QFile::exists(modele)) return baseWindows ? Situation::MiseAJour : Situation::Aucune;
  if (baseWindows) return Situation::MiseAJour;
  if (jet::estFichierJet(modele)) return Situation::ModeleInutile;
  const int vModele = schema::versionBase(modele);
  const int vBase = schema::versionBase(base);
  if (vModele > vBase) return Situation::MiseAJour;
  return vModele == vBase ? Situation::ModeleInutile : Situation::ModeleAncien;
}

namespace {
// The copy and the swap; the reason of a failure, after which the folder is as it was.
std::optional<QString> remplacerBase(const QString& dossier, const QString& liaison, int joursAvant, Resultat& r) {
  const QString base = systeme::chemin(dossier, kBase);
  const QString travail = systeme::chemin(dossier, kTravail);
  const QString provisoire = systeme::chemin(dossier, kAncienProvisoire);
  // The template is filled in a copy, so that it stays empty whatever happens.
  supprimerBase(travail);
  if (!QFile::copy(systeme::chemin(dossier, kModele), travail))
    return QStringLiteral("Le modèle de base de données ne peut être copié.");
  // Private while the contacts go in; the old file's mode and owner once they are all there.
  QFile::setPermissions(travail, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QString erreur;
  std::unique_ptr<Lecteur> lecteur = lecteurFichier(base, &erreur);
  if (!lecteur) return erreur;
  r = copier(*lecteur, travail, liaison, joursAvant);
  if (!r.reussi) return r.erreur;
  systeme::laisserPasser();
  if (!systeme::reprendreDroits(base, travail) || !systeme::synchroniser(travail))
    return QStringLiteral("La nouvelle base ne peut être écrite sur le disque.");
  // The swap, while the reader still keeps other programs from writing to the old file.
  if (!garderAncienne(base, provisoire)) return QStringLiteral("L'ancienne base ne peut être mise de côté.");
  if (!remplacer(travail, base)) {
    supprimerBase(provisoire);
    return QStringLiteral("La nouvelle base ne peut remplacer l'ancienne.");
  }
  return std::nullopt;
}
}  // namespace

Resultat MAJ_BDD(const QString& dossier, const QString& liaison) {
  dialogues::information(QStringLiteral("La nouvelle version du programme va faire la mise à jour de votre base de données"));
  dialogues::information(texteLiaison(liaison));

  // The older alert settings give the days of warning of old alerts; the file itself is
  // rewritten only once the new database is in place.
  const std::optional<AncienneAlarme> alarme = lireAncienneAlarme(fichierAlarme());
  g::JoursAvant = alarme ? alarme->joursAvant : 0;

  Resultat r;
  if (const auto erreur = remplacerBase(dossier, liaison, g::JoursAvant, r)) {
    supprimerBase(systeme::chemin(dossier, kTravail));
    r.reussi = false;
    r.erreur = *erreur;
    const QChar lf(10);
    dialogues::message(QStringLiteral("La mise à jour de la base de données n'a pas pu être faite :") + lf + *erreur + lf + lf +
                           QStringLiteral("Votre base actuelle reste en service, sans changement. "
                                          "La mise à jour sera tentée de nouveau au prochain démarrage."),
                       dialogues::Icone::Critique);
    return r;
  }
  systeme::laisserPasser();
  // Only now does the previous backup give way to this one.
  const bool gardee = remplacer(systeme::chemin(dossier, kAncienProvisoire), systeme::chemin(dossier, kAncien));
  QFile::remove(systeme::chemin(dossier, kModele));
  systeme::laisserPasser();
  if (alarme) convertirAlarme(fichierAlarme(), *alarme);

  dialogues::information(QStringLiteral("Mise à jour de la base terminée."));
  if (!gardee)
    dialogues::information(QStringLiteral("L'ancienne base de données a été conservée sous le nom « %1 ».").arg(kAncienProvisoire));
  return r;
}

bool preparerBase(const QString& dossier, const QString& liaison) {
  reprendre(dossier);
  const QString base = systeme::chemin(dossier, kBase);
  const QString modele = systeme::chemin(dossier, kModele);
  // A link whose disk is not mounted, a pipe: left as it is, never replaced (the start tells it).
  if (!systeme::pasUnFichier(base).isEmpty()) return false;
  switch (examiner(dossier)) {
    case Situation::Aucune: return true;
    case Situation::Creation:
      // A first installation: the template becomes the database (or one is made when none lies here).
      // A template written by Windows would leave a database that cannot be written to.
      if (QFile::exists(modele) && !jet::estFichierJet(modele)) return QFile::rename(modele, base);
      QFile::remove(modele);
      return schema::creerBase(base);
    case Situation::ModeleInutile: QFile::remove(modele); return true;
    case Situation::ModeleAncien:
      QFile::remove(modele);
      dialogues::information(QStringLiteral(
          "Le modèle de base de données livré avec le programme est d'une version antérieure à celle de votre base : "
          "il a été écarté, et votre base de données reste en service sans changement."));
      return true;
    case Situation::MiseAJour: break;
  }
  // A database brought from Windows is upgraded into a template made from the program's own
  // layout when none of ours lies beside it.
  bool modeleFait = false;
  if (!QFile::exists(modele) || jet::estFichierJet(modele) || schema::versionBase(modele) <= schema::versionBase(base)) {
    QFile::remove(modele);
    if (!schema::creerBase(modele)) {
      dialogues::message(QStringLiteral("La mise à jour de la base de données n'a pas pu être faite : "
                                        "le dossier de la base n'accepte pas de nouveau fichier."),
                         dialogues::Icone::Critique);
      return false;
    }
    modeleFait = true;
  }
  const Resultat r = MAJ_BDD(dossier, liaison);
  if (!r.reussi && modeleFait) QFile::remove(modele);
  return r.reussi;
}

}  // namespace maj
