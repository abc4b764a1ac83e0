#include "platform/verrou.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace verrou {

QString fichierMarque(const QString& base) {
  const QFileInfo f(base);
  const QString chemin = f.exists() ? f.canonicalFilePath() : QDir::cleanPath(f.absoluteFilePath());
  const QByteArray h = QCryptographicHash::hash(chemin.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
  return QDir::tempPath() + QStringLiteral("/Contact-") + QString::fromLatin1(h) + QStringLiteral(".verrou");
}

Verrou::Verrou(const QString& base, bool exclusif) {
  // Read-only is enough for flock, and lets users who did not create the marker take it.
  const QByteArray nom = QFile::encodeName(fichierMarque(base));
  const int fd = ::open(nom.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (::flock(fd, (exclusif ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

Verrou::~Verrou() { lacher(); }

Verrou::Verrou(Verrou&& autre) noexcept : fd_(autre.fd_) { autre.fd_ = -1; }

Verrou& Verrou::operator=(Verrou&& autre) noexcept {
  if (this != &autre) {
    lacher();
    fd_ = autre.fd_;
    autre.fd_ = -1;
  }
  return *this;
}

void Verrou::lacher() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the descriptor drops the lock
  fd_ = -1;
}

}  // namespace verrou
