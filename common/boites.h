#pragma once
// Short forms of the message boxes of the start-up and the Options commands, and the two
// characters their texts are built with.
#include <QString>

#include "platform/dialogues.h"

namespace boites {

inline const QChar LF = QLatin1Char('\n');
inline const QChar Q = QLatin1Char('"');

inline void info(const QString& t, QWidget* w) {
  dialogues::message(t, dialogues::Icone::Information, dialogues::Boutons::OK, {}, w);
}
inline void critique(const QString& t, QWidget* w) {
  dialogues::message(t, dialogues::Icone::Critique, dialogues::Boutons::OK, {}, w);
}
// Yes/No box; true for Yes.
inline bool oui(const QString& t, dialogues::Icone icone, QWidget* w) {
  return dialogues::message(t, icone, dialogues::Boutons::OuiNon, {}, w) == dialogues::Reponse::Oui;
}

}  // namespace boites
