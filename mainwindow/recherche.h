#pragma once
// Rules of the quick search of the main window: a prefix of the node texts, blind to letter
// case but not to accents ("e" finds "Emile" and "emile", not "Émile").
#include <QString>
#include <QStringList>

namespace recherche {

// A node text is found by the typed text when its first characters, as many as typed, in
// capitals and stripped of blanks at both ends, equal the typed text in capitals. A typed text
// that ends with a blank thus finds nothing until the next letter comes.
bool correspond(const QString& texteNoeud, const QString& saisie);
// Position of the first node text found, in the order given; -1 when none.
int premiereCorrespondance(const QStringList& textesNoeuds, const QString& saisie);

// Result of the letter pad closed with its close key: nothing to search.
inline const QString kFermeture = QStringLiteral("AZ");

}  // namespace recherche
