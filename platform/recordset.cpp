#include "platform/recordset.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <sqlite3.h>

#include "platform/jet.h"
#include "platform/systeme.h"

namespace {
// ---- Reads that the disk refused
// SQLite's unix files report a read that the system refused with EIO (a failing disk, a network
// share gone) as SQLITE_IOERR_CORRUPTFS, which a statement then turns into SQLITE_CORRUPT: the
// user would be sent to repair a file that is whole. Every file is opened through this thin
// layer over the system's own files, which gives such a read as the read error it is
// (SQLITE_IOERR_READ). Nothing else changes.
struct FichierTemoin {
  sqlite3_file base;
  sqlite3_file* reel() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_vfs* g_systeme = nullptr;
sqlite3_file* reel(sqlite3_file* f) { return reinterpret_cast<FichierTemoin*>(f)->reel(); }

int lireTemoin(sqlite3_file* f, void* tampon, int n, sqlite3_int64 ou) {
  const int rc = reel(f)->pMethods->xRead(reel(f), tampon, n, ou);
  return rc == SQLITE_IOERR_CORRUPTFS ? SQLITE_IOERR_READ : rc;
}

const sqlite3_io_methods kMethodesTemoin = {
    3,
    [](sqlite3_file* f) {
      const int rc = reel(f)->pMethods ? reel(f)->pMethods->xClose(reel(f)) : SQLITE_OK;
      f->pMethods = nullptr;
      return rc;
    },
    &lireTemoin,
    [](sqlite3_file* f, const void* t, int n, sqlite3_int64 ou) { return reel(f)->pMethods->xWrite(reel(f), t, n, ou); },
    [](sqlite3_file* f, sqlite3_int64 taille) { return reel(f)->pMethods->xTruncate(reel(f), taille); },
    [](sqlite3_file* f, int drapeaux) { return reel(f)->pMethods->xSync(reel(f), drapeaux); },
    [](sqlite3_file* f, sqlite3_int64* taille) { return reel(f)->pMethods->xFileSize(reel(f), taille); },
    [](sqlite3_file* f, int niveau) { return reel(f)->pMethods->xLock(reel(f), niveau); },
    [](sqlite3_file* f, int niveau) { return reel(f)->pMethods->xUnlock(reel(f), niveau); },
    [](sqlite3_file* f, int* r) { return reel(f)->pMethods->xCheckReservedLock(reel(f), r); },
    [](sqlite3_file* f, int op, void* arg) { return reel(f)->pMethods->xFileControl(reel(f), op, arg); },
    [](sqlite3_file* f) { return reel(f)->pMethods->xSectorSize(reel(f)); },
    [](sqlite3_file* f) { return reel(f)->pMethods->xDeviceCharacteristics(reel(f)); },
    [](sqlite3_file* f, int region, int taille, int etendre, void volatile** p) {
      const sqlite3_io_methods* m = reel(f)->pMethods;
      return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(reel(f), region, taille, etendre, p) : SQLITE_IOERR_SHMMAP;
    },
    [](sqlite3_file* f, int decalage, int n, int drapeaux) {
      const sqlite3_io_methods* m = reel(f)->pMethods;
      return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(reel(f), decalage, n, drapeaux) : SQLITE_IOERR_SHMLOCK;
    },
    [](sqlite3_file* f) {
      const sqlite3_io_methods* m = reel(f)->pMethods;
      if (m->iVersion >= 2 && m->xShmBarrier) m->xShmBarrier(reel(f));
    },
    [](sqlite3_file* f, int effacer) {
      const sqlite3_io_methods* m = reel(f)->pMethods;
      return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(reel(f), effacer) : SQLITE_OK;
    },
    [](sqlite3_file* f, sqlite3_int64 ou, int n, void** p) {
      const sqlite3_io_methods* m = reel(f)->pMethods;
      if (m->iVersion >= 3 && m->xFetch) return m->xFetch(reel(f), ou, n, p);
      *p = nullptr;
      return SQLITE_OK;
    },
    [](sqlite3_file* f, sqlite3_int64 ou, void* p) {
      const sqlite3_io_methods* m = reel(f)->pMethods;
      return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(reel(f), ou, p) : SQLITE_OK;
    },
};

int ouvrirTemoin(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* sortie) {
  auto* t = reinterpret_cast<FichierTemoin*>(f);
  t->base.pMethods = nullptr;
  const int rc = g_systeme->xOpen(g_systeme, nom, t->reel(), drapeaux, sortie);
  if (t->reel()->pMethods) t->base.pMethods = &kMethodesTemoin;
  return rc;
}

sqlite3_vfs g_temoin{};

// Once, before the first file is opened: the default for every connection of the program.
void installerTemoin() {
  static const bool fait = [] {
    g_systeme = sqlite3_vfs_find(nullptr);
    if (!g_systeme) return false;
    g_temoin = *g_systeme;
    g_temoin.zName = "contact-disque";
    g_temoin.szOsFile = int(sizeof(FichierTemoin)) + g_systeme->szOsFile;
    g_temoin.pNext = nullptr;
    g_temoin.xOpen = &ouvrirTemoin;
    // The other calls are the system VFS's own: they take it as their first argument.
    g_temoin.xDelete = [](sqlite3_vfs*, const char* n, int s) { return g_systeme->xDelete(g_systeme, n, s); };
    g_temoin.xAccess = [](sqlite3_vfs*, const char* n, int d, int* r) { return g_systeme->xAccess(g_systeme, n, d, r); };
    g_temoin.xFullPathname = [](sqlite3_vfs*, const char* n, int t, char* s) {
      return g_systeme->xFullPathname(g_systeme, n, t, s);
    };
    g_temoin.xDlOpen = [](sqlite3_vfs*, const char* n) { return g_systeme->xDlOpen(g_systeme, n); };
    g_temoin.xDlError = [](sqlite3_vfs*, int n, char* s) { g_systeme->xDlError(g_systeme, n, s); };
    g_temoin.xDlSym = [](sqlite3_vfs*, void* h, const char* n) { return g_systeme->xDlSym(g_systeme, h, n); };
    g_temoin.xDlClose = [](sqlite3_vfs*, void* h) { g_systeme->xDlClose(g_systeme, h); };
    g_temoin.xRandomness = [](sqlite3_vfs*, int n, char* s) { return g_systeme->xRandomness(g_systeme, n, s); };
    g_temoin.xSleep = [](sqlite3_vfs*, int us) { return g_systeme->xSleep(g_systeme, us); };
    g_temoin.xCurrentTime = [](sqlite3_vfs*, double* t) { return g_systeme->xCurrentTime(g_systeme, t); };
    g_temoin.xGetLastError = [](sqlite3_vfs*, int n, char* s) { return g_systeme->xGetLastError(g_systeme, n, s); };
    if (g_systeme->iVersion >= 2)
      g_temoin.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return g_systeme->xCurrentTimeInt64(g_systeme, t); };
    if (g_systeme->iVersion >= 3) {
      g_temoin.xSetSystemCall = [](sqlite3_vfs*, const char* n, sqlite3_syscall_ptr p) {
        return g_systeme->xSetSystemCall(g_systeme, n, p);
      };
      g_temoin.xGetSystemCall = [](sqlite3_vfs*, const char* n) { return g_systeme->xGetSystemCall(g_systeme, n); };
      g_temoin.xNextSystemCall = [](sqlite3_vfs*, const char* n) { return g_systeme->xNextSystemCall(g_systeme, n); };
    }
    return sqlite3_vfs_register(&g_temoin, 1) == SQLITE_OK;
  }();
  (void)fait;
}

std::atomic<int> g_numero{0};
std::atomic<int> g_attente{5000};
constexpr int kLot = 256;

// A window waiting for another program's lock: the wait pointer shows, the windows repaint, and
// the user is told after kAttenteFenetre at most rather than after the whole wait.
bool g_curseur = false;    // the wait pointer is ours to take down
bool g_dansAttente = false;

bool fenetre() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && QThread::currentThread() == qApp->thread();
}

// Taken down once back in an event loop outside the wait: after the statement, whether it got
// the lock or gave up (the box that tells it has its own loop).
void retirerCurseur() {
  if (!g_curseur) return;
  if (g_dansAttente) {
    QMetaObject::invokeMethod(qApp, &retirerCurseur, Qt::QueuedConnection);
    return;
  }
  g_curseur = false;
  QApplication::restoreOverrideCursor();
}

int attendreVerrou(void* debut, int fois) {
  QElapsedTimer& depuis = *static_cast<QElapsedTimer*>(debut);
  if (fois == 0) depuis.start();
  const bool interactive = fenetre();
  const int limite = interactive ? std::min<int>(g_attente, Connexion::kAttenteFenetre) : g_attente.load();
  if (depuis.elapsed() >= limite) {
    // SQLITE_BUSY: the caller tells it, under the usual pointer.
    if (interactive && !g_dansAttente && g_curseur) {
      g_curseur = false;
      QApplication::restoreOverrideCursor();
    }
    return 0;
  }
  if (interactive && !g_dansAttente) {
    if (!g_curseur) {
      g_curseur = true;
      QApplication::setOverrideCursor(Qt::WaitCursor);
      QMetaObject::invokeMethod(qApp, &retirerCurseur, Qt::QueuedConnection);
    }
    // Repaint, but no clicks or keys: nothing may start another write meanwhile.
    g_dansAttente = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    g_dansAttente = false;
  }
  QThread::msleep(20);
  return 1;
}

QString guillemets(const QString& nom) { return QLatin1Char('"') + QString(nom).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }

QString sansDelimiteurs(QString nom) {
  if (nom.size() >= 2 && ((nom.startsWith(QLatin1Char('"')) && nom.endsWith(QLatin1Char('"'))) ||
                          (nom.startsWith(QLatin1Char('[')) && nom.endsWith(QLatin1Char(']')))))
    nom = nom.mid(1, nom.size() - 2);
  return nom;
}

// A date typed the French way (d/m/yyyy) or an ISO text.
QDate dateDe(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  const QString s = v.toString().trimmed();
  QDate d = QDate::fromString(s.left(10), Qt::ISODate);
  if (d.isValid()) return d;
  const QStringList p = s.split(QLatin1Char('/'));
  if (p.size() == 3) d = QDate(p[2].trimmed().left(4).toInt(), p[1].toInt(), p[0].toInt());
  return d;
}

// Jet's "=": numbers by value, texts without regard to case; Null equals nothing.
bool egaleJet(const QVariant& valeur, const QVariant& parametre) {
  if (valeur.isNull() || parametre.isNull()) return false;
  switch (valeur.typeId()) {
    case QMetaType::Bool: return valeur.toBool() == Connexion::versBooleen(parametre);
    case QMetaType::LongLong:
    case QMetaType::Double: {
      bool ok = false;
      const double p = parametre.toDouble(&ok);
      return ok && valeur.toDouble() == p;
    }
    case QMetaType::QDateTime: return valeur.toDateTime() == parametre.toDateTime();
    default: return valeur.toString().compare(parametre.toString(), Qt::CaseInsensitive) == 0;
  }
}

// Why a SQLite file reads as cut short, from its size and its header; empty when it does not. A
// size that is not a whole number of pages: SQLite reads the missing end as zeros, and its checks
// pass. Cut by whole pages: the header still counts the pages that are gone, and SQLite refuses
// the file as malformed; the count is believed only when the header vouches for it (written by
// the change that the change counter names), as SQLite does.
QString coupure(const QString& fichier) {
  QFile f(fichier);
  const qint64 taille = f.size();
  if (taille == 0) return QStringLiteral("Le fichier est vide (0 octet) : il a été coupé.");
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray entete = f.read(100);
  if (entete.size() < 100 || !entete.startsWith(QByteArrayView("SQLite format 3\0", 16))) return {};
  const quint16 p = qFromBigEndian<quint16>(entete.constData() + 16);
  const qint64 page = p == 1 ? 65536 : p;
  if (page < 512 || (page & (page - 1)) != 0) return {};
  if (taille % page != 0)
    return QStringLiteral("La taille du fichier (%1 octets) n'est pas un nombre entier de pages de %2 octets : il a été "
                          "coupé.")
        .arg(taille)
        .arg(page);
  auto lire32 = [&](int i) { return qFromBigEndian<quint32>(entete.constData() + i); };
  const qint64 annoncees = lire32(28), presentes = taille / page;
  if (annoncees > presentes && lire32(24) == lire32(92))
    return QStringLiteral("Le fichier ne contient que %1 de ses %2 pages (de %3 octets chacune) : il a été coupé.")
        .arg(presentes)
        .arg(annoncees)
        .arg(page);
  return {};
}

}  // namespace

int ErreurBase::numeroDe(const QSqlError& e) {
  bool ok = false;
  const int etendu = e.nativeErrorCode().toInt(&ok);
  const int code = etendu & 0xff;
  const QString t = e.text();
  // SQLITE_READONLY_DBMOVED: the file is no longer at its name (it, or its folder, was moved,
  // renamed or removed), which is no read-only file.
  if (ok && etendu == 1032) return BaseDeplacee;
  if (ok) {
    switch (code) {
      case 5:   // SQLITE_BUSY
      case 6:   // SQLITE_LOCKED
        return Verrouille;
      case 8: return LectureSeule;       // SQLITE_READONLY
      case 10: return EntreeSortie;      // SQLITE_IOERR
      case 11:                           // SQLITE_CORRUPT
      case 26:                           // SQLITE_NOTADB
        return Endommage;
      case 13: return DisquePlein;       // SQLITE_FULL
      case 14: return FichierIntrouvable;  // SQLITE_CANTOPEN
      default: break;
    }
  }
  if (t.contains(QLatin1String("no such table"))) return TableAbsente;
  if (t.contains(QLatin1String("locked")) || t.contains(QLatin1String("busy"))) return Verrouille;
  if (t.contains(QLatin1String("readonly"))) return LectureSeule;
  if (t.contains(QLatin1String("malformed")) || t.contains(QLatin1String("not a database"))) return Endommage;
  return Requete;
}


void Connexion::finLecture(const QSqlQuery& q) {
  // The engine stops at a page it cannot read as it stops at the last row: only the error tells.
  if (q.lastError().isValid()) throw ErreurBase::depuis(q.lastError());
}

bool Connexion::suivante(QSqlQuery& q) {
  if (q.next()) return true;
  finLecture(q);
  return false;
}

void Connexion::setAttenteVerrou(int millisecondes) { g_attente = millisecondes; }

ErreurBase ErreurBase::duMoteur(int numero, int code, const QString& texte) {
  ErreurBase e(numero, texte);
  e.origine_ = Origine::Moteur;
  e.code_ = code;
  return e;
}

ErreurBase ErreurBase::verification(const QStringList& defauts) {
  ErreurBase e(Endommage, defauts.join(QLatin1Char('\n')));
  e.origine_ = Origine::Verification;
  e.code_ = 11;  // SQLITE_CORRUPT
  return e;
}

ErreurBase ErreurBase::depuis(const QSqlError& e) {
  const QString t = e.databaseText().trimmed();
  return duMoteur(numeroDe(e), e.nativeErrorCode().toInt(), t.isEmpty() ? e.text() : t);
}

Connexion::Connexion() : nomConnexion_(QStringLiteral("cx%1").arg(++g_numero)) {}

Connexion::~Connexion() { fermer(); }

void Connexion::setFichier(const QString& chemin) {
  fermer();
  fichier_ = chemin;
}

void Connexion::setSource(const QString& source, const QVariantList& parametres) {
  source_ = source;
  parametres_ = parametres;
}

bool Connexion::estOuverte() const { return ouverte_; }

QSqlDatabase Connexion::base() {
  exigerOuverte();
  return QSqlDatabase::database(nomConnexion_, false);
}

void Connexion::ouvrirBase() {
  if (ouverte_) return;
  // A dangling link, a loop, a pipe or a device is told for what it is, never as a missing file.
  if (const QString pourquoi = systeme::pasUnFichier(fichier_); !pourquoi.isEmpty())
    throw ErreurBase(ErreurBase::FichierIntrouvable, pourquoi);
  if (fichier_.isEmpty() || !QFileInfo(fichier_).isFile())
    throw ErreurBase(ErreurBase::FichierIntrouvable, QStringLiteral("Fichier introuvable : %1").arg(fichier_));
  // Before the first read: the maintenance tool may be replacing the file.
  if (QFileInfo(fichier_).fileName() == QLatin1String("Contact.mdb") && !sansMarque_) {
    verrou_ = verrou::utiliser(fichier_, g_attente);
    if (verrou_.etat() == verrou::Verrou::Etat::Occupe)
      throw ErreurBase(ErreurBase::ReparationEnCours, QString());
  }
  jet_ = jet::estFichierJet(fichier_);
  if (jet_) {
    ouverte_ = true;
    return;
  }
  // A file or a folder the user may not write to: read-only from the start, so that every write
  // fails the same way (the journal is made in the folder).
  const QFileInfo info(fichier_);
  protege_ = !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
  installerTemoin();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomConnexion_);
    db.setDatabaseName(fichier_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2")
                             .arg(g_attente.load())
                             .arg(protege_ ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open()) {
      const ErreurBase e = ErreurBase::depuis(db.lastError());
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(nomConnexion_);
      verrou_.lacher();
      throw ErreurBase::duMoteur(e.numero() == ErreurBase::Requete ? ErreurBase::FormatInconnu : e.numero(), e.code(),
                                 e.texte());
    }
    if (sqlite3* h = *static_cast<sqlite3* const*>(db.driver()->handle().constData()))
      sqlite3_busy_handler(h, &attendreVerrou, &debutAttente_);
    QSqlQuery q(db);
    // The header check: an unrecognised file fails here rather than at the first read.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
      const ErreurBase e = ErreurBase::depuis(q.lastError());
      q = QSqlQuery();
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(nomConnexion_);
      verrou_.lacher();
      // A file cut short is told as such, not as "malformed".
      if (e.numero() == ErreurBase::Endommage)
        if (const QString t = coupure(fichier_); !t.isEmpty()) throw ErreurBase(ErreurBase::Endommage, t);
      throw ErreurBase::duMoteur(e.numero() == ErreurBase::Requete ? ErreurBase::Endommage : e.numero(), e.code(),
                                 e.texte());
    }
  }
  ouverte_ = true;
}

void Connexion::exigerOuverte() {
  // Moved away while open: SQLite keeps the old file, so the name is opened afresh (the user's
  // next try succeeds once the file is back, and says where it is not).
  if (ouverte_ && rouvrir_) fermerBase();
  if (!ouverte_) ouvrirBase();
}

void Connexion::echouer(const QSqlError& e) {
  ErreurBase erreur = ErreurBase::depuis(e);
  if (erreur.numero() == ErreurBase::BaseDeplacee) rouvrir_ = true;
  throw erreur;
}

void Connexion::fermer() {
  reinitialiser();
  fermerBase();
}

void Connexion::fermerBase() {
  rouvrir_ = false;
  if (ouverte_ && !jet_) {
    {
      QSqlDatabase db = QSqlDatabase::database(nomConnexion_, false);
      if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(nomConnexion_);
  }
  verrou_.lacher();
  ouverte_ = false;
  jet_ = false;
  protege_ = false;
}

void Connexion::reinitialiser() {
  keyed_ = false;
  table_.clear();
  cleColonne_.clear();
  cles_.clear();
  lignes_.clear();
  colonnes_.clear();
  genres_.clear();
  pos_ = -1;
  supprime_ = false;
  cache_.clear();
  courantValide_ = false;
  mode_ = Mode::Aucun;
  tampon_.clear();
}

QSqlQuery Connexion::requete(const QString& sql, const QVariantList& parametres) {
  exigerOuverte();
  if (jet_) throw ErreurBase(ErreurBase::LectureSeule, QStringLiteral("Base en lecture seule"));
  QSqlQuery q(QSqlDatabase::database(nomConnexion_, false));
  q.setForwardOnly(true);
  if (!q.prepare(sql)) echouer(q.lastError());
  for (const QVariant& p : parametres) q.addBindValue(pourLier(p));
  if (!q.exec()) echouer(q.lastError());
  return q;
}

void Connexion::commencer() { executer(QStringLiteral("BEGIN IMMEDIATE")); }
void Connexion::valider() { executer(QStringLiteral("COMMIT")); }
void Connexion::annuler() {
  try {
    executer(QStringLiteral("ROLLBACK"));
  } catch (const ErreurBase&) {
  }
}

void Connexion::refresh() {
  exigerOuverte();
  reinitialiser();
  static const QRegularExpression reTable(QStringLiteral(R"(^\s*(\w+|"[^"]+"|\[[^\]]+\])\s*$)"));
  static const QRegularExpression reSelect(
      QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+|"[^"]+"|\[[^\]]+\])(\s.*)?$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  QString table;
  QString reste;
  if (auto m = reTable.match(source_); m.hasMatch()) {
    table = sansDelimiteurs(m.captured(1));
  } else if (auto m2 = reSelect.match(source_); m2.hasMatch()) {
    table = sansDelimiteurs(m2.captured(1));
    reste = m2.captured(2);
  }

  if (jet_) {
    // A table, or the rows of a table where one column equals the one parameter (the card reads
    // its contact so); nothing else can be run on a file written by Windows.
    static const QRegularExpression reEgal(QStringLiteral(R"(^\s*where\s+(\w+|"[^"]+"|\[[^\]]+\])\s*=\s*\?\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto egal = reEgal.match(reste);
    const bool filtre = egal.hasMatch() && parametres_.size() == 1;
    if (table.isEmpty() || (!reste.trimmed().isEmpty() && !filtre))
      throw ErreurBase(ErreurBase::LectureSeule, QStringLiteral("Requête impossible sur une base en lecture seule"));
    QString erreur;
    bool absente = false;
    auto t = jet::lireTable(fichier_, table, &erreur, &absente);
    // A table the file does not have is the query's fault; any other failure is the file's.
    if (!t) throw ErreurBase(absente ? ErreurBase::Requete : ErreurBase::Endommage, erreur);
    colonnes_ = t->colonnes;
    if (filtre) {
      const int c = indexOuErreur(sansDelimiteurs(egal.captured(1)));
      for (const QVariantList& l : t->lignes)
        if (egaleJet(l.value(c), parametres_.first())) lignes_ << l;
    } else {
      lignes_ = t->lignes;
    }
    genres_.fill(0, colonnes_.size());
    pos_ = 0;
    return;
  }

  QSqlDatabase db = QSqlDatabase::database(nomConnexion_, false);
  // Kinds of columns by name, for every table: Yes/No and dates are converted on the way.
  QHash<QString, char> genresParNom;
  QString cle;
  QStringList colsTable;
  QVector<char> genresTable;
  {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT m.name, p.name, p.type, p.pk FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type='table'")))
      throw ErreurBase::depuis(q.lastError());
    while (q.next()) {
      const QString t = q.value(0).toString();
      const QString type = q.value(2).toString().toUpper();
      const char g = (type == QLatin1String("BOOLEAN") || type == QLatin1String("BIT")) ? 'b' : type == QLatin1String("DATE") ? 'd' : 0;
      if (g) genresParNom.insert(q.value(1).toString().toLower(), g);
      if (!table.isEmpty() && t.compare(table, Qt::CaseInsensitive) == 0) {
        colsTable << q.value(1).toString();
        genresTable << g;
        if (q.value(3).toInt() == 1) cle = q.value(1).toString();
      }
    }
    finLecture(q);
  }

  // A bare name is a table's: one the file lacks is told as the Jet side tells it, not as the
  // engine's syntax error on a name alone.
  if (!table.isEmpty() && colsTable.isEmpty() && reste.isEmpty() && reTable.match(source_).hasMatch())
    throw ErreurBase(ErreurBase::Requete, QStringLiteral("La table « %1 » n'existe pas dans la base.").arg(table));
  if (!table.isEmpty() && !colsTable.isEmpty()) {
    keyed_ = true;
    table_ = table;
    cleColonne_ = cle.isEmpty() ? QStringLiteral("rowid") : cle;
    colonnes_ = colsTable;
    genres_ = genresTable;
    // Without an order of its own a table reads in key order, as the Windows engine gave it
    // (SQLite could otherwise walk an index and return the rows by name).
    static const QRegularExpression reOrdre(QStringLiteral(R"(\border\s+by\b)"), QRegularExpression::CaseInsensitiveOption);
    const QString filtre = reste;
    if (!reOrdre.match(reste).hasMatch()) reste += QStringLiteral(" ORDER BY %1").arg(guillemets(cleColonne_));
    QSqlQuery q = requete(QStringLiteral("SELECT %1 FROM %2 %3").arg(guillemets(cleColonne_), guillemets(table_), reste),
                          parametres_);
    while (q.next()) cles_ << q.value(0).toLongLong();
    finLecture(q);
    // A row sought by its key (the card's contact) and not found: deleted meanwhile, unless the
    // table lists it on a page it cannot read.
    static const QRegularExpression reCle(QStringLiteral(R"(^\s*where\s+(\w+|"[^"]+"|\[[^\]]+\])\s*=\s*\?\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const auto m = reCle.match(filtre);
        cles_.isEmpty() && m.hasMatch() && sansDelimiteurs(m.captured(1)).compare(cleColonne_, Qt::CaseInsensitive) == 0)
      verifierTable();
  } else {
    QSqlQuery q = requete(source_, parametres_);
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
      colonnes_ << r.fieldName(i);
      genres_ << genresParNom.value(r.fieldName(i).toLower(), 0);
    }
    while (q.next()) {
      QVariantList l;
      l.reserve(r.count());
      for (int i = 0; i < r.count(); ++i) l << q.value(i);
      lignes_ << l;
    }
    finLecture(q);
  }
  pos_ = 0;
}

int Connexion::indexColonne(const QString& nom) const {
  for (int i = 0; i < colonnes_.size(); ++i)
    if (colonnes_[i].compare(nom, Qt::CaseInsensitive) == 0) return i;
  // "Table.Colonne" names a column of a joined select by its bare name as well.
  const int point = nom.lastIndexOf(QLatin1Char('.'));
  if (point >= 0) return indexColonne(nom.mid(point + 1));
  return -1;
}

int Connexion::indexOuErreur(const QString& nom) const {
  const int i = indexColonne(nom);
  if (i < 0) throw ErreurBase(ErreurBase::ElementAbsent, QStringLiteral("Élément non trouvé dans cette collection : %1").arg(nom));
  return i;
}

void Connexion::chargerLignes(int depuis) const {
  // One statement for a run of keys, so that a loop over many rows stays fast.
  const int fin = std::min<int>(depuis + kLot, cles_.size());
  QStringList marques;
  QVariantList params;
  for (int i = depuis; i < fin; ++i) {
    marques << QStringLiteral("?");
    params << cles_[i];
  }
  QSqlQuery q(QSqlDatabase::database(nomConnexion_, false));
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT %1, * FROM %2 WHERE %1 IN (%3)")
                .arg(guillemets(cleColonne_), guillemets(table_), marques.join(QLatin1Char(','))));
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) {
    throw ErreurBase::depuis(q.lastError());
  }
  while (q.next()) {
    QVariantList l;
    l.reserve(colonnes_.size());
    for (int i = 0; i < colonnes_.size(); ++i) l << q.value(i + 1);
    cache_.insert(q.value(0).toLongLong(), l);
  }
  // A row missing for want of being read must not pass for a row deleted meanwhile. No test
  // sees this line alone: a row it would miss is then sought by ligneCourante, whose
  // quick_check of the table finds every damage that stops this read (SQLite checks there each
  // row's header against its size, as the read does); only a fault that goes away between the
  // two (a disk that answers again) would pass, and none can be made here.
  finLecture(q);
}

void Connexion::verifierTable(const QString& table) const {
  if (jet_ || !ouverte_) return;
  QSqlQuery q(QSqlDatabase::database(nomConnexion_, false));
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("PRAGMA quick_check(%1)").arg(guillemets(table.isEmpty() ? table_ : table))))
    throw ErreurBase::depuis(q.lastError());
  if (q.next() && q.value(0).toString() != QLatin1String("ok"))
    throw ErreurBase::verification({q.value(0).toString()});
  finLecture(q);
}

void Connexion::verifierFichier() {
  verifierTaille();
  if (jet_) return;
  QSqlQuery q = requete(QStringLiteral("PRAGMA quick_check"));
  QStringList defauts;
  try {
    while (suivante(q) && defauts.size() < 3)
      if (const QString l = q.value(0).toString(); l != QLatin1String("ok")) defauts << l;
  } catch (const ErreurBase&) {
    // The check may stop at a page it cannot read after telling what it found, which says more.
    if (defauts.isEmpty()) throw;
  }
  if (!defauts.isEmpty()) throw ErreurBase::verification(defauts);
}

void Connexion::verifierTaille() {
  exigerOuverte();
  if (jet_) return;
  if (const QString t = coupure(fichier_); !t.isEmpty()) throw ErreurBase(ErreurBase::Endommage, t);
}

const QVariantList& Connexion::ligneCourante() const {
  if (!aLigneCourante())
    throw ErreurBase(supprime_ ? ErreurBase::EnregistrementSupprime : ErreurBase::AucunEnregistrement,
                     QStringLiteral("Aucun enregistrement en cours."));
  if (!keyed_) return lignes_[pos_];
  const qint64 c = cles_[pos_];
  if (courantValide_ && cleCourante_ == c) return courante_;
  auto it = cache_.constFind(c);
  if (it == cache_.constEnd()) {
    cache_.clear();
    chargerLignes(pos_);
    it = cache_.constFind(c);
    if (it == cache_.constEnd()) {
      // Deleted since the keys were read, unless the table lists a row that it cannot give.
      verifierTable();
      throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'enregistrement a été supprimé."));
    }
  }
  courante_ = *it;
  cleCourante_ = c;
  courantValide_ = true;
  return courante_;
}

QVariant Connexion::lire(int pos, const QVariant& brut) const {
  if (brut.isNull()) return brut;
  switch (genres_.value(pos)) {
    case 'b': return versBooleen(brut);
    case 'd': {
      const QDate d = dateDe(brut);
      return d.isValid() ? QVariant(d) : brut;
    }
    default: return brut;
  }
}

QVariant Connexion::ecrire(int pos, const QVariant& v) const {
  if (!v.isValid() || (v.isNull() && v.typeId() != QMetaType::QString)) return QVariant();
  switch (genres_.value(pos)) {
    case 'b': return versBooleen(v) ? 1 : 0;
    case 'd': {
      const QDate d = dateDe(v);
      return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : v;
    }
    default: return pourLier(v);
  }
}

QDate Connexion::versDate(const QVariant& v) { return dateDe(v); }

QVariant Connexion::pourLier(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QStringLiteral("");
  return v;
}

bool Connexion::versBooleen(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("vrai"), Qt::CaseInsensitive) == 0)
      return true;
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok && d != 0;
  }
  return v.toDouble() != 0;
}

QVariant Connexion::valeur(int pos) const {
  if (pos < 0 || pos >= colonnes_.size())
    throw ErreurBase(ErreurBase::ElementAbsent, QStringLiteral("Élément non trouvé dans cette collection."));
  if (mode_ != Mode::Aucun && tampon_.contains(pos)) return lire(pos, ecrire(pos, tampon_.value(pos)));
  if (mode_ == Mode::Ajout) {
    if (keyed_ && colonnes_[pos] == cleColonne_) return cleNouvelle_;
    return QVariant();
  }
  return lire(pos, ligneCourante().at(pos));
}

qint64 Connexion::cle() const {
  if (!keyed_ || !aLigneCourante())
    throw ErreurBase(ErreurBase::AucunEnregistrement, QStringLiteral("Aucun enregistrement en cours."));
  return cles_[pos_];
}

void Connexion::premier() {
  annulerModification();
  supprime_ = false;
  pos_ = 0;
}

void Connexion::suivant() {
  annulerModification();
  if (supprime_) {
    supprime_ = false;  // the deleted row's place already holds the next one
    return;
  }
  if (pos_ < nombre()) ++pos_;
}

void Connexion::precedent() {
  annulerModification();
  supprime_ = false;
  if (pos_ >= 0) --pos_;
}

void Connexion::dernier() {
  annulerModification();
  supprime_ = false;
  pos_ = nombre() - 1;
  if (pos_ < 0) pos_ = 0;
}

bool Connexion::allerA(qint64 cle) {
  annulerModification();
  supprime_ = false;
  if (keyed_) {
    const int i = cles_.indexOf(cle);
    pos_ = i < 0 ? nombre() : i;
    return i >= 0;
  }
  pos_ = nombre();
  return false;
}

void Connexion::ajouter() {
  if (jet_) throw ErreurBase(ErreurBase::LectureSeule, QStringLiteral("Base en lecture seule"));
  if (!keyed_) throw ErreurBase(ErreurBase::LectureSeule, QStringLiteral("Cette source ne peut être modifiée."));
  annulerModification();
  // The key is taken now, as the Windows engine did: a cancelled row leaves it unused.
  exigerOuverte();
  QSqlDatabase db = QSqlDatabase::database(nomConnexion_, false);
  // Inside a transaction of the caller's, BEGIN fails and the reservation joins it.
  bool propre = false;
  {
    QSqlQuery t(db);
    propre = t.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Inside the caller's transaction BEGIN fails with a plain error; anything else is real.
    if (!propre && ErreurBase::numeroDe(t.lastError()) != ErreurBase::Requete) echouer(t.lastError());
  }
  try {
    qint64 seq = 0;
    bool ligne = false;
    {
      QSqlQuery q = requete(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {table_});
      if (suivante(q)) {
        seq = q.value(0).toLongLong();
        ligne = true;
      }
    }
    {
      QSqlQuery q = requete(QStringLiteral("SELECT max(%1) FROM %2").arg(guillemets(cleColonne_), guillemets(table_)));
      if (suivante(q)) seq = std::max(seq, q.value(0).toLongLong());
    }
    cleNouvelle_ = seq + 1;
    if (ligne)
      executer(QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE name=?"), {cleNouvelle_, table_});
    else
      executer(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)"), {table_, cleNouvelle_});
    if (propre) executer(QStringLiteral("COMMIT"));
  } catch (...) {
    if (propre) annuler();
    throw;
  }
  mode_ = Mode::Ajout;
  tampon_.clear();
}

void Connexion::editer() {
  if (jet_ || !keyed_) throw ErreurBase(ErreurBase::LectureSeule, QStringLiteral("Cette source ne peut être modifiée."));
  annulerModification();
  ligneCourante();  // no current row: the engine's error
  mode_ = Mode::Edition;
  tampon_.clear();
}

void Connexion::modifier(int pos, const QVariant& v) {
  if (pos < 0 || pos >= colonnes_.size())
    throw ErreurBase(ErreurBase::ElementAbsent, QStringLiteral("Élément non trouvé dans cette collection."));
  if (mode_ == Mode::Aucun)
    throw ErreurBase(ErreurBase::SansEdition, QStringLiteral("Mise à jour sans AddNew ni Edit."));
  tampon_.insert(pos, v);
}

void Connexion::annulerModification() {
  mode_ = Mode::Aucun;
  tampon_.clear();
}

void Connexion::enregistrer() {
  if (mode_ == Mode::Aucun)
    throw ErreurBase(ErreurBase::SansEdition, QStringLiteral("Mise à jour sans AddNew ni Edit."));
  QStringList noms;
  QVariantList valeurs;
  for (auto it = tampon_.constBegin(); it != tampon_.constEnd(); ++it) {
    if (colonnes_[it.key()] == cleColonne_) continue;
    noms << guillemets(colonnes_[it.key()]);
    valeurs << ecrire(it.key(), it.value());
  }
  if (mode_ == Mode::Ajout) {
    QStringList marques(noms.size() + 1, QStringLiteral("?"));
    valeurs.prepend(cleNouvelle_);
    noms.prepend(guillemets(cleColonne_));
    requete(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(guillemets(table_), noms.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
            valeurs);
    cles_ << cleNouvelle_;
    pos_ = cles_.size() - 1;
  } else {
    const qint64 c = cles_[pos_];
    if (!noms.isEmpty()) {
      QStringList sets;
      for (const QString& n : noms) sets << n + QStringLiteral("=?");
      valeurs << c;
      QSqlQuery q = requete(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(guillemets(table_), sets.join(QLatin1Char(',')), guillemets(cleColonne_)),
                            valeurs);
      if (q.numRowsAffected() == 0) {
        annulerModification();
        throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'enregistrement a été supprimé."));
      }
    }
    cache_.remove(c);
  }
  courantValide_ = false;
  supprime_ = false;
  annulerModification();
}

void Connexion::supprimer() {
  if (jet_ || !keyed_) throw ErreurBase(ErreurBase::LectureSeule, QStringLiteral("Cette source ne peut être modifiée."));
  annulerModification();
  if (!aLigneCourante()) throw ErreurBase(ErreurBase::AucunEnregistrement, QStringLiteral("Aucun enregistrement en cours."));
  const qint64 c = cles_[pos_];
  QSqlQuery q = requete(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(guillemets(table_), guillemets(cleColonne_)), {c});
  if (q.numRowsAffected() == 0)
    throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'enregistrement a été supprimé."));
  cles_.remove(pos_);
  cache_.remove(c);
  courantValide_ = false;
  supprime_ = true;
}
