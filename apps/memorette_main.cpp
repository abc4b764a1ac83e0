#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "notes/frmmemorette.h"
#include "platform/dialogues.h"

// The argument "auto" of the start entry is not read.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Memorette"));
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  QTranslator qtFr;
  if (qtFr.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtFr);
  dialogues::setTitreProgramme(QStringLiteral("Memorette"));
  // All the notes may be hidden: only the quit entry ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  FrmMemorette* memorette = FrmMemorette::demarrer();
  if (!memorette) return 0;
  const int r = app.exec();
  delete memorette;
  return r;
}
