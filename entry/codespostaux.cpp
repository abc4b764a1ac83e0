/*
 * Finds the lines of the postal-code file that contain a text, whatever its case, and splits a
 * line by position.
 */
#include "entry/codespostaux.h"

#include "platform/cp1252.h"

namespace codespostaux {

std::optional<QStringList> rechercher(const QString& chemin, const QString& texte) {
  const auto lignes = cp1252::lireLignes(chemin, cp1252::kLimiteCodesPostaux);
  if (!lignes) return std::nullopt;
  const QString cherche = texte.toUpper();
  QStringList r;
  for (const QString& l : *lignes)
    if (l.toUpper().contains(cherche)) r << l;
  return r;
}

// "44000  Nantes" gives "44000" and, from index 7, "Nantes".
Commune decouper(const QString& ligne) { return {ligne.left(5).trimmed(), ligne.mid(7)}; }

}  // namespace codespostaux
