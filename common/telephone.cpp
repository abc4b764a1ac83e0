#include "common/telephone.h"

#include <QStringList>

QString texteTelephone(const QString& numero, const QString& liaison) {
  QString chiffres;
  chiffres.reserve(numero.size());
  for (const QChar c : numero)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) chiffres += c;
  if (chiffres.isEmpty()) return QStringLiteral("");  // an empty text, not Null
  QStringList groupes;
  qsizetype i = 0;
  if (chiffres.size() % 2 == 1) groupes << chiffres.left(1), i = 1;
  for (; i < chiffres.size(); i += 2) groupes << chiffres.mid(i, 2);
  return groupes.join(liaison);
}
