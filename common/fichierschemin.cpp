#include "common/fichierschemin.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>

#include "maintenance/reparation.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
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

std::optional<QString> dossierNonUtf8(const QString& nomFichier) {
  const auto octets = cp1252::lireOctets(systeme::fichierProgramme(nomFichier), cp1252::kLimiteChemin);
  if (!octets || octets->startsWith(cp1252::marqueUtf8)) return std::nullopt;
  // Latin-1 keeps each byte as one character: the path's own bytes come back unchanged.
  const QStringList valeurs = lignefichier::analyser(QString::fromLatin1(*octets));
  if (valeurs.isEmpty()) return std::nullopt;
  const QByteArray brut = valeurs.first().toLatin1();
  if (brut.contains('\0')) return std::nullopt;
  // The folder itself or one above it (DataVelmora/DataContact inside a folder so named).
  for (qsizetype fin = brut.indexOf('/', 1); ; fin = brut.indexOf('/', fin + 1)) {
    const QByteArray dossier = fin < 0 ? brut : brut.left(fin);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decode = utf8.decode(dossier);  // decoded here: hasError needs the conversion done
    struct stat st {};
    if (utf8.hasError() && ::stat(dossier.constData(), &st) == 0 && S_ISDIR(st.st_mode))
      return cp1252::decoderAuto(dossier);
    if (fin < 0) return std::nullopt;
  }
}

namespace {
bool representable(const QString& chemin) {
  return lignefichier::ecrivable({chemin}) && lignefichier::sansControle(chemin) && chemin.size() <= kLongueurChemin;
}

// A name the picker could only show with a replacement character: the folder's bytes are not
// UTF-8, and the path given back names nothing.
bool nonUtf8(const QString& chemin) {
  const qsizetype i = chemin.indexOf(QChar(QChar::ReplacementCharacter));
  if (i < 0) return false;
  const qsizetype fin = chemin.indexOf(QLatin1Char('/'), i);
  return !QFileInfo::exists(fin < 0 ? chemin : chemin.left(fin));
}
}  // namespace

bool ecrire(const QString& nomFichier, const QString& chemin, QString* erreur) {
  if (!representable(chemin)) return false;
  return cp1252::ecrireFichierChemin(systeme::fichierProgramme(nomFichier),
                                     lignefichier::formaterLigne({chemin}) + QStringLiteral("\r\n"), erreur);
}

bool nomUtilisable(const QString& nomFichier, const QString& dossier, QWidget* parent) {
  const bool octets = nonUtf8(dossier);
  if (representable(dossier) && !octets) return true;
  const QString pourquoi =
      octets ? QStringLiteral("son nom contient des caractères qui ne sont pas en UTF-8 (un « é » écrit par un ancien "
                              "système, par exemple), que ce programme ne peut pas retrouver.")
      : dossier.contains(QLatin1Char('"'))
          ? QStringLiteral("son chemin contient un guillemet (\"), que le fichier %1 ne peut pas enregistrer.")
          : dossier.size() > kLongueurChemin
                ? QStringLiteral("son chemin est plus long que ce que le fichier %1 peut enregistrer.")
                : QStringLiteral("son chemin contient un caractère de contrôle, que le fichier %1 ne peut pas "
                                 "enregistrer.");
  dialogues::message(QStringLiteral("Le dossier « %1 » ne peut pas être utilisé : ")
                             .arg(QDir::toNativeSeparators(dossier.left(kLongueurChemin))) +
                         (octets ? pourquoi : pourquoi.arg(nomFichier)) +
                         QStringLiteral("\n\nRenommez ce dossier, ou choisissez-en un autre."),
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, parent);
  return false;
}

bool enregistrer(const QString& nomFichier, const QString& chemin, QWidget* parent) {
  if (!nomUtilisable(nomFichier, chemin, parent)) return false;
  QString detail;
  if (ecrire(nomFichier, chemin, &detail)) return true;
  signalerEcriture(systeme::fichierProgramme(nomFichier), parent, detail);
  return false;
}

bool dossierBaseValable(const QString& dossier) {
  // A repair left half-way there is finished when the folder is opened, never passed over.
  // A link to a disk not mounted too: the start tells it, never works elsewhere in silence.
  return estDataContact(dossier) && (systeme::present(systeme::chemin(dossier, QStringLiteral("Contact.mdb"))) ||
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

void signalerEcriture(const QString& fichier, QWidget* parent, const QString& detail) {
  dialogues::message(erreurs::avecDetail(
                         QStringLiteral("Impossible d'écrire le fichier \"%1\".").arg(QDir::toNativeSeparators(fichier)),
                         detail),
                     dialogues::Icone::Critique, dialogues::Boutons::OK, {}, parent);
}

void signalerDossier(const QString& dossier, QWidget* parent) {
  dialogues::message(QStringLiteral("Impossible de créer le répertoire \"%1\".").arg(QDir::toNativeSeparators(dossier)),
                     dialogues::Icone::Critique, dialogues::Boutons::OK, {}, parent);
}

}  // namespace chemins
