/*
 * Lets the user choose which DataContact folder holds the database, and copies the database from
 * one such folder to another. Two shared paths drive the choice: CheminBase is the folder in use
 * now, CheminBaseChoisi the registered one. Registering a folder leaves the current run's
 * connections alone, while falling back to the local folder, CheminData, moves them at once. The
 * copy goes through its questions and checks first, then closes the connections, copies and
 * launches the program again, so its caller has to end the run on Relance.
 */
#include "common/dossierbase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "common/boites.h"
#include "common/connexionsbase.h"
#include "common/fichierschemin.h"
#include "common/globals.h"
#include "common/requetessysteme.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace dossierbase {
namespace {
using boites::critique;
using boites::info;
using boites::LF;
using boites::oui;
using boites::Q;
using dialogues::Icone;

const QString C5 = QStringLiteral("Dans cette attente, vous allez travailler avec les données enregistrées sur votre disque.");
const QString C13 = QStringLiteral("Vous allez travailler avec les données enregistrées sur votre disque.");
QString C9() {
  return QStringLiteral("IMPORTANT !") + LF + LF + QStringLiteral("_________________") + LF + LF +
         QStringLiteral("En cas de changement de chemin, pensez à transférer la base de données dans laquelle vous "
                        "avez travaillé, dans le répertoire du nouveau chemin (notamment lors de la création d'un "
                        "nouveau répertoire).");
}

// The local database becomes the one in use, for every open connection at once.
void basculerLocal() {
  // Already local: the open connections are left undisturbed.
  if (g::CheminBase == g::CheminData) return;
  // The path changes before the call below, which is given no argument and so has to find the new
  // folder already in place.
  g::CheminBase = g::CheminData;
  connexionsbase::suivreCheminBase();
}

// Cheminbase.cfg and CheminBaseChoisi change together, or neither (the user is told).
bool enregistrer(const QString& dossier, QWidget* w) {
  // The file is written first, so a failed write leaves the folder in memory as it was.
  if (!chemins::enregistrer(chemins::kCheminBase, dossier, w)) return false;
  g::CheminBaseChoisi = dossier;
  return true;
}

bool sansFichier(const QString& dossier) {
  // Subfolders and hidden files do not count, and a folder that does not exist also gives an empty
  // list, hence true. The caller tests existence beforehand.
  return QDir(dossier).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
}

// Creating a DataContact folder on the server (the user cancelled the picker to do so).
void creerSurServeur(QWidget* w) {
  // Only a cancelled picker followed by "yes" goes round again; each other path returns.
  for (;;) {
    const QString s = ChoisirRepertoire(
        QStringLiteral("Sélectionnez le répertoire du serveur où vous voulez créer le répertoire (...\\...\\DataContact)."),
        w);
    if (s.isEmpty()) {
      if (oui(QStringLiteral("Vous devez faire le choix du répertoire, ou bien vous allez travailler avec les données "
                             "enregistrées sur votre disque.") +
                  LF + LF + QStringLiteral("Voulez-vous refaire le choix du répertoire ?"),
              Icone::Information, w))
        continue;
      info(C13, w);
      // Giving up here changes the folder in use but registers nothing: Cheminbase.cfg keeps its
      // former content.
      basculerLocal();
      return;
    }
    // The user picks the parent folder; DataContact is added to it here.
    const QString nouveau = systeme::chemin(s, QStringLiteral("DataContact"));
    // Creation comes before registration, so that a folder that could not be made is never
    // registered.
    if (!chemins::creerDossier(nouveau, w)) return;
    if (!enregistrer(nouveau, w)) return;
    info(QStringLiteral("IMPORTANT !") + LF + LF + QStringLiteral("_________________") + LF + LF +
             QStringLiteral("Vous devrez transférer le contenu du répertoire ") + Q +
             QStringLiteral("NOM_UTILISATEUR\\DataVelmora\\DataContact") + Q +
             QStringLiteral(" de votre disque, dans ce répertoire nouvellement créé, puis relancer le programme pour "
                            "utiliser ce support."),
         w);
    info(QStringLiteral("Vous pouvez le faire ") + Q + QStringLiteral("manuellement") + Q +
             QStringLiteral(" ou à l'aide de la commande ") + Q + QStringLiteral("Options \\ Transfert des données") +
             Q + QStringLiteral("."),
         w);
    info(C5, w);
    // The new folder is registered but has no database yet, so this run continues on the local
    // one. CheminBaseChoisi keeps the new folder for the next start.
    basculerLocal();
    // CheminBase is the local folder by now, so the test bears on that one and not on the folder
    // just created.
    if (chemins::estDataContact(g::CheminBase)) info(C9(), w);
    return;
  }
}
}  // namespace

void mnuChemin_Click(QWidget* w) {
  // Without a Cheminbase.cfg, the reminder of the current choice is skipped and the checks below
  // start directly.
  if (QFileInfo::exists(systeme::fichierProgramme(chemins::kCheminBase))) {
    chemins::enregistrer(chemins::kCheminBase, g::CheminBaseChoisi, w);
    info(QStringLiteral("Le chemin actuel de la base de données, choisi pour travailler, est ") + LF + LF +
             g::CheminBaseChoisi,
         w);
    info(QStringLiteral("Mais vous pouvez aussi utiliser une base de données située sur le serveur en cas "
                        "d'utilisation réseau.") +
             LF + LF +
             QStringLiteral("Sélectionnez le répertoire (...\\...\\DataContact) sur votre disque ou sur le serveur "
                            "pour faire votre choix.") +
             LF,
         w);
  }

  // An unusable registered folder goes straight to the picker; the question whether to change is
  // asked only when the folder is valid.
  if (!chemins::existe(g::CheminBaseChoisi) || !chemins::estDataContact(g::CheminBaseChoisi)) {
    info(LF + QStringLiteral("Le répertoire enregistré ") + Q + g::CheminBaseChoisi + Q +
             QStringLiteral("est invalide. ") + LF + LF + QStringLiteral("Il faut le définir à nouveau.") + LF,
         w);
  } else {
    if (sansFichier(g::CheminBaseChoisi)) {
      info(QStringLiteral("Vous n'avez pas encore transféré la base de données située dans le répertoire ") + Q +
               QStringLiteral("...\\NOM_UTILISATEUR\\DataVelmora\\DataContact") + Q + QStringLiteral(" de votre disque."),
           w);
      info(C5, w);
      // The folder is valid but empty: work moves to the local data now, and the user may still
      // choose another folder below. Answering "no" to the next question keeps this switch.
      basculerLocal();
    }
    if (!oui(QStringLiteral("Voulez-vous changer de répertoire ?"), Icone::Question, w)) return;
  }

  info(QStringLiteral("Si vous désirez choisir un répertoire sur le serveur (utilisation réseau), et qu'il n'existe "
                      "pas, il vous faudra, en premier lieu, le créer.") +
           LF + LF + QStringLiteral("Cliquez alors sur ") + Q + QStringLiteral("Annuler") + Q +
           QStringLiteral(" dans ce qui va suivre."),
       w);
  const QString r = ChoisirRepertoire(
      QStringLiteral("Sélectionnez le répertoire (...\\...\\DataContact), sur votre disque ou sur le serveur."), w);
  // The picker has three outcomes: a DataContact folder is registered, another folder is refused,
  // and a cancel (empty result) leads to the offer to create one on the server.
  if (!r.isEmpty() && chemins::estDataContact(r)) {
    // Taken into account at the next start, which checks that the folder holds the database.
    if (!enregistrer(r, w)) return;
    info(QStringLiteral("Il vous faudra fermer et relancer le programme pour prendre en compte le nouveau chemin."), w);
    info(C9(), w);
  } else if (!r.isEmpty()) {
    info(QStringLiteral("Le répertoire choisi n'est pas") + Q + QStringLiteral("DataContact") + Q, w);
    info(QStringLiteral("Dans l'attente de refaire votre choix, vous allez travailler avec les données enregistrées "
                        "sur votre disque."),
         w);
    // The switch comes before the registration, so even if Cheminbase.cfg cannot be written this
    // run works on the local data. The local folder replaces the earlier registered choice.
    basculerLocal();
    enregistrer(g::CheminData, w);
  } else if (!oui(QStringLiteral("Si le répertoire (...\\...\\DataContact) n'existe pas sur le serveur,") + LF +
                      QStringLiteral("Voulez-vous le créer maintenant ?"),
                  Icone::Information, w)) {
    info(C13, w);
    basculerLocal();
    // Unlike a refusal inside creerSurServeur, declining here also registers the local folder.
    enregistrer(g::CheminData, w);
  } else {
    creerSurServeur(w);
  }
}

namespace {
const QString kBase = QStringLiteral("Contact.mdb");

QString dossierReel(const QString& d) {
  const QFileInfo f(d);
  // The canonical path resolves links and "..", so two spellings of one folder compare equal. It
  // is empty for a path that does not exist; the cleaned absolute path then serves, "D:/a/../b"
  // becoming "D:/b".
  const QString c = f.canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(f.absoluteFilePath()) : c;
}

void sansErreur(const std::function<void()>& etape) {
  // A step that no window has filled in is skipped, since calling an empty std::function throws.
  // Only ErreurBase is swallowed below; another exception would still leave the transfer.
  if (!etape) return;
  try {
    etape();
  } catch (const ErreurBase&) {
  }
}

// Source or destination from the picker; empty when refused (the user was told).
QString choisirDossier(const QString& titre, QWidget* w) {
  const QString d = ChoisirRepertoire(titre, w);
  if (d.isEmpty()) {
    critique(QStringLiteral("Procédure annulée !"), w);
    return {};
  }
  if (!chemins::estDataContact(d)) {
    critique(QStringLiteral("Vous avez choisi un mauvais répertoire ; procédure annulée !"), w);
    return {};
  }
  return d;
}
}  // namespace

Transfert transfererDonnees(QWidget* fenetre, QWidget* w) {
  // Up to the last confirmation, each refusal or failed check returns Abandon with no connection
  // closed and nothing written.
  if (!oui(QStringLiteral("ATTENTION !") + LF + LF +
               QStringLiteral("Vous avez bien conscience que les données transférées vont écraser") + LF +
               QStringLiteral("(c'est à dire remplacer) celles du répertoire de destination.") + LF + LF +
               QStringLiteral("Continuer ?"),
           Icone::Question, w))
    return Transfert::Abandon;
  info(QStringLiteral("Les répertoires ") + Q + QStringLiteral("Source") + Q + QStringLiteral(" et ") + Q +
           QStringLiteral("Destination") + Q + QStringLiteral(" sont toujours, sur les supports choisis, ") + Q +
           QStringLiteral("\\...\\...\\DataContact") + Q + QStringLiteral("."),
       w);
  info(QStringLiteral("Indiquez le répertoire source où se trouvent les données à transférer."), w);
  const QString source = choisirDossier(QStringLiteral("Sélectionnez le répertoire source où se trouvent les données à copier."), w);
  if (source.isEmpty()) return Transfert::Abandon;
  // The source must hold the database before a destination is even asked for.
  if (!QFileInfo::exists(systeme::chemin(source, kBase))) {
    critique(QStringLiteral("La base de données n'est pas présente dans ce répertoire ; procédure annulée !"), w);
    return Transfert::Abandon;
  }
  info(QStringLiteral("Puis indiquez le répertoire de destination où seront tranfèrées les données."), w);
  const QString destination = choisirDossier(
      QStringLiteral("Désignez le répertoire de destination dans lequel seront transférées les données."), w);
  if (destination.isEmpty()) return Transfert::Abandon;
  // Copying a file onto itself would empty it.
  if (dossierReel(destination) == dossierReel(source)) {
    critique(QStringLiteral("Le répertoire de destination est le répertoire source ; procédure annulée !"), w);
    return Transfert::Abandon;
  }
  if (!oui(QStringLiteral("Lancer le transfert ?"), Icone::Question, w)) return Transfert::Abandon;

  // The window may be null, here and where the cursor is put back.
  if (fenetre) fenetre->setCursor(Qt::WaitCursor);
  // This run ends without its closing sequence: what it would have saved is saved now. From
  // here on a failing step does not stop the transfer.
  sansErreur(masquerProteges);
  sansErreur(enregistrerOptions);
  // Closed after the two saving steps, which therefore still run with the connections open, and
  // before the copy, so that this run does not hold open the file being read or replaced.
  connexionsbase::fermerTout();
  // The copy lands in a temporary file beside the target and replaces it only once whole on
  // the disk: a failure leaves the destination's database as it was.
  const QString cible = systeme::chemin(destination, kBase);
  QString detail;
  // Both outcomes carry on to the relaunch: with its connections closed, this run cannot simply
  // resume.
  if (cp1252::copierFichier(systeme::chemin(source, kBase), cible, &detail)) {
    info(QStringLiteral("Les données ont été transférées avec succès."), w);
    info(QStringLiteral("Le programme doit être fermé et relancé."), w);
  } else {
    erreurs::signalerFichier(QStringLiteral("La copie de la base de données a échoué : les données n'ont pas été "
                                            "transférées."),
                             cible, detail, w);
  }
  // The new instance is launched while this one is still alive, which is why the caller must end
  // at once.
  systeme::lancerCompagnon(QStringLiteral("Contact"));
  if (fenetre) fenetre->unsetCursor();
  // Relance means that the program was told to start again, not that the copy succeeded.
  return Transfert::Relance;
}

void mnuTransfert_Click(QWidget* fenetre, QWidget* proprietaire) {
  // On Abandon the run goes on normally. QCoreApplication::exit only asks the event loop to stop,
  // so it returns and the current handler finishes first.
  if (transfererDonnees(fenetre, proprietaire) == Transfert::Relance) QCoreApplication::exit(0);
}

}  // namespace dossierbase
