#pragma once
// The main window: the category list above the contact tree on the left, the contact card
// on the right, the button bar on top and the status bar below. It exists for the whole run,
// loaded hidden by the start-up, and is shown and hidden, never closed until the end.
#include <QMainWindow>
#include <optional>
#include <QSet>
#include <QVector>

#include "mainwindow/menus.h"
#include "platform/recordset.h"

class ArbreContacts;
class Bouton_Tesk_XP;
class Etiquette_Tesk;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidgetItem;
class QWidget;

class FrmContact : public QMainWindow, public MenuMemorette {
  Q_OBJECT
 public:
  static FrmContact* existe();
  // Creates the window and runs its loading (hidden) when it is not loaded; reads the
  // program-wide state set by the start-up (g::CheminBase, g::Utilisateur, ...).
  static FrmContact* charger();
  static void decharger();

  // Design size of the window, in twips.
  static constexpr int kLargeurDesign = 11310;
  static constexpr int kHauteurDesign = 6600;

  // Tree nodes: the tag (the contact's Index as text, empty for the root) and the key
  // ("PP" for the root, "P<n>" for a contact) are kept in these data roles of column 0.
  static constexpr int RoleTag = Qt::UserRole;
  static constexpr int RoleCle = Qt::UserRole + 1;  // as NoeudContact's
  static QString tagDe(const QTreeWidgetItem* noeud);
  static QString cleDe(const QTreeWidgetItem* noeud);

  // ---- Controls (object names as named here) ----
  QWidget* PctMenu;
  QVector<Bouton_Tesk_XP*> ImgBouton;  // ImgBouton_0 .. ImgBouton_14
  QFrame* Line1;
  QFrame* Line2;
  QFrame* Shape;
  QFrame* Line3;
  QComboBox* CboCat;
  ArbreContacts* TV;
  QPlainTextEdit* TxtComments;
  QLineEdit* TxtRR;
  Bouton_Tesk_XP* CmdCherche;
  Bouton_Tesk_XP* CmdFavoris;
  Bouton_Tesk_XP* CmdExcel;
  Bouton_Tesk_XP* CmdAnnExp;
  QLabel* Img;  // the photo
  QFrame* Shp;  // its frame
  QWidget* Picture1;  // the card
  QLabel* Label1;     // the card's top band
  QLabel* LblName;
  QLabel* LblAge;
  QLabel* Lblphone;
  QLabel* LblPhoneT;
  QLabel* LblPort;
  QLabel* LblFax;
  QLabel* LblMail;
  QLabel* LblWeb;
  Etiquette_Tesk* LblAdresse;
  Etiquette_Tesk* LblAdresseR;
  QVector<Bouton_Tesk_XP*> CmdTel;  // CmdTel_0 .. CmdTel_2
  QWidget* PctBarrEtat;
  QLabel* LblNomBE;
  QLabel* LblBouton;
  QLabel* LblSaint;

  // ---- Menus (QMenu for menus, QAction for entries; object names as named here) ----
  QMenu* mnuPersonnaliser;
  QAction* mnuPerso;
  QAction* mnuPG;
  QMenu* mnuskin;
  QAction* mnudegrade;
  QAction* mnuUni;
  QAction* mnuvit;
  QAction* mnuEffet;
  QMenu* mnuOptions;
  QAction* mnuGardolo;
  QAction* mnuAdress;
  QAction* mnuPlivane;
  QAction* mnuListe;
  QAction* mnuChemin;
  QAction* mnuTransfert;
  QAction* mnuMasquer;
  QAction* mnuGras;
  QMenu* mnuAgPolListe;
  QAction* mnuAgPolListe1;
  QAction* mnuAgPolListe2;
  QAction* mnuLiaison;
  QAction* mnuClickDroit;
  QMenu* MnuNaissance;
  QAction* mnuDDN;
  QAction* mnuAge;
  QAction* mnuRien;
  QAction* mnuTel;
  QAction* mnuMasquerTel;
  QAction* mnuADSL;
  QAction* mnuRepComp;
  QMenu* mnufetes;  // "Fêtes": holidays of a year, name days
  QAction* mnuJF;
  QAction* mnuDate;
  QAction* mnuFete;
  QMenu* mnuPort;
  QVector<QAction*> mnuCom;  // mnuCom_0 .. mnuCom_4
  QAction* mnuVolume;
  QAction* mnuAide;
  QAction* mnuAPropos;
  QAction* mnuversion;
  // Invisible menus shown as pop-ups.
  QMenu* mnuInv;
  QAction* mnuExport;
  QAction* mnuImport;
  QAction* mnuContact;
  QAction* mnuEnvoyer;
  QMenu* mnuInv2;
  QAction* mnuModifier;
  QAction* mnuSupprimer;
  QAction* mnuAgrandir;
  QAction* mnuImpEnv;
  QMenu* mnuInv3;  // its sticky-notes entries come from MenuMemorette

  // ---- Data ----
  Connexion Data1;  // Adresse: the whole table, or the row of the contact on the card
  Connexion Data2;

  // Take-over flags of the recovery tool (Gardolo.cfg), read at the loading.
  int GardoloPlivane = 0;
  int GardoloQuelbrin = 0;
  // The window's design height (twips), kept for the window size dialog.
  int HauteurDesign = kHauteurDesign;
  double RapportForme = 0;
  // Hover flags of the e-mail and web links.
  int SurvolLien1 = 0;
  int SurvolLien2 = 0;

  // ---- Tree and category list ----
  // The category command: rebuilds the tree with the visible contacts of the selected
  // category. Runs on every change of CboCat's selection.
  void CboCat_Click();
  // Selects texte in CboCat (when it is an entry) and runs the category command, also when
  // it was already selected, as setting the list's text does.
  void choisirCategorie(const QString& texte);
  // Selects the contact whose tag is index and shows its card; nothing when it is not in the tree.
  void Fixe_ListeIndex(qint64 index);
  // Refills CboCat with the categories of the contacts (no entry selected afterwards).
  void remplirCategories();
  QTreeWidgetItem* racine() const;
  // The root node titled with texte in capitals (created when the tree has none).
  QTreeWidgetItem* ajouterRacine(const QString& texte);
  // A contact node under the root, in its sorted place, keyed "P" + CompteurNoeuds (which
  // then grows by one); the text is the name cut to 25 characters and trimmed.
  QTreeWidgetItem* ajouterContact(qint64 index, const QString& nom);
  // The contact node of this tag, or null.
  QTreeWidgetItem* noeudDe(qint64 index) const;
  // A contact just added from another window: its node, the categories refilled and every
  // category listed.
  void montrerContactAjoute(qint64 index, const QString& nom);

  // ---- Card ----
  // Shows the selected node: a contact's card, or an empty card for the root.
  void TV_NodeClick();
  // The labels bound to Data1 (name, numbers, e-mail, web address, notes) from its current
  // row, empty when it has none.
  void AfficherChampsLies();
  // Writes the notes box back to the shown contact's row when the user changed it, provided the
  // row still holds the notes the card read (else the user chooses). False when nothing was
  // written: the user was told, the text stays in the box and the card on its contact; the
  // caller then leaves the contact shown.
  bool EnregistrerNotes();
  // The notes of a contact deleted meanwhile: saved as a new contact's, dropped, or kept on the
  // card (false), as the user chooses.
  bool notesSansContact(const QString& quoi, const ErreurBase& e);
  // The contact list that the loading read; read again when it failed then. ErreurBase when it
  // still cannot be read (the start tells it before the window shows).
  void exigerListe();
  // False, after telling the user that quoi cannot be done, when the database cannot be written
  // to (a Jet file, a file or folder the user may not write to).
  bool baseModifiable(const QString& quoi);
  // Shows the card labels that hold something (and the magnifier's), with the dial buttons
  // when dialing is in use; loads the magnifier when it is not loaded.
  void AfficherCoordonnees();

  // ---- Contacts (frmcontact_fiches.cpp) ----
  // The new, modify and delete commands of the button bar, the tree's context menu and its
  // double click. Modification and deletion act on the row whose key is the selected node's
  // tag, read afresh; a contact protected by another user is left alone.
  void NouveauContact();
  void ModifierContact();
  void SupprimerContact();
  // Connects the three commands to the first three buttons of the bar, to the context menu's
  // "Modifier" and "Supprimer" and to a double click on a contact.
  void brancherFiches();

  // ---- Database and companion commands (frmcontact_menus.cpp) ----
  // Connects the Options entries (database folder, transfer, maintenance, recovery) and the
  // sticky-notes entries, and lists Data1 and Data2 among the connections that follow the
  // database folder. Run once, by the constructor.
  void brancherMenusDonnees();
  // The closing sequence, which ends the program: every road that closes it comes here, once.
  // Callers go on after it returns (a menu handler that then starts a companion program).
  void fermerProgramme();

  // Background commands.
  void mnudegrade_Click();
  void mnuUni_Click();
  // The background of the saved choice, without writing it (the loading, the two commands).
  void appliquerFond(bool uni);

  // Fixed sizes of the bars after a scaling.
  void taillesFixes();

  // ---- Button bar and its menus (frmcontact_commandes.cpp) ----
  // The number or mail address to call and where the number comes from (0 TexteAppel, 1 the
  // card's home, 2 work, 3 mobile number), read by ConnexionTel.
  QString TexteAppel;
  int SourceAppel = 0;
  // The modem's serial port number, given at each activation, and the USB port chosen under
  // "Autre ..." (empty: the numbered port).
  struct {
    int CommPort = 1;
    QString PortUsb;
  } MSComm1;
  // The click of a bar button: indexes 0 to 13 run their action, any other does nothing.
  void ImgBouton_Click(int index);
  // Names the hovered button in the status bar.
  void ImgBouton_Survol(int index);
  // Calls TexteAppel or a number of the card, or writes to a mail address (the Windows form's
  // Connexion method, renamed because Connexion names the database connections here).
  void ConnexionTel();
  // Opens the magnifier on the selected contact and hides this window.
  void OuvrirLoupe();
  // Prints the contacts of the tree (the list's fields chosen in FrmImprime).
  void ImprimerListe();
  // The tooltips of the bar and of the two buttons under the tree, attached once more.
  void AttacherBulles();

  // ---- Activation and closing (frmcontact_cycle.cpp) ----
  // Runs when the window is shown (at start, on a return from another window) and when one of
  // the program's own dialogs ("Frm..." forms) that covered it closes; not after message boxes
  // nor when the user comes back from another program.
  void Activation();
  // The alert tool, started by the first activation of either main window when the user asked
  // for it; at most once per run.
  static void PremiereActivation();
  // The closing sequence of the whole program, run once whatever asks for it: the user's
  // protected contacts hidden again, Plivane.ini written, tooltips destroyed, the splash shown,
  // connections closed, every window unloaded. Then the program ends, or starts anew when a
  // restart was asked for.
  void SequenceFermeture();
  static bool fermetureEnCours();
  // Closes the program and starts it again once this run has ended (window size change).
  void Redemarrer();
  // The steps the last closing sequence went through, in their order (for the tests).
  static QStringList traceFermeture();

  // ---- View preferences, favourites, protection, quick search (frmcontact_vues.cpp) ----
  void mnuNaissance_Click(int valeur);  // 0 date, 1 age, 2 nothing
  void mnuAgPolListe_Click(int numero);  // 1 "Un peu", 2 "Un peu plus"
  void mnuClickDroit_Click();
  void mnuListe_Click();
  void mnuEffet_Click();
  void mnuPerso_Click();
  void mnuvit_Click();
  void mnuAdress_Click();
  void mnuPlivane_Click();
  void mnuGras_Click();
  void mnuPG_Click();
  void mnuCom_Click(int index);
  // The port menu's mark on the port in use.
  void cocherPort();
  void mnuTel_Click();
  void mnuMasquerTel_Click();
  void CmdFavoris_Click();
  void mnuMasquer_Click();
  void CmdCherche_Click();
  void TxtRR_Change();
  // 1 while the search box holds text: the widening question is asked once per search.
  int RechercheCommencee = 0;
  // The window size preview: the window's height for a TailleProgramme (its width stays).
  void apercuTaille(int tailleProgramme);

  // ---- Exchange (exchange/frmcontact_echanges.cpp) ----
  // The separator dialog, then every stored number rewritten with the new separator.
  void mnuLiaison_Click();
  // Every stored number rewritten with g::LiaisonTel, and what it did told.
  void renumeroter();
  // A rewriting stopped before its end (Renumerotation.cfg still there): offered at start.
  void reprendreRenumerotation();
  // Contact.txt in the program folder: export, import, open, copy to a chosen folder.
  void mnuExport_Click();
  void mnuImport_Click();
  void mnuContact_Click();
  void mnuEnvoyer_Click();
  // The ticked contacts written to a new workbook, then opened.
  void CmdExcel_Click();
  void brancherEchanges();

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  FrmContact();
  ~FrmContact() override;
  void construire();
  void construireMenus();
  void chargement();
  void lireSaint();
  void dimensionner();
  void afficherPhoto(const QString& chemin);
  void viderPhoto();
  void survolLien(int lien);
  void ouvrirLien(QLabel* lien);
  void noeudDoubleClique();
  void noeudCoche(QTreeWidgetItem* noeud);
  // After the database folder changed during the run: the lists and the tree of the new database.
  void reafficherBase();

  void brancherCommandes();
  void brancherMenus();
  QVector<QTreeWidgetItem*> noeuds() const;
  QTreeWidgetItem* noeudSelectionne() const;
  void afficherRacine();
  void bulleApresAction(int index);
  void montrerPopup(QMenu* menu);

  bool enRemplissage_ = false;
  bool enRecherche_ = false;
  bool enAppel_ = false;
  bool repriseProposee_ = false;  // the unfinished rewriting of the numbers, offered once a run
  bool redemarrer_ = false;
  bool changementTraite_ = false;
  qint64 cleNotes_ = -1;                // row whose notes the box shows
  QString notesLues_;                   // its notes as the card read them
  std::optional<ErreurBase> erreurListe_;  // why the loading could not read the contact list
  void lireListe();
  // The tree's selection back on the contact of the card (after a move that could not be made).
  void revenirAuContact();
  QSet<QString> photosIllisibles_;      // told once per run
};
