/*
 * Builds one string of three sections separated by "$": the address lines, the postal code with
 * the town, and the country, with "*" between the items of a section. An empty section becomes a
 * single space, so three are present in each result. The QVariant overload turns nulls into empty
 * strings and hands over to the QString one.
 */
#include "common/adresse.h"

// The address text alone, without the layout: the companion programs build it too.
namespace adresse {

namespace {

QString texteDe(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

QString TexteAdresse(const QStringList& lignes, const QString& codePostal, const QString& ville,
                     const QString& pays) {
  QStringList pleines;
  // Lines past the fifth are ignored and empty ones leave no gap: "A", "", "B" gives "A*B".
  for (int i = 0; i < 5 && i < lignes.size(); ++i)
    if (!lignes.at(i).isEmpty()) pleines << lignes.at(i);
  QString t = pleines.isEmpty() ? QStringLiteral(" ") : pleines.join(QLatin1Char('*'));
  t += QLatin1Char('$');

  QStringList cpVille;
  if (!codePostal.isEmpty()) cpVille << codePostal;
  if (!ville.isEmpty()) cpVille << ville;
  t += cpVille.isEmpty() ? QStringLiteral(" ") : cpVille.join(QLatin1Char('*'));
  t += QLatin1Char('$');

  t += pays.isEmpty() ? QStringLiteral(" ") : pays;
  return t;
}

QString TexteAdresse(const QVariantList& adr15, const QVariant& codePostal, const QVariant& ville,
                     const QVariant& pays) {
  QStringList lignes;
  for (const QVariant& v : adr15) lignes << texteDe(v);
  return TexteAdresse(lignes, texteDe(codePostal), texteDe(ville), texteDe(pays));
}

}  // namespace adresse
