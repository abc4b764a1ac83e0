#include "common/fichierschemin.h"

#include <QDir>
#include <QFileInfo>

#include "maintenance/reparation.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"

namespace chemins {

std::optional<QString> lire(const QString& nomFichier, bool* endommage) {
  if (endommage) *endommage = false;
  const QString f = systeme::fichierProgramme(nomFichier);
  if (!QFileInfo::exists(f)) return std::nullopt;
  const auto texte = cp1252::lireFichierChemin(f);
  const QStringList valeurs = texte ? lignefichier::analyser(*texte) : QStringList();
  const QString chemin = lignefichier::texte(valeurs, 0, QString(), kLongueurChemin);
  if (endommage) *endommage = !texte || (!valeurs.isEmpty() && chemin.isEmpty() && !valeurs.first().isEmpty());
  return chemin;
}

namespace {
bool representable(const QString& chemin) {
  return lignefichier::ecrivable({chemin}) && lignefichier::sansControle(chemin) && chemin.size() <= kLongueurChemin;
}
}  // namespace

bool ecrire(const QString& nomFichier, const QString& chemin) {
  if (!representable(chemin)) return false;
  return cp1252::ecrireFichierChemin(systeme::fichierProgramme(nomFichier),
                                     lignefichier::formaterLigne({chemin}) + QStringLiteral("\r\n"));
}

bool nomUtilisable(const QString& nomFichier, const QString& dossier, QWidget* parent) {
  if (representable(dossier)) return true;
  const QString pourquoi =
      dossier.contains(QLatin1Char('"'))
          ? QStringLiteral("son chemin contient un guillemet (\"), que le fichier %1 ne peut pas enregistrer.")
          : dossier.size() > kLongueurChemin
                ? QStringLiteral("son chemin est plus long que ce que le fichier %1 peut enregistrer.")
                : QStringLiteral("son chemin contient un caractère de contrôle, que le fichier %1 ne peut pas "
                                 "enregistrer.");
  dialogues::message(QStringLiteral("Le dossier « %1 » ne peut pas être utilisé : ")
                             .arg(QDir::toNativeSeparators(dossier.left(kLongueurChemin))) +
                         pourquoi.arg(nomFichier) +
                         QStringLiteral("\n\nRenommez ce dossier, ou choisissez-en un autre."),
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, parent);
  return false;
}

bool enregistrer(const QString& nomFichier, const QString& chemin, QWidget* parent) {
  if (!nomUtilisable(nomFichier, chemin, parent)) return false;
  if (ecrire(nomFichier, chemin)) return true;
  signalerEcriture(systeme::fichierProgramme(nomFichier), parent);
  return false;
}

bool dossierBaseValable(const QString& dossier) {
  // A repair left half-way there is finished when the folder is opened, never passed over.
  return estDataContact(dossier) && (QFileInfo::exists(systeme::chemin(dossier, QStringLiteral("Contact.mdb"))) ||
                                     reparation::reparationInterrompue(dossier));
}

QString dossierBaseEnUsage() {
  const QString donnees = lire(kCheminData).value_or(QString());
  if (donnees.isEmpty()) return {};
  const auto choisi = lire(kCheminBase);
  if (choisi && *choisi != donnees && dossierBaseValable(*choisi)) return *choisi;
  return donnees;
}

bool existe(const QString& chemin) { return !chemin.isEmpty() && QFileInfo::exists(chemin); }

bool creerDossier(const QString& dossier, QWidget* parent) {
  if (QFileInfo(dossier).isDir() || QDir().mkpath(dossier)) return true;
  signalerDossier(dossier, parent);
  return false;
}

void signalerEcriture(const QString& fichier, QWidget* parent) {
  dialogues::message(QStringLiteral("Impossible d'écrire le fichier \"%1\".").arg(QDir::toNativeSeparators(fichier)),
                     dialogues::Icone::Critique, dialogues::Boutons::OK, {}, parent);
}

void signalerDossier(const QString& dossier, QWidget* parent) {
  dialogues::message(QStringLiteral("Impossible de créer le répertoire \"%1\".").arg(QDir::toNativeSeparators(dossier)),
                     dialogues::Icone::Critique, dialogues::Boutons::OK, {}, parent);
}

}  // namespace chemins
