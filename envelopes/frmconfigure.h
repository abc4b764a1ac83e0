#pragma once
// The print configuration: the printer, the orientation of the sheet and, in landscape, the
// part printed first and the envelope's place in the feeder. This version holds these choices
// only (the offsets and their previews are not there yet). Not modal; the envelope window
// comes back when it closes.
#include <QDialog>

class Bouton_Tesk_XP;
class QComboBox;
class QLabel;
class QRadioButton;

class FrmConfigure : public QDialog {
  Q_OBJECT
 public:
  static FrmConfigure* existe();
  static void montrer();

  QLabel* Label1;
  QComboBox* CboPrint;
  QLabel* Label8;
  QRadioButton* Opt1;
  QRadioButton* Opt2;
  QLabel* LblNote;
  QRadioButton* OptG;
  QRadioButton* OptD;
  QWidget* PctOpt;
  QLabel* LblE;
  QRadioButton* OptH;
  QRadioButton* OptM;
  QRadioButton* OptB;
  Bouton_Tesk_XP* CmdAnnule;
  Bouton_Tesk_XP* CmdQuitter;

  void CmdQuitter_Click();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  FrmConfigure();
  ~FrmConfigure() override;
  void orientation();
};
