#pragma once
// The custom envelope size, typed in millimetres.
#include <QDialog>

class Bouton_Tesk_XP;
class HLBPanel;
class QLabel;
class QLineEdit;

class FrmTaille : public QDialog {
  Q_OBJECT
 public:
  static FrmTaille* existe();
  // Loads the dialog on the current size, shows it modally; it is unloaded when this returns.
  static void montrer(QWidget* parent);

  HLBPanel* Panel;
  QLabel* Label1;  // "en millimètres"
  QLabel* Label2;  // "Hauteur ="
  QLabel* Label3;  // "Largeur ="
  QLineEdit* TxtH;
  QLineEdit* TxtL;
  Bouton_Tesk_XP* CmdOK;

  void CmdOK_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit FrmTaille(QWidget* parent);
  ~FrmTaille() override;
};
