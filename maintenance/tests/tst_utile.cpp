// Utile on a sound, a damaged and an open database: what is kept where, what comes back, and
// that Contact.mdb is there, whole, at every step of the swap.
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QPushButton>
#include <atomic>
#include <sqlite3.h>
#include <sys/stat.h>
#include <dlfcn.h>
#include <unistd.h>
#include <cerrno>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/compagnons.h"
#include "common/demarrage.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "maintenance/frmutile.h"
#include "maintenance/tests/pagesqlite.h"
#include "maintenance/reparation.h"
#include "maintenance/sauvetage.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/verrou.h"
#include "tests/etiquettes.h"
#include "tests/lectureseule.h"

using namespace outils;
using namespace pagesqlite;
using dialogues::Reponse;

// A disk that fails to read one file: while a Panne lives, every read of that file (by its
// device and inode) that reaches the byte depuis fails with EIO, through the system's read,
// pread and pread64, which this program defines in place of the C library's (SQLite and Qt call
// them through it).
namespace panne {
std::atomic<bool> active{false};
std::atomic<dev_t> disque{0};
std::atomic<ino_t> inode{0};
std::atomic<qint64> depuis{0};

bool echoue(int fd, qint64 debut, size_t n) {
  if (!active.load()) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_dev != disque.load() || st.st_ino != inode.load()) return false;
  return debut < 0 || debut + qint64(n) > depuis.load();
}

template <typename F>
F reelle(const char* nom) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nom));
}

class Panne {
 public:
  Panne(const QString& fichier, qint64 a) {
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(fichier).constData(), &st) == 0);
    disque = st.st_dev;
    inode = st.st_ino;
    depuis = a;
    active = true;
  }
  ~Panne() { active = false; }
};
}  // namespace panne

extern "C" ssize_t read(int fd, void* b, size_t n) {
  static const auto r = panne::reelle<ssize_t (*)(int, void*, size_t)>("read");
  if (panne::active.load() && panne::echoue(fd, ::lseek(fd, 0, SEEK_CUR), n)) {
    errno = EIO;
    return -1;
  }
  return r(fd, b, n);
}
extern "C" ssize_t pread(int fd, void* b, size_t n, off_t o) {
  static const auto r = panne::reelle<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (panne::echoue(fd, o, n)) {
    errno = EIO;
    return -1;
  }
  return r(fd, b, n, o);
}
extern "C" ssize_t pread64(int fd, void* b, size_t n, off64_t o) {
  static const auto r = panne::reelle<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  if (panne::echoue(fd, o, n)) {
    errno = EIO;
    return -1;
  }
  return r(fd, b, n, o);
}

namespace {
const int kContacts = 1000;

// Read while Utile may hold the database (the steps of the swap are watched from inside it).
int compter(const QString& fichier, const QString& sql) {
  Connexion c;
  c.setSansMarque();
  c.setFichier(fichier);
  QSqlQuery q = c.requete(sql);
  return q.next() ? q.value(0).toInt() : -1;
}

// The fixture's first contact: a note long enough to spill onto overflow pages.
QString noteLongue() { return QStringLiteral("Note longue 0. ").repeated(700); }

QList<qint64> trie(QSet<qint64> s) {
  QList<qint64> l(s.cbegin(), s.cend());
  std::sort(l.begin(), l.end());
  return l;
}

// Fails the test (ends it) when a repair does not end: generous, for a busy machine; a walk
// bounded by the key range instead of the file never ends at all.
class Garde {
 public:
  explicit Garde(int secondes) {
    fil_ = std::thread([this, secondes] {
      std::unique_lock<std::mutex> l(m_);
      if (!cv_.wait_for(l, std::chrono::seconds(secondes), [this] { return fini_; }))
        qFatal("The repair did not end within %d s", secondes);
    });
  }
  ~Garde() {
    {
      std::lock_guard<std::mutex> l(m_);
      fini_ = true;
    }
    cv_.notify_all();
    fil_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool fini_ = false;
  std::thread fil_;
};

// The pages each row of a table needs: its leaf and its overflow pages, from SQLite's own
// account of the file (dbstat names an overflow page by its cell: "/001/002+000000").
QHash<qint64, QSet<int>> pagesDesLignes(const QString& fichier, const QByteArray& f, int taille, const QString& table) {
  QHash<qint64, QSet<int>> r;
  Connexion c;
  c.setSansMarque();
  c.setFichier(fichier);
  QSqlQuery q = c.requete(QStringLiteral("SELECT path, pageno, pagetype FROM dbstat WHERE name=?"), {table});
  QHash<QString, QList<qint64>> clesDe;
  QList<QPair<QString, int>> debordements;
  while (q.next()) {
    const QString chemin = q.value(0).toString();
    const int page = q.value(1).toInt();
    if (q.value(2).toString() == QLatin1String("leaf")) {
      clesDe.insert(chemin, cellules(f, page, taille).keys());
      for (qint64 cle : clesDe.value(chemin)) r[cle] << page;
    } else if (q.value(2).toString() == QLatin1String("overflow")) {
      debordements << qMakePair(chemin, page);
    }
  }
  for (const auto& [chemin, page] : debordements) {
    const qsizetype plus = chemin.indexOf(QLatin1Char('+'));
    r[clesDe.value(chemin.left(plus - 3)).value(chemin.mid(plus - 3, 3).toInt(nullptr, 16))] << page;
  }
  return r;
}

// A contact's values as the tests compare them.
QHash<qint64, QStringList> lignesContacts(const QString& fichier) {
  Connexion c;
  c.setSansMarque();
  c.setFichier(fichier);
  QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", NomContact, Adr1, Commentaires FROM Adresse"));
  QHash<qint64, QStringList> l;
  while (q.next()) l.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
  return l;
}

void ecrire32(QByteArray& f, qint64 i, quint32 v) {
  for (int k = 0; k < 4; ++k) f[i + k] = char(v >> (24 - 8 * k));
}
quint32 lire32(const QByteArray& f, qint64 i) {
  return (quint32(uchar(f.at(i))) << 24) | (quint32(uchar(f.at(i + 1))) << 16) | (quint32(uchar(f.at(i + 2))) << 8) |
         uchar(f.at(i + 3));
}

// A page added to the first trunk of the free list (as a damaged list names a live page); false
// when the list has no trunk or the trunk no room.
bool liberer(QByteArray& f, int page, int taille) {
  const qint64 tronc = lire32(f, 32);
  if (tronc < 2 || tronc * taille > f.size()) return false;
  const qint64 t = (tronc - 1) * taille;
  const quint32 nb = lire32(f, t + 4);
  if (8 + 4 * qint64(nb) + 4 > taille) return false;
  ecrire32(f, t + 8 + 4 * nb, quint32(page));
  ecrire32(f, t + 4, nb + 1);
  ecrire32(f, 36, lire32(f, 36) + 1);
  return true;
}

// The file written again with n bytes reserved at the end of each page (as a checksum or an
// encryption extension leaves them).
bool reserverOctets(const QString& f, int n) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(f).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  int r = n;
  ok = ok && sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &r) == SQLITE_OK &&
       sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Where a table leaf cell lies in the file: from its start to the end of its part on the leaf
// (its link to its first overflow page included), the place of its pointer on the page, and the
// links of its overflow chain in order (the place of each link, and the page it names).
struct PlaceCellule {
  int page = 0;
  qint64 debut = 0, fin = 0, pointeur = 0;
  QList<QPair<qint64, int>> liens;
};
QHash<qint64, PlaceCellule> placesCellules(const QByteArray& f, const QList<int>& feuilles, int taille) {
  QHash<qint64, PlaceCellule> r;
  for (int page : feuilles) {
    const qint64 base = qint64(page - 1) * taille;
    const int h = page == 1 ? 100 : 0;
    if (uchar(f.at(base + h)) != 0x0D) continue;
    const int n = (uchar(f.at(base + h + 3)) << 8) | uchar(f.at(base + h + 4));
    for (int i = 0; i < n; ++i) {
      PlaceCellule c;
      c.page = page;
      c.pointeur = base + h + 8 + 2 * i;
      c.debut = base + ((uchar(f.at(c.pointeur)) << 8) | uchar(f.at(c.pointeur + 1)));
      qint64 x = c.debut;
      const qint64 charge = varint(f, x);
      const qint64 cle = varint(f, x);
      const qint64 u = taille, grand = u - 35;
      qint64 locale = charge;
      if (charge > grand) {
        const qint64 m = (u - 12) * 32 / 255 - 23, k = m + (charge - m) % (u - 4);
        locale = k <= grand ? k : m;
      }
      c.fin = x + locale + (locale < charge ? 4 : 0);
      if (locale < charge) {
        qint64 lien = x + locale;
        for (qint64 reste = charge - locale; reste > 0 && c.liens.size() < 1000; reste -= u - 4) {
          const int suite = int(lire32(f, lien));
          c.liens << qMakePair(lien, suite);
          if (suite < 1 || qint64(suite) * taille > f.size()) break;
          lien = qint64(suite - 1) * taille;
        }
      }
      r.insert(cle, c);
    }
  }
  return r;
}

// The pages of the free list the header names, bounded: a damaged list may loop.
QSet<int> libresBornees(const QByteArray& f, int taille) {
  QSet<int> l;
  const int pages = int(f.size() / taille);
  for (int tronc = int(lire32(f, 32)), tours = 0; tronc >= 2 && tronc <= pages && tours < pages; ++tours) {
    l << tronc;
    const qint64 d = qint64(tronc - 1) * taille;
    const quint32 n = lire32(f, d + 4);
    for (quint32 i = 0; i < n && 8 + 4 * qint64(i) + 4 <= taille; ++i) l << int(lire32(f, d + 8 + 4 * i));
    tronc = int(lire32(f, d));
  }
  return l;
}

// Every column of each contact, its category list without the marks of a repair.
QHash<qint64, QVariantList> contactsEntiers(const QString& fichier, QHash<qint64, QString>* marques = nullptr) {
  Connexion c;
  c.setSansMarque();
  c.setFichier(fichier);
  QSqlQuery q = c.requete(QStringLiteral("SELECT * FROM Adresse"));
  const int categories = q.record().indexOf(QStringLiteral("Categories"));
  QHash<qint64, QVariantList> l;
  while (q.next()) {
    QVariantList v;
    for (int i = 0; i < q.record().count(); ++i) v << q.value(i);
    QString liste = v.at(categories).toString();
    QString m;
    for (const QString& x : {QStringLiteral("Peut-être effacé*"), QStringLiteral("Peut-être abîmé*")})
      if (liste.contains(QLatin1Char('*') + x)) {
        liste.remove(liste.indexOf(QLatin1Char('*') + x) + 1, x.size());
        m += x;
      }
    if (!m.isEmpty()) {
      // A list that lacked its closing "*" got it back with the mark.
      if (liste == QLatin1String("*")) liste.clear();
      v[categories] = liste;
    }
    if (marques) marques->insert(v.at(0).toLongLong(), m);
    l.insert(v.at(0).toLongLong(), v);
  }
  return l;
}

QString verifier(const QString& fichier) {
  try {
    Connexion c;
    c.setSansMarque();
    c.setFichier(fichier);
    QSqlQuery q = c.requete(QStringLiteral("PRAGMA integrity_check"));
    return q.next() ? q.value(0).toString() : QString();
  } catch (const ErreurBase& e) {
    return e.texte();
  }
}
}  // namespace

// Leaves the last entry of the name index's leaf at byte d out, and gives the key it held (0 when
// the entry is not a name and a key of one or two bytes).
static qint64 oterDerniereEntree(QByteArray& f, qint64 d) {
  const int n = (uchar(f.at(d + 3)) << 8) | uchar(f.at(d + 4));
  if (n < 1) return 0;
  qint64 x = d + ((uchar(f.at(d + 8 + 2 * (n - 1))) << 8) | uchar(f.at(d + 9 + 2 * (n - 1))));
  varint(f, x);
  const qint64 entete = varint(f, x), texte = varint(f, x), typeCle = varint(f, x);
  if (entete != 3 || texte < 13 || !(texte & 1) || (typeCle != 1 && typeCle != 2)) return 0;
  const qint64 place = x + (texte - 13) / 2;
  f[d + 3] = char((n - 1) >> 8);
  f[d + 4] = char((n - 1) & 0xFF);
  return typeCle == 1 ? uchar(f.at(place)) : (uchar(f.at(place)) << 8) | uchar(f.at(place + 1));
}

class TstUtile : public QObject {
  Q_OBJECT
  QTemporaryDir racine, reserve;
  QString prog, donnees;
  static constexpr int kPetite = 512;
  int paire_ = -1;  // hasardPaires: the pair of damages hasard makes first

  QString fichier(const QString& nom) const { return donnees + QLatin1Char('/') + nom; }
  QString base() const { return fichier(QStringLiteral("Contact.mdb")); }

  // A database of the current layout, its contacts long enough to fill many pages, the first
  // one's note spilling onto overflow pages; the last tenth of the contacts and two of the five
  // alerts deleted.
  // categories: every other contact in the category "Amis", every other one of those with a list
  // that lacks its closing "*".
  void creer(const QString& f, int contacts = kContacts, int villes = 300, bool categories = false) {
    QVERIFY(schema::creerBase(f));
    Connexion c;
    c.setFichier(f);
    c.commencer();
    for (int i = 0; i < contacts; ++i)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Adr1, Commentaires, Categories) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("Contact %1").arg(i), QStringLiteral("M. Contact %1").arg(i),
                  i == 0 ? noteLongue() : QString(300, QLatin1Char('a' + i % 26)),
                  categories && i % 2 ? (i % 4 == 1 ? QStringLiteral("*Amis") : QStringLiteral("*Amis*")) : QString()});
    c.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('Anne', '01/02/1970', 1)"));
    for (int i = 0; i < villes; ++i)
      c.executer(QStringLiteral("INSERT INTO Ville (CodePostal, Ville, ListeVille) VALUES (?, ?, '')"),
                 {QStringLiteral("%1").arg(10000 + i), QStringLiteral("Ville numéro %1").arg(i)});
    for (int i = 1; i <= 5; ++i)
      c.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, Date, JoursAvance) VALUES (1, 1, ?, 3)"),
                 {QStringLiteral("2026-01-0%1").arg(i)});
    // Deleted rows leave free pages for the compaction to drop, and key counters beyond the last
    // rows; their old bytes stay there, as SQLite leaves them by default.
    c.valider();
    c.executer(QStringLiteral("PRAGMA secure_delete = OFF"));
    c.commencer();
    c.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\" > ?"), {contacts - contacts / 10});
    c.executer(QStringLiteral("DELETE FROM ListeAlerte WHERE ID > 3"));
    c.valider();
  }

  // The rest of a model after its contacts: towns, one person followed and five alerts; then the
  // contacts that cond selects and two alerts deleted, their bytes left on the pages.
  static void finirModele(Connexion& c, int villes, const QString& cond) {
    for (int i = 0; i < villes; ++i)
      c.executer(QStringLiteral("INSERT INTO Ville (CodePostal, Ville, ListeVille) VALUES (?, ?, '')"),
                 {QStringLiteral("%1").arg(10000 + i), QStringLiteral("Ville numéro %1").arg(i)});
    c.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('Anne', '01/02/1970', 1)"));
    for (int i = 1; i <= 5; ++i)
      c.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, Date, JoursAvance) VALUES (1, 1, ?, 3)"),
                 {QStringLiteral("2026-01-0%1").arg(i)});
    c.valider();
    c.executer(QStringLiteral("PRAGMA secure_delete = OFF"));
    c.commencer();
    c.executer(QStringLiteral("DELETE FROM Adresse WHERE ") + cond);
    c.executer(QStringLiteral("DELETE FROM ListeAlerte WHERE ID > 3"));
    c.valider();
  }

  // Contacts whose tree has three levels: 1,500 of them on 512-byte pages, every fourth with a
  // note that spills onto overflow pages; 200 towns; the last tenth of the contacts and every
  // 37th deleted, their rows left on free pages and in the middle of the keys. Made once.
  QString modeleTroisNiveaux() {
    const QString f = reserve.filePath(QStringLiteral("troisniveaux.mdb"));
    if (QFile::exists(f)) return f;
    const QString t = f + QStringLiteral(".tmp");
    QFile::remove(t);
    if (!schema::creerBase(t)) return {};
    {
      Connexion c;
      c.setSansMarque();
      c.setFichier(t);
      c.executer(QStringLiteral("PRAGMA page_size = 512"));
      c.executer(QStringLiteral("VACUUM"));
      c.commencer();
      for (int i = 0; i < 1500; ++i)
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Adr1, Commentaires) VALUES (?, ?, ?)"),
                   {QStringLiteral("Contact %1").arg(i), QStringLiteral("M. Contact %1").arg(i),
                    QStringLiteral("Note %1 ").arg(i) + QString(i % 4 == 0 ? 700 : 90, QLatin1Char('a' + i % 26))});
      finirModele(c, 200, QStringLiteral("\"Index\" > 1350 OR \"Index\" % 37 = 0"));
    }
    return QFile::rename(t, f) ? f : QString();
  }

  // A small sound database of n contacts (a kept copy from an earlier run).
  void petite(const QString& f, int n) {
    QVERIFY(schema::creerBase(f));
    Connexion c;
    c.setFichier(f);
    for (int i = 0; i < n; ++i)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact) VALUES (?)"), {QStringLiteral("Gardé %1").arg(i)});
  }

  // Clicks "Réparer et compacter" and answers the question.
  void reparer(FrmUtile& f, Reponse r = Reponse::Oui) {
    repondre({r});
    QTest::mouseClick(f.CmdRepare, Qt::LeftButton);
  }

  // Overwrites part of the file: random bytes, or zeros.
  void abimer(const QString& f, qint64 debut, int longueur, bool zeros = false) {
    QByteArray b(longueur, 0);
    if (!zeros)
      for (char& c : b) c = char(QRandomGenerator::global()->bounded(256));
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadWrite));
    QVERIFY(x.seek(debut));
    x.write(b);
  }
  void abimerPage(const QString& f, int page) { abimer(f, qint64(page - 1) * 4096, 4096); }

  // The leaf pages of a table and the rows each holds.
  QList<QPair<int, int>> feuilles(const QString& table) {
    Connexion c;
    c.setFichier(base());
    QList<QPair<int, int>> l;
    QSqlQuery q = c.requete(QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name=? AND pagetype='leaf' ORDER BY pageno"),
                            {table});
    while (q.next()) l << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    return l;
  }

 private Q_SLOTS:
  void init() {
    QDir::setCurrent(QDir::tempPath());
    QDir(racine.path()).removeRecursively();
    prog = racine.filePath(QStringLiteral("prog"));
    donnees = racine.filePath(QStringLiteral("home/DataVelmora/DataContact"));
    QDir().mkpath(prog);
    QDir().mkpath(donnees);
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    ecrireBrut(prog + QStringLiteral("/CheminData.cfg"), ligneChemin(donnees));
    ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(donnees));
    dialogues::script::activer();
    dialogues::script::vider();
    systeme::script::activer();
    systeme::script::vider();
    reparation::essai::avantEtape = {};
    Connexion::setAttenteVerrou(200);
    creer(base());
  }

  // A sound database: compacted; the previous copy and a stale New.mdb replaced.
  void saine() {
    ecrireBrut(fichier(QStringLiteral("New.mdb")), "interrompu");
    petite(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), 3);
    const QByteArray avant = contenu(base());
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages(), QStringList{QStringLiteral("Réparer la base de données de Contact ?")});
    QCOMPARE(dialogues::script::boites().first().icone, dialogues::Icone::Aucune);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    VERIFIER_ETIQUETTES(&f);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), avant);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QVERIFY(!QFile::exists(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QVERIFY(QFileInfo(base()).size() < avant.size());
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    QCOMPARE(compter(base(), "PRAGMA user_version"), schema::kVersion);
  }

  // A file cut by a few bytes: SQLite reads its last page's end as zeros and its checks pass.
  // Contact refuses it at its start, and Utile repairs it rather than compacting it as sound.
  void coupeeDeCentOctets() {
    {
      QFile f(base());
      QVERIFY(f.resize(f.size() - 100));
    }
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Interrompre);
    QVERIFY2(messages().value(0).contains(QStringLiteral("n'est pas un nombre entier de pages de 4096 octets : il a été "
                                                         "coupé.")),
             qPrintable(messages().value(0)));
    dialogues::script::vider();
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages().size(), 2);
    // The last page is one of the towns'.
    QVERIFY2(messages().at(1).startsWith(QStringLiteral("La base de données était endommagée.\nUne partie de ses autres "
                                                        "données (villes, expéditeurs ou alertes) n'a pas pu être lue ; "
                                                        "tous ses contacts (900) ont été recopiés")),
             qPrintable(messages().at(1)));
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(QFileInfo(base()).size() % 4096, 0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), 900);
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Poursuivre);
  }

  // A sound file without one of the system's tables is no end state: the table is made again
  // (its rows were deleted with it), so that Contact no longer sends the user back to Utile.
  // A sound database whose values are not whole (SQLite's check reads no text, and counts
  // overflow pages, not what they hold): compacted, the contact put in the category "Peut-être
  // abîmé" and told, the others as they were; whether its record spills or stays on its leaf.
  void saineAbimee_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<bool>("deborde");  // the damaged contact's note spills onto overflow pages
    QTest::newRow("dernière page de débordement d'une note effacée") << "debordement" << true;
    for (bool deborde : {true, false}) {
      const QString ou = deborde ? QStringLiteral(", note débordante") : QStringLiteral(", fiche sur sa feuille");
      QTest::newRow(qPrintable(QStringLiteral("octet d'une adresse qui n'est pas de l'UTF-8") + ou)) << "utf8" << deborde;
      QTest::newRow(qPrintable(QStringLiteral("caractère coupé entre deux lignes d'adresse") + ou)) << "utf8coupe" << deborde;
      QTest::newRow(qPrintable(QStringLiteral("adresse devenue une suite d'octets") + ou)) << "octets" << deborde;
      QTest::newRow(qPrintable(QStringLiteral("octets nuls dans une adresse") + ou)) << "nul" << deborde;
    }
    QTest::newRow("octets nuls dans la note, fiche sur sa feuille") << "nulnote" << false;
  }
  void saineAbimee() {
    QFETCH(QString, cas);
    QFETCH(bool, deborde);
    // Texts of two, three and four bytes a character are whole. The contacts 300 to 600 have
    // notes that spill; 350 to 650 stay on their leaves.
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE Adresse SET Commentaires = ? WHERE \"Index\" IN (300, 400, 500, 600)"), {noteLongue()});
      for (int cle : {500, 550})
        c.executer(QStringLiteral("UPDATE Adresse SET Adr2 = ? WHERE \"Index\" = ?"),
                   {QStringLiteral("Rue de l'Église — 12 € \U0001F600 Łódź, ligne assez longue pour passer huit octets"), cle});
      c.executer(QStringLiteral("UPDATE Adresse SET Adr1 = 'Bâtiment A', Adr2 = 'Escalier B' WHERE \"Index\" IN (600, 650)"));
    }
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    if (contacts.isEmpty()) QSKIP("SQLite built without dbstat");
    QByteArray f = contenu(base());
    auto cellule = [&](qint64 cle) {
      for (const auto& [page, lignes] : contacts)
        if (cellules(f, page).contains(cle)) return cellules(f, page).value(cle);
      return Cellule{};
    };
    const qint64 decalage = deborde ? 0 : 50;
    qint64 cle = 1;
    if (cas == QLatin1String("debordement")) {
      // The first contact's last overflow page, the one that links to none.
      int derniere = 0;
      for (int p : pagesDesLignes(base(), f, kPage, QStringLiteral("Adresse")).value(1))
        if (cellules(f, p).isEmpty() && lire32(f, qint64(p - 1) * kPage) == 0) derniere = p;
      QVERIFY(derniere > 0);
      f.replace(qint64(derniere - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else if (cas == QLatin1String("utf8")) {
      cle = 300 + decalage;
      f[valeurColonne(f, cellule(cle).enregistrement, 1) + 3] = char(0xFF);
    } else if (cas == QLatin1String("utf8coupe")) {
      // The last byte of Adr1 and the first of Adr2 make "é" together: neither text decodes.
      cle = 600 + decalage;
      const qint64 adr2 = valeurColonne(f, cellule(cle).enregistrement, 2);
      QCOMPARE(f.at(adr2 - 1), 'A');
      f[adr2 - 1] = char(0xC3);
      f[adr2] = char(0xA9);
    } else if (cas == QLatin1String("octets")) {
      cle = 400 + decalage;
      const qint64 place = typeColonne(f, cellule(cle).enregistrement, 1);
      QVERIFY(uchar(f.at(place)) >= 13 && (uchar(f.at(place)) & 1));
      f[place] = char(uchar(f.at(place)) - 1);
    } else if (cas == QLatin1String("nul")) {
      // Two bytes of the long address, past its characters of four bytes.
      cle = 500 + decalage;
      f.replace(valeurColonne(f, cellule(cle).enregistrement, 2) + 40, 2, QByteArray(2, 0));
    } else {
      cle = 251;
      f.replace(valeurColonne(f, cellule(cle).enregistrement, 14) + 100, 8, QByteArray(8, 0));
    }
    ecrireBrut(base(), f);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    FrmUtile fenetre;
    reparer(fenetre);
    QCOMPARE(fenetre.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().at(1), QStringLiteral("La base de données a été réparée et compactée.\nUne partie des fiches n'a pas "
                                              "pu être lue en entier : 1 contact pourrait être abîmé, classé dans la "
                                              "catégorie « Peut-être abîmé ».\n\nLa base telle qu'elle était est conservée "
                                              "sous le nom « Ancien_repare_Contact.mdb »."));
    QCOMPARE(dialogues::script::boites().at(1).icone, dialogues::Icone::Exclamation);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), f);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
    QCOMPARE(compter(base(), "SELECT \"Index\" FROM Adresse WHERE Categories = '*Peut-être abîmé*'"), int(cle));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE ifnull(Categories, '') <> ''"), 1);
  }

  // A sound database whose rows of another table are not whole: a town's, which has nothing to
  // mark it with, left out and told; a row of a table of the user's left out (its record on its
  // leaf, or a lost last overflow page zeroed) and the table named; the table's trigger does not
  // run on what the repair does and is there after it; the keys of a table without an INTEGER
  // PRIMARY KEY are kept.
  void saineAutresTables_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");  // what follows "La base de données a été réparée et compactée."
    QTest::newRow("ville") << "ville"
                           << "\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue en "
                              "entier : 1 fiche abîmée n'a pas été recopiée.";
    QTest::newRow("deux villes") << "villes"
                                 << "\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue "
                                    "en entier : 2 fiches abîmées n'ont pas été recopiées.";
    QTest::newRow("table de l'utilisateur, octets nuls sur la feuille")
        << "feuille" << "\nLa table « Carnet » n'a pu être reprise qu'en partie.";
    QTest::newRow("table de l'utilisateur, dernière page de débordement effacée")
        << "debordement" << "\nLa table « Carnet » n'a pu être reprise qu'en partie.";
    QTest::newRow("table de l'utilisateur, seule ligne abîmée")
        << "seule" << "\nLa table « Seule » n'a pas pu être reprise.";
  }
  void saineAutresTables() {
    QFETCH(QString, cas);
    QFETCH(QString, message);
    // Carnet has no INTEGER PRIMARY KEY, and gaps in its keys that a compaction could close.
    QHash<qint64, QStringList> valeurs;
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE Carnet (nom TEXT, note TEXT)"));
      c.executer(QStringLiteral("CREATE TABLE Journal (quoi TEXT)"));
      c.executer(QStringLiteral("CREATE TABLE Seule (id INTEGER PRIMARY KEY, nom TEXT)"));
      c.executer(QStringLiteral("INSERT INTO Seule (nom) VALUES ('unique')"));
      c.commencer();
      for (int i = 1; i <= 60; ++i)
        c.executer(QStringLiteral("INSERT INTO Carnet (nom, note) VALUES (?, ?)"),
                   {QStringLiteral("nom %1").arg(i), i % 10 ? QString(100, QLatin1Char('a' + i % 26)) : noteLongue()});
      c.executer(QStringLiteral("DELETE FROM Carnet WHERE rowid % 7 = 0"));
      c.valider();
      c.executer(QStringLiteral("CREATE TRIGGER Trace AFTER DELETE ON Carnet BEGIN INSERT INTO Journal VALUES (old.nom); END"));
      QSqlQuery q = c.requete(QStringLiteral("SELECT rowid, nom, note FROM Carnet"));
      while (q.next()) valeurs.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
    }
    if (feuilles(QStringLiteral("Carnet")).isEmpty()) QSKIP("SQLite built without dbstat");
    QByteArray f = contenu(base());
    // The cell of a key on the leaves of a table.
    auto cellule = [&](const QString& table, qint64 cle) {
      for (const auto& [page, lignes] : feuilles(table))
        if (cellules(f, page).contains(cle)) return cellules(f, page).value(cle);
      return Cellule{};
    };
    qint64 ecartee = 0;
    int villes = 0;
    if (cas == QLatin1String("ville") || cas == QLatin1String("villes")) {
      // The first byte of the town's name: a continuation byte, or a NUL.
      f[valeurColonne(f, cellule(QStringLiteral("Ville"), 17).enregistrement, 2)] = char(0x80);
      villes = 1;
      if (cas == QLatin1String("villes")) {
        f[valeurColonne(f, cellule(QStringLiteral("Ville"), 200).enregistrement, 1) + 2] = 0;
        villes = 2;
      }
    } else if (cas == QLatin1String("feuille")) {
      ecartee = 23;
      f.replace(valeurColonne(f, cellule(QStringLiteral("Carnet"), ecartee).enregistrement, 1) + 10, 4, QByteArray(4, 0));
    } else if (cas == QLatin1String("debordement")) {
      ecartee = 40;
      int derniere = 0;
      for (int p : pagesDesLignes(base(), f, kPage, QStringLiteral("Carnet")).value(ecartee))
        if (cellules(f, p).isEmpty() && lire32(f, qint64(p - 1) * kPage) == 0) derniere = p;
      QVERIFY(derniere > 0);
      f.replace(qint64(derniere - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else {
      f[valeurColonne(f, cellule(QStringLiteral("Seule"), 1).enregistrement, 1)] = char(0xFE);
    }
    ecrireBrut(base(), f);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    FrmUtile fenetre;
    reparer(fenetre);
    QCOMPARE(fenetre.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().at(1), QStringLiteral("La base de données a été réparée et compactée.") + message +
                                   QStringLiteral("\n\nLa base telle qu'elle était est conservée sous le nom "
                                                  "« Ancien_repare_Contact.mdb »."));
    QCOMPARE(dialogues::script::boites().at(1).icone, dialogues::Icone::Exclamation);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE ifnull(Categories, '') <> ''"), 0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Ville"), 300 - villes);
    if (villes) QCOMPARE(compter(base(), "SELECT count(*) FROM Ville WHERE \"Index\" IN (17, 200)"), 2 - villes);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Seule"), cas == QLatin1String("seule") ? 0 : 1);
    // The other rows of Carnet under their keys, the trigger kept and not run.
    if (ecartee) valeurs.remove(ecartee);
    QHash<qint64, QStringList> obtenues;
    Connexion c;
    c.setFichier(base());
    QSqlQuery q = c.requete(QStringLiteral("SELECT rowid, nom, note FROM Carnet"));
    while (q.next()) obtenues.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
    QCOMPARE(obtenues, valeurs);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Journal"), 0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'Trace'"), 1);
  }

  // Garbled bytes in a sound file, seeded: in contacts whose records stay on their leaves or
  // spill (a byte that is a NUL or not ASCII in an ASCII text, a text's serial type made a blob's,
  // a lost last overflow page zeroed), in towns, in a table of the user's, and letters changed
  // for others, which read whole. The truth is the undamaged file: every contact not garbled
  // comes back unmarked, exact when untouched; every garbled one marked; the garbled towns and
  // rows of the user's left out, the others exact; the counts told equal the marks, and nothing
  // is told when nothing is garbled.
  void hasardSain_data() {
    QTest::addColumn<int>("graine");
    const auto [n, debut] = graines(30);
    for (int g = debut; g < debut + n; ++g) QTest::newRow(qPrintable(QStringLiteral("graine %1").arg(g))) << g;
  }
  void hasardSain() {
    QFETCH(int, graine);
    QFile::remove(base());
    creer(base(), 120, 30);
    const QList<qint64> debordants{1, 10, 20, 30};
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE Adresse SET Commentaires = ? WHERE \"Index\" IN (10, 20, 30)"), {noteLongue()});
      c.executer(QStringLiteral("CREATE TABLE Carnet (id INTEGER PRIMARY KEY, court TEXT, long TEXT)"));
      c.commencer();
      for (int i = 1; i <= 40; ++i)
        c.executer(QStringLiteral("INSERT INTO Carnet (id, court, long) VALUES (?, ?, ?)"),
                   {i, QStringLiteral("court %1").arg(i), i % 8 ? QString(50, QLatin1Char('a' + i % 26)) : noteLongue()});
      c.valider();
    }
    const QByteArray original = contenu(base());
    const QHash<qint64, QSet<int>> pagesDe = pagesDesLignes(base(), original, kPage, QStringLiteral("Adresse"));
    if (pagesDe.isEmpty()) QSKIP("SQLite built without dbstat");
    const QHash<qint64, QSet<int>> pagesCarnet = pagesDesLignes(base(), original, kPage, QStringLiteral("Carnet"));
    const QHash<qint64, QSet<int>> pagesVilles = pagesDesLignes(base(), original, kPage, QStringLiteral("Ville"));
    const QHash<qint64, QStringList> valeurs = lignesContacts(base());
    QCOMPARE(valeurs.size(), 108);
    auto lignes = [](const QString& fichier, const QString& sql) {
      QHash<qint64, QStringList> l;
      Connexion c;
      c.setSansMarque();
      c.setFichier(fichier);
      QSqlQuery q = c.requete(sql);
      while (q.next()) l.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
      return l;
    };
    const QString lireVilles = QStringLiteral("SELECT \"Index\", CodePostal, Ville FROM Ville");
    const QString lireCarnet = QStringLiteral("SELECT id, court, long FROM Carnet");
    QHash<qint64, QStringList> villes = lignes(base(), lireVilles), carnet = lignes(base(), lireCarnet);
    QByteArray f = original;
    // The cell of a key, and the last overflow page of a record that spills.
    auto cellule = [&](const QHash<qint64, QSet<int>>& pages, qint64 cle) {
      for (int p : pages.value(cle))
        if (cellules(f, p).contains(cle)) return cellules(f, p).value(cle);
      return Cellule{};
    };
    auto derniere = [&](const QHash<qint64, QSet<int>>& pages, qint64 cle) {
      for (int p : pages.value(cle))
        if (cellules(f, p).isEmpty() && lire32(f, qint64(p - 1) * kPage) == 0) return p;
      return 0;
    };
    QRandomGenerator alea{quint32(graine)};
    // A byte that no ASCII text holds whole beside ASCII bytes: a NUL, or one of 0x80 and above.
    auto mauvais = [&] { return alea.bounded(4) == 0 ? char(0) : char(0x80 + alea.bounded(128)); };
    QSet<qint64> contactsAbimes, contactsChanges, villesAbimees, carnetAbime;
    QList<qint64> cles(valeurs.keyBegin(), valeurs.keyEnd());
    std::sort(cles.begin(), cles.end());
    QStringList faits;
    for (int n = 1 + alea.bounded(4); n > 0; --n) {
      const int genre = alea.bounded(7);
      if (genre <= 3) {
        // A contact not touched yet; one whose record spills for a lost overflow page.
        const qint64 cle = genre == 2 ? debordants.at(alea.bounded(int(debordants.size())))
                                      : cles.at(alea.bounded(int(cles.size())));
        if (contactsAbimes.contains(cle) || contactsChanges.contains(cle)) continue;
        const Cellule x = cellule(pagesDe, cle);
        QVERIFY(x.enregistrement > 0);
        if (genre == 0 && !debordants.contains(cle)) {
          // Adr1 ("M. Contact n") or the note, on the leaf.
          const int colonne = alea.bounded(2) ? 1 : 14;
          const int longueur = colonne == 1 ? int(valeurs.value(cle).at(1).size()) : 300;
          f[valeurColonne(f, x.enregistrement, colonne) + alea.bounded(longueur)] = mauvais();
          faits << QStringLiteral("octet de la colonne %1 du contact %2").arg(colonne).arg(cle);
          contactsAbimes << cle;
        } else if (genre == 1) {
          const qint64 place = typeColonne(f, x.enregistrement, 1);
          f[place] = char(uchar(f.at(place)) - 1);
          faits << QStringLiteral("Adr1 du contact %1 en octets").arg(cle);
          contactsAbimes << cle;
        } else if (genre == 2) {
          const int p = derniere(pagesDe, cle);
          QVERIFY(p > 0);
          f.replace(qint64(p - 1) * kPage, kPage, QByteArray(kPage, 0));
          faits << QStringLiteral("dernière page de débordement du contact %1").arg(cle);
          contactsAbimes << cle;
        } else if (!debordants.contains(cle)) {
          // Another letter: the note reads whole, and comes back unmarked.
          f[valeurColonne(f, x.enregistrement, 14) + alea.bounded(300)] = char('a' + alea.bounded(26));
          faits << QStringLiteral("lettre de la note du contact %1").arg(cle);
          contactsChanges << cle;
        }
      } else if (genre == 4) {
        const qint64 cle = 1 + alea.bounded(30);
        if (villesAbimees.contains(cle)) continue;
        f[valeurColonne(f, cellule(pagesVilles, cle).enregistrement, 1) + alea.bounded(5)] = mauvais();
        faits << QStringLiteral("code postal de la ville %1").arg(cle);
        villesAbimees << cle;
      } else {
        const qint64 cle = 1 + alea.bounded(40);
        if (carnetAbime.contains(cle)) continue;
        if (cle % 8 == 0) {
          const int p = derniere(pagesCarnet, cle);
          QVERIFY(p > 0);
          f.replace(qint64(p - 1) * kPage, kPage, QByteArray(kPage, 0));
        } else {
          f[valeurColonne(f, cellule(pagesCarnet, cle).enregistrement, 1) + alea.bounded(6)] = mauvais();
        }
        faits << QStringLiteral("ligne %1 de Carnet").arg(cle);
        carnetAbime << cle;
      }
    }
    ecrireBrut(base(), f);
    const QString quoi = faits.join(QLatin1String(", "));
    QVERIFY2(verifier(base()) == QLatin1String("ok"), qPrintable(quoi));
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QVERIFY2(r.issue == reparation::Issue::Termine, qPrintable(quoi));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    const QHash<qint64, QStringList> obtenues = lignesContacts(base());
    QHash<qint64, QString> categories;
    {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", Categories FROM Adresse"));
      while (q.next()) categories.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    QCOMPARE(trie(QSet<qint64>(obtenues.keyBegin(), obtenues.keyEnd())), cles);
    for (qint64 cle : std::as_const(cles)) {
      const bool abime = contactsAbimes.contains(cle);
      QVERIFY2(categories.value(cle) == (abime ? QStringLiteral("*Peut-être abîmé*") : QString()),
               qPrintable(QStringLiteral("%1: [%2] %3").arg(cle).arg(categories.value(cle), quoi)));
      if (!abime && !contactsChanges.contains(cle))
        QVERIFY2(obtenues.value(cle) == valeurs.value(cle), qPrintable(QStringLiteral("%1: %2").arg(cle).arg(quoi)));
    }
    QCOMPARE(r.contactsAbimes, int(contactsAbimes.size()));
    for (qint64 cle : std::as_const(villesAbimees)) villes.remove(cle);
    for (qint64 cle : std::as_const(carnetAbime)) carnet.remove(cle);
    QVERIFY2(lignes(base(), lireVilles) == villes, qPrintable(quoi));
    QVERIFY2(lignes(base(), lireCarnet) == carnet, qPrintable(quoi));
    QCOMPARE(r.lignesEcartees, int(villesAbimees.size()));
    QString attendu;
    if (!contactsAbimes.isEmpty() || !villesAbimees.isEmpty() || !carnetAbime.isEmpty()) {
      attendu = QStringLiteral("La base de données a été réparée et compactée.");
      if (contactsAbimes.size() == 1)
        attendu += QStringLiteral("\nUne partie des fiches n'a pas pu être lue en entier : 1 contact pourrait être abîmé, "
                                  "classé dans la catégorie « Peut-être abîmé ».");
      else if (!contactsAbimes.isEmpty())
        attendu += QStringLiteral("\nUne partie des fiches n'a pas pu être lue en entier : %1 contacts pourraient être "
                                  "abîmés, classés dans la catégorie « Peut-être abîmé ».")
                       .arg(contactsAbimes.size());
      if (villesAbimees.size() == 1)
        attendu += QStringLiteral("\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être "
                                  "lue en entier : 1 fiche abîmée n'a pas été recopiée.");
      else if (!villesAbimees.isEmpty())
        attendu += QStringLiteral("\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être "
                                  "lue en entier : %1 fiches abîmées n'ont pas été recopiées.")
                       .arg(villesAbimees.size());
      if (!carnetAbime.isEmpty()) attendu += QStringLiteral("\nLa table « Carnet » n'a pu être reprise qu'en partie.");
      attendu += QStringLiteral("\n\nLa base telle qu'elle était est conservée sous le nom « Ancien_repare_Contact.mdb ».");
    }
    QVERIFY2(reparation::texteTermine(r) == attendu, qPrintable(reparation::texteTermine(r) + QStringLiteral(" / ") + quoi));
  }

  void tableSupprimee() {
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("DROP TABLE Ville"));
    }
    // Contact says so at its start rather than failing on the first list of towns.
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Interrompre);
    QVERIFY2(messages().value(0).contains(QStringLiteral("Une table manque dans la base de données")) &&
                 messages().value(0).contains(QStringLiteral("Détail : La table « Ville » manque.")),
             qPrintable(messages().value(0)));
    dialogues::script::vider();
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).contains(QStringLiteral("Une partie de ses autres données (villes, expéditeurs ou alertes) "
                                                      "n'a pas pu être lue ; tous ses contacts (900) ont été recopiés")),
             qPrintable(messages().at(1)));
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Ville"), 0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), 900);
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                             "('Adresse', 'Listecoal', 'Ville', 'ListeAlerte')"),
             4);
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Poursuivre);
  }

  // A comma of a stored declaration changed: every column after it would show under another's
  // name. Contact refuses the file (told by the check of the columns when the file reads as
  // sound, as the towns' does); the repair makes the table from the layout and gives back every
  // row with its values in their columns.
  void declarationAbimee_data() {
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("minuscules");  // the contacts' table declared as "adresse"
    QTest::newRow("villes") << QByteArray("\"CodePostal\" TEXT, \"Ville\"")
                            << "Détail : Les colonnes de la table « Ville » ne sont pas celles de Contact."
                            << "tous ses contacts (900) ont été recopiés" << false;
    QTest::newRow("villes, contacts déclarés « adresse »")
        << QByteArray("\"CodePostal\" TEXT, \"Ville\"")
        << "Détail : Les colonnes de la table « Ville » ne sont pas celles de Contact."
        << "tous ses contacts (900) ont été recopiés" << true;
    // What SQLite's check found, in French, never in its words ("NULL value in Adresse.ListeRouge").
    QTest::newRow("contacts") << QByteArray("\"VilleContact\" TEXT, \"Pays\"")
                              << "Détail : La vérification du fichier a relevé : une valeur manquante dans la colonne "
                                 "« ListeRouge » de la table « Adresse » ; une valeur d'un autre type dans la colonne "
                                 "« DateNaissance » de la table « Adresse » ; une valeur manquante dans la colonne "
                                 "« DansAlertes » de la table « Adresse »."
                              << " : 900 contacts ont été récupérés" << false;
  }
  void declarationAbimee() {
    QFETCH(QByteArray, declaration);
    QFETCH(QString, detail);
    QFETCH(QString, message);
    QFETCH(bool, minuscules);
    if (minuscules) {
      // SQLite names tables without regard to case: the file is sound and its table is the
      // contacts' one.
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA writable_schema = ON"));
      c.executer(QStringLiteral("UPDATE sqlite_master SET name = 'adresse', tbl_name = 'adresse', "
                                "sql = replace(sql, '\"Adresse\"', '\"adresse\"') WHERE name = 'Adresse'"));
    }
    QByteArray f = contenu(base());
    const qsizetype i = f.indexOf(declaration);
    QVERIFY(i > 0 && i < kPage);
    f[i + declaration.indexOf(',')] = '0';
    ecrireBrut(base(), f);
    QCOMPARE(verifier(base()) == QLatin1String("ok"), declaration.contains("Ville\""));
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Interrompre);
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().contains(QStringLiteral("réparez-le avec le programme Utile.\n\n") + detail),
             qPrintable(messages().first()));
    dialogues::script::vider();
    FrmUtile fenetre;
    reparer(fenetre);
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).contains(message), qPrintable(messages().at(1)));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE NomContact = 'Contact ' || (\"Index\" - 1) "
                             "AND Adr1 = 'M. Contact ' || (\"Index\" - 1) AND ListeRouge = 0 AND Pays IS NULL"),
             900);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Ville WHERE CodePostal = 10000 + \"Index\" - 1 "
                             "AND Ville = 'Ville numéro ' || (\"Index\" - 1) AND ListeVille = ''"),
             300);
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type='index'"), 2);
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Poursuivre);
    // The deleted contacts' keys are not given again.
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact) VALUES ('Nouveau')"));
    }
    QCOMPARE(compter(base(), "SELECT \"Index\" FROM Adresse WHERE NomContact = 'Nouveau'"), kContacts + 1);
  }

  // Each shape of damage: the rows of every intact page come back under their own keys with
  // their values, and no other key (no deleted contact) unless put in the category "Peut-être
  // effacé"; the damaged file is kept byte for byte; the message tells how many contacts came
  // back, how many of them may be deleted ones when nothing tells them from live ones, and how
  // many deleted ones the name index left out; key counters never go back.
  void endommagee_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");
    // Categories on the contacts, and deleted contacts of the free pages that nothing shows
    // deleted any more: each back in the category "Peut-être effacé" after its own, and counted.
    QTest::addColumn<bool>("effaces");
    const QString manquer = QStringLiteral("contacts ont été récupérés dans une nouvelle base Contact.mdb");
    const QString toutes = QStringLiteral("Toutes ses fiches ont été recopiées");
    QTest::newRow("pages de contacts") << "feuilles" << manquer << false;
    QTest::newRow("racine des contacts") << "racine" << manquer << false;
    QTest::newRow("en-tête effacé") << "entete" << manquer << false;
    QTest::newRow("première page effacée") << "page1" << manquer << false;
    QTest::newRow("fichier coupé") << "coupe" << manquer << false;
    QTest::newRow("page des villes") << "villes" << QStringLiteral("tous ses contacts (900) ont été recopiés") << false;
    QTest::newRow("sans contacts") << "vide" << QStringLiteral("elle ne contenait aucun contact") << false;
    QTest::newRow("en-tête de la première fiche") << "fiche1" << manquer << false;
    QTest::newRow("fiche illisible au milieu") << "milieu" << manquer << false;
    QTest::newRow("nom qui ne se décode pas") << "texte" << manquer << false;
    QTest::newRow("débordement de la première fiche") << "debordement" << manquer << false;
    QTest::newRow("clé lue deux fois") << "doublon" << manquer << false;
    QTest::newRow("Null dans une colonne NOT NULL") << "nul" << toutes << false;
    QTest::newRow("taille de page 512") << "taille512" << manquer << false;
    QTest::newRow("taille de page 8192") << "taille8192" << manquer << false;
    QTest::newRow("taille de page 0, UTF-16") << "utf16" << manquer << false;
    QTest::newRow("liste libre après la coupe") << "tronccoupe" << manquer << true;
    QTest::newRow("liste libre et racine abîmées") << "troncracine" << manquer << true;
    QTest::newRow("compteurs abîmés") << "sequence" << toutes << false;
    QTest::newRow("table des contacts absente du schéma") << "oubliee" << manquer << false;
    QTest::newRow("clé d'une fiche changée") << "cle" << manquer << false;
    QTest::newRow("lien et clé de la racine abîmés") << "racinecle" << manquer << false;
    QTest::newRow("feuilles illisibles au milieu") << "feuillemilieu" << manquer << false;
    QTest::newRow("encodage de l'en-tête seul") << "encodage" << manquer << false;
    QTest::newRow("compteur au-dessus des clés, sa clé hors de place") << "compteurdesordre" << toutes << false;
    QTest::newRow("taille d'un texte raccourcie, racine abîmée") << "texteraccourci" << manquer << false;
    QTest::newRow("liste libre commençant sur une feuille des contacts") << "troncfeuille" << manquer << true;
    QTest::newRow("journal d'un autre fichier") << "journal" << manquer << false;
    QTest::newRow("liste libre qui nomme la page 1") << "troncpage1" << toutes << false;
    // The contacts' table told by its columns, not by its name alone.
    const QString tous = QStringLiteral("Une partie de ses fiches n'a pas pu être lue : 900 contacts ont été récupérés dans une "
                                        "nouvelle base Contact.mdb, mais certains peuvent manquer.");
    QTest::newRow("nom de la table des contacts abîmé") << "nomcontacts" << tous << false;
    QTest::newRow("nom des contacts abîmé, dans sa déclaration aussi") << "nomcontactsdeclaration" << tous << false;
    QTest::newRow("nom des contacts et nom de sa première colonne abîmés") << "nomcontactscolonnes" << tous << false;
    QTest::newRow("sans contacts, nom des contacts abîmé dans sa déclaration aussi")
        << "nomcontactsvide"
        << QStringLiteral("Une partie de ses fiches n'a pas pu être lue : aucun contact n'a été récupéré. Ce qui a pu être "
                          "lu a été recopié dans une nouvelle base Contact.mdb.")
        << false;
  }
  void endommagee() {
    QFETCH(QString, cas);
    QFETCH(QString, message);
    QFETCH(bool, effaces);
    if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
    int villesAttendues = 300;
    if (effaces) {
      // Categories on the contacts: the one added goes after them.
      QFile::remove(base());
      creer(base(), kContacts, 300, true);
    }
    if (cas == QLatin1String("vide") || cas == QLatin1String("nomcontactsvide")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("DELETE FROM Adresse"));
      c.fermer();
    }
    if (cas == QLatin1String("tronccoupe")) {
      // Contacts deleted in the middle leave free pages ahead of the free list's trunk.
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA secure_delete = OFF"));
      c.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\" BETWEEN 101 AND 200"));
      c.fermer();
    }
    // Names that hold a character of replacement, written so: only SQLite's walk, which is
    // told how they are stored, gives them back. One follows a row that fails, one starts the
    // leaf after leaves that cannot be read; those hold an even number of rows, so that the
    // halving that looks for the first readable key past them ends one step from that key.
    QSet<qint64> remplacees;
    auto remplacer = [&](qint64 cle) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE Adresse SET NomContact = NomContact || char(65533) WHERE \"Index\" = ?"), {cle});
      remplacees << cle;
    };
    // The first key of each leaf of the contacts, in the order of the keys.
    auto debutsDeFeuilles = [&] {
      const QByteArray b = contenu(base());
      QMap<qint64, int> l;
      for (const auto& [page, lignes] : feuilles(QStringLiteral("Adresse")))
        if (!cellules(b, page).isEmpty()) l.insert(cellules(b, page).firstKey(), page);
      return l;
    };
    if (cas == QLatin1String("milieu")) remplacer(451);
    QList<int> feuillesIllisibles;
    if (cas == QLatin1String("feuillemilieu")) {
      const qint64 cle = debutsDeFeuilles().keys().at(debutsDeFeuilles().size() / 2);
      remplacer(cle);
      const QMap<qint64, int> apres = debutsDeFeuilles();
      QVERIFY(apres.contains(cle));
      int rangs = 0;
      for (auto i = apres.find(cle); rangs == 0 || rangs % 2;) {
        QVERIFY(i != apres.begin());
        --i;
        feuillesIllisibles << i.value();
        rangs += int(cellules(contenu(base()), i.value()).size());
      }
    }
    if (cas == QLatin1String("compteurdesordre")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE sqlite_sequence SET seq = 5000 WHERE name = 'Adresse'"));
    }
    const int compteurContacts = cas == QLatin1String("compteurdesordre") ? 5000 : kContacts;
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    const auto villes = feuilles(QStringLiteral("Ville"));
    QByteArray f = contenu(base());
    auto clesDe = [&](int page) {
      const auto l = cellules(f, page).keys();
      return QSet<qint64>(l.cbegin(), l.cend());
    };
    QSet<qint64> attendues, effacesLibres;
    for (const auto& [page, lignes] : contacts) attendues.unite(clesDe(page));
    // The deleted contacts that the free pages hold: any of them that comes back is marked.
    for (int p : pagesLibres(f)) effacesLibres.unite(clesDe(p));
    effacesLibres.subtract(attendues);
    // Live contacts whose values the file no longer gives whole: back in "Peut-être abîmé".
    QSet<qint64> abimes;
    QCOMPARE(attendues.size(), cas == QLatin1String("vide") || cas == QLatin1String("nomcontactsvide") ? 0
                               : cas == QLatin1String("tronccoupe")                                    ? 800
                                                                                                       : 900);
    auto remplir = [&](qint64 debut, int longueur) {
      for (int i = 0; i < longueur; ++i) f[debut + i] = char(QRandomGenerator::global()->bounded(256));
    };
    auto ecrire32 = [&](qint64 i, quint32 v) {
      for (int k = 0; k < 4; ++k) f[i + k] = char(v >> (24 - 8 * k));
    };
    // The page of a key, and the cell of the key that follows it on the same page.
    auto cellule = [&](qint64 cle) {
      for (const auto& [page, lignes] : contacts)
        if (cellules(f, page).contains(cle)) return cellules(f, page).value(cle);
      return Cellule{};
    };
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'");
    if (cas == QLatin1String("feuillemilieu")) {
      for (int page : feuillesIllisibles) {
        attendues.subtract(clesDe(page));
        remplir(qint64(page - 1) * kPage, kPage);
      }
    } else if (cas == QLatin1String("encodage")) {
      ecrire32(56, 2);
    } else if (cas == QLatin1String("compteurdesordre")) {
      // The contacts' counter (key 1) given key 5: out of order before the others' 2, 3, 4.
      const int page = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='sqlite_sequence'");
      QCOMPARE(cellules(f, page).keys(), (QList<qint64>{1, 2, 3, 4}));
      f[cellules(f, page).value(1).placeCle] = 5;
    } else if (cas == QLatin1String("texteraccourci")) {
      // NomContact one byte shorter: the record ends one byte before its cell does.
      const qint64 place = typeColonne(f, cellule(300).enregistrement, 10);
      QVERIFY(uchar(f.at(place)) >= 15 && (uchar(f.at(place)) & 1));
      f[place] = char(uchar(f.at(place)) - 2);
      attendues.remove(300);
      remplir(qint64(racine - 1) * kPage, kPage);
    } else if (cas == QLatin1String("troncpage1")) {
      // One more free page on the trunk, and it is page 1 (the schema's): never taken as free.
      const qint64 tronc = qint64(lire32(f, 32) - 1) * kPage;
      const quint32 n = lire32(f, tronc + 4);
      ecrire32(tronc + 8 + 4 * n, 1);
      ecrire32(tronc + 4, n + 1);
    } else if (cas.startsWith(QLatin1String("nomcontacts"))) {
      // "Adressf" as the table's name in the schema; in the name its statement creates too (its
      // columns then tell it); and "Indey" as its first column's name (its records then do).
      const qsizetype i = f.indexOf("tableAdresseAdresse"), j = f.indexOf("CREATE TABLE \"Adresse\" (\"Index\"");
      QVERIFY(i > 0 && i < kPage && j > 0 && j < kPage);
      f[i + 11] = 'f';
      if (cas != QLatin1String("nomcontacts")) f[j + 20] = 'f';
      if (cas == QLatin1String("nomcontactscolonnes")) f[j + 29] = 'y';
    } else if (cas == QLatin1String("troncfeuille")) {
      ecrire32(32, quint32(contacts.at(contacts.size() / 2).first));
    } else if (cas == QLatin1String("journal")) {
      const int page = contacts.at(contacts.size() / 3).first;
      attendues.subtract(clesDe(page));
      remplir(qint64(page - 1) * kPage, kPage);
    } else if (cas == QLatin1String("feuilles")) {
      for (int i : {1, 2, 3}) {
        const int page = contacts.at(contacts.size() * i / 4).first;
        attendues.subtract(clesDe(page));
        remplir(qint64(page - 1) * kPage, kPage);
      }
    } else if (cas == QLatin1String("racine")) {
      remplir(qint64(racine - 1) * kPage, kPage);
    } else if (cas == QLatin1String("entete")) {
      f.replace(0, 100, QByteArray(100, 0));
    } else if (cas == QLatin1String("page1")) {
      f.replace(0, kPage, QByteArray(kPage, 0));
    } else if (cas == QLatin1String("coupe") || cas == QLatin1String("tronccoupe")) {
      // Half the file, or up to the free list's trunk.
      const int libre = pagesLibres(f).value(0);
      QVERIFY(libre > 0);
      const int garder = cas == QLatin1String("coupe") ? int(f.size() / kPage / 2) : libre - 1;
      for (const auto& [page, lignes] : contacts)
        if (page > garder) attendues.subtract(clesDe(page));
      if (cas == QLatin1String("tronccoupe")) {
        int avant = 0;
        for (int p : pagesLibres(f)) avant += p <= garder && !cellules(f, p).isEmpty() ? 1 : 0;
        QVERIFY2(avant > 0, "no free page with deleted contacts ahead of the cut");
      }
      f.truncate(qint64(garder) * kPage);
    } else if (cas == QLatin1String("villes") || cas == QLatin1String("vide")) {
      const auto [page, lignes] = villes.at(villes.size() / 2);
      remplir(qint64(page - 1) * kPage, kPage);
      villesAttendues -= lignes;
    } else if (cas == QLatin1String("fiche1") || cas == QLatin1String("milieu")) {
      // The size of Adr1 changed: the record no longer adds up.
      const qint64 cle = cas == QLatin1String("fiche1") ? 1 : 450;
      f[typeColonne(f, cellule(cle).enregistrement, 1)] = char(0x7F);
      attendues.remove(cle);
    } else if (cas == QLatin1String("texte")) {
      // A byte of NomContact that is no UTF-8: SQLite reads the row, but its name is no text;
      // its leaf cell reads, and it comes back marked.
      f[valeurColonne(f, cellule(700).enregistrement, 10)] = char(0xFF);
      attendues.remove(700);
      abimes << 700;
    } else if (cas == QLatin1String("debordement")) {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse' AND pagetype='overflow' "
                                             "ORDER BY path LIMIT 1"));
      QVERIFY(q.next());
      remplir(qint64(q.value(0).toInt() - 1) * kPage, kPage);
      attendues.remove(1);
      abimes << 1;
    } else if (cas == QLatin1String("doublon")) {
      // Two keys below 128 (one byte each) on the same page: the second made the first's. The
      // name index, whole, gives the row its key back.
      qint64 cle = 50;
      while (cle < 126 && !cellules(f, int(cellule(cle).enregistrement / kPage) + 1).contains(cle + 1)) ++cle;
      QVERIFY(cle < 127);
      f[cellule(cle + 1).placeCle] = char(cle);
    } else if (cas == QLatin1String("nul")) {
      // ListeRouge, 0 stored as its serial type 8, made Null.
      const qint64 place = typeColonne(f, cellule(300).enregistrement, 21);
      QCOMPARE(int(f.at(place)), 8);
      f[place] = 0;
    } else if (cas.startsWith(QLatin1String("taille"))) {
      const int taille = cas.mid(6).toInt();
      f[16] = char(taille >> 8);
      f[17] = char(taille & 0xFF);
    } else if (cas == QLatin1String("utf16")) {
      f[16] = f[17] = 0;
      ecrire32(56, 2);
    } else if (cas == QLatin1String("troncracine")) {
      // Nothing but the name index tells the deleted contacts of the free pages from the live
      // ones any more: it shows the live ones, and nothing shows the others deleted.
      QVERIFY(effacesLibres.size() > 50);
      remplir(qint64(pagesLibres(f).first() - 1) * kPage, kPage);
      remplir(qint64(racine - 1) * kPage, kPage);
    } else if (cas == QLatin1String("cle")) {
      // Key 450 (0x83 0x42) read as 16322: the row is in no place of the table any more; the
      // name index gives it its key back.
      const qint64 place = cellule(450).placeCle;
      QCOMPARE(int(uchar(f.at(place))), 0x83);
      f[place] = char(0xFF);
    } else if (cas == QLatin1String("racinecle")) {
      // The root's first cell points nowhere and its key rises above the next ones: the bounds
      // that page gives are wrong, the leaves under it intact.
      const qint64 r0 = qint64(racine - 1) * kPage;
      QCOMPARE(int(uchar(f.at(r0))), 0x05);
      const qint64 c0 = r0 + ((uchar(f.at(r0 + 12)) << 8) | uchar(f.at(r0 + 13)));
      ecrire32(c0, 0xFFFFFF00u);
      QVERIFY(uchar(f.at(c0 + 4)) < 0x40);
      f[c0 + 4] = char(0x7F);
    } else if (cas == QLatin1String("sequence")) {
      // The record of Adresse's counter no longer adds up; ListeAlerte's, after it, is whole.
      const int page = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='sqlite_sequence'");
      f[typeColonne(f, cellules(f, page).value(1).enregistrement, 1)] = char(0x7F);
    }
    ecrireBrut(base(), f);
    if (cas == QLatin1String("journal")) {
      // The journal of a write under way in another database, left where the repair makes its
      // copy: were it played back, that database's pages would be in the new one.
      const QString autre = fichier(QStringLiteral("Autre.mdb"));
      QVERIFY(schema::creerBase(autre));
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal"));
      db.setDatabaseName(autre);
      QVERIFY(db.open());
      {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Etrangere (x TEXT)")));
        for (int i = 0; i < 200; ++i)
          QVERIFY(q.exec(QStringLiteral("INSERT INTO Adresse (NomContact) VALUES ('Étranger %1')").arg(i)));
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size = 1")));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("UPDATE Adresse SET NomContact = NomContact || ' bis'")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE Etrangere")));
        QVERIFY(QFileInfo(autre + QStringLiteral("-journal")).size() > 0);
        QVERIFY(QFile::copy(autre + QStringLiteral("-journal"), fichier(QStringLiteral("New.mdb-journal"))));
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
      }
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("journal"));
      QVERIFY(QFile::remove(autre));
    }
    if (cas == QLatin1String("oubliee")) {
      // The schema no longer lists the contacts' table nor its index; their pages are intact.
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA writable_schema = ON"));
      c.executer(QStringLiteral("DELETE FROM sqlite_master WHERE tbl_name = 'Adresse'"));
      c.fermer();
    }
    const QByteArray abimee = contenu(base());
    FrmUtile fenetre;
    {
      Garde garde(60);
      reparer(fenetre);
    }
    QCOMPARE(messages().size(), 2);
    const QString m = messages().at(1);
    QVERIFY2(m.startsWith(QStringLiteral("La base de données était endommagée.\n")), qPrintable(m));
    QVERIFY2(m.contains(message), qPrintable(m));
    QSet<qint64> obtenues;
    QHash<qint64, QString> categories;
    {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", Categories FROM Adresse"));
      while (q.next()) {
        obtenues.insert(q.value(0).toLongLong());
        categories.insert(q.value(0).toLongLong(), q.value(1).toString());
      }
    }
    // The deleted contacts back: each with "Peut-être effacé" after its own categories; the live
    // ones as they were.
    // Without the schema's page nothing shows any contact live: each comes back marked.
    const bool sansPreuve = cas == QLatin1String("page1") || cas == QLatin1String("oubliee");
    QSet<qint64> marquees = sansPreuve ? obtenues : obtenues - attendues - abimes;
    if (effaces) QVERIFY2(marquees.size() > 20, qPrintable(QString::number(marquees.size())));
    for (qint64 cle : trie(obtenues)) {
      const QString avant = !effaces || cle % 2 ? QString() : cle % 4 == 2 ? QStringLiteral("*Amis") : QStringLiteral("*Amis*");
      if (abimes.contains(cle)) {
        QCOMPARE(categories.value(cle), QStringLiteral("*Peut-être abîmé*"));
      } else if (marquees.contains(cle)) {
        QVERIFY2(effacesLibres.contains(cle) || sansPreuve, qPrintable(QString::number(cle)));
        QCOMPARE(categories.value(cle), avant.isEmpty()        ? QStringLiteral("*Peut-être effacé*")
                                        : avant.endsWith('*') ? avant + QStringLiteral("Peut-être effacé*")
                                                              : avant + QStringLiteral("*Peut-être effacé*"));
      } else {
        QCOMPARE(categories.value(cle), avant);
      }
    }
    if (message.startsWith(QLatin1String("contacts ont")))
      QVERIFY2(m.contains(QStringLiteral(" : %1 contacts ont été récupérés").arg(obtenues.size())), qPrintable(m));
    if (effaces) {
      // A file cut short loses the towns and alerts past the cut too: told with the contacts.
      const QString autres = cas == QLatin1String("tronccoupe")
                                 ? QStringLiteral("\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas "
                                                  "pu être lue non plus : ce qui en a été lu a été recopié.")
                                 : QString();
      QVERIFY2(m.contains(QStringLiteral(", dont %1 pourraient être des contacts effacés, classés dans la catégorie "
                                         "« Peut-être effacé », mais certains peuvent manquer.%2\n\n")
                              .arg(marquees.size())
                              .arg(autres)),
               qPrintable(m));
    } else if (sansPreuve) {
      QVERIFY2(m.contains(QStringLiteral(" : %1 contacts ont été récupérés dans une nouvelle base Contact.mdb, dont %1 "
                                         "pourraient être des contacts effacés, classés dans la catégorie « Peut-être effacé », "
                                         "mais certains peuvent manquer.")
                              .arg(obtenues.size())),
               qPrintable(m));
    } else {
      QVERIFY2(!m.contains(QStringLiteral("effacé")), qPrintable(m));
    }
    QCOMPARE(fenetre.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), abimee);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(trie(sansPreuve ? obtenues : obtenues - marquees - abimes), trie(attendues));
    // Each under its own key, with its values.
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE (replace(NomContact, char(65533), '') IS NOT 'Contact ' || "
                             "(\"Index\" - 1) OR Adr1 IS NOT 'M. Contact ' || (\"Index\" - 1) OR ListeRouge IS NOT 0 "
                             "OR (\"Index\" > 1 AND length(Commentaires) <> 300)) AND ifnull(Categories, '') NOT LIKE "
                             "'%Peut-être abîmé%'"),
             0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE NomContact LIKE '%' || char(65533)"), int(remplacees.size()));
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE name = 'Etrangere'"), 0);
    // No table but the system's: a damaged name makes none of its own.
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT IN ('Adresse', "
                             "'Expediteur', 'Ville', 'Listecoal', 'Alerte', 'ListeAlerte', 'sqlite_sequence')"),
             0);
    if (attendues.contains(1)) {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT Commentaires FROM Adresse WHERE \"Index\" = 1"));
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toString(), noteLongue());
    }
    QCOMPARE(compter(base(), "SELECT count(*) FROM Listecoal WHERE Nom='Anne' AND Disponible=1"), 1);
    if (!cas.endsWith(QLatin1String("coupe"))) QCOMPARE(compter(base(), "SELECT count(*) FROM Ville"), villesAttendues);
    QCOMPARE(compter(base(), "SELECT count(*) FROM ListeAlerte"), 3);
    // The counters go on from where they were: deleted keys are never given again.
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), compteurContacts);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='ListeAlerte'"), 5);
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type='index'"), 2);
    QCOMPARE(compter(base(), "PRAGMA user_version"), schema::kVersion);
  }

  // A tree of three levels, cut or misled between its levels, its root read as a leaf or the
  // schema naming a part of it as the whole, a key changed where the tree cannot be read, deleted
  // contacts where neither the tree nor the free list tells them: every contact of an intact
  // page comes back with its values, every row that comes back is a live contact of the original
  // with its own values unless it is put in the category "Peut-être effacé", and the message says
  // that some may be missing, how many may be deleted ones and how many deleted ones were left
  // out.
  void troisNiveaux_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("coupé avant une page intérieure") << "coupe";
    QTest::newRow("pointeur vers la page 1") << "page1";
    QTest::newRow("pointeur vers une feuille des villes") << "ville";
    QTest::newRow("pointeur vers une feuille des villes, racine des villes effacée") << "villes";
    QTest::newRow("pointeur vers une page libre") << "libre";
    QTest::newRow("pointeur vers sa propre page") << "elle";
    QTest::newRow("pointeur au-delà de la fin") << "fin";
    QTest::newRow("pointeur de la racine vers une feuille") << "racinefeuille";
    QTest::newRow("clé donnée deux fois, racine effacée") << "doublon";
    QTest::newRow("clé donnée deux fois, racine et une page de l'index effacées") << "doublonindex";
    QTest::newRow("clé changée en celle d'un contact effacé") << "effacee";
    QTest::newRow("racine lue comme une feuille") << "racinetype";
    QTest::newRow("racine échangée avec une feuille") << "racineechangee";
    QTest::newRow("racine remplacée par la copie d'une feuille") << "racinecopie";
    QTest::newRow("racine vidée") << "racinevide";
    QTest::newRow("schéma donnant une feuille pour racine") << "schemafeuille";
    QTest::newRow("schéma donnant une page intérieure pour racine") << "schemainterieure";
    QTest::newRow("liste libre et racine abîmées") << "troncracine";
    QTest::newRow("liste libre et racine abîmées, une page de l'index effacée") << "troncracineindex";
    QTest::newRow("fiche illisible, racine de l'index effacée") << "cellule";
    QTest::newRow("pointeur vers la copie d'une feuille de contacts effacés") << "perimee";
    QTest::newRow("racine des compteurs vers une feuille des contacts") << "compteurs";
    QTest::newRow("entrée de l'index donnant un nom à une clé libre") << "indexcle";
    QTest::newRow("clé donnée deux fois, l'index confirmant la copie") << "copie";
    QTest::newRow("index entier sauf une entrée") << "indexmanque";
    QTest::newRow("enfant au-delà de la fin, liste libre perdue, racine de l'index effacée") << "audela";
    QTest::newRow("racine remplacée par une feuille libre de contacts effacés") << "racinelibre";
    QTest::newRow("racine remplacée par une feuille libre, liste libre et racine de l'index effacées") << "racinelibreindex";
    QTest::newRow("racine échangée avec une feuille libre de contacts effacés") << "racinelibreechangee";
    QTest::newRow("champs de la liste libre effacés dans l'en-tête, racines effacées") << "sansliste";
    QTest::newRow("homonyme effacé, liste libre et feuille du contact effacées") << "homonyme";
    QTest::newRow("feuille orpheline, nom qui ne répond plus à l'index") << "orphelinenom";
    QTest::newRow("chaîne de débordement qui ne s'arrête pas") << "chainenonfinie";
    QTest::newRow("texte devenu une suite d'octets, racine effacée") << "octets";
    QTest::newRow("lien de débordement vers la chaîne d'un autre contact") << "chainepartagee";
  }
  void troisNiveaux() {
    QFETCH(QString, cas);
    const QString modele = modeleTroisNiveaux();
    QVERIFY(!modele.isEmpty());
    QFile::remove(base());
    QVERIFY(QFile::copy(modele, base()));
    const QByteArray original = contenu(base());
    const QHash<qint64, QStringList> vivants = lignesContacts(base());
    QCOMPARE(vivants.size(), 1350 - 1350 / 37);
    const auto pagesDe = pagesDesLignes(base(), original, kPetite, QStringLiteral("Adresse"));
    if (pagesDe.isEmpty()) QSKIP("SQLite built without dbstat");
    // The interior pages under the root, in page order.
    QList<int> interieures;
    {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno, path FROM dbstat WHERE name='Adresse' AND pagetype='internal' "
                                             "ORDER BY pageno"));
      while (q.next())
        if (q.value(1).toString() != QLatin1String("/")) interieures << q.value(0).toInt();
    }
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'");
    QVERIFY2(interieures.size() >= 3, "the contacts' tree has not three levels");
    const int pages = int(original.size() / kPetite);
    QByteArray f = original;
    QSet<int> touchees;
    // The cut: before an interior page in the middle. The pointer: the first child of the first
    // interior page, whose keys are low enough for the towns' and the schema's keys to fit among
    // them.
    const int milieu = interieures.at(interieures.size() / 2);
    const int premiere = compter(base(), "SELECT pageno FROM dbstat WHERE name='Adresse' AND path='/000/'");
    const qint64 pointeur = enfants(f, premiere, kPetite).at(0);
    const int racineIndex = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse_NomContact'");
    // A leaf of contacts from the middle of the keys, whose rows have no overflow page.
    int feuille = 0;
    for (auto i = pagesDe.cbegin(); i != pagesDe.cend(); ++i) {
      const int page = *i.value().cbegin();
      if (i.key() < 600 || i.key() > 700 || i.value().size() != 1 || (feuille && feuille < page)) continue;
      bool simple = true;
      for (qint64 cle : cellules(f, page, kPetite).keys()) simple = simple && pagesDe.value(cle).size() == 1;
      if (simple) feuille = page;
    }
    QVERIFY(feuille > 0);
    auto page = [&](int p) { return f.mid(qint64(p - 1) * kPetite, kPetite); };
    auto poser = [&](int p, const QByteArray& contenu) { f.replace(qint64(p - 1) * kPetite, kPetite, contenu); };
    // The entries of an index leaf: the name and the place of the key's byte, for keys of one byte.
    auto entrees = [&](int p) {
      QList<QPair<QString, qint64>> l;
      const qint64 debut = qint64(p - 1) * kPetite;
      if (uchar(f.at(debut)) != 0x0A) return l;
      const int n = (uchar(f.at(debut + 3)) << 8) | uchar(f.at(debut + 4));
      for (int k = 0; k < n; ++k) {
        qint64 x = debut + ((uchar(f.at(debut + 8 + 2 * k)) << 8) | uchar(f.at(debut + 9 + 2 * k)));
        varint(f, x);
        const qint64 enregistrement = x;
        const qint64 entete = varint(f, x);
        const qint64 texte = varint(f, x), typeCle = varint(f, x);
        if (entete != 3 || texte < 13 || !(texte & 1) || typeCle != 1) continue;
        l << qMakePair(QString::fromUtf8(f.mid(enregistrement + 3, (texte - 13) / 2)), enregistrement + 3 + (texte - 13) / 2);
      }
      return l;
    };
    auto feuillesIndex = [&] {
      QList<int> l;
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse_NomContact' AND "
                                             "pagetype='leaf' ORDER BY path"));
      while (q.next()) l << q.value(0).toInt();
      return l;
    };
    // Schema changes, made once the pages are written.
    QString schema;
    QVariant racineSchema;
    // The deleted contacts whose rows the repair finds and weighs: each left out (on a free page
    // no tree takes) or back in the category "Peut-être effacé"; toujoursDehors: keys that must
    // stay out; cleTenue: a key that a row the tree took keeps with another contact's values.
    QSet<qint64> effacesVus, toujoursDehors;
    QHash<qint64, qint64> cleTenue;
    // Live contacts that must come back in the category "Peut-être abîmé": their values the file
    // does not give whole or vouch for.
    QSet<qint64> abimeesAttendues;
    // A live contact of a small key, on a leaf of its own without overflow pages, whose key + 1 is
    // live too.
    auto simple = [&](qint64 depuis) {
      for (qint64 k = depuis; k < 1350; ++k)
        if (vivants.contains(k) && vivants.contains(k + 1) && pagesDe.value(k).size() == 1 && k % 10 != 0) return k;
      return qint64(0);
    };
    auto effacesDe = [&](int p) {
      for (qint64 cle : cellules(f, p, kPetite).keys())
        if (!vivants.contains(cle)) effacesVus << cle;
    };
    if (cas == QLatin1String("racinetype")) {
      QCOMPARE(int(f.at(qint64(racine - 1) * kPetite)), 0x05);
      f[qint64(racine - 1) * kPetite] = char(0x0D);
    } else if (cas == QLatin1String("racineechangee")) {
      const QByteArray r = page(racine);
      poser(racine, page(feuille));
      poser(feuille, r);
    } else if (cas == QLatin1String("racinecopie")) {
      poser(racine, page(feuille));
    } else if (cas == QLatin1String("racinevide")) {
      QByteArray vide(kPetite, 0);
      vide[0] = char(0x0D);
      vide[5] = char(kPetite >> 8);
      poser(racine, vide);
    } else if (cas == QLatin1String("schemafeuille")) {
      schema = QStringLiteral("Adresse");
      racineSchema = feuille;
    } else if (cas == QLatin1String("schemainterieure")) {
      schema = QStringLiteral("Adresse");
      racineSchema = milieu;
    } else if (cas.startsWith(QLatin1String("troncracine"))) {
      // Nothing but the name index tells the deleted contacts of the free pages from the live
      // ones any more.
      const QList<int> libres = pagesLibres(f, kPetite);
      for (int p : libres) effacesDe(p);
      QVERIFY(effacesVus.size() > 50);
      poser(libres.first(), QByteArray(kPetite, 0));
      poser(racine, QByteArray(kPetite, 0));
      if (cas == QLatin1String("troncracineindex")) {
        const QList<int> index = feuillesIndex();
        poser(index.at(index.size() / 2), QByteArray(kPetite, 0));
      }
    } else if (cas == QLatin1String("cellule")) {
      // The link of one contact's cell to the overflow page of its note: the cell cannot be read.
      qint64 cle = 0;
      for (auto i = pagesDe.cbegin(); i != pagesDe.cend(); ++i)
        if (i.value().size() == 2 && vivants.contains(i.key()) && (!cle || i.key() < cle)) cle = i.key();
      QVERIFY(cle > 0);
      int debordement = 0, feuilleDe = 0;
      for (int p : pagesDe.value(cle)) (cellules(f, p, kPetite).isEmpty() ? debordement : feuilleDe) = p;
      QVERIFY(debordement > 0 && feuilleDe > 0);
      const qint64 debut = qint64(feuilleDe - 1) * kPetite;
      const int n = (uchar(f.at(debut + 3)) << 8) | uchar(f.at(debut + 4));
      qint64 lien = 0;
      for (int k = 0; k < n; ++k) {
        qint64 x = debut + ((uchar(f.at(debut + 8 + 2 * k)) << 8) | uchar(f.at(debut + 9 + 2 * k)));
        const qint64 taille = varint(f, x);
        if (varint(f, x) != cle) continue;
        // The part of the record on the leaf, as the file format gives it for 512-byte pages.
        const qint64 m = (kPetite - 12) * 32 / 255 - 23, local = m + (taille - m) % (kPetite - 4);
        lien = x + (local <= kPetite - 35 ? local : m);
      }
      QVERIFY(lien > 0);
      QCOMPARE(int(lire32(f, lien)), debordement);
      ecrire32(f, lien, 0);
      touchees << debordement;
      poser(racineIndex, QByteArray(kPetite, 0));
      // Its name, address and numbers are on its leaf: it comes back, its note cut.
      abimeesAttendues << cle;
    } else if (cas == QLatin1String("perimee")) {
      // A copy of a free page that holds deleted contacts, after the end of the file, outside
      // the free list; the pointer to it.
      int libre = 0;
      for (int p : pagesLibres(f, kPetite))
        if (!libre && cellules(f, p, kPetite).size() > 1 && !vivants.contains(cellules(f, p, kPetite).firstKey())) libre = p;
      QVERIFY(libre > 0);
      effacesDe(libre);
      f.append(page(libre));
      ecrire32(f, pointeur, quint32(pages + 1));
    } else if (cas == QLatin1String("compteurs")) {
      schema = QStringLiteral("sqlite_sequence");
      racineSchema = feuille;
    } else if (cas == QLatin1String("indexcle")) {
      // The entry of a contact of a small key given a deleted key (74) that no row holds and
      // that lies far from the contact's page.
      qint64 place = 0;
      for (int p : feuillesIndex())
        for (const auto& [nom, octet] : entrees(p))
          if (nom == QLatin1String("Contact 5")) place = octet;
      QVERIFY(place > 0);
      QCOMPARE(int(f.at(place)), 6);
      QVERIFY(!vivants.contains(74) && !pagesDe.value(6).intersects(pagesDe.value(73)));
      f[place] = char(74);
    } else if (cas == QLatin1String("copie")) {
      // The leaf copied after the end of the file; the name of one of its contacts changed on the
      // leaf itself: the index confirms the copy's.
      f.append(page(feuille));
      const qint64 cle = cellules(f, feuille, kPetite).firstKey();
      f[valeurColonne(f, cellules(f, feuille, kPetite).value(cle).enregistrement, 10)] = 'K';
    } else if (cas == QLatin1String("indexmanque")) {
      // The last entry of a leaf of the index left out: the index no longer holds that contact.
      const int p = feuillesIndex().at(feuillesIndex().size() / 2);
      const qint64 debut = qint64(p - 1) * kPetite;
      const int n = (uchar(f.at(debut + 3)) << 8) | uchar(f.at(debut + 4));
      f[debut + 3] = char((n - 1) >> 8);
      f[debut + 4] = char((n - 1) & 0xFF);
    } else if (cas == QLatin1String("audela")) {
      // The file counts more pages than it holds, as one cut short does; a child of the last
      // interior page lies past its end; the free list and the name index are lost. The deleted
      // contacts of the last keys lie within the bounds of the last leaf, which its parent still
      // gives.
      ecrire32(f, 28, quint32(pages + 10));
      QCOMPARE(lire32(f, 92), lire32(f, 24));
      const int derniere = int(lire32(f, enfants(f, racine, kPetite).last()));
      const QList<qint64> places = enfants(f, derniere, kPetite);
      QVERIFY(places.size() > 2);
      const int perdue = int(lire32(f, places.first()));
      ecrire32(f, places.first(), quint32(pages + 5));
      ecrire32(f, 32, 0);
      poser(racineIndex, QByteArray(kPetite, 0));
      // The deleted contacts of the last keys: nothing shows them deleted any more.
      QVERIFY(!cellules(f, perdue, kPetite).isEmpty());
    } else if (cas.startsWith(QLatin1String("racinelibre"))) {
      // A free leaf of deleted contacts written over the root: the tree walks whole over it.
      int libre = 0;
      for (int p : pagesLibres(f, kPetite))
        if (!libre && cellules(f, p, kPetite).size() > 1 && !vivants.contains(cellules(f, p, kPetite).firstKey())) libre = p;
      QVERIFY(libre > 0);
      if (cas != QLatin1String("racinelibreindex")) effacesDe(libre);
      const QByteArray ancienne = page(racine);
      poser(racine, page(libre));
      if (cas == QLatin1String("racinelibreechangee")) poser(libre, ancienne);
      if (cas == QLatin1String("racinelibreindex")) {
        poser(pagesLibres(f, kPetite).first(), QByteArray(kPetite, 0));
        poser(racineIndex, QByteArray(kPetite, 0));
      }
    } else if (cas == QLatin1String("sansliste")) {
      // The header no longer names a free list: every deleted contact's leaf is no tree's, and
      // nothing shows them deleted.
      ecrire32(f, 32, 0);
      ecrire32(f, 36, 0);
      poser(racine, QByteArray(kPetite, 0));
      poser(racineIndex, QByteArray(kPetite, 0));
    } else if (cas == QLatin1String("homonyme")) {
      // A deleted contact, first on its free leaf, renamed as a live one of a smaller key whose
      // leaf is lost: the name index holds that name under a key no row holds any more.
      qint64 efface = 0;
      int libre = 0;
      for (int p : pagesLibres(f, kPetite)) {
        const auto ici = cellules(f, p, kPetite);
        if (efface || ici.size() < 2 || vivants.contains(ici.firstKey()) || ici.firstKey() < 1352 || (ici.firstKey() - 1) % 4 == 0)
          continue;
        efface = ici.firstKey();
        libre = p;
      }
      QVERIFY(efface > 0);
      const qint64 vivant = 1350;
      QVERIFY(vivants.contains(vivant) && pagesDe.value(vivant).size() == 1);
      const qint64 nom = valeurColonne(f, cellules(f, libre, kPetite).value(efface).enregistrement, 10);
      QCOMPARE(f.mid(nom, 12), QByteArray("Contact ") + QByteArray::number(efface - 1));
      f.replace(nom, 12, QByteArray("Contact 1349"));
      for (int p : pagesLibres(f, kPetite)) effacesDe(p);
      poser(pagesLibres(f, kPetite).first(), QByteArray(kPetite, 0));
      const int feuilleVivant = *pagesDe.value(vivant).cbegin();
      poser(feuilleVivant, QByteArray(kPetite, 0));
      touchees << feuilleVivant;
    } else if (cas == QLatin1String("orphelinenom")) {
      // Every leaf orphaned; one contact's name made its neighbour's: the index holds its key under
      // its old name.
      const qint64 cle = simple(600);
      QVERIFY(cle > 0);
      const qint64 nom = valeurColonne(f, cellules(f, *pagesDe.value(cle).cbegin(), kPetite).value(cle).enregistrement, 10);
      const QByteArray ancien = QByteArray("Contact ") + QByteArray::number(cle - 1);
      QCOMPARE(f.mid(nom, ancien.size()), ancien);
      f[nom + ancien.size() - 1] = char(f.at(nom + ancien.size() - 1) + 1);
      poser(racine, QByteArray(kPetite, 0));
      abimeesAttendues << cle;
    } else if (cas == QLatin1String("chainenonfinie")) {
      // The last overflow page of a note links on to another page: read in full, not shown whole.
      qint64 cle = 0;
      for (auto i = pagesDe.cbegin(); i != pagesDe.cend(); ++i)
        if (i.value().size() >= 2 && vivants.contains(i.key()) && i.key() > 600 && (!cle || i.key() < cle)) cle = i.key();
      QVERIFY(cle > 0);
      int derniere = 0;
      for (int p : pagesDe.value(cle))
        if (cellules(f, p, kPetite).isEmpty() && lire32(f, qint64(p - 1) * kPetite) == 0) derniere = p;
      QVERIFY(derniere > 0);
      ecrire32(f, qint64(derniere - 1) * kPetite, quint32(racineIndex));
      abimeesAttendues << cle;
    } else if (cas == QLatin1String("chainepartagee")) {
      // A note's first overflow link made another note's of the same length: it reads whole, with
      // the other's end. Nothing tells which of the two holds its own.
      QList<qint64> longues;
      for (qint64 k = 601; k < 1000; k += 4)
        if (vivants.contains(k) && pagesDe.value(k).size() >= 2) longues << k;
      QVERIFY(longues.size() >= 2);
      auto premierLien = [&](qint64 cle, int* page) {
        for (int p : pagesDe.value(cle)) {
          const auto ici = cellules(f, p, kPetite);
          if (!ici.contains(cle)) continue;
          qint64 x = ici.value(cle).placeCle;
          const qint64 debut = qint64(p - 1) * kPetite;
          qint64 y = debut + ((uchar(f.at(debut + 8 + 2 * ici.keys().indexOf(cle))) << 8) | uchar(f.at(debut + 9 + 2 * ici.keys().indexOf(cle))));
          const qint64 taille = varint(f, y);
          varint(f, x);
          const qint64 m = (kPetite - 12) * 32 / 255 - 23, local = m + (taille - m) % (kPetite - 4);
          *page = p;
          return x + (local <= kPetite - 35 ? local : m);
        }
        return qint64(0);
      };
      int feuilleA = 0, feuilleB = 0;
      const qint64 a = premierLien(longues.at(0), &feuilleA), b = premierLien(longues.at(1), &feuilleB);
      QVERIFY(a > 0 && b > 0);
      QVERIFY(pagesDe.value(longues.at(1)).contains(int(lire32(f, b))));
      ecrire32(f, a, lire32(f, b));
      abimeesAttendues << longues.at(0) << longues.at(1);
    } else if (cas == QLatin1String("octets")) {
      // Adr1's serial type made a blob's of the same length: the record adds up, no text is there.
      // The index confirms the contact's name and key.
      poser(racine, QByteArray(kPetite, 0));
      const qint64 cle = simple(700);
      QVERIFY(cle > 0);
      const qint64 place = typeColonne(f, cellules(f, *pagesDe.value(cle).cbegin(), kPetite).value(cle).enregistrement, 1);
      QVERIFY(uchar(f.at(place)) >= 13 && (uchar(f.at(place)) & 1));
      f[place] = char(uchar(f.at(place)) - 1);
      abimeesAttendues << cle;
    } else if (cas == QLatin1String("coupe")) {
      f.truncate(qint64(milieu - 1) * kPetite);
      for (int p = milieu; p <= pages; ++p) touchees << p;
    } else if (cas == QLatin1String("page1")) {
      ecrire32(f, pointeur, 1);
    } else if (cas.startsWith(QLatin1String("ville"))) {
      // villes: the towns' own tree no longer reaches the leaf, which only the contacts' then
      // claims: it stays the towns'.
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Ville' AND pagetype='leaf' LIMIT 1"));
      QVERIFY(q.next());
      ecrire32(f, pointeur, quint32(q.value(0).toInt()));
      const int villes = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Ville'");
      if (cas == QLatin1String("villes")) f.replace(qint64(villes - 1) * kPetite, kPetite, QByteArray(kPetite, 0));
    } else if (cas == QLatin1String("libre")) {
      // A free page that still holds deleted contacts.
      int libre = 0;
      for (int p : pagesLibres(f, kPetite))
        if (!libre && !cellules(f, p, kPetite).isEmpty() && !vivants.contains(cellules(f, p, kPetite).firstKey())) libre = p;
      QVERIFY(libre > 0);
      ecrire32(f, pointeur, quint32(libre));
    } else if (cas == QLatin1String("elle")) {
      ecrire32(f, pointeur, quint32(premiere));
    } else if (cas == QLatin1String("racinefeuille")) {
      // A leaf of the first interior page, whose keys lie within the bounds the root gives it.
      ecrire32(f, enfants(f, racine, kPetite).at(0), lire32(f, pointeur));
    } else if (cas == QLatin1String("fin")) {
      ecrire32(f, pointeur, quint32(pages + 40));
    } else if (cas.startsWith(QLatin1String("doublon")) || cas == QLatin1String("effacee")) {
      // doublon: the first key of a leaf made the last key of the leaf before it, the root zeroed;
      // the whole name index gives the changed row its key back. doublonindex: the last key of a
      // leaf made the first of the next leaf, the root and a page of the name index zeroed: the
      // row the index still confirms wins, whatever page is read first. effacee: a key made the
      // deleted key just below it.
      const int pas = cas == QLatin1String("doublonindex") ? 1 : -1;
      qint64 cle = 0;
      for (auto i = vivants.cbegin(); i != vivants.cend(); ++i) {
        const qint64 k = i.key();
        // A key of one byte, on a leaf without overflow pages.
        if (k < 2 || k > 120 || pagesDe.value(k).size() != 1) continue;
        const int page = pagesDe.value(k).values().first();
        const auto ici = cellules(f, page, kPetite);
        const bool bord = pas < 0 ? ici.firstKey() == k : ici.lastKey() == k;
        const bool ok = cas == QLatin1String("effacee")
                            ? !vivants.contains(k - 1)
                            : bord && vivants.contains(k + pas) && !pagesDe.value(k + pas).contains(page);
        if (ok && (!cle || k < cle)) cle = k;
      }
      QVERIFY(cle > 0);
      const int page = pagesDe.value(cle).values().first();
      f[cellules(f, page, kPetite).value(cle).placeCle] = char(cas == QLatin1String("doublonindex") ? cle + 1 : cle - 1);
      touchees << page;
      // The tree took the row under the deleted key: the index does not move it, but marks it.
      if (cas == QLatin1String("effacee")) {
        cleTenue.insert(cle - 1, cle);
        abimeesAttendues << cle - 1;
      }
      if (cas.startsWith(QLatin1String("doublon"))) {
        f.replace(qint64(racine - 1) * kPetite, kPetite, QByteArray(kPetite, 0));
        touchees << racine;
      }
      if (cas == QLatin1String("doublonindex")) {
        // The last leaf of the index holds the names that sort last ("Contact 99..."), none of
        // those of the changed keys.
        Connexion c;
        c.setFichier(base());
        QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse_NomContact' AND "
                                               "pagetype='leaf' ORDER BY path DESC LIMIT 1"));
        QVERIFY(q.next());
        f.replace(qint64(q.value(0).toInt() - 1) * kPetite, kPetite, QByteArray(kPetite, 0));
      }
    }
    ecrireBrut(base(), f);
    if (!schema.isEmpty()) {
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA writable_schema = ON"));
      c.executer(QStringLiteral("UPDATE sqlite_master SET rootpage = ? WHERE name = ?"), {racineSchema, schema});
      c.fermer();
    }
    QSet<qint64> attendues;
    for (auto i = pagesDe.cbegin(); i != pagesDe.cend(); ++i)
      if (vivants.contains(i.key()) && !i.value().intersects(touchees)) attendues << i.key();
    const QByteArray abimee = contenu(base());
    FrmUtile fenetre;
    {
      Garde garde(120);
      reparer(fenetre);
    }
    QCOMPARE(fenetre.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), abimee);
    const QHash<qint64, QStringList> obtenues = lignesContacts(base());
    QHash<qint64, QString> categories;
    {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", Categories FROM Adresse"));
      while (q.next()) categories.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    for (qint64 cle : trie(attendues - abimeesAttendues))
      QVERIFY2(obtenues.value(cle) == vivants.value(cle),
               qPrintable(QStringLiteral("%1 : [%2]").arg(cle).arg(obtenues.value(cle).join(QLatin1Char('|')).left(80))));
    // A row that is no live contact of the original is one that may have been deleted, and says
    // so; a live one keeps its values unless it says that they may be damaged.
    int marquees = 0;
    QSet<qint64> abimees;
    for (auto i = obtenues.cbegin(); i != obtenues.cend(); ++i) {
      const QString categorie = categories.value(i.key());
      QVERIFY2(categorie.isEmpty() || categorie == QStringLiteral("*Peut-être effacé*") ||
                   categorie == QStringLiteral("*Peut-être abîmé*") ||
                   categorie == QStringLiteral("*Peut-être effacé*Peut-être abîmé*"),
               qPrintable(QStringLiteral("%1 : %2").arg(i.key()).arg(categorie)));
      const bool marquee = categorie.contains(QStringLiteral("*Peut-être effacé*"));
      const bool abimee = categorie.contains(QStringLiteral("*Peut-être abîmé*"));
      marquees += marquee ? 1 : 0;
      if (abimee) abimees << i.key();
      const qint64 source = cleTenue.value(i.key(), i.key());
      QVERIFY2((vivants.contains(source) || marquee) && !toujoursDehors.contains(i.key()),
               qPrintable(QStringLiteral("%1 : [%2]").arg(i.key()).arg(i.value().join(QLatin1Char('|')).left(80))));
      if (vivants.contains(source) && !abimee)
        QVERIFY2(i.value() == vivants.value(source),
                 qPrintable(QStringLiteral("%1 : [%2]").arg(i.key()).arg(i.value().join(QLatin1Char('|')).left(80))));
    }
    QCOMPARE(trie(abimees), trie(abimeesAttendues));
    QCOMPARE(messages().size(), 2);
    // Cut short, the file may have lost its free list with the interior pages: the contacts of
    // leaves that no tree reaches any more, and that no index read confirms, may be deleted ones.
    if (cas == QLatin1String("coupe")) {
      int orphelines = 0;
      Connexion c;
      c.setFichier(modele);
      QSqlQuery q = c.requete(QStringLiteral("SELECT f.pageno FROM dbstat f, dbstat p WHERE f.name='Adresse' AND "
                                             "p.name='Adresse' AND f.pagetype='leaf' AND p.path=substr(f.path, 1, 5) "
                                             "AND f.pageno < ? AND p.pageno >= ?"),
                              {milieu, milieu});
      while (q.next())
        for (qint64 cle : cellules(original, q.value(0).toInt(), kPetite).keys()) orphelines += attendues.contains(cle) ? 1 : 0;
      QVERIFY2(orphelines > 0 && marquees > 0 && marquees <= orphelines, qPrintable(QStringLiteral("%1 / %2").arg(marquees).arg(orphelines)));
    }
    const QString dont = marquees == 0 ? QString()
                         : marquees == 1
                             ? QStringLiteral(", dont 1 pourrait être un contact effacé, classé dans la catégorie « Peut-être effacé »")
                             : QStringLiteral(", dont %1 pourraient être des contacts effacés, classés dans la catégorie « Peut-être "
                                              "effacé »")
                                   .arg(marquees);
    const QString lien = marquees > 0 ? QStringLiteral(" et") : QStringLiteral(", dont");
    const QString dontAbimes =
        abimees.isEmpty() ? QString()
        : abimees.size() == 1
            ? lien + QStringLiteral(" 1 pourrait être abîmé, classé dans la catégorie « Peut-être abîmé »")
            : lien + QStringLiteral(" %1 pourraient être abîmés, classés dans la catégorie « Peut-être abîmé »").arg(abimees.size());
    // An index that lacks a key shows no contact deleted: none is left out for it. Towns and alerts
    // past a cut, or whose tree a stray pointer and a lost root leave not whole, are told.
    const QString ecartes = cas == QLatin1String("coupe") || cas == QLatin1String("villes")
                                ? QStringLiteral("\nUne partie de ses autres données (villes, expéditeurs ou alertes) n'a pas "
                                                 "pu être lue non plus : ce qui en a été lu a été recopié.")
                                : QString();
    QCOMPARE(messages().at(1), QStringLiteral("La base de données était endommagée.\nUne partie de ses fiches n'a pas pu "
                                              "être lue : %1 contacts ont été récupérés dans une nouvelle base "
                                              "Contact.mdb%2, mais certains peuvent manquer.%3\n\nLa base telle qu'elle "
                                              "était est conservée sous le nom « Ancien_repare_Contact.mdb ».")
                                   .arg(obtenues.size())
                                   .arg(dont + dontAbimes, ecartes));
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), 1500);
    if (cas != QLatin1String("coupe")) {
      QCOMPARE(compter(base(), "SELECT count(*) FROM Ville"), 200);
      QCOMPARE(compter(base(), "SELECT count(*) FROM ListeAlerte"), 3);
    }
  }

  // The seeds a random test runs: n from debut; UTILE_HASARD=n[,debut] (debut 1 by default) in
  // place of the suite's own number, to run many.
  static std::pair<int, int> graines(int suite) {
    const QByteArray env = qgetenv("UTILE_HASARD");
    if (env.isEmpty()) return {suite, 1};
    const QList<QByteArray> l = env.split(',');
    return {l.value(0).toInt(), l.size() > 1 ? l.value(1).toInt() : 1};
  }

  // A small database for the random damage: 150 contacts, every fifth with a note on two or three
  // overflow pages; 30 homonyms of live contacts added with long notes, then deleted with the
  // last contacts and every seventh, so that free pages hold deleted homonyms and deleted long
  // notes. Made once.
  QString modeleHasard() {
    const QString f = reserve.filePath(QStringLiteral("hasard.mdb"));
    if (QFile::exists(f)) return f;
    const QString t = f + QStringLiteral(".tmp");
    QFile::remove(t);
    if (!schema::creerBase(t)) return {};
    {
      Connexion c;
      c.setSansMarque();
      c.setFichier(t);
      c.commencer();
      auto note = [](int i) {
        return i % 5 == 0 ? QStringLiteral("Note %1 ").arg(i) + QString(4500 + 1300 * (i % 3), QLatin1Char('a' + i % 26))
                          : QString(200 + i % 50, QLatin1Char('a' + i % 26));
      };
      for (int i = 0; i < 150; ++i)
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Adr1, Commentaires, Portable, DateNaissance) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("Contact %1").arg(i), QStringLiteral("M. Contact %1").arg(i), note(i),
                    QStringLiteral("06 00 00 %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("01/02/19%1").arg(50 + i % 40)});
      for (int i = 0; i < 30; ++i)
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Adr1, Commentaires, Portable) VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("Contact %1").arg(i * 4), QStringLiteral("Homonyme %1").arg(i),
                    QStringLiteral("Effacé %1 ").arg(i) + QString(5000, QLatin1Char('z')), QStringLiteral("07 99 99 99")});
      finirModele(c, 30, QStringLiteral("\"Index\" > 140 OR \"Index\" % 7 = 0"));
    }
    return QFile::rename(t, f) ? f : QString();
  }

  // Random damage, seeded, over a small database and over one whose contacts' tree has three
  // levels, both with deleted long notes on free pages (and deleted homonyms in the small one).
  // The truth is the undamaged file. Every repair ends and leaves a sound database; every contact
  // whose pages are untouched comes back exact under its key; every live contact whose leaf cell
  // is untouched comes back under its key (marked where not whole), unless the damage put its
  // leaf on the free list where no tree reaches it; no unmarked row differs in any column from
  // the live row of its key, and no unmarked key lies outside the live ones; the message counts
  // the marks; every record is told copied only when every contact came back exact.
  // UTILE_HASARD=n[,debut] runs n seeds from debut of each kind instead.
  void hasard_data() {
    QTest::addColumn<int>("graine");
    QTest::addColumn<bool>("trois");
    const auto [n, debut] = graines(50);
    const int nTrois = qEnvironmentVariableIsEmpty("UTILE_HASARD") ? 30 : n;
    for (int g = debut; g < debut + n; ++g) QTest::newRow(qPrintable(QStringLiteral("graine %1").arg(g))) << g << false;
    for (int g = debut; g < debut + nTrois; ++g)
      QTest::newRow(qPrintable(QStringLiteral("trois niveaux, graine %1").arg(g))) << g << true;
  }
  void hasard() {
    QFETCH(int, graine);
    QFETCH(bool, trois);
    QFile::remove(base());
    const QString modele = trois ? modeleTroisNiveaux() : modeleHasard();
    QVERIFY(!modele.isEmpty());
    QVERIFY(QFile::copy(modele, base()));
    const int taille = trois ? kPetite : kPage;
    // A pair of damages (hasardPaires): the contacts' counter zeroed or renamed, as damage leaves
    // it, is part of the file the repair starts from.
    QString compteur;
    if (paire_ == 0) {
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      const bool renomme = graine % 2;
      c.executer(renomme ? QStringLiteral("UPDATE sqlite_sequence SET name = 'Adressf' WHERE name = 'Adresse'")
                         : QStringLiteral("UPDATE sqlite_sequence SET seq = 0 WHERE name = 'Adresse'"));
      compteur = renomme ? QStringLiteral("compteur renommé") : QStringLiteral("compteur à zéro");
    }
    const QByteArray original = contenu(base());
    // The pages each contact needs: its leaf and its overflow pages.
    const QHash<qint64, QSet<int>> pagesDe = pagesDesLignes(base(), original, taille, QStringLiteral("Adresse"));
    if (pagesDe.isEmpty()) QSKIP("SQLite built without dbstat");
    const QHash<qint64, QVariantList> valeurs = contactsEntiers(base());
    QCOMPARE(valeurs.size(), trois ? 1350 - 1350 / 37 : 140 - 140 / 7);
    QList<int> interieures, feuillesContacts, feuillesIndex, pagesIndex;
    {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno, name, pagetype FROM dbstat WHERE name IN ('Adresse', "
                                             "'Adresse_NomContact') ORDER BY pageno"));
      while (q.next()) {
        const bool contacts = q.value(1).toString() == QLatin1String("Adresse");
        const QString type = q.value(2).toString();
        if (contacts && type == QLatin1String("internal")) interieures << q.value(0).toInt();
        if (contacts && type == QLatin1String("leaf")) feuillesContacts << q.value(0).toInt();
        if (!contacts && type == QLatin1String("leaf")) feuillesIndex << q.value(0).toInt();
        if (!contacts) pagesIndex << q.value(0).toInt();
      }
    }
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'");
    const QHash<qint64, PlaceCellule> places = placesCellules(original, feuillesContacts, taille);
    const QList<int> libresOrigine = pagesLibres(original, taille);
    QList<qint64> clesPlaces = places.keys();
    std::sort(clesPlaces.begin(), clesPlaces.end());
    QList<qint64> longs;  // live contacts with overflow pages
    for (auto i = places.cbegin(); i != places.cend(); ++i)
      if (valeurs.contains(i.key()) && !i.value().liens.isEmpty()) longs << i.key();
    std::sort(longs.begin(), longs.end());
    QVERIFY(longs.size() > 5);
    QRandomGenerator alea{quint32(graine)};
    QByteArray f = original;
    const int pages = int(f.size() / taille);
    QSet<int> touchees;
    QStringList faits;
    bool arbreTouche = false;  // the tree's interior pages, its root or the file's end
    // Random bytes on a page of the contacts: a value changed within a text reads as another
    // value, which nothing tells.
    bool brutes = false;
    // Contacts renamed on their leaf: only the name index tells it.
    QSet<qint64> renommes;
    // A pair of damages first (hasardPaires), then at most one of the random ones.
    QSet<qint64> clesChangees;  // keys a live contact's key was changed into
    if (paire_ >= 0) {
      qint64 derniere = 0;  // the highest key a row ever held
      for (qint64 k : std::as_const(clesPlaces)) derniere = qMax(derniere, k);
      for (int p : libresOrigine)
        if (qint64(p) * taille <= f.size() && !cellules(f, p, taille).isEmpty()) derniere = qMax(derniere, cellules(f, p, taille).lastKey());
      switch (paire_) {
        case 0: {
          // The counter's row zeroed or renamed (in the truth already), and the root or an
          // interior page zeroed.
          const int p = trois && alea.bounded(2) ? interieures.at(alea.bounded(int(interieures.size()))) : racine;
          f.replace(qint64(p - 1) * taille, taille, QByteArray(taille, 0));
          touchees << p;
          arbreTouche = true;
          faits << compteur << QStringLiteral("page intérieure %1 effacée").arg(p);
          break;
        }
        case 1: {
          // The root misplaced (the schema naming a leaf, or the root swapped with a leaf), and
          // the free list naming another live leaf.
          const int feuille = feuillesContacts.at(alea.bounded(int(feuillesContacts.size())));
          int autre = feuille;
          for (int essai = 0; essai < 10 && autre == feuille; ++essai) autre = feuillesContacts.at(alea.bounded(int(feuillesContacts.size())));
          const qint64 s = f.indexOf("tableAdresseAdresse") + 19;
          const bool court = s >= 19 && uchar(f.at(s)) == racine && feuille < 128;
          const bool long_ = s >= 19 && ((uchar(f.at(s)) << 8) | uchar(f.at(s + 1))) == racine && feuille < 32768;
          if (alea.bounded(2) && (court || long_)) {
            if (court) f[s] = char(feuille);
            else f[s] = char(feuille >> 8), f[s + 1] = char(feuille & 0xFF);
            touchees << int(s / taille) + 1;
            faits << QStringLiteral("schéma nommant la feuille %1 racine").arg(feuille);
          } else {
            const QByteArray r = f.mid(qint64(racine - 1) * taille, taille);
            f.replace(qint64(racine - 1) * taille, taille, f.mid(qint64(feuille - 1) * taille, taille));
            f.replace(qint64(feuille - 1) * taille, taille, r);
            touchees << racine << feuille;
            faits << QStringLiteral("racine échangée avec la feuille %1").arg(feuille);
          }
          arbreTouche = true;
          if (autre != feuille) {
            touchees << int(lire32(f, 32)) << 1;
            if (liberer(f, autre, taille)) faits << QStringLiteral("feuille vivante %1 sur la liste libre").arg(autre);
          }
          break;
        }
        case 2: {
          // The last pointer of the right-most interior page led to a free leaf of deleted
          // contacts: the tree and the free list both claim it.
          qint64 plusHaute = 0;
          for (qint64 k : valeurs.keys()) plusHaute = qMax(plusHaute, k);
          QList<int> effacees;
          for (int p : libresOrigine)
            if (uchar(f.at(qint64(p - 1) * taille)) == 0x0D && !cellules(f, p, taille).isEmpty() &&
                cellules(f, p, taille).firstKey() > plusHaute)
              effacees << p;
          int p = racine, derniere = 0;
          while (!enfants(f, p, taille).isEmpty() && uchar(f.at(qint64(p - 1) * taille)) == 0x05) {
            derniere = p;
            p = int(lire32(f, enfants(f, p, taille).last()));
          }
          if (effacees.isEmpty() || !derniere) break;
          const int libre = effacees.at(alea.bounded(int(effacees.size())));
          ecrire32(f, enfants(f, derniere, taille).last(), quint32(libre));
          arbreTouche = true;
          faits << QStringLiteral("dernier enfant de la page %1 vers la feuille libre %2").arg(derniere).arg(libre);
          break;
        }
        default: {
          // A live contact's key changed into a deleted one's of the same size, the one beside
          // it when there is one.
          const qint64 cle = clesPlaces.at(alea.bounded(int(clesPlaces.size())));
          if (!valeurs.contains(cle)) break;
          const int largeur = cle < 128 ? 1 : cle < 16384 ? 2 : 0;
          QList<qint64> effaces;
          for (qint64 k = 1; k <= derniere; ++k)
            if (!valeurs.contains(k) && (k < 128 ? 1 : k < 16384 ? 2 : 0) == largeur) effaces << k;
          if (!largeur || effaces.isEmpty()) break;
          qint64 nouvelle = effaces.at(alea.bounded(int(effaces.size())));
          for (qint64 k : {cle - 1, cle + 1})
            if (effaces.contains(k)) nouvelle = k;
          const qint64 place = cellules(f, places.value(cle).page, taille).value(cle).placeCle;
          if (largeur == 1) {
            f[place] = char(nouvelle);
          } else {
            f[place] = char(0x80 | (nouvelle >> 7));
            f[place + 1] = char(nouvelle & 0x7F);
          }
          touchees << places.value(cle).page;
          clesChangees << nouvelle;
          faits << QStringLiteral("clé %1 changée en %2").arg(cle).arg(nouvelle);
          break;
        }
      }
    }
    for (int n = paire_ >= 0 ? alea.bounded(2) : 1 + alea.bounded(2); n > 0; --n) {
      // Within what is left of the file after a cut.
      const int restantes = int(f.size() / taille);
      const int page = 1 + alea.bounded(restantes);
      const qint64 debut = qint64(page - 1) * taille;
      const int kind = alea.bounded(trois ? 10 : 8);
      if (kind <= 2 && (page == racine || interieures.contains(page))) arbreTouche = true;
      if (kind <= 2)
        for (const QSet<int>& x : pagesDe) brutes = brutes || x.contains(page);
      switch (kind) {
        case 0:
          for (int i = 0; i < taille; ++i) f[debut + i] = char(alea.bounded(256));
          faits << QStringLiteral("page %1").arg(page);
          break;
        case 1: {
          const int a = alea.bounded(taille), l = qMin(1 + alea.bounded(32), taille - a);
          for (int i = 0; i < l; ++i) f[debut + a + i] = char(alea.bounded(256));
          faits << QStringLiteral("%1 octets en %2 de la page %3").arg(l).arg(a).arg(page);
          break;
        }
        case 2: {
          const int a = alea.bounded(taille);
          f[debut + a] = char(alea.bounded(256));
          faits << QStringLiteral("octet %1 de la page %2").arg(a).arg(page);
          break;
        }
        case 3: {
          // A live page on the free list: a leaf or an overflow page of a contact added to its
          // first trunk, or the first trunk itself made a leaf of contacts.
          const int tronc = int(lire32(f, 32));
          const qint64 vise = longs.at(alea.bounded(int(longs.size())));
          const int cible = alea.bounded(2) ? places.value(vise).page : places.value(vise).liens.first().second;
          if (tronc < 2 || tronc > restantes || alea.bounded(4) == 0) {
            ecrire32(f, 32, quint32(places.value(vise).page));
            touchees << 1;
            faits << QStringLiteral("liste libre commençant à la feuille %1").arg(places.value(vise).page);
            continue;
          }
          const qint64 t = qint64(tronc - 1) * taille;
          const quint32 nb = lire32(f, t + 4);
          if (8 + 4 * qint64(nb) + 4 > taille) continue;
          ecrire32(f, t + 8 + 4 * nb, quint32(cible));
          ecrire32(f, t + 4, nb + 1);
          ecrire32(f, 36, lire32(f, 36) + 1);
          touchees << tronc << 1;
          faits << QStringLiteral("page vivante %1 sur la liste libre").arg(cible);
          continue;
        }
        case 4: {
          // A link of an overflow chain redirected: into another live chain, into a deleted note's
          // free pages, past the end, onto its own page, or cut early.
          const PlaceCellule& c = places.value(longs.at(alea.bounded(int(longs.size()))));
          const int k = alea.bounded(int(c.liens.size()));
          const auto [lien, suite] = c.liens.at(k);
          if (lien >= f.size()) continue;
          const int ici = int(lien / taille) + 1;
          quint32 cible = 0;
          QString quoi;
          switch (alea.bounded(5)) {
            case 0: {
              const PlaceCellule& autre = places.value(longs.at(alea.bounded(int(longs.size()))));
              cible = quint32(autre.liens.at(alea.bounded(int(autre.liens.size()))).second);
              quoi = QStringLiteral("vers une chaîne vivante");
              break;
            }
            case 1:
              cible = quint32(libresOrigine.isEmpty() ? 0 : libresOrigine.at(alea.bounded(int(libresOrigine.size()))));
              quoi = QStringLiteral("vers une page libre");
              break;
            case 2:
              cible = quint32(pages + 1 + alea.bounded(20));
              quoi = QStringLiteral("au-delà de la fin");
              break;
            case 3:
              cible = quint32(k == 0 ? suite : ici);
              if (k == 0) ecrire32(f, qint64(suite - 1) * taille, quint32(suite)), touchees << suite;
              quoi = QStringLiteral("vers elle-même");
              break;
            default:
              quoi = QStringLiteral("coupée");
              break;
          }
          ecrire32(f, lien, cible);
          touchees << ici;
          faits << QStringLiteral("lien %1 de la page %2 %3 (%4)").arg(k).arg(ici).arg(quoi).arg(cible);
          continue;
        }
        case 5: {
          // An entry of the name index moved to a neighbouring key no row holds, removed, or
          // renamed.
          const int p = feuillesIndex.at(alea.bounded(int(feuillesIndex.size())));
          const qint64 d = qint64(p - 1) * taille;
          if (d + taille > f.size() || uchar(f.at(d)) != 0x0A) continue;
          const int nb = (uchar(f.at(d + 3)) << 8) | uchar(f.at(d + 4));
          if (nb < 2) continue;
          const int quoi = alea.bounded(3);
          if (quoi == 1) {
            f[d + 3] = char((nb - 1) >> 8);
            f[d + 4] = char((nb - 1) & 0xFF);
            faits << QStringLiteral("dernière entrée de l'index en %1 ôtée").arg(p);
          } else {
            const int e = alea.bounded(nb);
            qint64 x = d + ((uchar(f.at(d + 8 + 2 * e)) << 8) | uchar(f.at(d + 9 + 2 * e)));
            varint(f, x);
            const qint64 enregistrement = x;
            const qint64 entete = varint(f, x), texte = varint(f, x), typeCle = varint(f, x);
            if (entete != 3 || texte < 15 || !(texte & 1) || (typeCle != 1 && typeCle != 2)) continue;
            const qint64 nom = enregistrement + 3, longueur = (texte - 13) / 2, placeCle = nom + longueur;
            if (quoi == 0) {
              const qint64 cle = typeCle == 1 ? uchar(f.at(placeCle)) : (uchar(f.at(placeCle)) << 8) | uchar(f.at(placeCle + 1));
              qint64 voisine = 0;
              for (qint64 v : {cle + 1, cle - 1, cle + 2, cle - 2})
                if (!voisine && v > 0 && v < (typeCle == 1 ? 128 : 32768) && !pagesDe.contains(v) && !valeurs.contains(v)) voisine = v;
              if (!voisine) continue;
              if (typeCle == 1) {
                f[placeCle] = char(voisine);
              } else {
                f[placeCle] = char(voisine >> 8);
                f[placeCle + 1] = char(voisine & 0xFF);
              }
              faits << QStringLiteral("entrée de l'index %1 déplacée en %2").arg(cle).arg(voisine);
            } else {
              f[nom + longueur - 1] = char(f.at(nom + longueur - 1) == '9' ? '0' : f.at(nom + longueur - 1) + 1);
              faits << QStringLiteral("entrée de l'index renommée en %1").arg(p);
            }
          }
          touchees << p;
          continue;
        }
        case 6: {
          // A letter of a live contact's name changed on its leaf.
          const qint64 cle = clesPlaces.at(alea.bounded(int(clesPlaces.size())));
          if (!valeurs.contains(cle)) continue;
          const qint64 place = valeurColonne(f, cellules(f, places.value(cle).page, taille).value(cle).enregistrement, 10);
          if (place + 9 >= f.size() || f.mid(place, 8) != "Contact ") continue;
          f[place + 8] = char(f.at(place + 8) == '9' ? '1' : f.at(place + 8) + 1);
          touchees << places.value(cle).page;
          renommes << cle;
          faits << QStringLiteral("nom de %1 changé sur sa feuille").arg(cle);
          continue;
        }
        case 7:
        case 8: {
          // Anywhere, or past the first interior page of the contacts.
          const int premiere = trois ? interieures.first() + 1 : 2;
          if (restantes <= premiere) continue;
          const int coupe = alea.bounded(2) && trois ? premiere + alea.bounded(restantes - premiere + 1) : page;
          if (coupe < 2) continue;
          f.truncate(qint64(coupe - 1) * taille);
          for (int p = coupe; p <= pages; ++p) touchees << p;
          arbreTouche = true;
          faits << QStringLiteral("coupé avant la page %1").arg(coupe);
          continue;
        }
        default: {
          // A child pointer of an interior page: to a page of the file, or a number past its end.
          const int interieure = interieures.at(alea.bounded(int(interieures.size())));
          if (interieure > restantes || uchar(f.at(qint64(interieure - 1) * taille)) != 0x05) continue;
          const QList<qint64> enfantsIci = enfants(f, interieure, taille);
          const qint64 place = enfantsIci.at(alea.bounded(int(enfantsIci.size())));
          const quint32 cible = alea.bounded(4) ? quint32(1 + alea.bounded(restantes)) : quint32(alea.bounded(pages + 20));
          ecrire32(f, place, cible);
          arbreTouche = true;
          faits << QStringLiteral("enfant de la page %1 vers %2").arg(interieure).arg(cible);
          continue;  // no row's page is touched
        }
      }
      touchees << page;
    }
    // The reserved-bytes field of the header, on which the place of a long record's overflow
    // chain depends; from a generator of its own, so that the damage above stays the same.
    QRandomGenerator reserve{quint32(graine) * 2654435761u};
    if (reserve.bounded(3) == 0) {
      const int octets = 1 + reserve.bounded(4);
      f[20] = char(octets);
      faits << QStringLiteral("%1 octets réservés").arg(octets);
    }
    ecrireBrut(base(), f);
    const QString quoi = faits.join(QLatin1String(", "));
    reparation::Resultat r;
    {
      Garde garde(120);
      r = reparation::reparerEtCompacter(donnees);
    }
    QVERIFY2(r.issue == reparation::Issue::Termine || r.issue == reparation::Issue::Recuperee ||
                 r.issue == reparation::Issue::Irrecuperable,
             qPrintable(quoi));
    if (r.issue == reparation::Issue::Irrecuperable) {
      // Nothing could be read: no contact's leaf cell may have stayed whole.
      for (auto i = places.cbegin(); i != places.cend(); ++i)
        QVERIFY2(!valeurs.contains(i.key()) || i.value().fin > f.size() ||
                     f.mid(i.value().debut, i.value().fin - i.value().debut) !=
                         original.mid(i.value().debut, i.value().fin - i.value().debut),
                 qPrintable(quoi));
      return;
    }
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QHash<qint64, QString> marques;
    const QHash<qint64, QVariantList> obtenues = contactsEntiers(base(), &marques);
    const QSet<int> libresApres = libresBornees(f, taille);
    bool indexIntact = true;
    for (int p : std::as_const(pagesIndex))
      indexIntact = indexIntact && qint64(p) * taille <= f.size() &&
                    f.mid(qint64(p - 1) * taille, taille) == original.mid(qint64(p - 1) * taille, taille);
    // A renamed contact whose index is damaged too: nothing tells its name changed (nor a key
    // changed).
    auto indicible = [&](qint64 cle) { return !indexIntact && (renommes.contains(cle) || clesChangees.contains(cle)); };
    // The name index and its entry in the schema intact: it vouches for every contact whose name
    // and key it holds, wherever the leaf lies and whatever the free list says.
    const qint64 entreeIndex = original.indexOf("indexAdresse_NomContactAdresse");
    const bool garant = indexIntact && entreeIndex > 0 && f.mid(entreeIndex, 40) == original.mid(entreeIndex, 40);
    auto precis = [&](qint64 cle, const QString& pourquoi) {
      return (QStringLiteral("%1 %2 (%3): [%4] [%5]")
                            .arg(pourquoi)
                            .arg(cle)
                            .arg(quoi, QVariant(obtenues.value(cle)).toStringList().join(QLatin1Char('|')).left(160),
                                 QVariant(valeurs.value(cle)).toStringList().join(QLatin1Char('|')).left(160)))
          .toLocal8Bit();
    };
    bool toutesExactes = true;
    for (auto i = valeurs.cbegin(); i != valeurs.cend(); ++i) {
      const qint64 cle = i.key();
      const bool exacte = (obtenues.value(cle) == i.value() && marques.value(cle).isEmpty()) || indicible(cle);
      toutesExactes = toutesExactes && exacte;
      // Its pages untouched: back with every value.
      if (!pagesDe.value(cle).intersects(touchees))
        QVERIFY2(obtenues.value(cle) == i.value(), precis(cle, QStringLiteral("intact")).constData());
      // Its leaf cell untouched: back under its key.
      const PlaceCellule& c = places.value(cle);
      const qint64 page0 = qint64(c.page - 1) * taille;
      const bool celluleIntacte =
          qint64(c.page) * taille <= f.size() && f.mid(c.debut, c.fin - c.debut) == original.mid(c.debut, c.fin - c.debut) &&
          f.mid(c.pointeur, 2) == original.mid(c.pointeur, 2) &&
          f.mid(page0 + (c.page == 1 ? 100 : 0), 8) == original.mid(page0 + (c.page == 1 ? 100 : 0), 8);
      if (celluleIntacte && (!(arbreTouche && libresApres.contains(c.page)) || (garant && !renommes.contains(cle))))
        QVERIFY2(obtenues.contains(cle), precis(cle, QStringLiteral("cellule intacte")).constData());
    }
    int douteux = 0, abimes = 0;
    for (auto i = obtenues.cbegin(); i != obtenues.cend(); ++i) {
      const QString m = marques.value(i.key());
      douteux += m.contains(QStringLiteral("Peut-être effacé")) ? 1 : 0;
      abimes += m.contains(QStringLiteral("Peut-être abîmé")) ? 1 : 0;
      if (m.isEmpty() && !brutes && !indicible(i.key())) {
        QVERIFY2(valeurs.contains(i.key()), precis(i.key(), QStringLiteral("non marqué, pas vivant")).constData());
        QVERIFY2(i.value() == valeurs.value(i.key()), precis(i.key(), QStringLiteral("non marqué, autre")).constData());
      }
    }
    toutesExactes = toutesExactes && obtenues.size() == valeurs.size();
    // Whatever damage left of the counter, it is at least the highest key given back.
    if (paire_ >= 0 && !obtenues.isEmpty()) {
      const qint64 plusHaute = *std::max_element(obtenues.keyBegin(), obtenues.keyEnd());
      QVERIFY2(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'") >= plusHaute, qPrintable(quoi));
    }
    if (r.issue == reparation::Issue::Recuperee) {
      QVERIFY2(r.contactsDouteux == douteux && r.contactsAbimes == abimes,
               qPrintable(QStringLiteral("%1/%2 told, %3/%4 marked: %5")
                              .arg(r.contactsDouteux)
                              .arg(r.contactsAbimes)
                              .arg(douteux)
                              .arg(abimes)
                              .arg(quoi)));
      if (!r.pertesContacts && !brutes) QVERIFY2(toutesExactes, qPrintable(quoi));
    } else {
      QCOMPARE(r.contactsAbimes, abimes);
      QCOMPARE(douteux, 0);
    }
  }

  // hasard with a pair of damages made first, then at most one random one: the counter's row
  // zeroed or renamed with the root or an interior page zeroed (0); the root misplaced with the
  // free list naming another live leaf (1); the tree's last pointer led to a free leaf of deleted
  // contacts (2); a live contact's key changed into a deleted one's (3). The counter, whatever
  // is left of it, is at least the highest key given back. UTILE_HASARD=n[,debut] as for hasard.
  void hasardPaires_data() {
    QTest::addColumn<int>("graine");
    QTest::addColumn<bool>("trois");
    QTest::addColumn<int>("paire");
    const auto [n, debut] = graines(8);
    for (int paire = 0; paire < 4; ++paire)
      for (bool trois : {false, true})
        for (int g = debut; g < debut + n; ++g)
          QTest::newRow(qPrintable(QStringLiteral("paire %1%2, graine %3").arg(paire).arg(trois ? QStringLiteral(", trois niveaux") : QString()).arg(g)))
              << g << trois << paire;
  }
  void hasardPaires() {
    QFETCH(int, paire);
    struct Remise {
      int& p;
      ~Remise() { p = -1; }
    } remise{paire_};
    paire_ = paire;
    hasard();
  }

  // Pairs of damage, seeded: a text that does not read whole (a contact's, in a column no index
  // covers, or a NUL in a row of the user's under a UNIQUE index) together with one structural
  // damage of every kind the random test knows (an overflow link cut, an index leaf zeroed, the
  // contacts' root zeroed or its divider key garbled, an index entry moved, a live leaf on the
  // free list, the root named wrong in the schema, a town page zeroed, the file cut after the
  // contact, the counters' row zeroed). The contact always comes back marked "Peut-être abîmé",
  // the row of the user's is always left out and its table named, every record is never told
  // copied; a second run sets the damaged file kept by the first aside, byte for byte.
  void hasardTexteStructure_data() {
    QTest::addColumn<int>("graine");
    const auto [n, debut] = graines(30);
    for (int g = debut; g < debut + n; ++g) QTest::newRow(qPrintable(QStringLiteral("graine %1").arg(g))) << g;
  }
  void hasardTexteStructure() {
    QFETCH(int, graine);
    QRandomGenerator alea{quint32(graine) * 7919u + 17u};
    const bool utilisateur = alea.bounded(3) == 0;
    QFile::remove(base());
    const QString modele = modeleHasard();
    QVERIFY(!modele.isEmpty());
    QVERIFY(QFile::copy(modele, base()));
    QFile(base()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (utilisateur) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE MesNotes (id INTEGER PRIMARY KEY, titre TEXT UNIQUE)"));
      c.commencer();
      for (int i = 1; i <= 60; ++i) c.executer(QStringLiteral("INSERT INTO MesNotes VALUES (?, ?)"), {i, QStringLiteral("Titre numéro %1").arg(i)});
      c.valider();
    }
    QByteArray f = contenu(base());
    QList<int> interieures, feuillesContacts, feuillesIndex, feuillesVilles, feuillesNotes;
    {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno, name, pagetype FROM dbstat ORDER BY pageno"));
      while (q.next()) {
        const QString nom = q.value(1).toString(), type = q.value(2).toString();
        const int p = q.value(0).toInt();
        if (nom == QLatin1String("Adresse") && type == QLatin1String("internal")) interieures << p;
        if (nom == QLatin1String("Adresse") && type == QLatin1String("leaf")) feuillesContacts << p;
        if (nom == QLatin1String("Adresse_NomContact") && type == QLatin1String("leaf")) feuillesIndex << p;
        if (nom == QLatin1String("Ville") && type == QLatin1String("leaf")) feuillesVilles << p;
        if (nom == QLatin1String("MesNotes") && type == QLatin1String("leaf")) feuillesNotes << p;
      }
    }
    if (feuillesContacts.isEmpty()) QSKIP("SQLite built without dbstat");
    const QHash<qint64, QVariantList> valeurs = contactsEntiers(base());
    const QHash<qint64, PlaceCellule> places = placesCellules(f, feuillesContacts, kPage);
    QList<qint64> courts, longs;
    for (auto i = places.cbegin(); i != places.cend(); ++i)
      if (valeurs.contains(i.key())) (i.value().liens.isEmpty() ? courts : longs) << i.key();
    std::sort(courts.begin(), courts.end());
    std::sort(longs.begin(), longs.end());
    QStringList faits;
    // The text: a byte of Adr1 or of Portable, neither indexed, that is not UTF-8, or a NUL.
    qint64 vise = 0, ligne = 0;
    int feuilleVisee = 0;
    if (utilisateur) {
      ligne = 1 + alea.bounded(60);
      qint64 enregistrement = 0;
      for (int p : std::as_const(feuillesNotes))
        if (cellules(f, p).contains(ligne)) enregistrement = cellules(f, p).value(ligne).enregistrement, feuilleVisee = p;
      QVERIFY(enregistrement > 0);
      f[valeurColonne(f, enregistrement, 1) + 1 + alea.bounded(8)] = 0;
      faits << QStringLiteral("NUL dans la ligne %1 de MesNotes").arg(ligne);
    } else {
      vise = courts.at(alea.bounded(int(courts.size())));
      feuilleVisee = places.value(vise).page;
      const int colonne = alea.bounded(2) ? 1 : 15;  // Adr1 or Portable
      const qint64 enregistrement = cellules(f, feuilleVisee).value(vise).enregistrement;
      QVERIFY2(uchar(f.at(typeColonne(f, enregistrement, colonne))) >= 15, "no text there");
      f[valeurColonne(f, enregistrement, colonne) + 1 + alea.bounded(5)] = alea.bounded(2) ? char(0) : char(0x80 + alea.bounded(128));
      faits << QStringLiteral("colonne %1 du contact %2").arg(colonne).arg(vise);
    }
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'");
    const int pages = int(f.size() / kPage);
    const int genre = alea.bounded(10);
    switch (genre) {
      case 0: {
        const PlaceCellule& c = places.value(longs.at(alea.bounded(int(longs.size()))));
        ecrire32(f, c.liens.at(alea.bounded(int(c.liens.size()))).first, 0);
        faits << QStringLiteral("chaîne coupée");
        break;
      }
      case 1: {
        const int p = feuillesIndex.at(alea.bounded(int(feuillesIndex.size())));
        f.replace(qint64(p - 1) * kPage, kPage, QByteArray(kPage, 0));
        faits << QStringLiteral("feuille d'index %1 effacée").arg(p);
        break;
      }
      case 2:
        f.replace(qint64(racine - 1) * kPage, kPage, QByteArray(kPage, 0));
        faits << QStringLiteral("racine effacée");
        break;
      case 3: {
        const QList<qint64> e = enfants(f, racine);
        f[e.at(alea.bounded(int(e.size() - 1))) + 4] = char(0x7F);
        faits << QStringLiteral("clé de séparation abîmée");
        break;
      }
      case 4: {
        // The key of an index entry made another's.
        const int p = feuillesIndex.at(alea.bounded(int(feuillesIndex.size())));
        const qint64 d = qint64(p - 1) * kPage;
        const int nb = (uchar(f.at(d + 3)) << 8) | uchar(f.at(d + 4));
        qint64 x = d + ((uchar(f.at(d + 8 + 2 * (nb / 2))) << 8) | uchar(f.at(d + 9 + 2 * (nb / 2))));
        varint(f, x);
        const qint64 enregistrement = x;
        varint(f, x);
        const qint64 texte = varint(f, x);
        f[enregistrement + 3 + (texte - 13) / 2] = char(0x7E);
        faits << QStringLiteral("entrée d'index déplacée en %1").arg(p);
        break;
      }
      case 5: {
        const int tronc = int(lire32(f, 32));
        int autre = feuillesContacts.at(alea.bounded(int(feuillesContacts.size())));
        if (autre == feuilleVisee) autre = feuillesContacts.at((feuillesContacts.indexOf(autre) + 1) % feuillesContacts.size());
        if (autre == feuilleVisee || tronc < 2) break;
        const qint64 t = qint64(tronc - 1) * kPage;
        const quint32 nb = lire32(f, t + 4);
        ecrire32(f, t + 8 + 4 * nb, quint32(autre));
        ecrire32(f, t + 4, nb + 1);
        ecrire32(f, 36, lire32(f, 36) + 1);
        faits << QStringLiteral("feuille %1 sur la liste libre").arg(autre);
        break;
      }
      case 6: {
        // The schema names a leaf of the contacts as their root.
        const qsizetype i = f.indexOf("tableAdresseAdresse");
        QVERIFY(i > 0 && i < kPage);
        const qint64 place = i + 19;
        int feuille = feuillesContacts.at(alea.bounded(int(feuillesContacts.size())));
        if (uchar(f.at(place)) != racine || feuille > 127) break;
        f[place] = char(feuille);
        faits << QStringLiteral("racine nommée %1").arg(feuille);
        break;
      }
      case 7: {
        const int p = feuillesVilles.at(alea.bounded(int(feuillesVilles.size())));
        f.replace(qint64(p - 1) * kPage, kPage, QByteArray(kPage, 0));
        faits << QStringLiteral("page des villes %1 effacée").arg(p);
        break;
      }
      case 8: {
        int dernier = feuilleVisee;
        if (!utilisateur)
          for (const auto& [lien, suite] : places.value(vise).liens) dernier = qMax(dernier, suite);
        if (dernier >= pages) break;
        const int coupe = dernier + 1 + alea.bounded(pages - dernier);
        f.truncate(qint64(coupe - 1) * kPage);
        faits << QStringLiteral("coupé avant la page %1").arg(coupe);
        break;
      }
      default: {
        const int page = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='sqlite_sequence'");
        const QMap<qint64, Cellule> seq = cellules(f, page);
        for (const Cellule& x : seq) f[valeurColonne(f, x.enregistrement, 1)] = 0;
        faits << QStringLiteral("compteurs mis à zéro");
        break;
      }
    }
    ecrireBrut(base(), f);
    const QString quoi = faits.join(QLatin1String(", "));
    reparation::Resultat r;
    {
      Garde garde(120);
      r = reparation::reparerEtCompacter(donnees);
    }
    QVERIFY2(r.issue == reparation::Issue::Recuperee || r.issue == reparation::Issue::Termine, qPrintable(quoi));
    QVERIFY2(verifier(base()) == QLatin1String("ok"), qPrintable(quoi));
    const QString texte = r.issue == reparation::Issue::Recuperee ? reparation::texteRecuperation(r) : reparation::texteTermine(r);
    QVERIFY2(!texte.isEmpty() && !texte.contains(QStringLiteral("Toutes ses fiches")), qPrintable(quoi + QStringLiteral(": ") + texte));
    if (utilisateur) {
      QVERIFY2(r.tablesPartielles.contains(QStringLiteral("MesNotes")) || r.tablesNonReprises.contains(QStringLiteral("MesNotes")),
               qPrintable(quoi));
      QVERIFY2(compter(base(), QStringLiteral("SELECT count(*) FROM MesNotes WHERE id = %1").arg(ligne)) <= 0, qPrintable(quoi));
    } else {
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT NomContact, Categories FROM Adresse WHERE \"Index\" = ?"), {vise});
      QVERIFY2(q.next(), qPrintable(quoi + QStringLiteral(": contact left out")));
      QVERIFY2(q.value(1).toString().contains(QStringLiteral("*Peut-être abîmé*")), qPrintable(quoi + QStringLiteral(": ") + q.value(1).toString()));
      QVERIFY2(q.value(0) == valeurs.value(vise).at(10), qPrintable(quoi));
      QVERIFY2(r.contactsAbimes >= 1, qPrintable(quoi));
    }
    // A second run keeps the damaged file, the only copy of what the first could not carry.
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), f);
    const reparation::Resultat s = reparation::reparerEtCompacter(donnees);
    QVERIFY2(s.issue == reparation::Issue::Termine, qPrintable(quoi));
    QVERIFY2(s.misDeCote == QLatin1String("Ancien_repare_Contact_2.mdb"), qPrintable(quoi));
    QVERIFY2(contenu(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))) == f, qPrintable(quoi));
  }

  // Shapes of damage where a rule decides alone, one row each: a user table of two texts that
  // must not be taken as alert types when the schema is lost (a yes/no column holds no text); a
  // table of a damaged name exactly half of whose records fit the towns (not most: not the
  // towns'); deleted contacts on a free leaf that is the file's last page (left out); a contact
  // out of its place whose name the index holds under two keys no row holds (no key given); a
  // town, a sender or an alert type whose overflow page is lost (left out and counted, never
  // written with values that may not be its own); a key counter lowered below the keys of the
  // file (set again to the highest, deleted ones included); a live contact whose index entry is
  // gone and whose leaf's parent is lost (back, marked as possibly deleted); a live contact's
  // overflow link led into the chain of a deleted one on free pages, whose leaf is lost (back,
  // marked as damaged: the free list holds those pages).
  void reglesSeules_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("table de deux textes, schéma perdu") << "convient";
    QTest::newRow("moitié des fiches de la forme des villes") << "reconnaitre";
    QTest::newRow("feuille libre en dernière page") << "derniere";
    QTest::newRow("nom tenu sous deux clés libres") << "deuxcles";
    QTest::newRow("ville sans sa page de débordement") << "Ville";
    QTest::newRow("expéditeur sans sa page de débordement") << "Expediteur";
    QTest::newRow("type d'alerte sans sa page de débordement") << "Alerte";
    QTest::newRow("compteur des contacts abaissé") << "compteur";
    QTest::newRow("entrée de l'index ôtée, parent de la feuille effacé") << "parent";
    QTest::newRow("chaîne menée dans celle d'un contact effacé") << "chaineeffacee";
  }
  void reglesSeules() {
    QFETCH(QString, cas);
    if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
    if (cas == QLatin1String("chaineeffacee")) {
      const QString modele = modeleHasard();
      QVERIFY(!modele.isEmpty());
      QFile::remove(base());
      QVERIFY(QFile::copy(modele, base()));
    }
    const int alertes = compter(base(), "SELECT count(*) FROM Alerte");
    if (cas == QLatin1String("convient")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE MesNotes (id INTEGER PRIMARY KEY, titre TEXT, etat TEXT)"));
      for (int i = 0; i < 40; ++i)
        c.executer(QStringLiteral("INSERT INTO MesNotes VALUES (?, ?, 'ouvert')"), {5000 + i, QStringLiteral("Titre %1").arg(i)});
    } else if (cas == QLatin1String("reconnaitre")) {
      Connexion c;
      c.setFichier(base());
      // 30 towns of the layout's three columns, then 30 of four.
      c.executer(QStringLiteral("DELETE FROM Ville"));
      for (int i = 0; i < 60; ++i) {
        if (i == 30) c.executer(QStringLiteral("ALTER TABLE Ville ADD COLUMN Note TEXT"));
        c.executer(i < 30 ? QStringLiteral("INSERT INTO Ville (CodePostal, Ville, ListeVille) VALUES (?, ?, '')")
                          : QStringLiteral("INSERT INTO Ville (CodePostal, Ville, ListeVille, Note) VALUES (?, ?, '', 'n')"),
                   {QStringLiteral("%1").arg(20000 + i), QStringLiteral("Ville %1").arg(i)});
      }
    } else if (cas == QLatin1String("derniere")) {
      // The contacts written last, the last ones deleted: their leaf is the file's last page.
      QFile::remove(base());
      QVERIFY(schema::creerBase(base()));
      Connexion c;
      c.setFichier(base());
      c.commencer();
      for (int i = 0; i < 300; ++i)
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Adr1, Commentaires) VALUES (?, ?, ?)"),
                   {QStringLiteral("Contact %1").arg(i), QStringLiteral("M. Contact %1").arg(i), QString(300, QLatin1Char('b'))});
      c.valider();
      c.executer(QStringLiteral("PRAGMA secure_delete = OFF"));
      c.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\" > 280"));
    }
    // deuxcles: the last contact of 450's leaf, and one 250 keys further, named alike.
    qint64 homonyme = 0;
    if (cas == QLatin1String("deuxcles")) {
      const QByteArray b = contenu(base());
      for (const auto& [page, lignes] : feuilles(QStringLiteral("Adresse")))
        if (cellules(b, page).contains(450)) homonyme = cellules(b, page).lastKey();
      QVERIFY(homonyme >= 450 && homonyme < 600);
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE Adresse SET NomContact = 'Homonyme' WHERE \"Index\" IN (?, ?)"), {homonyme, homonyme + 250});
    } else if (cas == QLatin1String("Ville")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE Ville SET ListeVille = ? WHERE \"Index\" = 77"), {QString(9000, QLatin1Char('v'))});
    } else if (cas == QLatin1String("Expediteur")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("INSERT INTO Expediteur (\"Index\", Adr1) VALUES (77, ?)"), {QString(9000, QLatin1Char('e'))});
    } else if (cas == QLatin1String("Alerte")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("INSERT INTO Alerte (ID, Type_alerte, Disponible) VALUES (77, ?, 1)"), {QString(9000, QLatin1Char('a'))});
    } else if (cas == QLatin1String("compteur")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE sqlite_sequence SET seq = 50 WHERE name = 'Adresse'"));
    }
    QByteArray f = contenu(base());
    const int pages = int(f.size() / kPage);
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'");
    const int racineIndex = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse_NomContact'");
    auto cellule = [&](qint64 cle) {
      for (const auto& [page, lignes] : feuilles(QStringLiteral("Adresse")))
        if (cellules(f, page).contains(cle)) return qMakePair(page, cellules(f, page).value(cle));
      return qMakePair(0, Cellule{});
    };
    QSet<qint64> effaces;
    qint64 cleRetiree = 0;
    if (cas == QLatin1String("convient")) {
      f.replace(0, kPage, QByteArray(kPage, 0));
    } else if (cas == QLatin1String("reconnaitre")) {
      // The three copies of the towns' name made to disagree: "Vjlle", "Vilke", "Villf".
      const qsizetype i = f.indexOf("tableVilleVille"), j = f.indexOf("CREATE TABLE \"Ville\"");
      QVERIFY(i > 0 && i < kPage && j > 0 && j < kPage);
      f[i + 6] = 'j';
      f[i + 13] = 'k';
      f[j + 18] = 'f';
    } else if (cas == QLatin1String("derniere")) {
      const QList<int> libres = pagesLibres(f);
      QVERIFY2(libres.contains(pages) && !cellules(f, pages).isEmpty(), "the last page is no free leaf of contacts");
      for (int p : libres)
        for (qint64 cle : cellules(f, p).keys())
          if (cle > 280) effaces << cle;
      // Neither the tree nor the index shows any contact live or deleted any more.
      f.replace(qint64(racine - 1) * kPage, kPage, QByteArray(kPage, 0));
      f.replace(qint64(racineIndex - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else if (cas == QLatin1String("deuxcles")) {
      // The first one's key read as 130, out of its place, the last of its leaf; the other's
      // record no longer adds up; no leaf is its tree's.
      const auto [page, x] = cellule(homonyme);
      QVERIFY(page > 0 && cellules(f, page).lastKey() == homonyme);
      QCOMPARE(int(uchar(f.at(x.placeCle))) & 0x80, 0x80);
      f[x.placeCle] = char(0x81);
      f[x.placeCle + 1] = char(0x02);
      f[typeColonne(f, cellule(homonyme + 250).second.enregistrement, 1)] = char(0x7F);
      f.replace(qint64(racine - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else if (cas == QLatin1String("Ville") || cas == QLatin1String("Expediteur") || cas == QLatin1String("Alerte")) {
      const QHash<qint64, QSet<int>> pagesDe = pagesDesLignes(base(), f, kPage, cas);
      QVERIFY(pagesDe.value(77).size() >= 3);
      int milieu = 0;
      for (int p : pagesDe.value(77))
        if (cellules(f, p).isEmpty() && lire32(f, qint64(p - 1) * kPage) != 0) milieu = p;
      QVERIFY(milieu > 0);
      f.replace(qint64(milieu - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else if (cas == QLatin1String("compteur")) {
      // A town's leaf made unreadable, so that the file is read page by page.
      const auto villes = feuilles(QStringLiteral("Ville"));
      f.replace(qint64(villes.first().first - 1) * kPage, kPage, QByteArray(kPage, char(0xA5)));
    } else if (cas == QLatin1String("parent")) {
      // The last entry of an index leaf left out; the contacts' root (every leaf's parent) zeroed.
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse_NomContact' AND pagetype='leaf' "
                                             "ORDER BY path LIMIT 1 OFFSET 2"));
      QVERIFY(q.next());
      const int p = q.value(0).toInt();
      const qint64 d = qint64(p - 1) * kPage;
      cleRetiree = oterDerniereEntree(f, d);
      QVERIFY(cleRetiree > 0 && cleRetiree <= 900);
      f.replace(qint64(racine - 1) * kPage, kPage, QByteArray(kPage, 0));
    }
    qint64 vivant = 0;
    if (cas == QLatin1String("chaineeffacee")) {
      // A live note of one overflow page led into a deleted homonym's; the deleted
      // one's free leaf zeroed.
      QList<int> feuillesVivantes;
      for (const auto& [page, lignes] : feuilles(QStringLiteral("Adresse"))) feuillesVivantes << page;
      const QHash<qint64, PlaceCellule> vivants = placesCellules(f, feuillesVivantes, kPage);
      QList<int> libres;
      for (int p : pagesLibres(f))
        if (uchar(f.at(qint64(p - 1) * kPage)) == 0x0D) libres << p;
      const QHash<qint64, PlaceCellule> morts = placesCellules(f, libres, kPage);
      PlaceCellule efface;
      for (auto i = morts.cbegin(); i != morts.cend(); ++i)
        if (i.key() > 150 && i.value().liens.size() == 1) efface = i.value();
      for (auto i = vivants.cbegin(); i != vivants.cend(); ++i)
        if (i.value().liens.size() == 1 && (!vivant || i.key() < vivant)) vivant = i.key();
      QVERIFY(efface.page > 0 && vivant > 0);
      ecrire32(f, vivants.value(vivant).liens.first().first, quint32(efface.liens.first().second));
      f.replace(qint64(efface.page - 1) * kPage, kPage, QByteArray(kPage, 0));
    }
    ecrireBrut(base(), f);
    reparation::Resultat r;
    {
      Garde garde(60);
      r = reparation::reparerEtCompacter(donnees);
    }
    QCOMPARE(r.issue, reparation::Issue::Recuperee);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    if (cas == QLatin1String("convient")) {
      QCOMPARE(compter(base(), "SELECT count(*) FROM Alerte"), alertes);
      QCOMPARE(compter(base(), "SELECT count(*) FROM Alerte WHERE Type_alerte LIKE 'Titre%'"), 0);
    } else if (cas == QLatin1String("reconnaitre")) {
      QCOMPARE(compter(base(), "SELECT count(*) FROM Ville"), 0);
    } else if (cas == QLatin1String("derniere")) {
      QVERIFY(!effaces.isEmpty());
      QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE \"Index\" > 280"), 0);
      QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), 280);
    } else if (cas == QLatin1String("deuxcles")) {
      QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE NomContact = 'Homonyme'"), 0);
      QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE \"Index\" = 130 AND NomContact = 'Contact 129' AND "
                               "ifnull(Categories, '') = ''"),
               1);
    } else if (cas == QLatin1String("Ville") || cas == QLatin1String("Expediteur") || cas == QLatin1String("Alerte")) {
      const QString cle = cas == QLatin1String("Alerte") ? QStringLiteral("ID") : QStringLiteral("\"Index\"");
      QCOMPARE(compter(base(), QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 77").arg(cas, cle)), 0);
      QCOMPARE(r.lignesEcartees, 1);
      QVERIFY(r.pertes);
    } else if (cas == QLatin1String("compteur")) {
      QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    } else if (cas == QLatin1String("parent")) {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT NomContact, Categories FROM Adresse WHERE \"Index\" = ?"), {cleRetiree});
      QVERIFY2(q.next(), qPrintable(QString::number(cleRetiree)));
      QCOMPARE(q.value(0).toString(), QStringLiteral("Contact %1").arg(cleRetiree - 1));
      QCOMPARE(q.value(1).toString(), QStringLiteral("*Peut-être effacé*"));
    } else if (cas == QLatin1String("chaineeffacee")) {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT NomContact, Categories FROM Adresse WHERE \"Index\" = ?"), {vivant});
      QVERIFY2(q.next(), qPrintable(QString::number(vivant)));
      QCOMPARE(q.value(0).toString(), QStringLiteral("Contact %1").arg(vivant - 1));
      QCOMPARE(q.value(1).toString(), QStringLiteral("*Peut-être abîmé*"));
      QVERIFY(r.pertesContacts);
    }
  }

  // What shows a contact live or deleted is the file's structure, never a value: a counter of
  // sqlite_sequence zeroed or renamed while the contacts' root is lost (every contact back: the
  // name index vouches for their leaves); the schema naming a leaf as the root, or the root
  // swapped with a leaf, while the free list names another live leaf (its contacts back: the
  // index holds them); the tree's last pointer led to a free leaf of deleted contacts (those back
  // marked as possibly deleted, the live leaf it lost back whole, with the free list lost too);
  // a live leaf the tree still
  // reaches put on the free list, one of its contacts left out of the index (that one back marked
  // as possibly deleted); the last live contact's key changed into a deleted one's (back under that key, marked as possibly damaged); an interior
  // page of the towns, or of a table of the user's read from the pages, pointing at a leaf of
  // contacts (that table told as read in part, every contact of that leaf back once).
  void preuve_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("compteur à zéro, racine effacée") << "compteurZero";
    QTest::newRow("compteur renommé, racine effacée") << "compteurRenomme";
    QTest::newRow("schéma nommant une feuille, liste libre sur une autre") << "racineFeuille";
    QTest::newRow("racine échangée avec une feuille, liste libre sur une autre") << "racineEchangee";
    QTest::newRow("pointeur vers une feuille libre de contacts effacés") << "feuilleEffacee";
    QTest::newRow("pointeur vers une feuille libre de contacts effacés, liste libre perdue") << "feuilleEffaceeSansListe";
    QTest::newRow("clé changée en celle d'un contact effacé") << "cleEffacee";
    QTest::newRow("feuille vivante sur la liste libre, une entrée de l'index ôtée") << "libreEntree";
    QTest::newRow("page intérieure des villes vers une feuille de contacts") << "villes";
    QTest::newRow("page intérieure d'une table de l'utilisateur vers une feuille de contacts, en-tête faux") << "notes";
  }
  void preuve() {
    QFETCH(QString, cas);
    const QList<QPair<int, int>> leaves = feuilles(QStringLiteral("Adresse"));
    if (leaves.isEmpty()) QSKIP("SQLite built without dbstat");
    QVERIFY(leaves.size() > 6);
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'");
    const int vivants = kContacts - kContacts / 10;
    if (cas == QLatin1String("notes")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE MesNotes (id INTEGER PRIMARY KEY, titre TEXT, etat TEXT)"));
      c.commencer();
      for (int i = 0; i < 300; ++i)
        c.executer(QStringLiteral("INSERT INTO MesNotes VALUES (?, ?, 'ouvert')"), {5000 + i, QStringLiteral("Titre %1 ").arg(i).repeated(4)});
      c.valider();
    }
    if (cas.startsWith(QLatin1String("compteur")) || cas == QLatin1String("racineFeuille")) {
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      if (cas == QLatin1String("compteurZero")) c.executer(QStringLiteral("UPDATE sqlite_sequence SET seq = 0 WHERE name = 'Adresse'"));
      if (cas == QLatin1String("compteurRenomme"))
        c.executer(QStringLiteral("UPDATE sqlite_sequence SET name = 'Adressf' WHERE name = 'Adresse'"));
      if (cas == QLatin1String("racineFeuille")) {
        c.executer(QStringLiteral("PRAGMA writable_schema = ON"));
        c.executer(QStringLiteral("UPDATE sqlite_master SET rootpage = ? WHERE name = 'Adresse'"), {leaves.at(2).first});
      }
      c.fermer();
    }
    QByteArray f = contenu(base());
    QList<qint64> effaces;  // the deleted contacts of the free leaf the tree was led to
    qint64 sansEntree = 0;  // libreEntree: the contact whose index entry was left out
    if (cas.startsWith(QLatin1String("compteur"))) {
      f.replace(qint64(racine - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else if (cas == QLatin1String("racineFeuille")) {
      QVERIFY(liberer(f, leaves.at(4).first, kPage));
    } else if (cas == QLatin1String("racineEchangee")) {
      const int feuille = leaves.at(2).first;
      const QByteArray r = f.mid(qint64(racine - 1) * kPage, kPage);
      f.replace(qint64(racine - 1) * kPage, kPage, f.mid(qint64(feuille - 1) * kPage, kPage));
      f.replace(qint64(feuille - 1) * kPage, kPage, r);
      QVERIFY(liberer(f, leaves.at(4).first, kPage));
    } else if (cas.startsWith(QLatin1String("feuilleEffacee"))) {
      int libre = 0;
      for (int p : pagesLibres(f))
        if (uchar(f.at(qint64(p - 1) * kPage)) == 0x0D && !cellules(f, p).isEmpty() && cellules(f, p).firstKey() > vivants) libre = p;
      QVERIFY(libre > 0);
      effaces = cellules(f, libre).keys();
      ecrire32(f, enfants(f, racine).last(), quint32(libre));
      // Without the list, only the name index tells that the leaf holds no live contact.
      if (cas == QLatin1String("feuilleEffaceeSansListe")) ecrire32(f, 32, 0);
    } else if (cas == QLatin1String("libreEntree")) {
      // The last entry of the first leaf of the name index left out, and the leaf of its contact
      // (which the tree still reaches) put on the free list.
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse_NomContact' AND pagetype='leaf' "
                                             "ORDER BY path LIMIT 1"));
      QVERIFY(q.next());
      const qint64 d = qint64(q.value(0).toInt() - 1) * kPage;
      sansEntree = oterDerniereEntree(f, d);
      QVERIFY(sansEntree > 0 && sansEntree <= vivants);
      int feuille = 0;
      for (const auto& [page, lignes] : leaves)
        if (cellules(f, page).contains(sansEntree)) feuille = page;
      QVERIFY(feuille > 0);
      QVERIFY(liberer(f, feuille, kPage));
    } else if (cas == QLatin1String("cleEffacee")) {
      // 900 (0x87 0x04) read as 901, the first deleted key.
      const Cellule x = cellules(f, leaves.last().first).value(vivants);
      QCOMPARE(int(uchar(f.at(x.placeCle))), 0x87);
      QCOMPARE(int(uchar(f.at(x.placeCle + 1))), 0x04);
      f[x.placeCle + 1] = char(0x05);
    } else if (cas == QLatin1String("villes")) {
      const int racineVilles = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Ville'");
      QVERIFY(!enfants(f, racineVilles).isEmpty());
      ecrire32(f, enfants(f, racineVilles).first(), quint32(leaves.at(3).first));
    } else if (cas == QLatin1String("notes")) {
      // The header's encoding made UTF-16: SQLite would read the file wrong, and every table,
      // the user's too, is read from the pages.
      const int racineNotes = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='MesNotes'");
      QVERIFY(enfants(f, racineNotes).size() > 2);
      ecrire32(f, enfants(f, racineNotes).first(), quint32(leaves.at(3).first));
      ecrire32(f, 56, 2);
    }
    ecrireBrut(base(), f);
    reparation::Resultat r;
    {
      Garde garde(60);
      r = reparation::reparerEtCompacter(donnees);
    }
    QCOMPARE(r.issue, reparation::Issue::Recuperee);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QHash<qint64, QString> marques;
    const QHash<qint64, QVariantList> obtenus = contactsEntiers(base(), &marques);
    auto marque = [&](qint64 cle) { return marques.value(cle); };
    if (cas == QLatin1String("cleEffacee")) {
      QCOMPARE(obtenus.size(), vivants);
      QVERIFY(!obtenus.contains(vivants));
      QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE \"Index\" = 901 AND NomContact = 'Contact 899'"), 1);
      QCOMPARE(marque(vivants + 1), QStringLiteral("Peut-être abîmé*"));
      QCOMPARE(r.contactsAbimes, 1);
      QVERIFY(r.pertesContacts);
      return;
    }
    for (qint64 cle = 1; cle <= vivants; ++cle) {
      QVERIFY2(obtenus.contains(cle), qPrintable(QString::number(cle)));
      QCOMPARE(obtenus.value(cle).at(10).toString(), QStringLiteral("Contact %1").arg(cle - 1));
      QVERIFY2(marque(cle).isEmpty() || cle == sansEntree, qPrintable(QString::number(cle)));
    }
    // On a page the tree and the free list both claim, only the index shows a contact live.
    if (sansEntree) QCOMPARE(marque(sansEntree), QStringLiteral("Peut-être effacé*"));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE \"Index\" <= 900"), vivants);
    QVERIFY(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'") >= vivants);
    // A counter zeroed or renamed: raised to the highest key found, the deleted contacts' on free
    // pages included.
    if (cas.startsWith(QLatin1String("compteur")))
      QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    if (cas.startsWith(QLatin1String("feuilleEffacee"))) {
      QVERIFY(!effaces.isEmpty());
      // Without the list, the other free leaves of deleted contacts come back marked too.
      if (cas == QLatin1String("feuilleEffacee")) QCOMPARE(obtenus.size(), vivants + effaces.size());
      for (qint64 cle : std::as_const(effaces)) QCOMPARE(marque(cle), QStringLiteral("Peut-être effacé*"));
      for (auto i = obtenus.cbegin(); i != obtenus.cend(); ++i)
        if (i.key() > vivants) QCOMPARE(marque(i.key()), QStringLiteral("Peut-être effacé*"));
      QCOMPARE(r.contactsDouteux, int(obtenus.size()) - vivants);
      QVERIFY(r.pertesContacts);
    } else {
      QCOMPARE(obtenus.size(), vivants);
      QCOMPARE(r.contactsDouteux, sansEntree ? 1 : 0);
      QCOMPARE(r.contactsAbimes, 0);
    }
    if (cas == QLatin1String("villes")) {
      QVERIFY(r.pertes);
      QVERIFY(!r.pertesContacts);
    }
    if (cas == QLatin1String("notes")) {
      QCOMPARE(r.tablesPartielles, QStringList{QStringLiteral("MesNotes")});
      QVERIFY(compter(base(), "SELECT count(*) FROM MesNotes") < 300);
      QCOMPARE(compter(base(), "SELECT count(*) FROM MesNotes WHERE id < 5000"), 0);
    }
  }

  // A contact's text that does not read whole (a byte that is not UTF-8, a NUL) in a column no
  // index covers, together with a damage that sends the repair down the damaged path: the
  // contact comes back marked "Peut-être abîmé", never left out. A second run sets the kept
  // copy aside instead of removing it.
  void texteEtStructure_data() {
    QTest::addColumn<QString>("structure");
    QTest::addColumn<bool>("nul");
    for (bool nul : {false, true}) {
      const QString t = nul ? QStringLiteral("octets nuls, ") : QStringLiteral("octet hors UTF-8, ");
      QTest::newRow(qPrintable(t + QStringLiteral("chaîne coupée"))) << "chaine" << nul;
      QTest::newRow(qPrintable(t + QStringLiteral("feuille de l'index effacée"))) << "index" << nul;
      QTest::newRow(qPrintable(t + QStringLiteral("racine des contacts effacée"))) << "racine" << nul;
      QTest::newRow(qPrintable(t + QStringLiteral("clé de séparation abîmée"))) << "separation" << nul;
      QTest::newRow(qPrintable(t + QStringLiteral("page des villes effacée"))) << "villes" << nul;
      QTest::newRow(qPrintable(t + QStringLiteral("feuille vivante sur la liste libre"))) << "libre" << nul;
    }
  }
  void texteEtStructure() {
    QFETCH(QString, structure);
    QFETCH(bool, nul);
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    if (contacts.isEmpty()) QSKIP("SQLite built without dbstat");
    QByteArray f = contenu(base());
    const qint64 vise = 500;
    int feuilleVisee = 0;
    for (const auto& [page, lignes] : contacts)
      if (cellules(f, page).contains(vise)) feuilleVisee = page;
    QVERIFY(feuilleVisee > 0);
    // Adr1, "M. Contact 499": its fourth byte.
    const qint64 place = valeurColonne(f, cellules(f, feuilleVisee).value(vise).enregistrement, 1) + 3;
    if (nul) f.replace(place, 2, QByteArray(2, 0));
    else f[place] = char(0xFF);
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'");
    if (structure == QLatin1String("chaine")) {
      // The first contact's note: its first overflow link cut.
      const QHash<qint64, PlaceCellule> places = placesCellules(f, {contacts.first().first}, kPage);
      QVERIFY(!places.value(1).liens.isEmpty());
      ecrire32(f, places.value(1).liens.first().first, 0);
    } else if (structure == QLatin1String("index")) {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse_NomContact' AND pagetype='leaf' "
                                             "ORDER BY path LIMIT 1"));
      QVERIFY(q.next());
      f.replace(qint64(q.value(0).toInt() - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else if (structure == QLatin1String("racine")) {
      f.replace(qint64(racine - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else if (structure == QLatin1String("separation")) {
      // The first divider key of the root made far larger.
      const qint64 r0 = qint64(racine - 1) * kPage;
      QCOMPARE(int(uchar(f.at(r0))), 0x05);
      const qint64 c0 = r0 + ((uchar(f.at(r0 + 12)) << 8) | uchar(f.at(r0 + 13)));
      f[c0 + 4] = char(0x7F);
    } else if (structure == QLatin1String("villes")) {
      f.replace(qint64(feuilles(QStringLiteral("Ville")).first().first - 1) * kPage, kPage, QByteArray(kPage, 0));
    } else {
      // Another live leaf of contacts named by the free list's first trunk.
      const int tronc = int(lire32(f, 32));
      QVERIFY(tronc >= 2);
      const qint64 t = qint64(tronc - 1) * kPage;
      const quint32 nb = lire32(f, t + 4);
      const int autre = contacts.at(contacts.size() / 3).first == feuilleVisee ? contacts.at(contacts.size() / 3 + 1).first
                                                                              : contacts.at(contacts.size() / 3).first;
      ecrire32(f, t + 8 + 4 * nb, quint32(autre));
      ecrire32(f, t + 4, nb + 1);
      ecrire32(f, 36, lire32(f, 36) + 1);
    }
    ecrireBrut(base(), f);
    reparation::Resultat r;
    {
      Garde garde(60);
      r = reparation::reparerEtCompacter(donnees);
    }
    QCOMPARE(r.issue, reparation::Issue::Recuperee);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    Connexion c;
    c.setSansMarque();
    c.setFichier(base());
    QSqlQuery q = c.requete(QStringLiteral("SELECT NomContact, Adr1, Categories FROM Adresse WHERE \"Index\" = ?"), {vise});
    QVERIFY2(q.next(), "the contact whose text does not read whole was left out");
    QCOMPARE(q.value(0).toString(), QStringLiteral("Contact 499"));
    QVERIFY2(q.value(2).toString().contains(QStringLiteral("*Peut-être abîmé*")), qPrintable(q.value(2).toString()));
    QVERIFY2(q.value(1).toString().startsWith(QStringLiteral("M. ")) && q.value(1).toString().contains(QChar::ReplacementCharacter),
             qPrintable(q.value(1).toString()));
    Connexion::finLecture(q);
    c.fermer();
    QVERIFY(r.contactsAbimes >= 1);
    QVERIFY(!reparation::texteRecuperation(r).contains(QStringLiteral("Toutes ses fiches")));
    // A second run: the kept copy, the only one of the damaged file, is set aside.
    const reparation::Resultat s = reparation::reparerEtCompacter(donnees);
    QCOMPARE(s.issue, reparation::Issue::Termine);
    QCOMPARE(s.misDeCote, QStringLiteral("Ancien_repare_Contact_2.mdb"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))), f);
  }

  // A row of a table of the user's whose text under a UNIQUE index holds a NUL (SQLite's check
  // then fails): left out, its table named, and every record never told copied.
  void tableUtilisateurNul() {
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE MesNotes (id INTEGER PRIMARY KEY, titre TEXT UNIQUE, texte TEXT)"));
      c.commencer();
      for (int i = 1; i <= 89; ++i)
        c.executer(QStringLiteral("INSERT INTO MesNotes VALUES (?, ?, 'x')"), {i, QStringLiteral("Titre numéro %1").arg(i)});
      c.valider();
    }
    const auto notes = feuilles(QStringLiteral("MesNotes"));
    if (notes.isEmpty()) QSKIP("SQLite built without dbstat");
    QByteArray f = contenu(base());
    qint64 enregistrement = 0;
    for (const auto& [page, lignes] : notes)
      if (cellules(f, page).contains(40)) enregistrement = cellules(f, page).value(40).enregistrement;
    QVERIFY(enregistrement > 0);
    f[valeurColonne(f, enregistrement, 1) + 5] = 0;
    ecrireBrut(base(), f);
    QVERIFY(verifier(base()) != QLatin1String("ok"));
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QCOMPARE(r.issue, reparation::Issue::Recuperee);
    QCOMPARE(r.tablesPartielles, QStringList{QStringLiteral("MesNotes")});
    const QString t = reparation::texteRecuperation(r);
    QVERIFY2(!t.contains(QStringLiteral("Toutes ses fiches")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("La table « MesNotes » n'a pu être reprise qu'en partie.")), qPrintable(t));
    QCOMPARE(compter(base(), "SELECT count(*) FROM MesNotes"), 88);
    QCOMPARE(compter(base(), "SELECT count(*) FROM MesNotes WHERE id = 40"), 0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
  }

  // A sound file whose counter of the contacts was lowered, renamed or zeroed: the copy's counter
  // is the highest key of the file, deleted contacts on free pages included.
  void compteurSain_data() {
    QTest::addColumn<QString>("changement");
    QTest::newRow("abaissé") << "UPDATE sqlite_sequence SET seq = 50 WHERE name = 'Adresse'";
    QTest::newRow("renommé") << "UPDATE sqlite_sequence SET name = 'Adresze' WHERE name = 'Adresse'";
    QTest::newRow("mis à zéro") << "UPDATE sqlite_sequence SET seq = 0 WHERE name = 'Adresse'";
    QTest::newRow("ôté") << "DELETE FROM sqlite_sequence WHERE name = 'Adresse'";
  }
  void compteurSain() {
    QFETCH(QString, changement);
    {
      Connexion c;
      c.setFichier(base());
      c.executer(changement);
    }
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QCOMPARE(r.issue, reparation::Issue::Termine);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Ville'"), 300);
  }

  // A sound file holding a row that is not whole (a town's, a contact's, a row of the user's):
  // the first run leaves it out or marks it and keeps the file; a second run sets that kept copy
  // aside instead of replacing it, so that the row is never found in no file.
  void secondeReparationGarde_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("ville") << "ville";
    QTest::newRow("note d'un contact") << "contact";
    QTest::newRow("table de l'utilisateur") << "utilisateur";
  }
  void secondeReparationGarde() {
    QFETCH(QString, cas);
    if (cas == QLatin1String("utilisateur")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE MesNotes (id INTEGER PRIMARY KEY, titre TEXT)"));
      c.executer(QStringLiteral("INSERT INTO MesNotes VALUES (1, 'Première'), (2, 'Seconde')"));
    }
    const QString table = cas == QLatin1String("ville") ? QStringLiteral("Ville")
                          : cas == QLatin1String("contact") ? QStringLiteral("Adresse") : QStringLiteral("MesNotes");
    const auto pages = feuilles(table);
    if (pages.isEmpty()) QSKIP("SQLite built without dbstat");
    QByteArray f = contenu(base());
    const qint64 cle = cas == QLatin1String("contact") ? 251 : 2;
    qint64 enregistrement = 0;
    for (const auto& [page, lignes] : pages)
      if (cellules(f, page).contains(cle)) enregistrement = cellules(f, page).value(cle).enregistrement;
    QVERIFY(enregistrement > 0);
    f[valeurColonne(f, enregistrement, cas == QLatin1String("contact") ? 14 : 1) + 1] = char(0xFE);
    ecrireBrut(base(), f);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QCOMPARE(r.issue, reparation::Issue::Termine);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), f);
    QVERIFY(!reparation::texteTermine(r).isEmpty());
    const reparation::Resultat s = reparation::reparerEtCompacter(donnees);
    QCOMPARE(s.issue, reparation::Issue::Termine);
    QCOMPARE(s.misDeCote, QStringLiteral("Ancien_repare_Contact_2.mdb"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))), f);
    QVERIFY(reparation::texteTermine(s).contains(QStringLiteral("« Ancien_repare_Contact_2.mdb »")));
    // A third run on a copy that is whole replaces it, as before.
    const QByteArray deuxieme = contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb")));
    const reparation::Resultat t = reparation::reparerEtCompacter(donnees);
    QCOMPARE(t.issue, reparation::Issue::Termine);
    QVERIFY(t.misDeCote.isEmpty());
    QVERIFY(!QFile::exists(fichier(QStringLiteral("Ancien_repare_Contact_3.mdb"))));
    QVERIFY(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))) != deuxieme);
  }

  // A repair that found every record whole trusts its kept copy to be whole only while it is that
  // very file: one changed since (a town garbled in place) is read again and set aside.
  void copieChangeeDepuis() {
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QCOMPARE(r.issue, reparation::Issue::Termine);
    const QString ancienne = fichier(QStringLiteral("Ancien_repare_Contact.mdb"));
    QByteArray f = contenu(ancienne);
    const int page = compter(ancienne, "SELECT rootpage FROM sqlite_master WHERE name='Ville'");
    const auto villes = cellules(f, page);
    int feuille = page;
    if (villes.isEmpty()) feuille = enfant(f, page, 0);
    QVERIFY(!cellules(f, feuille).isEmpty());
    f[valeurColonne(f, cellules(f, feuille).first().enregistrement, 2)] = char(0x80);
    {
      QFile x(ancienne);
      QVERIFY(x.open(QIODevice::ReadWrite));
      QCOMPARE(x.write(f), f.size());
    }
    QCOMPARE(verifier(ancienne), QStringLiteral("ok"));
    const reparation::Resultat s = reparation::reparerEtCompacter(donnees);
    QCOMPARE(s.issue, reparation::Issue::Termine);
    QCOMPARE(s.misDeCote, QStringLiteral("Ancien_repare_Contact_2.mdb"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))), f);
  }

  // A file cut past the contacts, before the pages of many alerts: the alerts that could not be
  // carried over are told, never lost without a word.
  void alertesCoupees() {
    {
      Connexion c;
      c.setFichier(base());
      c.commencer();
      for (int i = 0; i < 150; ++i)
        c.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, Date, JoursAvance) VALUES (1, 1, ?, ?)"),
                   {QStringLiteral("2027-02-03"), QString(40, QLatin1Char('j'))});
      c.valider();
    }
    const auto alertes = feuilles(QStringLiteral("ListeAlerte"));
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    if (alertes.isEmpty()) QSKIP("SQLite built without dbstat");
    int derniereContact = 0, premiereAlerte = 1 << 30;
    for (const auto& [page, n] : contacts) derniereContact = qMax(derniereContact, page);
    for (const auto& [page, n] : alertes)
      if (page > derniereContact) premiereAlerte = qMin(premiereAlerte, page);
    QVERIFY(premiereAlerte < (1 << 30));
    QVERIFY(QFile(base()).resize(qint64(premiereAlerte - 1) * kPage));
    FrmUtile fenetre;
    reparer(fenetre);
    QCOMPARE(messages().size(), 2);
    const QString m = messages().at(1);
    QVERIFY2(m.contains(QStringLiteral("Une partie de ses autres données (villes, expéditeurs ou alertes) n'a pas pu être lue")),
             qPrintable(m));
    QVERIFY2(!m.contains(QStringLiteral("Toutes ses fiches")), qPrintable(m));
    QVERIFY(compter(base(), "SELECT count(*) FROM ListeAlerte") < 153);
  }

  // A disk that fails to read the database is no damage: told as such, and nothing repaired,
  // replaced or kept; whether every read fails or only those past the middle of the file, on a
  // sound file or a damaged one.
  void erreurDisque_data() {
    QTest::addColumn<bool>("milieu");
    QTest::addColumn<bool>("abimee");
    QTest::addColumn<bool>("apres");  // the disk fails once the file was checked, as the copy begins
    QTest::newRow("toute lecture") << false << false << false;
    QTest::newRow("au-delà du milieu") << true << false << false;
    QTest::newRow("au-delà du milieu, base endommagée") << true << true << false;
    QTest::newRow("toute lecture, après la vérification") << false << false << true;
    // Its rows read by SQLite once the system's were read from the pages.
    QTest::newRow("toute lecture, après la lecture des pages, table de l'utilisateur") << false << true << true;
  }
  void erreurDisque() {
    QFETCH(bool, milieu);
    QFETCH(bool, abimee);
    QFETCH(bool, apres);
    if (abimee) {
      {
        Connexion c;
        c.setFichier(base());
        c.executer(QStringLiteral("CREATE TABLE MesNotes (id INTEGER PRIMARY KEY, titre TEXT)"));
        c.executer(QStringLiteral("INSERT INTO MesNotes VALUES (1, 'Première')"));
      }
      const auto contacts = feuilles(QStringLiteral("Adresse"));
      if (contacts.isEmpty()) QSKIP("SQLite built without dbstat");
      abimerPage(base(), contacts.at(contacts.size() / 2).first);
    }
    const QByteArray avant = contenu(base());
    FrmUtile fenetre;
    {
      std::optional<panne::Panne> p;
      if (apres)
        reparation::essai::avantEtape = [&](const QString& etape) {
          if (etape == QLatin1String("copie") && !p) p.emplace(base(), 0);
          return true;
        };
      else p.emplace(base(), milieu ? avant.size() / 2 : 0);
      reparer(fenetre);
      reparation::essai::avantEtape = {};
    }
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().at(1), QStringLiteral("La base de données n'a été ni réparée ni compactée ; le fichier Contact.mdb est "
                                              "resté tel qu'il était.\n\nLe fichier « %1 » n'a pas pu être lu en entier : le "
                                              "disque ou le réseau a signalé une erreur de lecture. Ce n'est pas un dommage de la "
                                              "base de données : vérifiez le disque (ou le réseau, ou la clé USB) où elle se "
                                              "trouve, puis recommencez.")
                                   .arg(QDir::toNativeSeparators(base())));
    QCOMPARE(dialogues::script::boites().at(1).icone, dialogues::Icone::Critique);
    QVERIFY(fenetre.LblInfo->text().isEmpty());
    QCOMPARE(contenu(base()), avant);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QVERIFY(!QFile::exists(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))));
  }

  // Each file step made to fail: Contact.mdb stays as it was, New.mdb goes, and the message
  // names the step that failed.
  void etapes_data() {
    QTest::addColumn<QString>("etape");
    QTest::addColumn<QString>("message");
    QTest::newRow("copie") << "copie" << QStringLiteral("Le disque est plein");
    QTest::newRow("contrôle") << "controle" << QStringLiteral("n'a pas passé la vérification");
    QTest::newRow("suppression") << "suppression" << QStringLiteral("Ancien_repare_Contact.mdb » n'a pas pu être supprimé");
    QTest::newRow("sauvegarde") << "sauvegarde" << QStringLiteral("Ancien_repare_Contact.mdb » n'a pas pu être écrit");
    QTest::newRow("remplacement") << "remplacement" << QStringLiteral("New.mdb » n'a pas pu être renommé");
  }
  void etapes() {
    QFETCH(QString, etape);
    QFETCH(QString, message);
    petite(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), 3);
    const QByteArray copieAvant = contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb")));
    const QByteArray avant = contenu(base());
    reparation::essai::avantEtape = [&](const QString& e) {
      // The check fails as on a copy that a full disk left short.
      if (e == etape && e == QLatin1String("controle")) {
        QFile f(fichier(QStringLiteral("New.mdb")));
        f.open(QIODevice::ReadWrite);
        f.resize(f.size() / 2);
        return true;
      }
      // What the engine leaves when a full disk stops its writing: New.mdb's journal.
      if (e == etape) {
        QFile j(fichier(QStringLiteral("New.mdb-journal")));
        j.open(QIODevice::WriteOnly);
        j.write("journal");
      }
      return e != etape;
    };
    FrmUtile f;
    reparer(f);
    QVERIFY(!systeme::present(fichier(QStringLiteral("New.mdb-journal"))));
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).contains(QStringLiteral("Contact.mdb est resté tel qu'il était")), qPrintable(messages().at(1)));
    QVERIFY2(messages().at(1).contains(message), qPrintable(messages().at(1)));
    QCOMPARE(f.LblInfo->text(), QString());
    QCOMPARE(contenu(base()), avant);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    if (etape == QLatin1String("suppression"))
      QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), copieAvant);
  }

  // At every step of the swap Contact.mdb is there and whole: a stop there leaves it usable.
  void chaqueInstant() {
    abimerPage(base(), feuilles(QStringLiteral("Adresse")).at(5).first);
    QStringList vues;
    reparation::essai::avantEtape = [&](const QString& e) {
      vues << e + QLatin1Char(':') + verifier(base());
      return true;
    };
    const QByteArray avant = contenu(base());
    FrmUtile f;
    reparer(f);
    // The damaged file is "not ok" before the swap; the new one after it.
    for (const QString& v : vues) QVERIFY2(QFile::exists(base()) && !v.endsWith(QLatin1Char(':')), qPrintable(v));
    QCOMPARE(vues.size(), 4);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), avant);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
  }

  // A repair stopped between its renames (Contact.mdb missing, the backup or New.mdb or both
  // left): every program that opens the database tells it and offers to finish it; none makes
  // an empty one, and the copy put in place is the one that holds the contacts.
  void interrompue_data() {
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QString>("copie");
    QTest::addColumn<bool>("achever");
    QTest::newRow("Utile, copie saine") << "Utile" << "saine" << true;
    QTest::newRow("Contact, copie saine") << "Contact" << "saine" << true;
    QTest::newRow("Contact, copie abîmée") << "Contact" << "abimee" << true;
    QTest::newRow("Contact, sans copie") << "Contact" << "absente" << true;
    QTest::newRow("Contact, copie saine mais vide") << "Contact" << "vide" << true;
    QTest::newRow("Utile, copie saine mais vide") << "Utile" << "vide" << true;
    QTest::newRow("Contact, New.mdb seule") << "Contact" << "seule" << true;
    QTest::newRow("Utile, New.mdb seule") << "Utile" << "seule" << true;
    QTest::newRow("Contact, New.mdb seule abîmée") << "Contact" << "seule abimee" << true;
    QTest::newRow("Contact, New.mdb seule, refus") << "Contact" << "seule" << false;
    QTest::newRow("Utile, New.mdb seule, refus") << "Utile" << "seule" << false;
    QTest::newRow("Contact, refus") << "Contact" << "saine" << false;
    QTest::newRow("Utile, refus") << "Utile" << "saine" << false;
  }
  void interrompue() {
    QFETCH(QString, programme);
    QFETCH(QString, copie);
    QFETCH(bool, achever);
    const QString nouvelle = fichier(QStringLiteral("New.mdb")), ancienne = fichier(QStringLiteral("Ancien_repare_Contact.mdb"));
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("VACUUM INTO ?"), {nouvelle});
    }
    if (copie == QLatin1String("vide")) {
      Connexion c;
      c.setFichier(nouvelle);
      c.executer(QStringLiteral("DELETE FROM Adresse"));
    }
    if (copie.endsWith(QLatin1String("abimee"))) {
      QFile f(nouvelle);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.resize(f.size() / 3));
    }
    if (copie == QLatin1String("absente")) QFile::remove(nouvelle);
    const bool sauvegarde = !copie.startsWith(QLatin1String("seule"));
    if (sauvegarde) QVERIFY(QFile::rename(base(), ancienne));
    else QVERIFY(QFile::remove(base()));
    // The database's mode is the backup's: the copy put in place takes it.
    auto mode = [](const QString& f) {
      struct stat t {};
      return ::stat(QFile::encodeName(f).constData(), &t) == 0 ? int(t.st_mode & 07777) : -1;
    };
    if (sauvegarde) QCOMPARE(::chmod(QFile::encodeName(ancienne).constData(), 0640), 0);
    if (QFile::exists(nouvelle)) QCOMPARE(::chmod(QFile::encodeName(nouvelle).constData(), 0644), 0);
    const QByteArray ancien = contenu(ancienne), copieFaite = contenu(nouvelle);
    if (programme == QLatin1String("Utile")) {
      repondre({Reponse::Oui, achever ? Reponse::Oui : Reponse::Non});
      FrmUtile f;
      QTest::mouseClick(f.CmdRepare, Qt::LeftButton);
    } else {
      repondre({achever ? Reponse::Oui : Reponse::Non});
      // A damaged copy put in place is then found damaged, and sent to Utile.
      QCOMPARE(demarrage::mettreBaseEnPlace(donnees, nullptr) == demarrage::Issue::Poursuivre,
               achever && copie != QLatin1String("seule abimee"));
    }
    const QStringList m = messages();
    const int q = programme == QLatin1String("Utile") ? 1 : 0;
    // Only a copy that is there is named.
    QCOMPARE(m.value(q), QStringLiteral("Une réparation de la base de données par Utile a été interrompue : le fichier "
                                        "Contact.mdb manque dans le dossier\n") +
                             donnees +
                             (sauvegarde ? QStringLiteral("\nmais la base d'avant la réparation y est conservée sous le "
                                                          "nom « Ancien_repare_Contact.mdb ».\n\n")
                                         : QStringLiteral("\nmais la copie réparée y est conservée sous le nom « New.mdb "
                                                          "».\n\n")) +
                             QStringLiteral("Achever la réparation maintenant ?"));
    QCOMPARE(contenu(ancienne), ancien);
    if (!achever) {
      QVERIFY2(m.value(q + 1).contains(QStringLiteral("n'ouvrira pas la base de données tant que la réparation n'aura pas été achevée")),
               qPrintable(m.value(q + 1)));
      QVERIFY(!QFile::exists(base()));
      QCOMPARE(contenu(nouvelle), copieFaite);
      return;
    }
    QVERIFY(!QFile::exists(nouvelle));
    if (sauvegarde) QCOMPARE(mode(base()), 0640);
    if (copie == QLatin1String("saine") || copie == QLatin1String("seule")) {
      QCOMPARE(m.value(q + 1), QStringLiteral("La réparation a été achevée : la copie réparée est devenue la base de "
                                              "données Contact.mdb."));
      QCOMPARE(contenu(base()), copieFaite);
    } else if (copie == QLatin1String("seule abimee")) {
      QCOMPARE(m.value(q + 1), QStringLiteral("La copie réparée New.mdb, seule conservée, a été mise en place sous le "
                                              "nom Contact.mdb, mais elle n'a pas passé la vérification.\nRéparez-la "
                                              "avec Utile."));
      QCOMPARE(contenu(base()), copieFaite);
      QVERIFY2(m.value(q + 2).contains(QStringLiteral("endommagé ou n'est pas une base de Contact. Fermez Contact et "
                                                      "Alerte, puis réparez-le avec le programme Utile.")),
               qPrintable(m.value(q + 2)));
      return;
    } else {
      QVERIFY2(m.value(q + 1).startsWith(QStringLiteral("La copie réparée était absente, incomplète ou vide : la base "
                                                        "telle qu'elle était avant la réparation a été remise en place")),
               qPrintable(m.value(q + 1)));
      QCOMPARE(contenu(base()), ancien);
    }
    // Nothing after it: no invitation to a repair that would set the kept database aside.
    QCOMPARE(m.size(), q + 2);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
  }

  // A table of the user's beside the system's: only SQLite's walk reads it, the pages being
  // read by the layouts of the system's tables. A row that fails, leaves that cannot be read
  // (an even number of rows, so that the halving that looks for the first readable key past
  // them ends one step from it) or a root that cannot be read are stepped over: every row on
  // an intact page comes back, and the repair ends.
  void tableEnPlus_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");  // what is told of the table
    QTest::newRow("ligne illisible") << "ligne" << "\nLa table « Carnet » n'a pu être reprise qu'en partie.\n\n";
    QTest::newRow("feuilles illisibles") << "feuilles" << "\nLa table « Carnet » n'a pu être reprise qu'en partie.\n\n";
    QTest::newRow("racine illisible") << "racine" << "\nLa table « Carnet » n'a pas pu être reprise.\n\n";
  }
  void tableEnPlus() {
    QFETCH(QString, cas);
    QFETCH(QString, message);
    QHash<qint64, QStringList> valeurs;
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE Carnet (id INTEGER PRIMARY KEY, court TEXT, long TEXT)"));
      c.commencer();
      for (int i = 1; i <= 300; ++i) {
        valeurs.insert(i, {QStringLiteral("c%1").arg(i), QString(300, QLatin1Char('a' + i % 26))});
        c.executer(QStringLiteral("INSERT INTO Carnet (id, court, long) VALUES (?, ?, ?)"),
                   {i, valeurs.value(i).at(0), valeurs.value(i).at(1)});
      }
      c.valider();
    }
    const auto pages = feuilles(QStringLiteral("Carnet"));
    if (pages.isEmpty()) QSKIP("SQLite built without dbstat");
    QByteArray f = contenu(base());
    QMap<qint64, int> debuts;  // the first key of each leaf, in the order of the keys
    for (const auto& [page, lignes] : pages) debuts.insert(cellules(f, page).firstKey(), page);
    QSet<qint64> attendues(valeurs.keyBegin(), valeurs.keyEnd());
    auto effacer = [&](int page) {
      for (qint64 cle : cellules(f, page).keys()) attendues.remove(cle);
      f.replace(qint64(page - 1) * kPage, kPage, QByteArray(kPage, 0));
    };
    if (cas == QLatin1String("ligne")) {
      // The short text's size made 57 bytes: the long one then runs past the record.
      const int page = std::prev(debuts.upperBound(150)).value();
      f[typeColonne(f, cellules(f, page).value(150).enregistrement, 1)] = char(0x7F);
      attendues.remove(150);
    } else if (cas == QLatin1String("feuilles")) {
      auto i = std::next(debuts.cbegin(), debuts.size() / 2);
      for (int rangs = 0; rangs == 0 || rangs % 2;) {
        QVERIFY(i != debuts.cbegin());
        --i;
        rangs += int(cellules(f, i.value()).size());
        effacer(i.value());
      }
    } else {
      const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Carnet'");
      QVERIFY(!debuts.values().contains(racine));
      f.replace(qint64(racine - 1) * kPage, kPage, QByteArray(kPage, 0));
      attendues.clear();
    }
    ecrireBrut(base(), f);
    reparation::Resultat r;
    {
      Garde garde(60);
      r = reparation::reparerEtCompacter(donnees);
    }
    QCOMPARE(int(r.issue), int(reparation::Issue::Recuperee));
    const QString t = reparation::texteRecuperation(r);
    QVERIFY2(t.contains(message) && t.count(QStringLiteral("La table")) == 1, qPrintable(t));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QHash<qint64, QStringList> obtenues;
    Connexion c;
    c.setFichier(base());
    QSqlQuery q = c.requete(QStringLiteral("SELECT id, court, long FROM Carnet"));
    while (q.next()) obtenues.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
    QCOMPARE(trie(QSet<qint64>(obtenues.keyBegin(), obtenues.keyEnd())), trie(attendues));
    for (qint64 cle : std::as_const(attendues)) QCOMPARE(obtenues.value(cle), valeurs.value(cle));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
  }

  // A second repair after one that got back only part of the contacts: the damaged original,
  // kept by the first, fails the check and is set aside under a further name, never removed.
  void secondeReparation() {
    if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    abimerPage(base(), contacts.at(contacts.size() / 2).first);
    const QByteArray original = contenu(base());
    {
      FrmUtile f;
      reparer(f);
      QVERIFY2(messages().value(1).contains(QStringLiteral("mais certains peuvent manquer")), qPrintable(messages().value(1)));
    }
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), original);
    const QByteArray partielle = contenu(base());
    // Another damaged copy set aside earlier keeps its name too.
    ecrireBrut(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb")), "mise de côté avant");
    dialogues::script::vider();
    FrmUtile f;
    reparer(f);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact_3.mdb"))), original);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))), QByteArray("mise de côté avant"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), partielle);
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().at(1), QStringLiteral("La base de données a été réparée et compactée.\n\nLa copie conservée par "
                                              "la réparation précédente n'a pas passé la vérification : elle n'a pas "
                                              "été supprimée, mais gardée sous le nom « Ancien_repare_Contact_3.mdb »."));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
  }

  // A run stopped just before its last rename left the damaged database under its backup name
  // too (one file, two names): the next repair keeps it under that one name and says nothing
  // of a copy set aside.
  void sauvegardeDejaFaite() {
    if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    abimerPage(base(), contacts.at(contacts.size() / 2).first);
    const QByteArray original = contenu(base());
    const QString ancienne = fichier(QStringLiteral("Ancien_repare_Contact.mdb"));
    QCOMPARE(::link(QFile::encodeName(base()).constData(), QFile::encodeName(ancienne).constData()), 0);
    ecrireBrut(fichier(QStringLiteral("New.mdb")), "copie faite");
    FrmUtile f;
    reparer(f);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).endsWith(QStringLiteral("La base telle qu'elle était est conservée sous le nom "
                                                      "« Ancien_repare_Contact.mdb ».")),
             qPrintable(messages().at(1)));
    QCOMPARE(QDir(donnees).entryList({QStringLiteral("Ancien_repare_Contact*")}, QDir::Files),
             QStringList{QStringLiteral("Ancien_repare_Contact.mdb")});
    QCOMPARE(contenu(ancienne), original);
    struct stat t {};
    QCOMPARE(::stat(QFile::encodeName(ancienne).constData(), &t), 0);
    QCOMPARE(int(t.st_nlink), 1);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
  }

  // The reserved-bytes field of the header wrong, the file otherwise whole: on a file made
  // without reserved bytes, or on one made with some. The value under which the cells and the
  // overflow chains of long notes add up is the one kept, the header is not trusted, and every
  // contact comes back with its notes. A table of the user's ("MesNotes": a column added after
  // its first rows, an index, its last row deleted) comes back with its rows, its index and its
  // counter, as SQLite would read them, also when a byte of its name or of the contacts' table's
  // name in the schema is damaged, or when the header's text encoding is the wrong one; where
  // its tree cannot be read, the message names it.
  void octetsReserves_data() {
    QTest::addColumn<int>("taille");
    QTest::addColumn<int>("faits");   // the bytes reserved when the file was written
    QTest::addColumn<int>("octets");  // the header's value then
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");
    for (int o : {1, 2, 3, 4, 8, 32})
      QTest::newRow(qPrintable(QStringLiteral("4096, 0 faits, %1").arg(o))) << 4096 << 0 << o << QString() << QString();
    for (int o : {1, 4})
      QTest::newRow(qPrintable(QStringLiteral("8192, 0 faits, %1").arg(o))) << 8192 << 0 << o << QString() << QString();
    for (int faits : {1, 2, 32})
      for (int o : {0, 9, 40})
        if (o != faits)
          QTest::newRow(qPrintable(QStringLiteral("4096, %1 faits, %2").arg(faits).arg(o))) << 4096 << faits << o << QString()
                                                                                            << QString();
    QTest::newRow("512, 2 faits, 0") << 512 << 2 << 0 << QString() << QString();
    QTest::newRow("512, 32 faits, 0") << 512 << 32 << 0 << QString() << QString();
    QTest::newRow("512, 32 faits, 9") << 512 << 32 << 9 << QString() << QString();
    QTest::newRow("65536, 2 faits, 0") << 65536 << 2 << 0 << QString() << QString();
    // Short notes only: no overflow chain tells the value, the cells do.
    QTest::newRow("4096, 0 faits, 40, notes courtes") << 4096 << 0 << 40 << "courtes" << QString();
    const QString debut = QStringLiteral("La base de données était endommagée.\nUne partie de ses fiches n'a pas pu être lue : "
                                         "60 contacts ont été récupérés dans une nouvelle base Contact.mdb, mais certains "
                                         "peuvent manquer.");
    const QString fin = QStringLiteral("\n\nLa base telle qu'elle était est conservée sous le nom « Ancien_repare_Contact.mdb ».");
    QTest::newRow("4096, 32 faits, 0, table MesNotes") << 4096 << 32 << 0 << "notes" << debut + fin;
    QTest::newRow("4096, 32 faits, 0, nom de MesNotes abîmé") << 4096 << 32 << 0 << "nomnotes" << debut + fin;
    QTest::newRow("4096, 32 faits, 0, nom de MesNotes abîmé dans sa déclaration")
        << 4096 << 32 << 0 << "declarationnotes" << debut + fin;
    QTest::newRow("4096, 32 faits, 0, nom des contacts abîmé") << 4096 << 32 << 0 << "nomcontacts" << debut + fin;
    QTest::newRow("4096, 0 faits, 0, table MesNotes, encodage faux") << 4096 << 0 << 0 << "encodage" << debut + fin;
    QTest::newRow("4096, 32 faits, 0, racine de MesNotes effacée")
        << 4096 << 32 << 0 << "racinenotes" << debut + QStringLiteral("\nLa table « MesNotes » n'a pas pu être reprise.") + fin;
    QTest::newRow("4096, 32 faits, 0, feuille de MesNotes effacée")
        << 4096 << 32 << 0 << "feuillenotes"
        << debut + QStringLiteral("\nLa table « MesNotes » n'a pu être reprise qu'en partie.") + fin;
    QTest::newRow("4096, 32 faits, 0, chaîne de débordement de MesNotes coupée")
        << 4096 << 32 << 0 << "debordementnotes"
        << debut + QStringLiteral("\nLa table « MesNotes » n'a pu être reprise qu'en partie.") + fin;
  }
  void octetsReserves() {
    QFETCH(int, taille);
    QFETCH(int, faits);
    QFETCH(int, octets);
    QFETCH(QString, cas);
    QFETCH(QString, message);
    const bool courtes = cas == QLatin1String("courtes");
    const bool mesNotes = !cas.isEmpty() && !courtes;  // a table of the user's, MesNotes
    QFile::remove(base());
    QVERIFY(schema::creerBase(base()));
    QHash<qint64, QStringList> valeurs;
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA page_size = %1").arg(taille));
      c.executer(QStringLiteral("VACUUM"));
      c.commencer();
      // Every third note spills onto overflow pages, each by another length.
      for (int i = 0; i < 60; ++i)
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Commentaires) VALUES (?, ?)"),
                   {QStringLiteral("Contact %1").arg(i),
                    courtes || i % 3 ? QStringLiteral("Courte %1").arg(i)
                                     : QStringLiteral("Note %1. ").arg(i).repeated(taille / 6 + 97 * i)});
      c.valider();
      if (mesNotes) {
        // Three leaves under an interior root; the first rows written before the last column
        // was added.
        c.executer(QStringLiteral("CREATE TABLE MesNotes (id INTEGER PRIMARY KEY AUTOINCREMENT, titre TEXT, texte TEXT, "
                                  "nombre INTEGER)"));
        for (int i = 1; i <= 7; ++i) {
          if (i == 4) c.executer(QStringLiteral("ALTER TABLE MesNotes ADD COLUMN etat TEXT DEFAULT 'neuve'"));
          c.executer(i < 4 ? QStringLiteral("INSERT INTO MesNotes (titre, texte, nombre) VALUES (?, ?, ?)")
                           : QStringLiteral("INSERT INTO MesNotes (titre, texte, nombre, etat) VALUES (?, ?, ?, 'lue')"),
                     {QStringLiteral("Note n°%1 à lire").arg(i),
                      QString(i == 3 && cas == QLatin1String("debordementnotes") ? 9000 : 1500, QLatin1Char('a' + i)),
                      i == 2 ? QVariant() : QVariant(i * 1000)});
        }
        c.executer(QStringLiteral("CREATE INDEX MesNotes_titre ON MesNotes (titre)"));
        c.executer(QStringLiteral("DELETE FROM MesNotes WHERE id = 7"));
      }
    }
    if (faits) QVERIFY(reserverOctets(base(), faits));
    QHash<qint64, QStringList> notes;
    auto lireNotes = [&] {
      QHash<qint64, QStringList> l;
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT id, titre, texte, nombre, etat, typeof(nombre) FROM MesNotes"));
      while (q.next())
        l.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                           q.value(4).toString(), q.value(5).toString()});
      return l;
    };
    {
      Connexion c;
      c.setFichier(base());
      QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", NomContact, Commentaires FROM Adresse"));
      while (q.next()) valeurs.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
      QCOMPARE(compter(base(), "PRAGMA page_size"), taille);
    }
    QCOMPARE(valeurs.size(), 60);
    if (mesNotes) {
      notes = lireNotes();
      QCOMPARE(notes.size(), 6);
      QCOMPARE(notes.value(1).at(3), QStringLiteral("neuve"));
      QCOMPARE(notes.value(2).at(4), QStringLiteral("null"));
    }
    const int racineNotes = !mesNotes ? 0 : compter(base(), "SELECT rootpage FROM sqlite_master WHERE name = 'MesNotes'");
    QByteArray f = contenu(base());
    QCOMPARE(int(f.at(20)), faits);
    f[20] = char(octets);
    if (cas == QLatin1String("encodage")) {
      // UTF-16le said for a file written in UTF-8.
      f[59] = 2;
    } else if (cas == QLatin1String("nomnotes") || cas == QLatin1String("nomcontacts")) {
      // One byte of the name of the table in the schema: "MesNotet", "Adressf".
      const QByteArray nom = cas == QLatin1String("nomnotes") ? QByteArray("tableMesNotesMesNotes") : QByteArray("tableAdresseAdresse");
      const qsizetype i = f.indexOf(nom);
      QVERIFY(i > 0 && i < taille);
      f[i + 5 + (nom.size() - 5) / 2 - 1] = char(f.at(i + 5 + (nom.size() - 5) / 2 - 1) + 1);
    } else if (cas == QLatin1String("declarationnotes")) {
      // "CREATE TABLE MesNotet": the name and the table's name still say "MesNotes".
      const qsizetype i = f.indexOf("CREATE TABLE MesNotes (");
      QVERIFY(i > 0 && i < taille);
      f[i + 20] = 't';
    } else if (cas == QLatin1String("racinenotes")) {
      QCOMPARE(int(uchar(f.at(qint64(racineNotes - 1) * taille))), 0x05);
      f.replace(qint64(racineNotes - 1) * taille, taille, QByteArray(taille, 0));
      notes.clear();
    } else if (cas == QLatin1String("feuillenotes")) {
      const int feuille = enfant(f, racineNotes, 1, taille);
      QVERIFY(feuille > 0);
      for (qint64 cle : cellules(f, feuille, taille).keys()) notes.remove(cle);
      QVERIFY(!notes.isEmpty() && notes.size() < 6);
      f.replace(qint64(feuille - 1) * taille, taille, QByteArray(taille, 0));
    } else if (cas == QLatin1String("debordementnotes")) {
      // Note 3's last overflow page links on to another page: the chain does not end where the
      // text does, and what it holds cannot be vouched for.
      int derniere = 0;
      for (int p : pagesDesLignes(base(), f, taille, QStringLiteral("MesNotes")).value(3))
        if (cellules(f, p, taille).isEmpty() && lire32(f, qint64(p - 1) * taille) == 0) derniere = p;
      QVERIFY(derniere > 0);
      f[qint64(derniere - 1) * taille + 3] = 2;
      notes.remove(3);
    }
    ecrireBrut(base(), f);
    reparation::Resultat r;
    {
      Garde garde(60);
      r = reparation::reparerEtCompacter(donnees);
    }
    QVERIFY(r.issue == reparation::Issue::Termine || r.issue == reparation::Issue::Recuperee);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QHash<qint64, QStringList> obtenues;
    Connexion c;
    c.setFichier(base());
    QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", NomContact, Commentaires FROM Adresse"));
    while (q.next()) obtenues.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
    QCOMPARE(obtenues.keys().size(), 60);
    for (auto i = valeurs.cbegin(); i != valeurs.cend(); ++i)
      QVERIFY2(obtenues.value(i.key()) == i.value(), qPrintable(QStringLiteral("%1").arg(i.key())));
    QVERIFY(sauvetage::lire(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), sauvetage::dispositionsContact()).enteteFaux);
    if (r.issue == reparation::Issue::Recuperee) {
      const QString t = reparation::texteRecuperation(r);
      QVERIFY2(t.contains(QStringLiteral("60 contacts ont été récupérés")), qPrintable(t));
      QVERIFY2(t.endsWith(QStringLiteral("La base telle qu'elle était est conservée sous le nom « Ancien_repare_Contact.mdb ».")),
               qPrintable(t));
    }
    if (!mesNotes) return;
    QCOMPARE(int(r.issue), int(reparation::Issue::Recuperee));
    QCOMPARE(reparation::texteRecuperation(r), message);
    // Its rows as SQLite read them, under its own name; its index; its counter.
    const QHash<qint64, QStringList> reprises = lireNotes();
    QCOMPARE(trie(QSet<qint64>(reprises.keyBegin(), reprises.keyEnd())), trie(QSet<qint64>(notes.keyBegin(), notes.keyEnd())));
    for (auto i = notes.cbegin(); i != notes.cend(); ++i) QCOMPARE(reprises.value(i.key()), i.value());
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE name = 'MesNotes_titre' AND tbl_name = 'MesNotes'"), 1);
    // None of its rows taken for another table's.
    QCOMPARE(compter(base(), "SELECT count(*) FROM Listecoal"), 0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Ville"), 0);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name = 'MesNotes'"), 7);
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT IN ('MesNotes', 'sqlite_sequence') "
                             "AND name NOT IN ('Adresse', 'Expediteur', 'Ville', 'Listecoal', 'Alerte', 'ListeAlerte')"),
             0);
  }

  // A file made with 32 reserved bytes, the header's byte zeroed, and a table of the user's whose
  // long value SQLite, trusting the header, reads from the wrong place without an error (the
  // bytes where it looks for the overflow page hold that page's number): SQLite is not asked for
  // anything, and no wrong value comes into the new file.
  void octetsReservesTableEnPlus() {
    QFile::remove(base());
    creer(base(), 100, 20);
    const QByteArray valeur(5000, 'x');
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("CREATE TABLE Perso (id INTEGER PRIMARY KEY, v BLOB)"));
      c.executer(QStringLiteral("INSERT INTO Perso (id, v) VALUES (1, ?)"), {valeur});
    }
    QVERIFY(reserverOctets(base(), 32));
    QByteArray f = contenu(base());
    QCOMPARE(int(f.at(20)), 32);
    const int racine = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name = 'Perso'");
    const qint64 charge = cellules(f, racine).value(1).enregistrement;
    QVERIFY(charge > 0);
    // Where a payload's overflow page number lies with u bytes of a page for cells.
    const qint64 entete = f.at(charge), taille = entete + valeur.size();
    auto locale = [&](qint64 u) {
      const qint64 m = (u - 12) * 32 / 255 - 23, k = m + (taille - m) % (u - 4);
      return k <= u - 35 ? k : m;
    };
    const qint64 vraie = locale(4096 - 32), lue = locale(4096);
    QVERIFY(lue + 4 <= vraie && (taille - lue + 4091) / 4092 == (taille - vraie + 4059) / 4060);
    f.replace(charge + lue, 4, f.mid(charge + vraie, 4));
    QByteArray attendue = valeur;
    attendue.replace(lue - entete, 4, f.mid(charge + vraie, 4));
    f[20] = 0;
    ecrireBrut(base(), f);
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QCOMPARE(int(r.issue), int(reparation::Issue::Recuperee));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), 90);
    Connexion c;
    c.setFichier(base());
    if (compter(base(), "SELECT count(*) FROM sqlite_master WHERE name = 'Perso'") > 0) {
      QSqlQuery q = c.requete(QStringLiteral("SELECT v FROM Perso"));
      while (q.next()) QVERIFY(q.value(0).toByteArray() == attendue);
    }
    QVERIFY(r.pertes);
  }

  // Bytes reserved and told right by the header: kept, even where no record tells them (short
  // records only), so that SQLite, which reads the file right, still reads it.
  void octetsReservesJustes_data() {
    QTest::addColumn<int>("faits");
    QTest::addColumn<bool>("longues");
    QTest::newRow("8, notes courtes") << 8 << false;
    QTest::newRow("8, notes longues") << 8 << true;
    QTest::newRow("32, notes courtes") << 32 << false;
  }
  void octetsReservesJustes() {
    QFETCH(int, faits);
    QFETCH(bool, longues);
    QFile::remove(base());
    creer(base(), 200, 20);
    if (!longues) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("UPDATE Adresse SET Commentaires = 'Courte' WHERE \"Index\" = 1"));
    }
    QVERIFY(reserverOctets(base(), faits));
    const sauvetage::Lecture l = sauvetage::lire(base(), sauvetage::dispositionsContact());
    QVERIFY(!l.enteteFaux);
    QCOMPARE(l.lignes.value(QStringLiteral("Adresse")).size(), 180);
  }

  // A contact that the table's own statement refuses (a constraint added to it) cannot be
  // written: the tree may be whole, the copy is not, and the message says so.
  void contrainteRefusee() {
    QFile::remove(base());
    creer(base(), 200, 20);
    {
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA writable_schema = ON"));
      c.executer(QStringLiteral("UPDATE sqlite_master SET sql = substr(sql, 1, length(sql) - 1) || "
                                "', CHECK (NomContact IS NOT ''Contact 5''))' WHERE name = 'Adresse'"));
    }
    QVERIFY(verifier(base()) != QLatin1String("ok"));
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QCOMPARE(int(r.issue), int(reparation::Issue::Recuperee));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), 179);
    const QString t = reparation::texteRecuperation(r);
    QVERIFY2(t.contains(QStringLiteral("Une partie de ses fiches n'a pas pu être lue : 179 contacts ont été récupérés dans "
                                       "une nouvelle base Contact.mdb, mais certains peuvent manquer.")),
             qPrintable(t));
  }

  // A contacts table whose name the file writes in other letters, its last contacts deleted
  // and gone from the file: its counter is the one stored, above every key found.
  void compteurNomMinuscule() {
    QFile::remove(base());
    creer(base(), 200, 20);
    {
      Connexion c;
      c.setSansMarque();
      c.setFichier(base());
      c.executer(QStringLiteral("VACUUM"));
      c.executer(QStringLiteral("ALTER TABLE Adresse RENAME TO Provisoire"));
      c.executer(QStringLiteral("ALTER TABLE Provisoire RENAME TO adresse"));
    }
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name = 'adresse'"), 200);
    QCOMPARE(compter(base(), "SELECT max(\"Index\") FROM adresse"), 180);
    if (feuilles(QStringLiteral("Ville")).isEmpty()) QSKIP("SQLite built without dbstat");
    abimerPage(base(), feuilles(QStringLiteral("Ville")).first().first);
    const reparation::Resultat r = reparation::reparerEtCompacter(donnees);
    QCOMPARE(int(r.issue), int(reparation::Issue::Recuperee));
    QCOMPARE(compter(base(), "SELECT count(*) FROM adresse"), 180);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name = 'adresse'"), 200);
  }

  // Deleted contacts on leaves no tree claims (the free list's trunk and the contacts' root
  // zeroed), in each text encoding: nothing shows them deleted, so every one comes back marked as
  // possibly deleted, every live one (its name and key in the index) unmarked.
  void effacesSelonCodage_data() {
    QTest::addColumn<QString>("codage");
    QTest::newRow("UTF-8") << "UTF-8";
    QTest::newRow("UTF-16le") << "UTF-16le";
    QTest::newRow("UTF-16be") << "UTF-16be";
  }
  void effacesSelonCodage() {
    QFETCH(QString, codage);
    const QString f = racine.filePath(QStringLiteral("codage.db"));
    QFile::remove(f);
    auto nom = [](int i) {
      const int j = i % 20;
      return QString(QChar(char16_t(j % 2 ? 0x41 + j : 0x141 + j))) + QStringLiteral(" Contact %1").arg(i);
    };
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("codage"));
      db.setDatabaseName(f);
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("PRAGMA encoding = '%1'").arg(codage)));
      QVERIFY(q.exec(QStringLiteral("PRAGMA page_size = 512")));
      QVERIFY(q.exec(QStringLiteral("BEGIN")));
      for (const QString& s : schema::instructions()) QVERIFY2(q.exec(s), qPrintable(s));
      QVERIFY(q.prepare(QStringLiteral("INSERT INTO Adresse (NomContact) VALUES (?)")));
      for (int i = 0; i < 200; ++i) {
        q.bindValue(0, nom(i));
        QVERIFY(q.exec());
      }
      QVERIFY(q.exec(QStringLiteral("COMMIT")));
      QVERIFY(q.exec(QStringLiteral("PRAGMA secure_delete = OFF")));
      QVERIFY(q.exec(QStringLiteral("DELETE FROM Adresse WHERE \"Index\" > 150")));
      QVERIFY(q.exec(QStringLiteral("PRAGMA encoding")) && q.next());
      QCOMPARE(q.value(0).toString(), codage);
      q = QSqlQuery();
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("codage"));
    QByteArray b = contenu(f);
    QSet<qint64> effaces;
    for (int p : pagesLibres(b, kPetite))
      for (qint64 cle : cellules(b, p, kPetite).keys())
        if (cle > 150) effaces << cle;
    QVERIFY(effaces.size() > 20);
    const int adresse = compter(f, "SELECT rootpage FROM sqlite_master WHERE name = 'Adresse'");
    b.replace(qint64(pagesLibres(b, kPetite).first() - 1) * kPetite, kPetite, QByteArray(kPetite, 0));
    b.replace(qint64(adresse - 1) * kPetite, kPetite, QByteArray(kPetite, 0));
    ecrireBrut(f, b);
    const sauvetage::Lecture l = sauvetage::lire(f, sauvetage::dispositionsContact());
    QVERIFY(l.fichierLu && !l.enteteFaux);
    const QList<sauvetage::Ligne> lignes = l.lignes.value(QStringLiteral("Adresse"));
    QCOMPARE(lignes.size(), 150 + effaces.size());
    const qsizetype colonne = schema::colonnes(QStringLiteral("Adresse")).indexOf(QLatin1String("NomContact"));
    for (const sauvetage::Ligne& x : lignes) {
      QCOMPARE(x.douteuse, effaces.contains(x.cle));
      QVERIFY2(!x.abimee, qPrintable(QString::number(x.cle)));
      QCOMPARE(x.valeurs.at(colonne).toString(), nom(int(x.cle) - 1));
    }
  }

  // A record that fits two layouts of one shape belongs to neither: nothing tells which.
  void deuxDispositions() {
    const QString f = racine.filePath(QStringLiteral("deux.db"));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("deux"));
      db.setDatabaseName(f);
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY, a TEXT, b TEXT)")));
      for (int i = 0; i < 20; ++i)
        QVERIFY(q.exec(QStringLiteral("INSERT INTO T (a, b) VALUES ('un %1', 'deux %1')").arg(i)));
      // The schema no longer names the table: its leaves are no tree's, read by their layout.
      QVERIFY(q.exec(QStringLiteral("PRAGMA writable_schema = ON")));
      QVERIFY(q.exec(QStringLiteral("DELETE FROM sqlite_master WHERE name = 'T'")));
      q = QSqlQuery();
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("deux"));
    using sauvetage::Genre;
    const sauvetage::Disposition a{QStringLiteral("A"), {Genre::Texte, Genre::Texte}};
    const sauvetage::Disposition b{QStringLiteral("B"), {Genre::Texte, Genre::Texte}};
    QCOMPARE(sauvetage::lire(f, {a}).lignes.value(QStringLiteral("A")).size(), 20);
    const sauvetage::Lecture l = sauvetage::lire(f, {a, b});
    QVERIFY(l.fichierLu);
    QCOMPARE(l.lignes.value(QStringLiteral("A")).size(), 0);
    QCOMPARE(l.lignes.value(QStringLiteral("B")).size(), 0);
  }

  // The count of contacts that came back, said as French says it.
  void texteRecuperation_data() {
    QTest::addColumn<int>("contacts");
    QTest::addColumn<bool>("pertesContacts");
    QTest::addColumn<int>("douteux");  // back in the category "Peut-être effacé"
    QTest::addColumn<int>("abimes");   // back in the category "Peut-être abîmé"
    QTest::addColumn<int>("effaces");  // deleted ones left out
    QTest::addColumn<QString>("attendu");
    QTest::newRow("aucun") << 0 << true << 0 << 0 << 0
                           << "Une partie de ses fiches n'a pas pu être lue : aucun contact n'a été récupéré.";
    QTest::newRow("un") << 1 << true << 0 << 0 << 0
                        << "Une partie de ses fiches n'a pas pu être lue : 1 contact a été récupéré dans une "
                           "nouvelle base Contact.mdb, mais d'autres peuvent manquer.";
    QTest::newRow("deux") << 2 << true << 0 << 0 << 0
                          << "Une partie de ses fiches n'a pas pu être lue : 2 contacts ont été récupérés dans "
                             "une nouvelle base Contact.mdb, mais certains peuvent manquer.";
    QTest::newRow("un, villes perdues") << 1 << false << 0 << 0 << 0
                                        << "Une partie de ses autres données (villes, expéditeurs ou alertes) "
                                           "n'a pas pu être lue ; son seul contact a été recopié dans une "
                                           "nouvelle base Contact.mdb.";
    QTest::newRow("un effacé laissé") << 5 << true << 0 << 0 << 1
                                      << "5 contacts ont été récupérés dans une nouvelle base Contact.mdb, mais certains "
                                         "peuvent manquer.\nLa fiche d'un contact effacé, restée dans le fichier, n'a pas "
                                         "été reprise.\n\n";
    QTest::newRow("deux effacés laissés") << 5 << true << 0 << 0 << 2
                                          << "mais certains peuvent manquer.\nLes fiches de 2 contacts effacés, restées "
                                             "dans le fichier, n'ont pas été reprises.\n\n";
    QTest::newRow("un abîmé") << 5 << true << 0 << 1 << 0
                              << "5 contacts ont été récupérés dans une nouvelle base Contact.mdb, dont 1 pourrait être "
                                 "abîmé, classé dans la catégorie « Peut-être abîmé », mais certains peuvent manquer.";
    QTest::newRow("un effacé, trois abîmés") << 5 << true << 1 << 3 << 0
                                             << "5 contacts ont été récupérés dans une nouvelle base Contact.mdb, dont 1 "
                                                "pourrait être un contact effacé, classé dans la catégorie « Peut-être "
                                                "effacé » et 3 pourraient être abîmés, classés dans la catégorie "
                                                "« Peut-être abîmé », mais certains peuvent manquer.";
  }
  void texteRecuperation() {
    QFETCH(int, contacts);
    QFETCH(bool, pertesContacts);
    QFETCH(int, douteux);
    QFETCH(int, abimes);
    QFETCH(int, effaces);
    QFETCH(QString, attendu);
    reparation::Resultat r;
    r.issue = reparation::Issue::Recuperee;
    r.pertes = true;
    r.pertesContacts = pertesContacts;
    r.contacts = contacts;
    r.contactsDouteux = douteux;
    r.contactsAbimes = abimes;
    r.contactsEffaces = effaces;
    const QString t = reparation::texteRecuperation(r);
    QVERIFY2(t.contains(attendu), qPrintable(t));
    QVERIFY(!t.contains(QStringLiteral(" contacts ont été récupérés")) || contacts > 1);
  }

  // While Utile holds the database, no program opens it: it waits, then says why.
  void reparationEnCours() {
    verrou::Verrou utile = verrou::reserver(base());
    QVERIFY(utile.tenu());
    // Beside the database, where programs of other computers sharing the folder see it.
    QVERIFY(QFileInfo(verrou::fichierMarque(base())).absolutePath() == donnees);
    Connexion c;
    c.setFichier(base());
    try {
      c.ouvrir(QStringLiteral("Adresse"));
      QFAIL("opened during a repair");
    } catch (const ErreurBase& e) {
      QCOMPARE(e.numero(), int(ErreurBase::ReparationEnCours));
    }
    // Contact's start says so and offers to try again.
    repondre({Reponse::Annuler});
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Interrompre);
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().contains(QStringLiteral("en cours de réparation par le programme Utile")),
             qPrintable(messages().first()));
    QCOMPARE(dialogues::script::boites().first().boutons, dialogues::Boutons::RecommencerAnnuler);
    utile.lacher();
    c.ouvrir(QStringLiteral("Adresse"));
    QCOMPARE(c.nombre(), kContacts - 100);
  }

  // Nothing can be read, the database is open elsewhere, the folder is not known, or the user
  // says No: Contact.mdb stays where it was, untouched, and no work file is left.
  void intacte_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");
    QTest::newRow("rien de lisible") << "illisible" << QStringLiteral("La base de données est trop endommagée");
    QTest::newRow("fichier de texte") << "texte"
                                      << QStringLiteral("La base de données est trop endommagée pour être réparée : ses "
                                                        "fiches n'ont pas pu être lues.");
    // Nothing to read: refused with its reason and the copies kept beside it, never made an
    // empty database that Contact would send back here.
    const QString vide = QStringLiteral("n'a été ni réparée ni compactée.\n\nLe fichier Contact.mdb est vide : il ne "
                                        "contient ni table ni fiche, et le programme Utile ne peut rien en récupérer.");
    QTest::newRow("fichier de 0 octet") << "vide" << vide;
    QTest::newRow("base sans aucune table") << "sanstable" << vide;
    QTest::newRow("ouverte par Contact") << "contact" << QStringLiteral("Fermez Contact et Alerte");
    QTest::newRow("écriture en cours ailleurs") << "transaction" << QStringLiteral("Fermez Contact et Alerte");
    QTest::newRow("dossier inconnu") << "inconnu" << QStringLiteral("n'est pas connu");
    QTest::newRow("dossier relatif") << "relatif" << QStringLiteral("n'est pas connu");
    QTest::newRow("base de Windows") << "jet" << QStringLiteral("version Windows");
    QTest::newRow("non") << "non" << QString();
  }
  void intacte() {
    QFETCH(QString, cas);
    QFETCH(QString, message);
    if (cas == QLatin1String("illisible")) abimer(base(), 0, int(QFileInfo(base()).size()));
    if (cas == QLatin1String("texte")) ecrireBrut(base(), QByteArray("Nom;Téléphone\r\nDupont;01 02 03 04 05\r\n").repeated(200));
    if (cas == QLatin1String("vide") || cas == QLatin1String("sanstable")) QVERIFY(QFile(base()).resize(0));
    if (cas == QLatin1String("sanstable")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA user_version = 3"));
      c.fermer();
      QVERIFY(QFileInfo(base()).size() > 0);
    }
    if (cas == QLatin1String("inconnu")) QFile::remove(prog + QStringLiteral("/CheminData.cfg"));
    if (cas == QLatin1String("relatif")) {
      ecrireBrut(prog + QStringLiteral("/CheminData.cfg"), ligneChemin(QStringLiteral("DataVelmora/DataContact")));
      ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(QStringLiteral("DataVelmora/DataContact")));
      // The relative folder names the real one from here: only its being relative refuses it.
      QDir::setCurrent(racine.filePath(QStringLiteral("home")));
    }
    if (cas == QLatin1String("jet")) {
      QFile::remove(base());
      QVERIFY(QFile::copy(qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/DateTestDatabase.mdb"),
                          base()));
    }
    ecrireBrut(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), "copie d'avant");
    const QByteArray avant = contenu(base());
    // Contact holds its connection open; another machine holds a write under way.
    Connexion contact;
    QSqlDatabase autre;
    if (cas == QLatin1String("contact")) {
      contact.setFichier(base());
      contact.ouvrir(QStringLiteral("Adresse"));
    }
    if (cas == QLatin1String("transaction")) {
      autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
      autre.setDatabaseName(base());
      QVERIFY(autre.open());
      QVERIFY(QSqlQuery(autre).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    {
      FrmUtile f;
      reparer(f, cas == QLatin1String("non") ? Reponse::Non : Reponse::Oui);
      QCOMPARE(f.LblInfo->text(), QString());
      if (message.isEmpty()) {
        QCOMPARE(messages().size(), 1);
      } else {
        QCOMPARE(messages().size(), 2);
        QVERIFY2(messages().at(1).contains(message), qPrintable(messages().at(1)));
        // The engine's words stay out of the box.
        for (const char* mot : {"database", "malformed", "*** in", "tree page", "freelist", "unable"})
          QVERIFY2(!messages().at(1).contains(QLatin1String(mot)), qPrintable(messages().at(1)));
        if (cas == QLatin1String("vide") || cas == QLatin1String("sanstable"))
          QVERIFY2(messages().at(1).contains(QStringLiteral("Des copies de la base sont conservées dans son dossier :\n") +
                                             donnees + QStringLiteral("\n- « Ancien_repare_Contact.mdb » : la base d'avant "
                                                                      "la dernière réparation par Utile\n")),
                   qPrintable(messages().at(1)));
      }
    }
    if (autre.isOpen()) {
      QSqlQuery(autre).exec(QStringLiteral("ROLLBACK"));
      autre.close();
    }
    autre = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("autre"));
    contact.fermer();
    QCOMPARE(contenu(base()), avant);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), QByteArray("copie d'avant"));
  }

  // The new Contact.mdb keeps the old one's mode, owner and group, after a compaction and
  // after a repair; the work file is never readable by others meanwhile.
  void droits_data() {
    QTest::addColumn<bool>("abimee");
    QTest::addColumn<int>("mode");
    for (const bool a : {false, true})
      for (const int m : {0640, 0600, 0444, 0660, 02770, 04750}) {
        const QString nom = QStringLiteral("%1, %2").arg(a ? QStringLiteral("réparation") : QStringLiteral("compaction"))
                                .arg(QStringLiteral("0") + QString::number(m, 8));
        QTest::newRow(qPrintable(nom)) << a << m;
      }
  }
  void droits() {
    QFETCH(bool, abimee);
    QFETCH(int, mode);
    if (abimee) {
      if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
      abimerPage(base(), feuilles(QStringLiteral("Adresse")).at(3).first);
    }
    const QByteArray b = QFile::encodeName(base());
    // Another owner and group than the one running (the tests run as root).
    const uid_t uid = ::geteuid() == 0 ? 4321 : ::geteuid();
    const gid_t gid = ::geteuid() == 0 ? 8765 : ::getegid();
    QCOMPARE(::chown(b.constData(), uid, gid), 0);
    QCOMPARE(::chmod(b.constData(), mode_t(mode)), 0);
    {
      struct stat t {};
      QCOMPARE(::stat(b.constData(), &t), 0);
      if (int(t.st_mode & 07777) != mode) QSKIP("The system does not let this user set these set-id bits");
    }
    int modeTravail = -1;
    reparation::essai::avantEtape = [&](const QString& e) {
      struct stat t {};
      if (e == QLatin1String("controle") && ::stat(QFile::encodeName(fichier(QStringLiteral("New.mdb"))).constData(), &t) == 0)
        modeTravail = int(t.st_mode & 07777);
      return true;
    };
    FrmUtile f;
    reparer(f);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    struct stat n {};
    QCOMPARE(::stat(b.constData(), &n), 0);
    QCOMPARE(int(n.st_mode & 07777), mode);
    QCOMPARE(n.st_uid, uid);
    QCOMPARE(n.st_gid, gid);
    QCOMPARE(modeTravail & 077, 0);
  }

  // Contact.mdb a link (to a shared folder, say): the file it leads to is repaired in its own
  // folder, its mode kept; the link stays as it was; the damaged database is kept beside the
  // link as a file of its own, byte for byte, under a name that no other file holds (a link
  // may lead to a file named as the kept copy). A folder of the target that cannot be written:
  // told, nothing changed.
  void lien_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("conservee");
    QTest::newRow("absolu, vers un autre dossier") << "absolu" << "Ancien_repare_Contact.mdb";
    QTest::newRow("relatif, vers Ancien_repare_Contact.mdb") << "relatif" << "Ancien_repare_Contact_2.mdb";
    QTest::newRow("relatif, vers Ancien_repare_Contact.mdb, base saine") << "relatif sain" << "Ancien_repare_Contact_2.mdb";
    QTest::newRow("dossier de la cible protégé") << "protege" << QString();
  }
  void lien() {
    QFETCH(QString, cas);
    QFETCH(QString, conservee);
    if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
    const bool saine = cas.endsWith(QLatin1String(" sain"));
    if (!saine) abimerPage(base(), feuilles(QStringLiteral("Adresse")).at(3).first);
    const QString partage = racine.filePath(QStringLiteral("partage"));
    QVERIFY(QDir().mkpath(partage));
    const bool relatif = cas.startsWith(QLatin1String("relatif"));
    const QString cible = relatif ? fichier(QStringLiteral("Ancien_repare_Contact.mdb"))
                                                          : partage + QStringLiteral("/Base commune.mdb");
    QVERIFY(QFile::rename(base(), cible));
    QCOMPARE(::chmod(QFile::encodeName(cible).constData(), 0640), 0);
    const QString texteLien = relatif ? QStringLiteral("Ancien_repare_Contact.mdb") : cible;
    QVERIFY(QFile::link(texteLien, base()));
    const QByteArray abimee = contenu(cible);
    struct Liberer {
      QString dossier;
      ~Liberer() {
        if (dossier.isEmpty()) return;
        lectureseule::immuable(dossier, false);
        QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      }
    } liberer;
    if (cas == QLatin1String("protege")) {
      liberer.dossier = partage;
      QFile::setPermissions(partage, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
      if (QFileInfo(partage).isWritable() && !lectureseule::immuable(partage, true))
        QSKIP("This file system cannot protect a folder from root");
    }
    const QStringList avant = QDir(donnees).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    FrmUtile f;
    {
      Garde garde(60);
      reparer(f);
    }
    QCOMPARE(messages().size(), 2);
    const QString m = messages().at(1);
    QCOMPARE(QFileInfo(base()).symLinkTarget(), QFileInfo(cible).absoluteFilePath());
    QCOMPARE(QFile::symLinkTarget(base()), QFileInfo(cible).absoluteFilePath());
    {
      char lu[4096] = {};
      QCOMPARE(QString::fromLocal8Bit(lu, ::readlink(QFile::encodeName(base()).constData(), lu, sizeof lu - 1)), texteLien);
    }
    if (cas == QLatin1String("protege")) {
      QCOMPARE(m.section(QStringLiteral("\n\nDétail : "), 0, 0),
               QStringLiteral("La base de données n'a pas été remplacée par sa copie réparée et compactée ; le fichier "
                              "Contact.mdb est resté tel qu'il était.\n\nLe fichier « %1/New.mdb » n'a pas pu être "
                              "créé : vérifiez que vous avez le droit d'écrire dans son dossier et que le disque n'est "
                              "pas plein.")
                   .arg(partage));
      // The system's reason in the user's words, never its own ("Permission denied").
      QCOMPARE(m.section(QStringLiteral("Détail : "), 1),
               QStringLiteral("Vous n'avez pas le droit de lire ou d'écrire ce fichier, ou d'écrire dans son dossier."));
      QCOMPARE(contenu(cible), abimee);
      QCOMPARE(QDir(donnees).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden), avant);
      QCOMPARE(QDir(partage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
               QStringList{QStringLiteral("Base commune.mdb")});
      return;
    }
    if (saine)
      QCOMPARE(m, QStringLiteral("La base de données a été réparée et compactée.\n\nLa base telle qu'elle était est "
                                 "conservée sous le nom « Ancien_repare_Contact_2.mdb »."));
    else
      QVERIFY2(m.startsWith(QStringLiteral("La base de données était endommagée.\nUne partie de ses fiches n'a pas pu "
                                           "être lue : ")),
               qPrintable(m));
    QVERIFY2(m.endsWith(QStringLiteral("La base telle qu'elle était est conservée sous le nom « %1 ».").arg(conservee)),
             qPrintable(m));
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    // The file behind the link is the repaired one, with its mode.
    QVERIFY(!QFileInfo(cible).isSymLink());
    QCOMPARE(verifier(cible), QStringLiteral("ok"));
    QVERIFY(compter(cible, "SELECT count(*) FROM Adresse") > (saine ? 899 : 800));
    struct stat t {};
    QCOMPARE(::stat(QFile::encodeName(cible).constData(), &t), 0);
    QCOMPARE(int(t.st_mode & 07777), 0640);
    // The kept copy: a file of its own, the damaged database byte for byte.
    const QString gardee = fichier(conservee);
    QVERIFY(!QFileInfo(gardee).isSymLink());
    QVERIFY(QFileInfo(gardee).isFile());
    QCOMPARE(contenu(gardee), abimee);
    QVERIFY(!systeme::present(fichier(QStringLiteral("New.mdb"))));
    QVERIFY(!systeme::present(partage + QStringLiteral("/New.mdb")));
    if (cas == QLatin1String("absolu")) QVERIFY(!systeme::present(partage + QStringLiteral("/Ancien_repare_Contact.mdb")));
  }

  // A Contact.mdb that leads nowhere (a disk not mounted) is told with its target, never taken
  // for a repair stopped between its renames: the copies beside it stay as they are.
  void lienMort() {
    const QString ailleurs = donnees + QStringLiteral("/ailleurs/absent");
    QVERIFY(QFile::remove(base()));
    QVERIFY(QFile::link(ailleurs, base()));
    petite(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), 3);
    petite(fichier(QStringLiteral("New.mdb")), 2);
    const QByteArray ancienne = contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))),
                     nouvelle = contenu(fichier(QStringLiteral("New.mdb")));
    QVERIFY(!reparation::reparationInterrompue(donnees));
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages(),
             (QStringList{QStringLiteral("Réparer la base de données de Contact ?"),
                          QStringLiteral("La base de données « %1 » n'a été ni réparée ni compactée.\n\nLe fichier de la base "
                                         "de données est introuvable ou ne peut pas être ouvert.\n\nDétail : « %1 » est un "
                                         "lien vers « %2 », qui est introuvable : le disque ou le partage réseau qui le "
                                         "porte n'est peut-être pas branché ou pas monté.")
                              .arg(base(), ailleurs)}));
    // Finishing a repair there finds the database in place: nothing is renamed over the link.
    QCOMPARE(int(reparation::acheverReparation(donnees)), int(reparation::Achevement::Nouvelle));
    QCOMPARE(QFile::symLinkTarget(base()), ailleurs);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), ancienne);
    QCOMPARE(contenu(fichier(QStringLiteral("New.mdb"))), nouvelle);
  }

  // The window stays alive while the repair runs: it repaints, its timers fire, a moving bar
  // tells that the work goes on; a second click or a close does nothing meanwhile.
  void fenetreVivante() {
    FrmUtile f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    std::atomic<int> peint{0}, tics{0};
    // Paintings while the repair runs.
    struct Peinture : QObject {
      std::atomic<int>& n;
      const FrmUtile& f;
      Peinture(std::atomic<int>& x, const FrmUtile& g) : n(x), f(g) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && f.enCours()) ++n;
        return false;
      }
    } filtre(peint, f);
    for (QWidget* w : f.findChildren<QWidget*>()) w->installEventFilter(&filtre);
    f.installEventFilter(&filtre);
    bool barreVue = false, boutonsEnAttente = false, resteOuverte = false;
    QTimer horloge;
    horloge.setInterval(20);
    connect(&horloge, &QTimer::timeout, [&] {
      if (!f.enCours()) return;
      if (++tics == 3) {
        barreVue = f.Avancement->isVisible();
        boutonsEnAttente = !f.CmdRepare->isEnabled() && !f.CmdExit->isEnabled() && !f.CmdRelancer->isEnabled();
        // A second click and a close, as the impatient user makes them.
        repondre({Reponse::Oui});
        QTest::mouseClick(f.CmdRepare, Qt::LeftButton);
        f.close();
        resteOuverte = f.isVisible();
      }
    });
    horloge.start();
    // The copy waits until the window has been drawn and its timer has fired, the repair under
    // way: never, were the work to hold the window's thread.
    bool vivante = false;
    reparation::essai::avantEtape = [&](const QString& e) {
      if (e != QLatin1String("copie")) return true;
      QElapsedTimer t;
      t.start();
      while (!(tics >= 5 && peint > 0) && t.elapsed() < 60000) QThread::msleep(5);
      vivante = tics >= 5 && peint > 0;
      return true;
    };
    reparer(f);
    horloge.stop();
    QVERIFY(vivante);
    QVERIFY(barreVue);
    QVERIFY(boutonsEnAttente);
    QVERIFY(resteOuverte);
    QCOMPARE(messages(), QStringList{QStringLiteral("Réparer la base de données de Contact ?")});
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QVERIFY(!f.Avancement->isVisible());
    QVERIFY(f.CmdRepare->isEnabled());
    QVERIFY(f.isVisible());
  }

  // The database folder in use is the one worked on; the local one is left alone. A DataContact
  // folder named in Cheminbase.cfg that holds no database yet is not in use: the local one is.
  void dossierEnUsage_data() {
    QTest::addColumn<bool>("baseSurServeur");
    QTest::newRow("base sur le serveur") << true;
    QTest::newRow("DataContact sans base") << false;
  }
  void dossierEnUsage() {
    QFETCH(bool, baseSurServeur);
    const QString reseau = racine.filePath(QStringLiteral("serveur/DataContact"));
    QDir().mkpath(reseau);
    if (baseSurServeur) creer(reseau + QStringLiteral("/Contact.mdb"));
    ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(reseau));
    const QByteArray locale = contenu(base());
    FrmUtile f;
    reparer(f);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(QFile::exists(reseau + QStringLiteral("/Ancien_repare_Contact.mdb")), baseSurServeur);
    QCOMPARE(QFile::exists(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), !baseSurServeur);
    if (baseSurServeur) QCOMPARE(contenu(base()), locale);
    else QVERIFY(!QFile::exists(reseau + QStringLiteral("/Contact.mdb")));  // nothing made there
  }

  // The build lays the two programs beside Contact, where its menus start them.
  void programmes() {
    qputenv("CONTACT_DOSSIER_PROGRAMME", qgetenv("CONTACT_BIN_DIR"));
    QVERIFY(compagnons::present(QStringLiteral("Gardolo")));
    QVERIFY(compagnons::present(QStringLiteral("Utile")));
  }

  // "Relancer Contact" starts the main program, even without a repair, and closes the window.
  void relancer() {
    ecrireBrut(prog + QStringLiteral("/Contact"), "#!/bin/sh\n");
    QFile::setPermissions(prog + QStringLiteral("/Contact"), QFile::permissions(prog + QStringLiteral("/Contact")) |
                                                                  QFileDevice::ExeOwner);
    FrmUtile f;
    f.show();
    QTest::mouseClick(f.CmdRelancer, Qt::LeftButton);
    QCOMPARE(systeme::script::lancements().size(), 1);
    QCOMPARE(systeme::script::lancements().first().cible, prog + QStringLiteral("/Contact"));
    QVERIFY(!f.isVisible());
  }
};

QTEST_MAIN(TstUtile)
#include "tst_utile.moc"
