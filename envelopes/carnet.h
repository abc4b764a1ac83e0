#pragma once
// Rules of the address book, without a window: which contacts a category lists, in which
// order, and the address text of a contact's row.
#include <QList>
#include <QString>
#include <QVariant>

#include "common/adresse.h"

class Connexion;

namespace carnet {

struct Entree {
  QString nom;  // NomContact as stored
  qint64 cle = 0;
};

// What the listing reads of a row of Adresse.
struct Ligne {
  qint64 cle = 0;
  QVariant nom, adr1, categories, dataProt;
};

// A row is listed when the user may see it (the main window's rule: a Null marker is public)
// and it has a first address line; under a category other than "Toutes catégories" its
// category list must also hold "*" + category + "*", compared with case.
bool listee(const Ligne& l, const QString& categorie, const QString& utilisateur);
// The entries of a category, sorted by name as the lists show them (letter case aside,
// French order, equal names in table order). One query.
QList<Entree> lister(Connexion& c, const QString& categorie, const QString& utilisateur);
// Where a name goes in entries sorted that way.
int positionTriee(const QList<QString>& noms, const QString& nom);

// A contact's address as the envelope takes it.
struct AdresseContact {
  bool trouvee = false;
  QString texte;      // the address text
  int styleCP = 0;    // StyleCP; Null reads as 0 (postal code first)
  QString marque;     // DataProt (Null reads as empty)
};
AdresseContact lireAdresse(Connexion& c, qint64 cle);
// The address texts of many contacts, in the order of the keys (missing rows left out).
QList<AdresseContact> lireAdresses(Connexion& c, const QList<qint64>& cles);

}  // namespace carnet
