#pragma once
// The window size dialog: a slider sets the screen height (in pixels) the two main windows are
// laid out for; the main window's height follows as a preview. "OK" saves the value in
// ZkColor.ini and offers to restart at once; "Annuler" puts everything back.
#include <QDialog>
#include <QSize>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class FrmTaillepg : public QDialog {
  Q_OBJECT
 public:
  static FrmTaillepg* existe();
  static FrmTaillepg* charger(QWidget* parent = nullptr);
  static void decharger();

  QSlider* SLD;
  QLineEdit* LBLValeur;
  QPushButton* CmdOK;
  QPushButton* Cmdann;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label4;
  QLabel* Label5;

  // "OK" answered Yes to the restart question.
  bool redemarrageDemande() const { return redemarrage_; }

  // Values of the run: the size the windows run with, the size saved for the next start while
  // one waits, and whether one waits.
  inline static int TailleEnCours = 0;
  inline static int TailleEnAttente = 0;
  inline static int ChangementEnAttente = 0;
  // The screen in pixels; an empty size takes the real one (the tests set another).
  inline static QSize ecranForce;
  static QSize ecran();

  // Escape acts as "Annuler": the dialog closes only through its two buttons.
  void reject() override;

 private:
  explicit FrmTaillepg(QWidget* parent);
  ~FrmTaillepg() override;
  void SLD_Change(int valeur);
  void LBLValeur_Change(const QString& texte);
  void CmdOK_Click();
  void Cmdann_Click();
  bool redemarrage_ = false;
  bool chargement_ = false;  // the loading places the slider: not a value the user chose
};
