#pragma once
// Calendar routines of the name-day and holiday commands and of the alert texts: Easter, the
// French public holidays of a year, French month and weekday names (whatever the system's
// language), and first names compared without their accents.
#include <QDate>
#include <QString>

namespace calendrier {

// Easter Sunday of a Gregorian year (anonymous algorithm of Meeus, Jones and Butcher).
QDate DatePaques(qint16 annee);

// The thirteen public holidays of the year typed (its leading number): each entry "jj/mm",
// five blanks and the name, a fixed feast followed by three blanks and its weekday in
// brackets, each entry ended by ";". The weekday is empty when the text is no year.
QString JoursFeries(const QString& annee);

// "01" to "12" (exactly) give "Janvier" ... "Décembre" ("Aout" without its circumflex);
// anything else an empty text.
QString NomMois(const QString& mois);

// Each accented letter of the French table replaced by its plain letter; the length never
// changes, letters outside the table (ligatures, Ÿ) stay.
QString SansAccents(const QString& texte);

// French names: "lundi" ... "dimanche" (lower case), the month's short name "janv." ...
// "déc.", and a date as "vendredi 18 déc. 2026" (the pattern "dddd d mmm yyyy" of a French
// system).
QString NomJour(const QDate& date);
QString MoisAbrege(int mois);
QString DateLongue(const QDate& date);

}  // namespace calendrier
