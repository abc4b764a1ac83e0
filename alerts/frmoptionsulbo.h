#pragma once
// The alert editor: the people followed by the alerts and their alerts in a tree, the event
// types, the fields of one alert, and the alert tool's start options. Modal; opened by the
// main window's button bar, it hides the main windows while it is open.
//
// Tree nodes keep the keys as numbers (RoleCle) and their kind (RoleGenre): no text of a node
// ever reaches a query.
#include <QComboBox>
#include <QDialog>
#include <QTreeWidget>
#include <functional>

#include "platform/recordset.h"

class Bouton_Tesk_XP;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;

// The event list: opening it registers the typed type first.
class ComboTypes : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  std::function<void()> avantOuverture;
  void showPopup() override;
};

// The tree: a click reports its node and button once the button is released over the node
// it was pressed on; while check boxes are shown, a click on a node's text turns its mark over.
class ArbreAlertes : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;
  bool casesAffichees = false;
 Q_SIGNALS:
  void noeudClique(QTreeWidgetItem* noeud, int bouton);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QTreeWidgetItem* presse_ = nullptr;
  QVariant etatPresse_;
};

class FrmOptionsUlbo : public QDialog {
  Q_OBJECT
 public:
  // Shows the editor modally and returns when it is closed (it is then unloaded).
  static void montrer(QWidget* parent);
  static FrmOptionsUlbo* existe();
  // Loads the editor without showing it (tests, benchmark).
  static FrmOptionsUlbo* charger(QWidget* parent = nullptr);
  static void decharger();

  enum Genre { Personne = 0, Alerte = 1, Supprimee = 2 };
  static constexpr int RoleCle = Qt::UserRole;        // qint64 ID
  static constexpr int RoleGenre = Qt::UserRole + 1;  // Genre
  static constexpr int RoleDDN = Qt::UserRole + 2;    // a person's birth date text
  static constexpr int RoleNom = Qt::UserRole + 3;    // a person's name as shown

  // ---- Controls (object names as named here) ----
  QMenuBar* barre;
  QAction* mnuExpl;
  QAction* mnuAlertes;
  QAction* mnuReinscrire;
  QAction* mnuLisez;
  QMenu* mnuInvOp;
  QAction* mnuSupp;
  QAction* mnumodifier;
  Bouton_Tesk_XP* CmdContatct;
  Bouton_Tesk_XP* CmdContactAlerte;
  ArbreAlertes* TVA;
  Bouton_Tesk_XP* CmdSupprimer;
  QCheckBox* ChkAlSeul;
  QLabel* LblCD;
  QLabel* LblAlerte;
  QLabel* LblContact;
  ComboTypes* CboE;
  Bouton_Tesk_XP* CmdEnrTypeAlerte;
  QComboBox* CboJ;
  QComboBox* CboM;
  QComboBox* CboA;
  QCheckBox* ChkAlAn;
  QLabel* LblAl;
  QCheckBox* ChkUlbo;
  QCheckBox* ChkGA;
  QComboBox* cboAlerte;
  Bouton_Tesk_XP* CmdEnrAlerte;
  QCheckBox* ChkDW;
  QCheckBox* ChkDP;
  Bouton_Tesk_XP* CmdEnregistre;
  Bouton_Tesk_XP* CmdQuitte;

  Connexion Data;  // the editor's connection to Contact.mdb

  // 0 a person is loaded (the next save adds an alert to it), 1 an alert (the save rewrites it).
  int ModeAlerte = 0;
  int EtapeSuppression = 0;
  int EtapeReinscription = 0;

  // Rebuilds the tree from the database and empties the editing fields and the count.
  void RemplirTVA();

  // Commands, public so that every road to them runs the same code.
  void noeudClic(QTreeWidgetItem* noeud, int bouton);
  void ChkAlAn_Click();
  void ChkAlSeul_Click();
  bool enregistrerType();  // registers the typed event type; false when that failed (told)
  void supprimerType();    // the Delete key in CboE
  void CmdEnrTypeAlerte_Click();
  void CmdEnrAlerte_Click();
  void CmdContactAlerte_Click();
  void CmdContatct_Click();
  void importerCarnet();  // the offer of each activation
  void mnumodifier_Click();
  void mnuSupp_Click();
  void CmdSupprimer_Click();
  void mnuReinscrire_Click();
  void CmdEnregistre_Click();
  void mnuExpl_Click();
  void mnuLisez_Click();
  void mnuAlertes_Click();  // the manual search
  // What runs each time the editor becomes the active window: the main windows hidden, then
  // the offer to import the address book.
  void Activation();

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  explicit FrmOptionsUlbo(QWidget* parent);
  ~FrmOptionsUlbo() override;
  void construire();
  void chargement();
  void viderChamps();
  void choisirJourMois(const QString& date);
  void choisirAnnee(int annee);
  QTreeWidgetItem* noeudSelectionne() const;
  void casesACocher(bool afficher);
  QList<QTreeWidgetItem*> noeuds() const;
  void supprimerPersonne(qint64 cle);
  void fermer();
  // Fills CboE with the available event types, keeping what is typed; false when they could not
  // be read (told with quoi, what was not done), the list then left as it was.
  bool lireTypes(const QString& quoi);
  // A birth date asked until it is empty or a date "jj/mm/aaaa"; nullopt when cancelled.
  std::optional<QString> demanderNaissance(const QString& question, const QString& defaut);

  qint64 cleChargee_ = 0;   // ID of the person or alert loaded by the last click; 0 none
  bool activationFaite_ = false;
  bool typesLus_ = false;  // CboE holds the stored types: false after a failed read, until one succeeds
};
