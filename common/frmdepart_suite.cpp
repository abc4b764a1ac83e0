// The windows that FrmDepart opens. Kept apart so that the start-up does not depend on the
// main windows' headers.
#include <QCoreApplication>

#include "common/frmdepart.h"

FrmDepart::Suite FrmDepart::suiteProgramme() {
  Suite s;
  // The main window is not part of the program yet: the run ends after the splash.
  s.afficherContact = [] { QCoreApplication::quit(); };
  s.afficherPlivane = [] { QCoreApplication::quit(); };
  s.ouvrirSurEnveloppes = [] { return false; };
  return s;
}
