#pragma once
// The chooser of a town's postal code, when the town has several.
#include <QDialog>

class QLabel;
class QListWidget;

class FrmCode : public QDialog {
  Q_OBJECT
 public:
  static FrmCode* existe();
  static FrmCode* charger(QWidget* parent = nullptr);
  static void decharger();

  QLabel* Label1;
  QListWidget* LstCode;

  // Lists the codes in ascending order under "Nouveau/Quitter" and an empty line.
  void remplir(const QStringList& codes);
  // A click on the entry at this row.
  void choisir(int ligne);

 private:
  explicit FrmCode(QWidget* parent);
  ~FrmCode() override;
};
