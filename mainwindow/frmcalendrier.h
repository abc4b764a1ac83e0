#pragma once
// A month calendar opened on today's date, to look at dates; closed by its "OK" button.
#include <QDialog>

class QCalendarWidget;
class QPushButton;

class FrmCalendrier : public QDialog {
  Q_OBJECT
 public:
  static FrmCalendrier* existe();
  static FrmCalendrier* charger(QWidget* parent = nullptr);
  static void decharger();
  // Shows it modally; it is unloaded when it closes.
  static void montrer(QWidget* parent = nullptr);

  QCalendarWidget* MonthView;
  QPushButton* CmdSort;

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  explicit FrmCalendrier(QWidget* parent);
  ~FrmCalendrier() override;
};
