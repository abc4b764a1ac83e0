/*
 * Shows the alerts of the day in a small frameless window and ends the program when it is closed.
 * demarrer() decides whether there is anything to show and returns no window otherwise; the
 * constructor then fills the window from the ulbo::Depart it is given. The theme is applied at the
 * first activation, by checking a radio button whose signal leads to Opt_Click, which colours the
 * text and saves the choice. The activation_ flag tells that automatic check from a click of the
 * user, since the two differ in what is written and reported.
 */
#include "alerttool/frmulbo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "common/fichierschemin.h"
#include "maintenance/reparation.h"
#include "platform/erreurs.h"
#include "platform/impression.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

// The resources of a static library are linked only when something asks for them.
static void chargerRessources() {
  // The static local runs the registration once, however often the function is called.
  // Q_INIT_RESOURCE does not work inside a namespace, which is why this function stands outside
  // the unnamed one below.
  static const bool fait = [] {
    Q_INIT_RESOURCE(alerte);
    return true;
  }();
  (void)fait;
}

namespace {
// Set by the constructor and cleared by the destructor. It does not own the window; the delayed
// quit in closeEvent reads it to learn whether the window still exists.
FrmUlbo* g_instance = nullptr;

const QColor kFond(48, 126, 173);
const QColor kRouge(255, 0, 0);
const QColor kJaune(255, 255, 0);

// Twips of the window's design to pixels.
QRect px(int gauche, int haut, int largeur, int hauteur) {
  // 15 twips make one pixel at 96 dpi. The division drops the remainder: 195 gives 13, and 200
  // gives 13 too.
  return QRect(gauche / 15, haut / 15, largeur / 15, hauteur / 15);
}

// An invalid colour, such as a default QColor or {}, leaves that role of the palette as it was, so
// a caller can change the background or the text alone.
void couleurs(QWidget* w, QPalette::ColorRole fond, const QColor& cFond, QPalette::ColorRole texte, const QColor& cTexte) {
  QPalette p = w->palette();
  if (cFond.isValid()) p.setColor(fond, cFond);
  if (cTexte.isValid()) p.setColor(texte, cTexte);
  w->setPalette(p);
}

QLabel* etiquette(QWidget* parent, const char* nom, const QRect& r, const QColor& texte, const QFont& police,
                  const QString& legende = {}) {
  auto* l = new QLabel(legende, parent);
  l->setObjectName(QLatin1String(nom));
  // Plain text keeps a caption holding < or & from being read as markup.
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(r);
  l->setFont(police);
  couleurs(l, QPalette::Window, {}, QPalette::WindowText, texte);
  return l;
}

Bouton_Tesk_XP* bouton(QWidget* parent, const char* nom, const QString& legende, const QRect& r, bool gras) {
  auto* b = new Bouton_Tesk_XP(legende, parent);
  b->setObjectName(QLatin1String(nom));
  b->setGeometry(r);
  b->setCouleurFond(kFond);
  QFont f = impression::police(QStringLiteral("MS Sans Serif"), 8.25, gras);
  b->setFont(f);
  return b;
}

// The program's picture: the alarm clock of the alert editor's button (Adwaita theme).
QIcon imageAlerte() {
  // The resource has to be registered before its path is used, or the icon comes out empty.
  chargerRessources();
  return QIcon(QStringLiteral(":/alerte/alerte.png"));
}
}  // namespace

// ---------------------------------------------------------------- Pastille
Pastille::Pastille(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void Pastille::setCouleur(const QColor& c) {
  couleur_ = c;
  // This only asks for a repaint; the new colour appears when the event loop next runs paintEvent.
  update();
}

void Pastille::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(couleur_);
  // The pen is centred on the outline, so half a pixel is taken off each side: in the 17-pixel
  // square the ellipse is 16 wide and its 1-pixel border is not clipped.
  g.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---------------------------------------------------------------- FrmUlbo
FrmUlbo* FrmUlbo::instance() { return g_instance; }

// Returns null when the repair check fails, when the database was not read, or when no alert is
// due; the caller must expect it. The companion is started before that last test, so it can open
// on a day without alerts.
FrmUlbo* FrmUlbo::demarrer() {
  // A repair left half-way is told before the database is read.
  if (!reparation::verifierReparation(chemins::dossierBaseEnUsage(), nullptr)) return nullptr;
  const ulbo::Depart d = ulbo::preparer(echeances::aujourdhui());
  if (d.reparationEnCours)
    erreurs::signaler(QStringLiteral("Alerte n'a pas pu lire les alertes du jour."),
                      ErreurBase(ErreurBase::ReparationEnCours, QString()), nullptr);
  // Without the database the notes are not looked at (lancerMemorette stays false).
  if (d.lancerMemorette) systeme::lancerCompagnon(QStringLiteral("Memorette"));
  if (!d.baseLue || d.texteAlertes.isEmpty()) return nullptr;
  return new FrmUlbo(d);
}

FrmUlbo::FrmUlbo(const ulbo::Depart& d) : QWidget(nullptr), options_(d.options) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmUlbo"));
  setWindowTitle(QStringLiteral("Alerte"));
  // No title bar, a fixed size, kept out of the task bar.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  horsBarreDesTaches(this);
  setWindowIcon(imageAlerte());
  setFixedSize(9720 / 15, 5220 / 15);
  setAutoFillBackground(true);
  couleurs(this, QPalette::Window, kFond, QPalette::WindowText, Qt::white);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(px(200, 105, 375, 375));
  Image1->setPixmap(imageAlerte().pixmap(Image1->size()));

  QFont fDate = impression::police(QStringLiteral("Verdana"), 9.75, true, true);
  fDate.setItalic(true);
  LblDate = etiquette(this, "LblDate", px(840, 120, 2895, 255), Qt::white, fDate);
  LblEv = etiquette(this, "LblEv", px(3960, 120, 4695, 255), QColor(255, 255, 215),
                    impression::police(QStringLiteral("Verdana"), 9.75, true), QStringLiteral("Evènements"));

  Shp = new Pastille(this);
  Shp->setObjectName(QStringLiteral("Shp"));
  Shp->setGeometry(px(8940, 120, 255, 255));
  Shp->setCouleur(kRouge);
  Shp->hide();

  CmdQuitte = bouton(this, "CmdQuitte", QStringLiteral("X"), px(9360, 40, 300, 300), true);

  // This narrow strip ends where the text begins (720 + 195 = 915) and takes the same background
  // in Opt_Click, so it looks like the left margin of the text.
  Lbl = new QLabel(this);
  Lbl->setObjectName(QStringLiteral("Lbl"));
  Lbl->setGeometry(px(720, 600, 195, 4200));
  Lbl->setAutoFillBackground(true);
  couleurs(Lbl, QPalette::Window, kFond, QPalette::WindowText, {});

  TxtUlbo = new QPlainTextEdit(this);
  TxtUlbo->setObjectName(QStringLiteral("TxtUlbo"));
  TxtUlbo->setGeometry(px(915, 600, 8295, 4200));
  TxtUlbo->setFrameShape(QFrame::NoFrame);
  TxtUlbo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TxtUlbo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TxtUlbo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // With no horizontal scroll bar, a word longer than the line has to be broken or its end could
  // not be seen.
  TxtUlbo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  TxtUlbo->setFont(impression::police(QStringLiteral("Verdana"), 11.25, true));
  couleurs(TxtUlbo, QPalette::Base, kFond, QPalette::Text, kJaune);

  CmdA = bouton(this, "CmdA", QStringLiteral(">>"), px(240, 4845, 300, 255), false);
  QFont fAspect = impression::police(QStringLiteral("Verdana"), 8.25);
  fAspect.setItalic(true);
  LblA = etiquette(this, "LblA", px(960, 4860, 615, 255), QColor(192, 192, 192), fAspect, QStringLiteral("Aspect"));
  LblA->hide();
  for (int i = 0; i < ulbo::kNombreThemes; ++i) {
    auto* o = new QRadioButton(this);
    o->setObjectName(QStringLiteral("Opt_%1").arg(i));
    // Round the design's place, grown to the style's whole indicator so that it is not clipped.
    QRect r = px(2040 + 600 * i, 4875, 195, 195);
    const int cote = qMax(r.width(), o->sizeHint().height());
    r.setSize(QSize(cote, cote));
    r.moveCenter(px(2040 + 600 * i, 4875, 195, 195).center());
    o->setGeometry(r);
    o->setAutoFillBackground(true);
    couleurs(o, o->backgroundRole(), kFond, QPalette::WindowText, {});
    o->setToolTip(QStringLiteral("Aspect %1").arg(i + 1));
    o->hide();
    // Radio buttons of one parent exclude each other, so a change of theme emits toggled twice,
    // for the button left and for the one chosen. Only the checked one may act, or the old theme
    // would be applied and saved too.
    connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
      if (coche) Opt_Click(i);
    });
    Opt[i] = o;
  }

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(500);
  connect(Timer, &QTimer::timeout, this, &FrmUlbo::Timer_Timer);

  connect(CmdQuitte, &Bouton_Tesk_XP::clic, this, [this] { close(); });
  connect(CmdA, &Bouton_Tesk_XP::clic, this, &FrmUlbo::CmdA_Click);

  // What the loading put in the window.
  if (d.marque) {
    Shp->show();
    Timer->start();
  }
  LblDate->setText(ulbo::TexteDate(d.jour));
  LblEv->setText(ulbo::kTexteEvenements);
  // d is const and replace() works in place, hence the copy.
  QString texte = d.texteAlertes;
  TxtUlbo->setPlainText(texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  centrerSurEcran(this);
}

FrmUlbo::~FrmUlbo() {
  // The test keeps the pointer intact if a later window has already taken its place.
  if (g_instance == this) g_instance = nullptr;
}

void FrmUlbo::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // The fixed single border of a window without title bar.
  QPainter g(this);
  g.setPen(QColor(20, 55, 80));
  // A 1-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is made
  // smaller by one to keep them inside the window.
  g.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool FrmUlbo::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(e);
}

void FrmUlbo::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The first activation comes right after the loading, whatever the window manager does.
  if (!e->spontaneous()) Form_Activate();
}

// Runs at the first show and at each activation, so it must bear repetition: once the right button
// is checked, only the focus is set again. An unknown theme number falls back to 0.
void FrmUlbo::Form_Activate() {
  const int i = options_.aspectAlerte >= 0 && options_.aspectAlerte < ulbo::kNombreThemes ? options_.aspectAlerte : 0;
  if (!Opt[i]->isChecked()) {
    // setChecked calls Opt_Click before it returns, so the flag covers exactly that call.
    activation_ = true;
    Opt[i]->setChecked(true);
    activation_ = false;
  }
  CmdQuitte->setFocus(Qt::OtherFocusReason);
}

void FrmUlbo::CmdA_Click() {
  // The button's caption is the only record of whether the choices are shown: ">>" means hidden.
  const bool montrer = CmdA->caption() == QLatin1String(">>");
  CmdA->setCaption(montrer ? QStringLiteral("<<") : QStringLiteral(">>"));
  for (QRadioButton* o : Opt) o->setVisible(montrer);
  LblA->setVisible(montrer);
}

// The colours change before anything is written, so the chosen theme is seen even if it cannot be
// saved.
void FrmUlbo::Opt_Click(int index) {
  const ulbo::Theme t = ulbo::themeAlerte(index);
  couleurs(TxtUlbo, QPalette::Base, t.fond, QPalette::Text, t.texte);
  couleurs(Lbl, QPalette::Window, t.fond, QPalette::WindowText, {});
  for (int i = 0; i < ulbo::kNombreThemes; ++i)
    if (Opt[i]->isChecked()) options_.aspectAlerte = i;
  // The activation makes a missing file; one that is there holds what was read, or was told as
  // damaged by Contact and waits for the user's own choice.
  if (activation_ && systeme::present(alarme::fichier())) return;
  QString detail;
  const ulbo::EcritureTheme r = ulbo::ecrireTheme(options_.aspectAlerte, &detail);
  if (r == ulbo::EcritureTheme::Ecrit) return;
  // The activation only makes the file of defaults: its failure is not the user's business. A
  // theme the user picked and that will not be kept is told once, with its own cause.
  if (activation_ || ecritureSignalee_) return;
  // Set before the message opens, so further failures in this window stay silent.
  ecritureSignalee_ = true;
  const QString quoi = QStringLiteral("L'aspect choisi n'a pas été enregistré.");
  const QString fichier = QDir::toNativeSeparators(alarme::fichier());
  switch (r) {
    case ulbo::EcritureTheme::AncienneForme:
      dialogues::message(quoi + QStringLiteral("\n\nLe fichier « %1 » vient d'une version précédente de Contact : "
                                               "Contact le mettra à jour à son prochain démarrage. L'aspect pourra "
                                               "ensuite être choisi ici.")
                                    .arg(fichier),
                         dialogues::Icone::Information, dialogues::Boutons::OK, {}, this);
      break;
    case ulbo::EcritureTheme::Illisible:
      dialogues::message(quoi + QStringLiteral("\n\nLe fichier « %1 » n'a pas pu être lu : il est endommagé ou vous "
                                               "n'avez pas le droit de le lire.")
                                    .arg(fichier),
                         dialogues::Icone::Critique, dialogues::Boutons::OK, {}, this);
      break;
    default:
      erreurs::signalerFichier(quoi, alarme::fichier(), detail, this);
  }
}

// Red and yellow alternate at each tick, every 500 ms.
void FrmUlbo::Timer_Timer() { Shp->setCouleur(Shp->couleur() == kRouge ? kJaune : kRouge); }

// The other visible windows are closed too, then the program is asked to quit.
void FrmUlbo::closeEvent(QCloseEvent* e) {
  Timer->stop();
  e->accept();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
  // Quitting waits for the next turn of the event loop, when the closing is complete. The call is
  // tied to qApp and does not capture this, so it still runs if the window has been deleted by
  // then; a window visible again at that moment cancels the quit.
  QTimer::singleShot(0, qApp, [] {
    if (!g_instance || !g_instance->isVisible()) QCoreApplication::quit();
  });
}
