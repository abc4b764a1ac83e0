#pragma once
// The envelope window. It exists for the whole run, loaded hidden by the main window's
// loading; for now it holds its two connections, reads its settings and carries the menu
// entries the main window sets.
#include <QMainWindow>
#include <array>

#include "mainwindow/menus.h"
#include "platform/recordset.h"

class Bouton_Tesk_XP;
class Etiquette_Tesk;
class QAction;
class QFrame;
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

  // The address block (85 blanks: no address) and the shape at its left, which the main
  // window's switch button uses to centre the block.
  Etiquette_Tesk* EtqA;
  QFrame* Shape1;

  // The tool bar. For now it carries only its switch button, BTTesk[6], back to the main
  // window; the other places stay empty.
  QWidget* PctMenu;
  std::array<Bouton_Tesk_XP*, 12> BTTesk{};

  // The tool bar's click, by button index.
  void BTTesk_Click(int index);

 protected:
  // Closing this window closes the program through the main window's closing sequence.
  void closeEvent(QCloseEvent* e) override;
  // Its first activation in a run may start the alert tool.
  void showEvent(QShowEvent* e) override;

 private:
  FrmPlivane();
  ~FrmPlivane() override;
  void chargement();
  // The Options and sticky-notes entries connected to their commands (frmplivane_menus.cpp).
  void brancherMenusCommuns();
};
