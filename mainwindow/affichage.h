#pragma once
// ZkColor.ini: the fourteen display settings of the main program (variables in namespace g),
// one line of the settings line format in the program folder.
#include <QString>
#include <QVariantList>

class QSize;
class QWidget;

// Gives the fourteen settings their defaults (the line written when the file is missing).
void AffichageParDefaut();
// The fourteen settings in the order of the file.
QVariantList ValeursAffichage();
// Creates ZkColor.ini with the defaults when it is missing, then reads it: an item that is
// missing, does not convert to its setting or lies outside its range gives the setting's
// default (a name holding a control character or longer than kLongueurNomPerso included). A
// file that cannot be read, or from which no item gives its setting (empty, binary bytes), is
// told once a run and left as it is.
void LireAffichage();
// The largest window size the window size dialog offers on this screen, in twips.
int TailleProgrammeMaximale();
// The largest size ZkColor.ini keeps, whatever the screen it is read on (16,384 pixels).
inline constexpr int kTailleProgrammeLimite = 16384 * 15;
// The size the main windows run with on this screen: the chosen size (0 and 1 for the design
// size) brought down to what the screen allows. The choice stays as it is in ZkColor.ini, so a
// run on a smaller screen never loses it.
int TailleProgrammeEnUsage();
// That size brought lower still when a main window of that design (its client area in twips,
// below a menu bar of `menu` pixels, plus a window manager's frame) would not lie whole on the
// free part of the screen (a screen of 640 x 480): the whole window stays in sight. Never below
// kTailleProgrammeMinimale.
int TailleProgrammeQuiTient(const QSize& clientDesign, int menu);
inline constexpr int kTailleProgrammeMinimale = 4500;
inline constexpr int kLongueurNomPerso = 255;
// Rewrites ZkColor.ini whole from the fourteen settings. False when it could not be written,
// or when the user's name holds a double quote (the line format has no escape): the file
// then stays as it was.
bool EnregistrerAffichage();
// The same at the loading, only when the file does not already hold these settings (an older
// short file, a value out of range replaced): nothing is written when they are there already, nor
// over a file that the last reading told (a pipe, a folder, a huge file, one without read right,
// one of which nothing could be read).
bool EnregistrerAffichageSiChange();
// A name the file can keep.
bool NomPersoEcrivable(const QString& nom);

QString FichierAffichage();

// The switch between the main window and the envelope window: the target is shown, the
// source minimised first when the visual effect is on, then, after the transition pause
// (kept within 0 to 5,000 ms so that the switch never hangs), hidden and set back to its
// normal state so that it reappears unminimised. A switch asked while one runs is ignored.
void BasculerFenetre(QWidget* source, QWidget* cible);
