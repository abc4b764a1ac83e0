#include "envelopes/frmoptions.h"

#include <QApplication>
#include <QCloseEvent>

#include "envelopes/frmplivane.h"

namespace {
FrmOptions* g_instance = nullptr;
}

FrmOptions* FrmOptions::existe() { return g_instance; }

FrmOptions::FrmOptions()
    : DialogueAttente(nullptr, "FrmOptions", QStringLiteral("  Options d'écriture"),
                      QStringLiteral("Les options d'écriture ne sont pas encore disponibles dans cette version.")) {
  g_instance = this;
}

FrmOptions::~FrmOptions() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmOptions::montrer() {
  if (!g_instance) new FrmOptions;
  g_instance->show();
  // The pointer was the hourglass since the command.
  QApplication::restoreOverrideCursor();
}

void FrmOptions::closeEvent(QCloseEvent* e) {
  if (FrmPlivane* p = FrmPlivane::existe()) p->show();
  DialogueAttente::closeEvent(e);
}
