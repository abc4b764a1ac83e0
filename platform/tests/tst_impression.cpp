// The printing layer against a real CUPS server of the test's own: a job refused by its queue is
// told, no default printer leads to a choice, the queue's paper is used, and a stopped print
// system is told as such.
#include <QBuffer>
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

  // The way a queue turns a landscape page, as its PPD says, whatever its line ends; only the
  // keyword at the start of a line counts.
  void sensPaysage_data() {
    QTest::addColumn<QByteArray>("ppd");
    QTest::addColumn<bool>("horaire");
    const QByteArray debut = "*PPD-Adobe: \"4.3\"\n*ModelName: \"Essai\"\n";
    QTest::newRow("Plus90") << debut + "*LandscapeOrientation: Plus90\n" << false;
    QTest::newRow("Minus90") << debut + "*LandscapeOrientation: Minus90\n*DefaultPageSize: A4\n" << true;
    QTest::newRow("Minus90, fin de fichier") << debut + "*LandscapeOrientation:  Minus90 " << true;
    QTest::newRow("Minus90, lignes finies par CR") << QByteArray("*PPD-Adobe: \"4.3\"\r*LandscapeOrientation: Minus90\r")
                                                  << true;
    QTest::newRow("Plus90, lignes finies par CR") << QByteArray("*PPD-Adobe: \"4.3\"\r*LandscapeOrientation: Plus90\r")
                                                 << false;
    QTest::newRow("Plus90, CR LF") << QByteArray("*PPD-Adobe: \"4.3\"\r\n*LandscapeOrientation: Plus90\r\n") << false;
    QTest::newRow("Minus90, CR LF") << QByteArray("*PPD-Adobe: \"4.3\"\r\n*LandscapeOrientation: Minus90\r\n") << true;
    // CUPS turns a page clockwise unless the PPD says Plus90.
    QTest::newRow("Any") << debut + "*LandscapeOrientation: Any\n" << true;
    QTest::newRow("absent") << debut << true;
    QTest::newRow("vide") << QByteArray() << true;
    QTest::newRow("dans une ligne") << debut + "*% *LandscapeOrientation: Plus90\n" << true;
    QTest::newRow("après une très longue ligne")
        << debut + "*%" + QByteArray(100000, 'x') + "*LandscapeOrientation: Minus90\n*LandscapeOrientation: Minus90\n"
        << true;
  }
  void sensPaysage() {
    QFETCH(QByteArray, ppd);
    QFETCH(bool, horaire);
    QBuffer b(&ppd);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(impression::sensPaysagePpd(b) == impression::SensPaysage::Minus90, horaire);
  }

  // The printable area on a landscape page, from the sheet's margins (left 1, top 2, right 3,
  // bottom 4) and the way the queue turns the page.
  void margesPaysage() {
    const QMarginsF feuille(1, 2, 3, 4);
    using impression::SensPaysage;
    QCOMPARE(impression::margesImprimables(feuille, QPageLayout::Portrait, SensPaysage::Minus90), feuille);
    QCOMPARE(impression::margesImprimables(feuille, QPageLayout::Landscape, SensPaysage::Plus90), QMarginsF(4, 1, 2, 3));
    QCOMPARE(impression::margesImprimables(feuille, QPageLayout::Landscape, SensPaysage::Minus90), QMarginsF(2, 3, 4, 1));
  }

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
