#pragma once
// A desktop of the tests' own: an X server in memory (Xvfb, on a free display it picks itself)
// with the openbox window manager, so that placing, moving and stacking windows are tested as
// a user's desktop does them. BUREAU_MAIN starts it before the application and runs the tests
// on it (platform xcb); where it cannot start, the application runs offscreen and bureau::pret()
// is false, bureau::raison() saying why, for QSKIP. The pointer is driven by xdotool (real X
// events that the window manager sees, unlike QTest's).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace bureau {

class Bureau {
 public:
  explicit Bureau(const QSize& ecran = {1600, 1000}) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty()) {
      raison_ = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
      return;
    }
    if (openbox.isEmpty()) {
      raison_ = QStringLiteral("openbox is not installed (Debian package openbox)");
      return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
      raison_ = QStringLiteral("xdotool is not installed (Debian package xdotool)");
      return;
    }
    dossier_ = std::make_unique<QTemporaryDir>();
    // -displayfd 1: the server picks a free display and writes its number on its output.
    // Both end with the test, even when it stops on a crash.
    for (QProcess* p : {&x_, &wm_})
      p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    x_.setProgram(xvfb);
    x_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(ecran.width()).arg(ecran.height()), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    x_.start();
    QElapsedTimer t;
    t.start();
    QByteArray numero;
    while (t.elapsed() < 10000 && !numero.contains('\n') && x_.state() != QProcess::NotRunning) {
      x_.waitForReadyRead(100);
      numero += x_.readAllStandardOutput();
    }
    if (!numero.contains('\n')) {
      raison_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(x_.readAllStandardError().right(300));
      arreter();
      return;
    }
    affichage_ = ':' + numero.trimmed();
    // openbox with its defaults and no session; its start command marks it ready.
    const QString marque = dossier_->filePath(QStringLiteral("pret"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(affichage_));
    env.insert(QStringLiteral("HOME"), dossier_->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dossier_->path());
    wm_.setProcessEnvironment(env);
    wm_.setProgram(openbox);
    wm_.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + marque});
    wm_.setProcessChannelMode(QProcess::MergedChannels);
    wm_.start();
    t.restart();
    while (t.elapsed() < 10000 && !QFile::exists(marque) && wm_.state() != QProcess::NotRunning) QThread::msleep(20);
    if (!QFile::exists(marque)) {
      raison_ = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(wm_.readAll().right(300));
      arreter();
      return;
    }
    pret_ = true;
  }
  ~Bureau() { arreter(); }

  bool pret() const { return pret_; }
  QString raison() const { return raison_; }
  QByteArray affichage() const { return affichage_; }

  // The window manager alone stopped: the desktop goes on without one.
  void arreterGestionnaire() { stopper(wm_); }
  bool gestionnaire() const { return wm_.state() == QProcess::Running; }

  void arreter() {
    stopper(wm_);
    stopper(x_);
  }

 private:
  static void stopper(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
      p.kill();
      p.waitForFinished(2000);
    }
  }
  std::unique_ptr<QTemporaryDir> dossier_;
  QProcess x_;
  QProcess wm_;
  QByteArray affichage_;
  bool pret_ = false;
  QString raison_;
};

inline Bureau*& courant() {
  static Bureau* b = nullptr;
  return b;
}
inline bool pret() { return courant() && courant()->pret(); }
inline void sansGestionnaire() {
  if (courant()) courant()->arreterGestionnaire();
  QTest::qWait(200);
}
inline QString raison() { return courant() ? courant()->raison() : QStringLiteral("no desktop was started"); }

// xdotool with these arguments on the tests' display; events keep flowing while it runs.
inline bool xdotool(const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), arguments);
  if (!p.waitForStarted(5000)) return false;
  QElapsedTimer t;
  t.start();
  while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(10);
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Lets the window manager and the application settle (ms of events).
inline void attendre(int ms = 300) { QTest::qWait(ms); }

}  // namespace bureau

// A test's main: the desktop first, then the application on it (offscreen where it cannot start).
#define BUREAU_MAIN(Classe)                                                    \
  int main(int argc, char** argv) {                                            \
    bureau::Bureau b;                                                          \
    bureau::courant() = &b;                                                    \
    if (b.pret()) {                                                            \
      qputenv("DISPLAY", b.affichage());                                       \
      qputenv("QT_QPA_PLATFORM", "xcb");                                       \
    } else {                                                                   \
      qputenv("QT_QPA_PLATFORM", "offscreen");                                 \
    }                                                                          \
    QApplication app(argc, argv);                                              \
    Classe t;                                                                  \
    QTEST_SET_MAIN_SOURCE_PATH                                                 \
    const int r = QTest::qExec(&t, argc, argv);                                \
    bureau::courant() = nullptr;                                               \
    return r;                                                                  \
  }
