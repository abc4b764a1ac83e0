#include "mainwindow/frmclavier.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

#include "mainwindow/recherche.h"

namespace {
FrmClavier* g_instance = nullptr;

constexpr int kTouche = 17;      // 255 twips
constexpr int kPas = 24;         // 360 twips
constexpr int kMarge = 8;        // 120 twips
constexpr int kEnfoncement = 1;  // 20 twips, at least one pixel
const QString kBrun = QStringLiteral("#C04000");

QString styleTouche(bool surligne) {
  return surligne ? QStringLiteral("QLabel{color:white;background:%1;font-weight:bold;}").arg(kBrun)
                  : QStringLiteral("QLabel{color:%1;background:white;font-weight:bold;}").arg(kBrun);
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
  setFixedSize(253, 81);  // 3795 x 1215 twips
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setMouseTracking(true);
  for (int i = 0; i < 27; ++i) {
    auto* t = new QLabel(this);
    t->setObjectName(QStringLiteral("EtqC_%1").arg(i));
    t->setAlignment(Qt::AlignCenter);
    t->setMouseTracking(true);
    t->setCursor(Qt::PointingHandCursor);
    t->installEventFilter(this);
    int x, y;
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
    if (i < 26) {
      t->setText(QString(QChar(u'A' + i)));
      t->setStyleSheet(styleTouche(false));
    } else {
      t->setText(QStringLiteral("X"));
      t->setStyleSheet(QStringLiteral("QLabel{color:white;background:#FF0000;font-weight:900;}"));
    }
    EtqC << t;
  }
}

FrmClavier::~FrmClavier() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmClavier::placer(const QRect& bouton) {
  move(bouton.right() + 1, bouton.top() - height() / 4);
}

bool FrmClavier::estSurligne(const QLabel* touche) { return touche->styleSheet() == styleTouche(true); }

void FrmClavier::surligner(int index) {
  for (int i = 0; i < 26; ++i) {
    const QString s = styleTouche(i == index);
    if (EtqC.at(i)->styleSheet() != s) EtqC.at(i)->setStyleSheet(s);
  }
}

bool FrmClavier::eventFilter(QObject* objet, QEvent* e) {
  const int index = static_cast<int>(EtqC.indexOf(qobject_cast<QLabel*>(objet)));
  if (index < 0) return QDialog::eventFilter(objet, e);
  QLabel* t = EtqC.at(index);
  switch (e->type()) {
    case QEvent::MouseMove:
      surligner(index < 26 ? index : -1);
      return true;
    case QEvent::MouseButtonPress:
      t->move(t->pos() + QPoint(kEnfoncement, kEnfoncement));
      return true;
    case QEvent::MouseButtonRelease:
      t->move(t->pos() - QPoint(kEnfoncement, kEnfoncement));
      relacher(index);
      return true;
    default:
      return QDialog::eventFilter(objet, e);
  }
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
