/*
 * Shows the FrmUtile window in French and runs until it ends.
 */
#include "apps/programme.h"
#include "maintenance/frmutile.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtFr;
  preparerProgramme(QStringLiteral("Utile"), qtFr);
  FrmUtile f;
  f.show();
  return app.exec();
}
