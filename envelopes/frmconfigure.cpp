#include "envelopes/frmconfigure.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "envelopes/frmplivane.h"
#include "envelopes/options.h"
#include "platform/dialogues.h"
#include "platform/impression.h"
#include "platform/widgets.h"

namespace {
FrmConfigure* g_instance = nullptr;

QRadioButton* option(QWidget* parent, const char* nom, const QString& texte) {
  auto* o = new QRadioButton(texte, parent);
  o->setObjectName(QLatin1String(nom));
  return o;
}
}  // namespace

FrmConfigure* FrmConfigure::existe() { return g_instance; }

FrmConfigure::FrmConfigure() {
  g_instance = this;
  setObjectName(QStringLiteral("FrmConfigure"));
  setWindowTitle(QStringLiteral("  Configuration de l'impression"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* l = new QGridLayout(this);
  Label1 = new QLabel(QStringLiteral("Imprimantes"), this);
  CboPrint = new QComboBox(this);
  CboPrint->setObjectName(QStringLiteral("CboPrint"));
  QStringList noms = impression::imprimantes();
  noms.sort();
  CboPrint->addItems(noms);
  CboPrint->setCurrentIndex(plivane::Imprimante.isEmpty() ? -1 : noms.indexOf(plivane::Imprimante));
  l->addWidget(Label1, 0, 0);
  l->addWidget(CboPrint, 0, 1, 1, 2);
  Label8 = new QLabel(QStringLiteral("  Orientation"), this);
  Opt1 = option(this, "Opt1", QStringLiteral("Mode portrait"));
  Opt2 = option(this, "Opt2", QStringLiteral("Mode paysage"));
  auto* g1 = new QButtonGroup(this);
  g1->addButton(Opt1);
  g1->addButton(Opt2);
  l->addWidget(Label8, 1, 0);
  l->addWidget(Opt1, 1, 1);
  l->addWidget(Opt2, 1, 2);
  LblNote = new QLabel(QStringLiteral("Selon votre imprimante, lors de l'impression en mode paysage, "
                                      "la partie du document imprimée en premier sera :"),
                       this);
  LblNote->setWordWrap(true);
  LblNote->setAlignment(Qt::AlignCenter);
  l->addWidget(LblNote, 2, 0, 1, 3);
  OptG = option(this, "OptG", QStringLiteral("La partie gauche"));
  OptD = option(this, "OptD", QStringLiteral("La partie droite"));
  auto* g2 = new QButtonGroup(this);
  g2->addButton(OptG);
  g2->addButton(OptD);
  l->addWidget(OptG, 3, 1);
  l->addWidget(OptD, 3, 2);
  PctOpt = new QWidget(this);
  PctOpt->setObjectName(QStringLiteral("PctOpt"));
  auto* lp = new QHBoxLayout(PctOpt);
  LblE = new QLabel(QStringLiteral("Enveloppe :  "), PctOpt);
  OptH = option(PctOpt, "OptH", QStringLiteral("en haut"));
  OptM = option(PctOpt, "OptM", QStringLiteral("au milieu"));
  OptB = option(PctOpt, "OptB", QStringLiteral("en bas"));
  for (QWidget* w : {static_cast<QWidget*>(LblE), static_cast<QWidget*>(OptH), static_cast<QWidget*>(OptM),
                     static_cast<QWidget*>(OptB)})
    lp->addWidget(w);
  l->addWidget(PctOpt, 4, 0, 1, 3);
  CmdAnnule = new Bouton_Tesk_XP(QStringLiteral("Annuler"), this);
  CmdAnnule->setObjectName(QStringLiteral("CmdAnnule"));
  CmdQuitter = new Bouton_Tesk_XP(QStringLiteral("&Quitter et enregistrer"), this);
  CmdQuitter->setObjectName(QStringLiteral("CmdQuitter"));
  l->addWidget(CmdAnnule, 5, 1);
  l->addWidget(CmdQuitter, 5, 2);

  (plivane::Orientation == 1 ? Opt1 : Opt2)->setChecked(true);
  (plivane::BordImprime == 1 ? OptG : OptD)->setChecked(true);
  (plivane::PositionEnveloppe == 1 ? OptH : plivane::PositionEnveloppe == 2 ? OptM : OptB)->setChecked(true);
  orientation();
  connect(Opt1, &QRadioButton::toggled, this, &FrmConfigure::orientation);
  connect(CmdAnnule, &Bouton_Tesk_XP::clic, this, &QDialog::close);
  connect(CmdQuitter, &Bouton_Tesk_XP::clic, this, &FrmConfigure::CmdQuitter_Click);
}

FrmConfigure::~FrmConfigure() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmConfigure::montrer() {
  if (!g_instance) new FrmConfigure;
  g_instance->show();
}

void FrmConfigure::orientation() {
  // The side and feeder choices matter in landscape only.
  const bool paysage = !Opt1->isChecked();
  LblNote->setVisible(paysage);
  OptG->setVisible(paysage);
  OptD->setVisible(paysage);
  PctOpt->setVisible(paysage);
}

void FrmConfigure::CmdQuitter_Click() {
  if (CboPrint->currentText().isEmpty()) {
    dialogues::information(QStringLiteral("Vous n'avez pas fait le choix de l'imprimante !"), {}, this);
    CboPrint->setFocus();
    return;
  }
  plivane::Imprimante = CboPrint->currentText();
  plivane::Orientation = Opt1->isChecked() ? 1 : 2;
  plivane::BordImprime = OptG->isChecked() ? 1 : 2;
  plivane::PositionEnveloppe = OptH->isChecked() ? 1 : OptM->isChecked() ? 2 : 3;
  if (FrmPlivane* p = FrmPlivane::existe()) p->afficherReglages();
  close();
}

void FrmConfigure::closeEvent(QCloseEvent* e) {
  if (FrmPlivane* p = FrmPlivane::existe()) p->show();
  QDialog::closeEvent(e);
}
