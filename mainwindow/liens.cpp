/*
 * Turns the addresses typed on a card into URLs fit to open, or into nothing when they are blank
 * or unusable, and words the messages for a failed opening.
 */
#include "mainwindow/liens.h"

#include <QRegularExpression>

std::optional<QUrl> urlWeb(const QString& adresse) {
  QString t = adresse.trimmed();
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression schema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  if (!schema.match(t).hasMatch()) t.prepend(QStringLiteral("http://"));
  const QUrl u(t, QUrl::StrictMode);
  const QString s = u.scheme().toLower();
  if (!u.isValid() || u.host().isEmpty() || (s != QLatin1String("http") && s != QLatin1String("https")))
    return std::nullopt;
  return u;
}

std::optional<QUrl> urlMail(const QString& adresse) {
  const QString t = adresse.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QUrl u;
  u.setScheme(QStringLiteral("mailto"));
  // The whole text is the address: a "?" or "#" in it is encoded, never read as a query.
  u.setPath(t, QUrl::DecodedMode);
  if (!u.isValid()) return std::nullopt;
  return u;
}

QString texteCourrielPasOuvert(const QString& adresse) {
  return QStringLiteral("La messagerie n'a pas pu être ouverte pour écrire à %1").arg(adresse);
}

QString texteSitePasOuvert(const QString& adresse) {
  return QStringLiteral("Le site %1 n'a pas pu être ouvert").arg(adresse);
}
