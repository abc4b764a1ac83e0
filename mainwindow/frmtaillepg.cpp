/*
 * Lets the user try a window height with a slider or a number field, previews it on FrmContact and
 * then keeps it or puts it back. The constructor notes the size to return to, and each move goes
 * through SLD_Change, which updates the field, g::TailleProgramme and the preview. Sizes are in
 * pixels on screen and in twips in the globals, with kTwips converting between them. The static
 * values outlive the dialog, so a later opening still knows the running size when another one
 * waits for the next start.
 */
#include "mainwindow/frmtaillepg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <cmath>

#include "common/echelle.h"
#include "common/globals.h"
#include "mainwindow/affichage.h"
#include "mainwindow/frmcontact.h"
#include "platform/dialogues.h"

namespace {
FrmTaillepg* g_instance = nullptr;
constexpr int kTwips = echelle::kTwipsParPixel;

// Does nothing when the main window is not loaded, so the dialog also works alone.
void apercu(int tailleProgramme) {
  if (FrmContact* f = FrmContact::existe()) f->apercuTaille(tailleProgramme);
}

QLabel* texte(QWidget* parent, const char* nom, const QString& t, const QRect& r) {
  auto* l = new QLabel(t, parent);
  l->setObjectName(QLatin1String(nom));
  l->setGeometry(r);
  l->setWordWrap(true);
  return l;
}
}  // namespace

FrmTaillepg* FrmTaillepg::existe() { return g_instance; }

// One dialog at most: when it is already loaded, the same one is returned and parent is ignored.
FrmTaillepg* FrmTaillepg::charger(QWidget* parent) {
  if (!g_instance) g_instance = new FrmTaillepg(parent);
  return g_instance;
}

void FrmTaillepg::decharger() { delete g_instance; }

// A forced size counts only if both its width and height are above zero. Without any screen, 800 x
// 600 is assumed.
QSize FrmTaillepg::ecran() {
  if (!ecranForce.isEmpty()) return ecranForce;
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->size() : QSize(800, 600);
}

FrmTaillepg::FrmTaillepg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmTaillepg"));
  setWindowTitle(QStringLiteral("Taille du programme à l'écran"));
  setFixedSize(330, 230);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(237, 233, 235));
  setPalette(p);

  SLD = new QSlider(Qt::Vertical, this);
  SLD->setObjectName(QStringLiteral("SLD"));
  SLD->setGeometry(16, 16, 24, 200);
  SLD->setInvertedAppearance(true);  // the smallest size at the top
  SLD->setSingleStep(1);
  SLD->setPageStep(20);
  SLD->setTickPosition(QSlider::TicksRight);
  SLD->setTickInterval(50);
  Label1 = texte(this, "Label1", QStringLiteral("Min : taille d'origine (résolution 800 x 600)"), {48, 12, 270, 32});
  Label2 = texte(this, "Label2", QStringLiteral("Max : taille proportionnelle à votre résolution d'écran"),
                 {48, 184, 270, 32});
  Label4 = texte(this, "Label4",
                 QStringLiteral("Seule la hauteur est modifiée, pour aperçu, par la variation du curseur."),
                 {48, 56, 270, 32});
  QPalette gris = Label4->palette();
  gris.setColor(QPalette::WindowText, Qt::gray);
  Label4->setPalette(gris);
  texte(this, "LblValeurTitre", QStringLiteral("Valeur"), {48, 104, 50, 20});
  LBLValeur = new QLineEdit(this);
  LBLValeur->setObjectName(QStringLiteral("LBLValeur"));
  LBLValeur->setGeometry(100, 102, 60, 22);
  LBLValeur->setAlignment(Qt::AlignCenter);
  Label5 = texte(this, "Label5", {}, {170, 104, 150, 20});
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  CmdOK->setGeometry(100, 140, 80, 26);
  Cmdann = new QPushButton(QStringLiteral("Annuler"), this);
  Cmdann->setObjectName(QStringLiteral("Cmdann"));
  Cmdann->setGeometry(200, 140, 80, 26);

  // Loading.
  const QSize e = ecran();
  Label5->setText(QStringLiteral("(") + QString::number(e.width()) + QStringLiteral(" * ") +
                  QString::number(e.height()) + QStringLiteral(")"));
  // While a change waits, the global holds the saved size, not the one the windows run with.
  // Example: running at 9000, the user saved 12000 and declined the restart; on reopening,
  // TailleEnAttente becomes 12000 and TailleEnCours stays 9000.
  if (ChangementEnAttente == 1)
    TailleEnAttente = g::TailleProgramme;
  else
    TailleEnCours = g::TailleProgramme;
  const int minimum = 9000 / kTwips;
  // A screen lower than 600 pixels keeps the design size only.
  SLD->setRange(minimum, qMax(minimum, e.height()));
  // The value given below runs the slider step when it moves the slider.
  connect(SLD, &QSlider::valueChanged, this, &FrmTaillepg::SLD_Change);
  // These signals come from the user's own handling of the slider, not from setValue, so typing in
  // the number field does not lose the focus to "OK".
  connect(SLD, &QSlider::actionTriggered, this, [this] { CmdOK->setFocus(); });
  connect(SLD, &QSlider::sliderPressed, this, [this] { CmdOK->setFocus(); });
  // The stored size may lie beyond this screen's range (chosen on a larger screen): the slider
  // shows the nearest end, and the choice stays as stored until the user moves it.
  chargement_ = true;
  SLD->setValue(static_cast<int>(std::lround(static_cast<double>(g::TailleProgramme) / kTwips)));
  chargement_ = false;
  // Needed even after setValue: when the stored size is the minimum, the slider already stands
  // there, valueChanged is not emitted and the field would stay empty.
  LBLValeur->setText(QString::number(SLD->value()));
  // textEdited reports only the user's typing, so the setText in SLD_Change does not come back
  // here.
  connect(LBLValeur, &QLineEdit::textEdited, this, &FrmTaillepg::LBLValeur_Change);
  connect(CmdOK, &QPushButton::clicked, this, &FrmTaillepg::CmdOK_Click);
  connect(Cmdann, &QPushButton::clicked, this, &FrmTaillepg::Cmdann_Click);
}

FrmTaillepg::~FrmTaillepg() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmTaillepg::SLD_Change(int valeur) {
  LBLValeur->setText(QString::number(valeur));
  // While loading, the value may have been cut to the slider's range, and storing it would
  // overwrite the user's saved size.
  if (!chargement_) g::TailleProgramme = valeur * kTwips;
  apercu(g::TailleProgramme);
}

// Reads the number with a decimal point first, then in French form with a comma. A number outside
// the slider's range is ignored, so on the way to "700" the "7" and "70" change nothing.
void FrmTaillepg::LBLValeur_Change(const QString& t) {
  if (t.isEmpty()) return;
  bool ok = false;
  double v = t.trimmed().toDouble(&ok);
  if (!ok) v = QLocale(QLocale::French).toDouble(t.trimmed(), &ok);
  if (!ok || v < SLD->minimum() || v > SLD->maximum()) return;
  SLD->setValue(static_cast<int>(std::lround(v)));
  bool okBoite = false;
  // If the slider moved, SLD_Change has rewritten the field with the whole number: from 600,
  // "650.4" gives 650. If it already stood at 650, the text stays and 650.4 is what gets converted
  // to twips. A text with a comma fails here and falls back on v.
  double boite = LBLValeur->text().trimmed().toDouble(&okBoite);
  if (!okBoite) boite = v;
  g::TailleProgramme = static_cast<int>(std::lround(boite * kTwips));
}

void FrmTaillepg::CmdOK_Click() {
  // Saving comes before the question, so the new size is kept whichever answer is given.
  EnregistrerAffichage();
  if (dialogues::question(QStringLiteral("Appliquer les modifications maintenant (recommandé) ?"), {}, this)) {
    redemarrage_ = true;
    accept();
    return;
  }
  dialogues::information(QStringLiteral("Ce paramètre sera pris en compte lors du prochain lancement du programme."), {},
                         this);
  // The new size is for the next start: the preview is undone, but g::TailleProgramme keeps the
  // saved value, and the flag tells the next opening how to read it.
  apercu(TailleEnCours);
  ChangementEnAttente = 1;
  accept();
}

void FrmTaillepg::Cmdann_Click() {
  apercu(TailleEnCours);
  // With a change waiting, the saved size is restored and not the running one, or cancelling would
  // drop the earlier choice.
  g::TailleProgramme = ChangementEnAttente == 1 ? TailleEnAttente : TailleEnCours;
  // The base version is named on purpose: the override calls this method, so a plain reject()
  // would recurse without end.
  QDialog::reject();
}

void FrmTaillepg::reject() { Cmdann_Click(); }
