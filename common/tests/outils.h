#pragma once
// Small helpers shared by the tests of common/: raw files and scripted boxes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <memory>

#include "platform/dialogues.h"

namespace outils {

// A file's bytes, "<absent>" when it cannot be read.
inline QByteArray contenu(const QString& f) {
  QFile x(f);
  return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray("<absent>");
}
inline void ecrireBrut(const QString& f, const QByteArray& b) {
  QDir().mkpath(QFileInfo(f).absolutePath());
  QFile x(f);
  QVERIFY(x.open(QIODevice::WriteOnly));
  x.write(b);
}
// A one-path settings file as written: the path in quotes, CR LF.
inline QByteArray ligneChemin(const QString& p) { return "\"" + p.toUtf8() + "\"\r\n"; }

// Texts of the message boxes shown (the input boxes and choosers aside).
inline QStringList messages() {
  QStringList l;
  for (const auto& b : dialogues::script::boites())
    if (b.genre == dialogues::Genre::Message) l << b.texte;
  return l;
}
// Yes/No boxes take the given answers in turn, then No (so that no test loops); others OK.
inline void repondre(QList<dialogues::Reponse> reponses) {
  auto file = std::make_shared<QList<dialogues::Reponse>>(std::move(reponses));
  dialogues::script::surMessage([file](const dialogues::Boite& b) {
    if (b.boutons != dialogues::Boutons::OuiNon) return dialogues::Reponse::OK;
    return file->isEmpty() ? dialogues::Reponse::Non : file->takeFirst();
  });
}

}  // namespace outils
