/*
 * Turns the text of a settings file into one flat list of strings, and typed values back into
 * lines. Reading passes the decoded bytes to analyser, which does not keep where lines ended, so
 * entier and texte pick items by position and put a default in place of a bad one. Writing checks
 * and formats every line before the disk is touched. No state is kept between calls.
 */
#include "platform/lignefichier.h"

#include "platform/cp1252.h"

namespace lignefichier {

// Each pass takes one value and the comma after it: "a,b",#TRUE#,12 gives a,b then -1 then 12.
QStringList analyser(const QString& texte) {
  QStringList valeurs;
  const qsizetype n = texte.size();
  qsizetype i = 0;
  auto finDeLigne = [&](qsizetype k) { return texte[k] == QLatin1Char('\r') || texte[k] == QLatin1Char('\n'); };
  while (i < n) {
    while (i < n && (texte[i] == QLatin1Char(' ') || texte[i] == QLatin1Char('\t'))) ++i;
    if (i >= n) break;
    if (finDeLigne(i)) {
      // A line break ends a value; an empty line gives none.
      ++i;
      continue;
    }
    QString v;
    if (texte[i] == QLatin1Char('"')) {
      // The search ignores commas and line breaks, so a quoted text may hold both; without a
      // closing quote it runs to the end of the file.
      const qsizetype fin = texte.indexOf(QLatin1Char('"'), i + 1);
      if (fin < 0) {
        v = texte.mid(i + 1);
        i = n;
      } else {
        v = texte.mid(i + 1, fin - i - 1);
        i = fin + 1;
      }
      // Anything up to the separator after a closing quote is dropped.
      while (i < n && texte[i] != QLatin1Char(',') && !finDeLigne(i)) ++i;
    } else {
      const qsizetype debut = i;
      while (i < n && texte[i] != QLatin1Char(',') && !finDeLigne(i)) ++i;
      v = texte.mid(debut, i - debut).trimmed();
      // The size test leaves a lone #, which both starts and ends with the sign, as it is.
      if (v.startsWith(QLatin1Char('#')) && v.endsWith(QLatin1Char('#')) && v.size() >= 2) {
        const QString m = v.mid(1, v.size() - 2).toUpper();
        if (m == QLatin1String("TRUE")) v = QStringLiteral("-1");
        else if (m == QLatin1String("FALSE")) v = QStringLiteral("0");
        else if (m == QLatin1String("NULL")) v.clear();
        else v = v.mid(1, v.size() - 2);
      }
    }
    valeurs << v;
    if (i < n && texte[i] == QLatin1Char(',')) {
      ++i;
      // A comma at the end of a line announces an empty value.
      qsizetype j = i;
      while (j < n && texte[j] == QLatin1Char(' ')) ++j;
      // Without this the next pass would skip the line break and later items would shift: "1,"
      // gives 1 and an empty value.
      if (j >= n || finDeLigne(j)) valeurs << QString();
    }
  }
  return valeurs;
}

std::optional<QStringList> lire(const QString& chemin, cp1252::Lecture* etat, QString* erreur) {
  const auto octets = cp1252::lireOctets(chemin, cp1252::kLimiteReglages, etat, erreur);
  if (!octets) return std::nullopt;
  return analyser(cp1252::decoder(*octets));
}

QString formater(const QVariant& valeur) {
  switch (valeur.typeId()) {
    case QMetaType::Bool:
      return valeur.toBool() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Long:
      return QString::number(valeur.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      // Fifteen significant digits write 0.1 as 0.1, with a point whatever the locale.
      return QString::number(valeur.toDouble(), 'g', 15);
    default:
      // Quotes inside the text are not escaped here, hence the ecrivable test before formatting.
      return QLatin1Char('"') + valeur.toString() + QLatin1Char('"');
  }
}

QString formaterLigne(const QVariantList& valeurs) {
  QStringList parts;
  for (const QVariant& v : valeurs) parts << formater(v);
  return parts.join(QLatin1Char(','));
}

bool ecrivable(const QVariantList& valeurs) {
  for (const QVariant& v : valeurs)
    if (v.typeId() == QMetaType::QString && v.toString().contains(QLatin1Char('"'))) return false;
  return true;
}

// A refusal for a double quote leaves *erreur untouched.
bool ecrire(const QString& chemin, const QList<QVariantList>& lignes, QString* erreur) {
  QStringList texte;
  for (const QVariantList& l : lignes) {
    if (!ecrivable(l)) return false;
    texte << formaterLigne(l);
  }
  return cp1252::ecrireLignes(chemin, texte, erreur);
}

// The limits must fit in an int, as the cast comes after the range test; "12.5" or an empty item
// gives defaut.
int entier(const QStringList& items, qsizetype i, qint64 min, qint64 max, int defaut) {
  if (i < 0 || i >= items.size()) return defaut;
  bool ok = false;
  const qint64 n = items.at(i).trimmed().toLongLong(&ok);
  return ok && n >= min && n <= max ? static_cast<int>(n) : defaut;
}

bool sansControle(const QString& t) {
  for (QChar c : t) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return false;
  }
  return true;
}

// An empty item is valid and comes back empty, not as defaut; a tab is refused.
QString texte(const QStringList& items, qsizetype i, const QString& defaut, qsizetype longueurMax) {
  if (i < 0 || i >= items.size()) return defaut;
  const QString& t = items.at(i);
  return t.size() <= longueurMax && sansControle(t) ? t : defaut;
}

}  // namespace lignefichier
