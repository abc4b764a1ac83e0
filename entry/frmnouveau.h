#pragma once
// The new-address and sender dialog of the envelope window, opened in one of its two modes
// (ModeSaisieAdresse: 1 new address, 2 senders). In address mode the typed address goes on
// the envelope ("Ecrire") or becomes a contact ("Enregistrer"); in sender mode the stored
// senders of table Expediteur are browsed, created, modified, deleted, and one is ticked as
// the default sender (Defaut.ini).
#include <QDialog>

#include "entry/saisieadresse.h"

class Bouton_Tesk_XP;
class Connexion;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace nouveau {
inline bool NouvelExpediteur = false;  // a new sender is being typed
inline int SaisieExpediteur = 0;       // 1 from "Nouveau" until the next list click
}  // namespace nouveau

class FrmNouveau : public QDialog, public DialogueAdresse {
  Q_OBJECT
 public:
  static FrmNouveau* existe();
  static FrmNouveau* charger(QWidget* parent = nullptr);
  static void decharger();
  // Modal; the dialog is unloaded when it closes.
  void afficher();

  ComboTitres* CboTitre;
  Bouton_Tesk_XP* CmdPurge;
  Bouton_Tesk_XP* CmdCP;
  QLabel* Image1;
  QLabel* Image2;
  QLabel* Img;
  QLabel* LblListe;
  QListWidget* LstExp;
  QLabel* LblInfo;
  Bouton_Tesk_XP* CmdNew;
  Bouton_Tesk_XP* CmdNouveau;
  Bouton_Tesk_XP* CmdModifie;
  Bouton_Tesk_XP* CmdEnregistre;
  Bouton_Tesk_XP* CmdSupprime;
  Bouton_Tesk_XP* CmdEcrire;
  Bouton_Tesk_XP* CmdAnnule;

  int DialogueActif = 0;

  // Handlers.
  void nouveauExpediteur();  // CmdNouveau
  void modifierExpediteur();  // CmdModifie
  void enregistrer();        // CmdEnregistre
  void supprimerExpediteur();  // CmdSupprime
  void ecrire();             // CmdEcrire
  void annuler();            // CmdAnnule
  void nouvelle();           // CmdNew
  void clicListe();          // the current item of LstExp changed
  void coche(QListWidgetItem* item);  // the user ticked or unticked an item
  void choisirOrdre(int k);  // Opt(k) or its picture clicked by the user

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit FrmNouveau(QWidget* parent);
  ~FrmNouveau() override;
  bool modeExpediteur() const;
  void activation();
  void remplirListe();
  void viderChamps();
  void verrouiller(bool verrou);
  void etatConsultation();
  QListWidgetItem* itemCoche() const;
  qint64 cleCourante() const;
  Connexion& donnees();
  QString texteEntreeZero() const;
  // Focus on the first empty required field; false when all three are filled.
  bool champManquant();

  Connexion* propre_ = nullptr;
  qint64 cleModifiee_ = 0;    // the sender "Modifier" opened
  bool remplissage_ = false;  // RemplissageListe
  bool programme_ = false;    // ticks and options set by the program run nothing
};
