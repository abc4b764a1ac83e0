// The main window's Options commands on the database and the companion programs, and the
// end of the program.
#include <QAction>
#include <QComboBox>

#include "common/categories.h"
#include "common/compagnons.h"
#include "common/connexionsbase.h"
#include "common/globals.h"
#include "common/menuscommuns.h"
#include "mainwindow/frmcontact.h"

void FrmContact::brancherMenusDonnees() {
  // Listed before the envelope window loads, so that the transfer closes these two first.
  connexionsbase::inscrire(&Data1, [this] { reafficherBase(); });
  connexionsbase::inscrire(&Data2);

  menuscommuns::Fenetre f;
  f.fenetre = this;
  f.proprietaire = [this] { return this; };
  f.avant = [this] { return EnregistrerNotes(); };
  f.fermer = [this] { fermerProgramme(); };
  menuscommuns::brancher(menuscommuns::menus(this), f);

  connect(mnuGardolo, &QAction::triggered, this, [this] {
    menuscommuns::executer(this, [this] {
      compagnons::mnuGardolo_Click(GardoloPlivane == 1, GardoloQuelbrin == 1, [this] { fermerProgramme(); }, this);
    });
  });
}

void FrmContact::reafficherBase() {
  // The card and the notes box showed a row of the former database: nothing is written back,
  // and its key no longer names that contact.
  cleNotes_ = -1;
  g::TagCourant.clear();
  g::IndexSelection = 0;
  const QString categorie = CboCat->currentText();
  remplirCategories();
  choisirCategorie(CboCat->findText(categorie, Qt::MatchExactly) >= 0 ? categorie : categories::kToutes);
}

// Every road that closes the program comes here: the closing sequence, run once.
void FrmContact::fermerProgramme() { SequenceFermeture(); }
