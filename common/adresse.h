#pragma once
// The address text that carries an address through the program, from the entry windows
// and the rows of the database to the card, the envelope window and the printer:
//
//   lines joined by "*"  $  postal code "*" town  $  country
//
// with " " standing for an empty part. The postal code always comes first in the text; the
// order flag (0 code before town, 1 town before code) travels beside it. A laid-out address
// is a text of lines joined by "*", which the multi-line labels show as line breaks.
#include <QString>
#include <QStringList>
#include <QVariant>

class Etiquette_Tesk;

namespace adresse {

// What an entry window holds: its address lines Txt(0) to Txt(4), the postal code Txt(5),
// the town CboVille and the country Txt(6), used as typed (nothing is trimmed).
struct Saisie {
  QStringList lignes;  // up to five lines; missing ones count as empty
  QString codePostal;
  QString ville;
  QString pays;
  bool codeAvant = true;  // Opt(0) set: postal code before the town
};

// The address text of the given pieces.
QString TexteAdresse(const QStringList& lignes, const QString& codePostal, const QString& ville,
                     const QString& pays);
inline QString TexteAdresse(const Saisie& s) { return TexteAdresse(s.lignes, s.codePostal, s.ville, s.pays); }
// The same from the columns of a row: Adr1 to Adr5, CodePostal, the town, Pays; Null is empty.
QString TexteAdresse(const QVariantList& adr15, const QVariant& codePostal, const QVariant& ville,
                     const QVariant& pays);
// Order flag of an entry: 0 when the postal code comes first, else 1.
inline int StyleCP(const Saisie& s) { return s.codeAvant ? 0 : 1; }

// Blank-line options of the envelope block.
struct Sauts {
  bool premiereLigne = false;  // SautPLigne: after the first address line
  bool chaqueLigne = false;    // SautLigne: after every address line
  bool derniereLigne = false;  // SautDLigne: after the last address line
};

struct Disposition {
  QString texte;             // lines joined by "*"
  bool paysPresent = false;  // the text has a country
};

// Lays an address text out. pourEnveloppe: blank-line options applied and a blank line
// before the country; otherwise the plain layout of the sender block. styleCP: 0 code then
// town, 1 town then code; liaison: the text between them. A text that lacks parts reads the
// missing ones as empty.
Disposition disposer(const QString& texte, bool pourEnveloppe, int styleCP, const QString& liaison,
                     const Sauts& sauts = {});

// The same, reading StyleCPChoisi, LiaisonCPVille and the envelope options of the program,
// and setting PaysPresent.
QString FormaterAdresse(const QString& texte, int pourEnveloppe);

// The caption of an empty address block on the envelope window.
QString blocVide();  // 85 blanks

// What showing an entry on the envelope window changes.
struct AffichageSaisie {
  bool expediteur = false;  // sender mode
  QString texte;            // the address text (AdresseCourante or ExpediteurDefaut)
  int styleCP = 0;
  bool changerBloc = true;  // false in sender mode while the sender is not printed
  QString legende;          // caption of the block
  QString police;           // address block only: font name and size
  double taille = 0;
};
// Pure part: the text of the entry and what its block must show, given the envelope settings.
AffichageSaisie preparerAffichageSaisie(const Saisie& saisie, bool expediteur, const QString& liaison,
                                        const Sauts& sauts, const QString& policeA, double tailleA,
                                        bool nePas);

// Builds the entry's text, sets StyleCPChoisi, then in address mode AdresseCourante and the
// address block etqA, in sender mode ExpediteurDefaut and, unless the sender is not printed,
// the sender block etqE. The entry window gathers saisie from its controls and says the mode
// (sender when FrmNouveau's sender list LstExp is visible); the caller loads the envelope
// window and passes its blocks (either may be null: that block is then left alone).
void AfficherAdresseSaisie(const Saisie& saisie, bool expediteur, Etiquette_Tesk* etqA, Etiquette_Tesk* etqE);

}  // namespace adresse
