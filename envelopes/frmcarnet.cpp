#include "envelopes/frmcarnet.h"

#include <QCloseEvent>

#include "envelopes/enveloppe.h"

namespace {
FrmCarnet* g_instance = nullptr;
}

FrmCarnet* FrmCarnet::existe() { return g_instance; }

FrmCarnet::FrmCarnet(QWidget* parent)
    : DialogueAttente(parent, "FrmCarnet", QStringLiteral("  Carnet d'adresses"),
                      QStringLiteral("Le carnet d'adresses n'est pas encore disponible dans cette version.")) {
  g_instance = this;
}

FrmCarnet::~FrmCarnet() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmCarnet::montrer(QWidget* parent) { (new FrmCarnet(parent))->exec(); }

void FrmCarnet::closeEvent(QCloseEvent* e) {
  // Nothing ticked: no multiple printing follows.
  plivane::ImpressionMultiple = 0;
  DialogueAttente::closeEvent(e);
}
