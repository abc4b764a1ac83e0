/*
 * Builds the letter pad and turns a released key into a result string. The constructor lays out 27
 * labels and wires their move, press and release signals to the highlight, a one-pixel sink and
 * relacher. The result is stored before the dialog ends, so a caller must read lettre() after exec
 * and before decharger deletes the pad. No separate highlight state is kept: it is read back from
 * the background colour of each key.
 */
#include "mainwindow/frmclavier.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "mainwindow/recherche.h"
#include "platform/widgets.h"

namespace {
FrmClavier* g_instance = nullptr;

constexpr int kTouche = 17;      // 255 twips
constexpr int kPas = 24;         // 360 twips
constexpr int kMarge = 8;        // 120 twips
constexpr int kEnfoncement = 1;  // 20 twips, at least one pixel
const QColor kBrun(192, 64, 0);

void apparence(Etiquette_Tesk* t, bool surligne) {
  t->setCouleurTexte(surligne ? QColor(Qt::white) : kBrun);
  t->setCouleurFond(surligne ? kBrun : QColor(Qt::white));
}
}  // namespace

FrmClavier* FrmClavier::existe() { return g_instance; }

FrmClavier* FrmClavier::charger(QWidget* parent) {
  if (!g_instance) g_instance = new FrmClavier(parent);
  return g_instance;
}

void FrmClavier::decharger() { delete g_instance; }

FrmClavier::FrmClavier(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FrmClavier"));
  horsBarreDesTaches(this);
  setFixedSize(253, 81);  // 3795 x 1215 twips
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setMouseTracking(true);
  for (int i = 0; i < 27; ++i) {
    auto* t = new Etiquette_Tesk(this);
    t->setObjectName(QStringLiteral("EtqC_%1").arg(i));
    t->setAlignement(2);
    t->setMouseTracking(true);
    t->setCursor(Qt::PointingHandCursor);
    int x, y;
    // Rows of nine, nine and eight letters: key 13 falls in the second row at x = 8 + 24 * 4 =
    // 104. The close key, 26, stands apart at the end of the first row.
    if (i < 9) {
      x = kMarge + kPas * i, y = kMarge;
    } else if (i < 18) {
      x = kMarge + kPas * (i - 9), y = 32;
    } else if (i < 26) {
      x = kMarge + kPas * (i - 18), y = 56;
    } else {
      x = 232, y = kMarge;
    }
    t->setGeometry(x, y, kTouche, kTouche);
    t->setGras(true);
    if (i < 26) {
      t->setCaption(QString(QChar(u'A' + i)));
      apparence(t, false);
    } else {
      // The close key, in a heavier white letter on red.
      t->setCaption(QStringLiteral("X"));
      QFont f = t->font();
      f.setWeight(QFont::Black);
      t->setFont(f);
      t->setCouleurTexte(Qt::white);
      t->setCouleurFond(QColor(255, 0, 0));
    }
    connect(t, &Etiquette_Tesk::sourisDeplacee, this, [this, i] { surligner(i < 26 ? i : -1); });
    // The release handler takes back exactly this offset, so both must use the same constant.
    connect(t, &Etiquette_Tesk::sourisEnfoncee, this, [t] { t->move(t->pos() + QPoint(kEnfoncement, kEnfoncement)); });
    connect(t, &Etiquette_Tesk::sourisRelachee, this, [this, t, i] {
      t->move(t->pos() - QPoint(kEnfoncement, kEnfoncement));
      relacher(i);
    });
    EtqC << t;
  }
}

FrmClavier::~FrmClavier() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmClavier::placer(const QRect& bouton) {
  // right() is the last pixel inside the rectangle, hence the + 1. A button with right 125 and top
  // 400 puts the 81-pixel-high pad at (126, 380).
  move(bouton.right() + 1, bouton.top() - height() / 4);
}

bool FrmClavier::estSurligne(const Etiquette_Tesk* touche) { return touche->couleurFond() == kBrun; }

void FrmClavier::surligner(int index) {
  // Only the keys whose look differs from the wanted one are restyled, as this runs on each mouse
  // move.
  for (int i = 0; i < 26; ++i)
    if (estSurligne(EtqC.at(i)) != (i == index)) apparence(EtqC.at(i), i == index);
}

void FrmClavier::mouseMoveEvent(QMouseEvent* e) {
  surligner(-1);
  QDialog::mouseMoveEvent(e);
}

void FrmClavier::relacher(int index) {
  lettre_ = index < 26 ? EtqC.at(index)->text() : recherche::kFermeture;
  accept();
}

// The close box and Escape act as the close key.
void FrmClavier::closeEvent(QCloseEvent* e) {
  lettre_ = recherche::kFermeture;
  QDialog::closeEvent(e);
}

void FrmClavier::reject() {
  lettre_ = recherche::kFermeture;
  QDialog::reject();
}
