#pragma once
// The new-address and sender dialog of the envelope window, opened in one of its two modes
// (ModeSaisieAdresse: 1 new address, 2 senders). This version opens its window only; it
// types no address and manages no sender yet.
#include "envelopes/attente.h"

class FrmNouveau : public DialogueAttente {
  Q_OBJECT
 public:
  static FrmNouveau* existe();
  static FrmNouveau* charger(QWidget* parent = nullptr);
  static void decharger();
  // Modal; the dialog is unloaded when it closes.
  void afficher();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  explicit FrmNouveau(QWidget* parent);
  ~FrmNouveau() override;
};
