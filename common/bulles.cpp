/*
 * Shows coloured hover tips in small windows shaped by a mask. CreerBulle stores an owner and a
 * shape in file-level state; AjouterBulle then finds or makes the control's Bulle and configures
 * it. From there the tip runs by itself: it filters the control's events, Enter starts the wait
 * timer, its expiry calls montrer, and leaving, pressing or the display timer calls cacher. A
 * shared list of guarded pointers lets bulleDe find the tips and DetruireBulles delete them.
 */
#include "common/bulles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

namespace bulles {

namespace {

QList<QPointer<Bulle>>& liste() {
  static QList<QPointer<Bulle>> l;
  return l;
}

// Owner and shape given by the last CreerBulle.
QPointer<QWidget> proprietaireCourant;
bool ballonCourant = true;
bool creeUneFois = false;

constexpr int kMarge = 6;      // text to edge
constexpr int kPointe = 10;    // height of the balloon's point
constexpr int kRayon = 8;

}  // namespace

Bulle::Bulle(QWidget* controle, QWidget* proprietaire)
    : QWidget(proprietaire, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      controle_(controle),
      proprietaire_(proprietaire) {
  // Shaped by a mask, not by transparency: without a compositor a translucent window shows
  // black where it is not painted.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_NoSystemBackground);
  setObjectName(QStringLiteral("Bulle_") + controle->objectName());
  controle->installEventFilter(this);
  // When the control dies first, controle_ is cleared at once so that neither bulleDe nor the
  // destructor uses a dead pointer; deleteLater then frees the tip from the event loop.
  connect(controle, &QObject::destroyed, this, [this] {
    controle_ = nullptr;
    deleteLater();
  });
  liste().append(this);
}

Bulle::~Bulle() {
  if (controle_) controle_->removeEventFilter(this);
  liste().removeAll(QPointer<Bulle>(this));
  liste().removeAll(QPointer<Bulle>());
}

void Bulle::configurer(QWidget* proprietaire, bool ballon, const QString& texte, const QColor& fond,
                       const QColor& couleurTexte, int largeurMax, int delaiInitial, int delaiAffichage, bool centre) {
  if (proprietaire && proprietaire != proprietaire_) {
    proprietaire_ = proprietaire;
    // setParent without flags would drop the tooltip window type. It also hides the widget, so a
    // tip on screen that changes owner stays hidden until it is shown again.
    setParent(proprietaire, windowFlags());
  }
  ballon_ = ballon;
  texte_ = texte;
  // CR LF goes first: replacing a lone CR before it would turn one break into two.
  texte_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  texte_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  fond_ = fond;
  couleurTexte_ = couleurTexte;
  largeurMax_ = largeurMax > 0 ? largeurMax : 200;
  delaiInitial_ = qMax(0, delaiInitial);
  delaiAffichage_ = qMax(0, delaiAffichage);
  centre_ = centre;
  if (isVisible()) montrer();
}

namespace {
constexpr int kDrapeauxTexte = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
}

QSize Bulle::tailleTexte() const {
  const QFontMetrics fm(font());
  QSize t = fm.boundingRect(QRect(0, 0, largeurMax_, 100000), kDrapeauxTexte, texte_).size();
  // The text is drawn at the width measured: measured again at that width it must keep its
  // lines, else the last word would wrap out of the tip.
  for (int essai = 0; essai < 8; ++essai) {
    const QSize u = fm.boundingRect(QRect(0, 0, t.width(), 100000), kDrapeauxTexte, texte_).size();
    if (u.height() <= t.height() && u.width() <= t.width()) break;
    t = QSize(t.width() + 1, qMax(t.height(), u.height()));
  }
  return t;
}

QRect Bulle::zoneTexte() const {
  const int pointe = ballon_ && pointeEnHaut_ ? kPointe : 0;
  // The text moves down by the point's height while the point is on top; otherwise the point takes
  // the bottom of the window.
  return QRect(QPoint(kMarge, kMarge + pointe), tailleTexte());
}

QPainterPath Bulle::forme() const {
  const int pointe = ballon_ ? kPointe : 0;
  QRectF corps = QRectF(rect());
  if (pointeEnHaut_)
    corps.setTop(corps.top() + pointe);
  else
    corps.setBottom(corps.bottom() - pointe);
  QPainterPath chemin;
  if (!ballon_) {
    chemin.addRect(corps);
    return chemin;
  }
  chemin.addRoundedRect(corps, kRayon, kRayon);
  // The point, towards the control, near the middle when centred.
  const double xp = centre_ ? corps.center().x() : corps.left() + 2 * kRayon;
  // The base lies 1 pixel inside the body so that united() merges both into one outline. A 112 x
  // 62 balloon with its point on top has its body from y = 10, the base at y = 11 and the apex at
  // y = 0.
  QPolygonF triangle;
  if (pointeEnHaut_)
    triangle << QPointF(xp - pointe / 2.0, corps.top() + 1) << QPointF(xp, 0) << QPointF(xp + pointe / 2.0, corps.top() + 1);
  else
    triangle << QPointF(xp - pointe / 2.0, corps.bottom() - 1) << QPointF(xp, height())
             << QPointF(xp + pointe / 2.0, corps.bottom() - 1);
  QPainterPath t;
  t.addPolygon(triangle);
  t.closeSubpath();
  return chemin.united(t);
}

// Order matters here: pointeEnHaut_ must be settled and the geometry set before forme() builds the
// mask, since forme() reads both.
void Bulle::montrer() {
  if (!controle_ || texte_.isEmpty()) return;
  const QSize t = tailleTexte();
  const int pointe = ballon_ ? kPointe : 0;
  const QSize taille(t.width() + 2 * kMarge, t.height() + 2 * kMarge + pointe);
  const QRect zone = QRect(controle_->mapToGlobal(QPoint(0, 0)), controle_->size());
  int x = centre_ ? zone.center().x() - taille.width() / 2 : QCursor::pos().x();
  int y = zone.bottom() + 1;
  pointeEnHaut_ = true;
  if (const QScreen* ecran = controle_->screen()) {
    const QRect e = ecran->availableGeometry();
    // Below the control by default, above when the bottom would be crossed and there is room. With
    // a screen from 0 to 1079, a control from 1000 to 1029 and a tip 62 high, 1030 + 62 passes
    // 1079, so y becomes 938.
    if (y + taille.height() > e.bottom() && zone.top() - taille.height() >= e.top()) {
      y = zone.top() - taille.height();
      pointeEnHaut_ = false;
    }
    // The inner qMax keeps the upper bound from falling under the lower one when the tip is wider
    // than the screen.
    x = qBound(e.left(), x, qMax(e.left(), e.right() - taille.width()));
  }
  setGeometry(QRect(QPoint(x, y), taille));
  setMask(QRegion(forme().toFillPolygon().toPolygon()));
  show();
  raise();
  update();
  if (minuterieAffichage_) killTimer(minuterieAffichage_);
  // A display time of 0 starts no timer: the tip stays until the control is left, pressed or
  // hidden.
  minuterieAffichage_ = delaiAffichage_ > 0 ? startTimer(delaiAffichage_) : 0;
}

void Bulle::cacher() {
  if (minuterieAttente_) killTimer(minuterieAttente_);
  if (minuterieAffichage_) killTimer(minuterieAffichage_);
  minuterieAttente_ = minuterieAffichage_ = 0;
  hide();
}

bool Bulle::eventFilter(QObject* objet, QEvent* e) {
  if (objet == controle_) {
    switch (e->type()) {
      case QEvent::Enter:
        if (minuterieAttente_) killTimer(minuterieAttente_);
        minuterieAttente_ = startTimer(qMax(1, delaiInitial_));
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Hide:
      case QEvent::ToolTip:
        if (e->type() == QEvent::ToolTip) return true;  // no second, plain tooltip
        cacher();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(objet, e);
}

void Bulle::timerEvent(QTimerEvent* e) {
  if (e->timerId() == minuterieAttente_) {
    // Qt timers repeat, so the wait is stopped on its first tick; the pointer may have gone by
    // then, hence the test below.
    killTimer(minuterieAttente_);
    minuterieAttente_ = 0;
    if (controle_ && controle_->isVisible() && controle_->underMouse()) montrer();
  } else if (e->timerId() == minuterieAffichage_) {
    cacher();
  }
}

void Bulle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Under the mask's edge: the colour of the tip, so that no dark fringe shows.
  p.fillRect(rect(), fond_);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath chemin = forme();
  p.fillPath(chemin, fond_);
  p.setPen(QPen(fond_.darker(170), 2));
  p.drawPath(chemin);
  p.setPen(couleurTexte_);
  p.setFont(font());
  p.drawText(zoneTexte(), kDrapeauxTexte, texte_);
}

Bulle* bulleDe(const QWidget* controle) {
  for (const QPointer<Bulle>& b : liste())
    if (b && b->controle() == controle) return b;
  return nullptr;
}

int nombreBulles() {
  int n = 0;
  for (const QPointer<Bulle>& b : liste())
    if (b) ++n;
  return n;
}

}  // namespace bulles

void CreerBulle(QWidget* proprietaire, bool bulle) {
  bulles::proprietaireCourant = proprietaire;
  bulles::ballonCourant = bulle;
  bulles::creeUneFois = true;
}

void AjouterBulle(QWidget* controle, const QString& texte, const QColor& couleurFond, const QColor& couleurTexte,
                  int largeurMax, int delaiInitial, int delaiAffichage, bool centre) {
  if (!controle) return;
  // An owner destroyed since CreerBulle reads as null and gives way to the control's window, while
  // the stored shape stays in force.
  QWidget* proprietaire = bulles::proprietaireCourant ? bulles::proprietaireCourant.data() : controle->window();
  const bool ballon = bulles::creeUneFois ? bulles::ballonCourant : true;
  bulles::Bulle* b = bulles::bulleDe(controle);
  if (!b) b = new bulles::Bulle(controle, proprietaire);
  b->configurer(proprietaire, ballon, texte, couleurFond, couleurTexte, largeurMax, delaiInitial, delaiAffichage, centre);
}

void DetruireBulles() {
  // A copy is walked because ~Bulle removes entries from the shared list.
  const QList<QPointer<bulles::Bulle>> toutes = bulles::liste();
  for (const QPointer<bulles::Bulle>& b : toutes) delete b.data();
  bulles::liste().clear();
}
