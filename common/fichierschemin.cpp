/*
 * Reads, checks and rewrites settings files holding one quoted path, and settles from them which
 * database folder is in use. Reading reports a form beside the path, so that an absent, an empty
 * and a damaged file stay distinct. The saving route checks the folder's name, reads the present
 * file again, and writes only when both pass. The test applied before writing mirrors the limits
 * the reader enforces, so a written path can be read back. The plain read and write functions show
 * nothing; the routes that take a parent widget tell the user.
 */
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

std::optional<QString> lire(const QString& nomFichier, cp1252::Forme* forme) {
  const cp1252::TexteLu t = cp1252::lireTexte(systeme::fichierProgramme(nomFichier), cp1252::kLimiteChemin);
  cp1252::Forme f = t.forme;
  QString chemin;
  // A file classed as damaged gets a second try from its raw bytes, and becomes Texte if its line
  // passes the tests below. The other forms keep their class and leave the path empty.
  if (!t.octets.isEmpty() && (f == cp1252::Forme::Texte || f == cp1252::Forme::Endommage)) {
    // A path may also come from a Linux tool: unmarked UTF-8 as well as Windows-1252. Its own
    // form is one path in double quotes on one line.
    const QString texte = cp1252::decoderAuto(t.octets);
    // Only the line ends that close the text are dropped: "/a" in quotes followed by CR LF is left
    // as the quoted text alone. A break further in stays for the tests to see.
    QString ligne = texte;
    while (ligne.endsWith(QLatin1Char('\n')) || ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
    const QStringList valeurs = lignefichier::analyser(ligne);
    // Tested on the raw bytes, since the decoded text no longer tells which encoding it came from.
    const bool utf16 = t.octets.startsWith("\xFF\xFE") || t.octets.startsWith("\xFE\xFF");
    if (utf16 || !ligne.trimmed().startsWith(QLatin1Char('"')) || valeurs.size() != 1 ||
        !lignefichier::sansControle(ligne) || valeurs.first().size() > kLongueurChemin) {
      f = cp1252::Forme::Endommage;
    } else {
      chemin = valeurs.first();
      // A pair of quotes with nothing between them is a well-formed file naming no folder: Vide,
      // not Endommage.
      f = chemin.isEmpty() ? cp1252::Forme::Vide : cp1252::Forme::Texte;
    }
  }
  if (forme) *forme = f;
  // Only an absent file gives nullopt. A refused one gives an empty string, so a caller that must
  // tell it from an empty path has to ask for forme.
  if (f == cp1252::Forme::Absent) return std::nullopt;
  return chemin;
}

QString pourquoiIllisible(const QString& nomFichier) {
  cp1252::Forme f = cp1252::Forme::Absent;
  lire(nomFichier, &f);
  return erreurs::pourquoiForme(f);
}

std::optional<QString> dossierNonUtf8(const QString& nomFichier) {
  const auto octets = cp1252::lireOctets(systeme::fichierProgramme(nomFichier), cp1252::kLimiteChemin);
  // A UTF-8 mark settles the encoding, so there is no foreign name to look for.
  if (!octets || octets->startsWith(cp1252::marqueUtf8)) return std::nullopt;
  // Latin-1 keeps each byte as one character: the path's own bytes come back unchanged.
  const QStringList valeurs = lignefichier::analyser(QString::fromLatin1(*octets));
  if (valeurs.isEmpty()) return std::nullopt;
  const QByteArray brut = valeurs.first().toLatin1();
  // stat stops at the first zero byte and would test a shorter path than the one in the file.
  if (brut.contains('\0')) return std::nullopt;
  // The folder itself or one above it (DataVelmora/DataContact inside a folder so named).
  for (qsizetype fin = brut.indexOf('/', 1); ; fin = brut.indexOf('/', fin + 1)) {
    // Tries each leading part, shortest first: "/a/b" gives "/a", then "/a/b". The search starts
    // at 1 to pass over the root's slash, and a negative fin marks the whole path, the last try.
    const QByteArray dossier = fin < 0 ? brut : brut.left(fin);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decode = utf8.decode(dossier);  // decoded here: hasError needs the conversion done
    struct stat st {};
    // Both conditions are needed: bytes that are not UTF-8 may name nothing on disk, and a folder
    // with a valid name is no obstacle. The first match is returned, so the user is shown the
    // topmost folder to rename.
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
  // The path is cut after the first part bearing the replacement character. A folder really named
  // with that character exists under it and is accepted.
  const qsizetype fin = chemin.indexOf(QLatin1Char('/'), i);
  return !QFileInfo::exists(fin < 0 ? chemin : chemin.left(fin));
}
}  // namespace

bool ecrire(const QString& nomFichier, const QString& chemin, QString* erreur) {
  // This refusal leaves erreur untouched; only the write itself can fill it.
  if (!representable(chemin)) return false;
  return cp1252::ecrireFichierChemin(systeme::fichierProgramme(nomFichier),
                                     lignefichier::formaterLigne({chemin}) + QStringLiteral("\r\n"), erreur);
}

bool nomUtilisable(const QString& nomFichier, const QString& dossier, QWidget* parent) {
  // Tested apart from representable, because a replacement character is ordinary text that the
  // file could hold.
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
  // The folder is inserted before the pieces are joined, so a "%1" in its name is not taken for
  // the file name's place. The encoding reason has no such place, hence no arg for it.
  dialogues::message(QStringLiteral("Le dossier « %1 » ne peut pas être utilisé : ")
                             .arg(QDir::toNativeSeparators(dossier.left(kLongueurChemin))) +
                         (octets ? pourquoi : pourquoi.arg(nomFichier)) +
                         QStringLiteral("\n\nRenommez ce dossier, ou choisissez-en un autre."),
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, parent);
  return false;
}

bool enregistrer(const QString& nomFichier, const QString& chemin, QWidget* parent, const QString& quoi) {
  // The folder is judged before the file, so the user hears about one obstacle at a time.
  if (!nomUtilisable(nomFichier, chemin, parent)) return false;
  // Read again: a file that does not read is never replaced.
  if (const QString pourquoi = pourquoiIllisible(nomFichier); !pourquoi.isEmpty()) {
    erreurs::signalerReglagesNonModifies(quoi, systeme::fichierProgramme(nomFichier),
                                         QStringLiteral("il n'a pas pu être lu (%1)").arg(pourquoi), parent);
    return false;
  }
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
  // When both files name the same folder, the tests are skipped as the answer is the same. An
  // invalid choice falls back silently to the data folder, itself returned untested.
  if (choisi && *choisi != donnees && dossierBaseValable(*choisi)) return *choisi;
  return donnees;
}

bool existe(const QString& chemin) { return !chemin.isEmpty() && QFileInfo::exists(chemin); }

bool creerDossier(const QString& dossier, QWidget* parent) {
  // A plain file bearing that name is not a directory and makes mkpath fail, so it is reported
  // too.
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
