#include "common/telephone.h"

#include <QVarLengthArray>

namespace {
// On a text already read by lu(): digits are ASCII there.
bool chiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool signeModem(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('#') || c == QLatin1Char(','); }
bool barre(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char(';'); }

// A "/" or a ";" parts two numbers ("06 12 34 56 78 / 06 98 76 54 32", "06 12 34 56 78 ; 07 11 22
// 33 44") when six digits or more stand on each side of it, those after it up to the next same
// character, letter or modem sign; with fewer it only separates ("01/23/45/67/89", "030/1234567",
// a stored number whose separator holds a "/" or a ";"). The second number may hold the other
// one ("06 12 34 56 78 ; 030/1234567").
constexpr int kChiffresAutourBarre = 6;

// Whether the "/" or ";" at i, after avant digits of the number, begins a second number.
bool secondNumero(QStringView t, qsizetype i, int avant) {
  if (avant < kChiffresAutourBarre) return false;
  int apres = 0;
  for (qsizetype j = i + 1; j < t.size() && t[j] != t[i] && !t[j].isLetter() && !signeModem(t[j]); ++j)
    if (chiffre(t[j])) ++apres;
  return apres >= kChiffresAutourBarre;
}

// A typed text in three parts: the words before the number ("tél. :"), the number, the words
// after it ("poste 12", "FLEURS", from its first letter or the bracket that opens them) or the
// second number after a "/" or a ";".
struct Parties {
  QStringView avant;
  QStringView numero;
  QStringView apres;
};

// t as lu() reads it, cut at the same places as brut, the text as typed: the words come from brut.
Parties decouper(QStringView t, QStringView brut) {
  qsizetype lettre = 0, chiffre1 = 0;
  while (lettre < t.size() && !t[lettre].isLetter()) ++lettre;
  while (chiffre1 < t.size() && !chiffre(t[chiffre1])) ++chiffre1;
  qsizetype debut = 0;
  if (lettre < chiffre1 && chiffre1 < t.size()) {
    // Words before the digits: the number begins at its digits, or at the signs just before.
    debut = chiffre1;
    while (debut > lettre && QStringView(u"+*#(").contains(t[debut - 1])) --debut;
  }
  qsizetype fin = debut;
  int chiffres = 0;
  for (; fin < t.size() && !t[fin].isLetter(); ++fin) {
    if (chiffre(t[fin])) ++chiffres;
    else if (barre(t[fin]) && secondNumero(t, fin, chiffres)) break;
  }
  if (fin < t.size() && fin > debut && t[fin].isLetter() && t[fin - 1] == QLatin1Char('(')) --fin;
  return {brut.left(debut).trimmed(), t.mid(debut, fin - debut), brut.mid(fin).trimmed()};
}

// A typed number read as the modem sees it: the international prefix, runs of digits (the
// separators between digits dropped) and the modem's own characters, in order. The digits of
// every run are laid end to end in one buffer, each token naming its part of it.
struct Jeton {
  enum Genre { Plus, Chiffres, Signe } genre;
  qsizetype debut = 0, fin = 0;  // Chiffres: its digits in Lecture::chiffres
  QChar signe;
};
struct Lecture {
  QVarLengthArray<Jeton, 8> jetons;
  QVarLengthArray<QChar, 40> chiffres;
  QStringView run(const Jeton& j) const { return QStringView(chiffres.data() + j.debut, j.fin - j.debut); }
  QStringView run(qsizetype i) const {
    return i < jetons.size() && jetons[i].genre == Jeton::Chiffres ? run(jetons[i]) : QStringView();
  }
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

void lire(QStringView t, Lecture& l) {
  bool unChiffre = false;
  auto ajouterChiffre = [&](QChar c) {
    if (l.jetons.isEmpty() || l.jetons.last().genre != Jeton::Chiffres)
      l.jetons.append(Jeton{Jeton::Chiffres, l.chiffres.size(), l.chiffres.size(), {}});
    l.chiffres.append(c);
    l.jetons.last().fin = l.chiffres.size();
  };
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    const bool enSuite = !l.jetons.isEmpty() && l.jetons.last().genre == Jeton::Chiffres;
    if (chiffre(c)) {
      ajouterChiffre(c);
      unChiffre = true;
    } else if (signeModem(c)) {
      l.jetons.append(Jeton{Jeton::Signe, 0, 0, c});
    } else if (c == QLatin1Char('+')) {
      // The prefix only stands before the digits of a run, and only before a country code
      // (never begun by 0); elsewhere a "+" separates nothing worth dialling.
      if (enSuite || (!l.jetons.isEmpty() && l.jetons.last().genre == Jeton::Plus)) continue;
      qsizetype j = i + 1;
      while (j < t.size() && !chiffre(t[j]) && !signeModem(t[j])) ++j;
      if (j < t.size() && chiffre(t[j]) && t[j] != QLatin1Char('0')) l.jetons.append(Jeton{Jeton::Plus, 0, 0, c});
    } else if (c == QLatin1Char('(')) {
      const qsizetype fin = apresZero(t, i);
      if (fin < 0) continue;
      i = fin - 1;
      // The trunk 0 after a country code is dialled only inside the country; without a country
      // code it is dialled, but is no number on its own ("(0)", "+ (0)").
      const bool plus = l.jetons.size() >= 2 && l.jetons[l.jetons.size() - 2].genre == Jeton::Plus;
      const QStringView run = enSuite ? l.run(l.jetons.last()) : QStringView();
      const bool indicatif = enSuite && (plus || (run.startsWith(u"00") && run.size() > 2));
      if (!indicatif) ajouterChiffre(QLatin1Char('0'));
    }
    // Anything else separates.
  }
  if (!unChiffre) l.jetons.clear();
}

// The digits two by two from the left, the first alone when their count is odd.
void grouper(QString& r, QStringView chiffres, const QString& liaison) {
  qsizetype i = 0;
  if (chiffres.size() % 2 == 1) r += chiffres.first(1), i = 1;
  for (; i < chiffres.size(); i += 2) {
    if (i > 0) r += liaison;
    r += chiffres.mid(i, 2);
  }
}

// The length of the country code that begins these digits (country codes are prefix-free).
qsizetype longueurIndicatif(QStringView d) {
  if (d.isEmpty()) return 0;
  if (d[0] == QLatin1Char('1') || d[0] == QLatin1Char('7')) return 1;
  static const char16_t* const deux[] = {u"20", u"27", u"30", u"31", u"32", u"33", u"34", u"36", u"39", u"40", u"41",
                                         u"43", u"44", u"45", u"46", u"47", u"48", u"49", u"51", u"52", u"53", u"54",
                                         u"55", u"56", u"57", u"58", u"60", u"61", u"62", u"63", u"64", u"65", u"66",
                                         u"81", u"82", u"84", u"86", u"90", u"91", u"92", u"93", u"94", u"95", u"98"};
  if (d.size() >= 2)
    for (const char16_t* x : deux)
      if (d.first(2) == QStringView(x)) return 2;
  return std::min<qsizetype>(3, d.size());
}

// The country code apart, then the number in the country grouped.
void international(QString& r, QStringView prefixe, QStringView chiffres, const QString& liaison) {
  const qsizetype n = longueurIndicatif(chiffres);
  r += prefixe;
  if (n == 0) return;
  if (prefixe != u"+") r += liaison;
  r += chiffres.first(n);
  if (chiffres.size() > n) {
    r += liaison;
    grouper(r, chiffres.mid(n), liaison);
  }
}

// The common stored form: digits and plain separators only, no international prefix. The
// digits in d; false when the text needs the whole reading.
bool simple(QStringView t, QVarLengthArray<QChar, 40>& d) {
  for (const QChar c : t) {
    if (chiffre(c))
      d.append(c);
    else if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
      return false;
  }
  return !d.isEmpty() && !(d.size() >= 2 && d[0] == QLatin1Char('0') && d[1] == QLatin1Char('0'));
}

// telephone::estNumero on texts read by lu().
bool estNumeroLu(QStringView t, QStringView liaison) {
  bool unChiffre = false, uneLettre = false, arobase = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    // The separator's own characters are part of a stored number, whatever they are.
    if (!liaison.isEmpty() && t.mid(i).startsWith(liaison)) {
      i += liaison.size() - 1;
      continue;
    }
    arobase = arobase || t[i] == QLatin1Char('@');
    unChiffre = unChiffre || chiffre(t[i]);
    uneLettre = uneLettre || t[i].isLetter();
  }
  return uneLettre ? unChiffre && !arobase : true;
}
}  // namespace

QString texteTelephone(const QString& numero, const QString& liaison) {
  QString r;
  const QString t = telephone::lu(numero);
  {
    // Renumbering reads every stored number: this form skips the parts and tokens.
    QVarLengthArray<QChar, 40> d;
    if (simple(t, d)) {
      r.reserve(d.size() + (d.size() / 2) * liaison.size());
      grouper(r, QStringView(d.data(), d.size()), liaison);
      return r;
    }
  }
  const Parties p = decouper(t, numero);
  Lecture l;
  if (estNumeroLu(t, telephone::lu(liaison))) lire(p.numero, l);
  // Without a digit to dial, or for an address, nothing is formed: the text stays as typed
  // ("+", "tél.", "06jean@free.fr").
  if (l.jetons.isEmpty()) {
    r = numero.trimmed();
    return r.isNull() ? QStringLiteral("") : r;  // an empty text, not Null
  }
  r.reserve(numero.size() + 8 * liaison.size());
  r += p.avant;
  if (!r.isEmpty()) r += QLatin1Char(' ');
  for (qsizetype i = 0; i < l.jetons.size(); ++i) {
    const Jeton& j = l.jetons[i];
    if (j.genre == Jeton::Signe) {
      r += j.signe;
    } else if (j.genre == Jeton::Plus) {
      international(r, u"+", l.run(i + 1), liaison);
      ++i;
    } else if (l.run(j).startsWith(u"00")) {
      international(r, u"00", l.run(j).mid(2), liaison);
    } else {
      grouper(r, l.run(j), liaison);
    }
  }
  if (!p.apres.isEmpty()) {
    r += QLatin1Char(' ');
    r += p.apres;
  }
  return r;
}

namespace telephone {

QString lu(const QString& texte) {
  qsizetype i = 0;
  while (i < texte.size() && texte[i].unicode() < 0x80) ++i;
  if (i == texte.size()) return texte;  // shared, not copied: most stored numbers
  QString r = texte;
  for (; i < r.size(); ++i) {
    const QChar c = r[i];
    if (c.isHighSurrogate() && i + 1 < r.size() && r[i + 1].isLowSurrogate()) {
      // Outside the BMP: both halves stand for the character (a digit's second half separates).
      const char32_t u = QChar::surrogateToUcs4(c, r[i + 1]);
      if (QChar::category(u) == QChar::Number_DecimalDigit) {
        r[i] = QChar(char16_t(u'0' + QChar::digitValue(u)));
        r[i + 1] = QLatin1Char(' ');
      } else if (QChar::isLetter(u)) {
        r[i] = r[i + 1] = QLatin1Char('x');
      }
      ++i;
    } else if (c.category() == QChar::Number_DecimalDigit) {
      r[i] = QChar(char16_t(u'0' + c.digitValue()));
    } else if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) {
      r[i] = QChar(char16_t(c.unicode() - 0xFEE0));  // the full-width forms of ASCII
    }
  }
  return r;
}

QString chaineNumerotation(const QString& numero) {
  const QString t = lu(numero);
  Lecture l;
  lire(decouper(t, numero).numero, l);
  QString r;
  for (const Jeton& j : l.jetons)
    if (j.genre == Jeton::Plus)
      r += u"00";
    else if (j.genre == Jeton::Signe)
      r += j.signe;
    else
      r += l.run(j);
  return r;
}

QString nonCompose(const QString& numero) {
  const Parties p = decouper(lu(numero), numero);
  QString r = p.avant.toString();
  if (!r.isEmpty() && !p.apres.isEmpty()) r += QLatin1Char(' ');
  r += p.apres;
  return r;
}

bool estNumero(const QString& texte, const QString& liaison) { return estNumeroLu(lu(texte), lu(liaison)); }

}  // namespace telephone
