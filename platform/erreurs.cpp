/*
 * Turns failures into French sentences and shows them through dialogues. An ErreurBase goes
 * through pourquoi, which joins a general reason from raison to a detail chosen by the error's
 * origin (our own text, an engine code or the lines of a check), and texte puts the caller's
 * phrase in front. File failures take a second path, from an errno value or from looking at the
 * path itself. Functions that build a text are kept apart from those that open a box, so a caller
 * can place the words elsewhere. The state that changes between calls is the set of settings files
 * already reported.
 */
#include "platform/erreurs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QPointer>
#include <QWidget>

namespace erreurs {

// Chooses by the error's numero, not by the engine's code, which texteMoteur handles. The default
// case makes the result non-empty for an unlisted number, so pourquoi can append a detail to it
// without a test.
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

// A fragment with neither capital nor full stop: texteErreurDisque sets it in the middle of a
// sentence, while texteMoteur raises its first letter and closes it.
QString erreurDeLecture() { return QStringLiteral("le disque ou le réseau a signalé une erreur de lecture"); }

// Works in two passes: the exact extended code first, then the primary code for whatever the first
// pass left empty. The engine's own text is read just for primary code 1, to take a table or
// column name from it; otherwise the code alone decides, so no English wording reaches the user.
QString texteMoteur(int code, const QString& texte) {
  QString t;
  switch (code) {
    // Extended codes first: they say more than their primary one.
    case 266: t = erreurDeLecture(); break;                                                      // IOERR_READ
    case 522: t = QStringLiteral("le fichier s'arrête au milieu d'une page"); break;             // IOERR_SHORT_READ
    case 778: t = QStringLiteral("le disque n'a pas pu écrire dans le fichier"); break;          // IOERR_WRITE
    case 1034: t = QStringLiteral("le disque n'a pas pu enregistrer le fichier"); break;         // IOERR_FSYNC
    case 3338: t = QStringLiteral("l'accès au fichier a été refusé"); break;                     // IOERR_ACCESS
    case 526: t = QStringLiteral("c'est un dossier, et non un fichier"); break;                  // CANTOPEN_ISDIR
    case 1032: t = QStringLiteral("le fichier a été déplacé ou supprimé pendant son usage"); break;  // READONLY_DBMOVED
    case 1544: t = QStringLiteral("son dossier ne peut pas être modifié"); break;                // READONLY_DIRECTORY
    case 776:                                                                                     // READONLY_ROLLBACK
      t = QStringLiteral("une écriture interrompue doit être annulée, mais le fichier ne peut pas être modifié");
      break;
    case 1555:  // CONSTRAINT_PRIMARYKEY
    case 2067:  // CONSTRAINT_UNIQUE
      t = QStringLiteral("une fiche de même clé existe déjà");
      break;
    case 1299: t = QStringLiteral("une valeur obligatoire manque"); break;  // CONSTRAINT_NOTNULL
    default: break;
  }
  // An empty t means that the first switch did not know the code. A new extended case must
  // therefore set t, or the general sentence below replaces it.
  if (t.isEmpty()) {
    // SQLite keeps the primary code in the low byte of an extended one. For example 787 is 3 * 256
    // + 19: it is not listed above, so 787 & 0xff gives 19 and the sentence about a refused rule.
    switch (code & 0xff) {
      case 1: {  // SQLITE_ERROR: the statement's fault; only the name it stumbled on is kept
        // Both patterns are anchored, so a message with more words around the name falls to the
        // general sentence. The "main." prefix stays outside the capture: "no such table:
        // main.Fiches" gives "Fiches". A name containing a space does not match either.
        static const QRegularExpression table(QStringLiteral("^no such table: (?:main\\.)?(\\S+)$"));
        static const QRegularExpression colonne(QStringLiteral("^no such column: (\\S+)$"));
        if (const auto m = table.match(texte.trimmed()); m.hasMatch())
          t = QStringLiteral("la table « %1 » est absente").arg(m.captured(1));
        else if (const auto m2 = colonne.match(texte.trimmed()); m2.hasMatch())
          t = QStringLiteral("la colonne « %1 » est absente").arg(m2.captured(1));
        else
          t = QStringLiteral("l'instruction a été refusée par la base de données");
        break;
      }
      case 2: t = QStringLiteral("erreur interne du moteur de la base de données"); break;
      case 3: t = QStringLiteral("l'accès au fichier a été refusé"); break;
      case 4: t = QStringLiteral("l'opération a été abandonnée"); break;
      case 5:
      case 6: t = QStringLiteral("la base de données est occupée par un autre programme"); break;
      case 7: t = QStringLiteral("la mémoire a manqué"); break;
      case 8: t = QStringLiteral("la base de données ne peut pas être modifiée"); break;
      case 9: t = QStringLiteral("l'opération a été interrompue"); break;
      case 10: t = QStringLiteral("le disque ou le réseau a signalé une erreur de lecture ou d'écriture"); break;
      case 11: t = QStringLiteral("une page du fichier est endommagée"); break;
      case 13: t = QStringLiteral("le disque est plein"); break;
      case 14:
        t = QStringLiteral("le fichier n'a pas pu être ouvert, ou son journal n'a pas pu être créé dans son dossier");
        break;
      case 15: t = QStringLiteral("le verrouillage du fichier a échoué"); break;
      case 17: t = QStringLiteral("la structure de la base de données a changé pendant l'opération"); break;
      case 18: t = QStringLiteral("une valeur est trop grande"); break;
      case 19: t = QStringLiteral("une règle de la base de données a refusé l'écriture"); break;
      case 20: t = QStringLiteral("une valeur n'est pas du type attendu"); break;
      case 21: t = QStringLiteral("le programme a mal utilisé le moteur de la base de données"); break;
      case 22: t = QStringLiteral("le fichier est trop grand pour ce système"); break;
      case 25: t = QStringLiteral("un paramètre est hors limites"); break;
      case 26: t = QStringLiteral("ce fichier n'est pas une base de données"); break;
      default: t = QStringLiteral("le moteur de la base de données a signalé une erreur"); break;
    }
  }
  // The default case of the second switch guarantees that t holds at least one character here,
  // which at(0) needs. Code 13 ends as "Le disque est plein (code SQLite 13).", while zero or a
  // negative code gets a full stop and no number.
  t[0] = t.at(0).toUpper();
  return code > 0 ? t + QStringLiteral(" (code SQLite %1).").arg(code) : t + QLatin1Char('.');
}

namespace {
// "3", "3, 5 et 9", "3, 5, 9, 10, 11…" (the first five of more).
QString numeros(const QList<qint64>& pages) {
  // The list must not be empty, because last() is called for it; both callers test that first.
  // Exactly five pages are written in full ("3, 5, 9, 10 et 11"), and a sixth replaces the "et"
  // form with the ellipsis.
  QStringList n;
  for (qsizetype i = 0; i < pages.size() && i < 5; ++i) n << QString::number(pages.at(i));
  if (pages.size() > 5) return n.join(QStringLiteral(", ")) + QStringLiteral("…");
  return n.size() == 1 ? n.first() : n.mid(0, n.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" et ") + n.last();
}
}  // namespace

// Sorts the lines by kind and then builds a single sentence, so a hundred lines about the same
// index are told once. Lines that fit no pattern are not quoted; they just set a flag that adds a
// vague mention at the end.
QString texteVerification(const QStringList& lignes) {
  // Each line of the check, by what it is about: a page of a tree, a page that nothing uses,
  // the free list, an index, a value. Only the numbers and the names are taken from the
  // engine's words.
  static const QRegularExpression page(QStringLiteral("\\bpage (\\d+)"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression index(QStringLiteral("\\bindex (\\S+)"));
  // Captures the type, the table and the column, in that order. "NULL value in Fiches.Nom" gives
  // NULL, Fiches and Nom; the sentence names the column first, hence captured(3) before
  // captured(2) below.
  static const QRegularExpression valeur(QStringLiteral("^([A-Z]+) value in ([^.\\s]+)\\.(\\S+)"));
  static const QRegularExpression regle(QStringLiteral("^CHECK constraint failed in (\\S+)"));
  // Pages with defects and pages that nothing uses are kept apart because they get different
  // sentences. The lists keep the order of the check and hold each number once.
  QList<qint64> pages, perdues;
  QStringList autres;
  bool libres = false, inconnu = false;
  auto ajouter = [&](const QString& t) {
    if (!autres.contains(t)) autres << t;
  };
  for (const QString& brute : lignes) {
    // An entry of the list may itself hold several lines, so it is cut again here; the patterns
    // anchored with "^" rely on seeing one line at a time.
    for (const QString& l : brute.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QString ligne = l.trimmed();
      // This heading reports no defect. Left in, it would match no pattern and add "d'autres
      // défauts" to the sentence.
      if (ligne.startsWith(QLatin1String("*** in database"))) continue;
      // The order of these tests matters, since a line can fit more than one. A line about the
      // free list that also names a page must count for the free list, and the bare page number
      // comes last because it says the least.
      if (ligne.contains(QLatin1String("freelist"), Qt::CaseInsensitive)) {
        libres = true;
      } else if (const auto m = valeur.match(ligne); m.hasMatch()) {
        ajouter((m.captured(1) == QLatin1String("NULL")
                     ? QStringLiteral("une valeur manquante dans la colonne « %1 » de la table « %2 »")
                     : QStringLiteral("une valeur d'un autre type dans la colonne « %1 » de la table « %2 »"))
                    .arg(m.captured(3), m.captured(2)));
      } else if (const auto r = regle.match(ligne); r.hasMatch()) {
        ajouter(QStringLiteral("une valeur de la table « %1 » qui ne respecte pas sa règle").arg(r.captured(1)));
      } else if (const auto x = index.match(ligne); x.hasMatch()) {
        ajouter(QStringLiteral("un index (« %1 ») qui ne correspond plus à sa table").arg(x.captured(1)));
      } else if (const auto p = page.match(ligne); p.hasMatch()) {
        // The reference picks which list receives the number, so the duplicate test below looks in
        // that list alone. "Page 12 is never used" goes to perdues; other lines that reach this
        // branch go to pages. The name l hides the loop's string from here on, and ligne still
        // holds the text.
        QList<qint64>& l = ligne.contains(QLatin1String("never used")) ? perdues : pages;
        if (const qint64 n = p.captured(1).toLongLong(); !l.contains(n)) l << n;
      } else {
        inconnu = true;
      }
    }
  }
  // The parts follow a fixed order whatever the order of the lines: free list, damaged pages,
  // unused pages, then the rest as met.
  QStringList parties;
  if (libres) parties << QStringLiteral("une liste des pages libres endommagée");
  if (!pages.isEmpty())
    parties << (pages.size() == 1 ? QStringLiteral("des défauts à la page %1") : QStringLiteral("des défauts aux pages %1"))
                   .arg(numeros(pages));
  if (!perdues.isEmpty())
    parties << (perdues.size() == 1 ? QStringLiteral("une page qu'aucune table n'utilise (%1)")
                                    : QStringLiteral("des pages qu'aucune table n'utilise (%1)"))
                   .arg(numeros(perdues));
  parties << autres;
  // Must come after the other parts: "d'autres défauts" makes sense only when something precedes
  // it.
  if (inconnu) parties << (parties.isEmpty() ? QStringLiteral("des défauts") : QStringLiteral("d'autres défauts"));
  const QString t = QStringLiteral("La vérification du fichier a relevé");
  // One part follows the verb directly; several come after a colon. With "Page 12 is never used"
  // and "row 4 missing from index idxNom" the result is "La vérification du fichier a relevé : une
  // page qu'aucune table n'utilise (12) ; un index (« idxNom ») qui ne correspond plus à sa
  // table."
  QString phrase = parties.size() == 1 ? t + QLatin1Char(' ') + parties.first()
                                       : t + QStringLiteral(" : ") + parties.join(QStringLiteral(" ; "));
  // A list cut short by "…" already ends the sentence.
  if (!phrase.endsWith(QChar(0x2026))) phrase += QLatin1Char('.');
  return phrase;
}

// The origin tells how the error's text must be read: as a sentence of ours, as the engine's words
// beside a code, or as the lines of a check joined by newlines. An origin added later needs its
// own case, or the detail is silently empty.
QString detail(const ErreurBase& e) {
  switch (e.origine()) {
    case ErreurBase::Origine::Nous: return e.texte().trimmed();
    case ErreurBase::Origine::Moteur: return texteMoteur(e.code(), e.texte());
    case ErreurBase::Origine::Verification: return texteVerification(e.texte().split(QLatin1Char('\n')));
  }
  return {};
}

// The marker kJet is compared first because it is not meant for the user: without this early
// return, the word "jet" could appear as the detail. In other cases the detail is added after a
// blank line unless it is empty or the kind of error makes it useless or misleading.
QString pourquoi(const ErreurBase& e) {
  if (e.numero() == ErreurBase::LectureSeule && e.texte() == kJet)
    return QStringLiteral("La base de données a été écrite par la version Windows de Contact : elle est lue sans être "
                          "modifiée. Elle sera convertie au prochain démarrage de Contact.");
  QString t = raison(e.numero());
  const QString d = detail(e);
  // Our own texts are French already and say nothing more than the reason; the engine's words
  // for a lock ("database is locked") add nothing to it either.
  // A file moved away reads as "readonly" in the engine's words, which would mislead.
  const bool utile = !d.isEmpty() && e.numero() != ErreurBase::EnregistrementSupprime &&
                     e.numero() != ErreurBase::BaseDeplacee && e.numero() != ErreurBase::DonneesModifiees &&
                     e.numero() != ErreurBase::AucunEnregistrement && !passagere(e);
  if (utile) t += QStringLiteral("\n\nDétail : ") + d;
  return t;
}

QString texte(const QString& quoi, const ErreurBase& e) { return quoi + QStringLiteral("\n\n") + pourquoi(e); }

// Builds an error of the DonneesModifiees kind just to reuse its reason text; nothing was thrown.
// Annuler is the default, so pressing Enter by reflex neither overwrites the other user's version
// nor drops this one. The answer is only returned: the caller has to carry it out.
dialogues::Reponse conflit(const QString& quoi, QWidget* parent) {
  const ErreurBase e(ErreurBase::DonneesModifiees, QString());
  return dialogues::message(texte(quoi, e) + QStringLiteral("\n\n"
                                                            "Oui : garder votre version, qui remplace la sienne.\n"
                                                            "Non : reprendre la version enregistrée (la vôtre est abandonnée).\n"
                                                            "Annuler : revenir à votre saisie sans rien enregistrer."),
                            dialogues::Icone::Exclamation, dialogues::Boutons::OuiNonAnnuler, dialogues::Reponse::Annuler,
                            {}, parent);
}

// The text of this error carries the marker that pourquoi recognises, not a sentence. Without jet
// it stays empty and the ordinary read-only reason is used.
ErreurBase lectureSeule(bool jet) {
  return ErreurBase(ErreurBase::LectureSeule, jet ? kJet : QString());
}

bool modifiable(Connexion& c, const QString& quoi, QWidget* parent) {
  try {
    // A connection not yet open is asked for its base first, so that the question below is put
    // after the attempt to open it.
    if (!c.estOuverte()) c.base();
  } catch (const ErreurBase&) {
    // An error here shows no box and does not block the caller. True therefore means "not found to
    // be read-only", not that a write will succeed.
    return true;
  }
  if (c.modifiable()) return true;
  // The flag passed on decides between the two read-only texts: true gives the one about the
  // Windows version, false the one about write permission.
  signaler(quoi, lectureSeule(c.lectureSeule()), parent);
  return false;
}

// Errors that go away by waiting. The answer has two effects: pourquoi leaves out the detail, and
// iconeDe picks the milder icon.
bool passagere(const ErreurBase& e) {
  return e.numero() == ErreurBase::Verrouille || e.numero() == ErreurBase::ReparationEnCours;
}

// Shared by signaler and demander, so the same error looks equally serious whether the box informs
// or asks. A fiche changed by someone else counts as mild too, though waiting does not settle it.
static dialogues::Icone iconeDe(const ErreurBase& e) {
  return (passagere(e) || e.numero() == ErreurBase::DonneesModifiees) ? dialogues::Icone::Exclamation
                                                                         : dialogues::Icone::Critique;
}

void signaler(const QString& quoi, const ErreurBase& e, QWidget* parent) {
  dialogues::message(texte(quoi, e), iconeDe(e), dialogues::Boutons::OK, {}, parent);
}

// No default is named, so Enter takes the first button of the set: with OuiNon that is Oui. A
// question where this would be dangerous needs the form of message that takes a default.
dialogues::Reponse demander(const QString& quoi, const ErreurBase& e, dialogues::Boutons boutons, QWidget* parent) {
  return dialogues::message(texte(quoi, e), iconeDe(e), boutons, {}, parent);
}

// Expects an errno value, which the caller must save right after the failed call, before another
// call changes it. The texts are whole sentences with capital and full stop;
// texteReglagesNonModifies adapts them when they follow a colon. An unlisted number is shown as it
// is.
QString texteSysteme(int numero) {
  switch (numero) {
    case ENOSPC: return QStringLiteral("Le disque est plein.");
    case EDQUOT: return QStringLiteral("Le disque est plein : votre quota d'espace est atteint.");
    case EIO: return QStringLiteral("Le disque a signalé une erreur de lecture ou d'écriture.");
    case EACCES:
    case EPERM:
      return QStringLiteral("Vous n'avez pas le droit de lire ou d'écrire ce fichier, ou d'écrire dans son dossier.");
    case EROFS: return QStringLiteral("Le disque est en lecture seule : rien ne peut y être écrit.");
    case EFBIG: return QStringLiteral("Le fichier est trop grand pour ce disque ou pour ce système.");
    case ENOENT:
      return QStringLiteral("Le dossier du fichier est introuvable (déplacé, renommé, supprimé, ou sur un disque qui "
                            "n'est pas branché).");
    case ENOTDIR: return QStringLiteral("Un fichier se trouve à la place d'un dossier du chemin.");
    case EISDIR: return QStringLiteral("Un dossier se trouve à la place du fichier.");
    case ENAMETOOLONG: return QStringLiteral("Le nom du fichier ou de son chemin est trop long.");
    case ELOOP: return QStringLiteral("Le chemin passe par une boucle de liens symboliques.");
    case EMFILE:
    case ENFILE: return QStringLiteral("Trop de fichiers sont ouverts en même temps.");
    case ENOMEM: return QStringLiteral("La mémoire a manqué.");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("Le fichier est occupé par un autre programme.");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH: return QStringLiteral("Le partage réseau qui porte le fichier ne répond plus.");
    default: return QStringLiteral("Le système a refusé l'opération (erreur %1).").arg(numero);
  }
}

// A detail made of blanks counts as none, so the heading "Détail :" never stands alone. The text
// is taken by value and the caller's copy is left as it was.
QString avecDetail(QString t, const QString& detail) {
  if (!detail.trimmed().isEmpty()) t += QStringLiteral("\n\nDétail : ") + detail.trimmed();
  return t;
}

namespace {
// Built on first use and kept until the program ends. The key is the path as written, so two
// spellings of one file count as two files.
QSet<QString>& reglagesSignales() {
  static QSet<QString> s;
  return s;
}
}  // namespace

// Looks at the file without opening it, because opening a pipe could block. An empty answer means
// that nothing was found against it, not that it exists or can be read: permissions are tested
// separately by lectureRefusee.
QString pourquoiIllisible(const QString& chemin, qint64 limite) {
  const QByteArray nom = QFile::encodeName(chemin);
  struct stat st {};
  if (::stat(nom.constData(), &st) != 0) {
    // stat follows links, and ELOOP is its answer to links that lead round in a circle. This one
    // failure is reported; the others give an empty reason.
    if (errno == ELOOP) return QStringLiteral("le lien ne mène à aucun fichier");
    return {};  // nothing there, or a link to nothing: written afresh like a missing file
  }
  // The kind is tested before the size, since st_size describes the content of regular files. The
  // limit itself is accepted: with 1000, a file of 1000 bytes passes and one of 1001 is called
  // damaged.
  if (!S_ISREG(st.st_mode)) return pourquoiForme(cp1252::Forme::PasUnFichier);
  if (st.st_size > limite) return pourquoiForme(cp1252::Forme::Endommage);
  return {};
}

// The reason must be a fragment without a full stop, as pourquoiForme gives it, because one is
// added here. Both values go in through one arg call, so a "%2" inside a file name is not taken
// for a placeholder.
QString texteNonRemplace(const QString& quoi, const QString& chemin, const QString& pourquoi) {
  return quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas été remplacé : %2.").arg(QDir::toNativeSeparators(chemin), pourquoi);
}

namespace {
// Once a run for each file.
void signalerReglages(const QString& chemin, const QString& pourquoi, QWidget* parent) {
  if (reglagesSignales().contains(chemin)) return;
  // Noted before the box opens, so that a second call made while it is still on screen stays
  // silent.
  reglagesSignales().insert(chemin);
  dialogues::message(QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : %2.\n\nLes réglages par défaut "
                                    "s'appliquent à sa place.")
                         .arg(QDir::toNativeSeparators(chemin), pourquoi),
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, parent);
}

// A regular file that this user may not open for reading (its permissions, an access control
// list). Opening a regular file does nothing to it; O_NONBLOCK in case it was swapped meanwhile.
bool lectureRefusee(const QString& chemin) {
  // O_CLOEXEC keeps the descriptor from programs started meanwhile, and O_NOCTTY keeps a terminal
  // found under that name from becoming the controlling one. Trying to open asks the system
  // itself, which the permission bits alone could not answer where access control lists apply.
  const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  // Failures other than a refusal give false, so a file that does not exist is not described as
  // forbidden.
  return errno == EACCES || errno == EPERM;
}
}  // namespace

// The shape is checked before the opening test, so a pipe or a device found there is never opened.
// True means that the file must not be used, even when the box was skipped because it had already
// been shown in this run. A missing file gives false and no box.
bool reglagesIllisibles(const QString& chemin, qint64 limite, QWidget* parent) {
  QString pourquoi = pourquoiIllisible(chemin, limite);
  if (pourquoi.isEmpty() && lectureRefusee(chemin))
    pourquoi = QStringLiteral("vous n'avez pas le droit de le lire");
  if (pourquoi.isEmpty()) return false;
  signalerReglages(chemin, pourquoi, parent);
  return true;
}

void reglagesEndommages(const QString& chemin, bool vide, QWidget* parent) {
  signalerReglages(chemin, pourquoiForme(vide ? cp1252::Forme::Vide : cp1252::Forme::Endommage), parent);
}

// An empty result means nothing to report, and reglagesNonLus relies on it to stay silent. Absent
// is treated like Texte: a settings file that does not exist yet is no error. The other results
// are fragments meant to follow a colon.
QString pourquoiForme(cp1252::Forme forme) {
  using cp1252::Forme;
  switch (forme) {
    case Forme::Texte:
    case Forme::Absent:
      return {};
    case Forme::Vide:
      return QStringLiteral("il est vide");
    case Forme::Endommage:
      return QStringLiteral("il est endommagé");
    case Forme::Interdit:
      return QStringLiteral("vous n'avez pas le droit de le lire");
    case Forme::PasUnFichier:
      return QStringLiteral("ce n'est pas un fichier");
    case Forme::LienMort:
      return QStringLiteral("le lien ne mène à aucun fichier");
  }
  return {};
}

void reglagesNonLus(const QString& chemin, cp1252::Forme forme, QWidget* parent) {
  if (const QString pourquoi = pourquoiForme(forme); !pourquoi.isEmpty()) signalerReglages(chemin, pourquoi, parent);
}

QString texteReglagesNonModifies(const QString& quoi, const QString& chemin, const QString& pourquoi) {
  // Reduces the reason to a fragment, since the format adds its own full stop: "Le disque est
  // plein." becomes "le disque est plein". The capital is lowered only before a small letter, so a
  // word in capitals such as "USB" keeps its form.
  QString p = pourquoi.trimmed();
  if (p.endsWith(QLatin1Char('.'))) p.chop(1);
  // A system reason is a sentence of its own ("Le disque est plein."): here it follows a colon.
  if (p.size() > 1 && p[0].isUpper() && p[1].isLower()) p[0] = p[0].toLower();
  return quoi + QStringLiteral("\n\nLe fichier de réglages « %1 » n'a pas été modifié : %2.")
                    .arg(QDir::toNativeSeparators(chemin), p);
}

void signalerReglagesNonModifies(const QString& quoi, const QString& chemin, const QString& pourquoi, QWidget* parent) {
  dialogues::message(texteReglagesNonModifies(quoi, chemin, pourquoi), dialogues::Icone::Critique,
                     dialogues::Boutons::OK, {}, parent);
}

namespace script {
// Lets a test see the box for the same path again; otherwise the first report would silence the
// following ones for the whole run.
void oublierReglages() { reglagesSignales().clear(); }
}  // namespace script

// The largest possible limit switches off the size test of pourquoiIllisible, leaving the kind of
// thing found there. When that explains the failure, the caller's detail is dropped, because
// advice about the folder or the disk would mislead.
QString texteFichier(const QString& quoi, const QString& chemin, const QString& detail) {
  // A pipe, a folder or a device standing there is why, not the folder or the disk.
  if (const QString pourquoi = pourquoiIllisible(chemin, std::numeric_limits<qint64>::max()); !pourquoi.isEmpty())
    return texteNonRemplace(quoi, chemin, pourquoi);
  return avecDetail(quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas pu être écrit : vérifiez que son dossier "
                                          "existe, que vous avez le droit d'y écrire et que le disque n'est pas plein.")
                               .arg(QDir::toNativeSeparators(chemin)),
                    detail);
}

// The advice names the folder because on Unix removing a file needs the right to write in its
// folder, not in the file.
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

QString texteErreurDisque(const QString& chemin) {
  // The words of a read error wherever it is met, so that it is never taken for damage.
  return QStringLiteral("Le fichier « %1 » n'a pas pu être lu en entier : %2. Ce n'est pas un dommage de la base de "
                        "données : vérifiez le disque (ou le réseau, ou la clé USB) où elle se trouve, puis recommencez.")
      .arg(QDir::toNativeSeparators(chemin), erreurDeLecture());
}

// Gives an empty text unless a missing right explains the failure, so callers can try it first and
// go on to other reasons. It covers two cases: the file is seen but refuses to open, or a folder
// on the way keeps it from being seen.
QString texteDroitLecture(const QString& quoi, const QString& chemin) {
  const QString droit = QStringLiteral("vous n'avez pas le droit de le lire.");
  struct stat st {};
  if (::stat(QFile::encodeName(chemin).constData(), &st) == 0)
    return S_ISREG(st.st_mode) && lectureRefusee(chemin)
               ? quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas pu être lu : ").arg(QDir::toNativeSeparators(chemin)) + droit
               : QString();
  // stat needs no right on the file itself, so EACCES here points to a folder of the path. Other
  // failures, such as a missing file, are not a question of rights.
  if (errno != EACCES) return {};
  // A folder on the way may not be opened: the one nearest to the file among those that are seen.
  QString dossier = QFileInfo(chemin).absolutePath();
  // Climbs until a folder can be seen. For /a/b/c/f with /a/b closed, /a/b/c still fails with
  // EACCES, then /a/b succeeds because only /a must be crossed to see it, and /a/b is the one
  // named.
  while (::stat(QFile::encodeName(dossier).constData(), &st) != 0 && errno == EACCES) {
    const QString parent = QFileInfo(dossier).absolutePath();
    // The root is its own parent; without this test the loop would not end there.
    if (parent == dossier) break;
    dossier = parent;
  }
  return quoi + QStringLiteral("\n\nLe dossier « %1 » n'a pas pu être lu : ").arg(QDir::toNativeSeparators(dossier)) + droit;
}

// Rights come first because the engine may report an unreadable file under several numbers. An
// empty result means that there is nothing more precise to say than the error's general reason, so
// the caller must test for it.
QString texteAutreBase(const QString& quoi, const QString& chemin, const ErreurBase& e) {
  // Whatever the engine made of it, a file or a folder this user may not read is told as such.
  if (QString t = texteDroitLecture(quoi, chemin); !t.isEmpty()) return t;
  switch (e.numero()) {
    case ErreurBase::Endommage:
    case ErreurBase::FormatInconnu:
    case ErreurBase::EntreeSortie:
      return texteLecture(quoi, chemin, detail(e));
    case ErreurBase::FichierIntrouvable:
      // Something stands under that name (a folder, a pipe, a device, a link that leads nowhere):
      // the folder is the right one, that file is why.
      if (const QString pourquoi = systeme::pasUnFichier(chemin); !pourquoi.isEmpty())
        return texteLecture(quoi, chemin, pourquoi);
      // Nothing unusual stands under that name, so calling the file unreadable or damaged would be
      // wrong.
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

// The code matters for Erreur alone: above zero it is the answer of xdg-open, otherwise xdg-open
// did not start. A name ending in .html, in either case of letters, speaks of the browser rather
// than of a program. The results start in lower case because ouvrirOuSignaler puts them after a
// colon.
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

// Introuvable has no branch of its own, since a link names no file in the program's folder; it
// gets the same sentence as a failure.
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
  // The callback may run once the window is gone. The QPointer then reads as null and the box
  // opens without a parent instead of over a destroyed widget.
  const QPointer<QWidget> fenetre(parent);
  const QString nom = url.fileName();
  const bool fichier = url.isLocalFile();
  // Chooses between the mail program and the browser in the message; for a local file it has no
  // effect.
  const bool courriel = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
  // The values are captured by copy, because url and quoi belong to the caller and need not
  // outlive this call. A box appears only when this callback is run.
  systeme::ouvrirSuivi(url, [fenetre, quoi, nom, fichier, courriel](systeme::EchecOuverture cause, int code) {
    const QString pourquoi = fichier ? pourquoiPasOuvert(cause, code, nom) : pourquoiLienPasOuvert(cause, code, courriel);
    dialogues::message(quoi + QStringLiteral(" : ") + pourquoi, dialogues::Icone::Exclamation, dialogues::Boutons::OK,
                       {}, fenetre.data());
  });
}

}  // namespace erreurs
