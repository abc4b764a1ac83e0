/*
 * Wraps POSIX and Qt calls for files, the user's name, the desktop opener and child processes.
 * File operations answer with a bool and put the system's reason in an optional detail string, so
 * errno has to be read before another call can change it. A single process-wide state, reached
 * through etat(), lets tests divert launches into a list, replace the login name and make
 * deletions fail. Program launches funnel through lancerProgramme, while documents and links go
 * through ouvrirSuivi, whose outcome may arrive later from the event loop.
 */
#include "platform/systeme.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <optional>

#include "platform/cp1252.h"
#include "platform/erreurs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace systeme {

namespace {
QString texteErreur(int e) { return erreurs::texteSysteme(e); }
}  // namespace

// Read-only access is enough for fsync, and it is the only way a folder can be opened, so one
// function serves both files and folders.
bool synchroniser(const QString& chemin, QString* detail) {
  const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  // errno is turned into text before close(), which could overwrite it.
  if (!ok && detail) *detail = texteErreur(errno);
  if (fd >= 0) ::close(fd);
  return ok;
}

bool secondNom(const QString& source, const QString& cible, QString* detail) {
  QString d;
  if (::link(QFile::encodeName(source).constData(), QFile::encodeName(cible).constData()) == 0) return true;
  const int e = errno;
  // These errors mean that a hard link is impossible here (no support, another file system, too
  // many links already), so a copy is worth trying. Others end the call: with EEXIST, for example,
  // cible is already taken and is left as it is.
  if (e != EPERM && e != EXDEV && e != EOPNOTSUPP && e != EMLINK && e != ENOSYS) {
    if (detail) *detail = texteErreur(e);
    return false;
  }
  // A copy in its place, whole on the disk before it takes the name.
  if (cp1252::copierFichier(source, cible, &d)) return true;
  if (detail) *detail = d;
  return false;
}

bool reprendreDroits(const QString& modele, const QString& fichier, QString* detail) {
  struct stat m {};
  if (::stat(QFile::encodeName(modele).constData(), &m) != 0) {
    if (detail) *detail = texteErreur(errno);
    return false;
  }
  const QByteArray f = QFile::encodeName(fichier);
  // Owner first: changing it may clear the set-id bits that the mode then puts back.
  if (::chown(f.constData(), m.st_uid, m.st_gid) != 0) (void)::chown(f.constData(), uid_t(-1), m.st_gid);
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644 gives
  // 0644. Only this step decides the result after stat; a refused chown is tolerated.
  if (::chmod(f.constData(), m.st_mode & 07777) != 0) {
    if (detail) *detail = texteErreur(errno);
    return false;
  }
  return true;
}

namespace {
struct Etat {
  bool actif = false;
  QList<script::Lancement> lancements;
  // Unset differs from empty: a test can impose an empty login name.
  std::optional<QString> nom;
  QStringList indelebiles;
};
Etat& etat() {
  static Etat e;
  return e;
}
}  // namespace

// The path is compared with the undeletable ones exactly as written. unlink acts on a link itself,
// leaving its target in place.
bool supprimerFichier(const QString& chemin, QString* detail) {
  if (etat().indelebiles.contains(chemin)) return false;
  if (::unlink(QFile::encodeName(chemin).constData()) == 0 || errno == ENOENT) return true;
  if (detail) *detail = texteErreur(errno);
  return false;
}

bool present(const QString& chemin) {
  struct stat st {};
  return !chemin.isEmpty() && ::lstat(QFile::encodeName(chemin).constData(), &st) == 0;
}

QString fichierReel(const QString& chemin) {
  const QFileInfo i(chemin);
  if (!i.isSymLink()) return chemin;
  const QString c = i.canonicalFilePath();
  // canonicalFilePath is empty for a link that leads nowhere; the link's own path is then
  // returned.
  return c.isEmpty() ? chemin : c;
}

QString pasUnFichier(const QString& chemin) {
  const QByteArray nom = QFile::encodeName(chemin);
  const QString natif = QDir::toNativeSeparators(chemin);
  struct stat st {};
  // lstat looks at the entry itself and stat follows links, so an entry that passes here and fails
  // the next test is taken for a link that cannot be followed.
  if (chemin.isEmpty() || ::lstat(nom.constData(), &st) != 0) return {};
  if (::stat(nom.constData(), &st) != 0) {
    if (errno == ELOOP)
      return QStringLiteral("« %1 » est un lien qui ne mène à aucun fichier (une boucle de liens).").arg(natif);
    const QString cible = QFileInfo(chemin).symLinkTarget();
    return QStringLiteral("« %1 » est un lien vers « %2 », qui est introuvable : le disque ou le partage réseau qui "
                          "le porte n'est peut-être pas branché ou pas monté.")
        .arg(natif, QDir::toNativeSeparators(cible));
  }
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return QStringLiteral("« %1 » est un dossier, et non un fichier.").arg(natif);
  return QStringLiteral("« %1 » n'est pas un fichier ordinaire (un tube ou un périphérique).").arg(natif);
}

QString dossierProgramme() {
  const QString env = qEnvironmentVariable("CONTACT_DOSSIER_PROGRAMME");
  // Final slashes are removed afterwards, but a lone "/" stays: "/opt/x//" becomes "/opt/x".
  QString d = env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
  while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
  return d;
}

QString chemin(const QString& dossier, const QString& nom) {
  // Without a folder the name stays relative; adding the slash would point it at the root.
  if (dossier.isEmpty()) return nom;
  return dossier.endsWith(QLatin1Char('/')) ? dossier + nom : dossier + QLatin1Char('/') + nom;
}

QString nomUtilisateur() {
  if (etat().actif && etat().nom) return *etat().nom;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return {};
}

QString nomVersionSysteme() {
  const QString n = QSysInfo::prettyProductName();
  return n.isEmpty() ? QStringLiteral("Linux") : n;
}

bool lancerProgramme(const QString& programme, const QStringList& arguments) {
  const QString abs = QFileInfo(programme).absoluteFilePath();
  if (etat().actif) {
    // The launch is recorded even when the program is not executable; the return value still tells
    // the two cases apart.
    etat().lancements << script::Lancement{QStringLiteral("programme"), abs, arguments};
    return QFileInfo(abs).isExecutable();
  }
  if (!QFileInfo(abs).isExecutable()) return false;
  // The child starts with its own folder as working directory, whatever the caller's is.
  return QProcess::startDetached(abs, arguments, QFileInfo(abs).absolutePath());
}

void ouvrirSuivi(const QUrl& url, std::function<void(EchecOuverture, int)> siEchec) {
  auto echec = [siEchec](EchecOuverture cause, int code) {
    if (siEchec) siEchec(cause, code);
  };
  // Checked before the scripted branch, so a missing local file reports its failure in tests too
  // and is not recorded.
  if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile()) return echec(EchecOuverture::Introuvable, 0);
  if (etat().actif) {
    etat().lancements << script::Lancement{QStringLiteral("url"), url.toString(), {}};
    return;
  }
  const QString ouvreur = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (ouvreur.isEmpty()) {
    // Another desktop's own opener, when Qt knows one; it cannot be followed.
    if (!QDesktopServices::openUrl(url)) echec(EchecOuverture::AucunProgramme, 0);
    return;
  }
  // Followed until it ends; a browser it keeps in the foreground outlives it.
  auto* p = new QProcess(QCoreApplication::instance());
  p->setProgram(ouvreur);
  p->setArguments({QString::fromUtf8(url.toEncoded())});
  p->setStandardOutputFile(QProcess::nullDevice());
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A crash emits both errorOccurred and finished, a failed start only errorOccurred. This handler
  // takes crashes and exit codes, the other one failed starts alone, so siEchec runs at most once.
  // Exit code 3 gives AucunProgramme, 4 gives Erreur with code 4. deleteLater is needed because p
  // is still emitting its signal.
  QObject::connect(p, &QProcess::finished, p, [p, echec](int code, QProcess::ExitStatus statut) {
    p->deleteLater();
    if (statut == QProcess::NormalExit && code == 0) return;
    if (statut != QProcess::NormalExit) return echec(EchecOuverture::Erreur, -1);
    // xdg-open: 2 the file does not exist, 3 no program to show it.
    echec(code == 3 ? EchecOuverture::AucunProgramme : code == 2 ? EchecOuverture::Introuvable : EchecOuverture::Erreur,
          code);
  });
  QObject::connect(p, &QProcess::errorOccurred, p, [p, echec](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    p->deleteLater();
    echec(EchecOuverture::Erreur, -1);
  });
  p->start();
}

bool lancerCompagnon(const QString& nom, const QStringList& arguments) {
  return lancerProgramme(fichierProgramme(nom), arguments);
}

void attendre(int ms) {
  if (ms <= 0) {
    laisserPasser();
    return;
  }
  QEventLoop boucle;
  QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
  // Other handlers run inside this nested loop, so the caller's state may have changed on return.
  boucle.exec();
}

void laisserPasser() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

namespace script {
// Switching either way clears the records, the undeletable paths and the name, so tests must set
// these after calling it.
void activer(bool a) {
  etat().actif = a;
  vider();
  etat().nom.reset();
}
bool actif() { return etat().actif; }
QList<Lancement> lancements() { return etat().lancements; }
// The imposed user name survives this; only activer resets it.
void vider() {
  etat().lancements.clear();
  etat().indelebiles.clear();
}
void setNomUtilisateur(const QString& nom) { etat().nom = nom; }
void indelebile(const QString& chemin) { etat().indelebiles.append(chemin); }
}  // namespace script

}  // namespace systeme
