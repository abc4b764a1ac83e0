#pragma once
// The envelope window. It exists for the whole run, loaded hidden by the main window's
// loading; for now it holds its two connections, reads its settings and carries the menu
// entries the main window sets.
#include <QMainWindow>

#include "mainwindow/menus.h"
#include "platform/recordset.h"

class QAction;
class QMenu;

// The sticky-notes entries (mnuLancerOxte, mnuLancerOxteDW, mnuAssocier, mnuRaccourci,
// mnuExplique) come from MenuMemorette, in the invisible menu mnuInv3.
class FrmPlivane : public QMainWindow, public MenuMemorette {
  Q_OBJECT
 public:
  static FrmPlivane* existe();
  // Loads it hidden when it is not loaded; a second request does nothing.
  static FrmPlivane* charger();
  static void decharger();

  Connexion Data;
  Connexion Data2;

  // Menu "Options": the database folder, the transfer and the maintenance, as on the main window.
  QMenu* mnuOptions;
  QAction* mnuChemin;
  QAction* mnuTransfert;
  QAction* mnuRepComp;

  // Invisible menu shown as a pop-up by the tool bar's sticky-notes button.
  QMenu* mnuInv3;

 private:
  FrmPlivane();
  ~FrmPlivane() override;
  void chargement();
  // The Options and sticky-notes entries connected to their commands (frmplivane_menus.cpp).
  void brancherMenusCommuns();
};
