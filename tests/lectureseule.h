#pragma once
// A database file made read-only for this user, as the tests of the writing commands need it:
// the permission bits, or for root (who passes them) the immutable flag of the file and of its
// folder. A settings file made unreadable for this user (Illisible).
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <cerrno>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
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

namespace detail {
// The capabilities that let root read and search whatever the permission bits say, taken out of
// (or put back into) this thread's effective set; the permitted set keeps them.
inline bool passeDroits(bool oui) {
  __user_cap_header_struct entete{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct donnees[2]{};
  if (::syscall(SYS_capget, &entete, donnees) != 0) return false;
  const __u32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  if (oui)
    donnees[0].effective |= donnees[0].permitted & bits;
  else
    donnees[0].effective &= ~bits;
  return ::syscall(SYS_capset, &entete, donnees) == 0;
}
}  // namespace detail

// While it lives, the file reads as it does for a user without the right to read it: no
// permission bits, and for root, whom they do not stop, this thread (the test's, where the
// programs' windows read their files) without the capabilities that pass them. actif() is false
// where it could not be done (the test is then skipped). The file's bytes are not touched.
class Illisible {
 public:
  explicit Illisible(const QString& fichier) : fichier_(fichier), avant_(QFile::permissions(fichier)) {
    QFile::setPermissions(fichier_, QFileDevice::Permissions());
    if (::geteuid() == 0) retire_ = detail::passeDroits(false);
    const int fd = ::open(QFile::encodeName(fichier_).constData(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    actif_ = fd < 0 && errno == EACCES;
  }
  ~Illisible() {
    if (retire_) detail::passeDroits(true);
    QFile::setPermissions(fichier_, avant_);
  }
  Illisible(const Illisible&) = delete;
  Illisible& operator=(const Illisible&) = delete;
  bool actif() const { return actif_; }

 private:
  QString fichier_;
  QFileDevice::Permissions avant_;
  bool retire_ = false;
  bool actif_ = false;
};

}  // namespace lectureseule
