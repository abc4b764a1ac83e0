#pragma once
// What the programs ask of the system: their folder, the user, documents, links and programs.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace systeme {

// The folder of the programs and of their settings files: CONTACT_DOSSIER_PROGRAMME when
// set, else the folder of the running executable. No final "/".
QString dossierProgramme();
// dossier + "/" + nom, with one "/" whatever dossier ends with.
QString chemin(const QString& dossier, const QString& nom);
inline QString fichierProgramme(const QString& nom) { return chemin(dossierProgramme(), nom); }

// The login name of the user running the program; empty when it cannot be known.
QString nomUtilisateur();
// A name of the running system, never "WinXP" (the Windows-only tooltip repair never runs).
QString nomVersionSysteme();

// Programs start with an argument list (never a shell command line). False when nothing could
// be started. Documents and links go to the desktop's handlers through ouvrirSuivi.
bool lancerProgramme(const QString& programme, const QStringList& arguments = {});

// Why the desktop did not show a document or a page.
enum class EchecOuverture {
  AucunProgramme,  // nothing installed can show it
  Introuvable,     // the file is not there
  Erreur           // the program that should show it failed (code: its exit code, -1 when it did not start)
};
// Opens url with the desktop's opener (xdg-open) and follows it without waiting: when nothing
// can open it, or when the opener ends in error, siEchec runs with the cause (at once, or when
// the opener has ended). QDesktopServices alone never tells an opener that failed.
void ouvrirSuivi(const QUrl& url, std::function<void(EchecOuverture cause, int code)> siEchec);
// A program of the program folder by its name ("Alerte", "Memorette", ...).
bool lancerCompagnon(const QString& nom, const QStringList& arguments = {});

// A file or a folder written through to the disk; detail (when given) receives the system's
// reason on a failure.
bool synchroniser(const QString& chemin, QString* detail = nullptr);
// cible becomes a second name of source: a hard link, or a flushed copy where the file system has
// no links. The source keeps its name throughout.
bool secondNom(const QString& source, const QString& cible, QString* detail = nullptr);
// A file made to replace another takes its mode, and its owner and group as far as the user may
// set them (a group he belongs to, an owner when he is root). False when the mode could not be set.
bool reprendreDroits(const QString& modele, const QString& fichier, QString* detail = nullptr);

// Something stands at chemin, whatever it is: a file, a folder, a link (dangling or not), a pipe
// or a device. QFile::exists says no for a dangling link, which must never be taken as absent.
bool present(const QString& chemin);
// The file a link at chemin leads to, through every link (its full path); chemin itself when it
// is no link, or a link that leads nowhere.
QString fichierReel(const QString& chemin);
// Why what stands at chemin is not a file that can be opened, in a user's words: a link whose
// target is missing (named), a loop of links, a folder, a pipe or a device. Empty when it is a
// regular file (through its links) or when nothing stands there.
QString pasUnFichier(const QString& chemin);

// Deletes a file; a missing one is no error. False, detail (when given) receiving the system's
// reason, when the file is still there.
bool supprimerFichier(const QString& chemin, QString* detail = nullptr);

// Pause that keeps the windows alive; the handlers that can run meanwhile guard themselves.
void attendre(int millisecondes);
// Lets pending window events run (DoEvents).
void laisserPasser();

// For the tests: record what would be opened or started instead of doing it.
namespace script {
struct Lancement {
  QString quoi;  // "url", "document" or "programme"
  QString cible;
  QStringList arguments;
};
void activer(bool actif = true);
bool actif();
QList<Lancement> lancements();
void vider();
void setNomUtilisateur(const QString& nom);  // replaces the login name while active
// The file named here refuses deletion, as in a folder the user may not write to (the tests run
// as root, whom no permission stops); vider() forgets it.
void indelebile(const QString& chemin);
}  // namespace script

}  // namespace systeme
