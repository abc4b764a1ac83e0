#pragma once
// Civilite.txt: the titles offered before the name on the first address line, one per line.
#include <QString>
#include <QStringList>
#include <optional>

namespace titres {

// The titles in file order; an empty list when the file is missing or unreadable.
QStringList lire(const QString& chemin);
// Rewrites the file whole; false when it could not be written (the file is then unchanged), with
// the reason in erreur.
bool ecrire(const QString& chemin, const QStringList& liste, QString* erreur = nullptr);

// The one writer of the file for both entry dialogs: the file is read again first, so that a
// title another dialog added meanwhile is kept; then the title is added (when not listed) or
// removed, and the file rewritten whole. False when it could not be written (unchanged then),
// or when it is there but could not be read: its titles would be lost.
bool ajouterAuFichier(const QString& chemin, const QString& titre, QString* erreur = nullptr);
bool retirerDuFichier(const QString& chemin, const QString& titre, QString* erreur = nullptr);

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
