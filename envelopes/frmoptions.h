#pragma once
// The writing options of the envelopes (fonts, line options, shortcut). This version opens
// its window only; the envelope window comes back when it closes.
#include "envelopes/attente.h"

class FrmOptions : public DialogueAttente {
  Q_OBJECT
 public:
  static FrmOptions* existe();
  // Not modal.
  static void montrer();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  FrmOptions();
  ~FrmOptions() override;
};
