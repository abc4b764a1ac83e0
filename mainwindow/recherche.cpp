/*
 * Scans the node texts in order for the first one that begins with the typed text; an empty typed
 * text matches nothing.
 */
#include "mainwindow/recherche.h"

namespace recherche {

bool correspond(const QString& texteNoeud, const QString& saisie) {
  if (saisie.isEmpty()) return false;
  return texteNoeud.left(saisie.size()).toUpper().trimmed() == saisie.toUpper();
}

int premiereCorrespondance(const QStringList& textesNoeuds, const QString& saisie) {
  for (qsizetype i = 0; i < textesNoeuds.size(); ++i)
    if (correspond(textesNoeuds.at(i), saisie)) return static_cast<int>(i);
  return -1;
}

}  // namespace recherche
