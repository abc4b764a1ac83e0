#pragma once
// The separator dialog: the character put between the digit pairs of every telephone number.
// OK leaves the new separator in g::LiaisonTel and in Liaison.cfg; Annuler (or any other way
// of closing) puts the separator back as it was and writes nothing.
#include <QDialog>
#include <QVector>

class Bouton_Tesk_XP;
class QLabel;
class QRadioButton;

class FrmLiaison : public QDialog {
  Q_OBJECT
 public:
  explicit FrmLiaison(QWidget* parent = nullptr);

  QLabel* Label1;
  QVector<QRadioButton*> OptL;  // OptL_0 .. OptL_4
  QVector<QLabel*> Labels;      // Label2 .. Label6
  QLabel* Lbl;                  // the preview
  Bouton_Tesk_XP* CmdAnn;
  Bouton_Tesk_XP* CmdOK;

  void reject() override;

 private:
  void OptL_Click(int index);
  void afficher();
  void CmdOK_Click();
  QString ancienne_;
};
