#pragma once
// Utile's window: repairs and compacts the database in use, then may start Contact again.
#include <QWidget>

class QLabel;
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

  // The database folder in use, read at loading (empty when Contact never settled it).
  QString CheminBase;

  void CmdRepare_Click();
  void CmdRelancer_Click();
  void CmdExit_Click();

 private:
  void afficher(const QString& etape);
};
