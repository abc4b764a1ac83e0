#pragma once
// Menu entries as the windows declare them: each carries its name as object name.
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

QAction* entreeMenu(QMenu* menu, const char* nom, const QString& texte, bool cochable = false, bool coche = false);
// A menu whose object name (and its action's) is nom.
QMenu* nouveauMenu(QWidget* parent, const char* nom, const QString& texte);
// Connects an entry to its command, which runs on the entry's state before the click, as the
// Windows menus did: Qt's own toggle of a checkable entry is undone first, the command sets the
// check itself. A database error is told, and the window goes on.
void brancherCommande(QAction* entree, QWidget* fenetre, std::function<void()> commande);

// The sticky-notes submenu "Memorette" that the main window and the envelope window both
// carry in their invisible menu.
struct MenuMemorette {
  QAction* mnuLancerOxte = nullptr;
  QAction* mnuLancerOxteDW = nullptr;
  QAction* mnuAssocier = nullptr;
  QAction* mnuRaccourci = nullptr;
  QAction* mnuExplique = nullptr;
};
MenuMemorette ajouterMenuMemorette(QMenu* menuInvisible);
