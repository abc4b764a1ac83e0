#include "envelopes/frmplivane.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>

#include "common/connexionsbase.h"
#include "common/globals.h"
#include "envelopes/options.h"
#include "mainwindow/affichage.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/menus.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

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
  brancherMenusCommuns();
  auto* centre = new QWidget(this);
  setCentralWidget(centre);
  // Room for the tool bar and the envelope, below the menu bar.
  centre->setMinimumSize(754, 440);  // 11310 x 6600 twips
  PctMenu = new QWidget(centre);
  PctMenu->setObjectName(QStringLiteral("PctMenu"));
  PctMenu->setGeometry(0, 0, 754, 43);  // 11310 x 650 twips
  auto* retour = new Bouton_Tesk_XP(PctMenu);
  retour->setObjectName(QStringLiteral("BTTesk_6"));
  retour->setIndex(6);
  retour->setGeometry(296, 3, 37, 37);  // 4440, 40, 555 x 555 twips
  retour->setImage(style()->standardIcon(QStyle::SP_ArrowBack));
  retour->setIconSize(QSize(24, 24));
  BTTesk[6] = retour;
  connect(retour, &Bouton_Tesk_XP::clic, this, &FrmPlivane::BTTesk_Click);
  Shape1 = new QFrame(centre);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(24, 240, 177, 81);  // 360, 3600, 2655 x 1215 twips
  EtqA = new Etiquette_Tesk(centre);
  EtqA->setObjectName(QStringLiteral("EtqA"));
  EtqA->setAutoSize(true);
  EtqA->move(0, 160);  // below the tool bar; the switch from the main window centres it
  // Its size is known before it is first shown: the switch from the main window centres the
  // address block on it first.
  resize(minimumSizeHint().expandedTo(QSize(754, 440)));
  EtqA->setCaption(QString(85, QLatin1Char(' ')));
}

void FrmPlivane::closeEvent(QCloseEvent* e) {
  // During the closing sequence, the request does nothing more.
  if (FrmContact* f = FrmContact::existe()) f->fermerProgramme();
  QMainWindow::closeEvent(e);
}

void FrmPlivane::BTTesk_Click(int index) {
  if (index != 6) return;
  // Back to the main window, its sticky-notes checks following the options set from here.
  FrmContact* f = FrmContact::existe();
  if (!f) return;
  f->mnuAssocier->setChecked(g::AssocierMemorette != 0);
  f->mnuLancerOxteDW->setChecked(g::LancerMemoretteDW != 0);
  BasculerFenetre(this, f);
}

void FrmPlivane::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!e->spontaneous()) FrmContact::PremiereActivation();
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
  // The postal code / town link: the start-up's value from Liaison.cfg, else " - "; an older
  // Liaison.txt replaces it once and goes.
  if (!QFileInfo(systeme::fichierProgramme(QStringLiteral("Liaison.cfg"))).isFile())
    g::LiaisonCPVille = QStringLiteral(" - ");
  const QString ancien = systeme::fichierProgramme(QStringLiteral("Liaison.txt"));
  if (QFileInfo(ancien).isFile()) {
    if (const auto v = lignefichier::lire(ancien); v && !v->isEmpty()) g::LiaisonCPVille = v->first();
    QFile::remove(ancien);
  }
}
