#pragma once
// The one-path settings files of the program folder (CheminData.cfg, Cheminbase.cfg) and the
// path tests that the start-up and the database-folder commands share.
#include <QString>
#include <optional>

#include "platform/cp1252.h"

class QWidget;

namespace chemins {

inline const QString kCheminData = QStringLiteral("CheminData.cfg");
inline const QString kCheminBase = QStringLiteral("Cheminbase.cfg");

// The longest path a path file holds: longer, the file is damaged.
inline constexpr qsizetype kLongueurChemin = 4096;

// The path held by a settings file of the program folder (one path in double quotes); nullopt
// when nothing is there. UTF-8 or Windows-1252, whichever the bytes are (cp1252::decoderAuto).
// A file not of that form (empty, binary bytes, UTF-16, another file's text, larger than a path
// can need, a control character in the path, no right to read it, a folder, a link to nothing)
// gives an empty path; forme (when given) says why (Texte when it was read).
std::optional<QString> lire(const QString& nomFichier, cp1252::Forme* forme = nullptr);
// Why the file cannot be read, in the user's words (erreurs::pourquoiForme); empty when it reads
// or is missing.
QString pourquoiIllisible(const QString& nomFichier);
// Rewrites the file with the quoted path, in Windows-1252 when it can hold the path, else in
// UTF-8; false, file unchanged, when it cannot be written or would not read back the same (a
// double quote or a line break in the path).
bool ecrire(const QString& nomFichier, const QString& chemin, QString* erreur = nullptr);
// Same, telling the user when it failed (quoi: what was not done); a file there that does not
// read is not replaced (told).
bool enregistrer(const QString& nomFichier, const QString& chemin, QWidget* parent,
                 const QString& quoi = QStringLiteral("Le dossier choisi n'a pas été enregistré."));
// A folder whose path the file can hold (no double quote, no control character, not overlong)
// and that the program can find again (no name in bytes that are not UTF-8, which a path of the
// program cannot hold); else the user is told why that folder cannot be used, and false.
bool nomUtilisable(const QString& nomFichier, const QString& dossier, QWidget* parent);

// The folder named by the file, taken byte for byte, when it exists under a name that is not
// UTF-8 (a Latin-1 "é" from an older system): it is there, but the program cannot use it.
// nullopt otherwise. shown: the path as the user recognises it.
std::optional<QString> dossierNonUtf8(const QString& nomFichier);

// "DataContact" in the path marks a data folder (case counts).
inline bool estDataContact(const QString& chemin) { return chemin.contains(QLatin1String("DataContact")); }
// A registered database folder is used when it is a data folder that holds Contact.mdb.
bool dossierBaseValable(const QString& dossier);
// The folder of the live Contact.mdb as Contact's start settles it, without asking or writing
// anything: the folder of Cheminbase.cfg when it is valid, else the data folder of
// CheminData.cfg. Empty when CheminData.cfg names no folder. The companion programs use it.
QString dossierBaseEnUsage();
// A folder "exists" when a file or folder of that name is present.
bool existe(const QString& chemin);
// The folder and its missing parents; tells the user and answers false when it failed.
bool creerDossier(const QString& dossier, QWidget* parent);

// Failure messages shared by the data-folder code.
void signalerEcriture(const QString& fichier, QWidget* parent, const QString& detail = {});
void signalerDossier(const QString& dossier, QWidget* parent);

}  // namespace chemins
