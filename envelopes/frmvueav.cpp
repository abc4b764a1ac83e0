/*
 * Modal preview of an envelope, painted into a pixmap by the constructor. It sizes the window from
 * the envelope, places the stamp box and the notice over the picture label, has
 * enveloppe::disposer lay out the text with font measures in millimetres, then paints the
 * resulting lines in pixels. montrer is the way in, since constructor and destructor are private,
 * and the dialog lives just for the length of its exec().
 */
#include "envelopes/frmvueav.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "common/echelle.h"
#include "platform/widgets.h"

namespace {
FrmVueAV* g_instance = nullptr;
// 1440 twips and 25.4 mm both make an inch; at 15 twips per pixel, for instance, this gives about
// 3.78 pixels per millimetre.
constexpr double kPixelsParMm = 1440.0 / 25.4 / echelle::kTwipsParPixel;

QRect pixels(double x, double y, double l, double h) {
  return QRect(qRound(x / echelle::kTwipsParPixel), qRound(y / echelle::kTwipsParPixel),
               qRound(l / echelle::kTwipsParPixel), qRound(h / echelle::kTwipsParPixel));
}
}  // namespace

FrmVueAV* FrmVueAV::existe() { return g_instance; }

void FrmVueAV::montrer(const enveloppe::Entree& e, QWidget* parent) {
  auto* d = new FrmVueAV(e, parent);
  d->exec();
  delete d;
}

FrmVueAV::FrmVueAV(const enveloppe::Entree& e, QWidget* parent) : QDialog(parent) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmVueAV"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  horsBarreDesTaches(this);
  // Both factors are 1 for a DL envelope of 220 x 110 mm. A width of 162 mm gives kx = 0.736,
  // hence a window 7776 twips wide instead of 10560.
  const double kx = e.largeur / 220.0, ky = e.hauteur / 110.0;
  setFixedSize(pixels(0, 0, kLargeurDesign * kx, kHauteurDesign * ky).size());
  PctVA = new QLabel(this);
  PctVA->setObjectName(QStringLiteral("PctVA"));
  PctVA->setGeometry(rect());
  PctVA->setCursor(Qt::PointingHandCursor);
  Etiquette_Tesk1 = new Etiquette_Tesk(PctVA);
  Etiquette_Tesk1->setObjectName(QStringLiteral("Etiquette_Tesk1"));
  // Moved in proportion with the envelope, yet kept whole on the narrow formats.
  QRect timbre = pixels(9360 * kx, 495 * ky, 964, 964);
  // In twips, at 162 mm wide the stamp would run from 6892 to 7856, past the window's 7776; it is
  // pulled back to 6692, which leaves a margin of 120. At DL its 9360 is under the limit of 9476
  // and stays.
  timbre.moveLeft(qMin(timbre.left(), width() - timbre.width() - echelle::versPixels(120)));
  Etiquette_Tesk1->setGeometry(timbre);
  QFont police(QStringLiteral("Liberation Sans"));
  police.setPointSizeF(8.25);
  police.setBold(true);
  police.setItalic(true);
  Etiquette_Tesk1->setFont(police);
  Etiquette_Tesk1->setCouleurFond(QColor(248, 92, 84));
  Etiquette_Tesk1->setCouleurTexte(Qt::white);
  Etiquette_Tesk1->setAlignment(Qt::AlignCenter);
  Etiquette_Tesk1->setCaption(QStringLiteral("Affranchir*au tarif*en*vigueur"));
  Label1 = new QLabel(QStringLiteral("Cliquez n'importe où pour fermer"), PctVA);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(pixels(720, 4080, 1650, 465));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setFrameShape(QFrame::Box);
  Label1->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192); font-size: 8pt;"));
  Image1 = new QLabel(PctVA);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(pixels(1320, 3600, 480, 480));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(Image1->size()));
  for (QWidget* w : {static_cast<QWidget*>(PctVA), static_cast<QWidget*>(Etiquette_Tesk1),
                     static_cast<QWidget*>(Label1), static_cast<QWidget*>(Image1)})
    w->installEventFilter(this);

  // Drawn once, kept while the window is covered.
  QPixmap fond(PctVA->size());
  fond.fill(palette().color(QPalette::Base));
  QPainter p(&fond);
  p.setPen(Qt::black);
  enveloppe::Mesure m;
  // Measured with the widget's font metrics, as in the drawing loop, and divided by the scale that
  // loop multiplies by, so layout and drawing agree.
  m.largeur = [this](const QFont& f, const QString& t) { return QFontMetricsF(f, PctVA).horizontalAdvance(t) / kPixelsParMm; };
  m.hauteurLigne = [this](const QFont& f) { return QFontMetricsF(f, PctVA).height() / kPixelsParMm; };
  lignes = enveloppe::disposer(e, m, true);
  for (const enveloppe::Ligne& l : lignes) {
    p.setFont(l.police);
    const QFontMetricsF fm(l.police, PctVA);
    // drawText takes the baseline, while l.y is used as the top of the line: the ascent makes up
    // the difference.
    p.drawText(QPointF(l.x * kPixelsParMm, l.y * kPixelsParMm + fm.ascent()), l.texte);
  }
  p.end();
  PctVA->setPixmap(fond);
}

FrmVueAV::~FrmVueAV() {
  if (g_instance == this) g_instance = nullptr;
}

bool FrmVueAV::eventFilter(QObject* o, QEvent* e) {
  // A click anywhere closes the preview.
  if (e->type() == QEvent::MouseButtonRelease) {
    accept();
    // Consumed here, so the release does not go on from a child to PctVA, which has the same
    // filter and would call accept() again.
    return true;
  }
  return QDialog::eventFilter(o, e);
}
