#include "mainwindow/affichage.h"

#include <QFileInfo>
#include <QWidget>
#include <QWindow>
#include <limits>

#include "common/globals.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"

namespace {
// One item of the file into its setting, within the setting's range; false leaves it.
bool lireNombre(const QString& texte, int& cible, qint64 min, qint64 max) {
  bool ok = false;
  const qint64 n = texte.trimmed().toLongLong(&ok);
  if (!ok || n < min || n > max) return false;
  cible = static_cast<int>(n);
  return true;
}
constexpr qint64 kInt16Min = std::numeric_limits<qint16>::min();
constexpr qint64 kInt16Max = std::numeric_limits<qint16>::max();
constexpr qint64 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();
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

void LireAffichage() {
  const QString chemin = FichierAffichage();
  // The name must be exactly this one, letter case included.
  if (!QFileInfo(chemin).isFile()) {
    AffichageParDefaut();
    EnregistrerAffichage();
  }
  g::AnnCom = 0;
  g::IntComMult = 1;
  const auto items = lignefichier::lire(chemin);
  if (!items) return;
  struct Nombre {
    int* cible;
    qint64 min, max;
  };
  const Nombre nombres[] = {
      {&g::CouleurFondR, kInt16Min, kInt16Max}, {&g::CouleurFondV, kInt16Min, kInt16Max},
      {&g::CouleurFondB, kInt16Min, kInt16Max}, {nullptr, 0, 0},
      {&g::PortCom, 0, 255},                    {&g::TailleProgramme, kInt32Min, kInt32Max},
      {&g::OuvrirFavoris, 0, 255},              {&g::ClickDroit, 0, 255},
      {&g::AffichageNaissance, 0, 255},         {&g::AnnCom, 0, 255},
      {&g::IntComMult, 0, 255},                 {&g::VitesseTransition, kInt16Min, kInt16Max},
      {&g::EffetVisuel, 0, 255},                {&g::FondUni, 0, 255},
  };
  for (int i = 0; i < 14 && i < items->size(); ++i) {
    if (i == 3)
      g::NomPerso = items->at(i);
    else
      lireNombre(items->at(i), *nombres[i].cible, nombres[i].min, nombres[i].max);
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
