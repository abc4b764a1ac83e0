/*
 * Reads and extends the table of towns and postal codes, where rows of one town are tied by a text
 * of their keys joined with "*" and repeated in each of them. The readers take a list holding "*"
 * as a town of several codes and an empty one as a single code. Learning goes through
 * apprendreVilles, which inserts the missing rows first and rebuilds the lists afterwards, since a
 * new key is known only once its row exists.
 */
#include "entry/villes.h"

#include <QHash>
#include <QSet>

#include "platform/recordset.h"

namespace villes {

QList<VilleProposee> villesProposees(Connexion& c) {
  QList<VilleProposee> l;
  QSet<QString> dejaVus;
  QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", \"Ville\", \"ListeVille\" FROM \"Ville\" ORDER BY \"Index\""));
  while (Connexion::suivante(q)) {
    const QString ville = q.value(1).toString();
    const QString liste = q.value(2).toString();
    if (liste.isEmpty()) {
      l.append({ville, q.value(0).toLongLong()});
    } else if (liste.contains(QLatin1Char('*'))) {
      // Each row of such a town carries the full list, so the first in key order stands for the
      // others. The set compares exactly: "Lyon" and "LYON" are both offered.
      if (!dejaVus.contains(ville)) l.append({ville, q.value(0).toLongLong()});
      dejaVus.insert(ville);
    }
  }
  return l;
}

namespace {
struct Ligne {
  bool trouvee = false;
  QString code;
  QString liste;
};
Ligne lireLigne(Connexion& c, qint64 cle) {
  Ligne l;
  QSqlQuery q = c.requete(QStringLiteral("SELECT \"CodePostal\", \"ListeVille\" FROM \"Ville\" WHERE \"Index\"=?"), {cle});
  if (Connexion::suivante(q)) {
    l.trouvee = true;
    l.code = q.value(0).toString();
    l.liste = q.value(1).toString();
  }
  return l;
}
}  // namespace

CodesVille codesVille(Connexion& c, qint64 cle) {
  CodesVille r;
  const Ligne premiere = lireLigne(c, cle);
  if (!premiere.trouvee) return r;
  r.trouvee = true;
  if (!premiere.liste.contains(QLatin1Char('*'))) {
    r.codes << premiere.code;
    return r;
  }
  r.plusieurs = true;
  for (const QString& morceau : premiere.liste.split(QLatin1Char('*'))) {
    bool ok = false;
    const qint64 k = morceau.trimmed().toLongLong(&ok);
    // A piece that is not a number, such as the empty one ending "4*9*", is skipped; codes can
    // thus end up empty although trouvee and plusieurs are true.
    if (!ok) continue;
    const Ligne l = lireLigne(c, k);
    if (l.trouvee) r.codes << l.code;
  }
  return r;
}

void apprendreVilles(Connexion& c, const QList<QPair<QString, QString>>& aApprendre,
                     const std::function<void(int)>& avancement) {
  struct Rang {
    qint64 cle;
    QString code, liste;
  };
  // The table read once: the rows of each town (names without case), in key order.
  QHash<QString, QList<Rang>> parVille;
  {
    QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", \"CodePostal\", \"Ville\", \"ListeVille\" FROM \"Ville\" ORDER BY \"Index\""));
    while (Connexion::suivante(q))
      parVille[q.value(2).toString().toUpper()] << Rang{q.value(0).toLongLong(), q.value(1).toString(), q.value(3).toString()};
  }
  QSet<QString> apprises;
  int fait = 0;
  for (const auto& [ville, code] : aApprendre) {
    const QString cible = ville.toUpper();
    // A new town gets an empty list here; the reference lets the insert below extend that same
    // list.
    QList<Rang>& rangs = parVille[cible];
    bool connu = false;
    for (const Rang& r : rangs) connu = connu || r.code == code;
    // A known town learns nothing from an empty code.
    if (rangs.isEmpty() || (!code.isEmpty() && !connu)) {
      QSqlQuery q = c.requete(QStringLiteral("INSERT INTO \"Ville\" (\"CodePostal\", \"Ville\", \"ListeVille\") VALUES (?, ?, '')"),
                              {code, ville});
      // Kept in memory too, so that the same pair later in the batch is found known and the new
      // key enters the town's list.
      rangs << Rang{q.lastInsertId().toLongLong(), code, QString()};
    }
    // Noted even when no row was added, so an outdated list of a known town is rewritten as well.
    apprises.insert(cible);
    if (avancement && ++fait % 500 == 0) avancement(fait);
  }
  // Then every row of each town learnt gets the list of the town's keys.
  for (const QString& v : apprises) {
    const QList<Rang>& rangs = parVille[v];
    QStringList textes;
    for (const Rang& r : rangs) textes << QString::number(r.cle);
    // Rows 4 and 9 both get "4*9"; a lone row gets the empty text, which the readers take as a
    // single code.
    const QString liste = rangs.size() > 1 ? textes.join(QLatin1Char('*')) : QString();
    for (const Rang& r : rangs)
      if (r.liste != liste)
        c.executer(QStringLiteral("UPDATE \"Ville\" SET \"ListeVille\"=? WHERE \"Index\"=?"), {liste, r.cle});
  }
}

void apprendreVille(Connexion& c, const QString& ville, const QString& code) { apprendreVilles(c, {{ville, code}}); }

void enregistrerVille(Connexion& c, const QString& ville, const QString& code) {
  c.commencer();
  try {
    apprendreVille(c, ville, code);
    c.valider();
  } catch (...) {
    // Undone before the error goes on to the caller, so no row stays without its updated list.
    c.annuler();
    throw;
  }
}

}  // namespace villes
