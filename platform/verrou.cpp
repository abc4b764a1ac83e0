#include "platform/verrou.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/erreurs.h"

namespace verrou {
namespace {

// 0 when taken, else errno.
int prendre(int fd, bool exclusif) {
  struct flock l {};
  l.l_type = exclusif ? F_WRLCK : F_RDLCK;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &l) == 0) return 0;
  const int e = errno;
  // A kernel or a file system without open file description locks: whole-file locks.
  if (e == EINVAL) return ::flock(fd, (exclusif ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? 0 : errno;
  return e;
}

bool occupe(int e) { return e == EAGAIN || e == EACCES || e == EWOULDBLOCK; }

}  // namespace

QString fichierMarque(const QString& base) {
  const QFileInfo f(base);
  return QDir::cleanPath(f.absolutePath()) + QStringLiteral("/.") + f.fileName() + QStringLiteral(".verrou");
}

Verrou::Verrou(const QString& base, bool exclusif, int attente) {
  const QByteArray nom = QFile::encodeName(fichierMarque(base));
  int fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A reader of a folder he may not write to still shares the marker when it exists.
  if (fd < 0 && !exclusif) fd = ::open(nom.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    detail_ = erreurs::texteSysteme(errno);
    return;
  }
  // Others than the creator must be able to open it for writing too.
  ::fchmod(fd, 0666);
  int e = prendre(fd, exclusif);
  for (int attendu = 0; occupe(e) && attendu < attente; attendu += 50) {
    QThread::msleep(50);
    e = prendre(fd, exclusif);
  }
  if (e != 0) {
    ::close(fd);
    etat_ = occupe(e) ? Etat::Occupe : Etat::SansMarque;
    detail_ = erreurs::texteSysteme(e);
    return;
  }
  fd_ = fd;
  etat_ = Etat::Tenu;
}

Verrou::~Verrou() { lacher(); }

Verrou::Verrou(Verrou&& autre) noexcept : fd_(autre.fd_), etat_(autre.etat_), detail_(autre.detail_) {
  autre.fd_ = -1;
  autre.etat_ = Etat::SansMarque;
}

Verrou& Verrou::operator=(Verrou&& autre) noexcept {
  if (this != &autre) {
    lacher();
    fd_ = autre.fd_;
    etat_ = autre.etat_;
    detail_ = autre.detail_;
    autre.fd_ = -1;
    autre.etat_ = Etat::SansMarque;
  }
  return *this;
}

void Verrou::lacher() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the descriptor drops the lock
  fd_ = -1;
  etat_ = Etat::SansMarque;
}

}  // namespace verrou
