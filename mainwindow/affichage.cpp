#include "mainwindow/affichage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <limits>

#include "common/echelle.h"
#include "platform/erreurs.h"
#include "common/globals.h"
#include "mainwindow/frmtaillepg.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"


namespace {
// The file was told as one that no setting comes from: the loading leaves it as it is.
bool affichageLaisse = false;
}  // namespace

QString FichierAffichage() { return systeme::fichierProgramme(QStringLiteral("ZkColor.ini")); }

void AffichageParDefaut() {
  g::CouleurFondR = 225;
  g::CouleurFondV = 150;
  g::CouleurFondB = 70;
  g::NomPerso = QStringLiteral("Utilisateur");
  g::PortCom = 1;
  g::TailleProgramme = 9000;
  g::OuvrirFavoris = 0;
  g::ClickDroit = 0;
  g::AffichageNaissance = 0;
  g::AnnCom = 0;
  g::IntComMult = 1;
  g::VitesseTransition = 0;
  g::EffetVisuel = 0;
  g::FondUni = 0;
}

QVariantList ValeursAffichage() {
  return {g::CouleurFondR, g::CouleurFondV,   g::CouleurFondB,       g::NomPerso,
          g::PortCom,      g::TailleProgramme, g::OuvrirFavoris,     g::ClickDroit,
          g::AffichageNaissance, g::AnnCom,  g::IntComMult,         g::VitesseTransition,
          g::EffetVisuel,  g::FondUni};
}

bool NomPersoEcrivable(const QString& nom) { return !nom.contains(QLatin1Char('"')); }

bool EnregistrerAffichage() {
  if (!NomPersoEcrivable(g::NomPerso)) return false;
  return lignefichier::ecrireLigne(FichierAffichage(), ValeursAffichage());
}

bool EnregistrerAffichageSiChange() {
  if (affichageLaisse) return false;
  const QString chemin = FichierAffichage();
  cp1252::Lecture etat = cp1252::Lecture::Absent;
  const auto octets = cp1252::lireOctets(chemin, cp1252::kLimiteReglages, &etat);
  // A pipe, a folder, a huge file, one that cannot be read: left as it is.
  if (!octets && etat != cp1252::Lecture::Absent) return false;
  if (octets && *octets == cp1252::encoder(lignefichier::formaterLigne(ValeursAffichage()) + QStringLiteral("\r\n")))
    return true;
  return EnregistrerAffichage();
}

int TailleProgrammeMaximale() {
  // The window size dialog's range: from the design size up to the screen's height.
  return qMax(9000, FrmTaillepg::ecran().height() * echelle::kTwipsParPixel);
}

int TailleProgrammeEnUsage() {
  const int t = g::TailleProgramme <= 1 ? 9000 : g::TailleProgramme;
  return qMin(t, TailleProgrammeMaximale());
}

int TailleProgrammeQuiTient(const QSize& clientDesign, int menu) {
  const int t = TailleProgrammeEnUsage();
  // The free part of the screen the size dialog measures.
  QRect libre(QPoint(), FrmTaillepg::ecranForce);
  if (libre.isEmpty())
    if (const QScreen* s = QGuiApplication::primaryScreen()) libre = s->availableGeometry();
  if (libre.isEmpty() || clientDesign.isEmpty()) return t;
  // Room for the frame of the usual window managers (caption, edges), not yet known before the
  // window is first shown.
  const QMargins cadre(6, 32, 6, 8);
  const qint64 hauteur = libre.height() - cadre.top() - cadre.bottom() - menu;
  const qint64 largeur = libre.width() - cadre.left() - cadre.right();
  const qint64 parHauteur = hauteur * echelle::kTwipsParPixel * 9000 / clientDesign.height();
  const qint64 parLargeur = largeur * echelle::kTwipsParPixel * 9000 / clientDesign.width();
  return static_cast<int>(qMax<qint64>(kTailleProgrammeMinimale, qMin<qint64>(t, qMin(parHauteur, parLargeur))));
}

void LireAffichage() {
  affichageLaisse = false;
  const QString chemin = FichierAffichage();
  // A pipe, a folder, a huge file, one this user may not read: told, left, and the defaults apply.
  if (erreurs::reglagesIllisibles(chemin, cp1252::kLimiteReglages)) {
    AffichageParDefaut();
    affichageLaisse = true;
    return;
  }
  // The name must be exactly this one, letter case included.
  if (!QFileInfo(chemin).isFile()) {
    AffichageParDefaut();
    EnregistrerAffichage();
  }
  // Every item missing, unreadable or out of range keeps its first-start default: a damaged
  // file never leaves a window too small to use, a black background or an empty name.
  AffichageParDefaut();
  const auto items = lignefichier::lire(chemin);
  if (!items) return;
  const QStringList& v = *items;
  int lus = 0;  // items that gave their setting
  const auto entier = [&](qsizetype i, qint64 min, qint64 max, int defaut) {
    const int n = lignefichier::entier(v, i, min, max, std::numeric_limits<int>::min());
    if (n == std::numeric_limits<int>::min()) return defaut;
    ++lus;
    return n;
  };
  g::CouleurFondR = entier(0, 0, 255, g::CouleurFondR);
  g::CouleurFondV = entier(1, 0, 255, g::CouleurFondV);
  g::CouleurFondB = entier(2, 0, 255, g::CouleurFondB);
  if (v.size() > 3 && lignefichier::texte(v, 3, {}, kLongueurNomPerso) == v.at(3)) {
    g::NomPerso = v.at(3);
    ++lus;
  }
  g::PortCom = entier(4, 0, 255, g::PortCom);  // 0 is taken as 1 when the port is opened
  // A size chosen on a larger screen is kept: this screen only runs the windows smaller.
  const int taille = entier(5, 0, kTailleProgrammeLimite, g::TailleProgramme);
  // 0 and 1 stand for the design size, as written by older versions.
  if (taille <= 1 || taille >= 9000) g::TailleProgramme = taille;
  g::OuvrirFavoris = entier(6, 0, 255, g::OuvrirFavoris);  // a position of the category list
  g::ClickDroit = entier(7, 0, 1, g::ClickDroit);
  g::AffichageNaissance = entier(8, 0, 255, g::AffichageNaissance);  // 2 and above: nothing shown
  g::AnnCom = entier(9, 0, 1, g::AnnCom);
  g::IntComMult = entier(10, 0, 1, g::IntComMult);
  g::VitesseTransition = entier(11, 0, 5000, g::VitesseTransition);
  g::EffetVisuel = entier(12, 0, 1, g::EffetVisuel);
  g::FondUni = entier(13, 0, 1, g::FondUni);
  // Nothing of it could be read (empty, binary bytes, another file's text): not an older short
  // file to complete, but one the user should know about, kept for him to look at.
  if (lus == 0) {
    erreurs::reglagesEndommages(chemin, v.isEmpty());
    affichageLaisse = true;
  }
}

void BasculerFenetre(QWidget* source, QWidget* cible) {
  // The pause lets events run: a switch asked meanwhile (the target's own switch button) would
  // be undone by the end of this one and leave both windows hidden, so it is ignored.
  static bool enCours = false;
  if (enCours) return;
  enCours = true;
  struct Fin {
    ~Fin() { enCours = false; }
  } fin;
  // A window left minimised by the effect comes back in its normal state.
  cible->overrideWindowState(cible->windowState() & ~Qt::WindowMinimized);
  if (QWindow* w = cible->windowHandle(); w && (w->windowStates() & Qt::WindowMinimized))
    w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
  cible->show();
  if (g::EffetVisuel == 1) {
    source->showMinimized();
    systeme::laisserPasser();
  }
  systeme::attendre(qBound(0, g::VitesseTransition, 5000));
  source->hide();
  // Leaving the minimised state maps an X11 window again: done on the hidden window, it would
  // leave it on the screen, unpainted and dead. The widget forgets the state now; its native
  // window is set back to normal when it is next shown, above.
  source->overrideWindowState(source->windowState() & ~Qt::WindowMinimized);
}
