#pragma once
// The sequential line files of the settings (CheminData.cfg, ZkColor.ini, Liaison.cfg, ...):
// texts in double quotes, numbers bare, values separated by commas, one line per write,
// Windows-1252 with CR LF. A text cannot hold a double quote: the format has no escape.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "platform/cp1252.h"

namespace lignefichier {

// Every value of the file in reading order, quotes removed (the reading of Input #); nullopt
// when the file is missing, unreadable or larger than a settings file can be (etat says which).
std::optional<QStringList> lire(const QString& chemin, cp1252::Lecture* etat = nullptr, QString* erreur = nullptr);
// Parses text the same way (used by lire and by the tests).
QStringList analyser(const QString& texte);

// One value as written: a text in quotes, a number bare, a Boolean as #TRUE# or #FALSE#.
QString formater(const QVariant& valeur);
// One line of values joined by commas.
QString formaterLigne(const QVariantList& valeurs);

// Rewrites the file whole, one line per list. False when a text holds a double quote
// (it would not read back) or when the file cannot be written; the file is then unchanged.
// erreur: the reason when the file could not be written.
bool ecrire(const QString& chemin, const QList<QVariantList>& lignes, QString* erreur = nullptr);
inline bool ecrireLigne(const QString& chemin, const QVariantList& valeurs, QString* erreur = nullptr) {
  return ecrire(chemin, {valeurs}, erreur);
}
bool ecrivable(const QVariantList& valeurs);

// Settings read with their limits: a value that is missing, unreadable or out of range gives
// the setting's first-start default, never a half-read value.
// Item i as a whole number within [min, max], else defaut.
int entier(const QStringList& items, qsizetype i, qint64 min, qint64 max, int defaut);
// Item i as a name or separator: defaut when missing, longer than longueurMax, or holding a
// control character (a NUL or a line break from a damaged file).
QString texte(const QStringList& items, qsizetype i, const QString& defaut, qsizetype longueurMax = 255);
bool sansControle(const QString& t);

}  // namespace lignefichier
