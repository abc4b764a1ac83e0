#pragma once
// Plivane.ini, section "Defaut": the 26 envelope settings and seven check marks of the main
// window's menus that the same file keeps. The settings used by other windows too (address
// font, size and alignment, the line options, the sender switch) live in common/globals.h;
// the others belong to the envelope module, here.
#include <QString>
#include <array>
#include <optional>

namespace ini {
class Fichier;
}

namespace plivane {
inline QString Imprimante;          // printer name, whole; empty: the printer in use
inline int Orientation = 0;         // 1 portrait, 2 landscape; 0: printing never configured
inline int BordImprime = 0;         // landscape: 1 left part, 2 right part of the sheet first
inline int PositionEnveloppe = 0;   // in the feeder: 1 top, 2 middle, 3 bottom
inline QString PoliceE = QStringLiteral("Arial");  // sender and comment font
inline int TailleE = 8;
inline int GrasA = 0;
inline int GrasE = 0;
inline int GrasDLigne = 0;          // last line (and the town line above a country) in bold
inline int GrasPLigne = 0;          // first line in bold
inline int MargeHaute = 0;          // mm, envelope from the top of the sheet
inline int MargeDroite = 0;         // mm, envelope from the left of the sheet
inline int Raccourci = 0;           // key code of the print shortcut: 116-123 F5-F12, 13 Enter
inline int Minimise = 0;            // 1: the window is minimised after printing
inline int MargeMAX = 0, MargeMAY = 0;  // mm, address zone offsets
inline int MargeMEX = 0, MargeMEY = 0;  // mm, sender zone offsets
inline int AlignE = 0;              // 0 left, 1 right, 2 centred
inline QString MarqueGras;          // "G" when the address is bold; not saved
}  // namespace plivane

// The 26 settings together, as the file holds them.
struct ReglagesEnveloppe {
  QString Imprimante;
  int Orientation = 0, BordImprime = 0, PositionEnveloppe = 0;
  QString PoliceA, PoliceE;
  int TailleA = 0, TailleE = 0;
  int GrasA = 0, GrasE = 0, NePas = 0, SautLigne = 0, SautDLigne = 0, GrasDLigne = 0, SautPLigne = 0, GrasPLigne = 0;
  int MargeHaute = 0, MargeDroite = 0, Raccourci = 0, Minimise = 0;
  int MargeMAX = 0, MargeMAY = 0, MargeMEX = 0, MargeMEY = 0, AlignE = 0, AlignA = 0;
  bool operator==(const ReglagesEnveloppe&) const = default;
};
// The seven menu checks, keys 27 to 33 (Adresse, Enveloppe, AdresseEnGras, TaillePoliceTV1,
// TaillePoliceTV2, Telephone, IcoMenu).
using CochesMenus = std::array<bool, 7>;

// What a key missing from an existing file gives: the fonts of a first run, and the sheet
// placement that the print configuration proposes (landscape, right part first, bottom), so
// that an older file lacking the keys does not block printing.
ReglagesEnveloppe reglagesParDefaut();
// The menus' design state: only "Afficher l'adresse en gras" ticked.
CochesMenus cochesParDefaut();
// Reads the section into r and coches: a missing key, an empty value, a text that is not a
// number of the setting's range (or a size of 0 or less, an empty font) leaves that setting as
// it was. Names are kept whole. The number of settings that the file gave.
int lireReglages(const ini::Fichier& f, ReglagesEnveloppe& r, CochesMenus& coches);
// Sets the 33 keys in order, other keys and sections kept.
void ecrireReglages(ini::Fichier& f, const ReglagesEnveloppe& r, const CochesMenus& coches);
// Sets only the keys whose setting differs from what the file gives (a key it lacks gives its
// default); the number of keys set.
int ecrireChangements(ini::Fichier& f, const ReglagesEnveloppe& r, const CochesMenus& coches);
ReglagesEnveloppe reglagesCourants();
void appliquerReglages(const ReglagesEnveloppe& r);

QString FichierOptions();
// One key of an INI file; the empty text when the file, section or key is missing.
QString LireIni(const QString& section, const QString& cle, const QString& chemin);
// "0F5" to "7F12", "8ENTR" from Raccourci; empty for any other code.
QString NomRaccourci(int raccourci = plivane::Raccourci);

// Reads the file into the settings, the envelope window's labels and blocks, and the main
// window's menus (either window may be absent). A missing file gives the first-run fonts.
void LireOptions();
// Writes the 33 keys into a new file; into an existing one only the settings that differ from
// what it gives, and nothing at all when none does (the file then stays byte for byte). A file
// that cannot be written is told, and false returned.
bool EnregistrerOptions();
// A Boolean value of the file: "Vrai"/"Faux" in any case (also "True"/"False" and numbers);
// nullopt for anything else.
std::optional<bool> lireBooleen(const QString& valeur);
