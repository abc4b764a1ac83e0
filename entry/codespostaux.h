#pragma once
// CdPostal.txt: one commune a line, the postal code in characters 1 to 5, the commune from
// character 8 on.
#include <QString>
#include <QStringList>
#include <optional>

namespace codespostaux {

// The lines whose upper-case form holds the upper-case text, unchanged and in file order;
// nullopt when the file cannot be read.
std::optional<QStringList> rechercher(const QString& chemin, const QString& texte);

struct Commune {
  QString code;
  QString ville;
};
// The code and the commune of a line of the file.
Commune decouper(const QString& ligne);

}  // namespace codespostaux
