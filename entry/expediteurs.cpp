/*
 * Reads and writes the rows of Expediteur through the Expediteur struct. Reads share one column
 * list and depuis; the two full writes share champs, so the order of columns, values and
 * placeholders must stay in step. Only ajouter needs a transaction, because it may run two
 * statements.
 */
#include "entry/expediteurs.h"

#include <QSqlQuery>

#include "common/adresse.h"
#include "platform/recordset.h"

namespace expediteurs {

namespace {
// depuis reads these columns by position: 0 is the key, 1 to 5 the lines, 9 the default flag, 10
// the order.
const QString kSelect = QStringLiteral(
    "SELECT \"Index\", Adr1, Adr2, Adr3, Adr4, Adr5, CodePostal, VilleExpediteur, Pays, ExpediteurParDefaut, StyleCP "
    "FROM Expediteur ");

Expediteur depuis(const QSqlQuery& q) {
  Expediteur e;
  e.cle = q.value(0).toLongLong();
  for (int i = 0; i < 5; ++i) e.lignes[i] = q.value(1 + i).toString();
  e.codePostal = q.value(6).toString();
  e.ville = q.value(7).toString();
  e.pays = q.value(8).toString();
  e.defaut = Connexion::versBooleen(q.value(9));
  // Null, empty or any text but "1" (blanks trimmed) gives 0.
  e.styleCP = q.value(10).toString().trimmed() == QLatin1String("1") ? 1 : 0;
  return e;
}

// Nine values, without the key or the default flag: 0 to 4 the lines, 5 the code, 6 the town, 7
// the country, 8 the order.
QVariantList champs(const Expediteur& e) {
  QVariantList v;
  for (const QString& l : e.lignes) v << l;
  v << e.codePostal << e.ville << e.pays << QString::number(e.styleCP);
  return v;
}
}  // namespace

QList<Expediteur> lister(Connexion& c) {
  QList<Expediteur> r;
  QSqlQuery q = c.requete(kSelect + QStringLiteral("ORDER BY \"Index\""));
  while (Connexion::suivante(q)) r.append(depuis(q));
  return r;
}

std::optional<Expediteur> lire(Connexion& c, qint64 cle) {
  QSqlQuery q = c.requete(kSelect + QStringLiteral("WHERE \"Index\"=?"), {cle});
  if (!Connexion::suivante(q)) return std::nullopt;
  return depuis(q);
}

QString texte(const Expediteur& e) {
  return adresse::TexteAdresse(QStringList(std::begin(e.lignes), std::end(e.lignes)), e.codePostal, e.ville, e.pays);
}

qint64 ajouter(Connexion& c, const Expediteur& e, bool defaut) {
  c.commencer();
  try {
    QVariantList v = champs(e);
    // Index 8 puts the flag between the country and the order, where the INSERT expects it, making
    // ten values for ten placeholders.
    v.insert(8, defaut);
    QSqlQuery q = c.requete(QStringLiteral("INSERT INTO Expediteur (Adr1, Adr2, Adr3, Adr4, Adr5, CodePostal, "
                                           "VilleExpediteur, Pays, ExpediteurParDefaut, StyleCP) "
                                           "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                            v);
    const qint64 cle = q.lastInsertId().toLongLong();
    // The new row already has its flag, so only the others are cleared; without defaut the present
    // default stays.
    if (defaut) c.executer(QStringLiteral("UPDATE Expediteur SET ExpediteurParDefaut=0 WHERE \"Index\"<>?"), {cle});
    c.valider();
    return cle;
  } catch (...) {
    c.annuler();
    throw;
  }
}

void modifier(Connexion& c, const Expediteur& e) {
  QVariantList v = champs(e);
  // The key comes last, to fill the placeholder of the WHERE.
  v << e.cle;
  QSqlQuery q = c.requete(QStringLiteral("UPDATE Expediteur SET Adr1=?, Adr2=?, Adr3=?, Adr4=?, Adr5=?, CodePostal=?, "
                                         "VilleExpediteur=?, Pays=?, StyleCP=? WHERE \"Index\"=?"),
                          v);
  // An UPDATE that matches no row is no SQL error, so a deleted sender shows only in this count.
  if (q.numRowsAffected() == 0)
    throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'expéditeur a été supprimé."));
}

void supprimer(Connexion& c, qint64 cle) { c.executer(QStringLiteral("DELETE FROM Expediteur WHERE \"Index\"=?"), {cle}); }

void choisirDefaut(Connexion& c, qint64 cle) {
  c.executer(QStringLiteral("UPDATE Expediteur SET ExpediteurParDefaut=CASE WHEN \"Index\"=? THEN 1 ELSE 0 END"), {cle});
}

}  // namespace expediteurs
