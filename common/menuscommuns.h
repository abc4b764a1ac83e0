#pragma once
// The Options and sticky-notes entries that the main window and the envelope window both
// carry: each runs the same command from either window.
#include <QString>
#include <functional>

#include "mainwindow/menus.h"

class QAction;
class QWidget;

namespace menuscommuns {

// Captions of the three Options entries.
inline const QString kChemin =
    QStringLiteral("Modifier le chemin de la base de données (pour une utilisation, ou non, en réseau)");
inline const QString kTransfert = QStringLiteral("Transfert des données");
inline const QString kRepComp = QStringLiteral("Réparer et compacter la base de données");

// The three Options entries and the sticky-notes submenu.
struct Menus : MenuMemorette {
  QAction* mnuChemin = nullptr;
  QAction* mnuTransfert = nullptr;
  QAction* mnuRepComp = nullptr;
};

struct Fenetre {
  QWidget* fenetre = nullptr;              // the window whose menus these are
  std::function<QWidget*()> proprietaire;  // owner of the folder pickers: the main window
  // Saves what the user is typing before the database moves; false (the user was told) leaves
  // the command undone.
  std::function<bool()> avant;
  std::function<void()> fermer;            // unloads the window: the closing sequence
};

void brancher(const Menus& m, const Fenetre& f);
// The entries of a window that carries them all under their names.
template <class W>
Menus menus(W* w) {
  Menus m;
  static_cast<MenuMemorette&>(m) = *w;
  m.mnuChemin = w->mnuChemin;
  m.mnuTransfert = w->mnuTransfert;
  m.mnuRepComp = w->mnuRepComp;
  return m;
}

// A menu command run by the user: a database error is told, and the window goes on.
void executer(QWidget* fenetre, const std::function<void()>& commande);

}  // namespace menuscommuns
