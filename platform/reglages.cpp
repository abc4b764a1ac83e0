#include "platform/reglages.h"

#include <QDir>
#include <QMap>
#include <algorithm>
#include <cmath>

#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/lignefichier.h"

namespace reglages {
namespace {

Valeur entier(double min, double max, int defaut) { return {Type::Entier, min, max, defaut}; }
Valeur reel(double min, double max, double defaut) { return {Type::Reel, min, max, defaut}; }
Valeur texte(const QString& defaut, qsizetype longueurMax, std::function<bool(const QString&)> accepte = {}) {
  Valeur v{Type::Texte, 0, 0, defaut, longueurMax};
  v.accepte = std::move(accepte);
  return v;
}

// One value as the file holds it.
struct Item {
  QString texte;
  bool guillemets = false;
  bool entier = true;  // nothing but blanks after its closing quote, a quote closed
};

// The values of a text written by Write #: texts in double quotes, numbers bare, separated by
// commas, lines ended by CR LF (or LF). An empty line gives no value.
QList<Item> analyser(const QString& t) {
  QList<Item> r;
  const qsizetype n = t.size();
  qsizetype i = 0;
  auto fin = [&](qsizetype k) { return t[k] == QLatin1Char('\r') || t[k] == QLatin1Char('\n'); };
  auto blanc = [&](qsizetype k) { return t[k] == QLatin1Char(' ') || t[k] == QLatin1Char('\t'); };
  bool apresVirgule = false;
  while (i < n) {
    while (i < n && blanc(i)) ++i;
    if (i >= n) break;
    if (fin(i)) {
      if (apresVirgule) r << Item{};  // a comma ending a line announces an empty value
      apresVirgule = false;
      ++i;
      continue;
    }
    Item it;
    if (t[i] == QLatin1Char('"')) {
      it.guillemets = true;
      const qsizetype f = t.indexOf(QLatin1Char('"'), i + 1);
      if (f < 0) {
        it.texte = t.mid(i + 1);
        it.entier = false;
        i = n;
      } else {
        it.texte = t.mid(i + 1, f - i - 1);
        i = f + 1;
      }
      while (i < n && t[i] != QLatin1Char(',') && !fin(i)) {
        if (!blanc(i)) it.entier = false;
        ++i;
      }
    } else {
      const qsizetype debut = i;
      while (i < n && t[i] != QLatin1Char(',') && !fin(i)) ++i;
      it.texte = t.mid(debut, i - debut).trimmed();
    }
    r << it;
    apresVirgule = i < n && t[i] == QLatin1Char(',');
    if (apresVirgule) ++i;
  }
  if (apresVirgule) r << Item{};
  return r;
}

enum class Avis { Lue, Absente, HorsLimites, PasDeSonType };

// One item against its description; v receives the value when it is Lue.
Avis examiner(const Valeur& d, const Item& it, QVariant& v) {
  if (!it.entier) return Avis::PasDeSonType;
  if (d.type == Type::Texte) {
    // A text is written in quotes: a bare word where a text belongs is another file's text.
    if (!it.guillemets) return it.texte.isEmpty() ? Avis::Absente : Avis::PasDeSonType;
    if (!lignefichier::sansControle(it.texte) || it.texte.size() > d.longueurMax) return Avis::PasDeSonType;
    if (d.accepte && !d.accepte(it.texte)) return Avis::HorsLimites;
    v = it.texte;
    return Avis::Lue;
  }
  if (it.guillemets) return Avis::PasDeSonType;
  if (it.texte.isEmpty()) return Avis::Absente;
  bool ok = false;
  if (d.type == Type::Entier) {
    const qint64 n = it.texte.toLongLong(&ok);
    if (!ok) {
      // A number written with a point is still a number (out of the type's range, not damaged).
      it.texte.toDouble(&ok);
      return ok ? Avis::HorsLimites : Avis::PasDeSonType;
    }
    if (n < d.min || n > d.max) return Avis::HorsLimites;
    v = int(n);
    return Avis::Lue;
  }
  const double x = it.texte.toDouble(&ok);
  if (!ok) return Avis::PasDeSonType;
  if (!std::isfinite(x) || x < d.min || x > d.max) return Avis::HorsLimites;
  v = x;
  return Avis::Lue;
}

QVariantList defauts(const Fichier& d) {
  QVariantList l;
  for (const Valeur& v : d.valeurs) l << v.defaut;
  return l;
}

QString formaterValeur(const Valeur& d, const QVariant& v) {
  switch (d.type) {
    case Type::Texte:
      return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    case Type::Entier:
      return QString::number(v.toLongLong());
    case Type::Reel:
      return QString::number(v.toDouble(), 'g', 7);  // always a point
  }
  return {};
}

// A value the file can hold and read back: no double quote, no line break, of its type.
bool ecrivable(const Valeur& d, const QVariant& v) {
  if (d.type != Type::Texte) return true;
  const QString t = v.toString();
  return !t.contains(QLatin1Char('"')) && lignefichier::sansControle(t);
}

bool ecrireItems(const QString& chemin, const QStringList& items, bool utf8, QString* pourquoi) {
  const QString ligne = items.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  // Kept in the file's own encoding; UTF-8 behind the mark when Windows-1252 cannot hold it.
  QString erreur;
  if (cp1252::ecrireOctets(chemin, cp1252::encoderMarque(ligne, utf8), &erreur)) return true;
  if (pourquoi) *pourquoi = erreur;
  return false;
}

const QString kGuillemet = QStringLiteral("un texte ne peut pas contenir de guillemet (\") ni de retour à la ligne");

}  // namespace

// ---------------------------------------------------------------- the files

const Fichier& zkColor() {
  // The main window's display settings and the modem's port number.
  static const Fichier f{QStringLiteral("ZkColor.ini"),
                         {entier(0, 255, 225),             // background red
                          entier(0, 255, 150),             // green
                          entier(0, 255, 70),              // blue
                          texte(QStringLiteral("Utilisateur"), 255),  // the name in the title
                          entier(0, 255, 1),               // the modem's port (0 taken as 1)
                          entier(0, 16384 * 15, 9000),     // the window size, twips (0 and 1: 9000)
                          entier(0, 255, 0),               // the category list opened on
                          entier(0, 1, 0),                 // right-click
                          entier(0, 255, 0),               // birthdays: date, age, nothing
                          entier(0, 1, 0),                 // AnnCom
                          entier(0, 1, 1),                 // IntComMult
                          entier(0, 5000, 0),              // the transition's pause, ms
                          entier(0, 1, 0),                 // the visual effect
                          entier(0, 1, 0)}};               // a plain background
  return f;
}

const Fichier& liaison() {
  // The telephone separator, then the text between postal code and town (20 characters each).
  static const Fichier f{QStringLiteral("Liaison.cfg"), {texte(QStringLiteral(" "), 20), texte(QString(), 20)}};
  return f;
}

const Fichier& gardolo() {
  // The take-overs already made: Plivane'Print, Quelbrin.
  static const Fichier f{QStringLiteral("Gardolo.cfg"), {entier(0, 1, 0), entier(0, 1, 0)}};
  return f;
}

const Fichier& memoretteIni() {
  // Memorette with the session; Alerte starts Memorette when a note is due.
  static const Fichier f{QStringLiteral("Memorette.ini"), {entier(0, 1, 0), entier(0, 1, 0)}};
  return f;
}

const Fichier& memoretteCfg() {
  // For each of the three notes: font size (points), top, left, height, width (twips), and
  // "Toujours visible" (-1 on top, -2 not). Numbers of the Single type: a point, maybe decimals.
  static const Fichier f = [] {
    Fichier r{QStringLiteral("Memorette.cfg"), {}};
    for (int i = 0; i < 3; ++i) r.valeurs << reel(1.0, 96.0, 15.75);
    for (double h : {210, 4950, 3990}) r.valeurs << reel(-1000000, 1000000, h);
    for (double g : {1515, 210, 8115}) r.valeurs << reel(-1000000, 1000000, g);
    for (int i = 0; i < 3; ++i) r.valeurs << reel(1, 1000000, 2940);
    for (int i = 0; i < 3; ++i) r.valeurs << reel(1, 1000000, 5250);
    for (int i = 0; i < 3; ++i) r.valeurs << reel(-2, -1, -2);
    return r;
  }();
  return f;
}

const Fichier& modemUsb() {
  // The USB serial port chosen by name in the port menu.
  static const Fichier f{QStringLiteral("ModemUsb.cfg"), {texte(QString(), 64, [](const QString& n) {
                           return (n.startsWith(QLatin1String("ttyUSB")) || n.startsWith(QLatin1String("ttyACM"))) &&
                                  !n.contains(QLatin1Char('/'));
                         })}};
  return f;
}

QList<const Fichier*> tous() { return {&zkColor(), &liaison(), &gardolo(), &memoretteIni(), &memoretteCfg(), &modemUsb()}; }

// ---------------------------------------------------------------- reading

int Lecture::nombreLues() const { return int(std::count(lues.begin(), lues.end(), true)); }

Lecture lire(const Fichier& d, const QString& chemin) {
  Lecture l;
  l.valeurs = defauts(d);
  for (qsizetype i = 0; i < d.valeurs.size(); ++i) l.lues << false;
  const cp1252::TexteLu t = cp1252::lireTexte(chemin, cp1252::kLimiteReglages);
  l.forme = t.forme;
  if (!t.lu()) return l;
  const QList<Item> items = analyser(t.texte);
  if (items.isEmpty()) {
    l.forme = cp1252::Forme::Vide;  // blank lines only
    return l;
  }
  // More values than it has: another file's text, or two files in one.
  if (items.size() > d.valeurs.size()) {
    l.forme = cp1252::Forme::Endommage;
    return l;
  }
  QVariantList valeurs = l.valeurs;
  QList<bool> lues = l.lues;
  bool horsLimites = false;
  for (qsizetype i = 0; i < items.size(); ++i) {
    QVariant v;
    switch (examiner(d.valeurs[i], items[i], v)) {
      case Avis::Lue:
        valeurs[i] = v;
        lues[i] = true;
        break;
      case Avis::Absente:
        break;
      case Avis::HorsLimites:
        horsLimites = true;
        break;
      case Avis::PasDeSonType:
        // Not a number where a number belongs, a bare word where a text belongs: not this file.
        l.forme = cp1252::Forme::Endommage;
        return l;
    }
  }
  if (!lues.contains(true) && !horsLimites) {
    l.forme = cp1252::Forme::Endommage;  // nothing but empty values
    return l;
  }
  l.valeurs = valeurs;
  l.lues = lues;
  l.horsLimites = horsLimites;
  l.utf8 = t.utf8;
  for (const Item& it : items) l.items << (it.guillemets ? QLatin1Char('"') + it.texte + QLatin1Char('"') : it.texte);
  return l;
}

Lecture lireOuSignaler(const Fichier& d, const QString& chemin, QWidget* parent) {
  Lecture l = lire(d, chemin);
  if (l.lu() && l.horsLimites)
    erreurs::reglagesNonLus(chemin, cp1252::Forme::Endommage, parent);
  else
    erreurs::reglagesNonLus(chemin, l.forme, parent);
  return l;
}

// ---------------------------------------------------------------- writing

QString formater(const Fichier& d, const QVariantList& valeurs) {
  QStringList l;
  for (qsizetype i = 0; i < d.valeurs.size() && i < valeurs.size(); ++i) l << formaterValeur(d.valeurs[i], valeurs[i]);
  return l.join(QLatin1Char(','));
}

bool ecrire(const Fichier& d, const QString& chemin, const QVariantList& valeurs, QString* pourquoi) {
  QStringList items;
  for (qsizetype i = 0; i < d.valeurs.size() && i < valeurs.size(); ++i) {
    if (!ecrivable(d.valeurs[i], valeurs[i])) {
      if (pourquoi) *pourquoi = kGuillemet;
      return false;
    }
    items << formaterValeur(d.valeurs[i], valeurs[i]);
  }
  return ecrireItems(chemin, items, false, pourquoi);
}

bool modifier(const Fichier& d, const QString& chemin, const QMap<int, QVariant>& changes, QString* pourquoi,
              const QVariantList& siAbsent) {
  for (auto c = changes.begin(); c != changes.end(); ++c)
    if (c.key() < 0 || c.key() >= d.valeurs.size() || !ecrivable(d.valeurs[c.key()], c.value())) {
      if (pourquoi) *pourquoi = kGuillemet;
      return false;
    }
  const Lecture l = lire(d, chemin);
  if (!l.modifiable()) {
    if (pourquoi) *pourquoi = QStringLiteral("il n'a pas pu être lu (%1)").arg(erreurs::pourquoiForme(l.forme));
    return false;
  }
  if (changes.isEmpty()) return true;
  if (l.forme == cp1252::Forme::Absent && siAbsent.size() == d.valeurs.size()) {
    QVariantList v = siAbsent;
    for (auto c = changes.begin(); c != changes.end(); ++c) v[c.key()] = c.value();
    return ecrire(d, chemin, v, pourquoi);
  }
  QStringList items = l.items;
  const int dernier = changes.lastKey();
  // The file's own values stay as written; one it lacks before a changed one takes its default.
  for (qsizetype i = items.size(); i <= dernier; ++i) items << formaterValeur(d.valeurs[i], d.valeurs[i].defaut);
  for (auto c = changes.begin(); c != changes.end(); ++c) items[c.key()] = formaterValeur(d.valeurs[c.key()], c.value());
  if (l.forme == cp1252::Forme::Absent)
    for (qsizetype i = items.size(); i < d.valeurs.size(); ++i) items << formaterValeur(d.valeurs[i], d.valeurs[i].defaut);
  return ecrireItems(chemin, items, l.utf8, pourquoi);
}

// ---------------------------------------------------------------- Suivi

Lecture Suivi::lire(QWidget* parent) {
  Lecture l = lireOuSignaler(d_, chemin_, parent);
  base_ = l.valeurs;
  return l;
}

bool Suivi::enregistrerSansMot(const QVariantList& valeurs, QString* pourquoi) {
  if (base_.isEmpty()) base_ = defauts(d_);
  QMap<int, QVariant> changes;
  for (qsizetype i = 0; i < d_.valeurs.size() && i < valeurs.size(); ++i)
    if (valeurs[i] != base_[i]) changes.insert(int(i), valeurs[i]);
  if (changes.isEmpty()) {
    // Nothing changed: a missing file is made whole (a save creates it), any other left as it is.
    const Lecture l = reglages::lire(d_, chemin_);
    if (l.forme != cp1252::Forme::Absent) return true;
    return ecrire(d_, chemin_, valeurs, pourquoi);
  }
  if (!modifier(d_, chemin_, changes, pourquoi)) return false;
  for (auto c = changes.begin(); c != changes.end(); ++c) base_[c.key()] = c.value();
  return true;
}

bool Suivi::enregistrer(const QVariantList& valeurs, const QString& quoi, QWidget* parent) {
  QString pourquoi;
  if (enregistrerSansMot(valeurs, &pourquoi)) return true;
  erreurs::signalerReglagesNonModifies(quoi, chemin_, pourquoi, parent);
  return false;
}

}  // namespace reglages
