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
// table is passed over once the table is found whole. Throws ErreurBase (Endommage for a table
// whose pages do not hold together).
QList<LigneClasseur> lignes(Connexion& base, const QList<qint64>& index);
// The address block: the non-empty values among Adr2 to Adr5, CodePostal and VilleContact,
// one per line.
QString blocAdresse(const QStringList& six);

// A text as the workbook stores it, so that it reads back as typed: "_x005F_" in place of each
// "_" that begins a literal "_xHHHH_" (which a spreadsheet would otherwise show as the
// character HHHH), overlapping ones included, and each control character other than tab and
// line feed as "_xHHHH_", NUL included.
QString echapper(const QString& texte);
// The most characters a cell holds.
inline constexpr qsizetype kLongueurCellule = 32767;
// Writes the workbook to chemin, which must not exist yet (the file appears whole, or not at
// all). False and the reason in erreur, in French, when it could not. A text longer than a cell
// holds (as it reads back, escapes aside) is cut to kLongueurCellule characters; coupes (when
// given) receives the names of those contacts.
bool ecrireClasseur(const QString& chemin, const QList<LigneClasseur>& lignes, QString* erreur,
                    QStringList* coupes = nullptr);
// A new file in dossier for this export: "Contact <date heure>.xlsx", numbered when taken.
QString nouveauFichier(const QString& dossier);
// Removes the partial files that an export stopped midway left in dossier (those untouched for
// a minute, so that an export under way elsewhere keeps its own).
void nettoyer(const QString& dossier);
// What the user reads for a failure of the workbook writer.
QString raison(int erreurLxw);

}  // namespace excel
