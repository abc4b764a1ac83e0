// The main window's activation and the closing sequence of the whole program.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItem>

#include "common/bulles.h"
#include "common/frmdepart.h"
#include "common/globals.h"
#include "envelopes/frmplivane.h"
#include "envelopes/options.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/appel.h"
#include "mainwindow/frmloupe.h"
#include "platform/dialogues.h"
#include "platform/systeme.h"

namespace {
// The window whose closing sequence has run; null again once it is gone.
QPointer<FrmContact> g_fermee;
QStringList g_trace;

// Runs f, whatever it throws: from the closing of the connections on, nothing stops the end.
template <typename F>
void sansErreur(F&& f) {
  try {
    f();
  } catch (...) {
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Activation

void FrmContact::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Shown by the program (at start, back from another window), not restored by the user.
  if (!e->spontaneous() && !fermetureEnCours()) Activation();
}

void FrmContact::Activation() {
  // Tooltips: each control's tip window is reused, not stacked.
  AttacherBulles();

  // Serial port.
  if (g::PortCom == 0) g::PortCom = 1;
  MSComm1.CommPort = g::PortCom;
  MSComm1.PortUsb = appel::portUsbEnregistre();
  cocherPort();

  // The contact selected before the envelope window or the alert editor, shown again.
  if (g::ReafficherContact == 1) {
    g::ReafficherContact = 0;
    QTreeWidgetItem* r = racine();
    if (r && r->childCount() > 0) {
      for (int i = 0; i < r->childCount(); ++i) {
        QTreeWidgetItem* n = r->child(i);
        if (!n->isSelected()) continue;
        TV->setFocus();
        TV->scrollToItem(n);
        TV->setCurrentItem(n);
        TV_NodeClick();
        break;
      }
    }
  }

  // A change of separator stopped midway (the program killed): the numbers and Liaison.cfg
  // are made to agree before anything else.
  if (!repriseProposee_) {
    repriseProposee_ = true;
    reprendreRenumerotation();
  }

  PremiereActivation();
}

void FrmContact::PremiereActivation() {
  if (g::AlerteLancee != 0) return;
  // Set first: the events let through below may activate a window again.
  g::AlerteLancee = 1;
  systeme::laisserPasser();
  if (g::DemarrageProgramme == 1) systeme::lancerCompagnon(QStringLiteral("Alerte"));
}

// ---------------------------------------------------------------------------------------
// Closing

bool FrmContact::fermetureEnCours() { return !g_fermee.isNull(); }

QStringList FrmContact::traceFermeture() { return g_trace; }

void FrmContact::Redemarrer() {
  redemarrer_ = true;
  fermerProgramme();
}

void FrmContact::SequenceFermeture() {
  if (fermetureEnCours()) return;
  // Notes that could not be written keep the program open unless the user lets them go.
  if (!EnregistrerNotes() &&
      dialogues::message(QStringLiteral("Fermer Contact sans enregistrer les notes affichées ? Leur texte sera perdu."),
                         dialogues::Icone::Question, dialogues::Boutons::OuiNon, dialogues::Reponse::Non, {},
                         this) != dialogues::Reponse::Oui)
    return;
  TxtComments->document()->setModified(false);
  g_fermee = this;
  g_trace.clear();
  const bool relancer = redemarrer_;

  // The user's protected contacts hidden again.
  if (!mnuMasquer->isChecked()) {
    sansErreur([this] { mnuMasquer_Click(); });
    g_trace << QStringLiteral("masquer");
  }
  EnregistrerOptions();
  g_trace << QStringLiteral("options");
  DetruireBulles();
  g_trace << QStringLiteral("bulles");

  // The start window, shown again as a closing splash.
  FrmDepart* depart = FrmDepart::existe();
  if (depart) {
    depart->showNormal();
    systeme::laisserPasser();
    if (depart->Timer1) depart->Timer1->stop();
  }

  EnregistrerNotes();
  if (FrmPlivane* p = FrmPlivane::existe()) {
    sansErreur([p] { p->Data2.fermer(); });
    sansErreur([p] { p->Data.fermer(); });
  }
  sansErreur([this] { Data2.fermer(); });
  sansErreur([this] { Data1.fermer(); });
  g_trace << QStringLiteral("connexions");

  // The splash stays a moment, without serving events.
  QThread::msleep(500);
  if (depart) {
    sansErreur([depart] {
      depart->showMinimized();
      systeme::laisserPasser();
    });
  }

  // Every window of the program goes, this one included (once its close event is over).
  QList<QWidget*> fenetres;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->objectName().startsWith(QLatin1String("Frm"))) fenetres << w;
  for (QWidget* w : fenetres) {
    sansErreur([w] {
      w->hide();
      w->deleteLater();
    });
  }
  hide();
  deleteLater();
  g_trace << QStringLiteral("fenetres");

  // A restart asked by the window size dialog: the new run starts only now, when this one
  // has saved everything and closed its database.
  if (relancer) {
    systeme::lancerCompagnon(QStringLiteral("Contact"));
    g_trace << QStringLiteral("relance");
  }
  QCoreApplication::quit();
}
