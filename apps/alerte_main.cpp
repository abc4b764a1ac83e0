#include "alerttool/frmulbo.h"
#include "apps/programme.h"

// The argument "auto" of the start entry is not read. Several copies may run at once, each
// with its own list.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtFr;
  preparerProgramme(QStringLiteral("Alerte"), qtFr);
  FrmUlbo* f = FrmUlbo::demarrer();
  if (!f) return 0;
  f->show();
  const int r = app.exec();
  delete f;
  return r;
}
