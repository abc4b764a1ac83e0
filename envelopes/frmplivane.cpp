#include "envelopes/frmplivane.h"

#include <QAction>
#include <QMenu>

#include "common/connexionsbase.h"
#include "common/globals.h"
#include "envelopes/options.h"

namespace {
FrmPlivane* g_instance = nullptr;

QAction* entree(QMenu* menu, const char* nom, const QString& texte, bool cochable = false) {
  QAction* a = menu->addAction(texte);
  a->setObjectName(QLatin1String(nom));
  a->setCheckable(cochable);
  return a;
}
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
  QMenu* memorette = mnuInv3->addMenu(QStringLiteral("Memorette"));
  mnuLancerOxte = entree(memorette, "mnuLancerOxte", QStringLiteral("Lancer Memorette"));
  memorette->addSeparator();
  mnuLancerOxteDW = entree(memorette, "mnuLancerOxteDW", QStringLiteral("Lancer Memorette au démarrage de Windows"), true);
  mnuAssocier = entree(memorette, "mnuAssocier", QStringLiteral("Associer Memorette aux alertes d'évènements"), true);
  memorette->addSeparator();
  mnuRaccourci = entree(memorette, "mnuRaccourci", QStringLiteral("Créer un raccourci sur le bureau"));
  memorette->addSeparator();
  mnuExplique = entree(memorette, "mnuExplique", QStringLiteral("Explications"));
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
