// Speed of the alerts over a large database: the due list that the manual search and the
// alert tool compute, and the loading of the alert editor with its tree.
//
//   build/bench/bench_alertes [N ...]      (default: 100000)
//
// N contacts, N/5 of them followed by the alerts, with 3N/10 alerts over six event types.
// Each measure is the median of three runs, printed as "<measure> <N> contacts: <ms> ms".
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "alerts/echeances.h"
#include "bench/mesure.h"
#include "alerts/frmoptionsulbo.h"
#include "common/globals.h"
#include "common/schema.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace {

// Fills the database row by row with prepared statements in one transaction. The generator has a
// fixed seed, so the same size gives the same data; adding, removing or moving a draw changes the
// values that follow and makes earlier timings hard to compare.
void remplir(const QString& fichier, int n) {
  Connexion c;
  c.setFichier(fichier);
  QSqlDatabase db = c.base();
  QSqlQuery q(db);
  QRandomGenerator r(20261217);
  q.exec(QStringLiteral("BEGIN"));
  q.prepare(QStringLiteral("INSERT INTO Adresse (NomContact, DateNaissance, DataProt, DansAlertes) VALUES (?,?,'',?)"));
  // The upper bound of bounded() is excluded: years run from 1930 to 2019 and days from 1 to 28,
  // so no month gets an invalid date.
  auto naissance = [&r] {
    return QDate(1930 + r.bounded(90), 1 + r.bounded(12), 1 + r.bounded(28)).toString(QStringLiteral("dd/MM/yyyy"));
  };
  for (int i = 0; i < n; ++i) {
    q.addBindValue(QStringLiteral("Contact %1").arg(i));
    q.addBindValue(naissance());
    q.addBindValue(i % 5 == 0 ? 1 : 0);
    q.exec();
  }
  // Inserted first into an empty table, these six types take the keys 1 to 6 that the alerts draw
  // from below.
  for (const char* t : {"Anniversaire", "Fête", "Mariage", "Réunion", "Rendez-vous", "Décès"}) {
    q.prepare(QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES (?, 1)"));
    q.addBindValue(QString::fromUtf8(t));
    q.exec();
  }
  const int suivis = n / 5;
  q.prepare(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES (?,?,?)"));
  for (int i = 0; i < suivis; ++i) {
    // Contacts are numbered from 0 here and every fifth is flagged: person 3 is "CONTACT 15",
    // matching the flagged "Contact 15".
    q.addBindValue(QStringLiteral("CONTACT %1").arg(i * 5));
    q.addBindValue(naissance());
    q.addBindValue(i % 50 == 0 ? 0 : 1);
    q.exec();
  }
  q.prepare(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                           "GenererAlerte) VALUES (?,?,?,?,?,?,?)"));
  for (int i = 0; i < n * 3 / 10; ++i) {
    // Draws 1, 2 and 3 out of 0 to 3 make an annual alert, so about three in four. Annual ones are
    // dated 2015 to 2024, the others 2026 to 2028.
    const bool annuelle = r.bounded(4) != 0;
    q.addBindValue(1 + r.bounded(suivis));
    q.addBindValue(1 + r.bounded(6));
    q.addBindValue(QDate(annuelle ? 2015 + r.bounded(10) : 2026 + r.bounded(3), 1 + r.bounded(12), 1 + r.bounded(28))
                       .toString(Qt::ISODate));
    q.addBindValue(annuelle ? 1 : 0);
    q.addBindValue(r.bounded(2));
    q.addBindValue(r.bounded(32));
    q.addBindValue(r.bounded(10) != 0 ? 1 : 0);
    q.exec();
  }
  q.exec(QStringLiteral("COMMIT"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  dialogues::script::activer();
  QList<int> tailles;
  for (int i = 1; i < argc; ++i) tailles << QString::fromLocal8Bit(argv[i]).toInt();
  if (tailles.isEmpty()) tailles << 100000;
  for (int n : tailles) {
    QTemporaryDir dir;
    qputenv("CONTACT_DOSSIER_PROGRAMME", dir.path().toUtf8());
    // Set before the first call of g::fichierBase(), whose path then serves the creation, the
    // filling and both measures.
    g::CheminBase = dir.path();
    if (!schema::creerBase(g::fichierBase())) return 1;
    remplir(g::fichierBase(), n);
    int dues = 0;
    // The connection is made inside the timed body, so its opening counts in each run. The date is
    // passed in, which keeps the number of dues repeatable.
    const qint64 t1 = mediane([] {}, [&] {
      Connexion c;
      c.setFichier(g::fichierBase());
      dues = static_cast<int>(echeances::listeEcheances(c, QDate(2026, 12, 17)).size());
    });
    std::printf("echeances %d contacts: %lld ms (%d dues)\n", n, static_cast<long long>(t1), dues);
    int noeuds = 0;
    // Unloading the editor in each run makes the next one load it again instead of finding it
    // ready. The tree's count must be taken before decharger().
    const qint64 t2 = mediane([] {}, [&] {
      FrmOptionsUlbo* f = FrmOptionsUlbo::charger();
      noeuds = f->TVA->topLevelItemCount();
      FrmOptionsUlbo::decharger();
    });
    std::printf("editeur-alertes %d contacts: %lld ms (%d personnes)\n", n, static_cast<long long>(t2), noeuds);
    std::fflush(stdout);
  }
  return 0;
}
