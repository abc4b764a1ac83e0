#include "envelopes/frmplivane.h"

#include <QAction>
#include <QMenu>

#include "common/globals.h"
#include "envelopes/options.h"
#include "mainwindow/menus.h"

namespace {
FrmPlivane* g_instance = nullptr;
}  // namespace

FrmPlivane* FrmPlivane::existe() { return g_instance; }

FrmPlivane* FrmPlivane::charger() {
  if (!g_instance) {
    g_instance = new FrmPlivane;
    g_instance->chargement();
  }
  return g_instance;
}

void FrmPlivane::decharger() { delete g_instance; }

FrmPlivane::FrmPlivane() {
  g_instance = this;
  setObjectName(QStringLiteral("FrmPlivane"));
  setWindowTitle(QStringLiteral("Impression d'enveloppes"));
  mnuInv3 = nouveauMenu(this, "mnuInv3", QStringLiteral("Inv"));
  static_cast<MenuMemorette&>(*this) = ajouterMenuMemorette(mnuInv3);
}

FrmPlivane::~FrmPlivane() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmPlivane::chargement() {
  Data.setFichier(g::fichierBase());
  Data2.setFichier(g::fichierBase());
  LireOptions();
}
