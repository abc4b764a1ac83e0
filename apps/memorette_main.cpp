#include "apps/programme.h"
#include "notes/frmmemorette.h"

// The argument "auto" of the start entry is not read.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtFr;
  preparerProgramme(QStringLiteral("Memorette"), qtFr);
  // All the notes may be hidden: only the quit entry ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  FrmMemorette* memorette = FrmMemorette::demarrer();
  if (!memorette) return 0;
  const int r = app.exec();
  delete memorette;
  return r;
}
