#pragma once
// Category list texts ("*A*B*") as the entry dialog writes them, and the renaming and removal
// of a category in every contact.
#include <QString>
#include <QStringList>

class Connexion;

namespace categories {

// "*A*B*" for the names A and B in that order; empty for none.
QString texte(const QStringList& noms);
// True when the text holds "*", nom and "*" (exact, case-sensitive).
bool contient(const QString& texte, const QString& nom);
// Every entry equal to ancien becomes nouveau (kept once when the list already holds it).
QString renommer(const QString& texte, const QString& ancien, const QString& nouveau);
// Every entry equal to nom goes; a list left without any keeps its lone "*".
QString retirer(const QString& texte, const QString& nom);

// In every Adresse row holding the category ancien, it becomes nouveau (or goes, for
// retirerPartout). One transaction: on failure nothing is changed and ErreurBase is thrown.
// Returns the number of rows changed.
int renommerPartout(Connexion& c, const QString& ancien, const QString& nouveau);
int retirerPartout(Connexion& c, const QString& nom);

}  // namespace categories
