#pragma once
// Civilite.txt: the titles offered before the name on the first address line, one per line.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/cp1252.h"

namespace titres {

// The titles in file order. A missing or empty file is an empty list; a file that is not a
// text of its own form (binary bytes, UTF-16, larger than a list of titles, a folder, a pipe, a
// dangling link, unreadable) gives an empty list too, forme (when given) saying why.
QStringList lire(const QString& chemin, cp1252::Forme* forme = nullptr);
// Whether a form read leaves the file to be rewritten: a text of its own form, empty, or missing.
bool lu(cp1252::Forme forme);
// Rewrites the file whole; false when it could not be written (the file is then unchanged).
bool ecrire(const QString& chemin, const QStringList& liste, QString* erreur = nullptr);

// The one writer of the file for both entry dialogs: the file is read again first, so that a
// title another dialog added meanwhile is kept; then the title is added (when not listed) or
// removed, and the file rewritten whole. False when it was not written (unchanged then): a file
// that does not read in its own form is never written (forme, when given, says why; else it
// is Texte and the write itself failed, erreur giving why).
bool ajouterAuFichier(const QString& chemin, const QString& titre, cp1252::Forme* forme = nullptr,
                      QString* erreur = nullptr);
bool retirerDuFichier(const QString& chemin, const QString& titre, cp1252::Forme* forme = nullptr,
                      QString* erreur = nullptr);

// True when the list holds the title as a whole entry (exact, case-sensitive).
bool estListe(const QString& titre, const QStringList& liste);
// The name line once a title is picked: the shortest start of the line that is a listed title
// is taken off, then the picked title (possibly empty) is put before the name.
QString choisir(const QString& ligne, const QString& titre, const QStringList& liste);
// The entry that a typed title adds: trimmed and followed by two blanks; nullopt when the text
// is empty or already listed (entries compared whole, blanks at both ends ignored, case kept).
std::optional<QString> aAjouter(const QString& saisie, const QStringList& liste);
// Where a title goes in a list sorted without regard to case.
int positionTriee(const QStringList& liste, const QString& titre);

}  // namespace titres
