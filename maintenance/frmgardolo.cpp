/*
 * Shows a small window that copies the data of two other products into Contact's database and
 * remembers, in a state read at opening, which of the two is already done. Both buttons go through
 * reprendre, which asks for the source folder, settles the target with cible, reads the whole
 * source and only then writes it. A folder coming back non-empty means success: the click handler
 * then disables its button, sets its flag to 1 and has noter save both flags. The Plivane'Print
 * handler also offers to take over the settings, from that same folder.
 */
#include "maintenance/frmgardolo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include "common/compagnons.h"
#include "common/echelle.h"
#include "common/requetessysteme.h"
#include "maintenance/reparation.h"
#include "maintenance/reprise.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/impression.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
using dialogues::Icone;
using echelle::versPixels;

// &H325C30: the window's dark green, also behind the buttons.
const QColor kFond(0x30, 0x5C, 0x32);

// Left, top, width and height in twips, each converted on its own.
QRect pixels(int x, int y, int l, int h) { return {versPixels(x), versPixels(y), versPixels(l), versPixels(h)}; }

void info(const QString& t, QWidget* w) { dialogues::message(t, Icone::Information, dialogues::Boutons::OK, {}, w); }

// The parent owns the button, so callers keep the pointer but never delete it.
Bouton_Tesk_XP* bouton(QWidget* parent, const char* nom, const QString& texte, const QRect& r) {
  auto* b = new Bouton_Tesk_XP(texte, parent);
  b->setObjectName(QLatin1String(nom));
  b->setGeometry(r);
  b->setApparence(3);
  b->setCouleurFond(kFond);
  b->setCouleurTexte(Qt::white);
  // The Windows buttons' small font, so that each caption holds on its one line.
  b->setFont(impression::police(QStringLiteral("MS Sans Serif"), 8.25));
  return b;
}

// The pixmap is asked for at the label's own size, so that scaled contents has little or nothing
// left to stretch.
QLabel* image(QWidget* parent, const char* nom, const QRect& r, QStyle::StandardPixmap icone) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(nom));
  l->setGeometry(r);
  l->setScaledContents(true);
  l->setPixmap(parent->style()->standardIcon(icone).pixmap(r.size()));
  return l;
}

// The target database, told when Contact never settled it or it is not there.
QString cible(const QString& quoi, QWidget* w) {
  // An empty path means that no location is known; each test below checks for it first, so that an
  // empty path never reaches the repair functions.
  const QString base = reprise::baseCible();
  // This comes before the tests on the file itself, because finishing an interrupted repair can
  // put the database back in place. A false answer stops the take-over with no further message
  // from here.
  if (!base.isEmpty() && !reparation::verifierReparation(QFileInfo(base).absolutePath(), w)) return {};
  // Nothing to add to: Utile could make nothing of it either; the copies kept beside it can.
  if (!base.isEmpty() && reparation::baseVide(base)) {
    dialogues::message(quoi + QStringLiteral("\n\n") + reparation::texteBaseVide(QFileInfo(base).absolutePath()),
                       Icone::Critique, dialogues::Boutons::OK, {}, w);
    return {};
  }
  if (!base.isEmpty() && QFileInfo(base).isFile()) return base;
  // The file named in the error depends on what is lacking: CheminData.cfg when no path is known,
  // the database's own path when it is known but no file stands there.
  erreurs::signaler(quoi + QStringLiteral("\nLancez Contact une première fois : il crée sa base de données."),
                    ErreurBase(ErreurBase::FichierIntrouvable,
                               base.isEmpty() ? QStringLiteral("CheminData.cfg") : QDir::toNativeSeparators(base)),
                    w);
  return {};
}

// Shared by two cases: a source database that cannot be read and a settings file that is not in
// the chosen folder.
const QString kMauvais = QStringLiteral("Ce n'est pas le bon répertoire !");
}  // namespace

FrmGardolo::FrmGardolo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FrmGardolo"));
  setWindowTitle(QStringLiteral("     Récupération de données"));
  QPalette p = palette();
  p.setColor(QPalette::Window, kFond);
  setPalette(p);
  setAutoFillBackground(true);
  // 4560 x 2085 twips with the frame.
  setFixedSize(versPixels(4560 - 120), versPixels(2085 - 285));

  // Positions are in twips inside the frame, an area of 4440 x 1800. The two wide buttons end at
  // 840 + 3375 = 4215, which leaves 225 on the right; the images fill 240 to 735 on the left.
  CmdGardoloQuelbrin = bouton(this, "CmdGardoloQuelbrin", QStringLiteral("Récupération des données de Quelbrin"),
                              pixels(840, 360, 3375, 330));
  CmdGardoloPlivane = bouton(this, "CmdGardoloPlivane", QStringLiteral("Récupération des données de Plivane'Print"),
                             pixels(840, 840, 3375, 330));
  CmdQuitter = bouton(this, "CmdQuitter", QStringLiteral("Quitter"), pixels(1440, 1440, 1695, 330));
  Image2 = image(this, "Image2", pixels(240, 240, 495, 495), QStyle::SP_FileDialogContentsView);
  Image1 = image(this, "Image1", pixels(240, 720, 495, 495), QStyle::SP_DriveHDIcon);

  connect(CmdGardoloPlivane, &Bouton_Tesk_XP::clic, this, &FrmGardolo::CmdGardoloPlivane_Click);
  connect(CmdGardoloQuelbrin, &Bouton_Tesk_XP::clic, this, &FrmGardolo::CmdGardoloQuelbrin_Click);
  connect(CmdQuitter, &Bouton_Tesk_XP::clic, this, &FrmGardolo::CmdQuitter_Click);

  // Loading: what was taken over in earlier runs stays disabled.
  const reprise::Etat e = reprise::lireEtat(this);
  // The value 1 means taken over; with any other value the button stays enabled.
  GardoloPlivane = e.plivane;
  GardoloQuelbrin = e.quelbrin;
  CmdGardoloPlivane->setEnabled(GardoloPlivane != 1);
  CmdGardoloQuelbrin->setEnabled(GardoloQuelbrin != 1);
  centrerSurEcran(this);
}

void FrmGardolo::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A show event comes again each time the window is shown anew, for instance after being
  // minimised; the flag keeps the opening message to the first one.
  if (active_) return;
  active_ = true;
  // Once the window is on the screen, as its activation did.
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void FrmGardolo::Form_Activate() {
  // Both flags must be 1 for this message. With only one product done the advice to keep the
  // folders still applies.
  if (GardoloPlivane == 1 && GardoloQuelbrin == 1)
    info(QStringLiteral("Les données de Plivane'Print et Quelbrin ont déjà été réintégrées !"), this);
  else
    info(QStringLiteral("Il est conseillé de conserver les dossiers (répertoires) de Quelbrin et Plivane'Print "
                        "jusqu'à l'assurance d'une récupération correcte des données."),
         this);
}

void FrmGardolo::noter() {
  QString pourquoi;
  // Both flags are written together, so the one that did not change must still hold the value read
  // at opening. A failure here undoes nothing: the data are already in the database, and only the
  // record is lacking.
  if (!reprise::ecrireEtat({GardoloPlivane, GardoloQuelbrin}, &pourquoi))
    erreurs::signalerReglagesNonModifies(QStringLiteral("Les données ont été récupérées, mais Gardolo n'a pas pu le noter."),
                                         systeme::fichierProgramme(reprise::kGardoloCfg), pourquoi, this);
}

namespace {
// The steps both take-overs share: the folder asked for, the target found, the source read whole
// (a failure there is a wrong folder), then written in one transaction. The chosen folder when the
// take-over is done; empty otherwise, the user told.
template <class Donnees>
QString reprendre(const QString& produit, const QString& fichier, Donnees (*lire)(const QString&),
                  reprise::Bilan (*ecrire)(const QString&, const Donnees&, const reprise::Avancement&), QWidget* w) {
  // Donnees is deduced from both function pointers, so the reader's result type and the writer's
  // input type must be the same.
  const QString dossier = ChoisirRepertoire(
      QStringLiteral("Sélectionnez le dossier de %1, et cliquez sur Choisir").arg(produit), w);
  if (dossier.isEmpty()) return {};
  const QString quoi = QStringLiteral("Les données de %1 n'ont pas été récupérées.").arg(produit);
  // The target is settled before the source is read, so that a long read is not spent on a
  // database that cannot receive anything.
  const QString base = cible(quoi, w);
  if (base.isEmpty()) return {};
  const QString nonAjoute = quoi + QStringLiteral(" Rien n'a été ajouté à la base de Contact.");
  const QString source = systeme::chemin(dossier, fichier);
  Donnees d;
  try {
    // Nothing has been written yet at this point, which is what lets the messages below say that
    // nothing was added.
    d = lire(source);
  } catch (const ErreurBase& e) {
    // A damaged source is named: Contact's own texts would send the user to repair Contact.mdb.
    if (const QString t = erreurs::texteAutreBase(nonAjoute, source, e); !t.isEmpty())
      dialogues::message(t, Icone::Critique, dialogues::Boutons::OK, {}, w);
    else
      erreurs::signaler(kMauvais, e, w);
    return {};
  }
  // A long take-over shows how far it is (after half a second); the window is not left frozen.
  QProgressDialog progression(QStringLiteral("Récupération des données de %1…").arg(produit), QString(), 0, 1, w);
  // The range of 0 to 1 given above only serves until the first progress call brings the real
  // total. Being modal, the dialog lets events through at each setValue, and application modality
  // keeps the window's buttons from being clicked meanwhile.
  progression.setObjectName(QStringLiteral("Progression"));
  progression.setWindowTitle(QStringLiteral("Gardolo"));
  progression.setWindowModality(Qt::ApplicationModal);
  progression.setMinimumDuration(500);
  // Without these two settings the dialog would reset and hide itself on reaching the maximum,
  // while the writer may still have work to do. It is closed by hand once the writer returns.
  progression.setAutoClose(false);
  progression.setAutoReset(false);
  progression.setValue(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // The maximum goes first: at 50 of 200, a value of 50 would lie outside the starting range of
    // 0 to 1. With the maximum at 200 it shows a quarter.
    ecrire(base, d, [&](int fait, int total) {
      progression.setMaximum(total);
      progression.setValue(fait);
    });
    progression.close();
    QApplication::restoreOverrideCursor();
  } catch (const ErreurBase& e) {
    // The modal dialog and the wait cursor go before the error is shown, so that the user can
    // answer it normally.
    progression.close();
    QApplication::restoreOverrideCursor();
    erreurs::signaler(nonAjoute, e, w);
    return {};
  }
  return dossier;
}

// A function pointer carries no default arguments and must match its type exactly; this wrapper
// gives reprendre the shape it takes, one path in and Lignes out.
reprise::Lignes lireQuelbrin(const QString& f) { return reprise::lireQuelbrin(f); }
}  // namespace

void FrmGardolo::CmdGardoloPlivane_Click() {
  const QString dossier = reprendre(QStringLiteral("Plivane'Print"), reprise::kPlivane, &reprise::lirePlivane,
                                    &reprise::ecrirePlivane, this);
  if (dossier.isEmpty()) return;
  info(QStringLiteral(" Récupération Plivane'Print terminée "), this);
  // Disabled and recorded before the question on the settings: refusing them, or failing to read
  // them, does not make the data count as still to be taken over, which would invite adding them
  // twice.
  CmdGardoloPlivane->setEnabled(false);
  GardoloPlivane = 1;
  noter();
  if (dialogues::message(QStringLiteral("Récupérer aussi les options et paramètres de configuration de Plivane'Print ?"),
                         Icone::Question, dialogues::Boutons::OuiNon, {}, this) != dialogues::Reponse::Oui)
    return;
  // An empty result means success. Otherwise the cases run from the most precise to the most
  // general: file missing, unreadable with a text about access rights, unreadable for another
  // reason, then any other failure.
  if (const auto echec = reprise::reprendreReglages(dossier)) {
    const QString quoiReglages = QStringLiteral("Les options de Plivane'Print n'ont pas été récupérées.");
    if (echec->manquant)
      info(kMauvais + QStringLiteral("\n") + quoiReglages + QStringLiteral("\nLe fichier « %1 » est introuvable.")
                                                   .arg(QDir::toNativeSeparators(echec->chemin)),
           this);
    else if (const QString droit = erreurs::texteDroitLecture(quoiReglages, echec->chemin);
             echec->illisible && !droit.isEmpty())
      dialogues::message(droit, Icone::Critique, dialogues::Boutons::OK, {}, this);
    else if (echec->illisible)
      erreurs::signalerLecture(quoiReglages, echec->chemin, echec->detail, this);
    else
      erreurs::signalerFichier(quoiReglages, echec->chemin, echec->detail, this);
    return;
  }
  info(QStringLiteral(" Récupération terminée "), this);
}

void FrmGardolo::CmdGardoloQuelbrin_Click() {
  // The folder serves only as the sign of success here, since no settings are taken over from
  // Quelbrin.
  if (reprendre(QStringLiteral("Quelbrin"), reprise::kQuelbrin, &lireQuelbrin, &reprise::ecrireQuelbrin, this).isEmpty())
    return;
  info(QStringLiteral(" Récupération Quelbrin terminée "), this);
  CmdGardoloQuelbrin->setEnabled(false);
  info(QStringLiteral("Les adresses importées de Quelbrin pourront être consultées\n(Menu \"Options / Afficher les "
                      "adresses importées de Quelbrin\" de Contact),\nmais ne seront pas utilisables pour imprimer une "
                      "enveloppe."),
       this);
  GardoloQuelbrin = 1;
  noter();
}

void FrmGardolo::CmdQuitter_Click() {
  // The window closes only once the launch reports success; otherwise it stays open and the user
  // can try again.
  if (compagnons::lancer(QStringLiteral("Contact"), this)) close();
}
