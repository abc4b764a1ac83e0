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
#include "platform/reglages.h"
#include "platform/systeme.h"


namespace {
// What the loading read of the file: a change writes only what differs from it.
reglages::Suivi& suivi() {
  static reglages::Suivi s(reglages::zkColor(), QString());
  return s;
}
// The loading left the file as it is (not read in its own form): the start does not rewrite it.
bool affichageLaisse = false;
// The loading's values differ from what the file holds (missing, short, a value replaced).
bool affichageAComplete = false;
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
  suivi().setChemin(FichierAffichage());
  return suivi().enregistrer(ValeursAffichage(), QStringLiteral("Le réglage de l'affichage n'a pas été enregistré."));
}

bool EnregistrerAffichageSiChange() {
  if (affichageLaisse || !affichageAComplete) return false;
  if (!NomPersoEcrivable(g::NomPerso)) return false;
  // The start's own rewrite of a file it read, with the values it read (or the defaults of a
  // missing file): read again first, never over one that no longer reads.
  const QString chemin = FichierAffichage();
  if (!reglages::lire(reglages::zkColor(), chemin).modifiable()) return false;
  if (!reglages::ecrire(reglages::zkColor(), chemin, ValeursAffichage())) return false;
  affichageAComplete = false;
  suivi().setChemin(chemin);
  suivi().lire();
  return true;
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
  affichageAComplete = false;
  AffichageParDefaut();
  suivi().setChemin(FichierAffichage());
  // What is not of its own form is told once, left as it is, and the defaults apply. A value out
  // of its range takes its first-start default: a damaged file never leaves a window too small to
  // use, a black background or an empty name.
  const reglages::Lecture l = suivi().lire();
  if (!l.lu()) {
    affichageLaisse = l.forme != cp1252::Forme::Absent;
    // Missing: the start writes it with the defaults.
    affichageAComplete = !affichageLaisse;
    return;
  }
  const QVariantList& v = l.valeurs;
  g::CouleurFondR = v[0].toInt();
  g::CouleurFondV = v[1].toInt();
  g::CouleurFondB = v[2].toInt();
  g::NomPerso = v[3].toString();
  g::PortCom = v[4].toInt();  // 0 is taken as 1 when the port is opened
  // A size chosen on a larger screen is kept: this screen only runs the windows smaller. 0 and 1
  // stand for the design size, as written by older versions; between them and 9000, the default.
  const int taille = v[5].toInt();
  if (taille <= 1 || taille >= 9000) g::TailleProgramme = taille;
  g::OuvrirFavoris = v[6].toInt();       // a position of the category list
  g::ClickDroit = v[7].toInt();
  g::AffichageNaissance = v[8].toInt();  // 2 and above: nothing shown
  g::AnnCom = v[9].toInt();
  g::IntComMult = v[10].toInt();
  g::VitesseTransition = v[11].toInt();
  g::EffetVisuel = v[12].toInt();
  g::FondUni = v[13].toInt();
  // An older short file completed, a value replaced: the start writes what it uses.
  affichageAComplete = l.nombreLues() < 14 || ValeursAffichage() != l.valeurs;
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
