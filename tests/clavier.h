#pragma once
// Text typed into a widget key by key, as an input method hands it over: accented letters,
// full-width and other scripts' digits, characters outside the BMP (one key each, both halves
// of the pair in its text). QTest::keyClicks types ASCII only.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace clavier {

inline void taper(QWidget* w, const QString& texte) {
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const qsizetype n = texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate() ? 2 : 1;
    const QString touche = texte.mid(i, n);
    i += n - 1;
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, touche);
    QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, touche);
    QApplication::sendEvent(w, &appui);
    QApplication::sendEvent(w, &relache);
  }
}

}  // namespace clavier
