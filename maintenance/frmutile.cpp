#include "maintenance/frmutile.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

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

QString nomFichier(const QString& f) { return QStringLiteral("« ") + QDir::toNativeSeparators(f) + QStringLiteral(" »"); }
}  // namespace

FrmUtile::FrmUtile(QWidget* parent) : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FrmUtile"));
  setWindowTitle(QStringLiteral("   Maintenance de la base de données"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  // &HD5E9EE: the window's pale beige.
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xEE, 0xE9, 0xD5));
  setPalette(p);
  setAutoFillBackground(true);
  // 2355 twips high with the frame as on Windows; wider (5700 twips, not 3930), so that the title
  // bar of a Linux desktop shows the whole caption. The controls keep their places, centred.
  constexpr int kDecalage = (5700 - 3930) / 2;
  setFixedSize(versPixels(5700 - 120), versPixels(2355 - 285));

  LblInfo = new QLabel(this);
  LblInfo->setObjectName(QStringLiteral("LblInfo"));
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
  cmd = bouton(this, "cmd", QStringLiteral("Command1"), pixels(20000, 0, 375, 255));

  connect(CmdRepare, &QPushButton::clicked, this, &FrmUtile::CmdRepare_Click);
  connect(CmdRelancer, &QPushButton::clicked, this, &FrmUtile::CmdRelancer_Click);
  connect(CmdExit, &QPushButton::clicked, this, &FrmUtile::CmdExit_Click);

  CheminBase = chemins::dossierBaseEnUsage();
  centrerSurEcran(this);
}

void FrmUtile::afficher(const QString& etape) {
  LblInfo->setText(etape);
  LblInfo->repaint();
}

void FrmUtile::CmdRepare_Click() {
  cmd->setFocus();
  LblInfo->clear();
  if (dialogues::message(QStringLiteral("Réparer la base de données de Contact ?"), Icone::Aucune,
                         dialogues::Boutons::OuiNon, {}, this) != dialogues::Reponse::Oui)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const reparation::Resultat r =
      reparation::reparerEtCompacter(CheminBase, [this](const QString& etape) { afficher(etape); });
  QApplication::restoreOverrideCursor();
  using reparation::Issue;
  if (r.issue == Issue::Termine || r.issue == Issue::Recuperee) afficher(QStringLiteral("Terminé"));
  else LblInfo->clear();
  const QString rien = QStringLiteral("Rien n'a été réparé ni compacté.");
  switch (r.issue) {
    case Issue::Termine: return;
    case Issue::Recuperee:
      dialogues::message(
          QStringLiteral("La base de données était endommagée.\n") +
              (r.pertesContacts
                   ? QStringLiteral("Une partie de ses fiches n'a pas pu être lue : %1 contacts ont été récupérés "
                                    "dans une nouvelle base Contact.mdb%2, mais certains peuvent manquer.")
                         .arg(r.contacts)
                         .arg(reparation::texteEffaces(r))
               : r.pertes && r.contacts == 0
                   ? QStringLiteral("Une partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être "
                                    "lue ; elle ne contenait aucun contact. Ce qui a pu être lu a été recopié dans une "
                                    "nouvelle base Contact.mdb.")
               : r.pertes
                   // Only towns, senders or alerts were lost: the user must not look for missing contacts.
                   ? QStringLiteral("Une partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être "
                                    "lue ; tous ses contacts (%1) ont été recopiés dans une nouvelle base Contact.mdb.")
                         .arg(r.contacts)
                   : QStringLiteral("Toutes ses fiches ont été recopiées dans une nouvelle base Contact.mdb.")) +
              QStringLiteral("\n\nLa base telle qu'elle était est conservée sous le nom %1.")
                  .arg(nomFichier(reparation::kAncienne)),
          r.pertes ? Icone::Exclamation : Icone::Information, dialogues::Boutons::OK, {}, this);
      return;
    case Issue::Interrompue:
      // The copies of the interrupted run are the only ones: finished, never removed.
      if (reparation::verifierReparation(CheminBase, this))
        dialogues::message(QStringLiteral("Cliquez de nouveau sur « Réparer et compacter » pour réparer la base."),
                           Icone::Information, dialogues::Boutons::OK, {}, this);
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
      erreurs::signaler(QStringLiteral("La base de données n'a pas été réparée : un autre programme l'utilise.\n"
                                       "Fermez Contact et Alerte, puis cliquez de nouveau sur « Réparer et compacter »."),
                        r.erreur.value_or(ErreurBase(ErreurBase::Verrouille, {})), this);
      return;
    case Issue::Irrecuperable: {
      // Not the usual reason, which sends the user to this very tool.
      QString t = QStringLiteral("La base de données est trop endommagée pour être réparée : ses fiches n'ont pas pu "
                                 "être lues.\nLe fichier %1 a été laissé à sa place, tel qu'il était.")
                      .arg(nomFichier(r.base));
      if (r.erreur && !r.erreur->texte().trimmed().isEmpty())
        t += QStringLiteral("\n\nDétail : ") + r.erreur->texte().trimmed();
      dialogues::message(t, Icone::Critique, dialogues::Boutons::OK, {}, this);
      return;
    }
    case Issue::Echec:
      erreurs::signaler(QStringLiteral("La base de données n'a été ni réparée ni compactée ; le fichier Contact.mdb est "
                                       "resté tel qu'il était."),
                        r.erreur.value_or(ErreurBase(ErreurBase::Requete, {})), this);
      return;
    case Issue::EchecFichier: {
      QString t = QStringLiteral("La base de données n'a pas été remplacée par sa copie réparée et compactée ; le "
                                 "fichier Contact.mdb est resté tel qu'il était.\n\nLe fichier %1 n'a pas pu être %2 : "
                                 "vérifiez que vous avez le droit d'écrire dans son dossier et que le disque n'est pas "
                                 "plein.")
                      .arg(nomFichier(r.fichier), r.action);
      if (!r.detail.trimmed().isEmpty()) t += QStringLiteral("\n\nDétail : ") + r.detail.trimmed();
      dialogues::message(t, Icone::Critique, dialogues::Boutons::OK, {}, this);
      return;
    }
  }
}

void FrmUtile::CmdRelancer_Click() {
  cmd->setFocus();
  if (compagnons::lancer(QStringLiteral("Contact"), this)) close();
}

void FrmUtile::CmdExit_Click() { close(); }
