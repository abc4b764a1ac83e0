#pragma once
// A desktop of the tests' own: an X server in memory (Xvfb, on a free display it picks itself)
// with a window manager (openbox, or another one a test row names: bureau::utiliser), so that
// placing, moving and stacking windows are tested as a user's desktop does them. BUREAU_MAIN
// starts it before the application and runs the tests on it (platform xcb); where it cannot
// start, the application runs offscreen and bureau::pret() is false, bureau::raison() saying
// why, for QSKIP. The pointer is driven by xdotool (real X events that the window manager sees,
// unlike QTest's); places and states are read back from the X server (xwininfo, xprop), which
// knows them once the window manager has answered, where Qt may still believe another.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <climits>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace bureau {

namespace detail {
// A program's output, or an empty text when it does not run or fails.
inline QByteArray sortie(const QString& programme, const QStringList& arguments, const QByteArray& affichage) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(affichage));
  p.setProcessEnvironment(env);
  p.start(programme, arguments);
  if (!p.waitForStarted(5000)) return {};
  QElapsedTimer t;
  t.start();
  // Events keep flowing while it runs (the application answers the X server meanwhile).
  while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(10);
  }
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(2000);
    return {};
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}
}  // namespace detail

class Bureau {
 public:
  explicit Bureau(const QSize& ecran = {1600, 1000}) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      raison_ = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
      return;
    }
    for (const char* outil : {"xdotool", "xprop", "xwininfo"}) {
      if (QStandardPaths::findExecutable(QLatin1String(outil)).isEmpty()) {
        raison_ = QStringLiteral("%1 is not installed (Debian package %2)")
                      .arg(QLatin1String(outil), QLatin1String(qstrcmp(outil, "xdotool") ? "x11-utils" : "xdotool"));
        return;
      }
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
    while (t.elapsed() < 20000 && !numero.contains('\n') && x_.state() != QProcess::NotRunning) {
      x_.waitForReadyRead(100);
      numero += x_.readAllStandardOutput();
    }
    if (!numero.contains('\n')) {
      raison_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(x_.readAllStandardError().right(300));
      arreter();
      return;
    }
    affichage_ = ':' + numero.trimmed();
    pret_ = true;
    // openbox unless the test asks for another one.
    if (!utiliser(QStringLiteral("openbox"))) {
      pret_ = false;
      arreter();
    }
  }
  ~Bureau() { arreter(); }

  bool pret() const { return pret_; }
  QString raison() const { return raison_; }
  QByteArray affichage() const { return affichage_; }

  // Runs the window manager named (openbox, fluxbox, icewm), the one running stopped before; an empty
  // name leaves the desktop without one. False, raison() saying why, when it cannot start.
  bool utiliser(const QString& nom) {
    if (!pret_) return false;
    if (nom == nom_ && (nom.isEmpty() || wm_.state() == QProcess::Running)) return true;
    stopper(wm_);
    nom_.clear();
    // The desktop is told without one once the old one's check window is gone.
    attendreGestionnaire(QString());
    if (nom.isEmpty()) {
      attendreZoneLibre();
      return true;
    }
    const QString programme = QStandardPaths::findExecutable(nom);
    if (programme.isEmpty()) {
      raison_ = QStringLiteral("%1 is not installed (Debian package %1)").arg(nom);
      return false;
    }
    // Its defaults, no session, its settings in a folder of the test's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(affichage_));
    env.insert(QStringLiteral("HOME"), dossier_->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dossier_->path());
    wm_.setProcessEnvironment(env);
    wm_.setProgram(programme);
    // openbox also tells when it has started whole: its start command runs.
    const QString marque = dossier_->filePath(QStringLiteral("pret-") + nom);
    QFile::remove(marque);
    const bool openbox = nom == QLatin1String("openbox");
    wm_.setArguments(openbox ? QStringList{QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + marque}
                             : QStringList{});
    wm_.setProcessChannelMode(QProcess::MergedChannels);
    wm_.start();
    // Ready once it names itself on the root window (EWMH's check window).
    if (!attendreGestionnaire(nom, openbox ? marque : QString())) {
      raison_ = QStringLiteral("%1 did not start: ").arg(nom) + QString::fromLocal8Bit(wm_.readAll().right(300));
      stopper(wm_);
      return false;
    }
    nom_ = nom;
    attendreZoneLibre(nom);
    return true;
  }
  QString gestionnaire() const { return nom_; }

  void arreter() {
    stopper(wm_);
    stopper(x_);
  }

 private:
  // The name of the window manager running, as it tells it (empty: none).
  QString nomAnnonce() const {
    const QByteArray c = detail::sortie(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, affichage_);
    const qsizetype dieze = c.lastIndexOf('#');
    if (dieze < 0) return {};
    const QByteArray id = c.mid(dieze + 1).trimmed();
    const QByteArray n = detail::sortie(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::fromLatin1(id), QStringLiteral("_NET_WM_NAME")}, affichage_);
    const qsizetype guillemet = n.indexOf('"');
    return guillemet < 0 ? QString() : QString::fromUtf8(n.mid(guillemet + 1).chopped(2));
  }
  // The free part of the screen that the window manager tells (its panels left out), once the
  // application knows it too and it stays so: a window centred before would be centred on an old
  // one. icewm's task bar takes its place a moment after icewm names itself. Left after a few
  // seconds where they never agree (a window manager that keeps no such area).
  void attendreZoneLibre(const QString& nom = QString()) {
    if (!QGuiApplication::instance() || !QGuiApplication::primaryScreen()) return;
    const auto zoneX = [this] {
      const QByteArray c = detail::sortie(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}, affichage_);
      const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(QString::fromLatin1(c));
      return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                          : QGuiApplication::primaryScreen()->geometry();
    };
    const bool barre = nom.compare(QLatin1String("icewm"), Qt::CaseInsensitive) == 0;
    QElapsedTimer t;
    t.start();
    QRect avant;
    while (t.elapsed() < (barre ? 10000 : 3000)) {
      const QRect zone = zoneX();
      const bool pret = QGuiApplication::primaryScreen()->availableGeometry() == zone &&
                        (!barre || zone != QGuiApplication::primaryScreen()->geometry());
      if (pret && zone == avant) return;
      avant = pret ? zone : QRect();
      QTest::qWait(200);
    }
  }
  bool attendreGestionnaire(const QString& nom, const QString& marque = QString()) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
      if (!nom.isEmpty() && wm_.state() == QProcess::NotRunning) return false;
      // Some name themselves with their version ("IceWM 3.3.1 (Linux/x86_64)").
      const QString annonce = nomAnnonce();
      const bool lui = nom.isEmpty() ? annonce.isEmpty() : annonce.startsWith(nom, Qt::CaseInsensitive);
      if ((marque.isEmpty() || QFile::exists(marque)) && lui) return true;
      if (QCoreApplication::instance())
        QTest::qWait(50);
      else
        QThread::msleep(50);
    }
    return false;
  }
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
  QString nom_;
  QByteArray affichage_;
  bool pret_ = false;
  QString raison_;
};

inline Bureau*& courant() {
  static Bureau* b = nullptr;
  return b;
}
inline bool pret() { return courant() && courant()->pret(); }
inline QString raison() { return courant() ? courant()->raison() : QStringLiteral("no desktop was started"); }
// The window manager named runs (none for an empty name); false when it cannot, raison() saying why.
inline bool utiliser(const QString& nom) { return courant() && courant()->utiliser(nom); }
inline void sansGestionnaire() { utiliser(QString()); }

// The rows of a test that runs under each window manager and without one: the column
// "gestionnaire" holds the name ("" for none).
inline void lignesGestionnaires(bool sans = true) {
  QTest::addColumn<QString>("gestionnaire");
  QTest::newRow("openbox") << QStringLiteral("openbox");
  QTest::newRow("fluxbox") << QStringLiteral("fluxbox");
  if (sans) QTest::newRow("sans gestionnaire") << QString();
}

// xdotool with these arguments on the tests' display; events keep flowing while it runs.
inline bool xdotool(const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), arguments);
  if (!p.waitForStarted(5000)) return false;
  QElapsedTimer t;
  t.start();
  while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(10);
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Where the X server has a window, frame included: the window manager's frame (the window's
// ancestor on the root window) when there is one, else the window itself. Empty when unknown.
inline QRect cadreX(const QWidget* w) {
  QString id = QString::number(w->winId());
  // Up the parents until the root window.
  for (int k = 0; k < 8; ++k) {
    const QByteArray c = detail::sortie(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), id}, courant()->affichage());
    const QRegularExpressionMatch racine = QRegularExpression(QStringLiteral("Root window id: (0x[0-9a-f]+)")).match(QString::fromLatin1(c));
    const QRegularExpressionMatch parent = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(QString::fromLatin1(c));
    if (!racine.hasMatch() || !parent.hasMatch()) return {};
    if (parent.captured(1) == racine.captured(1)) break;
    id = parent.captured(1);
  }
  const QString g = QString::fromLatin1(detail::sortie(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, courant()->affichage()));
  auto valeur = [&g](const char* cle) {
    const QRegularExpressionMatch m = QRegularExpression(QLatin1String(cle) + QStringLiteral(":\\s*(-?\\d+)")).match(g);
    return m.hasMatch() ? m.captured(1).toInt() : INT_MIN;
  };
  const int x = valeur("Absolute upper-left X"), y = valeur("Absolute upper-left Y");
  const int l = valeur("Width"), h = valeur("Height"), b = valeur("Border width");
  if (x == INT_MIN || y == INT_MIN || l == INT_MIN || h == INT_MIN) return {};
  // The upper-left corner is the outer one, the size the inner one.
  const int bord = b == INT_MIN ? 0 : b;
  return QRect(x, y, l + 2 * bord, h + 2 * bord);
}

// The window's _NET_WM_STATE as the X server holds it (atom names, blank-separated).
inline QString etatX(const QWidget* w) {
  return QString::fromLatin1(detail::sortie(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_STATE")}, courant()->affichage()));
}

// The window carries the states that keep it out of the task bar and the pager.
inline bool horsBarre(const QWidget* w) {
  const QString etat = etatX(w);
  return etat.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")) && etat.contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER"));
}

// Waits until f() holds, at most ms of real time (QTRY counts its steps, not the time that
// f takes: asking the X server takes a while on a busy machine).
template <typename F>
bool quand(F f, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!f()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(50);
  }
  return true;
}

// The window is shown and drawn; a window manager of a busy machine may take its time.
inline bool montree(QWidget* w) { return QTest::qWaitForWindowExposed(w, 30000); }

// Lets the window manager and the application settle (ms of events).
inline void attendre(int ms = 300) { QTest::qWait(ms); }

}  // namespace bureau

// A test's main: the desktop first, then the application on it (offscreen where it cannot start).
// BUREAU_MAIN_ECRAN gives the desktop a screen of its own size (a small one, say).
#define BUREAU_MAIN_ECRAN(Classe, taille)                                      \
  int main(int argc, char** argv) {                                            \
    bureau::Bureau b(taille);                                                  \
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
#define BUREAU_MAIN(Classe) BUREAU_MAIN_ECRAN(Classe, QSize(1600, 1000))
