/*
 * Converts the three notes, the window settings and the two start options between their files and
 * memory, and decides whether a note is due. Note bytes are decoded to text, cut into a flat list
 * of items and paired up as date and text; saving runs the same path backwards. The due rule works
 * on the typed date alone: NoteEchue asks convertirDate, which splits off a time and leaves the
 * day to lireJour. Settings and options go through the reglages layer, and only the settings keep
 * state between calls, in one tracker shared by reading and writing.
 */
#include "notes/fichiersnotes.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

#include "platform/cp1252.h"
#include "platform/lignefichier.h"
#include "platform/reglages.h"
#include "platform/systeme.h"

namespace notes {

QString cheminNotes() { return systeme::fichierProgramme(QStringLiteral("Memorette.txt")); }
QString cheminConfig() { return systeme::fichierProgramme(QStringLiteral("Memorette.cfg")); }
QString cheminOptions() { return systeme::fichierProgramme(QStringLiteral("Memorette.ini")); }

// ---------------------------------------------------------------- Memorette.txt
namespace {
constexpr QChar kQ = QLatin1Char('"');

bool finDeLigne(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

struct Item {
  bool cite = false;
  QString valeur;
};

// The items in reading order: commas and line ends separate them; a quoted item may hold
// commas, line breaks and doubled quotes; what follows its closing quote up to the separator
// is dropped.
QList<Item> items(const QString& t) {
  QList<Item> r;
  const qsizetype n = t.size();
  qsizetype i = 0;
  // Consumes at most one separator, with CR LF counting as one. A blank line therefore yields an
  // empty item, while a line end that closes the text adds none.
  auto separateur = [&] {
    if (i < n && t[i] == QLatin1Char(',')) ++i;
    else if (i < n && t[i] == QLatin1Char('\r')) i += (i + 1 < n && t[i + 1] == QLatin1Char('\n')) ? 2 : 1;
    else if (i < n && t[i] == QLatin1Char('\n')) ++i;
  };
  while (i < n) {
    while (i < n && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('\t'))) ++i;
    Item it;
    if (i < n && t[i] == kQ) {
      it.cite = true;
      ++i;
      while (i < n) {
        // A doubled quote is content and a single one closes the item: "a""b" gives a"b. An item
        // that is never closed runs to the end of the text.
        if (t[i] == kQ) {
          if (i + 1 < n && t[i + 1] == kQ) {
            it.valeur += kQ;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        it.valeur += t[i++];
      }
      // CR LF has to go first: replacing lone CRs before it would turn each CR LF into two line
      // breaks.
      it.valeur.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      it.valeur.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      while (i < n && t[i] != QLatin1Char(',') && !finDeLigne(t[i])) ++i;
    } else {
      const qsizetype debut = i;
      while (i < n && t[i] != QLatin1Char(',') && !finDeLigne(t[i])) ++i;
      it.valeur = t.mid(debut, i - debut).trimmed();
    }
    separateur();
    r << it;
  }
  return r;
}

// The reverse of the quoted branch of items(). Breaks are first brought down to "\n" so that a CR
// LF already in the text does not come out as CR CR LF.
QString citer(const QString& v) {
  QString s = v;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  s.replace(kQ, QStringLiteral("\"\""));
  return kQ + s + kQ;
}
}  // namespace

// Items 2k and 2k+1 are the date and text of note k, so items 4 and 5 fill the third note. Items
// beyond the sixth are ignored here; lireNotes refuses such a file beforehand.
TroisNotes analyserNotes(const QString& texte) {
  const QList<Item> l = items(texte);
  TroisNotes n;
  for (int k = 0; k < 3; ++k) {
    if (2 * k < l.size()) {
      const Item& d = l[2 * k];
      // A quoted empty item is a date that is present but empty, while an unquoted empty one
      // leaves nullopt. formaterNotes writes the two differently, so the distinction survives a
      // save.
      if (d.cite || !d.valeur.isEmpty()) n[k].date = d.valeur;
    }
    if (2 * k + 1 < l.size()) n[k].texte = l[2 * k + 1].valeur;
  }
  return n;
}

// The comma is written even without a date; otherwise the text would be read back as the date and
// every later item would shift.
QString formaterNotes(const TroisNotes& n) {
  QString t;
  for (const Note& x : n) t += (x.date ? citer(*x.date) : QString()) + QLatin1Char(',') + citer(x.texte) + QStringLiteral("\r\n");
  return t;
}

QByteArray encoderNotes(const TroisNotes& n) {
  return cp1252::encoderAuto(formaterNotes(n));
}

TroisNotes decoderNotes(const QByteArray& octets) { return analyserNotes(cp1252::decoderAuto(octets)); }

namespace {
// Memorette.txt as this program and the older one write it: at most six items, each a quoted
// text or nothing (a note without a date). Another file's text (a settings file, a letter) has
// items of its own that are neither.
bool notesDeLeurForme(const QString& texte) {
  const QList<Item> l = items(texte);
  // Counts empty items too: a blank line after three complete notes makes a seventh item and the
  // file is refused.
  if (l.size() > 6) return false;
  for (const Item& i : l)
    if (!i.cite && !i.valeur.isEmpty()) return false;
  return true;
}
}  // namespace

LectureNotes lireNotes(const QString& chemin) {
  LectureNotes r;
  const cp1252::TexteLu t = cp1252::lireTexte(chemin, cp1252::kLimiteNotes);
  r.forme = t.forme;
  r.erreur = t.detail;
  // A missing file keeps etat at Absent with three empty notes. The distinction from Illisible
  // matters to the caller: FrmMemorette refuses to write the notes for the rest of the run only
  // after Illisible.
  if (t.forme == cp1252::Forme::Absent) return r;
  // Read in its own form, or not at all: never garbage shown as notes, nor empty notes in place
  // of notes that could not be read (which the next save would write over them).
  if (t.lu() && !notesDeLeurForme(t.texte)) r.forme = cp1252::Forme::Endommage;
  if (r.forme != cp1252::Forme::Texte) {
    r.etat = Etat::Illisible;
    return r;
  }
  r.etat = Etat::Lu;
  // Read as ever: unmarked bytes that are valid UTF-8 (from a Linux tool) are UTF-8.
  r.notes = decoderNotes(t.octets);
  return r;
}

bool ecrireNotes(const TroisNotes& n, QString* erreur, const QString& chemin) {
  return cp1252::ecrireOctets(chemin, encoderNotes(n), erreur);
}

// ---------------------------------------------------------------- due rule
namespace {
// The two strings run in parallel, so a letter added to one needs its counterpart at the same
// index in the other. Only lower case is covered; convertirDate lowers the text first.
QString sansAccents(QString s) {
  static const QString avec = QStringLiteral("éèêëàâäûùüôöîïç");
  static const QString sans = QStringLiteral("eeeeaaauuuooiic");
  for (QChar& c : s) {
    const qsizetype k = avec.indexOf(c);
    if (k >= 0) c = sans[k];
  }
  return s;
}

// Returns 1 to 12, or 0 when the name is unknown, ambiguous or shorter than three letters. "juil"
// gives 7, "jui" gives 0.
int moisDe(const QString& nom) {
  static const char* kMois[] = {"janvier", "fevrier", "mars",      "avril",   "mai",      "juin",
                                "juillet", "aout",    "septembre", "octobre", "novembre", "decembre"};
  const QString n = sansAccents(nom);
  if (n.size() < 3) return 0;
  int trouve = 0;
  for (int m = 0; m < 12; ++m) {
    const QString complet = QLatin1String(kMois[m]);
    if (complet == n) return m + 1;
    if (complet.startsWith(n)) {
      if (trouve) return 0;  // "jui": June or July
      trouve = m + 1;
    }
  }
  return trouve;
}

// "24" gives 2024 and "30" gives 1930; three- and four-digit years from 100 up are kept as they
// are.
int annee(const QString& a, const QDate& aujourdhui) {
  if (a.isEmpty()) return aujourdhui.year();
  const int y = a.toInt();
  if (y < 100) return y < 30 ? 2000 + y : 1900 + y;
  return y;
}

// The first pattern that matches decides, with no second try: 12/25 is read as day 12 of month 25
// and comes back invalid, not swapped. A four-digit year in front cannot match the day-first
// pattern, so 2024-12-25 reaches the second one. Callers must check isValid().
QDate lireJour(const QString& t, const QDate& aujourdhui) {
  static const QRegularExpression chiffres(
      QStringLiteral("^(\\d{1,2})[/.\\- ](\\d{1,2})(?:[/.\\- ](\\d{1,4}))?$"));
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})[/.\\-](\\d{1,2})[/.\\-](\\d{1,2})$"));
  static const QRegularExpression nom(
      QStringLiteral("^(\\d{1,2})(?:er)?[ /.\\-]?(\\p{L}+)\\.?(?:[ /.\\-](\\d{1,4}))?$"));
  QRegularExpressionMatch m = chiffres.match(t);
  if (m.hasMatch())
    return QDate(annee(m.captured(3), aujourdhui), m.captured(2).toInt(), m.captured(1).toInt());
  m = iso.match(t);
  if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  m = nom.match(t);
  if (m.hasMatch()) {
    const int mois = moisDe(m.captured(2));
    if (mois) return QDate(annee(m.captured(3), aujourdhui), mois, m.captured(1).toInt());
  }
  return {};
}
}  // namespace

std::optional<QDateTime> convertirDate(const QString& brut, const QDate& aujourdhui) {
  QString t = brut.simplified().toLower();
  if (t.isEmpty()) return std::nullopt;
  // The leading group is lazy so that the time gets all its digits: in "25/12/2024 18:30" a greedy
  // one would keep "25/12/2024 1" and leave 8:30.
  static const QRegularExpression heure(QStringLiteral("^(.*?)\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
  QTime h(0, 0);
  bool aHeure = false;
  const QRegularExpressionMatch m = heure.match(t);
  if (m.hasMatch()) {
    h = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    // An impossible time such as 25:00 rejects the whole entry, even when the day before it is
    // good.
    if (!h.isValid()) return std::nullopt;
    aHeure = true;
    t = m.captured(1).trimmed();
  }
  // The 1899 day lies far in the past, so a time alone never holds a note back in NoteEchue.
  if (t.isEmpty()) return aHeure ? std::optional<QDateTime>(QDateTime(QDate(1899, 12, 30), h)) : std::nullopt;
  const QDate d = lireJour(t, aujourdhui);
  if (!d.isValid()) return std::nullopt;
  return QDateTime(d, h);
}

bool NoteEchue(const std::optional<QString>& date, const QString& texte, const QDate& aujourdhui) {
  if (date) {
    const auto d = convertirDate(*date, aujourdhui);
    // A date that is present but empty ends here as well, and makes the note due even without
    // text; nullopt goes on to the text test instead.
    if (!d) return true;
    // Compared with midnight at the start of today: "25/12/2024 18:30" is still ahead throughout
    // the 25th and has come on the 26th.
    if (*d > QDateTime(aujourdhui, QTime(0, 0))) return false;
  }
  return !texte.isEmpty();
}

// ---------------------------------------------------------------- Memorette.cfg
Config analyserConfig(const QString& texte, int* itemsLus) {
  Config c;
  const QStringList v = lignefichier::analyser(texte);
  int k = 0;
  // Position gives the meaning: k / 3 picks the setting and k % 3 the note, so item 7 is the left
  // of the second note. That is why a bad item ends the loop instead of being skipped.
  for (; k < 18 && k < v.size(); ++k) {
    const QString s = v[k].trimmed();
    bool ok = false;
    const double x = s.toDouble(&ok);
    if (s.isEmpty() || !ok || !std::isfinite(x)) break;
    const int i = k % 3;
    // Beyond any bound below: rounded to a value every bound refuses (llround would overflow).
    const long long e = std::fabs(x) < 1e15 ? std::llround(x) : std::numeric_limits<long long>::max();
    switch (k / 3) {
      case 0:
        if (x >= kPoliceMin && x <= kPoliceMax) c.taillePolice[i] = x;
        break;
      case 1:
        // Tops and lefts may be negative, as on a screen placed above or left of the main one;
        // heights and widths must be positive.
        if (std::llabs(e) <= kTwipsMax) c.posHaut[i] = int(e);
        break;
      case 2:
        if (std::llabs(e) <= kTwipsMax) c.posGauche[i] = int(e);
        break;
      case 3:
        if (e > 0 && e <= kTwipsMax) c.hauteur[i] = int(e);
        break;
      case 4:
        if (e > 0 && e <= kTwipsMax) c.largeur[i] = int(e);
        break;
      default:
        if (e == -1 || e == -2) c.insererApres[i] = int(e);
        break;
    }
  }
  // Counts the items consumed, including out-of-range ones whose default was kept, so 18 does not
  // mean that all values were applied.
  if (itemsLus) *itemsLus = k;
  return c;
}

QString formaterConfig(const Config& c) {
  QStringList l;
  for (double t : c.taillePolice) l << QString::number(t, 'g', 7);  // always a point
  for (const auto* a : {&c.posHaut, &c.posGauche, &c.hauteur, &c.largeur, &c.insererApres})
    for (int v : *a) l << QString::number(v);
  return l.join(QLatin1Char(','));
}

namespace {
// Created on first use and kept for the run. lireConfig and ecrireConfig must share this one
// object, since a write covers only what changed since the read; each sets the path before using
// it.
reglages::Suivi& suiviConfig() {
  static reglages::Suivi s(reglages::memoretteCfg(), QString());
  return s;
}

// The order is that of the file, three values per setting. It must stay in step with
// formaterConfig, the cases of analyserConfig and the offsets in configDe.
QVariantList valeursConfig(const Config& c) {
  QVariantList l;
  for (double t : c.taillePolice) l << t;
  for (const auto* a : {&c.posHaut, &c.posGauche, &c.hauteur, &c.largeur, &c.insererApres})
    for (int v : *a) l << double(v);
  return l;
}

// Needs at least 18 values, as it indexes without checking the size; l[7], for example, is
// posGauche[1].
Config configDe(const QVariantList& l) {
  Config c;
  for (int i = 0; i < 3; ++i) {
    c.taillePolice[i] = l[i].toDouble();
    c.posHaut[i] = int(std::llround(l[3 + i].toDouble()));
    c.posGauche[i] = int(std::llround(l[6 + i].toDouble()));
    c.hauteur[i] = int(std::llround(l[9 + i].toDouble()));
    c.largeur[i] = int(std::llround(l[12 + i].toDouble()));
    c.insererApres[i] = int(std::llround(l[15 + i].toDouble()));
  }
  return c;
}
}  // namespace

LectureConfig lireConfig(const QString& chemin) {
  LectureConfig r;
  suiviConfig().setChemin(chemin);
  const reglages::Lecture l = suiviConfig().lire();
  r.forme = l.forme;
  r.horsLimites = l.horsLimites;
  r.present = l.lu();
  // Done whether or not the file was read, so the list must be complete, defaults included, in
  // every case.
  r.config = configDe(l.valeurs);
  r.itemsLus = l.nombreLues();
  return r;
}

bool ecrireConfig(const Config& c, QString* erreur, const QString& chemin) {
  suiviConfig().setChemin(chemin);
  return suiviConfig().enregistrerSansMot(valeursConfig(c), erreur);
}

// ---------------------------------------------------------------- Memorette.ini
namespace {
Options options(const reglages::Lecture& l) { return {l.valeurs[0].toInt(), l.valeurs[1].toInt()}; }
}  // namespace

Options lireOptions(const QString& chemin) { return options(reglages::lire(reglages::memoretteIni(), chemin)); }

Options lireOptionsOuSignaler(QWidget* parent) {
  return options(reglages::lireOuSignaler(reglages::memoretteIni(), cheminOptions(), parent));
}

// The keys are the item positions that options() reads, 0 and 1. Passing only the differences
// leaves an option changed in the file by another program as it is, unless this call changes it
// too.
bool ecrireOptions(const Options& avant, const Options& apres, QString* pourquoi) {
  QMap<int, QVariant> changes;
  if (apres.lancerDW != avant.lancerDW) changes.insert(0, apres.lancerDW);
  if (apres.associer != avant.associer) changes.insert(1, apres.associer);
  return reglages::modifier(reglages::memoretteIni(), cheminOptions(), changes, pourquoi);
}

}  // namespace notes
