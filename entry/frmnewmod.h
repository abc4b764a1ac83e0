#pragma once
// The contact entry dialog, for a new contact or a modification. It never writes the contact's
// own row: its save fills the contact record buffer (g::NomFiche ...), learns the town, and
// closes; the window that opened it writes the row (fiche::ecrireLigne).
//
// Each opening is a fresh load: charger(), fill and switch the controls, afficher(); when
// afficher() returns the dialog is gone.
#include <QDate>
#include <QDialog>
#include <QVariantList>
#include <functional>
#include <optional>

#include "entry/saisieadresse.h"
#include "platform/recordset.h"

class Bouton_Tesk_XP;
class QCheckBox;
class QLabel;
class QListWidget;
class QToolButton;

class FrmNewMod : public QDialog, public DialogueAdresse {
  Q_OBJECT
 public:
  static FrmNewMod* existe();
  // Loads the dialog (its loading fills the title, town and category lists).
  static FrmNewMod* charger(QWidget* parent = nullptr);
  static void decharger();
  // Shows the dialog modally; it is unloaded when this returns. A category list that its
  // loading could not read is told first.
  void afficher();

  // Fills every field from an Adresse row (26 values by position), for a modification: the
  // alert box is hidden for a contact already followed by the alerts.
  void remplir(const QVariantList& ligne);
  // Ticks the entries of LstCat named by a category list text (exact comparison); a name that
  // the list lacks (it could not be read) is added to it, so that a save writes it back.
  void cocherCategories(const QString& texte);
  QStringList categoriesCochees() const;

  QLabel* LblNewName;
  QLineEdit* txtName;
  QLineEdit* TxtPhone;
  QLineEdit* TxtPhoneT;
  QLineEdit* TxtPort;
  QLineEdit* TxtFax;
  QLineEdit* TxtMail;
  QLineEdit* TxtWeb;
  QLineEdit* TxtDN;
  QToolButton* DTP;
  QCheckBox* ChkR[2];
  QCheckBox* ChkDP;
  QCheckBox* ChkAl;
  QLabel* LblAl;
  QLabel* Label4;
  QLabel* Label5;
  Bouton_Tesk_XP* CmdPhoto;
  QComboBox* CboCat;
  QListWidget* LstCat;
  Bouton_Tesk_XP* CmdEnrCat;
  Bouton_Tesk_XP* CmdModSup;
  ComboTitres* CboTitre;
  Bouton_Tesk_XP* CmdPurge;
  Bouton_Tesk_XP* CmdCP;
  QLabel* Image2;
  QLabel* Image3;
  Bouton_Tesk_XP* CmdOK;
  Bouton_Tesk_XP* CmdEnregistre;
  Bouton_Tesk_XP* CmdAnnule;

  // The dialog's own connection: it reads Ville and the categories of Adresse, and carries
  // the town upkeep and the category renames.
  Connexion Data;

  // The opener's write, run by a save once the buffer is filled: true closes the dialog, false
  // (the user was told) keeps it open with its fields.
  std::function<bool()> ecriture;
  // The write most openers give it: the buffer through c as a new contact (cle 0) or into the
  // row of cle, with its town, in one transaction; a failure is told over the dialog, which
  // stays open with what was typed. cle then receives the row's key and ecrit whether it was
  // written (both must outlive afficher()). dansAlertes: the person joins the alerts whatever
  // the dialog's box says.
  void ecrireDans(Connexion& c, qint64& cle, bool& ecrit, bool dansAlertes = false);

  // Handlers, public so that every way of reaching them runs the same code.
  void enregistrer();           // CmdOK "Enregistrer"
  void ecrireEtEnregistrer();   // CmdEnregistre "Ecrire et enregistrer"
  void annuler();               // CmdAnnule
  void choisirPhoto();          // CmdPhoto
  void enregistrerCategorie();  // CmdEnrCat
  void modifierCategorie();     // CmdModSup
  void rechercherCodePostal();  // CmdCP
  void choisirVille(int index);  // an entry of CboVille picked
  void choisirDate(const QDate& date);  // the calendar closed on a date
  QDate dateCalendrier() const { return dateDTP_; }

  // The close box and Escape: leaving without a save.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit FrmNewMod(QWidget* parent);
  ~FrmNewMod() override;
  void construire();
  void chargement();
  // Fills both category lists; when they cannot be read, they offer "Favoris" and the names of
  // cochees alone, and the failure is returned for the caller to tell.
  std::optional<ErreurBase> remplirCategories(const QStringList& cochees);
  // Tells a category list that could not be read, and what the dialog offers instead.
  void signalerCategories(const ErreurBase& e);
  void completerCategorie(const QString& texte);
  void afficherCalendrier();
  // The birth date box is left with a date written jj/mm/aaaa, nothing, or the date read from
  // the contact's row.
  void verifierDate();

  QDate dateDTP_;
  QString dateLue_;  // the birth date as the row held it (modification)
  QString saisieCat_;  // the text typed in CboCat before the last change
  std::optional<ErreurBase> listeNonLue_;  // the loading's failed read, told when the dialog opens
  bool enregistre_ = false;
  bool occupe_ = false;
};
