#pragma once
// Category upkeep over the whole address book: a rename or a removal reaches every contact.
#include <QString>

class Connexion;

namespace categories {

// In every Adresse row holding the category ancien, it becomes nouveau (or goes, for
// retirerPartout). One transaction: on failure nothing is changed and ErreurBase is thrown.
// Returns the number of rows changed.
int renommerPartout(Connexion& c, const QString& ancien, const QString& nouveau);
int retirerPartout(Connexion& c, const QString& nom);

}  // namespace categories
