#pragma once
// Plivane.ini, section "Defaut": the envelope settings and seven check marks of the main
// window's menus. For now only what the main window's loading relies on is read: the
// address font, size and alignment and the seven menu checks with what they drive.
#include <QString>
#include <optional>

QString FichierOptions();
// Reads the file into the settings and the main window's menus (the main window must exist).
// A missing file gives the defaults; a missing or unreadable key leaves its setting as it was.
void LireOptions();
// Writes the settings read above back to the file, the seven menu checks read from the main
// window; the file's other keys and sections are kept. False when it could not be written.
bool EnregistrerOptions();
// A Boolean value of the file: "Vrai"/"Faux" in any case (also "True"/"False" and numbers);
// nullopt for anything else.
std::optional<bool> lireBooleen(const QString& valeur);
