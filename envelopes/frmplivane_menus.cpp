// The envelope window's Options entries on the database and its sticky-notes entries: the
// main window's commands, run from here.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "common/menuscommuns.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/menus.h"

void FrmPlivane::brancherMenusCommuns() {
  mnuOptions = nouveauMenu(this, "mnuOptions", QStringLiteral("Options"));
  menuBar()->addMenu(mnuOptions);
  mnuChemin = entreeMenu(mnuOptions, "mnuChemin", menuscommuns::kChemin);
  mnuTransfert = entreeMenu(mnuOptions, "mnuTransfert", menuscommuns::kTransfert);
  mnuRepComp = entreeMenu(mnuOptions, "mnuRepComp", menuscommuns::kRepComp);

  menuscommuns::Fenetre f;
  f.fenetre = this;
  // The folder pickers belong to the main window, also from here.
  f.proprietaire = [] { return static_cast<QWidget*>(FrmContact::existe()); };
  f.avant = [] {
    FrmContact* c = FrmContact::existe();
    return !c || c->EnregistrerNotes();
  };
  // Unloading this window unloads the main window, which runs the closing sequence.
  f.fermer = [] {
    if (FrmContact* c = FrmContact::existe()) c->fermerProgramme();
  };
  menuscommuns::brancher(menuscommuns::menus(this), f);
}
