// The main window's contact commands: creation, modification and deletion through the
// contact entry dialog.
#include <QAction>
#include <QComboBox>
#include <QSqlQuery>
#include <QTreeWidgetItem>

#include "common/categories.h"
#include "common/globals.h"
#include "entry/fichecontact.h"
#include "entry/frmnewmod.h"
#include "mainwindow/arbre.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {

int nombreNoeuds(const FrmContact* f) {
  const QTreeWidgetItem* r = f->racine();
  return r ? r->childCount() + 1 : 0;
}

void afficherCompteur(FrmContact* f) { f->LblNomBE->setText(arbre::texteCompteur(nombreNoeuds(f))); }

const QString kNonEnregistre = QStringLiteral("Le contact n'a pas été enregistré.");

// The contact deleted by another user while the dialog was open: what was typed may become a
// new contact; otherwise the dialog stays open with it.
bool recreer(const ErreurBase& e, QWidget* parent) {
  return dialogues::message(erreurs::texte(kNonEnregistre, e) +
                                QStringLiteral("\n\nVoulez-vous l'enregistrer comme un nouveau contact ?\n"
                                               "(Non : la fiche reste ouverte avec votre saisie.)"),
                            dialogues::Icone::Exclamation, dialogues::Boutons::OuiNon, {}, parent) ==
         dialogues::Reponse::Oui;
}

}  // namespace

void FrmContact::brancherFiches() {
  // The bar's buttons and the context menu go through the bar's dispatch (brancherCommandes);
  // a double click on a contact is the bar's modify button.
  connect(TV, &ArbreContacts::noeudDoubleClique, this, [this] {
    QTreeWidgetItem* n = TV->currentItem();
    if (n && n != racine()) {
      g::BoutonSouris = 1;
      ImgBouton_Click(1);
    }
  });
}

void FrmContact::NouveauContact() {
  if (!EnregistrerNotes()) return;
  if (!baseModifiable(QStringLiteral("Aucun contact ne peut être ajouté."))) return;
  LblAdresse->setCaption(QString());
  LblAdresseR->setCaption(QString());
  g::PhotoFiche.clear();

  FrmNewMod* d = FrmNewMod::charger(this);
  d->CmdEnregistre->setEnabled(false);
  d->setWindowTitle(QStringLiteral("  Nouveau Contact"));
  bool ecrit = false;
  qint64 cle = 0;
  // Written while the dialog is open: a failure leaves it open with what was typed.
  d->ecrireDans(Data1, cle, ecrit);
  d->afficher();

  if (ecrit) {
    systeme::laisserPasser();
    if (!racine()) ajouterRacine(CboCat->currentText());
    ajouterContact(cle, g::NomFiche.trimmed());
    remplirCategories();
    choisirCategorie(categories::kToutes);
    Fixe_ListeIndex(cle);
  } else if (TV->currentItem()) {
    // The card shows again the contact selected before (or the empty card of the root); a
    // database that failed the save was told already.
    try {
      TV_NodeClick();
    } catch (const ErreurBase&) {
    }
  } else {
    try {
      Data1.ouvrir(QStringLiteral("Adresse"));
      Data1.dernier();
      Data1.suivant();
    } catch (const ErreurBase&) {
    }
    AfficherChampsLies();
  }
  systeme::laisserPasser();
  g::DansAlertesFiche = 0;
  afficherCompteur(this);
}

void FrmContact::ModifierContact() {
  if (!racine()) {
    dialogues::information(QStringLiteral("Aucun contact à modifier !"), {}, this);
    return;
  }
  QTreeWidgetItem* n = TV->currentItem();
  if (!n) {
    dialogues::information(QStringLiteral("Vous devez sélectionner un correspondant dans la liste !"),
                           QStringLiteral("Erreur de Saisie"), this);
    return;
  }
  if (n == racine()) {
    dialogues::information(QStringLiteral("Cet élément n'est pas modifiable !"), {}, this);
    return;
  }
  if (!EnregistrerNotes()) return;
  const QString pasModifie = QStringLiteral("Le contact ne peut pas être modifié.");
  if (!baseModifiable(pasModifie)) return;

  // The row of the node's key, read now: another command may have moved Data1 elsewhere.
  const qint64 ancienne = tagDe(n).toLongLong();
  qint64 cle = ancienne;
  QVariantList ligne;
  try {
    ligne = fiche::lireLigne(Data1, cle);
  } catch (const ErreurBase& e) {
    erreurs::signaler(pasModifie, e, this);
    return;
  }
  if (!fiche::peutModifier(ligne.value(24).toString(), g::Utilisateur)) {
    dialogues::information(fiche::messageProtege(ligne.value(24).toString()), {}, this);
    return;
  }

  const QString categorie = g::CategorieCourante;
  g::PhotoFiche = ligne.value(20).toString();
  FrmNewMod* d = FrmNewMod::charger(this);
  d->remplir(ligne);
  d->CmdEnregistre->setEnabled(false);
  d->setWindowTitle(QStringLiteral("  Modifier Contact"));
  bool ecrit = false;
  bool reprise = false;  // the stored version taken instead of the user's
  // Written while the dialog is open, only over the row it read unless the user says otherwise.
  d->ecriture = [&] {
    bool ecraser = false;
    for (;;) {
      try {
        cle = fiche::enregistrerFiche(Data1, cle, &ligne, ecraser);
        ecrit = true;
        return true;
      } catch (const ErreurBase& e) {
        if (e.numero() == ErreurBase::DonneesModifiees) {
          const auto r = erreurs::conflit(kNonEnregistre, d);
          if (r == dialogues::Reponse::Oui) {
            ecraser = true;
            continue;
          }
          reprise = r == dialogues::Reponse::Non;
          return reprise;
        }
        if (e.numero() == ErreurBase::EnregistrementSupprime && cle != 0 && recreer(e, d)) {
          cle = 0;
          continue;
        }
        if (e.numero() != ErreurBase::EnregistrementSupprime) erreurs::signaler(kNonEnregistre, e, d);
        return false;
      }
    }
  };
  d->afficher();

  if (ecrit || reprise) {
    // The name in the tree follows the row as it is now (the user's, or the stored one taken).
    QString nom = g::NomFiche.trimmed();
    if (reprise) {
      try {
        nom = fiche::lireLigne(Data1, cle).value(10).toString().trimmed();
      } catch (const ErreurBase&) {
      }
    }
    AfficherChampsLies();
    AfficherCoordonnees();
    if (QTreeWidgetItem* vieux = noeudDe(ancienne)) delete vieux;
    ajouterContact(cle, nom);
    systeme::laisserPasser();
    remplirCategories();
    // The same view, rebuilt; a category that no contact holds any more leaves the tree as it is.
    choisirCategorie(categorie);
    if (QTreeWidgetItem* m = noeudDe(cle)) TV->setCurrentItem(m);
  }
  g::DansAlertesFiche = 0;
  if (ecrit || reprise) Fixe_ListeIndex(cle);
}

void FrmContact::SupprimerContact() {
  if (!racine()) {
    dialogues::message(QStringLiteral("Pas de correspondant à supprimer !"), dialogues::Icone::Exclamation,
                       dialogues::Boutons::OK, QStringLiteral("Répertoire Vide"), this);
    return;
  }
  QTreeWidgetItem* n = TV->currentItem();
  if (n == racine()) {
    dialogues::information(QStringLiteral("Cet élément ne peut être supprimé !"), {}, this);
    return;
  }
  if (!n) {
    dialogues::information(QStringLiteral("Vous devez sélectionner un correspondant dans la liste !"),
                           QStringLiteral("Erreur de Saisie"), this);
    return;
  }

  const QString nonSupprime = QStringLiteral("Le contact n'a pas été supprimé.");
  if (!baseModifiable(QStringLiteral("Le contact ne peut pas être supprimé."))) return;
  const qint64 cle = tagDe(n).toLongLong();
  try {
    const QString marque = fiche::lireLigne(Data1, cle).value(24).toString();
    if (!fiche::peutModifier(marque, g::Utilisateur)) {
      dialogues::information(fiche::messageProtege(marque), {}, this);
      return;
    }
  } catch (const ErreurBase& e) {
    erreurs::signaler(nonSupprime, e, this);
    return;
  }
  if (!dialogues::questionNon(QStringLiteral("Supprimer le correspondant  ") + n->text(0).toUpper() + QStringLiteral(" ?"),
                              QStringLiteral("Confirmation de suppression"), this))
    return;
  try {
    QSqlQuery q = Data1.requete(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=?"), {cle});
    if (q.numRowsAffected() == 0)
      throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'enregistrement a été supprimé."));
  } catch (const ErreurBase& e) {
    erreurs::signaler(nonSupprime, e, this);
    return;
  }

  delete n;
  g::CategorieCourante = CboCat->currentText();
  remplirCategories();
  if (nombreNoeuds(this) > 1) {
    choisirCategorie(g::CategorieCourante);
    TV->setCurrentItem(racine());
    TV_NodeClick();
    TV->setFocus();
  } else {
    dialogues::message(QStringLiteral("Cette catégorie ne contient plus de Contact !"), dialogues::Icone::Exclamation,
                       dialogues::Boutons::OK, QStringLiteral("Répertoire Vide"), this);
    choisirCategorie(categories::kToutes);
  }
  afficherCompteur(this);
}
