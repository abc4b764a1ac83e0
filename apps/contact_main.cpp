#include "apps/programme.h"
#include "common/frmdepart.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtFr;
  preparerProgramme(QStringLiteral("Contact"), qtFr);
  // The start window settles the data and loads the main windows; a refused start ends here.
  if (!FrmDepart::demarrer()) return 0;
  return app.exec();
}
