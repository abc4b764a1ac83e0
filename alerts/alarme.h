#pragma once
// Alarme.ini, the alert tool's start options and window theme: one line of three whole
// numbers "DemarrageWindows,DemarrageProgramme,AspectAlerte" in the program folder, CR LF.
// Written by the alert editor (the first two) and by the alert tool (the theme).
#include <QString>
#include <optional>

namespace alarme {

struct Options {
  int demarrageWindows = 0;    // 0/1: the alert tool starts with the session
  int demarrageProgramme = 0;  // 0/1: Contact starts it at its first activation
  int aspectAlerte = 0;        // 0..5: theme of the alert tool's window
  bool ancienneForme = false;  // read from the older five-value form, which Contact's start converts
};

QString fichier();  // Alarme.ini of the program folder

// The file's three values; a value out of its range (or missing) reads as 0. The older form
// "JoursAvant,DemarrageWindows,DemarrageProgramme,(unused),AspectAlerte" gives its own three.
// nullopt when the file does not exist or cannot be read.
std::optional<Options> lire(const QString& chemin = fichier());

// Rewrites the file whole; false, file unchanged, when it failed (detail: why).
bool ecrire(const Options& o, QString* detail = nullptr, const QString& chemin = fichier());

}  // namespace alarme
