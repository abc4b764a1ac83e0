#include "apps/programme.h"
#include "common/frmdepart.h"
#include "common/icones.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtFr;
  preparerProgramme(QStringLiteral("Contact"), qtFr);
  // Every window of the program bears its picture.
  QApplication::setWindowIcon(icones::programme());
  // The start window settles the data and loads the main windows; a refused start ends here.
  if (!FrmDepart::demarrer()) return 0;
  return app.exec();
}
