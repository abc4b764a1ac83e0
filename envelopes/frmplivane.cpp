#include "envelopes/frmplivane.h"

#include <QAction>
#include <QMenu>

#include "common/connexionsbase.h"
#include "common/globals.h"
#include "common/menuscommuns.h"
#include "envelopes/options.h"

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
  mnuInv3 = new QMenu(QStringLiteral("Inv"), this);
  mnuInv3->setObjectName(QStringLiteral("mnuInv3"));
  menuscommuns::creerMemorette(this);
  brancherMenusCommuns();
}

FrmPlivane::~FrmPlivane() {
  connexionsbase::retirer(&Data);
  connexionsbase::retirer(&Data2);
  if (g_instance == this) g_instance = nullptr;
}

void FrmPlivane::chargement() {
  Data.setFichier(g::fichierBase());
  Data2.setFichier(g::fichierBase());
  connexionsbase::inscrire(&Data);
  connexionsbase::inscrire(&Data2);
  LireOptions();
}
