/*
 * Builds the envelope options dialog, fills it from the option globals and writes them back on
 * confirmation. Most entries stay in their widgets until CmdQuitter_Click copies them out and
 * restyles the envelope window. The shortcut and the two alignments are written as soon as they
 * change, so their opening values are kept and put back unless the close was confirmed. Both
 * buttons, Escape and the title bar end in closeEvent, which tells them apart by DialogueActif and
 * fermeParBouton_. An open dialog is reused; a closed one is deleted and built afresh next time.
 */
#include "envelopes/frmoptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/adresse.h"
#include "common/echelle.h"
#include "common/globals.h"
#include "envelopes/fichiers.h"
#include "envelopes/frmplivane.h"
#include "envelopes/options.h"
#include "platform/dialogues.h"
#include "platform/widgets.h"

namespace {
FrmOptions* g_instance = nullptr;
// Paired by position with kTouches and with the rows of CboR: row 2 is F7 and stores 118, row 8 is
// ENTR and stores 13. The key filter of FrmPlivane tests the same codes.
const int kCodes[9] = {116, 117, 118, 119, 120, 121, 122, 123, 13};
const char* const kTouches[9] = {"F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "ENTR"};

QLabel* etiquette(QWidget* parent, const QString& texte, int x, int y, bool gras = false, bool souligne = false) {
  auto* e = new QLabel(texte, parent);
  QFont f = e->font();
  f.setBold(gras);
  f.setUnderline(souligne);
  e->setFont(f);
  e->move(x, y);
  e->adjustSize();
  return e;
}
}  // namespace

FrmOptions* FrmOptions::existe() { return g_instance; }

void FrmOptions::montrer() {
  // The constructor stores itself in g_instance, which is why the result of new is dropped. A
  // dialog already open is only shown again, with what was typed in it.
  if (!g_instance) new FrmOptions;
  g_instance->show();
  // The pointer was the hourglass since the command.
  QApplication::restoreOverrideCursor();
}

FrmOptions::FrmOptions() {
  using namespace plivane;
  g_instance = this;
  setObjectName(QStringLiteral("FrmOptions"));
  setWindowTitle(QStringLiteral("   Options..."));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(770, 300);
  couleurFond(this, QColor(0xF2, 0xF2, 0xF2));

  auto combo = [this](const char* nom, int x, int y, int l) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(nom));
    c->setGeometry(x, y, l, 24);
    return c;
  };
  // The parent is a parameter because some boxes sit in Picture3, whose corner is at (400, 8):
  // ChkN at (0, 20) there is at (400, 28) in the dialog.
  auto caseA = [this](const char* nom, const QString& texte, QWidget* parent, int x, int y) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QLatin1String(nom));
    c->move(x, y);
    c->adjustSize();
    return c;
  };
  auto titrePolice = [this](const char* nom, int x, int y) {
    auto* l = new QLabel(QStringLiteral(" Polices de caractères "), this);
    l->setObjectName(QLatin1String(nom));
    l->setStyleSheet(QStringLiteral("color: white; background: #307EAD;"));
    l->setGeometry(x, y, 180, 24);
    return l;
  };

  etiquette(this, QStringLiteral("Expéditeur"), 8, 8, true, true);
  LblPolicesE = titrePolice("LblPolicesE", 8, 28);
  CboPolicesE = combo("CboPolicesE", 8, 54, 180);
  etiquette(this, QStringLiteral("Taille police"), 8, 86);
  CboTailleE = combo("CboTailleE", 90, 82, 50);
  ChkGE = caseA("ChkGE", QStringLiteral("Gras"), this, 146, 84);
  etiquette(this, QStringLiteral("Adresse"), 210, 8, true, true);
  LblPolicesA = titrePolice("LblPolicesA", 210, 28);
  CboPolicesA = combo("CboPolicesA", 210, 54, 180);
  etiquette(this, QStringLiteral("Taille police"), 210, 86);
  CboTailleA = combo("CboTailleA", 292, 82, 50);
  ChkGA = caseA("ChkGA", QStringLiteral("Gras"), this, 348, 84);
  LblPolices = etiquette(this, {}, 8, 118, true);
  LblPolices->setObjectName(QStringLiteral("LblPolices"));

  // Alignment: rows left, centred, right; the sender's buttons left of the row labels.
  etiquette(this, QStringLiteral("Texte"), 130, 146);
  const QString rangs[3] = {QStringLiteral(" Aligné à gauche"), QStringLiteral("Centré"), QStringLiteral("Aligné à droite ")};
  // Rows are shown left, centred, right, but their stored values are 0, 2, 1: the middle row is
  // button 2, so ticking it sets the alignment to 2, and the last row sets 1.
  const int indices[3] = {0, 2, 1};
  // All six radio buttons have the dialog as parent, and Qt makes such siblings exclusive
  // together; a group for each column lets the sender and the address keep one choice each.
  auto* ge = new QButtonGroup(this);
  auto* ga = new QButtonGroup(this);
  for (int r = 0; r < 3; ++r) {
    const int i = indices[r];
    etiquette(this, rangs[r], 110, 170 + 24 * r);
    OptE[i] = new QRadioButton(this);
    OptE[i]->setObjectName(QStringLiteral("OptE_%1").arg(i));
    OptE[i]->setGeometry(80, 170 + 24 * r, 20, 20);
    OptA[i] = new QRadioButton(this);
    OptA[i]->setObjectName(QStringLiteral("OptA_%1").arg(i));
    OptA[i]->setGeometry(220, 170 + 24 * r, 20, 20);
    ge->addButton(OptE[i]);
    ga->addButton(OptA[i]);
  }

  auto* panneau = new QWidget(this);
  panneau->setObjectName(QStringLiteral("Picture3"));
  panneau->setGeometry(400, 8, 364, 244);
  ChkM = caseA("ChkM", QStringLiteral("Minimiser après impression"), panneau, 0, 0);
  ChkN = caseA("ChkN", QStringLiteral("Ne pas imprimer l'expéditeur"), panneau, 0, 20);
  ChkSL = caseA("ChkSL", QStringLiteral("Saut de ligne à chaque ligne"), panneau, 0, 40);
  ChkSLP = caseA("ChkSLP", QStringLiteral("Saut de ligne après la première ligne"), panneau, 0, 60);
  ChkSLD = caseA("ChkSLD", QStringLiteral("Saut de ligne avant dernière ligne"), panneau, 0, 80);
  etiquette(panneau, QStringLiteral("Deux options visibles uniquement à l'impression"), 0, 104, true)->setWordWrap(true);
  ChkPLG = caseA("ChkPLG", QStringLiteral("Première ligne en gras"), panneau, 0, 124);
  ChkDLG = caseA("ChkDLG", QStringLiteral("Dernière ligne en gras "), panneau, 0, 144);
  etiquette(panneau, QStringLiteral("Raccourci clavier pour lancer l'impression"), 80, 190);
  CboR = new QComboBox(panneau);
  CboR->setObjectName(QStringLiteral("CboR"));
  CboR->setGeometry(0, 186, 70, 24);
  etiquette(panneau, QStringLiteral("Liaison code postal et ville"), 80, 220);
  TxtLiaison = new QLineEdit(QStringLiteral("-"), panneau);
  TxtLiaison->setObjectName(QStringLiteral("TxtLiaison"));
  TxtLiaison->setFrame(false);
  TxtLiaison->setAlignment(Qt::AlignCenter);
  TxtLiaison->setGeometry(0, 216, 70, 22);

  CmdAnnuler = new Bouton_Tesk_XP(QStringLiteral("Annuler"), this);
  CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
  CmdAnnuler->setGeometry(430, 260, 120, 32);
  CmdQuitter = new Bouton_Tesk_XP(QStringLiteral("Quitter et enregistrer"), this);
  CmdQuitter->setObjectName(QStringLiteral("CmdQuitter"));
  CmdQuitter->setGeometry(560, 260, 200, 32);
  // Lies outside the visible area and serves to hold the focus: showEvent and clicCase give it the
  // focus so that no visible control has it.
  CmdF = new QPushButton(this);
  CmdF->setObjectName(QStringLiteral("CmdF"));
  CmdF->setGeometry(-100, -100, 10, 10);

  // Loading.
  for (int t = 8; t <= 12; ++t) CboTailleE->addItem(QString::number(t));
  for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22}) CboTailleA->addItem(QString::number(t));
  for (const char* k : kTouches) CboR->addItem(QLatin1String(k));
  QStringList polices = QFontDatabase::families();
  polices.sort(Qt::CaseInsensitive);
  CboPolicesE->addItems(polices);
  CboPolicesA->addItems(polices);
  // A saved font this system does not list stays as saved (it prints in its substitute).
  for (auto [liste, nom] : {std::pair{CboPolicesE, PoliceE}, std::pair{CboPolicesA, g::PoliceA}}) {
    // The saved font must be in the list before findText looks for it, else the box would show no
    // font and confirming would store an empty name.
    if (liste->findText(nom) < 0 && !nom.isEmpty()) liste->insertItem(0, nom);
    liste->setCurrentIndex(liste->findText(nom));
  }
  LblPolicesE->setFont(QFont(PoliceE));
  LblPolicesA->setFont(QFont(g::PoliceA));
  CboTailleE->setCurrentIndex(CboTailleE->findText(QString::number(TailleE)));
  CboTailleA->setCurrentIndex(CboTailleA->findText(QString::number(static_cast<int>(g::TailleA))));
  ChkGE->setChecked(GrasE == 1);
  ChkGA->setChecked(GrasA == 1);
  ChkM->setChecked(Minimise == 1);
  ChkN->setChecked(g::NePas == 1);
  ChkSL->setChecked(g::SautLigne == 1);
  // Boxes that depend on a master are shown ticked when the master is on, whatever their own
  // value: SautLigne 1 with SautDLigne 0 ticks ChkSLD, and confirming then stores 1 for both.
  ChkSLD->setChecked(g::SautDLigne == 1 || g::SautLigne == 1);
  ChkDLG->setChecked(GrasDLigne == 1 || GrasA == 1);
  ChkSLP->setChecked(g::SautPLigne == 1 || g::SautLigne == 1);
  ChkPLG->setChecked(GrasPLigne == 1 || GrasA == 1);
  LblPolicesE->setText(QStringLiteral(" Polices de caractères "));
  LblPolicesA->setText(QStringLiteral(" Polices de caractères "));
  LblPolices->setText(QString::number(polices.size()) + QStringLiteral(" polices"));
  LblPolices->adjustSize();
  // Centred on x = 200, between the two font columns: a width of 80 gives a left edge of 160.
  LblPolices->move(200 - LblPolices->width() / 2, 118);
  // Must be connected before the row is set below, so that showing a row also stores its code. The
  // range test skips the -1 sent when the list loses its selection.
  connect(CboR, &QComboBox::currentIndexChanged, this, [](int i) {
    if (i >= 0 && i < 9) plivane::Raccourci = kCodes[i];
  });
  // The shortcut as it stands before the list shows one: cancelling gives it back, even none.
  RaccourciOuverture = Raccourci;
  const QString nom = NomRaccourci();
  // Adding items to the empty list has already selected row 0, and setting the same row again
  // sends no signal. Going through -1 makes the handler run, even for row 0.
  CboR->setCurrentIndex(-1);
  // The first character of the name is read as the row. With no name, row 0 is shown and Raccourci
  // becomes 116 (F5) while the dialog is open.
  CboR->setCurrentIndex(nom.isEmpty() ? 0 : nom.left(1).toInt());
  for (int i = 0; i < 3; ++i) {
    // toggled is also sent by the button that goes off, hence the test. clicked, below, comes only
    // from the user, so loading the values moves no focus.
    connect(OptE[i], &QRadioButton::toggled, this, [i](bool on) {
      if (on) plivane::AlignE = i;
    });
    connect(OptA[i], &QRadioButton::toggled, this, [i](bool on) {
      if (on) g::AlignA = i;
    });
    connect(OptE[i], &QRadioButton::clicked, this, [this] { CmdQuitter->setFocus(); });
    connect(OptA[i], &QRadioButton::clicked, this, [this] { CmdQuitter->setFocus(); });
  }
  if (AlignE >= 0 && AlignE < 3) OptE[AlignE]->setChecked(true);
  if (g::AlignA >= 0 && g::AlignA < 3) OptA[g::AlignA]->setChecked(true);
  AlignEOuverture = AlignE;
  AlignAOuverture = g::AlignA;
  TxtLiaison->setText(g::LiaisonCPVille);

  connect(CboPolicesE, &QComboBox::textActivated, this, [this](const QString& t) { LblPolicesE->setFont(QFont(t)); });
  connect(CboPolicesA, &QComboBox::textActivated, this, [this](const QString& t) { LblPolicesA->setFont(QFont(t)); });
  // clicked is not sent by setChecked, so the ticks that clicCase sets itself do not call it
  // again.
  for (QCheckBox* c : {ChkGE, ChkGA, ChkM, ChkN, ChkSL, ChkSLD, ChkDLG, ChkSLP, ChkPLG})
    connect(c, &QCheckBox::clicked, this, [this, c] { clicCase(c); });
  connect(CmdAnnuler, &Bouton_Tesk_XP::clic, this, &FrmOptions::CmdAnnuler_Click);
  connect(CmdQuitter, &Bouton_Tesk_XP::clic, this, &FrmOptions::CmdQuitter_Click);
}

FrmOptions::~FrmOptions() {
  // Deletion comes after closing, when a new dialog may already be registered; its pointer must
  // not be cleared.
  if (g_instance == this) g_instance = nullptr;
}

void FrmOptions::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  DialogueActif = 1;
  CmdF->setFocus();
}

// Called once the box has changed, so a refused untick is undone by ticking it again. ChkGA rules
// ChkDLG and ChkPLG, ChkSL rules ChkSLD and ChkSLP; unticking a master clears both of its boxes.
void FrmOptions::clicCase(QCheckBox* c) {
  CmdF->setFocus();
  // A master ticked ticks its two boxes; while it is ticked they cannot be unticked.
  if (c == ChkGA) {
    ChkDLG->setChecked(ChkGA->isChecked());
    ChkPLG->setChecked(ChkGA->isChecked());
  } else if ((c == ChkDLG || c == ChkPLG) && ChkGA->isChecked()) {
    c->setChecked(true);
  } else if (c == ChkSL) {
    ChkSLD->setChecked(ChkSL->isChecked());
    ChkSLP->setChecked(ChkSL->isChecked());
  } else if ((c == ChkSLD || c == ChkSLP) && ChkSL->isChecked()) {
    c->setChecked(true);
  }
}

// The globals are set before the envelope window is refreshed, since its methods read them.
// AlignE, AlignA and Raccourci are not copied here: their handlers have already stored them.
void FrmOptions::CmdQuitter_Click() {
  using namespace plivane;
  // A link text that Liaison.cfg cannot hold is refused here, before anything is applied: the
  // dialog stays open with what was typed, and the text in use stays.
  if (const QString refus = fichiers::refusLiaison(TxtLiaison->text(), g::LiaisonCPVille); !refus.isEmpty()) {
    dialogues::information(refus, {}, this);
    TxtLiaison->setFocus();
    return;
  }
  auto v = [](QCheckBox* c) { return c->isChecked() ? 1 : 0; };
  PoliceE = CboPolicesE->currentText();
  g::PoliceA = CboPolicesA->currentText();
  TailleE = CboTailleE->currentText().toInt();
  g::TailleA = CboTailleA->currentText().toInt();
  GrasE = v(ChkGE);
  GrasA = v(ChkGA);
  g::NePas = v(ChkN);
  Minimise = v(ChkM);
  g::SautLigne = v(ChkSL);
  g::SautDLigne = v(ChkSLD);
  GrasDLigne = v(ChkDLG);
  g::SautPLigne = v(ChkSLP);
  GrasPLigne = v(ChkPLG);
  g::LiaisonCPVille = TxtLiaison->text();
  fichiers::ecrireLiaison(this);
  MarqueGras = GrasA == 1 ? QStringLiteral("G") : QString();
  if (FrmPlivane* p = FrmPlivane::existe()) {
    // Read once and used twice: an empty frame goes back to Arial 12 whatever font was chosen, and
    // it has no recipient to lay out again.
    const bool vide = p->EtqA->caption() == adresse::blocVide();
    p->afficherReglages();
    if (vide) {
      p->EtqA->setPolice(QStringLiteral("Arial"));
      p->EtqA->setTaillePolice(12);
    }
    if (g::NePas == 1)
      p->EtqE->setCaption(QString());
    else if (!g::ExpediteurDefaut.isEmpty())
      p->EtqE->setCaption(adresse::disposer(g::ExpediteurDefaut, false, p->StyleE, g::LiaisonCPVille).texte);
    p->LblPolice->setText(QStringLiteral("Police ") + g::PoliceA + QStringLiteral("   ") +
                          QString::number(static_cast<int>(g::TailleA)) + QStringLiteral("   ") + MarqueGras);
    // The recipient the envelope shows, laid out again by its own order.
    if (!vide) p->afficherAdresse(p->TexteA, p->StyleA);
    // Done last, as EtqA sizes itself to its text and font.
    p->centrerAdresse();
  }
  // DialogueActif is still 1 here; the two together make closeEvent keep the new values.
  fermeParBouton_ = true;
  close();
}

void FrmOptions::CmdAnnuler_Click() {
  DialogueActif = 0;
  fermeParBouton_ = true;
  close();
}

// Escape cancels as "Annuler" does: the envelope window comes back and nothing is kept.
void FrmOptions::reject() {
  // QDialog::closeEvent calls reject() itself; without this test, close() would be called again
  // from inside the close.
  if (fermeture_) return QDialog::reject();
  CmdAnnuler_Click();
}

void FrmOptions::closeEvent(QCloseEvent* e) {
  fermeture_ = true;
  // True for "Annuler" and Escape, which set DialogueActif to 0, and for the title bar, which
  // leaves fermeParBouton_ false. Only these three values need restoring, since the others are
  // written by CmdQuitter_Click alone.
  if (DialogueActif == 0 || !fermeParBouton_) {
    plivane::Raccourci = RaccourciOuverture;
    plivane::AlignE = AlignEOuverture;
    g::AlignA = AlignAOuverture;
  }
  DialogueActif = 0;
  if (FrmPlivane* p = FrmPlivane::existe()) p->show();
  QDialog::closeEvent(e);
  // Unloaded: the next opening loads it afresh.
  if (g_instance == this) g_instance = nullptr;
}
