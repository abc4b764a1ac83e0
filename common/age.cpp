/*
 * Parses day-first dates and counts completed calendar months.
 */
#include "common/age.h"

#include <QRegularExpression>

namespace age {

QDate lireDate(const QString& texte) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
  const QRegularExpressionMatch m = re.match(texte);
  if (!m.hasMatch()) return {};
  // 31/02/2020 fits the pattern but makes an invalid QDate.
  return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

int moisRevolus(const QDate& naissance, const QDate& jour) {
  int m = (jour.year() - naissance.year()) * 12 + (jour.month() - naissance.month());
  // 31/01 to 28/02 gives 1, less 1 since 28 < 31.
  if (jour.day() < naissance.day()) --m;
  return m;
}

}  // namespace age
