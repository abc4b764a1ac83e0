// The envelope window's Options entries on the database and its sticky-notes entries: the
// main window's commands, run from here.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "common/menuscommuns.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/frmcontact.h"

void FrmPlivane::brancherMenusCommuns() {
  mnuOptions = new QMenu(QStringLiteral("Options"), this);
  mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
  mnuOptions->menuAction()->setObjectName(QStringLiteral("mnuOptions"));
  menuBar()->addMenu(mnuOptions);
  auto entree = [this](const char* nom, const QString& texte) {
    QAction* a = mnuOptions->addAction(texte);
    a->setObjectName(QLatin1String(nom));
    return a;
  };
  mnuChemin = entree("mnuChemin",
                     QStringLiteral("Modifier le chemin de la base de données (pour une utlisation, ou non,  en réseau)"));
  mnuTransfert = entree("mnuTransfert", QStringLiteral("Transfert des données"));
  mnuRepComp = entree("mnuRepComp", QStringLiteral("Réparer et compacter la base de données"));

  menuscommuns::Menus m;
  m.mnuChemin = mnuChemin;
  m.mnuTransfert = mnuTransfert;
  m.mnuRepComp = mnuRepComp;
  m.mnuLancerOxte = mnuLancerOxte;
  m.mnuLancerOxteDW = mnuLancerOxteDW;
  m.mnuAssocier = mnuAssocier;
  m.mnuRaccourci = mnuRaccourci;
  m.mnuExplique = mnuExplique;
  menuscommuns::Fenetre f;
  f.fenetre = this;
  // The folder pickers belong to the main window, also from here.
  f.proprietaire = [] { return static_cast<QWidget*>(FrmContact::existe()); };
  f.avant = [] {
    if (FrmContact* c = FrmContact::existe()) c->EnregistrerNotes();
  };
  // Unloading this window unloads the main window, which runs the closing sequence.
  f.fermer = [] {
    if (FrmContact* c = FrmContact::existe()) c->fermerProgramme();
  };
  menuscommuns::brancher(m, f);
}
