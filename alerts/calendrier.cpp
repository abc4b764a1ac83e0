/*
 * Computes Easter and the public holidays and gives French names to days and months from tables
 * held here, so the system's language has no part in it. JoursFeries dates its movable feasts by
 * counting days from DatePaques and takes the weekdays of the fixed ones from NomJour. DateLongue
 * joins NomJour and MoisAbrege. Nothing is kept between calls but constant tables.
 */
#include "alerts/calendrier.h"

#include <QStringList>
#include <cmath>

namespace calendrier {

// For 2024: a=10, b=20, c=24, then h=4, l=5 and m=0, so n=123. 123/31 gives month 3 and 123%31+1
// gives day 31: 31 March 2024.
QDate DatePaques(qint16 annee) {
  const int y = annee;
  const int a = y % 19, b = y / 100, c = y % 100;
  const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int n = h + l - 7 * m + 114;
  return QDate(y, n / 31, n % 31 + 1);
}

namespace {

// The leading number of a text, rounded to a whole number (as Val reads it); 0 without one.
int valeurEntiere(const QString& texte) {
  QString t = texte.trimmed();
  int fin = 0;
  if (fin < t.size() && (t[fin] == QLatin1Char('-') || t[fin] == QLatin1Char('+'))) ++fin;
  while (fin < t.size() && (t[fin].isDigit() || t[fin] == QLatin1Char('.'))) ++fin;
  bool ok = false;
  const double v = t.left(fin).toDouble(&ok);
  // Beyond any year (11 digits and more): no year, rather than an integer overflow.
  return ok && std::abs(v) < 1e9 ? qRound(v) : 0;
}

QString jourMois(const QDate& d) { return d.toString(QStringLiteral("dd/MM")); }

}  // namespace

QString JoursFeries(const QString& annee) {
  const int y = valeurEntiere(annee);
  // The range is what a qint16 can hold. Outside it the movable feasts keep their names but lose
  // their dates.
  const QDate paques = (y >= 1 && y <= 32767) ? DatePaques(static_cast<qint16>(y)) : QDate();
  // The weekday of a fixed feast is that of the date in the year exactly as typed.
  bool estAnnee = false;
  // toInt wants the whole text to be a number: "2026x" still gets its Easter dates, but its
  // weekdays stay empty.
  const int anneeTexte = annee.toInt(&estAnnee);
  auto jour = [&](int j, int m) {
    const QDate d = estAnnee ? QDate(anneeTexte, m, j) : QDate();
    return d.isValid() ? NomJour(d) : QString();
  };
  auto fixe = [&](int j, int m, const char* nom) {
    return QStringLiteral("%1/%2     %3   (%4);")
        .arg(j, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(nom), jour(j, m));
  };
  auto mobile = [&](int decalage, const char* nom) {
    // With Easter on 31 March 2024, 39 days later is 09/05 and 49 days later is 19/05.
    const QString d = paques.isValid() ? jourMois(paques.addDays(decalage)) : QString();
    return d + QStringLiteral("     ") + QString::fromUtf8(nom) + QLatin1Char(';');
  };
  return fixe(1, 1, "Jour de l'an") + mobile(0, "Pâques") + mobile(1, "Lundi de Pâques") +
         fixe(1, 5, "Fête du travail") + fixe(8, 5, "Victoire 1945") + mobile(39, "Jeudi de l'Ascension") +
         mobile(49, "Pentecôte") + mobile(50, "Lundi de Pentecôte") + fixe(14, 7, "Fête nationale") +
         fixe(15, 8, "Assomption") + fixe(1, 11, "Toussaint") + fixe(11, 11, "Armistice 1918") +
         fixe(25, 12, "Noël");
}

QString NomMois(const QString& mois) {
  static const QStringList noms = {
      QStringLiteral("Janvier"), QStringLiteral("Février"),  QStringLiteral("Mars"),     QStringLiteral("Avril"),
      QStringLiteral("Mai"),     QStringLiteral("Juin"),     QStringLiteral("Juillet"),  QStringLiteral("Aout"),
      QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")};
  for (int i = 0; i < 12; ++i)
    if (mois == QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))) return noms[i];
  return {};
}

QString SansAccents(const QString& texte) {
  // The two texts run in step: É at index 25 is replaced by the E at index 25. A letter added to
  // one needs its partner at the same place in the other.
  static const QString accents = QStringLiteral("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç");
  static const QString simples = QStringLiteral("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc");
  QString r = texte;
  for (QChar& c : r) {
    const qsizetype i = accents.indexOf(c);
    if (i >= 0) c = simples[i];
  }
  return r;
}

QString NomJour(const QDate& date) {
  static const char* const noms[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
  if (!date.isValid()) return {};
  // dayOfWeek counts from 1 for Monday to 7 for Sunday, hence the -1.
  return QString::fromLatin1(noms[date.dayOfWeek() - 1]);
}

QString MoisAbrege(int mois) {
  static const char* const noms[] = {"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                     "juil.", "août", "sept.", "oct.", "nov.", "déc."};
  if (mois < 1 || mois > 12) return {};
  return QString::fromUtf8(noms[mois - 1]);
}

QString DateLongue(const QDate& date) {
  if (!date.isValid()) return {};
  return QStringLiteral("%1 %2 %3 %4").arg(NomJour(date)).arg(date.day()).arg(MoisAbrege(date.month())).arg(date.year());
}

}  // namespace calendrier
