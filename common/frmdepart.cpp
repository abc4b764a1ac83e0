/*
 * Runs the start-up, then shows a splash that gives way to the first window. charger creates the
 * splash and runs chargement, which prepares the data, takes the user's name, loads the main
 * windows and starts the timer; the tick opens one of them and hides the splash without deleting
 * it. Those windows are reached through the callbacks of a Suite, the program's own unless
 * setSuite supplied another, and an empty callback is skipped.
 */
#include "common/frmdepart.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <optional>

#include "common/demarrage.h"
#include "common/globals.h"
#include "common/icones.h"
#include "common/requetessysteme.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
FrmDepart* g_instance = nullptr;

// A local static is built at first use, so setSuite may be called before anything else here.
std::optional<FrmDepart::Suite>& suiteChoisie() {
  static std::optional<FrmDepart::Suite> s;
  return s;
}
FrmDepart::Suite suite() { return suiteChoisie().value_or(FrmDepart::suiteProgramme()); }

// Twips to pixels.
constexpr int px(int twips) { return twips / 15; }

QLabel* etiquette(QWidget* parent, const char* nom, const QFont& police, QRect zone) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(nom));
  l->setFont(police);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  l->setGeometry(zone);
  return l;
}
}  // namespace

FrmDepart::FrmDepart() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FrmDepart"));
  horsBarreDesTaches(this);
  setWindowTitle(QString());
  // At a fixed 15 twips per pixel, 1935 by 1680 gives 129 by 112 pixels.
  setFixedSize(px(1935), px(1680));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(pal);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->setGeometry(px(720), px(480), px(615), px(615));
  // The program's picture.
  Image1->setPixmap(icones::programme().pixmap(Image1->size()));

  QFont titre(QStringLiteral("Arial"));
  titre.setPointSizeF(14.25);
  titre.setBold(true);
  Label1 = etiquette(this, "Label1", titre, QRect(px(120), px(1245), px(1695), px(495)));
  Label1->setText(QStringLiteral("CONTACT"));

  QFont version(QStringLiteral("MS Sans Serif"));
  version.setPointSizeF(8.25);
  version.setBold(true);
  LblversionContact = etiquette(this, "LblversionContact", version, QRect(0, px(120), px(1935), px(255)));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1500);
  connect(Timer1, &QTimer::timeout, this, &FrmDepart::Timer1_Timer);

  // Centred, so that the boxes of the start-up that it owns open in the middle too.
  centrerSurEcran(this);
}

FrmDepart::~FrmDepart() {
  if (g_instance == this) g_instance = nullptr;
}

FrmDepart* FrmDepart::existe() { return g_instance; }

FrmDepart* FrmDepart::charger() {
  if (g_instance) return g_instance;
  g_instance = new FrmDepart;
  // g_instance is already set, so existe answers during the loading. On failure the delete clears
  // it through the destructor, and a later charger starts afresh.
  if (!g_instance->chargement()) {
    delete g_instance;
    return nullptr;
  }
  return g_instance;
}

void FrmDepart::decharger() { delete g_instance; }

bool FrmDepart::demarrer() {
  FrmDepart* f = charger();
  if (!f) return false;
  // The timer is already running here: the splash's time counts from the end of the loading, not
  // from this call.
  f->show();
  return true;
}

// To be called before charger, since the loading already uses the suite.
void FrmDepart::setSuite(const Suite& s) { suiteChoisie() = s; }

bool FrmDepart::chargement() {
  // Comes first, as the database path used below depends on the folders it settles.
  if (demarrage::preparerDonnees(this) == demarrage::Issue::Interrompre) return false;
  systeme::laisserPasser();
  LblversionContact->setText(demarrage::texteVersion());
  // Before the main window: its contact list hides the other users' protected contacts.
  g::Utilisateur = NomUtilisateur();
  systeme::laisserPasser();
  const Suite s = suite();
  // The contact list read for the main window: a database that cannot be read is told here,
  // before any window shows an empty list in its place.
  if (s.chargerContact &&
      demarrage::lireBase(g::fichierBase(), s.chargerContact, this) == demarrage::Issue::Interrompre)
    return false;
  if (s.chargerPlivane) s.chargerPlivane();
  // Started last, so that neither a slow loading nor a box awaiting the user eats into the 1500
  // ms.
  Timer1->start();
  systeme::laisserPasser();
  return true;
}

void FrmDepart::Timer1_Timer() {
  const Suite s = suite();
  // Without this callback the answer counts as no, and the contact window opens.
  if (s.ouvrirSurEnveloppes && s.ouvrirSurEnveloppes()) {
    if (s.afficherPlivane) s.afficherPlivane();
    // The contact window stays hidden for now; this makes its first activation show its contact.
    g::ReafficherContact = 1;
  } else if (s.afficherContact) {
    s.afficherContact();
  }
  // A QTimer repeats by default: without the stop, the window would be opened again every 1.5 s.
  Timer1->stop();
  showMinimized();
  hide();
}
