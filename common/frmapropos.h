#pragma once
// The about box: the program's name, version and date, opened modally by both main windows and
// closed by its own "x" button.
#include <QDialog>

class Bouton_Tesk_XP;
class HLBPanel;
class QLabel;
class QPushButton;

class FrmAPROPOS : public QDialog {
  Q_OBJECT
 public:
  static FrmAPROPOS* existe();
  static FrmAPROPOS* charger(QWidget* parent = nullptr);
  static void decharger();
  // Shows it modally; it is unloaded when it closes.
  static void montrer(QWidget* parent = nullptr);

  HLBPanel* Panel;
  QLabel* Label4;
  QLabel* Lblversion;
  QLabel* Label3;
  Bouton_Tesk_XP* Bouton_Tesk_XP1;
  QPushButton* cmdf;  // outside the visible area: it holds the focus, and does nothing
  QLabel* Image1;
  QLabel* Image2;
  QLabel* Image3;
  QLabel* Image4;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  explicit FrmAPROPOS(QWidget* parent);
  ~FrmAPROPOS() override;
};
