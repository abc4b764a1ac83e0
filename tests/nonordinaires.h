#pragma once
// Files that are not regular files, put where a program expects one of its files, and a watchdog
// that ends the test with a failure when a reader waits on them instead of answering.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace speciaux {

// What stands at chemin: "tube", "dossier", "lien vers /dev/zero", "lien vers /dev/null",
// "lien vers un tube", "lien vers un dossier", "périphérique nul", "lien vers un périphérique nul"
// (the device nodes are made beside chemin, never the system's own: a writer that replaced them
// must not damage the machine; only root can make them), "lien vers un fichier", "deux liens vers un
// fichier" (a link to a link to ailleurs/vrai), "lien mort" (to ailleurs/absent), "boucle de liens",
// "2 Go" (a sparse regular file of kDeuxGo bytes, far larger than any settings file).
// False when it could not be made.
inline constexpr qint64 kDeuxGo = qint64(2) << 30;

inline bool creer(const QString& chemin, const QString& genre) {
  const QByteArray nom = QFile::encodeName(chemin);
  const QByteArray g = genre.toUtf8();
  const QString dossier = QFileInfo(chemin).absolutePath();
  const QString ailleurs = dossier + QStringLiteral("/ailleurs");
  QDir().mkpath(ailleurs);
  auto lien = [&](const QString& cible) { return QFile::link(cible, chemin); };
  auto noeud = [](const QString& c) {
    return ::mknod(QFile::encodeName(c).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  };
  if (g == "tube") return ::mkfifo(nom.constData(), 0666) == 0;
  if (g == "dossier") return QDir().mkdir(chemin);
  if (g == "lien vers /dev/zero") return lien(QStringLiteral("/dev/zero"));
  if (g == "lien vers /dev/null") return lien(QStringLiteral("/dev/null"));
  if (g == "lien vers un tube")
    return ::mkfifo(QFile::encodeName(ailleurs + QStringLiteral("/tube")).constData(), 0666) == 0 &&
           lien(ailleurs + QStringLiteral("/tube"));
  if (g == "lien vers un dossier")
    return QDir().mkpath(ailleurs + QStringLiteral("/dossier")) && lien(ailleurs + QStringLiteral("/dossier"));
  if (g == "périphérique nul") return noeud(chemin);
  if (g == "lien vers un périphérique nul")
    return noeud(ailleurs + QStringLiteral("/nul")) && lien(ailleurs + QStringLiteral("/nul"));
  if (g == "lien vers un fichier") {
    QFile f(ailleurs + QStringLiteral("/vrai"));
    return f.open(QIODevice::WriteOnly) && f.write("ancien\r\n") == 8 && lien(f.fileName());
  }
  if (g == "deux liens vers un fichier") {
    QFile f(ailleurs + QStringLiteral("/vrai"));
    return f.open(QIODevice::WriteOnly) && f.write("ancien\r\n") == 8 &&
           QFile::link(f.fileName(), ailleurs + QStringLiteral("/relais")) && lien(ailleurs + QStringLiteral("/relais"));
  }
  if (g == "lien mort") return lien(ailleurs + QStringLiteral("/absent"));
  if (g == "boucle de liens") return ::symlink(nom.constData(), nom.constData()) == 0;
  if (g == "2 Go") {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.resize(kDeuxGo);  // sparse: no disk space taken
  }
  return false;
}

// Removes what chemin holds, byte names included (a folder named in Latin-1 bytes, which Qt's
// own walk cannot name back), then chemin itself.
inline void supprimer(const QString& chemin) {
  ::nftw(
      QFile::encodeName(chemin).constData(), [](const char* f, const struct stat*, int, FTW*) { return ::remove(f), 0; },
      16, FTW_DEPTH | FTW_PHYS);
}

// The mode of what stands at chemin (the link itself, not what it names); 0 when nothing.
inline mode_t genreDe(const QString& chemin) {
  struct stat st {};
  return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// While it lives, a reader that blocks ends the test process with a failure (never a hang that
// only the test runner's timeout stops). The delay is generous: it only tells a wait for ever
// from a slow machine.
class Garde {
 public:
  explicit Garde(const char* quoi, unsigned secondes = 60) {
    std::strncpy(quoi_(), quoi, 200);
    std::signal(SIGALRM, [](int) {
      static const char debut[] = "FAIL!  : bloqué au lieu de répondre : ";
      [[maybe_unused]] auto r = ::write(2, debut, sizeof debut - 1);
      r = ::write(2, quoi_(), std::strlen(quoi_()));
      r = ::write(2, "\n", 1);
      ::_exit(1);
    });
    ::alarm(secondes);
  }
  ~Garde() { ::alarm(0); }
  Garde(const Garde&) = delete;
  Garde& operator=(const Garde&) = delete;

 private:
  static char* quoi_() {
    static char quoi[201] = {};
    return quoi;
  }
};

}  // namespace speciaux
