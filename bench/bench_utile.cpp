// Utile's check and compaction of a large database, median of three runs:
//
//   build/bench/bench_utile [N]      (default: 100000)
//
// Printed as "utile <N> contacts: <ms> ms".
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "common/schema.h"
#include "maintenance/reparation.h"
#include "platform/recordset.h"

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
  QVector<qint64> t;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer chrono;
    chrono.start();
    const auto r = reparation::reparerEtCompacter(donnees);
    t << chrono.elapsed();
    if (r.issue != reparation::Issue::Termine) {
      std::fprintf(stderr, "utile: échec %d\n", int(r.issue));
      return 1;
    }
  }
  std::sort(t.begin(), t.end());
  std::printf("utile %d contacts: %lld ms\n", n, static_cast<long long>(t[1]));
  return 0;
}
