// Gardolo's take-over of the older products' databases into Contact.mdb, run twice on the same
// Contact.mdb (the second run finds every row there and adds nothing): a Quelbrin.mdb and a
// Plivane.mdb of N addresses each (N/100 senders, N/10 towns), as SQLite files of their layouts;
// then the Jet fixture's table Orders (830 rows) taken over as a Quelbrin table. Each run is the
// source read whole and written in one transaction, as Gardolo does it without its window.
//
//   build/bench/bench_reprise [N ...]      (default: 10000 100000)
//
// Each measure is the median of three runs, printed as "<measure> <N> lignes: <ms> ms":
// reprise-quelbrin-1 and -2 (first and second run), reprise-plivane-1 and -2, reprise-jet-1
// and -2; lecture-quelbrin and lecture-plivane time the source's read alone.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "bench/mesure.h"
#include "common/schema.h"
#include "maintenance/reprise.h"
#include "platform/recordset.h"

namespace {

bool g_echec = false;

void echouer(const char* mesure, const QString& detail) {
  std::fprintf(stderr, "%s: FAILED %s\n", mesure, qPrintable(detail));
  g_echec = true;
}

// Statements run on a new SQLite file, the rows in one transaction.
bool creerSource(const QString& fichier, const QStringList& tables, const std::function<void(QSqlQuery&)>& remplir) {
  bool ok = true;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("source"));
    db.setDatabaseName(fichier);
    ok = db.open();
    QSqlQuery q(db);
    for (const QString& t : tables) ok = ok && q.exec(t);
    ok = ok && q.exec(QStringLiteral("BEGIN"));
    if (ok) remplir(q);
    ok = ok && q.exec(QStringLiteral("COMMIT"));
    if (!ok) std::fprintf(stderr, "source: %s\n", qPrintable(q.lastError().text()));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("source"));
  return ok;
}

QVariant ouNull(bool nul, const QVariant& v) { return nul ? QVariant() : v; }

// Quelbrin: name, telephone, fax, mail, address, notes, another column, mobile; some empty.
bool quelbrin(const QString& f, int n) {
  return creerSource(f, {QStringLiteral("CREATE TABLE Quelbrin (Nom, Tel, Fax, Mail, Adresse, Notes, Divers, Portable)")},
                     [n](QSqlQuery& q) {
                       q.prepare(QStringLiteral("INSERT INTO Quelbrin VALUES (?,?,?,?,?,?,?,?)"));
                       for (int i = 0; i < n; ++i) {
                         const QVariantList v{
                             QStringLiteral("Dupont Jean %1").arg(i),
                             QStringLiteral("01 %1 %2 %3 %4").arg(i % 89 + 10).arg(i % 97 + 10).arg(i % 83 + 10).arg(i % 100, 2, 10, QLatin1Char('0')),
                             ouNull(i % 3 != 0, QStringLiteral("01 23 45 67 00")),
                             ouNull(i % 2 != 0, QStringLiteral("jean.dupont%1@exemple.fr").arg(i)),
                             QStringLiteral("%1 rue des Lilas 69001 Lyon").arg(i % 200),
                             ouNull(i % 4 == 0, QStringLiteral("Rencontré au club, le %1.\nRappeler en mai.").arg(i)),
                             QStringLiteral("x"),
                             ouNull(i % 5 == 0, QStringLiteral("06 12 34 %1 %2").arg(i % 90 + 10).arg(i % 100, 2, 10, QLatin1Char('0')))};
                         for (int k = 0; k < v.size(); ++k) q.bindValue(k, v.at(k));
                         q.exec();
                       }
                     });
}

// Plivane'Print: addresses (title and name, street, postal code, town, country, categories),
// senders, and towns with their postal codes.
bool plivane(const QString& f, int n) {
  return creerSource(
      f,
      {QStringLiteral("CREATE TABLE Adresse (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP, Ville, Pays, Cat, Divers)"),
       QStringLiteral("CREATE TABLE Expediteur (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP, Ville, Pays, Defaut BIT, Autre)"),
       QStringLiteral("CREATE TABLE Ville (Num INTEGER PRIMARY KEY, CP, Ville, Liste)")},
      [n](QSqlQuery& q) {
        auto cp = [](int i) { return QStringLiteral("%1").arg(10000 + i % 85000, 5, 10, QLatin1Char('0')); };
        q.prepare(QStringLiteral("INSERT INTO Adresse VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < n; ++i) {
          const QVariantList v{i + 1, QStringLiteral("M. Jean Dupont %1").arg(i), QStringLiteral("%1 rue des Lilas").arg(i % 200),
                               ouNull(i % 3 != 0, QStringLiteral("Bâtiment %1").arg(i % 7)), QVariant(), QVariant(),
                               cp(i % 1000), QStringLiteral("Ville %1").arg(i % 1000), ouNull(i % 10 != 0, QStringLiteral("France")),
                               ouNull(i % 2 == 0, QStringLiteral("*Amis*")), QVariant()};
          for (int k = 0; k < v.size(); ++k) q.bindValue(k, v.at(k));
          q.exec();
        }
        q.prepare(QStringLiteral("INSERT INTO Expediteur VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < std::max(1, n / 100); ++i) {
          const QVariantList v{i + 1, QStringLiteral("Club %1").arg(i), QStringLiteral("1 place du Marché"), QVariant(),
                               QVariant(), QVariant(), cp(i), QStringLiteral("Ville %1").arg(i), QVariant(), i == 0 ? -1 : 0,
                               QVariant()};
          for (int k = 0; k < v.size(); ++k) q.bindValue(k, v.at(k));
          q.exec();
        }
        q.prepare(QStringLiteral("INSERT INTO Ville VALUES (?,?,?,'')"));
        for (int i = 0; i < std::max(1, n / 10); ++i) {
          q.bindValue(0, i + 1);
          q.bindValue(1, cp(i));
          q.bindValue(2, QStringLiteral("Ville %1").arg(i % 1000));
          q.exec();
        }
      });
}

void afficher(const char* mesure, int n, qint64 ms) {
  std::printf("%s %d lignes: %lld ms\n", mesure, n, static_cast<long long>(ms));
  std::fflush(stdout);
}

// The two runs of one take-over on the same Contact.mdb, each from the state it finds: the
// first on the empty database, the second on what the first left.
template <class Donnees>
void deuxPassages(const QString& nom, int n, const QString& vide, const QString& cible, const QString& source,
                  Donnees (*lire)(const QString&), reprise::Bilan (*ecrire)(const QString&, const Donnees&, const reprise::Avancement&),
                  int attendues) {
  const QString apres = cible + QStringLiteral(".apres");
  const QByteArray m1 = QStringLiteral("reprise-%1-1").arg(nom).toUtf8(), m2 = QStringLiteral("reprise-%1-2").arg(nom).toUtf8();
  auto copier = [&](const QString& de) {
    QFile::remove(cible);
    QFile::copy(de, cible);
  };
  auto passage = [&](const char* mesure, int ajoutees) {
    try {
      const reprise::Bilan b = ecrire(cible, lire(source), {});
      if (b.adresses != ajoutees) echouer(mesure, QStringLiteral("%1 adresses ajoutées").arg(b.adresses));
    } catch (const ErreurBase& e) {
      echouer(mesure, e.texte());
    }
  };
  afficher(m1.constData(), n, mediane([&] { copier(vide); }, [&] { passage(m1.constData(), attendues); }));
  QFile::remove(apres);
  QFile::copy(cible, apres);
  afficher(m2.constData(), n, mediane([&] { copier(apres); }, [&] { passage(m2.constData(), 0); }));
}

reprise::Lignes lireQuelbrin(const QString& f) { return reprise::lireQuelbrin(f); }
reprise::Lignes lireOrders(const QString& f) { return reprise::lireQuelbrin(f, QStringLiteral("Orders")); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<int> tailles;
  for (int i = 1; i < argc; ++i) tailles << QByteArray(argv[i]).toInt();
  if (tailles.isEmpty()) tailles = {10000, 100000};
  QTemporaryDir dir;
  const QString vide = dir.filePath(QStringLiteral("vide.mdb"));
  const QString cible = dir.filePath(QStringLiteral("Contact.mdb"));
  if (!schema::creerBase(vide)) return 1;
  for (int n : tailles) {
    const QString q = dir.filePath(QStringLiteral("Quelbrin.mdb")), p = dir.filePath(QStringLiteral("Plivane.mdb"));
    QFile::remove(q);
    QFile::remove(p);
    if (!quelbrin(q, n) || !plivane(p, n)) return 1;
    afficher("lecture-quelbrin", n, mediane([] {}, [&] { lireQuelbrin(q); }));
    deuxPassages(QStringLiteral("quelbrin"), n, vide, cible, q, &lireQuelbrin, &reprise::ecrireQuelbrin, n);
    afficher("lecture-plivane", n, mediane([] {}, [&] { reprise::lirePlivane(p); }));
    deuxPassages(QStringLiteral("plivane"), n, vide, cible, p, &reprise::lirePlivane, &reprise::ecrirePlivane, n);
  }
  const QString jet = QStringLiteral(CONTACT_FIXTURES "/jet/nwind.mdb");
  if (QFile::exists(jet))
    deuxPassages(QStringLiteral("jet"), 830, vide, cible, jet, &lireOrders, &reprise::ecrireQuelbrin, 830);
  else
    std::fprintf(stderr, "reprise-jet: %s missing\n", qPrintable(jet));
  return g_echec ? 1 : 0;
}
