#include "platform/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/erreurs.h"

namespace cp1252 {
namespace {
// 0x80..0x9F; 0 marks the five unassigned codes.
constexpr char16_t kHaut[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int octetDe(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    // The five unassigned codes read as the control characters of the same value, and go
    // back to their byte, as Windows converts them: such a byte survives a rewrite.
    if (kHaut[i] == c && c != 0) return 0x80 + i;
    if (kHaut[i] == 0 && c == 0x80 + i) return c;
  }
  return -1;
}
}  // namespace

QString decoder(const QByteArray& octets) {
  QString s;
  s.resize(octets.size());
  QChar* d = s.data();
  for (qsizetype i = 0; i < octets.size(); ++i) {
    const auto o = static_cast<unsigned char>(octets[i]);
    char16_t c = o;
    if (o >= 0x80 && o < 0xA0) c = kHaut[o - 0x80] ? kHaut[o - 0x80] : o;
    d[i] = QChar(c);
  }
  return s;
}

QByteArray encoder(const QString& texte) {
  QByteArray b;
  b.resize(texte.size());
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const int o = octetDe(texte[i].unicode());
    b[i] = o < 0 ? '?' : static_cast<char>(o);
  }
  return b;
}

bool representable(const QString& texte) {
  for (QChar c : texte)
    if (octetDe(c.unicode()) < 0) return false;
  return true;
}

namespace {
QString texteErrno(int e) { return erreurs::texteSysteme(e); }

QString pasOrdinaire(const QString& chemin) {
  return QStringLiteral("« %1 » n'est pas un fichier ordinaire (un tube, un périphérique ou un dossier).")
      .arg(QDir::toNativeSeparators(chemin));
}
}  // namespace

namespace {
// What a failed stat says stands there.
Forme formeApresStat(const QByteArray& nom, int err) {
  if (err == ENOENT || err == ENOTDIR) {
    // Nothing, or a link whose target is missing.
    struct stat l {};
    return ::lstat(nom.constData(), &l) == 0 && S_ISLNK(l.st_mode) ? Forme::LienMort : Forme::Absent;
  }
  if (err == ELOOP) return Forme::LienMort;
  if (err == EACCES || err == EPERM) return Forme::Interdit;  // a folder on the way
  return Forme::Endommage;                                     // the disk failed
}

Lecture lectureDe(Forme f) {
  switch (f) {
    case Forme::Texte:
    case Forme::Vide:
      return Lecture::Lu;
    case Forme::Absent:
      return Lecture::Absent;
    case Forme::LienMort:
    case Forme::Interdit:
    case Forme::PasUnFichier:
    case Forme::Endommage:
      break;
  }
  return Lecture::Illisible;
}
}  // namespace

int ouvrirOrdinaire(const QString& chemin, Lecture* etat, QString* erreur, qint64* taille, Forme* forme) {
  const QByteArray nom = QFile::encodeName(chemin);
  Forme f = Forme::Texte;
  QString raison;
  struct stat st {};
  int fd = -1;
  bool cibleAbsente = false;
  // Looked at before it is opened: opening a device may already act on it. Checked again once
  // open, in case it was swapped in between. O_NONBLOCK: a pipe never holds the open up.
  if (::stat(nom.constData(), &st) != 0) {
    const int err = errno;
    f = formeApresStat(nom, err);
    cibleAbsente = err == ENOENT || err == ENOTDIR;
    raison = texteErrno(err);
  } else if (!S_ISREG(st.st_mode)) {
    f = Forme::PasUnFichier;
    raison = pasOrdinaire(chemin);
  } else if ((fd = ::open(nom.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) < 0) {
    const int err = errno;
    f = err == ENOENT ? Forme::Absent : err == EACCES || err == EPERM ? Forme::Interdit : Forme::Endommage;
    raison = texteErrno(err);
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    f = Forme::PasUnFichier;
    raison = pasOrdinaire(chemin);
  }
  // A link to nothing reads as a missing file to the readers that know no better; it is told by
  // those that take a Forme.
  const Lecture e = f == Forme::LienMort && cibleAbsente ? Lecture::Absent : lectureDe(f);
  if (etat) *etat = e;
  if (forme) *forme = f;
  if (erreur && e == Lecture::Illisible) *erreur = raison;
  if (taille) *taille = fd >= 0 ? qint64(st.st_size) : 0;
  return fd;
}

bool ouvrir(QFile& f, const QString& chemin, Lecture* etat, QString* erreur) {
  const int fd = ouvrirOrdinaire(chemin, etat, erreur);
  if (fd < 0) return false;
  if (f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
  const int e = errno;
  ::close(fd);
  if (etat) *etat = Lecture::Illisible;
  if (erreur) *erreur = texteErrno(e);
  return false;
}

namespace {
std::optional<QByteArray> lireOctetsForme(const QString& chemin, qint64 limite, Lecture* etat, QString* erreur,
                                          Forme* forme) {
  Lecture e = Lecture::Lu;
  qint64 taille = 0;
  const int fd = ouvrirOrdinaire(chemin, &e, erreur, &taille, forme);
  if (fd < 0) {
    if (etat) *etat = e;
    return std::nullopt;
  }
  std::optional<QByteArray> r;
  if (taille > limite) {
    e = Lecture::Endommage;
  } else {
    // Room for the size the file gives, and one byte more to see its end (or that it grew past
    // the limit); more only as more bytes come.
    QByteArray b(taille + 1, Qt::Uninitialized);
    qint64 lu = 0;
    for (;;) {
      if (lu == b.size()) {
        if (lu > limite) break;
        b.resize(qMin(limite + 1, lu * 2));
      }
      const ssize_t n = ::read(fd, b.data() + lu, size_t(b.size() - lu));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        e = Lecture::Illisible;
        if (erreur) *erreur = texteErrno(errno);
        break;
      }
      if (n == 0) break;
      lu += n;
    }
    if (e == Lecture::Lu && lu > limite) e = Lecture::Endommage;
    if (e == Lecture::Lu) {
      b.resize(lu);
      r = std::move(b);
    }
  }
  ::close(fd);
  if (etat) *etat = e;
  if (forme && e != Lecture::Lu) *forme = Forme::Endommage;  // too large, or the disk failed
  return r;
}
}  // namespace

std::optional<QByteArray> lireOctets(const QString& chemin, qint64 limite, Lecture* etat, QString* erreur) {
  return lireOctetsForme(chemin, limite, etat, erreur, nullptr);
}

std::optional<QString> lireFichier(const QString& chemin, qint64 limite, Lecture* etat) {
  const auto b = lireOctets(chemin, limite, etat);
  if (!b) return std::nullopt;
  return decoder(*b);
}

std::optional<QStringList> lireLignes(const QString& chemin, qint64 limite, qsizetype longueurLigne, Lecture* etat) {
  auto texte = lireFichier(chemin, limite, etat);
  if (!texte) return std::nullopt;
  QStringList lignes = texte->split(QLatin1Char('\n'));
  for (QString& l : lignes) {
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (l.size() > longueurLigne) {
      if (etat) *etat = Lecture::Endommage;
      return std::nullopt;
    }
  }
  if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
  return lignes;
}

std::optional<QString> cibleEcriture(const QString& chemin, QString* erreur) {
  QFileInfo f(chemin);
  // Links are followed to the file they name (as far as the system itself would go).
  for (int i = 0; i < 40 && f.isSymLink(); ++i) f.setFile(f.symLinkTarget());
  const QString cible = f.isSymLink() ? QString() : f.absoluteFilePath();
  struct stat st {};
  if (cible.isEmpty() || (::lstat(QFile::encodeName(cible).constData(), &st) == 0 && !S_ISREG(st.st_mode))) {
    if (erreur)
      *erreur = (cible.isEmpty() ? QStringLiteral("« %1 » : trop de liens symboliques.").arg(QDir::toNativeSeparators(chemin))
                                 : pasOrdinaire(cible)) +
                QStringLiteral(" Il n'a pas été remplacé.");
    return std::nullopt;
  }
  return cible;
}

namespace {
// The temporary files of this writer: ".<name>.ecriture-" and six letters or digits.
const QString kEcriture = QStringLiteral(".ecriture-");
constexpr int kSuffixe = 6;
// Written by pieces of this size: a failure is seen at the piece it hits.
constexpr qint64 kBloc = 64 * 1024;

struct Panne {
  bool active = false;
  script::Etape etape = script::Etape::Ecriture;
  int numero = 0, rang = 1, appels = 0;
};
Panne& etatPanne() {
  static Panne p;
  return p;
}
bool panneA(script::Etape e) { return etatPanne().active && etatPanne().etape == e; }

ssize_t ecrireSysteme(int fd, const char* p, size_t n) {
  if (panneA(script::Etape::Ecriture)) {
    const int appel = ++etatPanne().appels;
    if (appel == etatPanne().rang && n > 1) return ::write(fd, p, n / 2);
    if (appel >= etatPanne().rang) {
      errno = etatPanne().numero;
      return -1;
    }
  }
  return ::write(fd, p, n);
}
int etape(script::Etape e, int resultat) {
  if (resultat == 0 && panneA(e)) {
    errno = etatPanne().numero;
    return -1;
  }
  return resultat;
}

QString lettres() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString t;
  for (int i = 0; i < kSuffixe; ++i) t += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(62)]);
  return t;
}

// ".<nom>.ecriture-XXXXXX" of a file nom (any nom when nom is empty).
bool nomTemporaire(const QString& n, const QString& nom) {
  if (!n.startsWith(QLatin1Char('.')) || n.size() < 1 + kEcriture.size() + kSuffixe + 1) return false;
  const qsizetype k = n.size() - kSuffixe - kEcriture.size();
  if (QStringView(n).mid(k, kEcriture.size()) != kEcriture) return false;
  if (!nom.isEmpty() && QStringView(n).mid(1, k - 1) != nom) return false;
  for (QChar c : QStringView(n).right(kSuffixe))
    if (!(c.isDigit() || (c.unicode() < 0x80 && c.isLetter()))) return false;
  return true;
}

// Removes one left by a write that no longer runs: a regular file of this user, whose lock
// (held by a write for as long as it lasts) can be taken, still under that name.
void effacerLaisse(const QString& chemin) {
  const QByteArray n = QFile::encodeName(chemin);
  struct stat avant {}, ouvert {};
  if (::lstat(n.constData(), &avant) != 0 || !S_ISREG(avant.st_mode) || avant.st_uid != ::geteuid()) return;
  const int fd = ::open(n.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &ouvert) == 0 && ::lstat(n.constData(), &avant) == 0 &&
      ouvert.st_ino == avant.st_ino && ouvert.st_dev == avant.st_dev)
    ::unlink(n.constData());
  ::close(fd);
}

void nettoyer(const QString& dossier, const QString& nom) {
  DIR* d = ::opendir(QFile::encodeName(dossier).constData());
  if (!d) return;
  QStringList laisses;
  while (const dirent* e = ::readdir(d)) {
    const QString n = QFile::decodeName(e->d_name);
    if (nomTemporaire(n, nom)) laisses << dossier + QLatin1Char('/') + n;
  }
  ::closedir(d);
  for (const QString& f : laisses) effacerLaisse(f);
}
}  // namespace

namespace script {
void panne(Etape etape, int numero, int rang) { etatPanne() = {true, etape, numero, rang, 0}; }
void reparer() { etatPanne() = {}; }
}  // namespace script

void nettoyerEcritures(const QString& dossier) { nettoyer(dossier, {}); }

Remplacement::Remplacement(const QString& chemin) {
  const auto cible = cibleEcriture(chemin, &erreur_);
  if (!cible) return;
  cible_ = *cible;
  const QFileInfo i(cible_);
  const QString dossier = i.absolutePath();
  nettoyer(dossier, i.fileName());
  etatPanne().appels = 0;
  const QByteArray c = QFile::encodeName(cible_);
  struct stat st {};
  const bool existe = ::stat(c.constData(), &st) == 0;
  // A file this user may not write is not replaced behind his back.
  if (existe && ::access(c.constData(), W_OK) != 0) {
    echec(errno);
    return;
  }
  for (int essai = 0; essai < 100 && fd_ < 0; ++essai) {
    temporaire_ = dossier + QStringLiteral("/.") + i.fileName() + kEcriture + lettres();
    fd_ = ::open(QFile::encodeName(temporaire_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int e = errno;
    temporaire_.clear();
    echec(e);
    return;
  }
  // Held until the end: a later write of the same file does not take this one for a leftover.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  if (existe) {
    // Owner first: changing it may clear the set-id bits that the mode then puts back.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) (void)::fchown(fd_, uid_t(-1), st.st_gid);
    if (::fchmod(fd_, st.st_mode & 07777) != 0) echec(errno);
  }
}

Remplacement::~Remplacement() {
  if (!valide_) annuler();
}

bool Remplacement::echec(int numero) {
  annuler();
  erreur_ = erreurs::texteSysteme(numero);
  return false;
}

void Remplacement::echouer(const QString& raison) {
  annuler();
  erreur_ = raison;
}

void Remplacement::annuler() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaire_.isEmpty()) ::unlink(QFile::encodeName(temporaire_).constData());
  temporaire_.clear();
}

bool Remplacement::ecrire(const char* p, qint64 n) {
  if (fd_ < 0) return false;
  while (n > 0) {
    const ssize_t k = ecrireSysteme(fd_, p, size_t(qMin(n, kBloc)));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) return echec(errno);
    // Nothing taken and no reason given: the disk has no room for it.
    if (k == 0) return echec(ENOSPC);
    p += k;
    n -= k;
  }
  return true;
}

bool Remplacement::valider() {
  if (fd_ < 0) return false;
  // Every byte on the disk before the file takes the old one's place: a failure the system
  // reports only at the flush (a full disk, a device error) cancels it.
  if (etape(script::Etape::Synchronisation, ::fsync(fd_)) != 0) return echec(errno);
  const int fd = fd_;
  fd_ = -1;
  if (etape(script::Etape::Fermeture, ::close(fd)) != 0 && errno != EINTR) return echec(errno);
  if (::rename(QFile::encodeName(temporaire_).constData(), QFile::encodeName(cible_).constData()) != 0)
    return echec(errno);
  temporaire_.clear();
  valide_ = true;
  // The rename itself on the disk. A folder that cannot be flushed (some file systems) is no
  // failure; an error of the disk is.
  const int d = ::open(QFile::encodeName(QFileInfo(cible_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    const int r = etape(script::Etape::Dossier, ::fsync(d));
    const int e = errno;
    ::close(d);
    if (r != 0 && e != EINVAL && e != ENOTSUP) {
      erreur_ = erreurs::texteSysteme(e);
      return false;
    }
  }
  return true;
}

bool ecrireOctets(const QString& chemin, const QByteArray& b, QString* erreur) {
  Remplacement r(chemin);
  if (r.ecrire(b) && r.valider()) return true;
  if (erreur) *erreur = r.erreur();
  return false;
}

bool ecrireFichier(const QString& chemin, const QString& texte, QString* erreur) {
  return ecrireOctets(chemin, encoder(texte), erreur);
}

bool ecrireLignes(const QString& chemin, const QStringList& lignes, QString* erreur) {
  QString t;
  for (const QString& l : lignes) t += l + QStringLiteral("\r\n");
  return ecrireFichier(chemin, t, erreur);
}

bool copierFichier(const QString& source, const QString& cible, QString* erreur) {
  QString raison;
  const int fd = ouvrirOrdinaire(source, nullptr, &raison);
  if (fd < 0) {
    if (erreur) *erreur = raison.isEmpty() ? texteErrno(ENOENT) : raison;
    return false;
  }
  Remplacement r(cible);
  QByteArray bloc(int(kBloc) * 16, Qt::Uninitialized);
  bool ok = r.ouvert();
  while (ok) {
    const ssize_t n = ::read(fd, bloc.data(), size_t(bloc.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.echouer(texteErrno(errno));
      ok = false;
    } else if (n == 0) {
      break;
    } else {
      ok = r.ecrire(bloc.constData(), n);
    }
  }
  ::close(fd);
  if (ok && r.valider()) return true;
  if (erreur) *erreur = r.erreur();
  return false;
}

namespace {
bool utf8Valide(const QByteArray& b, QString* texte = nullptr) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString t = utf8.decode(b);
  if (utf8.hasError()) return false;
  if (texte) *texte = t;
  return true;
}
QByteArray enUtf8Marque(const QString& texte) { return QByteArray(marqueUtf8) + texte.toUtf8(); }
}  // namespace

QByteArray encoderMarque(const QString& texte, bool utf8) {
  return !utf8 && representable(texte) ? encoder(texte) : enUtf8Marque(texte);
}

QString decoderMarque(const QByteArray& octets) {
  if (octets.startsWith(marqueUtf8)) return QString::fromUtf8(octets.mid(3));
  return decoder(octets);
}

QString decoderAuto(const QByteArray& octets) {
  if (octets.startsWith(marqueUtf8)) return QString::fromUtf8(octets.mid(3));
  QString t;
  if (utf8Valide(octets, &t)) return t;
  return decoder(octets);
}

QByteArray encoderAuto(const QString& texte) {
  if (!representable(texte)) return enUtf8Marque(texte);
  const QByteArray b = encoder(texte);
  // Windows-1252 bytes that also form valid UTF-8 (other than plain ASCII) would be guessed wrong.
  bool ascii = true;
  for (char c : b)
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  if (ascii || !utf8Valide(b)) return b;
  return enUtf8Marque(texte);
}

std::optional<QString> lireFichierChemin(const QString& chemin, Lecture* etat) {
  const auto b = lireOctets(chemin, kLimiteChemin, etat);
  if (!b) return std::nullopt;
  return decoderAuto(*b);
}

bool ecrireFichierChemin(const QString& chemin, const QString& texte, QString* erreur) {
  return ecrireOctets(chemin, encoderAuto(texte), erreur);
}

Forme formeTexte(const QByteArray& octets, QString* texte, bool* utf8) {
  const bool marque = octets.startsWith(marqueUtf8);
  QString t;
  if (marque) {
    if (!utf8Valide(octets.mid(3), &t)) return Forme::Endommage;
  } else {
    // UTF-16 behind its mark would decode as "ÿþ" and letters: it is no Windows-1252 text.
    if (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF")) return Forme::Endommage;
    t = decoder(octets);
  }
  if (t.isEmpty()) return Forme::Vide;
  // A NUL (UTF-16 without a mark, binary bytes) or another control character: no text.
  for (QChar c : t) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u < 0xA0)) return Forme::Endommage;
  }
  if (texte) *texte = t;
  if (utf8) *utf8 = marque;
  return Forme::Texte;
}

TexteLu lireTexte(const QString& chemin, qint64 limite) {
  TexteLu r;
  Lecture e = Lecture::Lu;
  Forme f = Forme::Texte;
  const auto b = lireOctetsForme(chemin, limite, &e, &r.detail, &f);
  if (!b) {
    r.forme = f == Forme::Texte ? Forme::Endommage : f;
    return r;
  }
  r.octets = *b;
  r.forme = formeTexte(*b, &r.texte, &r.utf8);
  return r;
}

}  // namespace cp1252
