#include "envelopes/nouveaucontact.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidgetItem>

#include "common/categories.h"
#include "common/globals.h"
#include "entry/fichecontact.h"
#include "entry/frmnewmod.h"
#include "mainwindow/arbre.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace enveloppe {

void NouveauContact(QWidget* parent) {
  if (FrmContact* f = FrmContact::existe()) {
    f->LblAdresse->setCaption(QString());
    f->LblAdresseR->setCaption(QString());
  }
  g::PhotoFiche.clear();
  FrmNewMod* d = FrmNewMod::charger(parent);
  d->CmdEnregistre->setEnabled(true);
  d->CmdOK->setEnabled(true);
  d->setWindowTitle(QStringLiteral("  Nouveau Contact"));
  d->afficher();
  ajouterContactFiche(parent);
}

qint64 ajouterContactFiche(QWidget* parent) {
  FrmContact* f = FrmContact::existe();
  Connexion propre;
  Connexion* c = f ? &f->Data1 : &propre;
  if (!f) propre.setFichier(g::fichierBase());
  qint64 cle = 0;
  const QString nom = g::NomFiche.trimmed();
  if (!nom.isEmpty()) {
    try {
      cle = fiche::enregistrerFiche(*c);
    } catch (const ErreurBase& e) {
      erreurs::signaler(QStringLiteral("Le contact n'a pas été enregistré."), e, parent);
      cle = 0;
    }
  }
  if (f) {
    if (cle != 0) {
      systeme::laisserPasser();
      if (!f->racine()) f->ajouterRacine(f->CboCat->currentText());
      f->ajouterContact(cle, nom);
      f->remplirCategories();
      f->choisirCategorie(categories::kToutes);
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
  return cle;
}

}  // namespace enveloppe
