#include "common/echelle.h"

#include <QComboBox>
#include <QFrame>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "common/globals.h"

namespace echelle {

Rapports rapports(int largeurInitiale, int hauteurInitiale, int largeurCible, int hauteurCible) {
  Rapports k;
  if (largeurInitiale != 0) k.horizontal = static_cast<float>(static_cast<double>(largeurCible) / largeurInitiale);
  if (hauteurInitiale != 0) k.vertical = static_cast<float>(static_cast<double>(hauteurCible) / hauteurInitiale);
  return k;
}

QRect echelonner(const QRect& r, const Rapports& k) {
  auto arrondi = [](double v) { return static_cast<int>(std::lround(v)); };
  return QRect(arrondi(r.x() * double(k.horizontal)), arrondi(r.y() * double(k.vertical)),
               arrondi(r.width() * double(k.horizontal)), arrondi(r.height() * double(k.vertical)));
}

double taillePolice(double points, float rapportVertical, int largeurEcranTwips) {
  if (largeurEcranTwips <= 12000 || points >= 12) return points;
  const double t = points * double(rapportVertical);
  return t <= 12 ? t : 12;
}

QSize tailleProgramme(int largeurDesign, int hauteurDesign, int tailleProgramme) {
  if (tailleProgramme == 0 || tailleProgramme == 1) tailleProgramme = 9000;
  if (hauteurDesign <= 0) return QSize(largeurDesign, hauteurDesign);
  const double hauteur = std::round(double(hauteurDesign) * tailleProgramme / 9000.0);
  const double largeur = std::round(hauteur * (double(largeurDesign) / hauteurDesign));
  return QSize(static_cast<int>(largeur), static_cast<int>(hauteur));
}

int largeurEcranTwips() {
  const QScreen* ecran = QGuiApplication::primaryScreen();
  return ecran ? versTwips(ecran->geometry().width()) : 0;
}

QVector<LigneDegrade> lignesDegrade(const QColor& couleurDebut, const QColor& couleurFin, int debut, int marge,
                                    int etendue) {
  QVector<LigneDegrade> lignes;
  const int n = etendue - debut - marge;
  if (n <= 0) return lignes;
  const int dR = couleurFin.red() - couleurDebut.red();
  const int dG = couleurFin.green() - couleurDebut.green();
  const int dB = couleurFin.blue() - couleurDebut.blue();
  double r = couleurDebut.red(), g = couleurDebut.green(), b = couleurDebut.blue();
  auto composante = [](double v) { return std::clamp(static_cast<int>(std::floor(v)), 0, 255); };
  lignes.reserve(n + 1);
  for (int p = debut; p <= etendue - marge; ++p) {
    // The colour advances before each line: the first line is one step past the start colour.
    r += double(dR) / n;
    g += double(dG) / n;
    b += double(dB) / n;
    lignes.append({p, QColor(composante(r), composante(g), composante(b))});
  }
  return lignes;
}

namespace {

// Controls that the proportional pass leaves in place: windows of their own, combo boxes
// (their height follows the font), lines, menus, the inner parts of Qt's composite widgets
// and whatever a layout places.
bool deplacable(const QWidget* w) {
  if (w->isWindow()) return false;
  if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) return false;
  if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w))
    return false;
  if (auto* f = qobject_cast<const QFrame*>(w))
    if (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine) return false;
  const QWidget* parent = w->parentWidget();
  if (parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0) return false;
  return true;
}

// A named combo box keeps its place, which its window sets itself, but its font is scaled
// like any other control's.
bool policeSeule(const QWidget* w) {
  return qobject_cast<const QComboBox*>(w) && !w->objectName().isEmpty() &&
         !w->objectName().startsWith(QLatin1String("qt_"));
}

// Parameters of the gradient last drawn on a window, so that it is drawn again at its new
// size when the window is resized.
struct Parametres {
  QColor debut, fin;
  int debutLigne = 0, marge = 0, vertical = 1;
};

void peindre(QWidget* feuille, const Parametres& p);

// Kept on a window with a gradient: draws it again at the window's new size.
class Redessin : public QObject {
 public:
  explicit Redessin(QObject* parent) : QObject(parent) { setObjectName(nom()); }
  static QString nom() { return QStringLiteral("_contact_degrade"); }
  static Redessin* de(QWidget* feuille) {
    return dynamic_cast<Redessin*>(feuille->findChild<QObject*>(nom(), Qt::FindDirectChildrenOnly));
  }
  Parametres parametres;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) peindre(static_cast<QWidget*>(o), parametres);
    return false;
  }
};

void peindre(QWidget* feuille, const Parametres& p) {
  const QSize taille = feuille->size();
  if (taille.isEmpty()) return;
  const QColor fond = feuille->property("_contact_fond").value<QColor>();
  QPixmap image(taille);
  image.fill(fond.isValid() ? fond : feuille->palette().color(QPalette::Window));
  // The inner area of a window with a menu bar begins under it: the lines count from there.
  int haut = 0;
  if (auto* fenetre = qobject_cast<QMainWindow*>(feuille))
    if (const QWidget* menu = fenetre->menuWidget(); menu && !menu->isHidden()) haut = menu->geometry().bottom() + 1;
  {
    QPainter peintre(&image);
    const int etendue = p.vertical ? taille.height() - haut : taille.width();
    for (const LigneDegrade& l : lignesDegrade(p.debut, p.fin, p.debutLigne, p.marge, etendue)) {
      peintre.setPen(l.couleur);
      if (p.vertical)
        peintre.drawLine(0, haut + l.position, taille.width(), haut + l.position);
      else
        peintre.drawLine(l.position, haut, l.position, taille.height());
    }
  }
  QPalette pal = feuille->palette();
  pal.setBrush(QPalette::Window, QBrush(image));
  feuille->setPalette(pal);
  feuille->setAutoFillBackground(true);
}

}  // namespace

namespace {
// The label's plain text, measured from its top left corner, fits in it.
bool texteTient(const QLabel* l) {
  if (l->text().isEmpty() || l->textFormat() == Qt::RichText ||
      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
    return true;
  const int m = l->margin();
  const QRect zone = l->contentsRect().adjusted(m, m, -m, -m);
  const int drapeaux = Qt::AlignLeft | Qt::AlignTop | (l->wordWrap() ? Qt::TextWordWrap : 0) |
                       (l->buddy() ? Qt::TextShowMnemonic : 0);
  const QRect place = l->wordWrap() ? QRect(0, 0, zone.width(), 100000) : QRect(0, 0, 100000, 100000);
  const QSize besoin = QFontMetrics(l->font()).boundingRect(place, drapeaux, l->text()).size();
  return besoin.width() <= zone.width() && besoin.height() <= zone.height();
}

// The button's caption, wrapped as the program's buttons draw it, fits inside its edges.
bool legendeTient(const QPushButton* b) {
  if (b->text().isEmpty()) return true;
  const QRect zone = b->rect().adjusted(3, 3, -3, -3);
  const QSize besoin = QFontMetrics(b->font())
                           .boundingRect(QRect(0, 0, zone.width(), 100000), Qt::TextWordWrap | Qt::TextShowMnemonic, b->text())
                           .size();
  return besoin.width() <= zone.width() && besoin.height() <= zone.height();
}
}  // namespace

Rapports rapportsQuiTiennent(const QSize& taille, const QRect& libre) {
  Rapports k;
  if (libre.isEmpty() || taille.isEmpty()) return k;
  // Room for the frame of the usual window managers (caption, edges), as for the main windows.
  const QMargins cadre(6, 32, 6, 8);
  const QSize place = libre.size().shrunkBy(cadre);
  if (taille.width() > place.width()) k.horizontal = float(double(qMax(1, place.width())) / taille.width());
  if (taille.height() > place.height()) k.vertical = float(double(qMax(1, place.height())) / taille.height());
  return k;
}

void tenirSurEcran(QWidget* dialogue) {
  const QScreen* ecran = dialogue->screen() ? dialogue->screen() : QGuiApplication::primaryScreen();
  if (!ecran) return;
  const Rapports k = rapportsQuiTiennent(dialogue->size(), ecran->availableGeometry());
  if (k.horizontal == 1.0f && k.vertical == 1.0f) return;
  // Every place taken before any is changed; combo boxes and lines keep their height.
  QList<QPair<QWidget*, QRect>> places;
  for (QWidget* w : dialogue->findChildren<QWidget*>()) {
    QRect r = echelonner(w->geometry(), k);
    if (!deplacable(w)) {
      const auto* f = qobject_cast<const QFrame*>(w);
      const bool ligne = f && (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine);
      if (!policeSeule(w) && !ligne) continue;
      r.setHeight(w->height());
    }
    places.append({w, r});
  }
  for (const auto& [w, r] : places) w->setGeometry(r);
  // Narrower, a label's or a button's caption may no longer fit: its font is made smaller until
  // it does.
  for (const auto& [w, r] : places) {
    auto* l = qobject_cast<QLabel*>(w);
    auto* b = qobject_cast<QPushButton*>(w);
    if (!l && !b) continue;
    const auto tient = [&] { return l ? texteTient(l) : legendeTient(b); };
    QFont f = w->font();
    for (int k = 0; k < 20 && !tient(); ++k) {
      if (f.pointSizeF() > 0) {
        if (f.pointSizeF() <= 6) break;
        f.setPointSizeF(f.pointSizeF() - 0.5);
      } else {
        if (f.pixelSize() <= 8) break;
        f.setPixelSize(f.pixelSize() - 1);
      }
      w->setFont(f);
    }
  }
  const QSize taille = echelonner(QRect(QPoint(), dialogue->size()), k).size();
  if (dialogue->minimumSize() == dialogue->maximumSize())
    dialogue->setFixedSize(taille);
  else
    dialogue->resize(taille);
}

}  // namespace echelle

void AjusterForm(QWidget* feuille, int largeurEcran) {
  if (!feuille || feuille->isMinimized()) return;
  const echelle::Rapports k =
      echelle::rapports(g::LargeurInitiale, g::HauteurInitiale, g::LargeurCible, g::HauteurCible);
  g::RapportsEchelle[0] = k.horizontal;
  g::RapportsEchelle[1] = k.vertical;
  if (largeurEcran < 0) largeurEcran = echelle::largeurEcranTwips();
  // Font sizes are all taken before any is changed: a control that inherits its container's
  // font would otherwise be scaled twice, once through its container and once itself.
  struct Controle {
    QWidget* w;
    double points;
    bool deplacer;
  };
  QList<Controle> controles;
  for (QWidget* w : feuille->findChildren<QWidget*>()) {
    if (echelle::deplacable(w))
      controles.append({w, w->font().pointSizeF(), true});
    else if (echelle::policeSeule(w))
      controles.append({w, w->font().pointSizeF(), false});
  }
  for (const auto& [w, points, deplacer] : controles) {
    if (deplacer) w->setGeometry(echelle::echelonner(w->geometry(), k));
    if (points > 0) {
      const double nouvelle = echelle::taillePolice(points, k.vertical, largeurEcran);
      if (nouvelle != w->font().pointSizeF()) {
        QFont f = w->font();
        f.setPointSizeF(nouvelle);
        w->setFont(f);
      }
    }
  }
  if (echelle::taillesFixes) echelle::taillesFixes();
}

void couleurFond(QWidget* feuille, const QColor& couleur) {
  if (!feuille) return;
  delete echelle::Redessin::de(feuille);
  feuille->setProperty("_contact_fond", couleur);
  QPalette pal = feuille->palette();
  pal.setBrush(QPalette::Window, QBrush(couleur));
  feuille->setPalette(pal);
  feuille->setAutoFillBackground(true);
}

void Degrade(QWidget* feuille, int rougeDebut, int vertDebut, int bleuDebut, int rougeFin, int vertFin, int bleuFin,
             int debut, int marge, int vertical) {
  if (!feuille) return;
  echelle::Parametres p;
  p.debut = QColor(qBound(0, rougeDebut, 255), qBound(0, vertDebut, 255), qBound(0, bleuDebut, 255));
  p.fin = QColor(qBound(0, rougeFin, 255), qBound(0, vertFin, 255), qBound(0, bleuFin, 255));
  p.debutLigne = debut;
  p.marge = marge;
  p.vertical = vertical;
  auto* r = echelle::Redessin::de(feuille);
  if (!r) {
    r = new echelle::Redessin(feuille);
    feuille->installEventFilter(r);
  }
  r->parametres = p;
  echelle::peindre(feuille, p);
}
