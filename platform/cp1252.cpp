#include "platform/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
QString texteErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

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
  ::close(fd);
  if (etat) *etat = Lecture::Illisible;
  if (erreur) *erreur = f.errorString();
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

bool ecrireOctets(const QString& chemin, const QByteArray& b, QString* erreur) {
  const auto cible = cibleEcriture(chemin, erreur);
  if (!cible) return false;
  QSaveFile f(*cible);
  bool ok = f.open(QIODevice::WriteOnly);
  if (ok && f.write(b) != b.size()) {
    ok = false;
    if (erreur) *erreur = f.errorString();
    f.cancelWriting();
  } else if (ok) {
    ok = f.commit();
  }
  if (!ok && erreur && erreur->isEmpty()) *erreur = f.errorString();
  return ok;
}

bool ecrireFichier(const QString& chemin, const QString& texte) { return ecrireOctets(chemin, encoder(texte)); }

bool ecrireLignes(const QString& chemin, const QStringList& lignes) {
  QString t;
  for (const QString& l : lignes) t += l + QStringLiteral("\r\n");
  return ecrireFichier(chemin, t);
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

QByteArray encoderMarque(const QString& texte) {
  return representable(texte) ? encoder(texte) : enUtf8Marque(texte);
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
