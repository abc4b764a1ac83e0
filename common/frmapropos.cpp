/*
 * Builds the modal about box from positions in twips, converted to pixels by the scaling helpers.
 * A single instance is shared through g_instance: charger creates it or hands back the present
 * one, montrer runs it until it closes and then deletes it, and the destructor clears the pointer.
 * The keyboard focus is parked on a button beyond the window's edge.
 */
#include "common/frmapropos.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "common/demarrage.h"
#include "common/echelle.h"
#include "common/icones.h"
#include "platform/impression.h"
#include "platform/widgets.h"

namespace {
FrmAPROPOS* g_instance = nullptr;

QRect pixels(int x, int y, int l, int h) {
  return {echelle::versPixels(x), echelle::versPixels(y), echelle::versPixels(l), echelle::versPixels(h)};
}

QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, const QRect& r, const QFont& police,
                  const QColor& couleur, Qt::Alignment alignement) {
  auto* l = new QLabel(texte, parent);
  l->setObjectName(QLatin1String(nom));
  l->setGeometry(r);
  l->setFont(police);
  l->setAlignment(alignement | Qt::AlignVCenter);
  // Lets the panel's own colours show behind the text.
  l->setAttribute(Qt::WA_TranslucentBackground);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, couleur);
  l->setPalette(p);
  return l;
}

QLabel* image(QWidget* parent, const char* nom, const QRect& r, const QIcon& icone, bool cadre) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(nom));
  l->setGeometry(r);
  l->setScaledContents(true);
  // The icon may give a pixmap smaller than asked or of other proportions; the scaled contents set
  // above stretch it to fill the label.
  l->setPixmap(icone.pixmap(r.size()));
  if (cadre) l->setFrameShape(QFrame::Box);
  return l;
}
}  // namespace

FrmAPROPOS* FrmAPROPOS::existe() { return g_instance; }

FrmAPROPOS* FrmAPROPOS::charger(QWidget* parent) {
  // The parent counts only at creation: an instance already loaded keeps its first one.
  if (!g_instance) g_instance = new FrmAPROPOS(parent);
  return g_instance;
}

// Harmless when nothing is loaded, since deleting null does nothing. The destructor resets
// g_instance, so the next charger builds a new box.
void FrmAPROPOS::decharger() { delete g_instance; }

void FrmAPROPOS::montrer(QWidget* parent) {
  // exec returns only once the box is closed; pointers to it or its controls are dead after
  // montrer.
  charger(parent)->exec();
  decharger();
}

FrmAPROPOS::FrmAPROPOS(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // Set here as well as in charger, so that existe already answers while the controls are being
  // built.
  g_instance = this;
  setObjectName(QStringLiteral("FrmAPROPOS"));
  setFixedSize(echelle::versPixels(5865), echelle::versPixels(3195));
  Panel = new HLBPanel(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  // Larger than the window (6135 by 3255 twips against 5865 by 3195), so the panel's right and
  // bottom edges fall outside it.
  Panel->setGeometry(pixels(0, 0, 6135, 3255));
  Panel->setCouleurs(QColor(64, 64, 64), QColor(222, 222, 222));

  const QColor creme(255, 255, 215);
  QFont titre = impression::police(QStringLiteral("Arial Black"), 12, true);
  titre.setItalic(true);
  Label4 = etiquette(Panel, "Label4", QStringLiteral("CONTACT"), pixels(1320, 720, 2175, 375), titre, creme,
                     Qt::AlignHCenter);
  Lblversion = etiquette(Panel, "Lblversion", demarrage::texteVersion(), pixels(960, 1800, 2895, 255),
                         impression::police(QStringLiteral("Times New Roman"), 9.75, true), creme, Qt::AlignHCenter);
  QFont date = impression::police(QStringLiteral("Arial"), 8.25);
  date.setItalic(true);
  Label3 = etiquette(Panel, "Label3", QStringLiteral("JUIN 2019"), pixels(720, 2880, 1335, 255), date, Qt::white,
                     Qt::AlignLeft);

  Bouton_Tesk_XP1 = new Bouton_Tesk_XP(QStringLiteral("x"), Panel);
  Bouton_Tesk_XP1->setObjectName(QStringLiteral("Bouton_Tesk_XP1"));
  Bouton_Tesk_XP1->setGeometry(pixels(5580, 20, 255, 270));
  Bouton_Tesk_XP1->setFont(impression::police(QStringLiteral("Arial"), 9.75, true));
  Bouton_Tesk_XP1->setCouleurFond(QColor(238, 233, 213));
  // A click must not take the focus away from cmdf.
  Bouton_Tesk_XP1->setFocusPolicy(Qt::NoFocus);
  // accept ends the exec in montrer, which then deletes the box.
  connect(Bouton_Tesk_XP1, &Bouton_Tesk_XP::clic, this, &QDialog::accept);

  cmdf = new QPushButton(QStringLiteral("Command1"), Panel);
  cmdf->setObjectName(QStringLiteral("cmdf"));
  // At 10000 twips from the left, well past the width of 5865, it cannot be seen yet can still
  // hold the focus, which a hidden widget could not.
  cmdf->setGeometry(pixels(10000, 2040, 255, 255));
  // Otherwise QDialog would treat it as a button to press on Enter.
  cmdf->setAutoDefault(false);

  // The program's picture, and those of its three trades: contacts, alerts, envelopes.
  Image1 = image(Panel, "Image1", pixels(3000, 1320, 480, 480), icones::icone(icones::Alertes), false);
  Image2 = image(Panel, "Image2", pixels(4560, 405, 1215, 2175), icones::programme(), true);
  Image3 = image(Panel, "Image3", pixels(1080, 1200, 720, 720), icones::icone(icones::Nouveau), false);
  Image4 = image(Panel, "Image4", pixels(2100, 2160, 615, 615), icones::icone(icones::Enveloppe), false);

  // Comes after setFixedSize, as centring depends on the final size.
  centrerSurEcran(this);
}

FrmAPROPOS::~FrmAPROPOS() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmAPROPOS::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // No visible control holds the focus: Enter and the space bar do nothing.
  cmdf->setFocus();
}
