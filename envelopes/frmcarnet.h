#pragma once
// The address book of the envelope window: the contacts of a category that the user may see
// and that have a first address line, the chosen one previewed as it will print. In single
// mode "Ecrire" puts it on the envelope; in multiple mode (ImpressionMultiple 1) it lays out
// every ticked contact into AdressesMultiples for the multiple printing. It also modifies and
// deletes contacts, keeping the main window's tree in line.
#include <QDialog>

class Bouton_Tesk_XP;
class Etiquette_Tesk;
class HLBPanel;
class QListWidget;
class Connexion;

namespace plivane {
// The category position of the user's last mouse press on the list; kept for the run.
inline int IndexCategorieCarnet = 0;
// The entry previewed, as listed.
inline QString NomCarnet;
}  // namespace plivane

class FrmCarnet : public QDialog {
  Q_OBJECT
 public:
  static FrmCarnet* existe();
  // Modal; returns when it is closed. In multiple mode ImpressionMultiple stays 1 only when
  // "Ecrire" laid out ticked addresses.
  static void montrer(QWidget* parent);

  HLBPanel* HLBPanel1;
  QListWidget* LstCat;
  QListWidget* LstNom;
  QListWidget* LstNomC;
  Etiquette_Tesk* EtqA;
  Bouton_Tesk_XP* CmdModifier;
  Bouton_Tesk_XP* CmdSupprime;
  Bouton_Tesk_XP* CmdAnnuler;
  Bouton_Tesk_XP* CmdOuvrir;

  void lister();     // click on LstCat
  void apercu();     // click on LstNom
  void ecrire();     // CmdOuvrir
  void supprimer();  // CmdSupprime
  void annuler();    // CmdAnnuler
  void modifier();   // CmdModifier: ModifierContact

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;  // close box and Escape
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit FrmCarnet(QWidget* parent);
  ~FrmCarnet() override;
  void activation();
  void viderApercu();
  qint64 cleChoisie() const;
  void retirerEntree(int position);
  int insererEntree(const QString& nom, qint64 cle);
  // The main window's connection on Adresse, or one of our own without the main window.
  Connexion& donnees();
  Connexion* propre_ = nullptr;
  bool ecrit_ = false;
  bool occupe_ = false;
};
