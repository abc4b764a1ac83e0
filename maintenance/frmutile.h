#pragma once
// Utile's window: repairs and compacts the database in use, then may start Contact again.
#include <QWidget>

#include "maintenance/reparation.h"

class QLabel;
class QProgressBar;
class QPushButton;

class FrmUtile : public QWidget {
  Q_OBJECT
 public:
  explicit FrmUtile(QWidget* parent = nullptr);

  QLabel* LblInfo = nullptr;
  QPushButton* CmdRepare = nullptr;
  QPushButton* CmdRelancer = nullptr;
  QPushButton* CmdExit = nullptr;
  QPushButton* cmd = nullptr;  // out of sight: takes the focus so that no visible button keeps it
  QProgressBar* Avancement = nullptr;  // moves while a repair runs

  // The database folder in use, read at loading (empty when Contact never settled it).
  QString CheminBase;

  void CmdRepare_Click();
  void CmdRelancer_Click();
  void CmdExit_Click();

  // A repair under way: the window stays drawn and cannot be closed, its buttons wait.
  bool enCours() const { return enCours_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void afficher(const QString& etape);
  reparation::Resultat reparerEnFond();
  bool enCours_ = false;
};
