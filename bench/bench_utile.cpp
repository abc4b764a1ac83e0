// Utile's check and compaction of a large database, then its repair of the same database
// damaged (the root page of Adresse and five of its leaf pages overwritten), then its repair of
// the database where every 50th contact's record header is damaged, so that each of those rows
// fails on its own (the walk stays linear), median of three runs:
//
//   build/bench/bench_utile [N]         (default: 100000)
//   build/bench/bench_utile N saine     (the sound database alone, for callgrind)
//
// Printed as "utile <N> contacts: <ms> ms", "utile-endommagee <N> contacts: <ms> ms" and
// "utile-lignes <N> contacts: <ms> ms".
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/mesure.h"
#include "common/schema.h"
#include "maintenance/reparation.h"
#include "maintenance/tests/pagesqlite.h"
#include "platform/recordset.h"

namespace {
QByteArray lireFichier(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
  QTemporaryDir dir;
  const QString donnees = dir.filePath(QStringLiteral("DataVelmora/DataContact"));
  QDir().mkpath(donnees);
  const QString base = donnees + QStringLiteral("/Contact.mdb");
  if (!schema::creerBase(base)) return 1;
  {
    Connexion c;
    c.setFichier(base);
    QSqlQuery q(c.base());
    q.exec(QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO Adresse (Adr1, Adr2, CodePostal, VilleContact, Pays, Categories, NomContact, "
                             "Tel, Mail, Commentaires, Portable, StyleCP, DateNaissance) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,?)"));
    for (int i = 0; i < n; ++i) {
      const QVariantList v{QStringLiteral("M. Jean Dupont %1").arg(i), QStringLiteral("%1 rue des Lilas").arg(i % 200),
                           QStringLiteral("%1").arg(10000 + i % 85000, 5, 10, QLatin1Char('0')), QStringLiteral("Orléans"),
                           QString(), QStringLiteral("*Amis*Travail*"), QStringLiteral("Dupont Jean %1").arg(i),
                           QStringLiteral("01 23 45 67 89"), QStringLiteral("jean%1@exemple.fr").arg(i),
                           QStringLiteral("Une note de quelques mots sur ce contact."), QStringLiteral("06 12 34 56 78"),
                           QStringLiteral("01/02/1970")};
      for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
      q.exec();
    }
    q.exec(QStringLiteral("COMMIT"));
  }
  bool ok = true;
  const qint64 saine = mediane([] {}, [&] {
    const auto r = reparation::reparerEtCompacter(donnees);
    ok = ok && r.issue == reparation::Issue::Termine;
  });
  if (!ok) {
    std::fprintf(stderr, "utile: échec\n");
    return 1;
  }
  std::printf("utile %d contacts: %lld ms\n", n, static_cast<long long>(saine));
  if (argc > 2 && QByteArray(argv[2]) == "saine") return 0;

  // The pages to overwrite, found once in the sound file, which each run starts from.
  const QString intacte = dir.filePath(QStringLiteral("intacte.mdb"));
  QFile::copy(base, intacte);
  QList<int> pages;
  {
    Connexion c;
    c.setFichier(intacte);
    QSqlQuery q = c.requete(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='Adresse'"));
    if (q.next()) pages << q.value(0).toInt();
    QList<int> feuilles;
    QSqlQuery f = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse' AND pagetype='leaf' ORDER BY pageno"));
    while (f.next()) feuilles << f.value(0).toInt();
    for (int i = 1; i <= 5 && !feuilles.isEmpty(); ++i) pages << feuilles.at(feuilles.size() * i / 6);
  }
  const qint64 endommagee = mediane(
      [&] {
        for (const QString& f : {base, donnees + QStringLiteral("/Ancien_repare_Contact.mdb")}) QFile::remove(f);
        QFile::copy(intacte, base);
        QFile x(base);
        x.open(QIODevice::ReadWrite);
        for (int p : pages) {
          x.seek(qint64(p - 1) * 4096);
          x.write(QByteArray(4096, char(0xA5)));
        }
      },
      [&] {
        const auto r = reparation::reparerEtCompacter(donnees);
        ok = ok && r.issue == reparation::Issue::Recuperee && r.contacts > 0;
      });
  if (!ok) {
    std::fprintf(stderr, "utile-endommagee: échec\n");
    return 1;
  }
  std::printf("utile-endommagee %d contacts: %lld ms\n", n, static_cast<long long>(endommagee));

  // Every 50th contact: the size of its Adr1 changed, so that its record no longer adds up.
  QByteArray lignes = lireFichier(intacte);
  int abimees = 0;
  {
    Connexion c;
    c.setFichier(intacte);
    QSqlQuery f = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse' AND pagetype='leaf'"));
    while (f.next())
      for (const pagesqlite::Cellule& x : pagesqlite::cellules(lignes, f.value(0).toInt()))
        if (x.cle % 50 == 0) {
          lignes[pagesqlite::typeColonne(lignes, x.enregistrement, 1)] = char(0x7F);
          ++abimees;
        }
  }
  const qint64 isolees = mediane(
      [&] {
        for (const QString& f : {base, donnees + QStringLiteral("/Ancien_repare_Contact.mdb")}) QFile::remove(f);
        QFile x(base);
        x.open(QIODevice::WriteOnly);
        x.write(lignes);
      },
      [&] {
        const auto r = reparation::reparerEtCompacter(donnees);
        ok = ok && r.issue == reparation::Issue::Recuperee && r.contacts == n - abimees;
      });
  if (!ok || abimees != n / 50) {
    std::fprintf(stderr, "utile-lignes: échec\n");
    return 1;
  }
  std::printf("utile-lignes %d contacts: %lld ms\n", n, static_cast<long long>(isolees));
  return 0;
}
