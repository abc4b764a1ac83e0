#pragma once
// Favourites and protected contacts, on the Adresse table.
//
// A contact is a favourite when its category list holds the category "Favoris" (the rule by
// which the tree lists a category), not when the word appears in another category's name.
//
// The protection marker DataProt of a user's protected contacts is his login name, followed by
// "$" while he shows them to the other users. Rows are matched on the whole marker, so a longer
// name that begins with the user's is never touched.
#include <QString>
#include <QVariant>

class Connexion;

namespace protection {

bool estFavori(const QVariant& categories);
// The category list with "Favoris" added at its end ("*Favoris*" for an empty or Null list).
QString avecFavori(const QVariant& categories);

// Sets every marker of the user to its hidden form (masquer) or to its shown form. Nothing is
// done for an empty user name, which would otherwise mark every public contact. Returns the
// number of rows changed.
int basculer(Connexion& donnees, const QString& utilisateur, bool masquer);
inline int remettreMasques(Connexion& donnees, const QString& utilisateur) {
  return basculer(donnees, utilisateur, true);
}

}  // namespace protection
