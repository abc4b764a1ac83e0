#pragma once
// The alert editor, opened modally by the main window's button bar. Its people, event types
// and alerts are not part of this version yet: opening it tells the user so.
class QWidget;

class FrmOptionsUlbo {
 public:
  // Shows the editor modally and returns when it is closed.
  static void montrer(QWidget* parent);
};
