#pragma once
// A CUPS server of the tests' own: a private configuration folder, a private socket, two queues
// of the CUPS-PDF driver, "accepte" (paper Letter by default) and "refuse" (not accepting jobs,
// the state cupsreject leaves), neither of them the default; or the queues a test describes,
// each with its own printable area on A4, one of them the default. The documents of the jobs
// stay in the spool, for the tests to read what was sent. The tests' process talks only to
// it (CUPS_SERVER and cupsSetServer, so that one process may start several in turn). Where
// cupsd cannot start here, pret() is false and raison() says why, for QSKIP.
#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace serveurcups {

// A queue of the A4 paper: its name, whether it accepts jobs, its printable area on A4 as a PPD
// gives it ("left bottom right top" in points from the bottom-left corner; empty: the whole
// sheet, as CUPS-PDF has it), and the way it turns a landscape page onto the sheet.
struct File {
  QString nom;
  bool accepte = true;
  QByteArray zoneA4;
  // Its *LandscapeOrientation ("Minus90", ...): empty keeps the driver's Plus90, "-" leaves none.
  QByteArray sensPaysage;
};

class Serveur {
 public:
  // Queues: name → accepting. The PPD of CUPS-PDF gives them a driver and page sizes; the first
  // one takes Letter as its default paper.
  explicit Serveur(const QList<std::pair<QString, bool>>& files = {{QStringLiteral("accepte"), true},
                                                                   {QStringLiteral("refuse"), false}}) {
    QList<File> f;
    for (const auto& [nom, accepte] : files) f.append({nom, accepte, {}});
    demarrer(f, {}, true);
  }
  // These queues on A4, parDefaut the system's default printer (empty: none).
  Serveur(const QList<File>& files, const QString& parDefaut) { demarrer(files, parDefaut, false); }

 private:
  void demarrer(const QList<File>& files, const QString& parDefaut, bool letterDAbord) {
    // Short path: a socket's name is limited to about 100 characters.
    dossier_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/cups-XXXXXX"));
    const QString d = dossier_->path();
    for (const char* v : {"CUPS_SERVER", "HOME", "PRINTER", "LPDEST"})
      if (qEnvironmentVariableIsSet(v)) environnement_.insert(QByteArray(v), qgetenv(v));
    qputenv("CUPS_SERVER", (d + QStringLiteral("/cups.sock")).toUtf8());
    cupsSetServer((d + QStringLiteral("/cups.sock")).toUtf8().constData());
    qputenv("HOME", d.toUtf8());  // no lpoptions of the user
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"),
                                                                                  QStringLiteral("/sbin")});
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
    if (cupsd.isEmpty()) {
      raison_ = QStringLiteral("cupsd is not installed (Debian package cups)");
      return;
    }
    if (!QFile::exists(ppd)) {
      raison_ = QStringLiteral("the CUPS-PDF driver is not installed (Debian package printer-driver-cups-pdf)");
      return;
    }
    QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                 QFileDevice::ExeOther);
    for (const char* s : {"ppd", "spool", "tmp", "cache", "state", "log"}) QDir(d).mkpath(QLatin1String(s));
    QFile::setPermissions(d + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
    ecrire(d + QStringLiteral("/cupsd.conf"),
           "LogLevel warn\nListen " + d.toUtf8() + "/cups.sock\nBrowsing No\nWebInterface No\n"
           "PreserveJobFiles Yes\n"
           "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    ecrire(d + QStringLiteral("/cups-files.conf"),
           "ServerRoot " + d.toUtf8() + "\nRequestRoot " + d.toUtf8() + "/spool\nTempDir " + d.toUtf8() +
               "/tmp\nCacheDir " + d.toUtf8() + "/cache\nStateDir " + d.toUtf8() + "/state\nErrorLog " +
               d.toUtf8() + "/log/error_log\nAccessLog " + d.toUtf8() + "/log/access_log\nPageLog " + d.toUtf8() +
               "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n");
    QFile modele(ppd);
    modele.open(QIODevice::ReadOnly);
    const QByteArray a4 = modele.readAll();
    QByteArray letter = a4;
    for (const char* cle : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"})
      letter.replace("*Default" + QByteArray(cle) + ": A4", "*Default" + QByteArray(cle) + ": Letter");
    QByteArray imprimantes;
    bool premiere = letterDAbord;
    for (const File& f : files) {
      QByteArray texte = premiere ? letter : a4;
      if (!f.zoneA4.isEmpty())
        texte.replace("*ImageableArea A4/A4: \"0 0 595 842\"", "*ImageableArea A4/A4: \"" + f.zoneA4 + "\"");
      if (!f.sensPaysage.isEmpty())
        texte.replace("*LandscapeOrientation: Plus90\n",
                      f.sensPaysage == "-" ? QByteArray() : "*LandscapeOrientation: " + f.sensPaysage + "\n");
      ecrire(d + QStringLiteral("/ppd/") + f.nom + QStringLiteral(".ppd"), texte);
      premiere = false;
      const QByteArray balise = f.nom == parDefaut ? "DefaultPrinter" : "Printer";
      imprimantes += "<" + balise + " " + f.nom.toUtf8() + ">\nInfo " + f.nom.toUtf8() +
                     "\nDeviceURI file:///dev/null\nState Idle\nAccepting " + (f.accepte ? "Yes" : "No") +
                     "\n</" + balise + ">\n";
    }
    ecrire(d + QStringLiteral("/printers.conf"), imprimantes);

    processus_.setProgram(cupsd);
    processus_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                             QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
    processus_.setProcessChannelMode(QProcess::MergedChannels);
    processus_.start();
    if (!processus_.waitForStarted(5000)) {
      raison_ = QStringLiteral("cupsd does not start: ") + processus_.errorString();
      return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
      if (processus_.state() != QProcess::Running) break;
      if (http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 500,
                                   nullptr)) {
        httpClose(h);
        pret_ = true;
        return;
      }
      QThread::msleep(50);
    }
    processus_.kill();
    processus_.waitForFinished(2000);
    QFile journal(d + QStringLiteral("/log/error_log"));
    journal.open(QIODevice::ReadOnly);
    raison_ = QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(processus_.readAll()) +
              QString::fromLocal8Bit(journal.readAll().right(500));
  }

 public:
  // The server stopped and the environment given back.
  ~Serveur() {
    arreter();
    for (const char* v : {"CUPS_SERVER", "HOME", "PRINTER", "LPDEST"}) {
      if (environnement_.contains(v))
        qputenv(v, environnement_.value(v));
      else
        qunsetenv(v);
    }
    cupsSetServer(nullptr);
  }

  bool pret() const { return pret_; }
  QString raison() const { return raison_; }
  // Stops the server (the print system no longer answers).
  void arreter() {
    if (processus_.state() == QProcess::NotRunning) return;
    processus_.terminate();
    if (!processus_.waitForFinished(5000)) {
      processus_.kill();
      processus_.waitForFinished(2000);
    }
  }
  // The jobs the queue holds or held.
  int travaux(const QString& file) const {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, file.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
  }
  // The documents sent to the queue, first job first, as the spool keeps them.
  QStringList documents(const QString& file) const {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, file.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<int> ids;
    for (int i = 0; i < n; ++i) ids.append(jobs[i].id);
    cupsFreeJobs(n, jobs);
    std::sort(ids.begin(), ids.end());
    QStringList f;
    for (int id : ids) f.append(dossier_->path() + QStringLiteral("/spool/d%1-001").arg(id, 5, 10, QLatin1Char('0')));
    return f;
  }

 private:
  static void ecrire(const QString& f, const QByteArray& b) {
    QFile x(f);
    if (x.open(QIODevice::WriteOnly)) x.write(b);
  }
  std::unique_ptr<QTemporaryDir> dossier_;
  QMap<QByteArray, QByteArray> environnement_;
  QProcess processus_;
  bool pret_ = false;
  QString raison_;
};

// A print system that does not answer: CUPS_SERVER names a socket that nobody listens on (bound,
// then closed, as a server that died leaves it), for as long as it lives.
class SocketMort {
 public:
  SocketMort() : dossier_(QStringLiteral("/tmp/cups-XXXXXX")) {
    if (qEnvironmentVariableIsSet("CUPS_SERVER")) ancien_ = qgetenv("CUPS_SERVER");
    const QByteArray chemin = (dossier_.path() + QStringLiteral("/cups.sock")).toUtf8();
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    qstrncpy(a.sun_path, chemin.constData(), sizeof(a.sun_path));
    pret_ = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    if (s >= 0) ::close(s);
    qputenv("CUPS_SERVER", chemin);
    cupsSetServer(chemin.constData());
  }
  ~SocketMort() {
    if (ancien_)
      qputenv("CUPS_SERVER", *ancien_);
    else
      qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  }
  // False when the socket could not be made (its file is then simply missing: no answer either).
  bool pret() const { return pret_; }

 private:
  QTemporaryDir dossier_;
  std::optional<QByteArray> ancien_;
  bool pret_ = false;
};

}  // namespace serveurcups
