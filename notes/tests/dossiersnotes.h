#pragma once
// What the Memorette tests share: a fresh program folder with a private runtime folder (the
// single-copy lock), named by the environment; reading and writing the files there.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace dossiersnotes {

// A new temporary folder in dir; returns its program folder.
inline QString preparer(std::unique_ptr<QTemporaryDir>& dir) {
  dir = std::make_unique<QTemporaryDir>();
  const QString prog = dir->filePath("prog");
  QDir().mkpath(prog);
  QDir().mkpath(dir->filePath("run"));
  QFile::setPermissions(dir->filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
  qputenv("XDG_RUNTIME_DIR", dir->filePath("run").toUtf8());
  return prog;
}

inline QByteArray contenu(const QString& f) {
  QFile x(f);
  return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray("<absent>");
}
inline void ecrire(const QString& f, const QByteArray& b) {
  QFile x(f);
  QVERIFY(x.open(QIODevice::WriteOnly));
  x.write(b);
}
// Item k (from 1) of the line of Memorette.cfg.
inline QString item(const QString& cfg, int k) {
  return QString::fromLatin1(contenu(cfg)).trimmed().split(',').value(k - 1);
}

}  // namespace dossiersnotes
