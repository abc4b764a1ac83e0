#pragma once
// The envelope being prepared (size, comment, multiple printing) and its printing.
#include <QList>
#include <QString>

#include "common/adresse.h"

class FrmPlivane;

namespace plivane {
inline float HauteurEnveloppe = 110;  // mm
inline float LargeurEnveloppe = 220;
inline QString CommentaireEnveloppe;  // the next envelope's comment; empty: none
inline int ImpressionMultiple = 0;    // 1 while the address book chooses, and during the run
// The blocks of a multiple printing, each with its own country flag, in the book's order.
inline QList<adresse::Disposition> AdressesMultiples;
inline int ModeSaisieAdresse = 0;     // FrmNouveau: 1 new address, 2 senders, 0 closed
inline int IndexModifie = -1;          // address-book entry being modified; -1 none
// Wait after each envelope of a multiple printing, for the next one to be fed (ms).
inline int PauseMultiple = 4000;
// Blocks falling off the sheet accepted for the rest of the multiple printing under way.
inline bool HorsFeuilleAccepte = false;
}  // namespace plivane

// Prints the envelope the window shows, as one print job on the printer named in the
// settings: comment, sender, address. Refused (with the message) while the print
// configuration was never confirmed; a job the printer refuses prints nothing and says so.
// True when the envelope was sent.
bool ImprimerEnveloppe(FrmPlivane& fenetre);

namespace enveloppe {
struct Entree;
// What the window shows: its two blocks with the address block's country flag, the settings,
// the size, and this comment with the window's bold and underline choices.
Entree entreeFenetre(const FrmPlivane& p, const QString& commentaire);

// The nine entries of the format list, in order; the last one asks for a custom size.
struct Format {
  QString libelle;
  float hauteur, largeur;  // mm; 0 for the custom size
};
const QList<Format>& formats();
constexpr int kFormatDL = 4;
constexpr int kFormatPersonnalise = 8;

// A size typed in the custom-size dialog: the number at the start of the text, with a comma
// or a period as the decimal separator (0 when there is none).
double lireMillimetres(const QString& texte);
// Why a custom size is refused; empty when it is accepted (larger than 0, within an A4 sheet
// in either direction).
QString refusTaille(double hauteur, double largeur);
inline const QString kTailleVide = QStringLiteral("Vous n'avez pas renseigné la taille de l'enveloppe !");
inline const QString kTailleTropGrande =
    QStringLiteral("L'enveloppe est plus grande que la feuille A4 (210 x 297 mm) !");
}  // namespace enveloppe
