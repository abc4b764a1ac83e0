#pragma once
// Table Ville: the towns and postal codes learnt from the contacts saved, rows of one town
// (names compared without case) linked by the list of their keys.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connexion;

namespace villes {

struct VilleProposee {
  QString ville;
  qint64 cle = 0;  // a town of several codes carries the key of its first row
};
// The towns the town boxes offer, in table order: each single-code town, and each town of
// several codes once (names compared exactly); a row whose list names no other row is left out.
QList<VilleProposee> villesProposees(Connexion& c);

struct CodesVille {
  bool trouvee = false;    // the row of the key exists
  bool plusieurs = false;  // a town of several codes: the user chooses
  QStringList codes;       // one code, or every code of the town in the order of its list
};
// Keys of the town's list that name no row are passed over.
CodesVille codesVille(Connexion& c, qint64 cle);

// Learns a town and its postal code: a row is added for a new town, or for a known town with a
// code it does not have yet (codes compared whole); then every row of the town gets the list of
// the town's keys ("" while it has one row). One transaction; ErreurBase on failure.
void enregistrerVille(Connexion& c, const QString& ville, const QString& code);
// The same inside a transaction of the caller's.
void apprendreVille(Connexion& c, const QString& ville, const QString& code);
// Many towns (name, code) learnt in this order inside the caller's transaction, as one by one,
// the table read once; avancement is told the number done every 500 towns.
void apprendreVilles(Connexion& c, const QList<QPair<QString, QString>>& villes,
                     const std::function<void(int)>& avancement = {});

}  // namespace villes
