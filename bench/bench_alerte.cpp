// Speed of the alert tool's whole start at log-on: the settings read, the database opened,
// the due list computed and written, up to the shown window.
//
//   build/bench/bench_alerte [N ...]      (default: 100000)
//
// N contacts, N/5 of them followed by the alerts, 3N/10 alerts over six event types, made
// with SQL in one transaction. The median of three starts, printed as
// "alerte-demarrage <N> contacts: <ms> ms".
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "alerts/echeances.h"
#include "alerttool/frmulbo.h"
#include "bench/mesure.h"
#include "common/fichierschemin.h"
#include "common/schema.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace {

// Fills an empty database through recursive counters, with every value worked out from the row
// number, so that two runs of the same size measure the same data. The alerts point at contacts
// and event types by keys counted from 1, which is why the tables must start empty. Days stay
// within 1 to 28, valid in every month.
void remplir(const QString& fichier, int n) {
  Connexion c;
  c.setFichier(fichier);
  c.commencer();
  // Row 5 gives 08/02/1995: 1 + 35 % 28, 1 + 25 % 12 and 1930 + 65. As a multiple of 5 it is also
  // flagged as followed by the alerts.
  c.executer(QStringLiteral(
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                 "INSERT INTO Adresse (NomContact, DateNaissance, DataProt, DansAlertes) "
                 "SELECT 'Contact ' || i, printf('%02d/%02d/%04d', 1 + (i * 7) % 28, 1 + (i * 5) % 12, "
                 "1930 + (i * 13) % 90), '', i % 5 = 0 FROM k"),
             {n});
  c.executer(QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES ('Anniversaire', 1), ('Fête', 1), "
                            "('Mariage', 1), ('Réunion', 1), ('Rendez-vous', 1), ('Décès', 1)"));
  // The names use i * 5 to match the contacts flagged above, in capitals. The counter yields its
  // first row before testing the limit, so even n below 5 makes one person.
  c.executer(QStringLiteral(
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                 "INSERT INTO Listecoal (Nom, DDN, Disponible) "
                 "SELECT 'CONTACT ' || (i * 5), printf('%02d/%02d/%04d', 1 + (i * 3) % 28, 1 + (i * 7) % 12, "
                 "1930 + (i * 11) % 90), i % 50 <> 0 FROM k"),
             {n / 5});
  // Three in four annual, dated over ten past years; the others one-off over three years.
  c.executer(QStringLiteral(
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                 "INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, GenererAlerte) "
                 "SELECT 1 + (i * 7919) % ?, 1 + i % 6, "
                 "CASE WHEN i % 4 <> 0 THEN date('2015-01-01', '+' || ((i * 37) % 3650) || ' days') "
                 "ELSE date('2026-01-01', '+' || ((i * 53) % 1095) || ' days') END, "
                 "i % 4 <> 0, i % 2, (i * 11) % 32, i % 10 <> 0 FROM k"),
             {n * 3 / 10, qMax(1, n / 5)});
  c.valider();
}

// Replaces the file's content with exactly these bytes; without text mode, the line ends stay as
// given.
void ecrire(const QString& chemin, const QByteArray& octets) {
  QFile f(chemin);
  if (f.open(QIODevice::WriteOnly)) f.write(octets);
}

}  // namespace

int main(int argc, char** argv) {
  // QApplication picks its platform when constructed, so this comes first. A value already set
  // wins, which allows a measure on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  dialogues::script::activer();
  systeme::script::activer();
  QList<int> tailles;
  for (int i = 1; i < argc; ++i) tailles << QString::fromLocal8Bit(argv[i]).toInt();
  if (tailles.isEmpty()) tailles << 100000;
  // A fixed day keeps the due list the same whenever the bench is run.
  echeances::fixerAujourdhui(QDate(2026, 12, 17));
  for (int n : tailles) {
    QTemporaryDir dir;
    const QString prog = dir.filePath(QStringLiteral("prog"));
    const QString donnees = dir.filePath(QStringLiteral("DataVelmora/DataContact"));
    QDir().mkpath(prog);
    QDir().mkpath(donnees);
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    const QString base = systeme::chemin(donnees, QStringLiteral("Contact.mdb"));
    if (!schema::creerBase(base) || !chemins::ecrire(chemins::kCheminData, donnees) ||
        !chemins::ecrire(chemins::kCheminBase, donnees))
      return 1;
    remplir(base, n);
    ecrire(systeme::chemin(prog, QStringLiteral("Alarme.ini")), "1,0,4\r\n");
    ecrire(systeme::chemin(prog, QStringLiteral("Memorette.ini")), "1,1\r\n");
    ecrire(systeme::chemin(prog, QStringLiteral("Memorette.txt")), "\"01/12/2026\",\"Note\"\r\n,\"\"\r\n,\"\"\r\n");
    int lignes = 0;
    // Each run deletes its own window, so the next one starts afresh; that deletion is part of the
    // time. Pending events are processed first to include the showing of the window, and the line
    // count is read while the window still exists.
    const qint64 t = mediane([] {}, [&] {
      FrmUlbo* f = FrmUlbo::demarrer();
      if (!f) return;
      f->show();
      QCoreApplication::processEvents();
      lignes = f->TxtUlbo->blockCount();
      delete f;
    });
    std::printf("alerte-demarrage %d contacts: %lld ms\n", n, static_cast<long long>(t));
    // Sent to stderr so that stdout holds only the measures.
    std::fprintf(stderr, "  (%d lines in the list)\n", lignes);
    std::fflush(stdout);
  }
  return 0;
}
