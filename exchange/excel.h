#pragma once
// The Excel export: one sheet "CONTACT" in a new workbook file, the headers in row 1, row 2
// empty, one contact a row from row 3, every cell a text.
#include <QList>
#include <QString>
#include <QStringList>

class Connexion;

namespace excel {

// One contact's row: A to G as written (the stored text followed by a blank, a single blank
// when empty), H the address lines joined by line feeds.
struct LigneClasseur {
  QString cellules[8];
};
// The columns' headers A to H.
QStringList entetes();
// The rows of these contacts (keys of Adresse), in this order; a key that is no longer in the
// table is passed over. Throws ErreurBase.
QList<LigneClasseur> lignes(Connexion& base, const QList<qint64>& index);
// The address block: the non-empty values among Adr2 to Adr5, CodePostal and VilleContact,
// one per line.
QString blocAdresse(const QStringList& six);

// Writes the workbook to chemin, which must not exist yet (the file appears whole, or not at
// all). False and the reason in erreur when it could not.
bool ecrireClasseur(const QString& chemin, const QList<LigneClasseur>& lignes, QString* erreur);
// A new file in dossier for this export: "Contact <date heure>.xlsx", numbered when taken.
QString nouveauFichier(const QString& dossier);

}  // namespace excel
