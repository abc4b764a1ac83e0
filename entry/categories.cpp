/*
 * Rewrites the category text of the contacts that hold a given name, in one transaction. Both
 * public functions pass their own text change to one helper, which reads the matching rows,
 * gathers the new texts, writes them and returns how many changed.
 */
#include "entry/categories.h"

#include <QList>
#include <QPair>

#include "entry/fichecontact.h"
#include "platform/recordset.h"

namespace categories {
namespace {

template <typename F>
int changerPartout(Connexion& c, const QString& nom, F changer) {
  // Only the rows holding "*nom*" are read; the names stay bound parameters.
  c.commencer();
  try {
    // Gathered first: the query ends with its block, so no read is still open on the table when
    // the updates run.
    QList<QPair<qint64, QString>> changements;
    {
      // With its stars, "*Ami*" is not found inside "*Amis*"; instr also takes "%" and "_"
      // literally, unlike LIKE.
      QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", \"Categories\" FROM \"Adresse\" "
                                             "WHERE instr(\"Categories\", ?) > 0 ORDER BY \"Index\""),
                              {QLatin1Char('*') + nom + QLatin1Char('*')});
      while (q.next()) {
        const QString avant = q.value(1).toString();
        const QString apres = changer(avant);
        if (apres != avant) changements.append({q.value(0).toLongLong(), apres});
      }
    }
    for (const auto& [cle, texte] : changements)
      c.executer(QStringLiteral("UPDATE \"Adresse\" SET \"Categories\"=? WHERE \"Index\"=?"), {texte, cle});
    c.valider();
    return static_cast<int>(changements.size());
  } catch (...) {
    c.annuler();
    throw;
  }
}

}  // namespace

int renommerPartout(Connexion& c, const QString& ancien, const QString& nouveau) {
  return changerPartout(c, ancien, [&](const QString& t) { return fiche::renommerCategorie(t, ancien, nouveau); });
}

int retirerPartout(Connexion& c, const QString& nom) {
  return changerPartout(c, nom, [&](const QString& t) { return fiche::retirerCategorie(t, nom); });
}

}  // namespace categories
