/*
 * Works out favourite membership in "*"-separated category lists and switches a user's protection
 * markers in one UPDATE.
 */
#include "mainwindow/protection.h"

#include <QSqlQuery>

#include "common/categories.h"
#include "mainwindow/arbre.h"
#include "platform/recordset.h"

namespace protection {

bool estFavori(const QVariant& categories) {
  return arbre::dansCategorie(categories::kFavoris, categories, {}, {});
}

// "*Amis*" becomes "*Amis*Favoris*". The list is not searched first, so a contact that is already
// a favourite would get the category twice.
QString avecFavori(const QVariant& categories) {
  const QString liste = categories.toString();
  if (liste.isEmpty()) return QLatin1Char('*') + categories::kFavoris + QLatin1Char('*');
  // The list already ends with its "*"; one is put back if a writer left it out.
  return (liste.endsWith(QLatin1Char('*')) ? liste : liste + QLatin1Char('*')) + categories::kFavoris +
         QLatin1Char('*');
}

int basculer(Connexion& donnees, const QString& utilisateur, bool masquer) {
  if (utilisateur.isEmpty()) return 0;
  const QString cache = utilisateur;
  const QString montre = utilisateur + QLatin1Char('$');
  QSqlQuery q = donnees.requete(QStringLiteral("UPDATE Adresse SET DataProt=? WHERE DataProt=?"),
                                {masquer ? cache : montre, masquer ? montre : cache});
  return q.numRowsAffected();
}

}  // namespace protection
