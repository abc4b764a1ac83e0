#pragma once
// The sequential line files of the settings (CheminData.cfg, ZkColor.ini, Liaison.cfg, ...):
// texts in double quotes, numbers bare, values separated by commas, one line per write,
// Windows-1252 with CR LF. A text cannot hold a double quote: the format has no escape.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace lignefichier {

// Every value of the file in reading order, quotes removed (the reading of Input #).
std::optional<QStringList> lire(const QString& chemin);
// Parses text the same way (used by lire and by the tests).
QStringList analyser(const QString& texte);

// One value as written: a text in quotes, a number bare, a Boolean as #TRUE# or #FALSE#.
QString formater(const QVariant& valeur);
// One line of values joined by commas.
QString formaterLigne(const QVariantList& valeurs);

// Rewrites the file whole, one line per list. False when a text holds a double quote
// (it would not read back) or when the file cannot be written; the file is then unchanged.
bool ecrire(const QString& chemin, const QList<QVariantList>& lignes);
inline bool ecrireLigne(const QString& chemin, const QVariantList& valeurs) {
  return ecrire(chemin, {valeurs});
}
bool ecrivable(const QVariantList& valeurs);

}  // namespace lignefichier
