#include "envelopes/nouveaucontact.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidgetItem>

#include "common/globals.h"
#include "entry/frmnewmod.h"
#include "mainwindow/arbre.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/widgets.h"

namespace enveloppe {

namespace {
const QString kAucunAjout = QStringLiteral("Aucun contact ne peut être ajouté.");

// The main window's connection when it is loaded, else one of our own on the same file.
struct Acces {
  FrmContact* f = FrmContact::existe();
  Connexion propre;
  Connexion& c;
  Acces() : c(f ? f->Data1 : propre) {
    if (!f) propre.setFichier(g::fichierBase());
  }
};
}  // namespace

void NouveauContact(QWidget* parent) {
  saisirContact(parent, [](FrmNewMod* d) { d->CmdEnregistre->setEnabled(true); });
}

bool peutAjouterContact(QWidget* parent) {
  Acces a;
  return erreurs::modifiable(a.c, kAucunAjout, parent);
}

qint64 saisirContact(QWidget* parent, const std::function<void(FrmNewMod*)>& preparer) {
  Acces a;
  if (!erreurs::modifiable(a.c, kAucunAjout, parent)) return 0;
  FrmContact* f = a.f;
  if (f) {
    f->LblAdresse->setCaption(QString());
    f->LblAdresseR->setCaption(QString());
  }
  g::PhotoFiche.clear();
  FrmNewMod* d = FrmNewMod::charger(parent);
  d->CmdOK->setEnabled(true);
  d->setWindowTitle(QStringLiteral("  Nouveau Contact"));
  if (preparer) preparer(d);
  qint64 cle = 0;
  bool ecrit = false;
  d->ecrireDans(a.c, cle, ecrit);
  d->afficher();

  if (f) {
    if (ecrit) {
      f->montrerContactAjoute(cle, g::NomFiche.trimmed());
      // Selected without a node click: the card is not refreshed.
      if (QTreeWidgetItem* n = f->noeudDe(cle)) f->TV->setCurrentItem(n);
    } else {
      try {
        // Before the first row: the card's bound labels show nothing.
        f->Data1.ouvrir(QStringLiteral("Adresse"));
        f->Data1.premier();
        f->Data1.precedent();
      } catch (const ErreurBase&) {
      }
    }
    const QTreeWidgetItem* r = f->racine();
    f->LblNomBE->setText(arbre::texteCompteur(r ? r->childCount() + 1 : 0));
  }
  g::DansAlertesFiche = 0;
  return ecrit ? cle : 0;
}

}  // namespace enveloppe
