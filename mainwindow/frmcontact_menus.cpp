// The main window's Options commands on the database and the companion programs, and the
// end of the program.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>

#include "common/categories.h"
#include "common/compagnons.h"
#include "common/connexionsbase.h"
#include "common/globals.h"
#include "common/menuscommuns.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmloupe.h"

void FrmContact::brancherMenusDonnees() {
  // Listed before the envelope window loads, so that the transfer closes these two first.
  connexionsbase::inscrire(&Data1, [this] { reafficherBase(); });
  connexionsbase::inscrire(&Data2);

  menuscommuns::Fenetre f;
  f.fenetre = this;
  f.proprietaire = [this] { return this; };
  f.avant = [this] { EnregistrerNotes(); };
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

// The least closing: what the user typed is kept, the databases are closed and the run ends.
void FrmContact::fermerProgramme() {
  if (fermetureEnCours_) return;
  fermetureEnCours_ = true;
  EnregistrerNotes();
  connexionsbase::fermerTout();
  if (FrmPlivane* p = FrmPlivane::existe()) p->hide();
  if (FrmLoupe* l = FrmLoupe::existe()) l->hide();
  hide();
  QCoreApplication::exit(0);
}
