#pragma once
// The magnifier: a black full-screen window showing the selected contact's name and numbers
// in very large print; a click anywhere brings the main window back.
#include <QWidget>

class QLabel;

class FrmLoupe : public QWidget {
  Q_OBJECT
 public:
  static FrmLoupe* existe();
  // Loads it hidden when it is not loaded (its loading sizes it to the screen).
  static FrmLoupe* charger();
  static void decharger();

  QLabel* LblNLoupe;
  QLabel* LblTel;
  QLabel* LblPLoupe;
  QLabel* LblTelT;
  QLabel* LblPTLoupe;
  QLabel* LblPort;
  QLabel* LblPoLoupe;
  QLabel* LblFax;
  QLabel* LblFLoupe;
  QLabel* LblExit;

  // Design size in twips.
  static constexpr int kLargeurDesign = 9495;
  static constexpr int kHauteurDesign = 7290;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  // Closed by the system (Alt+F4): the main window comes back all the same.
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  FrmLoupe();
  ~FrmLoupe() override;
  void chargement();
  void fermer();
};
