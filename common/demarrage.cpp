#include "common/demarrage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <functional>

#include "alerts/alarme.h"
#include "common/boites.h"
#include "common/fichierschemin.h"
#include "common/globals.h"
#include "common/maj_bdd.h"
#include "common/requetessysteme.h"
#include "common/schema.h"
#include "exchange/liaison.h"
#include "maintenance/reparation.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/jet.h"
#include "platform/recordset.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"

namespace demarrage {
namespace {
using boites::critique;
using boites::LF;
using boites::Q;
using systeme::chemin;

const QString kBase = QStringLiteral("Contact.mdb");
const QString kModele = QStringLiteral("Contact_base.mdb");

const QString kTitrePicker = QStringLiteral("Sélectionnez uniquement le répertoire à votre NOM D'UTILISATEUR");

QString texteM1() {
  return QStringLiteral("Pour fonctionner correctement sous Linux,") + LF +
         QStringLiteral("les données doivent être placées dans un répertoire spécifique, différent du "
                        "répertoire de l'application.");
}
QString texteM2() {
  return QStringLiteral("Sélectionnez uniquement le répertoire où seront enregistrées les données du programme "
                        "sur le disque dur de votre ordinateur.") +
         LF + LF + QStringLiteral("Ce répertoire DOIT ETRE votre ") + Q + QStringLiteral("DOSSIER PERSONNEL") + Q +
         QStringLiteral(", celui qui porte VOTRE NOM D'UTILISATEUR, ou un répertoire placé à l'intérieur :") + LF + LF +
         QStringLiteral("- ") + Q + QDir::toNativeSeparators(QDir::homePath()) + Q + QStringLiteral(" lui-même") + LF +
         QStringLiteral("- ou l'un de ses sous-répertoires, par exemple ") + Q +
         QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Documents")) + Q;
}

void information(const QString& texte, QWidget* w) { boites::info(texte, w); }
bool question(const QString& texte, QWidget* w) { return boites::oui(texte, dialogues::Icone::Question, w); }

// Moves a file into place; an older file at the target stays unless remplacer. A failure is
// told and the start goes on.
void deplacer(const QString& source, const QString& cible, bool remplacer, QWidget* w) {
  const QString a = QFileInfo(source).absoluteFilePath(), b = QFileInfo(cible).absoluteFilePath();
  if (QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath()) return;
  if (remplacer && QFileInfo::exists(b)) QFile::remove(b);
  if (QFile::rename(a, b)) return;
  critique(QStringLiteral("Impossible de déplacer le fichier \"%1\" vers \"%2\".")
               .arg(QDir::toNativeSeparators(a), QDir::toNativeSeparators(b)),
           w);
}

// First run, or a data folder that is gone: the user names his folder; DataVelmora/DataContact
// is made in it.
Issue choisirDossierDonnees(QWidget* w, bool enregistrer = true) {
  information(texteM1(), w);
  information(texteM2(), w);
  QString p;
  for (;;) {
    p = ChoisirRepertoire(kTitrePicker, w);
    if (p.isEmpty()) {
      if (question(QStringLiteral("Ce renseignement est obligatoire ; voulez-vous continuer ?"), w)) continue;
      critique(QStringLiteral("Lancement du programme interrompu par défaut de renseignement !"), w);
      return Issue::Interrompre;
    }
    if (!dossierUtilisateur(p, QDir::homePath())) {
      if (question(QStringLiteral("Ce répertoire n'est pas le bon ; voulez-vous continuer ?"), w)) continue;
      critique(QStringLiteral("Lancement du programme interrompu par erreur de renseignement !"), w);
      return Issue::Interrompre;
    }
    // Asked again: CheminData.cfg could not hold it.
    if (!chemins::nomUtilisable(chemins::kCheminData, chemin(p, QStringLiteral("DataVelmora/DataContact")), w))
      continue;
    break;
  }
  const QString donnees = chemin(p, QStringLiteral("DataVelmora/DataContact"));
  if (!chemins::creerDossier(donnees, w)) return Issue::Interrompre;
  g::CheminData = donnees;
  systeme::laisserPasser();
  // A database left beside the program by an older version joins the data.
  const QString ancienne = systeme::fichierProgramme(kBase);
  if (QFileInfo::exists(ancienne)) deplacer(ancienne, chemin(g::CheminData, kBase), false, w);
  if (enregistrer) chemins::enregistrer(chemins::kCheminData, g::CheminData, w);
  return Issue::Poursuivre;
}

// A registered folder that is not there: an unmounted disk or share, most often. The user
// chooses; nothing is created behind his back.
enum class Introuvable { Reessayer, Creer, Autre, Sortir };
Introuvable demanderDossier(const QString& entete, const QString& dossier, const QString& suite,
                            const QString& sortie, QWidget* w) {
  const QString texte = entete + LF + LF + QDir::toNativeSeparators(dossier) + LF + LF +
                        QStringLiteral("Il se trouve peut-être sur un disque ou un partage réseau qui n'est pas "
                                       "branché ou pas monté : branchez-le, puis réessayez. Vous pouvez aussi "
                                       "choisir un autre dossier, ou créer ce dossier vide") +
                        suite;
  const int r = dialogues::choix(texte, dialogues::Icone::Exclamation,
                                 {QStringLiteral("Réessayer"), QStringLiteral("Créer le dossier vide"),
                                  QStringLiteral("Choisir un autre dossier"), sortie},
                                 {}, w);
  return static_cast<Introuvable>(r);
}

QString dossierChoisi(const QString& titre, QWidget* w) {
  const QString p = ChoisirRepertoire(titre, w);
  return p.isEmpty() ? QString() : QDir::cleanPath(p);
}

struct DossierIntrouvable {
  QString& chemin;  // the folder looked for, changed when the user picks another
  QString fichier;  // the path file that names it
  QString entete, suite, sortie, titreChoix;
  // The folder to use from the one picked; empty (the user told why) when it does not suit.
  std::function<QString(const QString&, QWidget*)> accepter;
};

// The folder is there under a name that is not UTF-8: the user renames it or picks another;
// an empty folder is never offered beside it.
Introuvable demanderRenommer(const QString& dossier, const QString& sortie, QWidget* w) {
  const QString texte =
      QStringLiteral("Le dossier « %1 » existe, mais son nom contient des caractères qui ne sont pas en UTF-8 (un "
                     "« é » écrit par un ancien système, par exemple) : ce programme ne peut pas l'utiliser.")
          .arg(QDir::toNativeSeparators(dossier)) +
      LF + LF +
      QStringLiteral("Renommez ce dossier (dans le gestionnaire de fichiers), puis réessayez, ou choisissez un autre "
                     "dossier.");
  const int r = dialogues::choix(texte, dialogues::Icone::Exclamation,
                                 {QStringLiteral("Réessayer"), QStringLiteral("Choisir un autre dossier"), sortie}, {}, w);
  return r == 0 ? Introuvable::Reessayer : r == 1 ? Introuvable::Autre : Introuvable::Sortir;
}

// Until the folder is there or the user takes the way out (false).
bool retrouver(const DossierIntrouvable& d, QWidget* w) {
  while (!chemins::existe(d.chemin)) {
    const auto nonUtf8 = chemins::dossierNonUtf8(d.fichier);
    switch (nonUtf8 ? demanderRenommer(*nonUtf8, d.sortie, w) : demanderDossier(d.entete, d.chemin, d.suite, d.sortie, w)) {
      case Introuvable::Reessayer:
        break;
      case Introuvable::Creer:
        chemins::creerDossier(d.chemin, w);
        break;
      case Introuvable::Autre: {
        const QString p = dossierChoisi(d.titreChoix, w);
        const QString choisi = p.isEmpty() || !chemins::nomUtilisable(d.fichier, p, w) ? QString() : d.accepter(p, w);
        if (choisi.isEmpty()) break;
        d.chemin = choisi;
        chemins::enregistrer(d.fichier, choisi, w);
        break;
      }
      case Introuvable::Sortir:
        return false;
    }
  }
  return true;
}

// The data folder named by CheminData.cfg is missing. Interrompre when the user quits.
Issue retrouverDossierDonnees(QWidget* w) {
  const DossierIntrouvable d{
      g::CheminData, chemins::kCheminData, QStringLiteral("Le dossier des données de Contact est introuvable :"),
      QStringLiteral(" : vous repartirez alors d'un carnet d'adresses vide."), QStringLiteral("Quitter"),
      QStringLiteral("Sélectionnez le dossier DataContact de vos données, ou le répertoire où le créer"),
      [](const QString& p, QWidget* w) {
        // A data folder as it is, else the one of that folder, else a new one in the home folder.
        const QString dedans = chemin(p, QStringLiteral("DataVelmora/DataContact"));
        QString d;
        if (chemins::estDataContact(p))
          d = p;
        else if (QFileInfo(dedans).isDir() || dossierUtilisateur(p, QDir::homePath()))
          d = dedans;
        if (d.isEmpty())
          critique(QStringLiteral("Ce répertoire ne convient pas : choisissez le dossier DataContact de vos "
                                  "données, ou un répertoire de votre dossier personnel."),
                   w);
        return d.isEmpty() || !chemins::creerDossier(d, w) ? QString() : d;
      }};
  return retrouver(d, w) ? Issue::Poursuivre : Issue::Interrompre;
}

// The database folder named by Cheminbase.cfg is missing. False: this run works on the data
// folder, and the registered folder is asked for again at the next start.
bool retrouverDossierBase(QWidget* w) {
  const DossierIntrouvable d{
      g::CheminBaseChoisi, chemins::kCheminBase,
      QStringLiteral("Le dossier de la base de données est introuvable :"),
      QStringLiteral(" (la base y sera transférée plus tard). Vous pouvez enfin travailler cette fois avec la base "
                     "située sur votre disque."),
      QStringLiteral("Travailler sur votre disque"),
      QStringLiteral("Sélectionnez le dossier DataContact de la base de données"),
      [](const QString& p, QWidget* w) {
        if (chemins::estDataContact(p)) return p;
        critique(QStringLiteral("Ce dossier ne convient pas : le chemin d'une base de données doit contenir "
                                "DataContact."),
                 w);
        return QString();
      }};
  return retrouver(d, w);
}

// A path file that could not be read: named, with what it holds and why, then what follows.
void cheminIllisible(const QString& nomFichier, const QString& quoi, cp1252::Forme forme, const QString& suite,
                     QWidget* w) {
  information(QStringLiteral("Le fichier « %1 », qui indique %2, n'a pas pu être lu : %3.")
                      .arg(QDir::toNativeSeparators(systeme::fichierProgramme(nomFichier)), quoi,
                           erreurs::pourquoiForme(forme)) +
                  LF + LF + suite,
              w);
}

void reglerDossierBase(QWidget* w) {
  cp1252::Forme forme = cp1252::Forme::Absent;
  const auto lu = chemins::lire(chemins::kCheminBase, &forme);
  if (lu && forme != cp1252::Forme::Texte) {
    // Named with why; this run works on the data folder, and the file is left as it is.
    cheminIllisible(chemins::kCheminBase, QStringLiteral("le dossier de la base de données"), forme,
                    QStringLiteral("Vous allez travailler avec la base située sur votre disque ; ce fichier est "
                                   "laissé tel quel."),
                    w);
    g::CheminBase = g::CheminData;
    g::CheminBaseChoisi = g::CheminData;
    return;
  }
  if (!lu) {
    g::CheminBase = g::CheminData;
    g::CheminBaseChoisi = g::CheminData;
    chemins::enregistrer(chemins::kCheminBase, g::CheminBaseChoisi, w);
    return;
  }
  g::CheminBaseChoisi = *lu;
  const bool autre = g::CheminBaseChoisi != g::CheminData;
  const bool marque = chemins::estDataContact(g::CheminBaseChoisi);
  if (autre && marque && !chemins::existe(g::CheminBaseChoisi) && !retrouverDossierBase(w)) {
    g::CheminBase = g::CheminData;
    return;
  }
  if (autre && chemins::dossierBaseValable(g::CheminBaseChoisi)) {
    g::CheminBase = g::CheminBaseChoisi;
  } else if (autre && !marque) {
    information(QStringLiteral("Le chemin de la base de données enregistré n'est pas valide.") + LF +
                    QStringLiteral("Vous allez travailler avec la base située sur votre disque."),
                w);
    g::CheminBase = g::CheminData;
    g::CheminBaseChoisi = g::CheminData;
    chemins::enregistrer(chemins::kCheminBase, g::CheminBaseChoisi, w);
  } else if (autre) {
    // Registered but not filled yet: asked again at every start until the database is there.
    information(QStringLiteral("La base de données n'a pas encore été transférée dans le répertoire ") + Q +
                    g::CheminBaseChoisi + Q + QStringLiteral(" choisi pour travailler.") + LF +
                    QStringLiteral("Vous allez donc, dans l'attente de ce transfert, travailler avec la base "
                                   "située sur votre disque."),
                w);
    g::CheminBase = g::CheminData;
  } else {
    g::CheminBase = g::CheminData;
  }
}

void lireLiaison() {
  // Not of its own form (another file's text, binary bytes, a folder…): told, the defaults apply.
  liaison::lire();
  // A separator holding a digit, a letter or a sign the modem dials (an older file) would change
  // the numbers it groups: the first-start blank takes its place.
  if (!liaison::separateurValide(g::LiaisonTel)) g::LiaisonTel = QStringLiteral(" ");
}

}  // namespace

bool dossierUtilisateur(const QString& choisi, const QString& maison) {
  auto dedans = [](const QString& p, const QString& m) {
    if (p.isEmpty() || m.isEmpty()) return false;
    if (m == QLatin1String("/")) return true;
    return p == m || p.startsWith(m + QLatin1Char('/'));
  };
  const QFileInfo c(choisi), m(maison);
  if (dedans(QDir::cleanPath(c.absoluteFilePath()), QDir::cleanPath(m.absoluteFilePath()))) return true;
  // Through links: a home reached by another path, a folder linked into the home.
  return dedans(c.canonicalFilePath(), m.canonicalFilePath());
}

void essayerBase(const QString& fichier) {
  if (jet::estFichierJet(fichier)) return;
  Connexion c;
  c.setFichier(fichier);
  // Every row of the contact table is walked: a file cut short fails here. The one row of this
  // aggregate is computed by its first step, which requete runs (Qt fetches the first row in
  // exec), so an unreadable row already fails there and suivante cannot be seen to matter;
  // it keeps the rule, and the quick_check below would tell the same damage anyway.
  QSqlQuery q = c.requete(QStringLiteral("SELECT count(*), max(length(NomContact)), max(length(Commentaires)) FROM Adresse"));
  Connexion::suivante(q);
  verifierStructure(c);
}

void verifierStructure(Connexion& c) {
  // The indexes and the other tables too: a broken index would only show at the first write. A
  // file cut short passes SQLite's check (its last page read as zeros): its size tells it.
  c.verifierFichier();
  // A table missing, or whose stored declaration no longer gives the layout's columns: the
  // card would show each value under another column's name. An older layout is the upgrade's.
  QSqlQuery v = c.requete(QStringLiteral("PRAGMA user_version"));
  if (!Connexion::suivante(v) || v.value(0).toInt() != schema::kVersion) return;
  for (const QString& t : schema::tables()) {
    if (schema::conforme(c, t)) continue;
    QSqlQuery e = c.requete(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {t});
    if (!Connexion::suivante(e)) throw ErreurBase(ErreurBase::TableAbsente, QStringLiteral("La table « %1 » manque.").arg(t));
    throw ErreurBase(ErreurBase::Endommage,
                     QStringLiteral("Les colonnes de la table « %1 » ne sont pas celles de Contact.").arg(t));
  }
}

namespace {
QString illisible(const QString& fichier) {
  return QStringLiteral("Contact ne peut pas démarrer : sa base de données « %1 » n'a pas pu être lue.")
      .arg(QDir::toNativeSeparators(fichier));
}
}  // namespace

Issue lireBase(const QString& fichier, const std::function<void()>& lecture, QWidget* w) {
  const QString quoi = illisible(fichier);
  for (;;) {
    try {
      lecture();
      return Issue::Poursuivre;
    } catch (const ErreurBase& e) {
      if (erreurs::passagere(e)) {
        if (erreurs::demander(quoi, e, dialogues::Boutons::RecommencerAnnuler, w) == dialogues::Reponse::Recommencer)
          continue;
        return Issue::Interrompre;
      }
      erreurs::signaler(quoi, e, w);
      return Issue::Interrompre;
    }
  }
}

Issue mettreBaseEnPlace(const QString& dossier, QWidget* w) {
  // Never a new empty database where a repair left the user's one under another name.
  if (!reparation::verifierReparation(dossier, w)) return Issue::Interrompre;
  // What is there must be readable before anything is built on it; a damaged file is never
  // upgraded nor written to.
  const QString existante = chemin(dossier, kBase);
  // An empty file: Utile could make nothing of it either; the copies kept beside it can.
  if (reparation::baseVide(existante)) {
    critique(illisible(existante) + LF + LF + reparation::texteBaseVide(dossier), w);
    return Issue::Interrompre;
  }
  // Whatever stands there (a dangling link to a disk not mounted, a pipe) is told, never taken
  // as no database and replaced by an empty one.
  if (systeme::present(existante) &&
      lireBase(existante, [&] { essayerBase(existante); }, w) == Issue::Interrompre)
    return Issue::Interrompre;
  // The upgrade tells its own failures and leaves the old database in use.
  maj::preparerBase(dossier, g::LiaisonTel);
  systeme::laisserPasser();
  const QString base = chemin(dossier, kBase);
  if (!QFileInfo::exists(base))
    critique(QStringLiteral("Impossible de créer la base de données \"%1\".").arg(QDir::toNativeSeparators(base)), w);
  return Issue::Poursuivre;
}

void convertirAlarme(const QString& dossier, QWidget* w) {
  // The days of warning of an older Alarme.ini still go to the old alerts of an upgrade to come.
  if (maj::besoinMiseAJour(dossier)) return;
  const QString fichier = alarme::fichier();
  // Not a text of its own form, or one that neither this version nor the older one wrote: the
  // defaults apply, the user knows why his choices are not there, and the file is left as it is.
  const alarme::Lecture lu = alarme::examiner(fichier);
  if (lu.forme != cp1252::Forme::Texte) {
    erreurs::reglagesNonLus(fichier, lu.forme, w);
    return;
  }
  if (lu.options && (lu.options->endommage || lu.options->horsLimites))
    erreurs::reglagesNonLus(fichier, cp1252::Forme::Endommage, w);
  if (lu.options && lu.options->endommage) return;
  if (!maj::convertirAncienneAlarme(fichier))
    erreurs::signalerFichier(QStringLiteral("Les réglages des alertes d'une version précédente n'ont pas été mis à "
                                            "jour : l'aspect de la fenêtre des alertes ne peut pas encore être choisi."),
                             fichier, {}, w);
}

Issue preparerDonnees(QWidget* w) {
  cp1252::Forme forme = cp1252::Forme::Absent;
  const auto lu = chemins::lire(chemins::kCheminData, &forme);
  // Not read: named with why; the folder chosen now serves, the file is left as it is.
  const bool illisible = lu && forme != cp1252::Forme::Texte;
  if (illisible)
    cheminIllisible(chemins::kCheminData, QStringLiteral("le dossier de vos données"), forme,
                    QStringLiteral("Indiquez à nouveau ce dossier : il servira pour cette fois, et ce fichier, "
                                   "laissé tel quel, ne sera pas remplacé."),
                    w);
  g::CheminData = lu.value_or(QString());
  const bool marque = chemins::estDataContact(g::CheminData);
  if (!lu || illisible || (!marque && !chemins::existe(g::CheminData))) {
    if (choisirDossierDonnees(w, !illisible) == Issue::Interrompre) return Issue::Interrompre;
  } else if (marque && !chemins::existe(g::CheminData)) {
    // Never a new empty database in its place without the user's word.
    if (retrouverDossierDonnees(w) == Issue::Interrompre) return Issue::Interrompre;
  }
  reglerDossierBase(w);
  const QString modele = systeme::fichierProgramme(kModele);
  if (QFileInfo::exists(modele)) deplacer(modele, chemin(g::CheminBase, kModele), true, w);
  // The separators come before the upgrade, which formats the telephone numbers with them.
  lireLiaison();
  if (mettreBaseEnPlace(g::CheminBase, w) == Issue::Interrompre) return Issue::Interrompre;
  convertirAlarme(g::CheminBase, w);
  return Issue::Poursuivre;
}

QString texteVersion() {
  return QStringLiteral("[Version %1.%2.%3]").arg(CONTACT_VERSION_MAJOR).arg(CONTACT_VERSION_MINOR).arg(CONTACT_VERSION_PATCH);
}

}  // namespace demarrage
