#pragma once
// The sticky-notes program Memorette: three note windows (FrmMemorette is note 1 and also owns
// the notification icon and its menu; FrmMemorette2 and FrmMemorette3 are notes 2 and 3), the
// state they share, and the helpers CompterNotes, DisposerNote and PremierPlan.
//
// A note window has no title bar: it is moved by dragging its grip or its labels, resized by
// its own thin border, and "minimised" means stored and hidden (every hidden note is
// minimised). Geometry is kept in twips (15 per pixel).
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "notes/fichiersnotes.h"

class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QSystemTrayIcon;
class QLockFile;

namespace memo {

// State shared by the three notes and the icon menu.
inline notes::TroisNotes Notes;  // DateAffichage1-3 and TexteNote1-3
inline notes::Config Config;     // the 18 values of Memorette.cfg
inline int NoteActive = 0;       // note last activated; 0 at start and during the reset
inline int QuitterDemande = 0;
inline int NotesAffichees = 0;   // the icon's show-or-hide toggle
inline int NombreNotes = 0;
// True while the start runs: nothing is written then.
inline bool Demarrage = false;

// Twips of the files to pixels and back (to the nearest pixel, above or left of the screen too).
inline int px(int twips) { return twips >= 0 ? (twips + 7) / 15 : -((7 - twips) / 15); }
inline int twips(int pixels) { return pixels * 15; }

// Rewrite the files whole from the state; a failed write is told once until a write succeeds.
void EcrireConfig();
void EcrireNotes();

}  // namespace memo

class FrmNote : public QWidget {
  Q_OBJECT
 public:
  int numero() const { return n_; }
  int index() const { return n_ - 1; }

  QLabel* Image1 = nullptr;
  QLabel* LblDate = nullptr;
  QLabel* LblTexte = nullptr;
  QPlainTextEdit* TxtDate = nullptr;
  QPlainTextEdit* TxtTexte = nullptr;
  QMenu* mnuMemorette = nullptr;
  QAction* mnuReduireOxte = nullptr;
  QAction* mnuEffacerOxte = nullptr;
  QAction* mnuAudessus = nullptr;

  bool enEdition() const { return edition_; }
  bool minimisee() const { return minimisee_; }

  // Note editing.
  void EditerNote();
  // Leaves edit mode, stores the note, writes Memorette.txt. A date that is no date is
  // refused: the note stays in edit mode, nothing is stored; false then.
  bool ValiderNote();
  // The stored pair as the boxes hold it, a refused date keeping the stored one (quitting).
  void garderEdition();
  void viderChamps();  // date box, date label, text box, text label
  void EffacerNote();  // "Effacer" of the note's menu

  // Window.
  // Minimise: ends editing (false when a refused date keeps the note on screen), stores the
  // note, hides the window, writes Memorette.cfg.
  bool reduire();
  void montrerNormale();
  void ReduireNote();
  void BasculerPremierPlan();
  void MenuNote(const QPoint& global);
  void ChargerNote();                // notes 2 and 3
  void appliquerGeometrie();         // place, size and font size from memo::Config
  void placer(const QRect& r);       // place and size given by the program
  void montrerContenu();             // labels and boxes from memo::Notes
  void disposer();                   // controls fitted to the window's size
  void appliquerPolice(double points);  // text label and box

  // Adds the icon menu to the note's menu (no notification area).
  void ajouterMenuIcone(QMenu* menu);

  // The moves asked of the window manager, every note counted (one a press: tests count them).
  static inline int demandesDeplacement = 0;

 protected:
  FrmNote(int n, QWidget* parent = nullptr);
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool toucheBas(QKeyEvent* e);     // KeyDown of the note window
  bool ToucheNote(QKeyEvent* e);    // character keys
  void ActiverNote();
  void RedimensionnerNote();
  void retenirPosition();
  void finirDeplacement();
  Qt::Edges bords(const QPoint& p) const;
  void teinte(bool edition);

  int n_;
  bool edition_ = false;
  bool minimisee_ = false;
  bool deplacement_ = false;  // the window manager moves the note until the button is released
  bool appui_ = false;        // left button pressed on a grip, no drag started yet
  bool glisse_ = false;       // our own drag (no window manager), from the press to the release
  QPoint prise_;
  QPoint departNote_;         // where our own drag started
  QTimer ecriturePlace_;      // writes the place once the window manager's move stops
  Qt::Edges redim_;           // our own resize by the border
  QRect depart_;
  QPoint departSouris_;
  bool dansMenu_ = false;
};

class FrmMemorette2 : public FrmNote {
  Q_OBJECT
 public:
  FrmMemorette2() : FrmNote(2) {}
};
class FrmMemorette3 : public FrmNote {
  Q_OBJECT
 public:
  FrmMemorette3() : FrmNote(3) {}
};

class FrmMemorette : public FrmNote {
  Q_OBJECT
 public:
  // The program's start; nullptr when another copy runs (after the message when Contact is
  // not beside it) or when Memorette.txt exists but cannot be read (told).
  static FrmMemorette* demarrer();
  static FrmMemorette* instance();
  // The note windows; notes 2 and 3 are loaded (ChargerNote) on first reference.
  static FrmNote* note(int n);
  static bool chargee(int n);

  QMenu* mnuFlottant;
  QAction* mnuAP;
  QAction* mnuReInitialise;
  QAction* mnuAffiche;
  QAction* mnuReduire;
  QAction* mnuEfface;
  QAction* mnuSup;
  QAction* mnuAide;
  QAction* mnuQuitte;
  QSystemTrayIcon* icone = nullptr;  // null where the desktop has no notification area

  // Icon events.
  void basculerNotes();  // left click
  void mnuAP_Click();
  void mnuReInitialise_Click();
  void mnuAffiche_Click();
  void mnuReduire_Click();
  void mnuEfface_Click();
  void mnuSup_Click();
  void mnuAide_Click();
  void mnuQuitte_Click();
  // The notes being edited stored as they stand (quitting, end of the session).
  void sauverEditions();
  // The quit entry's ending: notes being edited stored, windows closed, icon removed.
  void quitter();

  ~FrmMemorette() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  FrmMemorette();
  bool fini_ = false;
};

// Module2
void CompterNotes();
void DisposerNote(FrmNote* note, int& largeur, int& hauteur);
int PremierPlan(FrmNote* note, int insererApres);

// Single copy: the lock of the user's runtime folder, held until the program ends.
namespace memo {
QString cheminVerrou();
// True when this process now holds the lock; the lock lives as long as the process.
bool prendreVerrou();
void rendreVerrou();
// Where a copy without notification icon listens; asking it shows its notes. False when no
// copy answered.
QString cheminAppel();
bool appelerCopie();
}  // namespace memo

// The about box.
class FrmAP : public QWidget {
  Q_OBJECT
 public:
  static FrmAP* montrer();
  static FrmAP* existe();
  QLabel* Label1;
  QLabel* Image1;
  QLabel* Label2;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  FrmAP();
};

namespace memo {
// The program icon and the grip's picture (a yellow note sheet held by a clip).
QPixmap imageNote(int cote);
}  // namespace memo
