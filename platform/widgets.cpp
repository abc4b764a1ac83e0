#include "platform/widgets.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QStyleOptionButton>
#include <QWindow>

#include <QtGui/qtguiglobal.h>
#if defined(CONTACT_XCB) && !QT_CONFIG(xcb)
#undef CONTACT_XCB
#endif
#ifdef CONTACT_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

QString texteSaisi(const QPlainTextEdit* boite) {
  QString t = boite->document()->toRawText();
  for (QChar& c : t) {
    switch (c.unicode()) {
      case 0xfdd0:  // start and end of a frame
      case 0xfdd1:
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
        c = QLatin1Char('\n');
        break;
      default:
        break;
    }
  }
  return t;
}

int indexControle(const QObject* controle) {
  static const QRegularExpression re(QStringLiteral("_(\\d+)$"));
  const QRegularExpressionMatch m = re.match(controle->objectName());
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

namespace {
// Keeps a frameless window where the program placed it. A window manager that puts such a
// window in a frame of its own may leave Qt believing that it lies at (0, 0) while it is
// elsewhere: Qt would then open its lists and boxes from there; another one puts a window near
// or over the top edge at the edge. Asked for its place again, the window manager confirms it
// (or goes there) and Qt learns it.
class GardePlace : public QObject {
 public:
  GardePlace(QWidget* fenetre, std::optional<QPoint> place) : QObject(fenetre), place_(place) {}
  void placer(std::optional<QPoint> place) {
    place_ = place;
    essais_ = 0;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = static_cast<QWidget*>(o);
    if (e->type() == QEvent::Show) essais_ = 0;
    if (e->type() == QEvent::Move && place_ && w->isVisible() && w->pos() != *place_ && essais_ < 3) {
      ++essais_;
      QTimer::singleShot(0, w, [w, this] {
        if (place_) w->move(*place_);
      });
    }
    return false;
  }

 private:
  std::optional<QPoint> place_;
  int essais_ = 0;
};
}  // namespace

void garderPlace(QWidget* fenetre, std::optional<QPoint> place) {
  for (QObject* enfant : fenetre->children()) {
    if (auto* g = dynamic_cast<GardePlace*>(enfant)) {
      g->placer(place);
      return;
    }
  }
  if (place) fenetre->installEventFilter(new GardePlace(fenetre, place));
}

namespace {
// The frame the window manager put around the window; none until it has framed it (and none
// without a window manager).
QMargins margesCadre(const QWidget* w) {
  const QRect dedans = w->geometry(), cadre = w->frameGeometry();
  return QMargins(dedans.left() - cadre.left(), dedans.top() - cadre.top(), cadre.right() - dedans.right(),
                  cadre.bottom() - dedans.bottom());
}

// The frame, as known now, centred on the free part of the screen (or on its owner's frame, kept
// within that free part); a window whose frame would not fit is made smaller (down to its
// minimum size) and put at the top left corner.
void placerAuCentre(QWidget* fenetre, const QWidget* proprietaire = nullptr) {
  const QScreen* ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen();
  if (!ecran) return;
  const QRect libre = ecran->availableGeometry();
  const QMargins cadre = margesCadre(fenetre);
  const QSize place = libre.size().shrunkBy(cadre);
  const QSize taille = fenetre->size();
  if (taille.width() > place.width() || taille.height() > place.height()) {
    const QSize ajustee = taille.boundedTo(place).expandedTo(fenetre->minimumSize());
    if (ajustee != taille) fenetre->resize(ajustee);
  }
  QRect r(QPoint(), fenetre->size().grownBy(cadre));
  const bool surProprietaire = proprietaire && proprietaire->isVisible() && !proprietaire->isMinimized();
  r.moveCenter(surProprietaire ? proprietaire->frameGeometry().center() : libre.center());
  // Whole on the screen when it fits, its caption within reach when it does not.
  r.moveRight(qMin(r.right(), libre.right()));
  r.moveBottom(qMin(r.bottom(), libre.bottom()));
  const QPoint coin(qMax(r.left(), libre.left()), qMax(r.top(), libre.top()));
  fenetre->move(coin);
  if (fenetre->windowFlags() & Qt::FramelessWindowHint) garderPlace(fenetre, coin);
}

// Before its first showing a window has no frame yet, and Qt takes its inner size for its frame:
// centred so, a framed window lies lower than the centre by half its caption, and a window
// made to fit the screen overflows it by its frame. Once the window manager has framed it, the
// window is placed again by its real frame, once; a window manager that draws no frame (or none
// at all) leaves it where it is.
class CentreApresCadre : public QObject {
 public:
  explicit CentreApresCadre(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) {
    sonde_.setInterval(50);
    connect(&sonde_, &QTimer::timeout, this, &CentreApresCadre::verifier);
  }
  void armer(const QWidget* proprietaire) {
    proprietaire_ = proprietaire;
    arme_ = true;
    lu_ = QMargins();
    if (fenetre_->isVisible()) demarrer();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (!arme_) return false;
    if (e->type() == QEvent::Show) demarrer();
    // A move or resize is what the window manager's framing brings; looked at once it is handled.
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
      QTimer::singleShot(0, this, &CentreApresCadre::verifier);
    return false;
  }

 private:
  void demarrer() {
    depuis_.start();
    sonde_.start();
  }
  void verifier() {
    // Hidden, it is looked at again when shown; placed, nothing is left to look at.
    if (!arme_ || !fenetre_->isVisible()) {
      sonde_.stop();
      return;
    }
    const QMargins m = margesCadre(fenetre_);
    // While the window manager reparents the window, Qt may read a frame that is not one yet: a
    // frame is taken once read the same twice in a row, and of a plausible size.
    const bool plausible = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0 &&
                           m.left() + m.right() < 200 && m.top() + m.bottom() < 200;
    if (!m.isNull() && plausible && m != lu_) {
      lu_ = m;
    } else if (!m.isNull() && plausible) {
      arme_ = false;
      sonde_.stop();
      placerAuCentre(fenetre_, proprietaire_);
    } else if (depuis_.isValid() && depuis_.elapsed() > 5000) {
      // No frame came: none is drawn around this window.
      arme_ = false;
      sonde_.stop();
    }
  }
  QWidget* fenetre_;
  QPointer<const QWidget> proprietaire_;
  QTimer sonde_{this};
  QElapsedTimer depuis_;
  QMargins lu_;
  bool arme_ = false;
};
}  // namespace

namespace {
void centrer(QWidget* fenetre, const QWidget* proprietaire) {
  placerAuCentre(fenetre, proprietaire);
  if (fenetre->isVisible() && !margesCadre(fenetre).isNull()) return;
  CentreApresCadre* suivi = nullptr;
  for (QObject* enfant : fenetre->children())
    if ((suivi = dynamic_cast<CentreApresCadre*>(enfant))) break;
  if (!suivi) {
    suivi = new CentreApresCadre(fenetre);
    fenetre->installEventFilter(suivi);
  }
  suivi->armer(proprietaire);
}
}  // namespace

void centrerSurEcran(QWidget* fenetre) { centrer(fenetre, nullptr); }

void centrerSurProprietaire(QWidget* fenetre) { centrer(fenetre, fenetre->parentWidget() ? fenetre->parentWidget()->window() : nullptr); }

namespace {
#ifdef CONTACT_XCB
xcb_atom_t atome(xcb_connection_t* c, const char* nom) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(nom)), nom), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(r);
  return a;
}

// Adds the skip states to a window: on its property before it is mapped (kept by Qt, which
// reads the property before writing its own states), else by a request to the window manager.
void etatsHorsBarre(QWidget* fenetre, bool montree) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection() || !fenetre->windowHandle()) return;
  xcb_connection_t* c = x11->connection();
  const auto id = xcb_window_t(fenetre->winId());
  const xcb_atom_t etat = atome(c, "_NET_WM_STATE");
  const xcb_atom_t sauts[2] = {atome(c, "_NET_WM_STATE_SKIP_TASKBAR"), atome(c, "_NET_WM_STATE_SKIP_PAGER")};
  if (etat == XCB_ATOM_NONE || sauts[0] == XCB_ATOM_NONE || sauts[1] == XCB_ATOM_NONE) return;
  if (!montree) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, etat, XCB_ATOM_ATOM, 0, 1024), nullptr);
    QList<xcb_atom_t> atomes;
    if (r && r->format == 32 && r->type == XCB_ATOM_ATOM) {
      const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      for (int k = 0; k < xcb_get_property_value_length(r) / 4; ++k) atomes << v[k];
    }
    free(r);
    for (xcb_atom_t a : sauts)
      if (!atomes.contains(a)) atomes << a;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, etat, XCB_ATOM_ATOM, 32, uint32_t(atomes.size()), atomes.constData());
  } else {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = id;
    m.type = etat;
    m.data.data32[0] = 1;  // add
    m.data.data32[1] = sauts[0];
    m.data.data32[2] = sauts[1];
    m.data.data32[3] = 1;  // from an application
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, racine, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
  }
  xcb_flush(c);
}

// Sets the states at each showing: a window manager drops them when the window is hidden.
class HorsBarre : public QObject {
 public:
  explicit HorsBarre(QWidget* fenetre) : QObject(fenetre) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      auto* w = static_cast<QWidget*>(o);
      etatsHorsBarre(w, false);
      // Once mapped, for a window manager that set its own states when it took the window.
      QTimer::singleShot(0, w, [w] {
        if (w->isVisible()) etatsHorsBarre(w, true);
      });
    }
    return false;
  }
};
#endif
}  // namespace

void horsBarreDesTaches(QWidget* fenetre) {
#ifdef CONTACT_XCB
  for (QObject* enfant : fenetre->children())
    if (dynamic_cast<HorsBarre*>(enfant)) return;
  fenetre->installEventFilter(new HorsBarre(fenetre));
  // Already shown: now, as a request.
  if (fenetre->isVisible()) etatsHorsBarre(fenetre, true);
#else
  (void)fenetre;
#endif
}

namespace {

int boutonSouris(Qt::MouseButtons b) {
  int n = 0;
  if (b & Qt::LeftButton) n |= 1;
  if (b & Qt::RightButton) n |= 2;
  if (b & Qt::MiddleButton) n |= 4;
  return n;
}

Qt::Alignment alignementQt(int a) {
  switch (a) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// ---- Bouton_Tesk_XP

Bouton_Tesk_XP::Bouton_Tesk_XP(QWidget* parent) : QPushButton(parent) {
  setAttribute(Qt::WA_Hover);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { Q_EMIT clic(index()); });
}

Bouton_Tesk_XP::Bouton_Tesk_XP(const QString& legende, QWidget* parent) : Bouton_Tesk_XP(parent) { setText(legende); }

int Bouton_Tesk_XP::index() const { return index_ >= 0 ? index_ : indexControle(this); }

void Bouton_Tesk_XP::setCouleurFond(const QColor& couleur) {
  fond_ = couleur;
  update();
}

void Bouton_Tesk_XP::setCouleurTexte(const QColor& couleur) {
  texte_ = couleur;
  update();
}

void Bouton_Tesk_XP::prendreCouleurParent() {
  const QWidget* parent = parentWidget();
  if (!parent) return;
  const QBrush fond = parent->palette().brush(parent->backgroundRole());
  if (fond.style() == Qt::TexturePattern) {
    // A painted background (a gradient): the colour under the button's middle. The picture is
    // laid from the top left corner of the window that paints it.
    const QImage image = fond.texture().toImage();
    const QPoint milieu = mapTo(window(), rect().center());
    if (image.rect().contains(milieu)) setCouleurFond(image.pixelColor(milieu));
    return;
  }
  setCouleurFond(fond.color());
}

void Bouton_Tesk_XP::setApparence(int style) {
  style_ = style;
  update();
}

void Bouton_Tesk_XP::enterEvent(QEnterEvent* e) {
  survole_ = true;
  update();
  QPushButton::enterEvent(e);
  if (isEnabled()) Q_EMIT survol(index());
}

void Bouton_Tesk_XP::leaveEvent(QEvent* e) {
  survole_ = false;
  update();
  QPushButton::leaveEvent(e);
}

void Bouton_Tesk_XP::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool actif = isEnabled();
  const bool enfonce = isDown();
  QColor fond = fond_;
  if (!actif) fond = QColor::fromHsv(fond.hsvHue(), fond.hsvSaturation() / 3, qMin(255, fond.value() + 20));
  const bool cadre = style_ != 3 || survole_ || enfonce;
  if (style_ == 1 || style_ == 3) {
    p.fillRect(rect(), fond);
  } else {
    QLinearGradient degr(r.topLeft(), r.bottomLeft());
    degr.setColorAt(0, enfonce ? fond.darker(115) : fond.lighter(118));
    degr.setColorAt(1, enfonce ? fond.lighter(105) : fond.darker(108));
    QPainterPath chemin;
    chemin.addRoundedRect(r, 3, 3);
    p.fillPath(chemin, degr);
  }
  if (cadre) {
    QColor bord = survole_ && actif ? QColor(230, 150, 40) : fond.darker(160);
    p.setPen(QPen(bord, survole_ && actif ? 1.5 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 3, 3);
  }

  QRect zone = rect().adjusted(2, 2, -2, -2);
  if (enfonce) zone.translate(1, 1);
  const QIcon::Mode mode = actif ? (survole_ ? QIcon::Active : QIcon::Normal) : QIcon::Disabled;
  const QString legende = text();
  if (!icon().isNull()) {
    QSize taille = iconSize();
    if (legende.isEmpty()) taille = taille.boundedTo(zone.size());
    QRect ri(QPoint(0, 0), taille);
    if (legende.isEmpty()) {
      ri.moveCenter(zone.center());
    } else {
      ri.moveTopLeft(QPoint(zone.center().x() - taille.width() / 2, zone.top()));
      zone.setTop(ri.bottom() + 1);
    }
    icon().paint(&p, ri, Qt::AlignCenter, mode);
  }
  if (!legende.isEmpty()) {
    p.setPen(actif ? texte_ : QColor(150, 150, 150));
    p.setFont(font());
    p.drawText(zone, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, legende);
  }
  if (hasFocus() && style_ != 3) {
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
  }
}

// ---- Etiquette_Tesk

Etiquette_Tesk::Etiquette_Tesk(QWidget* parent) : QLabel(parent) {
  setAlignement(0);
  setTextFormat(Qt::PlainText);
  appliquerCouleurs();
}

int Etiquette_Tesk::index() const { return index_ >= 0 ? index_ : indexControle(this); }

void Etiquette_Tesk::setCaption(const QString& texte) {
  QString t = texte;
  t.replace(QLatin1Char('*'), QLatin1Char('\n'));
  setText(t);
  ajuster();
}

void Etiquette_Tesk::setAlignement(int alignement) {
  alignement_ = alignement;
  setAlignment(alignementQt(alignement));
}

void Etiquette_Tesk::setAutoSize(bool actif) {
  autoSize_ = actif;
  ajuster();
}

void Etiquette_Tesk::setPolice(const QString& nom) {
  QFont f = font();
  f.setFamily(nom);
  setFont(f);
  ajuster();
}

void Etiquette_Tesk::setTaillePolice(double points) {
  if (points <= 0) return;
  QFont f = font();
  f.setPointSizeF(points);
  setFont(f);
  ajuster();
}

void Etiquette_Tesk::setGras(bool gras) {
  QFont f = font();
  f.setBold(gras);
  setFont(f);
  ajuster();
}

void Etiquette_Tesk::setCouleurFond(const QColor& couleur) {
  fond_ = couleur;
  appliquerCouleurs();
}

void Etiquette_Tesk::setCouleurTexte(const QColor& couleur) {
  texte_ = couleur;
  appliquerCouleurs();
}

void Etiquette_Tesk::appliquerCouleurs() {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, texte_);
  if (fond_.isValid()) pal.setColor(QPalette::Window, fond_);
  setPalette(pal);
  setAutoFillBackground(fond_.isValid());
}

void Etiquette_Tesk::ajuster() {
  if (autoSize_) resize(sizeHint());
}

void Etiquette_Tesk::mousePressEvent(QMouseEvent* e) {
  presse_ = true;
  Q_EMIT sourisEnfoncee(index(), boutonSouris(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
}

void Etiquette_Tesk::mouseMoveEvent(QMouseEvent* e) {
  Q_EMIT sourisDeplacee(index(), boutonSouris(e->buttons()), e->position().toPoint().x(), e->position().toPoint().y());
}

void Etiquette_Tesk::mouseReleaseEvent(QMouseEvent* e) {
  Q_EMIT sourisRelachee(index(), boutonSouris(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
  const bool clique = presse_ && rect().contains(e->position().toPoint());
  presse_ = false;
  if (clique) Q_EMIT clic(index());
}

// ---- HLBPanel

HLBPanel::HLBPanel(QWidget* parent) : QWidget(parent) {
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

void HLBPanel::setCouleurs(const QColor& debut, const QColor& fin) {
  debut_ = debut;
  fin_ = fin;
  update();
}

void HLBPanel::setVertical(bool vertical) {
  vertical_ = vertical;
  update();
}

void HLBPanel::setCaption(const QString& texte) {
  legende_ = texte;
  update();
}

void HLBPanel::setCouleurTexte(const QColor& couleur) {
  texte_ = couleur;
  update();
}

void HLBPanel::setAlignement(int alignement) {
  alignement_ = alignement;
  update();
}

void HLBPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient degr(QPointF(0, 0), vertical_ ? QPointF(0, height()) : QPointF(width(), 0));
  degr.setColorAt(0, debut_);
  degr.setColorAt(1, fin_);
  p.fillRect(rect(), degr);
  if (!legende_.isEmpty()) {
    p.setPen(texte_);
    p.setFont(font());
    p.drawText(rect().adjusted(4, 0, -4, 0), alignementQt(alignement_), legende_);
  }
}
