// Times the database upgrade of 100,000 contacts from an older layout.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "common/maj_bdd.h"
#include "common/schema.h"
#include "platform/dialogues.h"

// Fills a temporary folder with a SQLite database of n contacts and 1000 Listecoal rows, then
// measures how long maj::preparerBase takes on that folder. The folder is put in the environment
// before the project's own functions are called, and Contact_base.mdb is created beside the data.
// The clock starts only after this preparation, and the exit status is 0 when preparerBase reports
// success.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
  QTemporaryDir dir;
  qputenv("CONTACT_DOSSIER_PROGRAMME", dir.path().toUtf8());
  const QString base = dir.filePath(QStringLiteral("Contact.mdb"));
  {
    // The current layout less DansAlertes, as an older version left it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("b"));
    db.setDatabaseName(base);
    db.open();
    QSqlQuery q(db);
    for (const QString& t : schema::tables()) {
      QStringList cols = schema::colonnes(t);
      if (t == QLatin1String("Adresse")) cols.removeLast();
      // Only the first column gets a type; the others have none, so SQLite keeps their values as
      // bound. Columns A, B and C give ("A" INTEGER PRIMARY KEY, "B","C").
      q.exec(QStringLiteral("CREATE TABLE %1 (\"%2\" INTEGER PRIMARY KEY, \"%3\")").arg(t, cols[0], cols.mid(1).join(QStringLiteral("\",\""))));
    }
    // One transaction for both sets of rows, which spares a commit per insert.
    q.exec(QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO Adresse VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < n; ++i) {
      QVariantList v{i * 2 + 1, "M. Jean Dupont", "12 rue des Lilas", "", "", "", "75001", "Paris", "France", "Amis*Travail",
                     QStringLiteral("Dupont %1").arg(i), "01.23.45.67.89", "", "jean@exemple.fr", "Une note assez longue",
                     "06 12 34 56 78", "", 0, "http://exemple.fr", "01 98 76 54 32", "", 0, 0, "01/02/1970", "No"};
      for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
      q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO Listecoal VALUES (?,?,?,?)"));
    for (int i = 0; i < 1000; ++i) {
      q.bindValue(0, i + 1), q.bindValue(1, QStringLiteral("DUPONT %1").arg(i * 7)), q.bindValue(2, ""), q.bindValue(3, -1);
      q.exec();
    }
    q.exec(QStringLiteral("COMMIT"));
    db.close();
  }
  // Qt wants no live database or query object on a connection being removed, hence the inner block
  // that ends db and q first.
  QSqlDatabase::removeDatabase(QStringLiteral("b"));
  schema::creerBase(dir.filePath(QStringLiteral("Contact_base.mdb")));
  dialogues::script::activer();
  QElapsedTimer t;
  t.start();
  const bool ok = maj::preparerBase(dir.path(), QStringLiteral("."));
  std::printf("upgrade of %d contacts: %s in %lld ms\n", n, ok ? "done" : "FAILED", static_cast<long long>(t.elapsed()));
  return ok ? 0 : 1;
}
