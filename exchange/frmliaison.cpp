/*
 * A modal dialog that edits g::LiaisonTel in place: a valid choice changes the global at once, and
 * afficher redraws the buttons and the preview from it. The constructor keeps the starting
 * separator so that reject can restore it. OK writes Renumerotation.cfg first, then Liaison.cfg,
 * and only then accepts. No stored number changes here: the caller must run the rewriting after an
 * accepted dialog.
 */
#include "exchange/frmliaison.h"

#include <QLabel>
#include <QRadioButton>

#include "common/globals.h"
#include "exchange/liaison.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
// The index here is also that of the option button and of its label; index 4 is the free text. A
// change of order must be made in textes too.
const QString kCaracteres[4] = {QStringLiteral(" "), QStringLiteral("."), QStringLiteral("-"), QStringLiteral("_")};
}

FrmLiaison::FrmLiaison(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ancienne_(g::LiaisonTel) {
  setObjectName(QStringLiteral("FrmLiaison"));
  setWindowTitle(dialogues::titreProgramme());
  setFixedSize(360, 250);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 215));
  setPalette(p);

  Label1 = new QLabel(QStringLiteral("Choisir le caractère de liaison formatant les numéros téléphoniques"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(12, 10, 336, 40);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignCenter);
  QFont f(QStringLiteral("Verdana"), 9);
  f.setBold(true);
  f.setItalic(true);
  Label1->setFont(f);
  QPalette rouge = Label1->palette();
  rouge.setColor(QPalette::WindowText, QColor(128, 0, 0));
  Label1->setPalette(rouge);

  const QString textes[5] = {QStringLiteral("Espace"), QStringLiteral("Point"), QStringLiteral("Tiret ( - )"),
                             QStringLiteral("Tiret bas ( _ ) "), QStringLiteral("Autre ...")};
  for (int i = 0; i < 5; ++i) {
    auto* o = new QRadioButton(this);
    o->setObjectName(QStringLiteral("OptL_%1").arg(i));
    o->setGeometry(40, 60 + i * 26, 20, 20);
    // clicked, unlike toggled, is not emitted by setChecked, so afficher can tick a button without
    // setting off OptL_Click and its input box.
    connect(o, &QRadioButton::clicked, this, [this, i] { OptL_Click(i); });
    OptL << o;
    auto* l = new QLabel(textes[i], this);
    l->setObjectName(QStringLiteral("Label%1").arg(i + 2));
    l->setGeometry(64, 60 + i * 26, 130, 20);
    Labels << l;
  }
  Lbl = new QLabel(this);
  Lbl->setObjectName(QStringLiteral("Lbl"));
  Lbl->setGeometry(200, 160, 110, 40);
  Lbl->setFrameShape(QFrame::Box);
  Lbl->setAlignment(Qt::AlignCenter);
  Lbl->setFont(QFont(QStringLiteral("Verdana"), 12, QFont::Bold));

  CmdAnn = new Bouton_Tesk_XP(QStringLiteral("Annuler"), this);
  CmdAnn->setObjectName(QStringLiteral("CmdAnn"));
  CmdAnn->setGeometry(60, 212, 110, 28);
  CmdOK = new Bouton_Tesk_XP(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  CmdOK->setGeometry(190, 212, 110, 28);
  connect(CmdAnn, &Bouton_Tesk_XP::clic, this, [this] { reject(); });
  connect(CmdOK, &Bouton_Tesk_XP::clic, this, [this] { CmdOK_Click(); });
  // Uses the option buttons and Lbl, so it must come after they are created.
  afficher();
  centrerSurProprietaire(this);
}

void FrmLiaison::afficher() {
  // Whatever is not one of the four presets falls to "Autre ...": "." gives 1, while "/" or an
  // empty separator keeps 4.
  int choix = 4;
  for (int i = 0; i < 4; ++i)
    if (g::LiaisonTel == kCaracteres[i]) choix = i;
  OptL[choix]->setChecked(true);
  // Quoted, so that a blank or an empty separator shows too.
  Lbl->setText(QStringLiteral("« %1 »").arg(g::LiaisonTel));
}

void FrmLiaison::OptL_Click(int index) {
  if (index < 4) {
    g::LiaisonTel = kCaracteres[index];
  } else {
    const auto t = dialogues::saisie(QStringLiteral("Indiquez le caractère de liaison choisi :"),
                                     QStringLiteral("Caractère de liaison"), g::LiaisonTel, this);
    if (!t || t->isEmpty()) {
      g::LiaisonTel.clear();
      dialogues::message(QStringLiteral("Vous avez choisi une chaine vide, le numéro ne sera pas formaté !"),
                         dialogues::Icone::Critique, dialogues::Boutons::OK, {}, this);
    } else if (!liaison::separateurValide(*t)) {
      dialogues::message(liaison::texteRefus(*t), dialogues::Icone::Information, dialogues::Boutons::OK, {}, this);
    } else {
      g::LiaisonTel = *t;
    }
  }
  // Also run after a refused text: g::LiaisonTel was left as it was, so the tick goes back to the
  // separator still in use.
  afficher();
  CmdOK->setFocus();
}

void FrmLiaison::CmdOK_Click() {
  // Button 4 is outside the loop, so a typed separator stays as OptL_Click stored it.
  for (int i = 0; i < 4; ++i)
    if (OptL[i]->isChecked()) g::LiaisonTel = kCaracteres[i];
  // Marked before the separator changes: a stop from here on is finished at the next start.
  const bool marque = liaison::marquerRenumerotation(g::LiaisonTel);
  QString pourquoi;
  // Without the mark, Liaison.cfg is not written at all; the report below names whichever of the
  // two files failed.
  if (!marque || !liaison::ecrireFichier(g::LiaisonTel, std::nullopt, &pourquoi)) {
    if (marque) liaison::effacerRenumerotation();
    // The choice stays on screen: OK again, or Annuler.
    const QString quoi = QStringLiteral("Le caractère de liaison n'a pas été enregistré.");
    if (marque)
      erreurs::signalerReglagesNonModifies(quoi, systeme::fichierProgramme(QStringLiteral("Liaison.cfg")), pourquoi, this);
    else
      erreurs::signalerFichier(quoi, liaison::fichierReprise(), {}, this);
    return;
  }
  accept();
}

void FrmLiaison::reject() {
  // Restored before the base class ends exec, so the caller does not see the abandoned choice.
  g::LiaisonTel = ancienne_;
  QDialog::reject();
}
