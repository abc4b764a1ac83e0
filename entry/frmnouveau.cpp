#include "entry/frmnouveau.h"

#include <QCloseEvent>
#include <QLabel>

#include "envelopes/enveloppe.h"

namespace {
FrmNouveau* g_instance = nullptr;
}

FrmNouveau* FrmNouveau::existe() { return g_instance; }

FrmNouveau* FrmNouveau::charger(QWidget* parent) {
  if (!g_instance) new FrmNouveau(parent);
  return g_instance;
}

void FrmNouveau::decharger() { delete g_instance; }

FrmNouveau::FrmNouveau(QWidget* parent)
    : DialogueAttente(parent, "FrmNouveau", QString(), QString()) {
  g_instance = this;
  if (plivane::ModeSaisieAdresse == 2) {
    setWindowTitle(QStringLiteral("   Expéditeur"));
    LblAttente->setText(QStringLiteral("La gestion des expéditeurs n'est pas encore disponible dans cette version."));
  } else {
    setWindowTitle(QStringLiteral("    Nouvelle adresse"));
    LblAttente->setText(QStringLiteral("La saisie d'une nouvelle adresse n'est pas encore disponible dans cette version."));
  }
}

FrmNouveau::~FrmNouveau() {
  if (g_instance == this) g_instance = nullptr;
}

void FrmNouveau::afficher() { exec(); }

void FrmNouveau::closeEvent(QCloseEvent* e) {
  plivane::ModeSaisieAdresse = 0;
  DialogueAttente::closeEvent(e);
}
