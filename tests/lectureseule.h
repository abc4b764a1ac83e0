#pragma once
// A database file made read-only for this user, as the tests of the writing commands need it:
// the permission bits, or for root (who passes them) the immutable flag of the file and of its
// folder.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lectureseule {

inline bool immuable(const QString& chemin, bool oui) {
  const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY);
  if (fd < 0) return false;
  int drapeaux = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &drapeaux) == 0;
  if (ok) {
    drapeaux = oui ? (drapeaux | FS_IMMUTABLE_FL) : (drapeaux & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &drapeaux) == 0;
  }
  ::close(fd);
  return ok;
}
// False when this file system offers no way to do it (the test is then skipped).
inline bool proteger(const QString& fichier) {
  const QString dossier = QFileInfo(fichier).absolutePath();
  QFile::setPermissions(fichier, QFile::ReadOwner | QFile::ReadUser);
  QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
  if (!QFileInfo(fichier).isWritable() && !QFileInfo(dossier).isWritable()) return true;
  return immuable(fichier, true) && immuable(dossier, true);
}
inline void liberer(const QString& fichier) {
  const QString dossier = QFileInfo(fichier).absolutePath();
  immuable(dossier, false);
  immuable(fichier, false);
  QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile::setPermissions(fichier, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace lectureseule
