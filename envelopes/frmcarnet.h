#pragma once
// The address book of the envelope window. This version opens its window only: it writes no
// address, and a multiple printing opened on it ends without printing.
#include "envelopes/attente.h"

class FrmCarnet : public DialogueAttente {
  Q_OBJECT
 public:
  static FrmCarnet* existe();
  // Modal; returns when it is closed (ImpressionMultiple says whether a run follows).
  static void montrer(QWidget* parent);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  explicit FrmCarnet(QWidget* parent);
  ~FrmCarnet() override;
};
