#pragma once
// A disk that fails to read one file: while a Panne lives, every read of that file by SQLite's
// own unix VFS fails with EIO, as a failing disk or a broken network share makes it fail. The
// hook is the VFS's system-call table, so the engine's whole path from the system's error on is
// the real one. Only SQLite's reads are touched: the test's own reads of the file still work.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

namespace pannedisque {

namespace detail {
using Pread = ssize_t (*)(int, void*, size_t, off_t);
using Read = ssize_t (*)(int, void*, size_t);
struct Etat {
  QByteArray cible;  // the failing file, as /proc names it
  Pread pread = nullptr, pread64 = nullptr;
  Read read = nullptr;
  bool installe = false;
};
inline Etat& etat() {
  static Etat e;
  return e;
}
inline bool visee(int fd) {
  const QByteArray& cible = etat().cible;
  if (cible.isEmpty()) return false;
  char lien[64];
  std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
  char nom[4096];
  const ssize_t n = ::readlink(lien, nom, sizeof nom);
  return n == cible.size() && QByteArray(nom, int(n)) == cible;
}
inline ssize_t pread(int fd, void* b, size_t n, off_t o) {
  if (visee(fd)) return errno = EIO, -1;
  return etat().pread(fd, b, n, o);
}
inline ssize_t pread64(int fd, void* b, size_t n, off_t o) {
  if (visee(fd)) return errno = EIO, -1;
  return etat().pread64(fd, b, n, o);
}
inline ssize_t read(int fd, void* b, size_t n) {
  if (visee(fd)) return errno = EIO, -1;
  return etat().read(fd, b, n);
}
// The unix VFS reads through one of these, depending on how SQLite was built.
inline bool installer() {
  Etat& e = etat();
  if (e.installe) return true;
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall) return false;
  e.pread = reinterpret_cast<Pread>(vfs->xGetSystemCall(vfs, "pread"));
  e.pread64 = reinterpret_cast<Pread>(vfs->xGetSystemCall(vfs, "pread64"));
  e.read = reinterpret_cast<Read>(vfs->xGetSystemCall(vfs, "read"));
  if (!e.read) return false;
  if (e.pread) vfs->xSetSystemCall(vfs, "pread", reinterpret_cast<sqlite3_syscall_ptr>(&detail::pread));
  if (e.pread64) vfs->xSetSystemCall(vfs, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(&detail::pread64));
  vfs->xSetSystemCall(vfs, "read", reinterpret_cast<sqlite3_syscall_ptr>(&detail::read));
  e.installe = true;
  return true;
}
}  // namespace detail

class Panne {
 public:
  explicit Panne(const QString& fichier) {
    actif_ = detail::installer();
    if (actif_) detail::etat().cible = QFile::encodeName(QFileInfo(fichier).canonicalFilePath());
  }
  ~Panne() { detail::etat().cible.clear(); }
  Panne(const Panne&) = delete;
  Panne& operator=(const Panne&) = delete;
  // False where the engine offers no such hook (the case is then skipped).
  bool actif() const { return actif_; }

 private:
  bool actif_ = false;
};

}  // namespace pannedisque
