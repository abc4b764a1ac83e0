// The main window's view preferences, favourites, protected contacts, quick search, window
// size and serial-port menus.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidgetItem>
#include <cmath>

#include "common/bulles.h"
#include "common/categories.h"
#include "common/echelle.h"
#include "common/globals.h"
#include "entry/fichecontact.h"
#include "envelopes/options.h"
#include "mainwindow/affichage.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmclavier.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/appel.h"
#include "mainwindow/frmtaillepg.h"
#include "mainwindow/protection.h"
#include "mainwindow/recherche.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
using dialogues::Icone;
const QString LF = QStringLiteral("\n");

// The title is left out by most callers; CmdFavoris_Click passes one for its selection error.
void info(const QString& t, QWidget* w, const QString& titre = {}) {
  dialogues::message(t, Icone::Information, dialogues::Boutons::OK, titre, w);
}

// Works on a copy of the widget's font, so family and weight stay and only the size changes.
void taillePolice(QWidget* w, double points) {
  QFont f = w->font();
  f.setPointSizeF(points);
  w->setFont(f);
}
}  // namespace

// The number a text begins with, as the Windows Val read it ("150ms" 150, "abc" 0, "2.5" 2.5).
double valeurDebut(const QString& texte) {
  int i = 0;
  const int n = static_cast<int>(texte.size());
  while (i < n && texte.at(i).isSpace()) ++i;
  const int debut = i;
  if (i < n && (texte.at(i) == QLatin1Char('+') || texte.at(i) == QLatin1Char('-'))) ++i;
  while (i < n && texte.at(i).isDigit()) ++i;
  if (i < n && texte.at(i) == QLatin1Char('.')) {
    ++i;
    while (i < n && texte.at(i).isDigit()) ++i;
  }
  // A text without digits, such as "abc" or a lone "-", leaves nothing that converts: ok stays
  // false and the result is 0. An exponent is not followed, so "1e3" gives 1.
  bool ok = false;
  const double v = texte.mid(debut, i - debut).toDouble(&ok);
  return ok ? v : 0;
}

// ---------------------------------------------------------------------------------------
// Birth date, list font, simple toggles

void FrmContact::mnuNaissance_Click(int valeur) {
  // valeur indexes this array, so it must be 0, 1 or 2. The loop below makes the entries
  // exclusive: with 1, mnuAge is checked and the other two are unchecked.
  QAction* entrees[3] = {mnuDDN, mnuAge, mnuRien};
  if (!entrees[valeur]->isChecked()) {
    for (int i = 0; i < 3; ++i) entrees[i]->setChecked(i == valeur);
    g::AffichageNaissance = valeur;
  }
  // The selected contact is shown again with the new choice. A failure there is dropped so that
  // the preference is still saved below.
  try {
    if (TV->currentItem()) TV_NodeClick();
  } catch (...) {
  }
  EnregistrerAffichage();
}

// The two entries exclude each other but may both be off: entry 1 gives 9 points, entry 2 gives
// 10, and neither gives 8. Choosing the checked entry again turns it off.
void FrmContact::mnuAgPolListe_Click(int numero) {
  QAction* lui = numero == 1 ? mnuAgPolListe1 : mnuAgPolListe2;
  QAction* partenaire = numero == 1 ? mnuAgPolListe2 : mnuAgPolListe1;
  double taille;
  if (lui->isChecked()) {
    lui->setChecked(false);
    // With the other entry still checked, its size stays in force and the fonts are not touched.
    if (partenaire->isChecked()) return;
    taille = 8;
  } else {
    lui->setChecked(true);
    partenaire->setChecked(false);
    taille = numero == 1 ? 9 : 10;
  }
  taillePolice(TV, taille);
  taillePolice(CboCat, taille);
}

// The menu mark is flipped first and the global copied from it as 1 or 0, so both agree when the
// preferences are saved.
void FrmContact::mnuClickDroit_Click() {
  mnuClickDroit->setChecked(!mnuClickDroit->isChecked());
  g::ClickDroit = mnuClickDroit->isChecked() ? 1 : 0;
  EnregistrerAffichage();
}

// Here the global leads and the mark follows it, the reverse of mnuClickDroit_Click. Whatever
// value other than 0 it held, the toggle brings it to 0.
void FrmContact::mnuListe_Click() {
  g::OuvrirFavoris = g::OuvrirFavoris == 0 ? 1 : 0;
  mnuListe->setChecked(g::OuvrirFavoris == 1);
  EnregistrerAffichage();
}

void FrmContact::mnuEffet_Click() {
  mnuEffet->setChecked(!mnuEffet->isChecked());
  g::EffetVisuel = mnuEffet->isChecked() ? 1 : 0;
  EnregistrerAffichage();
}

// ---------------------------------------------------------------------------------------
// Name, transition

void FrmContact::mnuPerso_Click() {
  const auto nom =
      dialogues::saisie(QStringLiteral("Donner vos prénom et nom"), QStringLiteral("Personnaliser"), g::NomPerso, this);
  // Cancelling keeps the name.
  if (nom) {
    // The name is checked before it is stored: a refused one returns here, with the global, the
    // window title and the saved preferences as they were.
    if (!NomPersoEcrivable(*nom)) {
      info(QStringLiteral(" Le caractère ") + QLatin1Char('"') + QStringLiteral(" est interdit !"), this);
      return;
    }
    g::NomPerso = *nom;
  }
  setWindowTitle(QStringLiteral("   Contacts de ") + g::NomPerso);
  EnregistrerAffichage();
}

void FrmContact::mnuvit_Click() {
  const auto texte = dialogues::saisie(QStringLiteral("Vitesse de transition de passage") + LF +
                                           QStringLiteral("entre module Répertoire et module Impression d'enveloppes") +
                                           LF + LF + QStringLiteral(" (0 à 100 en moyenne)"),
                                       QStringLiteral("Vitesse de transition"), QString::number(g::VitesseTransition),
                                       this);
  if (texte && !texte->isEmpty()) {
    // Rounded, a half to the even neighbour; a pause beyond 5 seconds is refused.
    const double v = std::nearbyint(valeurDebut(*texte));
    // The limits apply to the rounded value: "5000.4" becomes 5000 and is accepted, "5000.6"
    // becomes 5001 and is refused. A refusal keeps the former speed.
    if (v >= 0 && v <= 5000)
      g::VitesseTransition = static_cast<int>(v);
    else
      info(QStringLiteral("La vitesse de transition est comprise entre 0 et 5000 millisecondes."), this);
  }
  EnregistrerAffichage();
}

// ---------------------------------------------------------------------------------------
// Envelope settings kept in Plivane.ini

void FrmContact::mnuAdress_Click() {
  mnuAdress->setChecked(!mnuAdress->isChecked());
  const bool importee = mnuAdress->isChecked();
  // The two address labels take turns, so exactly one is set visible. AfficherCoordonnees comes
  // after the switch, once the mark and the labels agree.
  LblAdresse->setVisible(!importee);
  LblAdresseR->setVisible(importee);
  AfficherCoordonnees();
  if (importee) info(QStringLiteral("Les adresses importées de Quelbrin ne permettent pas l'impression d'une enveloppe."), this);
  EnregistrerOptions();
}

void FrmContact::mnuPlivane_Click() {
  mnuPlivane->setChecked(!mnuPlivane->isChecked());
  EnregistrerOptions();
}

// Both labels get the same weight, including the hidden one, so switching between them in
// mnuAdress_Click does not change the bold setting.
void FrmContact::mnuGras_Click() {
  mnuGras->setChecked(!mnuGras->isChecked());
  LblAdresseR->setGras(mnuGras->isChecked());
  LblAdresse->setGras(mnuGras->isChecked());
}

// ---------------------------------------------------------------------------------------
// Window size

void FrmContact::apercuTaille(int tailleProgramme) {
  // Never taller than the screen allows, as at the loading.
  const int taille = qMin(tailleProgramme, TailleProgrammeMaximale());
  // The size is a proportion of 9000: 9000 gives HauteurDesign itself and 4500 gives half of it.
  // The division is done in double and rounded once, at the end.
  const int hauteur = static_cast<int>(std::lround(static_cast<double>(HauteurDesign) * taille / 9000.0));
  // The width is kept. The menu bar's height is already in pixels, so it is added after the
  // conversion and not scaled with the rest.
  resize(width(), echelle::versPixels(hauteur) + menuBar()->height());
}

void FrmContact::mnuPG_Click() {
  FrmTaillepg* d = FrmTaillepg::charger(this);
  d->exec();
  // The answer is read while the dialog is still loaded. The preferences are then saved before
  // Redemarrer, so that the restart finds them written.
  const bool relancer = d->redemarrageDemande();
  FrmTaillepg::decharger();
  EnregistrerAffichage();
  if (relancer) Redemarrer();
}

// ---------------------------------------------------------------------------------------
// Serial port and dialing options

void FrmContact::cocherPort() {
  // Com1 to Com4 carry their own mark; any other numbered port and a USB port, "Autre ...".
  const int coche = !MSComm1.PortUsb.isEmpty() || g::PortCom > 4 || g::PortCom < 1 ? 4 : g::PortCom - 1;
  // One pass checks the chosen entry and clears the others: PortCom 3 checks index 2, while
  // PortCom 7 or a USB port checks index 4.
  for (int i = 0; i < mnuCom.size(); ++i) mnuCom[i]->setChecked(i == coche);
}

// Index 0 to 3 stand for Com1 to Com4 and need no question; index 4 asks for a USB port or a
// number. Every refusal or cancellation returns before the port in use is changed.
void FrmContact::mnuCom_Click(int index) {
  int port = index + 1;
  if (index == 4) {
    // The USB serial ports present are offered by name before a port number.
    const QList<appel::PortUsb> usb = appel::portsUsb();
    if (!usb.isEmpty()) {
      QStringList entrees;
      // The port remembered, else the first one present.
      int courant = 0;
      for (const appel::PortUsb& p : usb) {
        // The size before the append is the index this port is about to get, so courant points to
        // the remembered port in the list shown.
        if (p.nom == MSComm1.PortUsb) courant = static_cast<int>(entrees.size());
        entrees << (p.description.isEmpty() ? p.nom : p.nom + QStringLiteral(" (") + p.description + QLatin1Char(')'));
      }
      entrees << QStringLiteral("Port numéroté ...");
      const auto choisi = dialogues::choisirDansListe(QStringLiteral("Choisissez le port du modem :"), entrees, courant,
                                                      {}, this);
      if (!choisi) return;
      // The entries before the last match usb index for index. With two USB ports, 0 and 1 pick a
      // port, and 2 is the numbered choice, which falls through to the question below.
      if (*choisi < usb.size()) {
        const QString nom = usb[*choisi].nom;
        QString pourquoi;
        // The file is written before the memory changes: if it fails, the former port stays in use
        // and keeps its mark.
        if (!appel::enregistrerPortUsb(nom, &pourquoi)) {
          erreurs::signalerReglagesNonModifies(QStringLiteral("Le port du modem n'a pas été enregistré."),
                                               systeme::fichierProgramme(QStringLiteral("ModemUsb.cfg")), pourquoi, this);
          return;
        }
        MSComm1.PortUsb = nom;
        cocherPort();
        // A USB choice ends here and leaves g::PortCom alone, so the last number is still proposed
        // the next time a numbered port is asked for.
        return;
      }
    }
    const auto texte = dialogues::saisie(QStringLiteral("Indiquez le numéro du port :"), {},
                                         QString::number(g::PortCom), this);
    // An empty or refused answer leaves the mark on the port in use.
    if (!texte || texte->isEmpty()) return;
    const auto lu = appel::lirePort(*texte);
    if (!lu) {
      info(QStringLiteral("Valeur non conforme !"), this);
      return;
    }
    port = *lu;
  }
  // A numbered port replaces a USB port chosen before.
  if (!MSComm1.PortUsb.isEmpty()) {
    // The USB name is removed from the file first. If that fails, the return keeps the USB port in
    // use and the new number is not taken.
    if (!appel::enregistrerPortUsb({})) {
      erreurs::signalerFichier(QStringLiteral("Le port du modem n'a pas été enregistré."),
                               systeme::fichierProgramme(QStringLiteral("ModemUsb.cfg")), {}, this);
      return;
    }
    MSComm1.PortUsb.clear();
  }
  g::PortCom = port;
  // cocherPort gives a USB name priority over the number, so it must run after PortUsb is cleared
  // and PortCom is set.
  cocherPort();
  MSComm1.CommPort = port;
  EnregistrerAffichage();
}

// Turning dialing off makes hiding its commands possible and offers to do it at once; turning it
// on shows them all again and locks the hide entry.
void FrmContact::mnuTel_Click() {
  if (mnuTel->isChecked()) {
    mnuTel->setChecked(false);
    mnuMasquerTel->setEnabled(true);
    if (dialogues::question(QStringLiteral("Voulez-vous masquer les icônes et menus en rapport avec la numérotation ?"),
                            {}, this)) {
      // mnuMasquerTel_Click flips the mark, so it is cleared first: the flip then always ends on
      // checked, which hides the commands.
      mnuMasquerTel->setChecked(false);
      mnuMasquerTel_Click();
    }
    g::NumerotationActive = 0;
  } else {
    mnuTel->setChecked(true);
    mnuPort->menuAction()->setVisible(true);
    mnuVolume->setVisible(true);
    ImgBouton[9]->setVisible(true);
    g::MasquerNumerotation = 0;
    g::NumerotationActive = 1;
    // Dialing in use: its icons and menus cannot be hidden.
    mnuMasquerTel->setEnabled(false);
    mnuMasquerTel->setChecked(false);
  }
  AfficherCoordonnees();
}

void FrmContact::mnuMasquerTel_Click() {
  mnuMasquerTel->setChecked(!mnuMasquerTel->isChecked());
  const bool masquer = mnuMasquerTel->isChecked();
  g::MasquerNumerotation = masquer ? 1 : 0;
  // A submenu is shown or hidden in its parent menu through its menuAction; setVisible on the
  // QMenu itself would act on the popup.
  mnuPort->menuAction()->setVisible(!masquer);
  mnuVolume->setVisible(!masquer);
  ImgBouton[9]->setVisible(!masquer);
}

// ---------------------------------------------------------------------------------------
// Favourites and protected contacts

void FrmContact::CmdFavoris_Click() {
  QTreeWidgetItem* r = racine();
  if (!r) {
    info(QStringLiteral("Commande inopérable, car la liste des contacts est vide."), this);
    return;
  }
  // The root's text tells which list is on display, so no contact is added to the favourites from
  // the favourites list itself.
  if (r->text(0) == QLatin1String("FAVORIS")) {
    info(QStringLiteral("Vous êtes déjà dans la liste des favoris.") + LF + QStringLiteral("La commande est inopérable."),
         this);
    return;
  }
  QTreeWidgetItem* n = noeudSelectionne();
  if (!n) {
    info(QStringLiteral("Vous devez sélectionner un correspondant dans la liste !"), this,
         QStringLiteral("Erreur de Saisie"));
    return;
  }
  if (n == r) {
    info(QStringLiteral("Cet élément ne peut être ajouté aux favoris !"), this);
    return;
  }
  const QString nom = n->text(0);
  const QString quoi = nom + QStringLiteral(" n'a pas été ajouté à vos favoris.");
  if (!baseModifiable(nom + QStringLiteral(" ne peut pas être ajouté à vos favoris."))) return;
  if (!dialogues::question(QStringLiteral("Ajouter ") + nom + QStringLiteral(" à vos favoris ?"), {}, this)) return;
  // The outcome is only noted during the transaction and told after it ends, so no message box
  // keeps the transaction open while it waits for the user.
  enum { Ajoute, Deja, Protege } issue = Ajoute;
  QString marque;
  try {
    // Read and written in one transaction: a category given meanwhile by another user stays.
    Data1.commencer();
    try {
      const QVariantList ligne = fiche::lireLigne(Data1, tagDe(n).toLongLong());
      const QVariant categories = ligne.value(9);
      marque = ligne.value(24).toString();
      if (protection::estFavori(categories)) {
        issue = Deja;
      } else if (!fiche::peutModifier(marque, g::Utilisateur)) {
        // Another user's protected contact is only read.
        issue = Protege;
      } else {
        // These calls receive no key: they rely on Data1 standing on the row lireLigne has just
        // read, so nothing may move it in between.
        Data1.editer();
        Data1.modifier(9, protection::avecFavori(categories));
        Data1.enregistrer();
      }
      Data1.valider();
    } catch (...) {
      // Any exception cancels the transaction before going on; the outer handler then reports the
      // database errors.
      Data1.annuler();
      throw;
    }
  } catch (const ErreurBase& e) {
    erreurs::signaler(quoi, e, this);
    return;
  }
  if (issue == Deja) {
    dialogues::message(nom + QStringLiteral(" est déjà enregistré comme favori !"), Icone::Exclamation,
                       dialogues::Boutons::OK, {}, this);
    return;
  }
  if (issue == Protege) {
    info(fiche::messageProtege(marque), this);
    return;
  }
  info(nom + QStringLiteral(" a été ajouté à vos favoris."), this);
  if (systeme::nomVersionSysteme() == QLatin1String("WinXP"))
    AjouterBulle(CmdFavoris, QStringLiteral("Ajouter aux favoris"), QColor(255, 0, 0), Qt::white, 80, 200, 5000, true);
}

void FrmContact::mnuMasquer_Click() {
  // Only the wanted state is worked out here. Each failure below returns with the menu mark still
  // matching the stored markers.
  const bool masquer = !mnuMasquer->isChecked();
  const QString quoi = masquer ? QStringLiteral("Vos contacts protégés n'ont pas été masqués aux autres utilisateurs.")
                               : QStringLiteral("Vos contacts protégés n'ont pas été montrés aux autres utilisateurs.");
  if (!baseModifiable(quoi)) return;
  // The mark changes only once the markers have.
  try {
    protection::basculer(Data1, g::Utilisateur, masquer);
  } catch (const ErreurBase& e) {
    erreurs::signaler(quoi, e, this);
    return;
  }
  mnuMasquer->setChecked(masquer);
  CboCat_Click();
}

// ---------------------------------------------------------------------------------------
// Quick search

void FrmContact::CmdCherche_Click() {
  FrmClavier* pad = FrmClavier::charger(this);
  pad->placer(QRect(CmdCherche->mapToGlobal(QPoint(0, 0)), CmdCherche->size()));
  pad->exec();
  // A pad closed without a letter keeps the previous one, so the earlier search runs again unless
  // that letter is empty or kFermeture.
  if (!pad->lettre().isEmpty()) g::LettreRecherche = pad->lettre();
  FrmClavier::decharger();
  if (g::LettreRecherche == recherche::kFermeture || g::LettreRecherche.isEmpty()) return;
  {
    // Removing, inserting and selecting the entry would each send the combo's signals. They are
    // held back so that the list is loaded once, by the explicit CboCat_Click after this block.
    QSignalBlocker bloque(CboCat);
    // The entry left by an earlier search is taken out first, so repeated searches do not pile up
    // copies at the top.
    if (CboCat->count() > 0 && CboCat->itemText(0) == categories::kRechercheRapide) CboCat->removeItem(0);
    CboCat->insertItem(0, categories::kRechercheRapide);
    CboCat->setCurrentIndex(0);
  }
  CboCat_Click();
  CreerBulle(this, true);
  AjouterBulle(CmdCherche, QStringLiteral("Recherche rapide"), QColor(160, 120, 40), Qt::white, 80, 200, 5000, true);
}

void FrmContact::TxtRR_Change() {
  if (enRecherche_) return;  // the events let through below may change the box again
  enRecherche_ = true;
  // The destructor clears enRecherche_ on every way out, the early returns and exceptions
  // included; a flag left set would make the search box ignore all later typing.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{enRecherche_};

  if (CboCat->currentText() != categories::kToutes && !TxtRR->text().isEmpty() && RechercheCommencee == 0) {
    if (dialogues::question(QStringLiteral("Voulez-vous faire une recherche dans tous vos contacts,") + LF +
                                QStringLiteral("et non pas seulement dans la catégorie affichée ?"),
                            {}, this))
      choisirCategorie(categories::kToutes);
  }
  // Set from the first character until the box is emptied, this flag makes the question above come
  // once per search and not at each keystroke.
  RechercheCommencee = TxtRR->text().isEmpty() ? 0 : 1;
  systeme::laisserPasser();
  TxtRR->setFocus();

  // The text is read after the pending events have run, since they may have changed the box while
  // the nested call returned at the guard.
  const QString texte = TxtRR->text();
  QTreeWidgetItem* r = racine();
  if (!texte.isEmpty()) {
    if (g::CompteurNoeuds < 2 || !r) return;
    // The first match in tree order is selected and shown; with no match, the current selection
    // stays.
    for (int i = 0; i < r->childCount(); ++i) {
      if (!recherche::correspond(r->child(i)->text(0), texte)) continue;
      TV->setCurrentItem(r->child(i));
      TV_NodeClick();
      return;
    }
    return;
  }
  // An emptied box ends the search by going back to the root.
  if (r) {
    TV->setCurrentItem(r);
    TV_NodeClick();
  }
}
