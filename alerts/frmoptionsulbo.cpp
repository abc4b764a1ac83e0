#include "alerts/frmoptionsulbo.h"

#include "platform/dialogues.h"

void FrmOptionsUlbo::montrer(QWidget* parent) {
  dialogues::information(QStringLiteral("Le module des alertes n'est pas disponible dans cette version."), {}, parent);
}
