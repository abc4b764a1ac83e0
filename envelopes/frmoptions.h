#pragma once
// The writing options of the envelopes: fonts, sizes, bold and alignment of the sender and of
// the address, the blank and bold lines of the address, the sender switch, the print shortcut
// and the postal-code/town link text. Not modal; the envelope window comes back when it
// closes, restyled on confirmation.
#include <QDialog>

class Bouton_Tesk_XP;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmOptions : public QDialog {
  Q_OBJECT
 public:
  static FrmOptions* existe();
  // Not modal.
  static void montrer();

  QComboBox* CboPolicesE;
  QComboBox* CboPolicesA;
  QLabel* LblPolicesE;
  QLabel* LblPolicesA;
  QLabel* LblPolices;
  QComboBox* CboTailleE;
  QComboBox* CboTailleA;
  QCheckBox* ChkGE;
  QCheckBox* ChkGA;
  QRadioButton* OptE[3];
  QRadioButton* OptA[3];
  QCheckBox* ChkM;
  QCheckBox* ChkN;
  QCheckBox* ChkSL;
  QCheckBox* ChkSLP;
  QCheckBox* ChkSLD;
  QCheckBox* ChkPLG;
  QCheckBox* ChkDLG;
  QComboBox* CboR;
  QLineEdit* TxtLiaison;
  Bouton_Tesk_XP* CmdAnnuler;
  Bouton_Tesk_XP* CmdQuitter;
  QPushButton* CmdF;

  int DialogueActif = 0;

  void CmdQuitter_Click();
  void CmdAnnuler_Click();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  FrmOptions();
  ~FrmOptions() override;
  void clicCase(QCheckBox* c);
  int RaccourciOuverture = 0, AlignEOuverture = 0, AlignAOuverture = 0;
  bool fermeParBouton_ = false;
  bool fermeture_ = false;  // inside closeEvent: reject() only hides
};
