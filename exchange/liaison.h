#pragma once
// The telephone separator (Liaison.cfg) and the rewriting of every stored number with it.
#include <QString>
#include <optional>

#include "platform/recordset.h"

namespace liaison {

// The longest text that either value of Liaison.cfg may hold: the start reads no longer one,
// so a longer separator would give numbers that the next run's separator does not match.
inline constexpr qsizetype kLongueurMax = 20;

// A separator that the numbers and Liaison.cfg can hold: no digit (it would read back as part
// of the number), no letter (the words after a number begin there), none of the signs the modem
// dials (+ * # ,), no double quote (Liaison.cfg has no escape for it), no line break or other
// control character, at most kLongueurMax characters.
bool separateurValide(const QString& separateur);
// What the user is told when this typed separator is refused.
QString texteRefus(const QString& separateur);

// Rewrites Liaison.cfg of the program folder whole: the separator, then the postal-code-and-
// town text. False when it could not be written, or when either text holds a double quote or a
// control character (a line break would split the file's line), or is longer than
// kLongueurMax; the file is then unchanged.
// Written through reglages::liaison(): only the values given (those the user changed), into the
// file read again; nothing when it does not read (pourquoi: why, in the user's words). A missing
// file receives g::LiaisonTel and g::LiaisonCPVille with those changes.
bool ecrireFichier(const std::optional<QString>& separateur, const std::optional<QString>& cpVille,
                   QString* pourquoi = nullptr);
// Reads Liaison.cfg at the start into g::LiaisonTel and g::LiaisonCPVille: a value the file does
// not give leaves the text between postal code and town as it was, and the separator a blank; a
// file not of its own form is told once.
void lire(QWidget* parent = nullptr);

// A rewriting of the numbers under way: Renumerotation.cfg beside Liaison.cfg (a file of its
// own, so that Liaison.cfg keeps the one line a Windows installation reads). It is written,
// whole and flushed, before Liaison.cfg receives a new separator and before any row changes,
// and removed once every row is rewritten: while it exists, the numbers may still hold an
// older separator, and the next start finishes the rewriting with the one in use.
QString fichierReprise();
bool marquerRenumerotation(const QString& separateur);
bool renumerotationInterrompue();
void effacerRenumerotation();

// What the rewriting of the four number columns of Adresse did.
struct Bilan {
  int lignes = 0;       // rows read
  int reecrites = 0;    // rows whose numbers were rewritten
  int nonReecrites = 0;  // rows that kept their old numbers (changed or deleted meanwhile, refused)
  std::optional<ErreurBase> erreur;  // the failure that stopped the rewriting, if any
};
// Tel, Fax, Portable and TelTravail of every row rewritten with texteTelephone and separateur;
// rows whose numbers already read so are left alone. Each batch of rows is one transaction: a
// failure of the database rolls the batch back and stops, so every row holds its numbers
// either all in the old form or all in the new. A row is written only while it still holds
// the numbers that were read.
Bilan renumeroter(Connexion& base, const QString& separateur, int taillelot = 1000);

}  // namespace liaison
