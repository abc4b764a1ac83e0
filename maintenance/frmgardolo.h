#pragma once
// Gardolo's window: takes over the data of the two older products into Contact's database.
#include <QWidget>

class Bouton_Tesk_XP;
class QLabel;

class FrmGardolo : public QWidget {
  Q_OBJECT
 public:
  explicit FrmGardolo(QWidget* parent = nullptr);

  Bouton_Tesk_XP* CmdGardoloQuelbrin = nullptr;
  Bouton_Tesk_XP* CmdGardoloPlivane = nullptr;
  Bouton_Tesk_XP* CmdQuitter = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;

  int GardoloPlivane = 0;
  int GardoloQuelbrin = 0;

  void CmdGardoloPlivane_Click();
  void CmdGardoloQuelbrin_Click();
  void CmdQuitter_Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Activate();
  void noter();
  bool active_ = false;
};
