#pragma once
// The Options and sticky-notes entries that the main window and the envelope window both
// carry: each runs the same command from either window.
#include <functional>

class QAction;
class QWidget;

namespace menuscommuns {

struct Menus {
  QAction* mnuChemin = nullptr;
  QAction* mnuTransfert = nullptr;
  QAction* mnuRepComp = nullptr;
  QAction* mnuLancerOxte = nullptr;
  QAction* mnuLancerOxteDW = nullptr;
  QAction* mnuAssocier = nullptr;
  QAction* mnuRaccourci = nullptr;
  QAction* mnuExplique = nullptr;
};

struct Fenetre {
  QWidget* fenetre = nullptr;              // the window whose menus these are
  std::function<QWidget*()> proprietaire;  // owner of the folder pickers: the main window
  std::function<void()> avant;             // saves what the user is typing before the database moves
  std::function<void()> fermer;            // unloads the window: the closing sequence
};

void brancher(const Menus& m, const Fenetre& f);

// A menu command run by the user: a database error is told, and the window goes on.
void executer(QWidget* fenetre, const std::function<void()>& commande);

}  // namespace menuscommuns
