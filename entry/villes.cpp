#include "entry/villes.h"

#include <QSet>

#include "platform/recordset.h"

namespace villes {

QList<VilleProposee> villesProposees(Connexion& c) {
  QList<VilleProposee> l;
  QSet<QString> dejaVus;
  QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", \"Ville\", \"ListeVille\" FROM \"Ville\" ORDER BY \"Index\""));
  while (q.next()) {
    const QString ville = q.value(1).toString();
    const QString liste = q.value(2).toString();
    if (liste.isEmpty()) {
      l.append({ville, q.value(0).toLongLong()});
    } else if (liste.contains(QLatin1Char('*'))) {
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
  if (q.next()) {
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
    if (!ok) continue;
    const Ligne l = lireLigne(c, k);
    if (l.trouvee) r.codes << l.code;
  }
  return r;
}

void apprendreVille(Connexion& c, const QString& ville, const QString& code) {
  const QString cible = ville.toUpper();
  QList<qint64> cles;
  QHash<qint64, QString> listes;
  QStringList codes;
  {
    QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", \"CodePostal\", \"Ville\", \"ListeVille\" FROM \"Ville\" ORDER BY \"Index\""));
    while (q.next()) {
      if (q.value(2).toString().toUpper() != cible) continue;
      const qint64 k = q.value(0).toLongLong();
      cles << k;
      listes.insert(k, q.value(3).toString());
      codes << q.value(1).toString();
    }
  }
  // A known town learns nothing from an empty code.
  if (cles.isEmpty() || (!code.isEmpty() && !codes.contains(code))) {
    QSqlQuery q = c.requete(QStringLiteral("INSERT INTO \"Ville\" (\"CodePostal\", \"Ville\", \"ListeVille\") VALUES (?, ?, '')"),
                            {code, ville});
    const qint64 k = q.lastInsertId().toLongLong();
    cles << k;
    listes.insert(k, QString());
  }
  QStringList textes;
  for (qint64 k : cles) textes << QString::number(k);
  const QString liste = cles.size() > 1 ? textes.join(QLatin1Char('*')) : QString();
  for (qint64 k : cles)
    if (listes.value(k) != liste)
      c.executer(QStringLiteral("UPDATE \"Ville\" SET \"ListeVille\"=? WHERE \"Index\"=?"), {liste, k});
}

void enregistrerVille(Connexion& c, const QString& ville, const QString& code) {
  c.commencer();
  try {
    apprendreVille(c, ville, code);
    c.valider();
  } catch (...) {
    c.annuler();
    throw;
  }
}

}  // namespace villes
