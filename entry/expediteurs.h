#pragma once
// Table Expediteur: the stored envelope senders, at most one of them the default sender
// (ExpediteurParDefaut), whose text Defaut.ini also holds. Every write keys its row by a
// bound parameter; the default flag changes on every row in one statement.
#include <QList>
#include <QString>
#include <optional>

class Connexion;

namespace expediteurs {

struct Expediteur {
  qint64 cle = 0;
  QString lignes[5];  // Adr1 (title and name) to Adr5
  QString codePostal, ville, pays;
  bool defaut = false;
  int styleCP = 0;    // "0" postal code first, "1" town first; a missing order reads as 0
};

// Every row, in key order.
QList<Expediteur> lister(Connexion& c);
std::optional<Expediteur> lire(Connexion& c, qint64 cle);
// The sender's address text.
QString texte(const Expediteur& e);

// Adds the sender; when defaut, it is made the only default row in the same transaction.
// Returns its key.
qint64 ajouter(Connexion& c, const Expediteur& e, bool defaut);
// Saves the fields of the row e.cle (its default flag untouched); EnregistrementSupprime when
// the row is gone.
void modifier(Connexion& c, const Expediteur& e);
void supprimer(Connexion& c, qint64 cle);
// Makes the row of cle the only default one; 0 clears every flag.
void choisirDefaut(Connexion& c, qint64 cle);

}  // namespace expediteurs
