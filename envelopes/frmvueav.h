#pragma once
// The print preview: the envelope's comment, sender and address drawn at 1/1.18 of their
// place on the envelope, until a click anywhere closes it.
#include <QDialog>

#include "envelopes/disposition.h"

class Etiquette_Tesk;
class QLabel;

class FrmVueAV : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kLargeurDesign = 10560;  // twips: a DL envelope at 1/1.18
  static constexpr int kHauteurDesign = 5280;

  static FrmVueAV* existe();
  // Draws the envelope and shows the preview modally; it is unloaded when this returns.
  static void montrer(const enveloppe::Entree& e, QWidget* parent = nullptr);

  QLabel* PctVA;
  Etiquette_Tesk* Etiquette_Tesk1;  // stamp box
  QLabel* Label1;                   // "Cliquez n'importe où pour fermer"
  QLabel* Image1;
  // What was drawn, in millimetres on the preview.
  QList<enveloppe::Ligne> lignes;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit FrmVueAV(const enveloppe::Entree& e, QWidget* parent);
  ~FrmVueAV() override;
};
