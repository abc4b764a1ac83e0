#pragma once
// Proportional re-layout of a window given a size other than its design size, and the
// gradient background of the two main windows.
//
// The shared sizes LargeurInitiale, HauteurInitiale, LargeurCible, HauteurCible (twips) and
// the ratios RapportsEchelle live in namespace g (common/globals.h): each window's loading
// sets the sizes just before AjusterForm and reads the ratios right after it.
#include <QColor>
#include <QRect>
#include <QSize>
#include <QVector>
#include <functional>

class QWidget;

namespace echelle {

constexpr int kTwipsParPixel = 15;
inline int versPixels(int twips) { return static_cast<int>(twips / kTwipsParPixel); }
inline int versTwips(int pixels) { return pixels * kTwipsParPixel; }

// Ratios target / design; a design size of 0 gives the ratio 1.
struct Rapports {
  float horizontal = 1.0f;
  float vertical = 1.0f;
};
Rapports rapports(int largeurInitiale, int hauteurInitiale, int largeurCible, int hauteurCible);

// A control's rectangle scaled: left and width by the horizontal ratio, top and height by the
// vertical one (rounded to whole units).
QRect echelonner(const QRect& r, const Rapports& k);

// Font size after scaling: only on a screen wider than 12000 twips, a size below 12 points
// becomes size x vertical ratio, capped at 12; else unchanged.
double taillePolice(double points, float rapportVertical, int largeurEcranTwips);

// Size given to a main window from its design size and the display setting TailleProgramme
// (the screen height in twips the window is proportioned to; 0 or 1 counts as 9000):
// height = design height x TailleProgramme / 9000, width keeps the design proportions.
QSize tailleProgramme(int largeurDesign, int hauteurDesign, int tailleProgramme);

// Ratios that bring a window of this size within the free part of a screen, room left for a
// window manager's frame: below 1 only in the direction that does not fit (a 640 x 480 screen).
Rapports rapportsQuiTiennent(const QSize& taille, const QRect& libre);

// A dialog larger than the free part of its screen is made to fit by those ratios: its controls'
// places and sizes follow them (combo boxes and lines keep their height), fonts are kept but for
// a label or button whose caption would no longer fit, whose font is made smaller; a fixed size
// stays fixed. Nothing changes where it fits.
void tenirSurEcran(QWidget* dialogue);

// Screen width in twips (primary screen).
int largeurEcranTwips();

// The lines of a gradient: line p (from debut to extent - marge, both included) in colour c.
struct LigneDegrade {
  int position;
  QColor couleur;
};
// Empty when extent - debut - marge is zero or less.
QVector<LigneDegrade> lignesDegrade(const QColor& couleurDebut, const QColor& couleurFin, int debut, int marge,
                                    int etendue);

// Called at the end of every AjusterForm to put back the fixed sizes of the two main
// windows' tool bars (set by the main-window code; nothing when unset).
inline std::function<void()> taillesFixes;

}  // namespace echelle

// Re-lays feuille's controls by the ratios of the shared sizes (left and width by ratio 0,
// top and height by ratio 1), scales small fonts on wide screens, then runs
// echelle::taillesFixes. A minimised window is left as it is. Combo boxes, lines and controls
// placed by a layout are not moved. largeurEcran: screen width in twips, or -1 for the real one.
void AjusterForm(QWidget* feuille, int largeurEcran = -1);

// Gradient background of one-pixel lines kept as the window's background picture: colour
// from (rougeDebut, vertDebut, bleuDebut) to (rougeFin, vertFin, bleuFin), from pixel line
// debut to the far edge less marge; vertical non-zero: top to bottom, else left to right.
// The band outside shows the back colour set before with couleurFond().
void Degrade(QWidget* feuille, int rougeDebut, int vertDebut, int bleuDebut, int rougeFin, int vertFin, int bleuFin,
             int debut, int marge, int vertical);
// Sets a window's back colour, which clears any gradient drawn before.
void couleurFond(QWidget* feuille, const QColor& couleur);
