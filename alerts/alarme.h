#pragma once
// Alarme.ini, the alert tool's start options and window theme: one line of three whole
// numbers "DemarrageWindows,DemarrageProgramme,AspectAlerte" in the program folder, CR LF.
// Written by the alert editor (the first two) and by the alert tool (the theme).
#include <QString>
#include <optional>

#include "platform/cp1252.h"

namespace alarme {

struct Options {
  int demarrageWindows = 0;    // 0/1: the alert tool starts with the session
  int demarrageProgramme = 0;  // 0/1: Contact starts it at its first activation
  int aspectAlerte = 0;        // 0..5: theme of the alert tool's window
  bool ancienneForme = false;  // read from the older five-value form, which Contact's start converts
  int joursAvant = 0;          // older form: the days of warning it gave the alerts
  // Neither form (fewer than three values, four, six, a value that is no whole number, an older
  // value that is no byte): the defaults above, until the file is written again.
  bool endommage = false;
  // The current form with a value out of its range (read as 0): told as damaged, the others read.
  bool horsLimites = false;
};

// What a read found: the options (nullopt when the file is missing or cannot be read), and why
// it could not be read (Illisible: not a regular file; Endommage: too large), with the reason.
struct Lecture {
  std::optional<Options> options;
  cp1252::Lecture etat = cp1252::Lecture::Absent;
  QString detail;
  bool vide = false;  // read, and no value in it
  // What stands there (cp1252::lireTexte): Texte when it was read as a text of its own form.
  cp1252::Forme forme = cp1252::Forme::Absent;
  // Read, in neither form, or not read at all: a change is not written over it.
  bool illisible() const {
    return forme != cp1252::Forme::Absent && (!options || options->endommage);
  }
};

QString fichier();  // Alarme.ini of the program folder

// The file's three values; a whole number out of its range reads as 0. The older form
// "JoursAvant,DemarrageWindows,DemarrageProgramme,(unused),AspectAlerte", five whole numbers of
// 0 to 255 each, gives its own three. The one reading of both forms: Contact's upgrade and the
// alert tool agree on what the older form is. nullopt when the file does not exist or cannot be
// read.
std::optional<Options> lire(const QString& chemin = fichier());
Lecture examiner(const QString& chemin = fichier());
// The values of the file as read.
Options analyser(const QStringList& valeurs);

// Rewrites the file whole; false, file unchanged, when it failed (detail: why).
bool ecrire(const Options& o, QString* detail = nullptr, const QString& chemin = fichier());

}  // namespace alarme
