// The windows that FrmDepart opens. Kept apart so that the start-up logic does not depend on the
// main windows' headers.
#include <QAction>

#include "common/frmdepart.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/frmcontact.h"

FrmDepart::Suite FrmDepart::suiteProgramme() {
  Suite s;
  s.chargerContact = [] { FrmContact::charger()->exigerListe(); };
  s.chargerPlivane = [] { FrmPlivane::charger(); };
  s.ouvrirSurEnveloppes = [] {
    const FrmContact* f = FrmContact::existe();
    return f && f->mnuPlivane->isChecked();
  };
  s.afficherContact = [] {
    if (FrmContact* f = FrmContact::existe()) f->show();
  };
  s.afficherPlivane = [] {
    if (FrmPlivane* f = FrmPlivane::existe()) f->show();
  };
  return s;
}
