#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "common/frmdepart.h"
#include "common/icones.h"
#include "platform/dialogues.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Contact"));
  // Every window of the program bears its picture.
  QApplication::setWindowIcon(icones::programme());
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Qt's own dialogs in French, so that Yes/No read "Oui"/"Non".
  QTranslator qtFr;
  if (qtFr.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtFr);
  dialogues::setTitreProgramme(QStringLiteral("Contact"));
  // The start window settles the data and loads the main windows; a refused start ends here.
  if (!FrmDepart::demarrer()) return 0;
  return app.exec();
}
