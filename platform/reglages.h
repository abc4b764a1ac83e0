#pragma once
// The settings files of one line of values (ZkColor.ini, Liaison.cfg, Gardolo.cfg, Memorette.ini,
// Memorette.cfg, ModemUsb.cfg), each described once: its name, each value's type, range and
// default. Read and written here only, so that every file follows the same rules:
// - read only in its own form (a text of Windows-1252 or marked UTF-8, cp1252::lireTexte; texts in
//   double quotes, numbers bare, no more values than the file has); otherwise the defaults apply
//   and the user is told once, naming the file and why (erreurs::reglagesNonLus);
// - a short file of its own form reads without a word, its missing values taking their defaults;
//   a value out of its range takes its default and is told, the others are read;
// - never written back from what could not be read: a change reads the file again and writes, in
//   the file's own values, only the values the user changed; when it cannot be read, nothing is
//   written and the user is told.
// The format is the one the Windows programs wrote (Write #): the names, the values and their
// order stay exactly as they are.
#include <QString>
#include <QStringList>
#include <QMap>
#include <QVariant>
#include <functional>

#include "platform/cp1252.h"

class QWidget;

namespace reglages {

enum class Type { Entier, Reel, Texte };

struct Valeur {
  Type type = Type::Entier;
  double min = 0;  // Entier, Reel: the range
  double max = 0;
  QVariant defaut;
  qsizetype longueurMax = 255;                        // Texte
  std::function<bool(const QString&)> accepte = {};  // Texte: a further rule (a separator, a port)
};

struct Fichier {
  QString nom;            // its name in the program folder, letter case included
  QList<Valeur> valeurs;  // in the file's order
};

// The descriptions of the files.
const Fichier& zkColor();
const Fichier& liaison();
const Fichier& gardolo();
const Fichier& memoretteIni();
const Fichier& memoretteCfg();
const Fichier& modemUsb();
// Every file described, for the tests' table.
QList<const Fichier*> tous();

struct Lecture {
  // Texte: read in its own form; Absent: nothing there; anything else: not read (told).
  cp1252::Forme forme = cp1252::Forme::Absent;
  QVariantList valeurs;      // every value: the file's, or its default
  QList<bool> lues;          // which came from the file
  QStringList items;         // the file's items as written (kept by a change)
  bool utf8 = false;         // the file is marked UTF-8 (kept so by a change)
  bool horsLimites = false;  // a value of its type but out of its range took its default
  bool lu() const { return forme == cp1252::Forme::Texte; }
  // Read, or missing: a change may write it.
  bool modifiable() const { return lu() || forme == cp1252::Forme::Absent; }
  int nombreLues() const;
};

// Reads the file at chemin as described, without a word.
Lecture lire(const Fichier& d, const QString& chemin);
// Reads it and tells once a run what could not be read in its own form, or a value out of range.
Lecture lireOuSignaler(const Fichier& d, const QString& chemin, QWidget* parent = nullptr);

// The line that holds those values (CR LF not included): texts in double quotes, numbers bare.
QString formater(const Fichier& d, const QVariantList& valeurs);

// Writes into the file the values whose index is in changes. The file is read again first: when
// it reads in its own form, its own items are kept and only those are replaced (a missing item
// before them takes its default); when it is missing, the defaults with those changes are
// written; when it cannot be read, nothing is written. False, with the reason in the user's words
// in pourquoi, when nothing was written (a text holding a double quote, a failed write included).
// siAbsent: the values a missing file receives (the program's own), the defaults when empty.
bool modifier(const Fichier& d, const QString& chemin, const QMap<int, QVariant>& changes, QString* pourquoi = nullptr,
              const QVariantList& siAbsent = {});
// The whole file from those values (a missing file, or the start's own rewrite of a file it read).
bool ecrire(const Fichier& d, const QString& chemin, const QVariantList& valeurs, QString* pourquoi = nullptr);

// The values a program holds of one file, and the ones it read: a save writes only what the user
// changed since (the values that differ from the ones read).
class Suivi {
 public:
  Suivi(const Fichier& d, QString chemin) : d_(d), chemin_(std::move(chemin)) {}
  Lecture lire(QWidget* parent = nullptr);
  // The values held now; nothing written when none changed. False, told, when the change could
  // not be written (quoi: what was not done, "Le réglage n'a pas été enregistré.").
  bool enregistrer(const QVariantList& valeurs, const QString& quoi, QWidget* parent = nullptr);
  // The same without a word; pourquoi receives the reason.
  bool enregistrerSansMot(const QVariantList& valeurs, QString* pourquoi = nullptr);
  const QVariantList& base() const { return base_; }
  const QString& chemin() const { return chemin_; }
  // Another file: what was read of the one before does not count for it.
  void setChemin(const QString& c) {
    if (c != chemin_) base_.clear();
    chemin_ = c;
  }

 private:
  const Fichier& d_;
  QString chemin_;
  QVariantList base_;
};

}  // namespace reglages
