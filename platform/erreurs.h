#pragma once
// The one mapping of the engine's failures to what the user reads: what was not done, then
// why in a user's words; the engine's own text follows only as a detail.
#include <QString>

#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

class QWidget;

namespace erreurs {

// Why, in a user's words, for an error number of ErreurBase (one sentence or two, no detail).
QString raison(int numero);

// "<raison>" and, when there is one, "\n\nDétail : <detail(e)>" (a failure told inside a longer
// message).
QString pourquoi(const ErreurBase& e);

// The detail of a failure in the user's words: our own text as it is; for the engine's, what its
// result code means ("ce fichier n'est pas une base de données (code SQLite 26)"); for its
// integrity check, what it found ("la vérification du fichier a relevé des défauts à la page 3").
// The engine's English words never reach the user. Empty when there is nothing to add.
QString detail(const ErreurBase& e);
// What an SQLite result code (extended or primary) means; texte: the engine's words, from which
// only a table's or a column's name is taken.
QString texteMoteur(int code, const QString& texte = {});
// A read that the disk or the network refused (a failing disk, a share gone), in the user's
// words, without capital or full stop: "le disque ou le réseau a signalé une erreur de lecture".
// The one text of a read error, for the engine's and for every reader of a file's bytes; only
// damage is sent to Utile.
QString erreurDeLecture();
// What the lines of PRAGMA quick_check or integrity_check found.
QString texteVerification(const QStringList& lignes);

// "<quoi>\n\n<raison>" and, when there is one, "\n\nDétail : <detail(e)>".
// quoi says what was not done: "Le contact n'a pas été enregistré."
QString texte(const QString& quoi, const ErreurBase& e);

// Shows that text once, with the critical icon (the exclamation one for a lock or a change
// made by another user, which the user can get past).
void signaler(const QString& quoi, const ErreurBase& e, QWidget* parent = nullptr);

// The same with other buttons (Recommencer/Annuler for a lock, say): the answer is returned.
dialogues::Reponse demander(const QString& quoi, const ErreurBase& e, dialogues::Boutons boutons,
                            QWidget* parent = nullptr);

// A row changed by another user since it was read (DonneesModifiees): the user chooses.
// Oui: keep their version (it replaces the stored one); Non: take the stored version (theirs is
// dropped); Annuler: back to what they typed, nothing written. Annuler is the default.
dialogues::Reponse conflit(const QString& quoi, QWidget* parent = nullptr);

// A write refused before it is tried, on a database that cannot be written to (jet: a file
// written by the Windows program).
ErreurBase lectureSeule(bool jet);

// A writing command on a database that cannot be written to: told (quoi: what cannot be done)
// before the user is asked anything, and false. True when the write may be tried (a database
// that does not open tells its own failure at the write).
bool modifiable(Connexion& c, const QString& quoi, QWidget* parent = nullptr);

// True for the failures that may pass if the user tries again (a lock).
bool passagere(const ErreurBase& e);

// "<texte>" and, when there is one, "\n\nDétail : <detail>".
QString avecDetail(QString texte, const QString& detail);

// A file that could not be written: "<quoi>\n\n<chemin> : <raison>" (errorString of QSaveFile or QFile
// as the detail).
QString texteFichier(const QString& quoi, const QString& chemin, const QString& detail);
void signalerFichier(const QString& quoi, const QString& chemin, const QString& detail, QWidget* parent = nullptr);
// A settings file that stands there but cannot be read (not a regular file, far larger than
// limite, or one this user may not read): its defaults apply (a pipe or a folder stays; a damaged
// file is rewritten only by a save of those settings). Told once a run for each file; true when
// it is such a file (told now or before), false when it can be read or nothing is there.
bool reglagesIllisibles(const QString& chemin, qint64 limite, QWidget* parent = nullptr);
// A settings file read whole from which no setting can come (empty, binary bytes, another
// file's text): told once a run as above, its defaults apply, and it is left as it is.
void reglagesEndommages(const QString& chemin, bool vide, QWidget* parent = nullptr);
// Why such a file cannot be read ("ce n'est pas un fichier ordinaire (…)"); empty when it can.
// What stands there only: a regular file this user may not read is not told here.
QString pourquoiIllisible(const QString& chemin, qint64 limite);
// Why a text file that must be of its own form (cp1252::lireTexte) could not be read, in the
// user's words: "il est vide", "il est endommagé", "vous n'avez pas le droit de le lire", "ce
// n'est pas un fichier", "le lien ne mène à aucun fichier". Empty for a text read, or nothing there.
QString pourquoiForme(cp1252::Forme forme);
// A settings file that could not be read in its own form: "Le fichier de réglages « <chemin> »
// n'a pas pu être lu : <pourquoi>.\n\nLes réglages par défaut s'appliquent à sa place." Told once a
// run for each file; nothing for a text read or a missing file.
void reglagesNonLus(const QString& chemin, cp1252::Forme forme, QWidget* parent = nullptr);
// A file left as it is instead of being rewritten: "<quoi>\n\nLe fichier « <chemin> » n'a pas été
// remplacé : <pourquoi>."
QString texteNonRemplace(const QString& quoi, const QString& chemin, const QString& pourquoi);
// A setting changed by the user that its file did not receive: "<quoi>\n\nLe fichier de réglages
// « <chemin> » n'a pas été modifié : <pourquoi>." (pourquoi from reglages::modifier).
QString texteReglagesNonModifies(const QString& quoi, const QString& chemin, const QString& pourquoi);
void signalerReglagesNonModifies(const QString& quoi, const QString& chemin, const QString& pourquoi,
                                 QWidget* parent = nullptr);
namespace script {
void oublierReglages();  // the files told are told again
}

// A file that could not be deleted: "<quoi>\n\nLe fichier « <chemin> » n'a pas pu être supprimé…".
QString texteSuppression(const QString& quoi, const QString& chemin, const QString& detail);
void signalerSuppression(const QString& quoi, const QString& chemin, const QString& detail, QWidget* parent = nullptr);
// A file that could not be read, or larger than its format can need (damaged).
QString texteLecture(const QString& quoi, const QString& chemin, const QString& detail);
void signalerLecture(const QString& quoi, const QString& chemin, const QString& detail, QWidget* parent = nullptr);

// A file this user may not read, or in a folder they may not open: "<quoi>\n\nLe fichier « <chemin> »
// n'a pas pu être lu : vous n'avez pas le droit de le lire." (or "Le dossier « <dossier> »…", the
// folder nearest to the file that they cannot open). Empty when no right is missing.
QString texteDroitLecture(const QString& quoi, const QString& chemin);

// A database other than Contact's own (an older product's, data are taken from it) that fails as
// a damaged or unreadable file, or that is no regular file (a folder, a pipe, a device, a link
// that leads nowhere): texteLecture of that file, with detail(e) or the reader's text as the
// detail (the usual reasons speak of Contact.mdb and send the user to repair it); a right to
// read it that this user lacks, as texteDroitLecture. Empty for any
// other failure (a missing file or table…), which the caller tells in its own words.
QString texteAutreBase(const QString& quoi, const QString& chemin, const ErreurBase& e);

// Opens a document, a page or a mail address for the user (the help, a read-me, a contact's
// links): when it cannot be shown, the user reads "<quoi> : <why>", at once or when the
// desktop's opener has ended in error. quoi: "L'aide n'a pas pu être ouverte".
void ouvrirOuSignaler(const QUrl& url, const QString& quoi, QWidget* parent = nullptr);
// The why of that message for a file of that name.
QString pourquoiPasOuvert(systeme::EchecOuverture cause, int code, const QString& nomFichier);
// The why for a web address, or a mail address (courriel).
QString pourquoiLienPasOuvert(systeme::EchecOuverture cause, int code, bool courriel);

}  // namespace erreurs
