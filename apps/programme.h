#pragma once
// What every program sets up before its first window: its name, French dates and Qt's own
// dialogs in French (so that Yes/No read "Oui"/"Non"), and the title of its message boxes.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/dialogues.h"

inline void preparerProgramme(const QString& nom, QTranslator& qtFr) {
  QApplication::setApplicationName(nom);
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  if (qtFr.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtFr);
  dialogues::setTitreProgramme(nom);
}
