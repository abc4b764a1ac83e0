// The printing layer against a real CUPS server of the test's own: a job refused by its queue is
// told, no default printer leads to a choice, the queue's paper is used, and a stopped print
// system is told as such.
#include <QPrinterInfo>
#include <QtTest>
#include <memory>

#include "platform/dialogues.h"
#include "platform/impression.h"
#include "tests/serveurcups.h"

class TstImpression : public QObject {
  Q_OBJECT
  std::unique_ptr<serveurcups::Serveur> serveur_;

  void exigerServeur() {
    if (!serveur_->pret()) QSKIP(qPrintable(serveur_->raison()));
  }
  static QString imprimer(const QString& ligne) {
    impression::Document doc;
    doc.commencer(QStringLiteral("Essai"));
    doc.imprimerLigne(ligne);
    try {
      doc.terminer();
    } catch (const impression::ErreurImpression& e) {
      return e.texte();
    }
    return {};
  }

 private slots:
  void initTestCase() {
    // Before any CUPS call of the process: the server's address is read once.
    serveur_ = std::make_unique<serveurcups::Serveur>();
    dialogues::script::activer();
  }
  void init() { dialogues::script::vider(); }

  void evidente_data() {
    QTest::addColumn<QStringList>("installees");
    QTest::addColumn<QString>("parDefaut");
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<QString>("attendue");
    const QStringList deux{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("aucune") << QStringList() << "" << "" << "";
    QTest::newRow("la seule, sans défaut") << QStringList{"a"} << "" << "" << "a";
    QTest::newRow("deux, sans défaut") << deux << "" << "" << "";
    QTest::newRow("défaut") << deux << "b" << "" << "b";
    QTest::newRow("choisie avant le défaut") << deux << "b" << "a" << "a";
    QTest::newRow("choisie disparue") << deux << "b" << "c" << "b";
    QTest::newRow("défaut disparu") << deux << "c" << "" << "";
  }
  void evidente() {
    QFETCH(QStringList, installees);
    QFETCH(QString, parDefaut);
    QFETCH(QString, choisie);
    QFETCH(QString, attendue);
    QCOMPARE(impression::imprimanteEvidente(installees, parDefaut, choisie), attendue);
  }

  // Two printers, none the default (common on Linux): the user picks one in a list, and that
  // one stays for the run.
  void choixSansDefaut() {
    exigerServeur();
    const QStringList installees = impression::imprimantes();
    QCOMPARE(installees.size(), 2);
    QVERIFY(QPrinterInfo::defaultPrinterName().isEmpty());
    QVERIFY(impression::imprimanteDisponible());
    // Cancelled: nothing chosen, told.
    try {
      impression::preparerImprimante();
      QFAIL("no printer was chosen");
    } catch (const impression::ErreurImpression& e) {
      QCOMPARE(e.texte(), QStringLiteral("Aucune imprimante n'a été choisie."));
    }
    dialogues::script::element(static_cast<int>(installees.indexOf(QStringLiteral("accepte"))));
    impression::preparerImprimante();
    const auto boites = dialogues::script::boites();
    QCOMPARE(boites.size(), 2);
    QCOMPARE(boites.last().genre, dialogues::Genre::Liste);
    QCOMPARE(boites.last().elements, installees);
    QCOMPARE(impression::imprimanteCourante(), QStringLiteral("accepte"));
    impression::preparerImprimante();  // settled: not asked again
    QCOMPARE(dialogues::script::boites().size(), 2);
  }

  // The job goes to the queue, on the queue's own paper (Letter here).
  void travailAccepte() {
    exigerServeur();
    QVERIFY(impression::choisirImprimante(QStringLiteral("accepte")));
    const int avant = serveur_->travaux(QStringLiteral("accepte"));
    impression::Document doc;
    doc.commencer(QStringLiteral("Essai"));
    QCOMPARE(doc.format().id(), QPageSize::Letter);
    QVERIFY(doc.largeurPage() > 0 && doc.largeurPage() <= 8.5 * 1440);
    doc.imprimerLigne(QStringLiteral("Données accentuées"));
    doc.terminer();
    QCOMPARE(serveur_->travaux(QStringLiteral("accepte")), avant + 1);
  }

  // A paper fixed by the document wins over the queue's.
  void formatFixe() {
    exigerServeur();
    QVERIFY(impression::choisirImprimante(QStringLiteral("accepte")));
    impression::Document doc;
    doc.commencer(QStringLiteral("Essai"), impression::Document::Papier{QPageSize(QPageSize::A4)});
    QCOMPARE(doc.format().id(), QPageSize::A4);
    doc.abandonner();
  }

  // A queue that refuses jobs: the document is not lost without a word.
  void travailRefuse() {
    exigerServeur();
    QVERIFY(impression::choisirImprimante(QStringLiteral("refuse")));
    const QString t = imprimer(QStringLiteral("perdu"));
    QVERIFY2(t.startsWith(QStringLiteral("L'imprimante « refuse » refuse les impressions pour le moment")),
             qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("\n\nDétail : ")), qPrintable(t));
    QCOMPARE(serveur_->travaux(QStringLiteral("refuse")), 0);
  }

  // The print system stopped: said so, never "no printer installed".
  void systemeArrete() {
    exigerServeur();
    serveur_->arreter();
    QVERIFY(!impression::systemeRepond());
    QVERIFY(impression::imprimantes().isEmpty());
    QVERIFY(!impression::imprimanteDisponible());
    const QString attendu = QStringLiteral(
        "Le système d'impression (CUPS) ne répond pas : vérifiez qu'il est installé et démarré, puis recommencez.");
    QCOMPARE(impression::raisonSansImprimante(), attendu);
    try {
      impression::preparerImprimante();
      QFAIL("the print system does not answer");
    } catch (const impression::ErreurImpression& e) {
      QCOMPARE(e.texte(), attendu);
    }
  }
};

QTEST_MAIN(TstImpression)
#include "tst_impression.moc"
