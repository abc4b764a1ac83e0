/*
 * Lets the user repair and compact Contact's database, then restart Contact. A confirmed click
 * runs the repair in a worker thread while a local event loop keeps the window drawing; the steps
 * come back to the label as queued calls. The result is then turned into one message according to
 * its outcome. While enCours_ is set the buttons are disabled and closing is refused, because the
 * worker still uses the window and the result held on the waiting function's stack.
 */
#include "maintenance/frmutile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "common/compagnons.h"
#include "common/echelle.h"
#include "common/fichierschemin.h"
#include "maintenance/reparation.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/impression.h"
#include "platform/widgets.h"

namespace {
using echelle::versPixels;
using dialogues::Icone;

QRect pixels(int x, int y, int l, int h) { return {versPixels(x), versPixels(y), versPixels(l), versPixels(h)}; }

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, const QRect& r) {
  auto* b = new QPushButton(texte, parent);
  b->setObjectName(QLatin1String(nom));
  b->setGeometry(r);
  return b;
}

// Every path put into a message from here gets the platform's separators and French quotation
// marks.
QString nomFichier(const QString& f) { return QStringLiteral("« ") + QDir::toNativeSeparators(f) + QStringLiteral(" »"); }
}  // namespace

FrmUtile::FrmUtile(QWidget* parent) : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FrmUtile"));
  setWindowTitle(QStringLiteral("   Maintenance de la base de données"));
  // Closing only hides the window; whoever created the object remains in charge of deleting it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // &HD5E9EE: the window's pale beige.
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xEE, 0xE9, 0xD5));
  setPalette(p);
  setAutoFillBackground(true);
  // 2355 twips high with the frame as on Windows; wider (5700 twips, not 3930), so that the title
  // bar of a Linux desktop shows the whole caption. The controls keep their places, centred.
  constexpr int kDecalage = (5700 - 3930) / 2;
  // kDecalage is 1770 / 2 = 885. "Relancer Contact" thus runs from 600 + 885 = 1485 to 4140 in an
  // inner width of 5580, leaving 1440 on the right, close to the 1485 on its left.
  setFixedSize(versPixels(5700 - 120), versPixels(2355 - 285));

  LblInfo = new QLabel(this);
  LblInfo->setObjectName(QStringLiteral("LblInfo"));
  // From 120 to 5460 in the inner width of 5580, hence the same margin of 120 on both sides.
  LblInfo->setGeometry(pixels(120, 0, 5700 - 360, 480));
  LblInfo->setAlignment(Qt::AlignCenter);
  LblInfo->setAttribute(Qt::WA_TranslucentBackground);
  QFont f = impression::police(QStringLiteral("MS Sans Serif"), 18);
  f.setBold(true);
  LblInfo->setFont(f);

  // A little lower than on Windows, so that the step shown above it is never covered.
  CmdRepare = bouton(this, "CmdRepare", QStringLiteral("&Réparer et compacter"), pixels(840 + kDecalage, 480, 2175, 315));
  CmdRelancer = bouton(this, "CmdRelancer", QStringLiteral("Relancer Contact"), pixels(600 + kDecalage, 960, 2655, 315));
  CmdExit = bouton(this, "CmdExit", QStringLiteral("&Quitter"), pixels(840 + kDecalage, 1560, 2175, 315));
  // Placed at 20000 twips, far outside the inner width of 5580, so it is never seen. It exists to
  // take the focus from the button just clicked, and no slot is connected to it: a space typed
  // there starts nothing.
  cmd = bouton(this, "cmd", QStringLiteral("Command1"), pixels(20000, 0, 375, 255));
  // Between "Relancer Contact" and "Quitter": a bar that keeps moving while the work goes on.
  Avancement = new QProgressBar(this);
  Avancement->setObjectName(QStringLiteral("Avancement"));
  Avancement->setGeometry(pixels(600 + kDecalage, 1335, 2655, 165));
  // Equal bounds turn the bar into a busy indicator, with no percentage to keep up to date.
  Avancement->setRange(0, 0);
  Avancement->setTextVisible(false);
  Avancement->setAccessibleName(QStringLiteral("Réparation en cours"));
  Avancement->hide();

  connect(CmdRepare, &QPushButton::clicked, this, &FrmUtile::CmdRepare_Click);
  connect(CmdRelancer, &QPushButton::clicked, this, &FrmUtile::CmdRelancer_Click);
  connect(CmdExit, &QPushButton::clicked, this, &FrmUtile::CmdExit_Click);

  // Read once, at opening; each repair started from this window works on this folder.
  CheminBase = chemins::dossierBaseEnUsage();
  centrerSurEcran(this);
}

// Must run in the window's own thread. repaint draws the text at once, without waiting for the
// event loop to get round to it.
void FrmUtile::afficher(const QString& etape) {
  LblInfo->setText(etape);
  LblInfo->repaint();
}

void FrmUtile::closeEvent(QCloseEvent* e) {
  // Closing is refused during a repair, whether it comes from the title bar or from a call to
  // close().
  if (enCours_) e->ignore();
  else QWidget::closeEvent(e);
}

// The work runs in a thread of its own while the window keeps drawing itself; the buttons wait
// meanwhile, so that no second repair can start.
reparation::Resultat FrmUtile::reparerEnFond() {
  // Set before the event loop starts, since a request to close can arrive as soon as events are
  // handled again.
  enCours_ = true;
  for (QPushButton* b : {CmdRepare, CmdRelancer, CmdExit}) b->setEnabled(false);
  Avancement->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  reparation::Resultat r;
  QEventLoop boucle;
  const QString dossier = CheminBase;
  // r is captured by reference, which holds because this function does not read it or return
  // before the thread has ended. The folder is a copy, so the worker does not read the member.
  // Widgets may only be touched from the window's thread, hence the queued call, with etape copied
  // into it.
  QThread* travail = QThread::create([&r, dossier, this] {
    r = reparation::reparerEtCompacter(dossier, [this](const QString& etape) {
      QMetaObject::invokeMethod(this, [this, etape] { afficher(etape); }, Qt::QueuedConnection);
    });
  });
  // Queued, so that a very short repair cannot be missed: a direct quit arriving before exec would
  // have no effect and the loop would then never end. The posted call waits until the loop runs.
  connect(travail, &QThread::finished, &boucle, &QEventLoop::quit, Qt::QueuedConnection);
  travail->start();
  boucle.exec();
  // finished is emitted slightly before the thread has really stopped, and deleting a QThread that
  // is still running is fatal.
  travail->wait();
  delete travail;
  // The steps announced and not shown yet.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  QApplication::restoreOverrideCursor();
  Avancement->hide();
  for (QPushButton* b : {CmdRepare, CmdRelancer, CmdExit}) b->setEnabled(true);
  enCours_ = false;
  return r;
}

void FrmUtile::CmdRepare_Click() {
  // Also covers a call that does not come through the disabled button: the event loop of a running
  // repair still lets other code run.
  if (enCours_) return;
  cmd->setFocus();
  // The previous outcome goes before the question, so a refusal leaves the label empty.
  LblInfo->clear();
  if (dialogues::message(QStringLiteral("Réparer la base de données de Contact ?"), Icone::Aucune,
                         dialogues::Boutons::OuiNon, {}, this) != dialogues::Reponse::Oui)
    return;
  const reparation::Resultat r = reparerEnFond();
  using reparation::Issue;
  // Only these two outcomes end with a usable database written by this run. For the others the
  // last step announced is removed, as it would look like work still going on.
  if (r.issue == Issue::Termine || r.issue == Issue::Recuperee) afficher(QStringLiteral("Terminé"));
  else LblInfo->clear();
  const QString rien = QStringLiteral("Rien n'a été réparé ni compacté.");
  // There is no default, so a compiler that checks enumerations can point out an outcome added
  // later and not handled here. Each case returns by itself.
  switch (r.issue) {
    case Issue::Termine:
      // An empty text opens no dialog, and "Terminé" in the label is then the whole answer. The
      // icon tests both conditions together: one damaged contact is enough for the exclamation
      // mark, even with no losses.
      if (const QString t = reparation::texteTermine(r); !t.isEmpty())
        dialogues::message(t, r.contactsAbimes > 0 || r.pertes ? Icone::Exclamation : Icone::Information, dialogues::Boutons::OK, {},
                           this);
      return;
    case Issue::Recuperee:
      dialogues::message(reparation::texteRecuperation(r), r.pertes ? Icone::Exclamation : Icone::Information,
                         dialogues::Boutons::OK, {}, this);
      return;
    case Issue::Interrompue:
      // The copies of the interrupted run are the only ones: finished, never removed. A repair
      // right after would only compact what was just put in place.
      reparation::verifierReparation(CheminBase, this);
      return;
    case Issue::Vide:
      dialogues::message(QStringLiteral("La base de données %1 n'a été ni réparée ni compactée.\n\n").arg(nomFichier(r.base)) +
                             reparation::texteBaseVide(CheminBase),
                         Icone::Critique, dialogues::Boutons::OK, {}, this);
      return;
    case Issue::CopieInvalide:
      dialogues::message(QStringLiteral("La base de données n'a pas été remplacée : sa copie réparée et compactée "
                                        "(New.mdb) n'a pas passé la vérification et a été supprimée.\nLe fichier "
                                        "Contact.mdb est resté tel qu'il était."),
                         Icone::Critique, dialogues::Boutons::OK, {}, this);
      return;
    case Issue::DossierInconnu:
      dialogues::message(QStringLiteral("Le répertoire de la base de données de Contact n'est pas connu. ") + rien +
                             QStringLiteral("\nLancez Contact une première fois : il le crée et l'enregistre."),
                         Icone::Exclamation, dialogues::Boutons::OK, {}, this);
      return;
    case Issue::BaseAbsente:
      // Something stands there that is no file (a link to a disk not mounted): told, with its target.
      if (r.erreur) {
        erreurs::signaler(QStringLiteral("La base de données %1 n'a été ni réparée ni compactée.").arg(nomFichier(r.base)),
                          *r.erreur, this);
        return;
      }
      dialogues::message(QStringLiteral("La base de données %1 est introuvable. ").arg(nomFichier(r.base)) + rien,
                         Icone::Exclamation, dialogues::Boutons::OK, {}, this);
      return;
    case Issue::BaseWindows:
      dialogues::message(QStringLiteral("La base de données %1 a été écrite par la version Windows du programme : "
                                        "elle ne peut pas être réparée ici.\nLancez Contact : il la recopie dans une "
                                        "nouvelle base, qui pourra ensuite être réparée et compactée.")
                             .arg(nomFichier(r.base)),
                         Icone::Exclamation, dialogues::Boutons::OK, {}, this);
      return;
    case Issue::Ouverte:
      // When the result carries no error, a plain lock error without detail stands in, so that
      // signaler still has a reason to give.
      erreurs::signaler(QStringLiteral("La base de données n'a pas été réparée : un autre programme l'utilise.\n"
                                       "Fermez Contact et Alerte, puis cliquez de nouveau sur « Réparer et compacter »."),
                        r.erreur.value_or(ErreurBase(ErreurBase::Verrouille, {})), this);
      return;
    case Issue::Irrecuperable: {
      // Not the usual reason, which sends the user to this very tool.
      QString t = QStringLiteral("La base de données est trop endommagée pour être réparée : ses fiches n'ont pas pu "
                                 "être lues.\nLe fichier %1 a été laissé à sa place, tel qu'il était.")
                      .arg(nomFichier(r.base));
      // Only the technical detail is appended, if there is one.
      if (r.erreur) t = erreurs::avecDetail(t, erreurs::detail(*r.erreur));
      dialogues::message(t, Icone::Critique, dialogues::Boutons::OK, {}, this);
      return;
    }
    case Issue::Echec:
      // The same fallback as for an open database, here with a general query error.
      erreurs::signaler(QStringLiteral("La base de données n'a été ni réparée ni compactée ; le fichier Contact.mdb est "
                                       "resté tel qu'il était."),
                        r.erreur.value_or(ErreurBase(ErreurBase::Requete, {})), this);
      return;
    case Issue::Illisible:
      // r.base is the path handed over for the disk error text.
      dialogues::message(QStringLiteral("La base de données n'a été ni réparée ni compactée ; le fichier Contact.mdb est "
                                        "resté tel qu'il était.\n\n") +
                             erreurs::texteErreurDisque(r.base),
                         Icone::Critique, dialogues::Boutons::OK, {}, this);
      return;
    case Issue::EchecFichier: {
      // r.action completes the French sentence after "n'a pas pu être", so it must be worded to
      // fit there. Giving both values to a single arg call replaces them in one pass: a file whose
      // name contains "%2" keeps it, where two chained calls would put the action into the name.
      QString t = QStringLiteral("La base de données n'a pas été remplacée par sa copie réparée et compactée ; le "
                                 "fichier Contact.mdb est resté tel qu'il était.\n\nLe fichier %1 n'a pas pu être %2 : "
                                 "vérifiez que vous avez le droit d'écrire dans son dossier et que le disque n'est pas "
                                 "plein.")
                      .arg(nomFichier(r.fichier), r.action);
      // A detail made only of spaces counts as none, so no empty "Détail" heading is shown.
      if (!r.detail.trimmed().isEmpty()) t += QStringLiteral("\n\nDétail : ") + r.detail.trimmed();
      dialogues::message(t, Icone::Critique, dialogues::Boutons::OK, {}, this);
      return;
    }
  }
}

void FrmUtile::CmdRelancer_Click() {
  cmd->setFocus();
  // If the launch fails this window stays open, so the user can still repair or quit.
  if (compagnons::lancer(QStringLiteral("Contact"), this)) close();
}

// Goes through closeEvent like the title bar, so the same refusal applies during a repair.
void FrmUtile::CmdExit_Click() { close(); }
