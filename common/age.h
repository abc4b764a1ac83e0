#pragma once
// The age rule shared by the contact card and the alert tool: whole months between a birth
// date and a day, a month counting once its day of the month is reached.
#include <QDate>
#include <QString>

namespace age {

// The date of a "jj/mm/aaaa" text (also "j/m/aaaa", blanks around allowed); invalid otherwise.
QDate lireDate(const QString& texte);

// Whole months from naissance to jour: one less while the day of the month is not reached
// (so whole years are one less before the birthday). Negative when jour is before naissance.
int moisRevolus(const QDate& naissance, const QDate& jour);

}  // namespace age
