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
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {

int nombreNoeuds(const FrmContact* f) {
  const QTreeWidgetItem* r = f->racine();
  return r ? r->childCount() + 1 : 0;
}

void afficherCompteur(FrmContact* f) { f->LblNomBE->setText(arbre::texteCompteur(nombreNoeuds(f))); }

void avertir(const QString& texte, QWidget* parent) {
  dialogues::message(texte, dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, parent);
}

// The contact's row as it is now, every column by position; ErreurBase when it is gone.
QVariantList lireLigne(Connexion& c, qint64 cle) {
  c.ouvrir(QStringLiteral("select * from Adresse where \"Index\"=?"), {cle});
  if (!c.aLigneCourante())
    throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'enregistrement a été supprimé."));
  QVariantList l;
  for (int i = 0; i < c.nombreColonnes(); ++i) l << c.valeur(i);
  return l;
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
  EnregistrerNotes();
  LblAdresse->setCaption(QString());
  LblAdresseR->setCaption(QString());
  g::PhotoFiche.clear();

  FrmNewMod* d = FrmNewMod::charger(this);
  d->CmdEnregistre->setEnabled(false);
  d->setWindowTitle(QStringLiteral("  Nouveau Contact"));
  d->afficher();

  bool ecrit = false;
  qint64 cle = 0;
  if (!g::NomFiche.trimmed().isEmpty()) {
    try {
      cle = fiche::enregistrerFiche(Data1);
      ecrit = true;
    } catch (const ErreurBase& e) {
      avertir(fiche::messageEchec(e, QStringLiteral("enregistré")), this);
    }
  }

  if (ecrit) {
    systeme::laisserPasser();
    if (!racine()) ajouterRacine(CboCat->currentText());
    ajouterContact(cle, g::NomFiche.trimmed());
    remplirCategories();
    choisirCategorie(categories::kToutes);
    Fixe_ListeIndex(cle);
  } else if (TV->currentItem()) {
    // The card shows again the contact selected before (or the empty card of the root).
    TV_NodeClick();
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
  EnregistrerNotes();

  // The row of the node's key, read now: another command may have moved Data1 elsewhere.
  const qint64 cle = tagDe(n).toLongLong();
  QVariantList ligne;
  try {
    ligne = lireLigne(Data1, cle);
  } catch (const ErreurBase& e) {
    avertir(fiche::messageEchec(e, QStringLiteral("modifié")), this);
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
  d->afficher();

  bool ecrit = false;
  if (!g::NomFiche.trimmed().isEmpty()) {
    try {
      fiche::enregistrerFiche(Data1, cle);
      ecrit = true;
    } catch (const ErreurBase& e) {
      avertir(fiche::messageEchec(e, QStringLiteral("enregistré")), this);
    }
  }

  if (ecrit) {
    AfficherChampsLies();
    AfficherCoordonnees();
    if (QTreeWidgetItem* ancien = noeudDe(cle)) delete ancien;
    ajouterContact(cle, g::NomFiche.trimmed());
    systeme::laisserPasser();
    remplirCategories();
    // The same view, rebuilt; a category that no contact holds any more leaves the tree as it is.
    choisirCategorie(categorie);
    if (QTreeWidgetItem* m = noeudDe(cle)) TV->setCurrentItem(m);
  }
  g::DansAlertesFiche = 0;
  if (ecrit) Fixe_ListeIndex(cle);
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

  const qint64 cle = tagDe(n).toLongLong();
  try {
    const QString marque = lireLigne(Data1, cle).value(24).toString();
    if (!fiche::peutModifier(marque, g::Utilisateur)) {
      dialogues::information(fiche::messageProtege(marque), {}, this);
      return;
    }
  } catch (const ErreurBase& e) {
    avertir(fiche::messageEchec(e, QStringLiteral("supprimé")), this);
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
    avertir(fiche::messageEchec(e, QStringLiteral("supprimé")), this);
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
