/*
 * Builds, searches and edits category texts in which a star stands before, between and after the
 * names, then applies an edit to the stored contacts. The text functions work on a plain string
 * and touch no database. The two database functions each hand one of them to changerPartout, which
 * reads the rows holding the name, edits the texts in memory and writes back those that differ.
 */
#include "entry/majcategories.h"

#include <QList>
#include <QPair>

#include "platform/recordset.h"

namespace categories {

QString texte(const QStringList& noms) {
  if (noms.isEmpty()) return {};
  return QLatin1Char('*') + noms.join(QLatin1Char('*')) + QLatin1Char('*');
}

namespace {
// The pieces of a list split on "*": only those between two stars are entries.
bool estEntree(const QStringList& morceaux, int i) { return i > 0 && i < morceaux.size() - 1; }
}  // namespace

bool contient(const QString& texte, const QString& nom) {
  return texte.contains(QLatin1Char('*') + nom + QLatin1Char('*'));
}

// With "*A*B*C*", renaming A to D gives "*D*B*C*". Renaming A to C finds C already listed, so A is
// dropped and "*B*C*" is left.
QString renommer(const QString& texte, const QString& ancien, const QString& nouveau) {
  if (ancien == nouveau) return texte;
  QStringList morceaux = texte.split(QLatin1Char('*'));
  bool place = contient(texte, nouveau);
  for (int i = 0; i < morceaux.size(); ++i) {
    if (!estEntree(morceaux, i) || morceaux[i] != ancien) continue;
    if (place) {
      // The next piece slides into the freed position, so the index steps back or that piece would
      // be skipped.
      morceaux.removeAt(i--);
    } else {
      morceaux[i] = nouveau;
      place = true;
    }
  }
  return morceaux.join(QLatin1Char('*'));
}

QString retirer(const QString& texte, const QString& nom) {
  QStringList morceaux = texte.split(QLatin1Char('*'));
  for (int i = 0; i < morceaux.size(); ++i)
    if (estEntree(morceaux, i) && morceaux[i] == nom) morceaux.removeAt(i--);
  return morceaux.join(QLatin1Char('*'));
}

namespace {

template <typename F>
int changerPartout(Connexion& c, const QString& nom, F changer) {
  // Only the rows holding "*nom*" are read; the names stay bound parameters.
  c.commencer();
  try {
    // The changes are gathered first and the inner block ends the query, so no row is updated
    // while the table is still being read.
    QList<QPair<qint64, QString>> changements;
    {
      QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", \"Categories\" FROM \"Adresse\" "
                                             "WHERE instr(\"Categories\", ?) > 0 ORDER BY \"Index\""),
                              {QLatin1Char('*') + nom + QLatin1Char('*')});
      while (Connexion::suivante(q)) {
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
  return changerPartout(c, ancien, [&](const QString& t) { return renommer(t, ancien, nouveau); });
}

int retirerPartout(Connexion& c, const QString& nom) {
  return changerPartout(c, nom, [&](const QString& t) { return retirer(t, nom); });
}

}  // namespace categories
