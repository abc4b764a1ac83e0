/*
 * Lets the user choose the printer, orientation and offsets of an envelope print, on small models
 * of the sheet and envelope whose parts can be dragged. Six boxes hold the offsets: a change of
 * text runs PlacerZones(), which places the models, while a drag in eventFilter() writes the
 * offsets and the boxes. The models are at a quarter of real size, so an offset of 4 mm moves a
 * part by 1 mm. Drags write the shared plivane values at once, the other choices wait for
 * CmdQuitter_Click(); closeEvent() therefore restores the offsets unless that button closed the
 * window.
 */
#include "envelopes/frmconfigure.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "common/echelle.h"
#include "envelopes/frmplivane.h"
#include "envelopes/options.h"
#include "platform/dialogues.h"
#include "platform/impression.h"
#include "platform/widgets.h"

namespace configure {
// Reads the number at the start of the text and ignores what follows: " -12.5 mm" gives -12.5, and
// "3,5" gives 3, since only a period separates decimals. An empty text or a lone sign gives 0.
double valeur(const QString& texte) {
  qsizetype i = 0;
  while (i < texte.size() && texte[i] == QLatin1Char(' ')) ++i;
  // Only ASCII digits are gathered, because isDigit() also accepts the digits of other scripts.
  QString n;
  if (i < texte.size() && (texte[i] == QLatin1Char('-') || texte[i] == QLatin1Char('+'))) n += texte[i++];
  while (i < texte.size() && texte[i].isDigit() && texte[i].unicode() < 128) n += texte[i++];
  if (i < texte.size() && texte[i] == QLatin1Char('.')) {
    n += texte[i++];
    while (i < texte.size() && texte[i].isDigit() && texte[i].unicode() < 128) n += texte[i++];
  }
  bool ok = false;
  const double v = n.toDouble(&ok);
  return ok ? v : 0;
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. The result is held
// within 16 bits, so a very long number typed in a box cannot overflow the conversion to int.
int arrondir(double v) {
  double r = v - std::floor(v) == 0.5 ? 2 * std::round(v / 2) : std::round(v);
  return static_cast<int>(std::clamp(r, -32768.0, 32767.0));
}
}  // namespace configure

namespace {
FrmConfigure* g_instance = nullptr;
// Pixels per millimetre at 96 per inch, whatever the screen's real density.
constexpr double kPxParMm = 96.0 / 25.4;
// 1440 twips per inch over 96 pixels per inch.
constexpr double kTwipsParPx = 15.0;
constexpr int kFinColonne = 244;  // right edge of the left column's controls
// Left and top of the two text zones, in twips, when their offsets are 0. The address zone then
// stands 1134 / 15 = 75.6, so 76 pixels from the left, and the sender's 120 / 15 = 8.
constexpr double kGaucheZoneA = 1134, kHautZoneA = 708, kGaucheZoneE = 120, kHautZoneE = 120;

// Sized to its text at once, because the constructor places OptD from the right edge of OptG.
QRadioButton* option(QWidget* parent, const char* nom, const QString& texte) {
  auto* o = new QRadioButton(texte, parent);
  o->setObjectName(QLatin1String(nom));
  o->adjustSize();
  return o;
}

// With a width, the text wraps in the given box; without one, the label takes the size of its
// text.
QLabel* etiquette(QWidget* parent, const QString& texte, int x, int y, int l = 0, int h = 0) {
  auto* e = new QLabel(texte, parent);
  if (l > 0) {
    e->setGeometry(x, y, l, h);
    e->setWordWrap(true);
  } else {
    e->move(x, y);
    e->adjustSize();
  }
  return e;
}

int px(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

FrmConfigure* FrmConfigure::existe() { return g_instance; }

FrmConfigure::FrmConfigure() {
  using namespace plivane;
  g_instance = this;
  setObjectName(QStringLiteral("FrmConfigure"));
  setWindowTitle(QStringLiteral("  Configuration de l'impression"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(540, 516);
  couleurFond(this, QColor(0xDE, 0xDE, 0xDE));

  Label1 = etiquette(this, QStringLiteral("Imprimantes"), 8, 8);
  CboPrint = new QComboBox(this);
  CboPrint->setObjectName(QStringLiteral("CboPrint"));
  CboPrint->setGeometry(8, 26, 222, 24);
  Label8 = etiquette(this, QStringLiteral("  Orientation"), 8, 58);
  Opt1 = option(this, "Opt1", QStringLiteral("Mode portrait"));
  Opt1->move(8, 76);
  Opt2 = option(this, "Opt2", QStringLiteral("Mode paysage"));
  Opt2->move(120, 76);
  // Opt1, Opt2, OptG and OptD have the same parent, and Qt would make all four exclude one
  // another; a group for each pair keeps the two choices apart. OptH, OptM and OptB need none,
  // being alone in PctOpt.
  auto* g1 = new QButtonGroup(this);
  g1->addButton(Opt1);
  g1->addButton(Opt2);
  LblNote = etiquette(this, {}, 8, 96, 222, 56);
  LblNote->setAlignment(Qt::AlignCenter);
  OptG = option(this, "OptG", QStringLiteral("La partie gauche"));
  OptG->move(8, 154);
  OptD = option(this, "OptD", QStringLiteral("La partie droite"));
  OptD->move(OptG->geometry().right() + 8, 154);
  // Room for the landscape sheet beside the widest option.
  setFixedSize(std::max(540, OptD->geometry().right() + 8 + px(75 * kPxParMm) + 8), 516);
  auto* g2 = new QButtonGroup(this);
  g2->addButton(OptG);
  g2->addButton(OptD);
  PctOpt = new QWidget(this);
  PctOpt->setObjectName(QStringLiteral("PctOpt"));
  PctOpt->setGeometry(8, 176, 222, 44);
  LblE = etiquette(PctOpt, QStringLiteral("Enveloppe :  "), 0, 0);
  OptH = option(PctOpt, "OptH", QStringLiteral("en haut"));
  OptH->move(0, 20);
  OptM = option(PctOpt, "OptM", QStringLiteral("au milieu"));
  OptM->move(72, 20);
  OptB = option(PctOpt, "OptB", QStringLiteral("en bas"));
  OptB->move(154, 20);

  auto boite = [this](const char* nom, int x, int y) {
    auto* b = new QLineEdit(QStringLiteral("0"), this);
    b->setObjectName(QLatin1String(nom));
    b->setFrame(false);
    b->setAlignment(Qt::AlignCenter);
    b->setGeometry(x, y, 50, 20);
    return b;
  };
  etiquette(this, QStringLiteral("Marge haute en millimètres (plus décale vers le bas, moins vers le haut)"), 8, 222, 222, 50);
  TxtMH = boite("TxtMH", 8, 270);
  etiquette(this, QStringLiteral("Marge gauche en millimètres (plus décale à droite, moins à gauche)"), 8, 292, 222, 34);
  TxtMD = boite("TxtMD", 8, 322);

  Pct = new QFrame(this);
  Pct->setObjectName(QStringLiteral("Pct"));
  Pct->setFrameShape(QFrame::Box);
  Pct->setStyleSheet(QStringLiteral("#Pct { background: white; border: 1px solid #808080; }"));
  // Above the sheet, where the envelope dragged on it never hides it.
  LblFeuille = new QLabel(this);
  LblFeuille->setObjectName(QStringLiteral("LblFeuille"));
  QFont petite = LblFeuille->font();
  petite.setPointSize(7);
  LblFeuille->setFont(petite);
  PctCB = new QLabel(QStringLiteral("Enveloppe"), Pct);
  PctCB->setObjectName(QStringLiteral("PctCB"));
  PctCB->setAlignment(Qt::AlignCenter);
  PctCB->setStyleSheet(QStringLiteral("#PctCB { background: #FFFFD7; border: 1px solid #AD7E30; color: #AD7E30; }"));
  // The default envelope of 220 x 110 mm at a quarter: 55 x 27.5 mm, or 208 x 104 pixels. PctTxt
  // below comes to the same pixel size from its values in twips.
  PctCB->resize(px(55 * kPxParMm), px(27.5 * kPxParMm));

  etiquette(this, QStringLiteral("Réglage précis des zones de textes"), 8, 344);
  PctTxt = new QFrame(this);
  PctTxt->setObjectName(QStringLiteral("PctTxt"));
  PctTxt->setStyleSheet(QStringLiteral("#PctTxt { background: #FFFFD7; border: 1px solid #808080; }"));
  PctTxt->setGeometry(8, 364, px(3118 / kTwipsParPx), px(1559 / kTwipsParPx));
  EtqA = new Etiquette_Tesk(PctTxt);
  EtqA->setObjectName(QStringLiteral("EtqA"));
  EtqA->setCaption(QStringLiteral("Adresse"));
  EtqA->resize(px(1500 / kTwipsParPx), px(615 / kTwipsParPx));
  EtqE = new Etiquette_Tesk(PctTxt);
  EtqE->setObjectName(QStringLiteral("EtqE"));
  EtqE->setCaption(QStringLiteral("Expéditeur"));
  EtqE->resize(px(855 / kTwipsParPx), px(375 / kTwipsParPx));
  EtqE->setTaillePolice(6.5);
  for (Etiquette_Tesk* z : {EtqA, EtqE}) {
    z->setCouleurFond(QColor(0xAD, 0x7E, 0x30));
    z->setCouleurTexte(Qt::white);
    z->setAlignement(2);
  }

  etiquette(this, QStringLiteral("Zone expéditeur"), 230, 364);
  etiquette(this, QStringLiteral("X="), 230, 385);
  TxtEX = boite("TxtEX", 252, 382);
  etiquette(this, QStringLiteral("Y="), 310, 385);
  TxtEY = boite("TxtEY", 332, 382);
  etiquette(this, QStringLiteral("Zone adresse"), 230, 410);
  etiquette(this, QStringLiteral("X="), 230, 431);
  TxtAX = boite("TxtAX", 252, 428);
  etiquette(this, QStringLiteral("Y="), 310, 431);
  TxtAY = boite("TxtAY", 332, 428);

  CmdAnnule = new Bouton_Tesk_XP(QStringLiteral("Annuler"), this);
  CmdAnnule->setObjectName(QStringLiteral("CmdAnnule"));
  CmdAnnule->setGeometry(230, 476, 120, 32);
  CmdQuitter = new Bouton_Tesk_XP(QStringLiteral("&Quitter et enregistrer"), this);
  CmdQuitter->setObjectName(QStringLiteral("CmdQuitter"));
  CmdQuitter->setGeometry(356, 476, 176, 32);

  // Loading.
  LblNote->setText(QStringLiteral("Selon votre imprimante, lors de l'impression en mode paysage, "
                                  "la partie du document imprimée en premier sera :"));
  QStringList noms = impression::imprimantes();
  noms.sort();
  CboPrint->addItems(noms);
  // No printer set, or one that is not in the list, gives -1 and an empty choice, which
  // CmdQuitter_Click() refuses.
  CboPrint->setCurrentIndex(Imprimante.isEmpty() ? -1 : noms.indexOf(Imprimante));
  if (noms.isEmpty()) CboPrint->setPlaceholderText(QStringLiteral("Aucune imprimante"));
  // Connected before the texts are set, so PlacerZones() runs while some boxes still hold "0";
  // this does no harm, as it only reads the boxes and moves the models, all of them created above.
  for (QLineEdit* b : boites()) {
    connect(b, &QLineEdit::textChanged, this, &FrmConfigure::PlacerZones);
    b->installEventFilter(this);
  }
  TxtMH->setText(QString::number(MargeHaute));
  TxtMD->setText(QString::number(MargeDroite));
  TxtEX->setText(QString::number(MargeMEX));
  TxtEY->setText(QString::number(MargeMEY));
  TxtAX->setText(QString::number(MargeMAX));
  TxtAY->setText(QString::number(MargeMAY));
  // closeEvent() puts these back by index, so the order here and there must be the same. Setting
  // the texts above has not altered the values.
  MargesOuverture = {MargeHaute, MargeDroite, MargeMEX, MargeMEY, MargeMAX, MargeMAY};
  (BordImprime == 1 ? OptG : OptD)->setChecked(true);
  (PositionEnveloppe == 1 ? OptH : PositionEnveloppe == 2 ? OptM : OptB)->setChecked(true);
  // The option is checked before feuille() is called, because texteFeuille() chooses its wording
  // from Opt1 and OptG.
  if (Orientation == 1) {
    Opt1->setChecked(true);
    feuille(true, 63);
  } else {
    Opt2->setChecked(true);
    feuille(false, 53);
  }
  PlacerZones();
  for (QWidget* w : {static_cast<QWidget*>(PctCB), static_cast<QWidget*>(EtqA), static_cast<QWidget*>(EtqE)}) {
    w->setCursor(Qt::PointingHandCursor);
    w->installEventFilter(this);
  }

  // The clicks, once loaded.
  auto auBouton = [this] { QTimer::singleShot(0, CmdQuitter, [b = CmdQuitter] { b->setFocus(); }); };
  connect(Opt1, &QRadioButton::clicked, this, [this, auBouton] {
    feuille(true, 65);
    auBouton();
    PlacerZones();
  });
  connect(Opt2, &QRadioButton::clicked, this, [this, auBouton] {
    feuille(false, 52);
    auBouton();
    PlacerZones();
  });
  for (QRadioButton* o : {OptG, OptD})
    connect(o, &QRadioButton::clicked, this, [this, auBouton] {
      texteFeuille();
      auBouton();
    });
  // These three change nothing in the drawing; their choice is read only by CmdQuitter_Click().
  for (QRadioButton* o : {OptH, OptM, OptB}) connect(o, &QRadioButton::clicked, this, auBouton);
  connect(CmdAnnule, &Bouton_Tesk_XP::clic, this, &FrmConfigure::CmdAnnule_Click);
  connect(CmdQuitter, &Bouton_Tesk_XP::clic, this, &FrmConfigure::CmdQuitter_Click);
}

FrmConfigure::~FrmConfigure() {
  // closeEvent() has already dropped the pointer, and a new window may open before this one is
  // deleted; the test keeps the newer pointer.
  if (g_instance == this) g_instance = nullptr;
}

void FrmConfigure::montrer() {
  // The constructor sets g_instance, so the next line finds the new window.
  if (!g_instance) centrerSurEcran(new FrmConfigure);
  g_instance->show();
}

QList<QLineEdit*> FrmConfigure::boites() const { return {TxtMH, TxtMD, TxtEX, TxtEY, TxtAX, TxtAY}; }

// gauche is in millimetres on screen, and the sheet is A4 at about a quarter, 52 x 75 mm. Its left
// edge has a lower limit: 63 mm would be 238 pixels, but kFinColonne + 6 already asks for 250, and
// a wide OptD pushes it further.
void FrmConfigure::feuille(bool portrait, double gauche) {
  const double haut = portrait ? 6 : 21;
  const double l = portrait ? 52 : 75, h = portrait ? 75 : 52;
  feuille_ = QPointF(gauche, haut);
  // Never over the options of the left column (wider here than the sheet's place allows).
  const int x = std::max({px(gauche * kPxParMm), kFinColonne + 6, OptD->geometry().right() + 8});
  Pct->setGeometry(x, px(haut * kPxParMm), px(l * kPxParMm), px(h * kPxParMm));
  // These options matter in landscape only. Hidden, they keep their checks, which
  // CmdQuitter_Click() reads all the same.
  for (QWidget* w : {static_cast<QWidget*>(LblNote), static_cast<QWidget*>(OptG), static_cast<QWidget*>(OptD),
                     static_cast<QWidget*>(PctOpt)})
    w->setVisible(!portrait);
  texteFeuille();
}

void FrmConfigure::texteFeuille() {
  // The arrow points at the sheet's side that goes first: the text stands on that side.
  const bool droite = !Opt1->isChecked() && !OptG->isChecked();
  if (Opt1->isChecked())
    LblFeuille->setText(QStringLiteral("Haut de la feuille A4 dans le bac"));
  else
    LblFeuille->setText(OptG->isChecked() ? QStringLiteral("<= Bas de la feuille A4 dans le bac")
                                          : QStringLiteral("Bas de la feuille A4 dans le bac =>"));
  // The new width is needed just below to align the text on the right.
  LblFeuille->adjustSize();
  const QRect f = Pct->geometry();
  // QRect::right() is left + width - 1, hence the + 1 to reach the true edge.
  LblFeuille->move(droite ? f.right() + 1 - LblFeuille->width() : f.left(), f.top() - LblFeuille->height() - 1);
}

void FrmConfigure::PlacerZones() {
  using configure::valeur;
  // Offsets are real millimetres, divided by 4 for the model: 40 in TxtMD is 10 mm, drawn 38
  // pixels from the sheet's left edge.
  enveloppe_ = QPointF(valeur(TxtMD->text()) / 4, valeur(TxtMH->text()) / 4);
  PctCB->move(px(enveloppe_.x() * kPxParMm), px(enveloppe_.y() * kPxParMm));
  // The zones are kept in twips and start from their place at offset 0: 40 in TxtAX adds 10 mm to
  // kGaucheZoneA.
  zoneA_ = QPointF(valeur(TxtAX->text()) / 4 * configure::kTwipsParMm + kGaucheZoneA,
                   valeur(TxtAY->text()) / 4 * configure::kTwipsParMm + kHautZoneA);
  zoneE_ = QPointF(valeur(TxtEX->text()) / 4 * configure::kTwipsParMm + kGaucheZoneE,
                   valeur(TxtEY->text()) / 4 * configure::kTwipsParMm + kHautZoneE);
  EtqA->move(px(zoneA_.x() / kTwipsParPx), px(zoneA_.y() / kTwipsParPx));
  EtqE->move(px(zoneE_.x() / kTwipsParPx), px(zoneE_.y() / kTwipsParPx));
}

void FrmConfigure::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Stays 1 while the window is open; closeEvent() takes a 0 found there as a cancel.
  DialogueActif = 1;
  PlacerZones();
  // An empty list says why, once shown: the print system does not answer, or has no printer.
  // Told a turn later, once the envelope window has given its place (it hides after the events
  // of this showing).
  if (CboPrint->count() == 0 && !raisonDite_ && !impression::imprimanteDisponible()) {
    // Set before the message is queued, so that another showing does not queue it again.
    raisonDite_ = true;
    QTimer::singleShot(0, this, [this] {
      QTimer::singleShot(0, this, [this] {
        dialogues::message(QStringLiteral("Aucune imprimante ne peut être choisie.\n\n") +
                               impression::raisonSansImprimante(),
                           dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
      });
    });
  }
}

bool FrmConfigure::eventFilter(QObject* o, QEvent* e) {
  using namespace plivane;
  using configure::arrondir;
  // The millimetre boxes: + and - step the value; the focus selects the whole text.
  for (QLineEdit* b : boites()) {
    if (o != b) continue;
    if (e->type() == QEvent::KeyPress) {
      const QString t = static_cast<QKeyEvent*>(e)->text();
      if (t == QLatin1String("+") || t == QLatin1String("-")) {
        const double v = configure::valeur(b->text()) + (t == QLatin1String("+") ? 1 : -1);
        // The key goes no further, so the sign is not inserted: from "0", minus gives "-1". The
        // new text moves the models through PlacerZones().
        b->setText(QString::number(v));
        return true;
      }
    } else if (e->type() == QEvent::FocusIn) {
      // Done a turn later, because the mouse press that gave the focus then places the cursor and
      // would undo the selection.
      QTimer::singleShot(0, b, [b] { b->selectAll(); });
    }
    return QDialog::eventFilter(o, e);
  }
  auto* w = qobject_cast<QWidget*>(o);
  if (!w || (o != PctCB && o != EtqA && o != EtqE)) return QDialog::eventFilter(o, e);
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    // A position inside the part itself. As the part follows the pointer, each later move measures
    // only the distance still to travel, which is why it is added to the stored place.
    depart_ = m->position();
    if (m->button() == Qt::LeftButton) w->setCursor(Qt::ClosedHandCursor);
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease) {
    w->setCursor(Qt::PointingHandCursor);
    return true;
  }
  if (e->type() == QEvent::MouseMove) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (!(m->buttons() & Qt::LeftButton)) return true;
    const QPointF d = m->position() - depart_;
    if (o == PctCB) {
      enveloppe_ += d / kPxParMm;
      PctCB->move(px(enveloppe_.x() * kPxParMm), px(enveloppe_.y() * kPxParMm));
      // Both offsets are computed before either box is set: setText() runs PlacerZones(), which
      // rebuilds enveloppe_ from both boxes, so with TxtMH set first the x just dragged would be
      // replaced by the old one. Dragged 19 pixels right from 0, the envelope is at 5.03 mm; times
      // 4 this is 20.1, kept as 20.
      MargeHaute = arrondir(enveloppe_.y() * 4);
      MargeDroite = arrondir(enveloppe_.x() * 4);
      TxtMH->setText(QString::number(MargeHaute));
      TxtMD->setText(QString::number(MargeDroite));
    } else {
      const bool adresse = o == EtqA;
      QPointF& z = adresse ? zoneA_ : zoneE_;
      z += d * kTwipsParPx;
      w->move(px(z.x() / kTwipsParPx), px(z.y() / kTwipsParPx));
      // The reverse of PlacerZones(): the place at offset 0 is subtracted, twips become
      // millimetres, and 4 undoes the quarter scale. Here too x and y are both taken before a box
      // is set.
      const int x = arrondir((z.x() - (adresse ? kGaucheZoneA : kGaucheZoneE)) / configure::kTwipsParMm * 4);
      const int y = arrondir((z.y() - (adresse ? kHautZoneA : kHautZoneE)) / configure::kTwipsParMm * 4);
      (adresse ? MargeMAX : MargeMEX) = x;
      (adresse ? MargeMAY : MargeMEY) = y;
      (adresse ? TxtAX : TxtEX)->setText(QString::number(x));
      (adresse ? TxtAY : TxtEY)->setText(QString::number(y));
    }
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void FrmConfigure::CmdQuitter_Click() {
  using namespace plivane;
  using configure::arrondir;
  using configure::valeur;
  // Both refusals return before anything is written and leave fermeParBouton_ false, so the close
  // box used afterwards still restores dragged offsets.
  if (CboPrint->count() == 0) {
    dialogues::message(QStringLiteral("La configuration de l'impression n'a pas été enregistrée : aucune imprimante ne "
                                      "peut être choisie.\n\n") +
                           impression::raisonSansImprimante(),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
    return;
  }
  if (CboPrint->currentText().isEmpty()) {
    dialogues::information(QStringLiteral("Vous n'avez pas fait le choix de l'imprimante !"), {}, this);
    CboPrint->setFocus();
    return;
  }
  Imprimante = CboPrint->currentText();
  Orientation = Opt1->isChecked() ? 1 : 2;
  BordImprime = OptG->isChecked() ? 1 : 2;
  PositionEnveloppe = OptH->isChecked() ? 1 : OptM->isChecked() ? 2 : 3;
  // Read from the boxes, because a typed offset has so far only moved the models. Decimals are
  // rounded: "12.5" is kept as 12.
  MargeHaute = arrondir(valeur(TxtMH->text()));
  MargeDroite = arrondir(valeur(TxtMD->text()));
  MargeMAX = arrondir(valeur(TxtAX->text()));
  MargeMAY = arrondir(valeur(TxtAY->text()));
  MargeMEX = arrondir(valeur(TxtEX->text()));
  MargeMEY = arrondir(valeur(TxtEY->text()));
  if (FrmPlivane* p = FrmPlivane::existe()) p->afficherReglages();
  // With DialogueActif still at 1, this tells closeEvent() to keep the values.
  fermeParBouton_ = true;
  close();
}

void FrmConfigure::CmdAnnule_Click() {
  // The 0 makes closeEvent() restore the offsets although a button closes the window. Printer,
  // orientation and sides need no restoring, since only CmdQuitter_Click() writes them.
  DialogueActif = 0;
  fermeParBouton_ = true;
  close();
}

// Escape cancels as "Annuler" does: the envelope window comes back and nothing is kept.
void FrmConfigure::reject() {
  // QDialog::closeEvent() itself calls reject() on a visible dialog; without this test that call
  // would go through CmdAnnule_Click() and ask for a second close.
  if (fermeture_) return QDialog::reject();
  CmdAnnule_Click();
}

void FrmConfigure::closeEvent(QCloseEvent* e) {
  fermeture_ = true;
  using namespace plivane;
  // Cancelled or closed by its close box: a drag wrote the offsets at once, they go back.
  if (DialogueActif == 0 || !fermeParBouton_) {
    MargeHaute = MargesOuverture[0];
    MargeDroite = MargesOuverture[1];
    MargeMEX = MargesOuverture[2];
    MargeMEY = MargesOuverture[3];
    MargeMAX = MargesOuverture[4];
    MargeMAY = MargesOuverture[5];
  }
  // Reset only after the test above, which needs its value. The envelope window is shown before
  // this one goes, and g_instance is dropped below without waiting for the destructor, since
  // WA_DeleteOnClose may delete the window later and montrer() must not find it.
  DialogueActif = 0;
  if (FrmPlivane* p = FrmPlivane::existe()) p->show();
  QDialog::closeEvent(e);
  // Unloaded: the next opening loads it afresh.
  if (g_instance == this) g_instance = nullptr;
}
