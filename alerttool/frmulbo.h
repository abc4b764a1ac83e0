#pragma once
// The alert tool's one window: the due alerts in a themed list, the blinking mark when one
// comes in two days or less, the choice among six themes kept in Alarme.ini, the close button.
#include <QColor>
#include <QLabel>
#include <QWidget>
#include <array>

#include "alerttool/listealertes.h"

class Bouton_Tesk_XP;
class QPlainTextEdit;
class QRadioButton;
class QTimer;

// The round mark Shp: a filled circle of one colour.
class Pastille : public QWidget {
  Q_OBJECT
 public:
  explicit Pastille(QWidget* parent = nullptr);
  QColor couleur() const { return couleur_; }
  void setCouleur(const QColor& c);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor couleur_ = QColor(255, 0, 0);
};

class FrmUlbo : public QWidget {
  Q_OBJECT
 public:
  // The program's start: reads the settings, lists the due alerts and starts Memorette when a
  // note is due and tied to the alerts. The window, filled and not yet shown, when something is
  // due; nullptr when the program ends (nothing due, no database).
  static FrmUlbo* demarrer();
  static FrmUlbo* instance();
  ~FrmUlbo() override;

  QLabel* Image1 = nullptr;
  QLabel* LblDate = nullptr;
  QLabel* LblEv = nullptr;
  Pastille* Shp = nullptr;
  Bouton_Tesk_XP* CmdQuitte = nullptr;
  QLabel* Lbl = nullptr;
  QPlainTextEdit* TxtUlbo = nullptr;
  Bouton_Tesk_XP* CmdA = nullptr;
  QLabel* LblA = nullptr;
  std::array<QRadioButton*, ulbo::kNombreThemes> Opt{};
  QTimer* Timer = nullptr;

  int AspectAlerte() const { return options_.aspectAlerte; }

  // Activation: selects the theme's option button (which applies and stores the theme when
  // the selection changes) and gives the focus to the close button.
  void Form_Activate();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  explicit FrmUlbo(const ulbo::Depart& depart);
  void CmdA_Click();
  void Opt_Click(int index);
  void Timer_Timer();

  alarme::Options options_;
  bool activation_ = false;   // the theme command runs from the activation, not the user
  bool ecritureSignalee_ = false;
};
