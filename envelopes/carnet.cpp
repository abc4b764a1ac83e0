/*
 * Selects and sorts the contacts of a category, and turns contact rows into address texts for the
 * envelope. The listing reads the whole table and filters it in memory through listee; the single
 * and the grouped address readers share one column list and one row conversion, so they give the
 * same result for a key.
 */
#include "envelopes/carnet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "common/categories.h"
#include "common/fiche.h"
#include "platform/recordset.h"

namespace carnet {

namespace {
bool rempli(const QVariant& v) { return !v.isNull() && !v.toString().isEmpty(); }

// Reads by position, so it depends on the column order of kColonnesAdresse: 1 to 5 are the address
// lines, 9 the style, 10 the marker. The query must already stand on a row.
AdresseContact adresseDe(const QSqlQuery& q) {
  AdresseContact a;
  a.trouvee = true;
  QVariantList lignes;
  for (int i = 1; i <= 5; ++i) lignes << q.value(i);
  a.texte = adresse::TexteAdresse(lignes, q.value(6), q.value(7), q.value(8));
  // Only 1 gives style 1; Null and other numbers fall back to 0.
  a.styleCP = q.value(9).isNull() ? 0 : (q.value(9).toInt() == 1 ? 1 : 0);
  a.marque = q.value(10).toString();
  return a;
}

const QString kColonnesAdresse = QStringLiteral(
    "SELECT \"Index\", Adr1, Adr2, Adr3, Adr4, Adr5, CodePostal, VilleContact, Pays, StyleCP, DataProt FROM Adresse ");
}  // namespace

bool listee(const Ligne& l, const QString& categorie, const QString& utilisateur) {
  if (!fiche::contactVisible(l.dataProt, utilisateur)) return false;
  if (!rempli(l.adr1)) return false;
  if (categorie == categories::kToutes) return true;
  if (!rempli(l.categories)) return false;
  // The stars on both sides make the match whole: "Amis" is found in "*Amis*Club*" but not in
  // "*Amis proches*".
  return l.categories.toString().contains(QLatin1Char('*') + categorie + QLatin1Char('*'));
}

QList<Entree> lister(Connexion& c, const QString& categorie, const QString& utilisateur) {
  QList<Entree> r;
  QSqlQuery q = c.requete(QStringLiteral(
      "SELECT \"Index\", NomContact, Adr1, Categories, DataProt FROM Adresse ORDER BY \"Index\""));
  while (Connexion::suivante(q)) {
    const Ligne l{q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3), q.value(4)};
    if (listee(l, categorie, utilisateur)) r.append({l.nom.toString(), l.cle});
  }
  // Sort keys made once: the comparison of French names is the costly part.
  std::stable_sort(r.begin(), r.end(), [](const Entree& a, const Entree& b) { return categories::avant(a.nom, b.nom); });
  return r;
}

// Stops at the first name that must come after nom, so a name equal to others goes behind them, as
// the stable sort of lister would place the latest row.
int positionTriee(const QList<QString>& noms, const QString& nom) {
  int i = 0;
  while (i < noms.size() && !categories::avant(nom, noms[i])) ++i;
  return i;
}

AdresseContact lireAdresse(Connexion& c, qint64 cle) {
  QSqlQuery q = c.requete(kColonnesAdresse + QStringLiteral("WHERE \"Index\"=?"), {cle});
  if (!Connexion::suivante(q)) return {};
  return adresseDe(q);
}

QList<AdresseContact> lireAdresses(Connexion& c, const QList<qint64>& cles) {
  QList<AdresseContact> r;
  r.reserve(cles.size());
  QSqlQuery q(c.base());
  // Prepared once and run again with each key; a key given twice yields two entries.
  q.prepare(kColonnesAdresse + QStringLiteral("WHERE \"Index\"=?"));
  for (qint64 k : cles) {
    q.bindValue(0, k);
    if (!q.exec()) throw ErreurBase::depuis(q.lastError());
    if (Connexion::suivante(q)) r.append(adresseDe(q));
  }
  return r;
}

}  // namespace carnet
