#include "platform/erreurs.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QPointer>
#include <QWidget>

namespace erreurs {

QString raison(int numero) {
  switch (numero) {
    case ErreurBase::LectureSeule:
      return QStringLiteral("La base de données est en lecture seule : vérifiez que vous avez le droit d'écrire "
                            "dans le fichier Contact.mdb et dans son dossier.");
    case ErreurBase::Verrouille:
      return QStringLiteral("La base de données est occupée par un autre programme (ou un autre utilisateur). "
                            "Attendez qu'il ait fini, puis recommencez.");
    case ErreurBase::Endommage:
    case ErreurBase::FormatInconnu:
      return QStringLiteral("Le fichier de la base de données est endommagé ou n'est pas une base de Contact. "
                            "Fermez Contact et Alerte, puis réparez-le avec le programme Utile.");
    case ErreurBase::ReparationEnCours:
      return QStringLiteral("La base de données est en cours de réparation par le programme Utile. Attendez la fin "
                            "de la réparation, puis recommencez.");
    case ErreurBase::DisquePlein:
      return QStringLiteral("Le disque est plein : libérez de la place, puis recommencez.");
    case ErreurBase::TableAbsente:
      return QStringLiteral("Une table manque dans la base de données : elle est incomplète ou endommagée. "
                            "Réparez-la avec le programme Utile.");
    case ErreurBase::EntreeSortie:
      return QStringLiteral("Le fichier de la base de données n'a pas pu être lu ou écrit (erreur du disque ou "
                            "du réseau). Vérifiez que son dossier est toujours accessible.");
    case ErreurBase::BaseDeplacee:
      return QStringLiteral("Le fichier de la base de données, ou son dossier, a été déplacé, renommé ou supprimé "
                            "pendant que Contact l'utilisait (un disque ou un partage réseau débranché, peut-être). "
                            "Remettez-le à sa place, puis recommencez.");
    case ErreurBase::FichierIntrouvable:
      return QStringLiteral("Le fichier de la base de données est introuvable ou ne peut pas être ouvert.");
    case ErreurBase::EnregistrementSupprime:
    case ErreurBase::AucunEnregistrement:
      return QStringLiteral("La fiche a été supprimée entre-temps, sans doute par un autre utilisateur.");
    case ErreurBase::DonneesModifiees:
      return QStringLiteral("La fiche a été modifiée entre-temps par un autre utilisateur.");
    default:
      return QStringLiteral("La base de données a refusé l'opération.");
  }
}

namespace {
// The detail that marks a database written by the Windows program (read-only by design).
const QString kJet = QStringLiteral("jet");
}  // namespace

QString pourquoi(const ErreurBase& e) {
  if (e.numero() == ErreurBase::LectureSeule && e.texte() == kJet)
    return QStringLiteral("La base de données a été écrite par la version Windows de Contact : elle est lue sans être "
                          "modifiée. Elle sera convertie au prochain démarrage de Contact.");
  QString t = raison(e.numero());
  const QString detail = e.texte().trimmed();
  // Our own texts are French already and say nothing more than the reason; the engine's words
  // for a lock ("database is locked") add nothing to it either.
  // A file moved away reads as "readonly" in the engine's words, which would mislead.
  const bool moteur = !detail.isEmpty() && e.numero() != ErreurBase::EnregistrementSupprime &&
                      e.numero() != ErreurBase::BaseDeplacee &&
                      e.numero() != ErreurBase::DonneesModifiees && e.numero() != ErreurBase::AucunEnregistrement &&
                      !passagere(e);
  if (moteur) t += QStringLiteral("\n\nDétail : ") + detail;
  return t;
}

QString texte(const QString& quoi, const ErreurBase& e) { return quoi + QStringLiteral("\n\n") + pourquoi(e); }

dialogues::Reponse conflit(const QString& quoi, QWidget* parent) {
  const ErreurBase e(ErreurBase::DonneesModifiees, QString());
  return dialogues::message(texte(quoi, e) + QStringLiteral("\n\n"
                                                            "Oui : garder votre version, qui remplace la sienne.\n"
                                                            "Non : reprendre la version enregistrée (la vôtre est abandonnée).\n"
                                                            "Annuler : revenir à votre saisie sans rien enregistrer."),
                            dialogues::Icone::Exclamation, dialogues::Boutons::OuiNonAnnuler, dialogues::Reponse::Annuler,
                            {}, parent);
}

ErreurBase lectureSeule(bool jet) {
  return ErreurBase(ErreurBase::LectureSeule, jet ? kJet : QString());
}

bool modifiable(Connexion& c, const QString& quoi, QWidget* parent) {
  try {
    if (!c.estOuverte()) c.base();
  } catch (const ErreurBase&) {
    return true;
  }
  if (c.modifiable()) return true;
  signaler(quoi, lectureSeule(c.lectureSeule()), parent);
  return false;
}

bool passagere(const ErreurBase& e) {
  return e.numero() == ErreurBase::Verrouille || e.numero() == ErreurBase::ReparationEnCours;
}

static dialogues::Icone iconeDe(const ErreurBase& e) {
  return (passagere(e) || e.numero() == ErreurBase::DonneesModifiees) ? dialogues::Icone::Exclamation
                                                                         : dialogues::Icone::Critique;
}

void signaler(const QString& quoi, const ErreurBase& e, QWidget* parent) {
  dialogues::message(texte(quoi, e), iconeDe(e), dialogues::Boutons::OK, {}, parent);
}

dialogues::Reponse demander(const QString& quoi, const ErreurBase& e, dialogues::Boutons boutons, QWidget* parent) {
  return dialogues::message(texte(quoi, e), iconeDe(e), boutons, {}, parent);
}

namespace {
}  // namespace

QString avecDetail(QString t, const QString& detail) {
  if (!detail.trimmed().isEmpty()) t += QStringLiteral("\n\nDétail : ") + detail.trimmed();
  return t;
}

namespace {
QSet<QString>& reglagesSignales() {
  static QSet<QString> s;
  return s;
}
}  // namespace

QString pourquoiIllisible(const QString& chemin, qint64 limite) {
  const QByteArray nom = QFile::encodeName(chemin);
  struct stat st {};
  if (::stat(nom.constData(), &st) != 0) {
    if (errno == ELOOP) return QStringLiteral("c'est un lien qui ne mène à aucun fichier (une boucle de liens)");
    return {};  // nothing there, or a link to nothing: written afresh like a missing file
  }
  if (!S_ISREG(st.st_mode)) return QStringLiteral("ce n'est pas un fichier ordinaire (un tube, un périphérique ou un dossier)");
  if (st.st_size > limite)
    return QStringLiteral("il est bien plus grand qu'un tel fichier ne peut l'être, il est donc endommagé");
  return {};
}

QString texteNonRemplace(const QString& quoi, const QString& chemin, const QString& pourquoi) {
  return quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas été remplacé : %2.").arg(QDir::toNativeSeparators(chemin), pourquoi);
}

namespace {
// Once a run for each file.
void signalerReglages(const QString& chemin, const QString& pourquoi, QWidget* parent) {
  if (reglagesSignales().contains(chemin)) return;
  reglagesSignales().insert(chemin);
  dialogues::message(QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : %2.\n\nLes réglages par défaut "
                                    "s'appliquent à sa place.")
                         .arg(QDir::toNativeSeparators(chemin), pourquoi),
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, parent);
}

// A regular file that this user may not open for reading (its permissions, an access control
// list). Opening a regular file does nothing to it; O_NONBLOCK in case it was swapped meanwhile.
bool lectureRefusee(const QString& chemin) {
  const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM;
}
}  // namespace

bool reglagesIllisibles(const QString& chemin, qint64 limite, QWidget* parent) {
  QString pourquoi = pourquoiIllisible(chemin, limite);
  if (pourquoi.isEmpty() && lectureRefusee(chemin))
    pourquoi = QStringLiteral("vous n'avez pas le droit de le lire");
  if (pourquoi.isEmpty()) return false;
  signalerReglages(chemin, pourquoi, parent);
  return true;
}

void reglagesEndommages(const QString& chemin, bool vide, QWidget* parent) {
  signalerReglages(chemin,
                   vide ? QStringLiteral("il est vide")
                        : QStringLiteral("son contenu n'est pas celui d'un tel fichier, il est donc endommagé"),
                   parent);
}

namespace script {
void oublierReglages() { reglagesSignales().clear(); }
}  // namespace script

QString texteFichier(const QString& quoi, const QString& chemin, const QString& detail) {
  // A pipe, a folder or a device standing there is why, not the folder or the disk.
  if (const QString pourquoi = pourquoiIllisible(chemin, std::numeric_limits<qint64>::max()); !pourquoi.isEmpty())
    return texteNonRemplace(quoi, chemin, pourquoi);
  return avecDetail(quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas pu être écrit : vérifiez que son dossier "
                                          "existe, que vous avez le droit d'y écrire et que le disque n'est pas plein.")
                               .arg(QDir::toNativeSeparators(chemin)),
                    detail);
}

QString texteSuppression(const QString& quoi, const QString& chemin, const QString& detail) {
  return avecDetail(quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas pu être supprimé : vérifiez que vous avez "
                                          "le droit d'écrire dans son dossier.")
                               .arg(QDir::toNativeSeparators(chemin)),
                    detail);
}

void signalerSuppression(const QString& quoi, const QString& chemin, const QString& detail, QWidget* parent) {
  dialogues::message(texteSuppression(quoi, chemin, detail), dialogues::Icone::Critique, dialogues::Boutons::OK, {},
                     parent);
}

QString texteLecture(const QString& quoi, const QString& chemin, const QString& detail) {
  return avecDetail(quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas pu être lu : il est illisible ou "
                                          "endommagé.")
                               .arg(QDir::toNativeSeparators(chemin)),
                    detail);
}

QString texteDroitLecture(const QString& quoi, const QString& chemin) {
  const QString droit = QStringLiteral("vous n'avez pas le droit de le lire.");
  struct stat st {};
  if (::stat(QFile::encodeName(chemin).constData(), &st) == 0)
    return S_ISREG(st.st_mode) && lectureRefusee(chemin)
               ? quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas pu être lu : ").arg(QDir::toNativeSeparators(chemin)) + droit
               : QString();
  if (errno != EACCES) return {};
  // A folder on the way may not be opened: the one nearest to the file among those that are seen.
  QString dossier = QFileInfo(chemin).absolutePath();
  while (::stat(QFile::encodeName(dossier).constData(), &st) != 0 && errno == EACCES) {
    const QString parent = QFileInfo(dossier).absolutePath();
    if (parent == dossier) break;
    dossier = parent;
  }
  return quoi + QStringLiteral("\n\nLe dossier « %1 » n'a pas pu être lu : ").arg(QDir::toNativeSeparators(dossier)) + droit;
}

QString texteAutreBase(const QString& quoi, const QString& chemin, const ErreurBase& e) {
  // Whatever the engine made of it, a file or a folder this user may not read is told as such.
  if (QString t = texteDroitLecture(quoi, chemin); !t.isEmpty()) return t;
  switch (e.numero()) {
    case ErreurBase::Endommage:
    case ErreurBase::FormatInconnu:
    case ErreurBase::EntreeSortie:
      return texteLecture(quoi, chemin, e.texte());
    case ErreurBase::FichierIntrouvable:
      // Something stands under that name (a folder, a pipe, a device, a link that leads nowhere):
      // the folder is the right one, that file is why.
      if (const QString pourquoi = systeme::pasUnFichier(chemin); !pourquoi.isEmpty())
        return texteLecture(quoi, chemin, pourquoi);
      return {};
    default:
      return {};
  }
}

void signalerLecture(const QString& quoi, const QString& chemin, const QString& detail, QWidget* parent) {
  dialogues::message(texteLecture(quoi, chemin, detail), dialogues::Icone::Critique, dialogues::Boutons::OK, {},
                     parent);
}

void signalerFichier(const QString& quoi, const QString& chemin, const QString& detail, QWidget* parent) {
  dialogues::message(texteFichier(quoi, chemin, detail), dialogues::Icone::Critique, dialogues::Boutons::OK, {},
                     parent);
}

QString pourquoiPasOuvert(systeme::EchecOuverture cause, int code, const QString& nomFichier) {
  const bool page = nomFichier.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
  switch (cause) {
    case systeme::EchecOuverture::Introuvable:
      return QStringLiteral("le fichier %1 est absent du dossier du programme.").arg(nomFichier);
    case systeme::EchecOuverture::AucunProgramme:
      return (page ? QStringLiteral("aucun navigateur n'est installé pour afficher le fichier %1.")
                   : QStringLiteral("aucun programme n'est installé pour afficher le fichier %1."))
          .arg(nomFichier);
    case systeme::EchecOuverture::Erreur:
      break;
  }
  QString t = (page ? QStringLiteral("le navigateur n'a pas pu afficher le fichier %1")
                    : QStringLiteral("le programme qui devait afficher le fichier %1 a échoué"))
                  .arg(nomFichier);
  t += code > 0 ? QStringLiteral(" (xdg-open a répondu par l'erreur %1).").arg(code)
                : QStringLiteral(" (xdg-open n'a pas pu être lancé).");
  return t;
}

QString pourquoiLienPasOuvert(systeme::EchecOuverture cause, int code, bool courriel) {
  if (cause == systeme::EchecOuverture::AucunProgramme)
    return courriel ? QStringLiteral("aucun programme de messagerie n'est installé.")
                    : QStringLiteral("aucun navigateur n'est installé.");
  QString t = courriel ? QStringLiteral("le programme de messagerie a échoué")
                       : QStringLiteral("le navigateur n'a pas pu afficher la page");
  t += code > 0 ? QStringLiteral(" (xdg-open a répondu par l'erreur %1).").arg(code)
                : QStringLiteral(" (xdg-open n'a pas pu être lancé).");
  return t;
}

void ouvrirOuSignaler(const QUrl& url, const QString& quoi, QWidget* parent) {
  const QPointer<QWidget> fenetre(parent);
  const QString nom = url.fileName();
  const bool fichier = url.isLocalFile();
  const bool courriel = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
  systeme::ouvrirSuivi(url, [fenetre, quoi, nom, fichier, courriel](systeme::EchecOuverture cause, int code) {
    const QString pourquoi = fichier ? pourquoiPasOuvert(cause, code, nom) : pourquoiLienPasOuvert(cause, code, courriel);
    dialogues::message(quoi + QStringLiteral(" : ") + pourquoi, dialogues::Icone::Exclamation, dialogues::Boutons::OK,
                       {}, fenetre.data());
  });
}

}  // namespace erreurs
