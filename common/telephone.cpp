#include "common/telephone.h"

#include <QList>
#include <QStringList>

namespace {
bool chiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool signeModem(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('#') || c == QLatin1Char(','); }
bool separateur(QChar c) { return c.isSpace() || QStringLiteral(".-_/()").contains(c); }

// A typed text in three parts: the words before the number ("tél. :"), the number, the words
// after it ("poste 12", "FLEURS", from its first letter or the bracket that opens them).
struct Parties {
  QString avant;
  QStringView numero;
  QString apres;
};

Parties decouper(const QString& t) {
  qsizetype lettre = 0, chiffre1 = 0;
  while (lettre < t.size() && !t[lettre].isLetter()) ++lettre;
  while (chiffre1 < t.size() && !chiffre(t[chiffre1])) ++chiffre1;
  qsizetype debut = 0;
  if (lettre < chiffre1 && chiffre1 < t.size()) {
    // Words before the digits: the number begins at its digits, or at the signs just before.
    debut = chiffre1;
    while (debut > lettre && QStringLiteral("+*#(").contains(t[debut - 1])) --debut;
  }
  qsizetype fin = debut;
  while (fin < t.size() && !t[fin].isLetter()) ++fin;
  if (fin < t.size() && fin > debut && t[fin - 1] == QLatin1Char('(')) --fin;
  return {t.left(debut).trimmed(), QStringView(t).mid(debut, fin - debut), t.mid(fin).trimmed()};
}

// A typed number read as the modem sees it: the international prefix, runs of digits (the
// separators between digits dropped) and the modem's own characters, in order.
struct Jeton {
  enum Genre { Plus, Chiffres, Signe } genre;
  QString texte;
};

// A "(0)", blanks allowed inside, at position i: the position after it, or -1.
qsizetype apresZero(QStringView t, qsizetype i) {
  auto blancs = [&](qsizetype j) {
    while (j < t.size() && t[j].isSpace()) ++j;
    return j;
  };
  if (t[i] != QLatin1Char('(')) return -1;
  qsizetype j = blancs(i + 1);
  if (j >= t.size() || t[j] != QLatin1Char('0')) return -1;
  j = blancs(j + 1);
  return j < t.size() && t[j] == QLatin1Char(')') ? j + 1 : -1;
}

QList<Jeton> lire(QStringView t) {
  QList<Jeton> l;
  bool unChiffre = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    const bool enSuite = !l.isEmpty() && l.last().genre == Jeton::Chiffres;
    if (chiffre(c)) {
      if (!enSuite) l.append(Jeton{Jeton::Chiffres, {}});
      l.last().texte += c;
      unChiffre = true;
    } else if (signeModem(c)) {
      l.append(Jeton{Jeton::Signe, QString(c)});
    } else if (c == QLatin1Char('+')) {
      // The prefix only stands before the digits of a run, and only when digits follow it;
      // elsewhere a "+" separates nothing worth dialling.
      if (enSuite || (!l.isEmpty() && l.last().genre == Jeton::Plus)) continue;
      qsizetype j = i + 1;
      while (j < t.size() && !chiffre(t[j]) && !signeModem(t[j])) ++j;
      if (j < t.size() && chiffre(t[j])) l.append(Jeton{Jeton::Plus, QStringLiteral("+")});
    } else if (enSuite) {
      // The trunk 0 after a country code is dialled only inside the country.
      const QString& run = l.last().texte;
      const bool plus = l.size() >= 2 && l[l.size() - 2].genre == Jeton::Plus;
      const bool indicatif = plus ? !run.isEmpty() : run.startsWith(QLatin1String("00")) && run.size() > 2;
      const qsizetype fin = indicatif ? apresZero(t, i) : -1;
      if (fin > 0) i = fin - 1;
    }
    // Anything else separates.
  }
  if (!unChiffre) l.clear();
  return l;
}

// The digits two by two from the left, the first alone when their count is odd.
QString grouper(QStringView chiffres, const QString& liaison) {
  QStringList groupes;
  qsizetype i = 0;
  if (chiffres.size() % 2 == 1) groupes << chiffres.left(1).toString(), i = 1;
  for (; i < chiffres.size(); i += 2) groupes << chiffres.mid(i, 2).toString();
  return groupes.join(liaison);
}

// The length of the country code that begins these digits (country codes are prefix-free).
qsizetype longueurIndicatif(QStringView d) {
  if (d.isEmpty()) return 0;
  if (d[0] == QLatin1Char('1') || d[0] == QLatin1Char('7')) return 1;
  static const QStringList deux = {
      QStringLiteral("20"), QStringLiteral("27"), QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("32"),
      QStringLiteral("33"), QStringLiteral("34"), QStringLiteral("36"), QStringLiteral("39"), QStringLiteral("40"),
      QStringLiteral("41"), QStringLiteral("43"), QStringLiteral("44"), QStringLiteral("45"), QStringLiteral("46"),
      QStringLiteral("47"), QStringLiteral("48"), QStringLiteral("49"), QStringLiteral("51"), QStringLiteral("52"),
      QStringLiteral("53"), QStringLiteral("54"), QStringLiteral("55"), QStringLiteral("56"), QStringLiteral("57"),
      QStringLiteral("58"), QStringLiteral("60"), QStringLiteral("61"), QStringLiteral("62"), QStringLiteral("63"),
      QStringLiteral("64"), QStringLiteral("65"), QStringLiteral("66"), QStringLiteral("81"), QStringLiteral("82"),
      QStringLiteral("84"), QStringLiteral("86"), QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("92"),
      QStringLiteral("93"), QStringLiteral("94"), QStringLiteral("95"), QStringLiteral("98")};
  if (d.size() >= 2 && deux.contains(d.left(2).toString())) return 2;
  return std::min<qsizetype>(3, d.size());
}

// The country code apart, then the number in the country grouped.
QString international(const QString& prefixe, QStringView chiffres, const QString& liaison) {
  const qsizetype n = longueurIndicatif(chiffres);
  QString r = prefixe;
  if (n == 0) return r;
  if (prefixe != QLatin1String("+")) r += liaison;
  r += chiffres.left(n);
  if (chiffres.size() > n) r += liaison + grouper(chiffres.mid(n), liaison);
  return r;
}
}  // namespace

QString texteTelephone(const QString& numero, const QString& liaison) {
  const Parties p = decouper(numero);
  const QList<Jeton> jetons = lire(p.numero);
  QString r;
  for (qsizetype i = 0; i < jetons.size(); ++i) {
    const Jeton& j = jetons[i];
    if (j.genre == Jeton::Signe) {
      r += j.texte;
    } else if (j.genre == Jeton::Plus) {
      r += international(QStringLiteral("+"), jetons.value(i + 1).texte, liaison);
      ++i;
    } else if (j.texte.startsWith(QLatin1String("00"))) {
      r += international(QStringLiteral("00"), QStringView(j.texte).mid(2), liaison);
    } else {
      r += grouper(j.texte, liaison);
    }
  }
  QStringList l;
  for (const QString& x : {p.avant, r, p.apres})
    if (!x.isEmpty()) l << x;
  return l.isEmpty() ? QStringLiteral("") : l.join(QLatin1Char(' '));  // an empty text, not Null
}

namespace telephone {

QString chaineNumerotation(const QString& numero) {
  QString r;
  for (const Jeton& j : lire(decouper(numero).numero)) r += j.genre == Jeton::Plus ? QStringLiteral("00") : j.texte;
  return r;
}

QString nonCompose(const QString& numero) {
  const Parties p = decouper(numero);
  return p.avant.isEmpty() || p.apres.isEmpty() ? p.avant + p.apres : p.avant + QLatin1Char(' ') + p.apres;
}

bool estNumero(const QString& texte, const QString& liaison) {
  const QString t = texte.trimmed();
  if (t.isEmpty()) return false;
  const QChar d = t[0];
  if (!(chiffre(d) || signeModem(d) || d == QLatin1Char('+') || d == QLatin1Char('('))) return false;
  const Parties p = decouper(t);
  for (const QChar c : p.numero)
    if (!chiffre(c) && !signeModem(c) && c != QLatin1Char('+') && !separateur(c) && !liaison.contains(c)) return false;
  // The words after a number ("poste 12", "FLEURS") may hold anything but an address.
  return !p.apres.contains(QLatin1Char('@'));
}

}  // namespace telephone
