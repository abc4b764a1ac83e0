/*
 * Starts the Gardolo maintenance window and returns the event loop's exit code.
 */
#include "apps/programme.h"
#include "maintenance/frmgardolo.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtFr;
  preparerProgramme(QStringLiteral("Gardolo"), qtFr);
  FrmGardolo f;
  f.show();
  return app.exec();
}
