#include <QTemporaryDir>
#include <QtTest>

#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/lignefichier.h"

class TstFormats : public QObject {
  Q_OBJECT
 private slots:
  void cp1252AllerRetour_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("ascii") << QStringLiteral("Abc 12") << QByteArray("Abc 12");
    QTest::newRow("latin") << QStringLiteral("éàçÉ") << QByteArray("\xE9\xE0\xE7\xC9");
    QTest::newRow("haut") << QStringLiteral("€œŒ’…") << QByteArray("\x80\x9C\x8C\x92\x85");
  }
  void cp1252AllerRetour() {
    QFETCH(QString, texte);
    QFETCH(QByteArray, octets);
    QCOMPARE(cp1252::encoder(texte), octets);
    QCOMPARE(cp1252::decoder(octets), texte);
  }
  void cp1252HorsJeu() {
    QCOMPARE(cp1252::encoder(QStringLiteral("a→b")), QByteArray("a?b"));
    QVERIFY(!cp1252::representable(QStringLiteral("→")));
  }
  void cp1252Lignes() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.txt"));
    QVERIFY(cp1252::ecrireLignes(f, {QStringLiteral("Noël"), QString(), QStringLiteral("fin")}));
    QFile brut(f);
    QVERIFY(brut.open(QIODevice::ReadOnly));
    QCOMPARE(brut.readAll(), QByteArray("No\xEBl\r\n\r\nfin\r\n"));
    QCOMPARE(*cp1252::lireLignes(f), (QStringList{QStringLiteral("Noël"), QString(), QStringLiteral("fin")}));
    QVERIFY(!cp1252::lireLignes(d.filePath(QStringLiteral("absent"))));
  }

  void analyse_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("valeurs");
    QTest::newRow("chemin") << QStringLiteral("\"/home/a/DataVelmora/DataContact\"\r\n")
                            << QStringList{QStringLiteral("/home/a/DataVelmora/DataContact")};
    QTest::newRow("mixte") << QStringLiteral("255,128,0,\"Jean Dupont\",1,9000\r\n")
                           << QStringList{"255", "128", "0", "Jean Dupont", "1", "9000"};
    QTest::newRow("vide et virgule") << QStringLiteral("\"\",\" , \"") << QStringList{"", " , "};
    QTest::newRow("deux lignes") << QStringLiteral("\"a\"\r\n\"b\",2\r\n") << QStringList{"a", "b", "2"};
    QTest::newRow("nus espacés") << QStringLiteral(" 12 , abc \r\n") << QStringList{"12", "abc"};
    QTest::newRow("booléens") << QStringLiteral("#TRUE#,#FALSE#") << QStringList{"-1", "0"};
    QTest::newRow("virgule finale") << QStringLiteral("\"a\",\r\n") << QStringList{"a", ""};
  }
  void analyse() {
    QFETCH(QString, texte);
    QFETCH(QStringList, valeurs);
    QCOMPARE(lignefichier::analyser(texte), valeurs);
  }
  void ecritureLigne() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("ZkColor.ini"));
    QVERIFY(lignefichier::ecrireLigne(f, {255, QStringLiteral("Hélène"), true, 1.5}));
    QFile brut(f);
    QVERIFY(brut.open(QIODevice::ReadOnly));
    QCOMPARE(brut.readAll(), QByteArray("255,\"H\xE9l\xE8ne\",#TRUE#,1.5\r\n"));
    brut.close();
    // A double quote would not read back: the file is left as it was.
    QVERIFY(!lignefichier::ecrireLigne(f, {QStringLiteral("a\"b")}));
    QCOMPARE(*lignefichier::lire(f), (QStringList{"255", "Hélène", "-1", "1.5"}));
  }

  void dialoguesScriptes() {
    using namespace dialogues;
    script::activer();
    script::reponse(Reponse::Non);
    script::saisie(QStringLiteral("Jean"));
    QCOMPARE(message(QStringLiteral("Q ?"), Icone::Question, Boutons::OuiNon), Reponse::Non);
    QCOMPARE(message(QStringLiteral("Sans réponse"), Icone::Question, Boutons::OuiNon), Reponse::Oui);
    QCOMPARE(saisie(QStringLiteral("Nom"), QStringLiteral("Personnaliser")), std::optional<QString>(QStringLiteral("Jean")));
    QCOMPARE(saisie(QStringLiteral("Nom")), std::nullopt);
    script::chemin(QStringLiteral("/home/u"));
    QCOMPARE(choisirRepertoire(QStringLiteral("T"), {}), QStringLiteral("/home/u/"));
    QCOMPARE(choisirRepertoire(QStringLiteral("T"), {}), QString());
    const auto b = script::boites();
    QCOMPARE(b.size(), 6);
    QCOMPARE(b[0].titre, QStringLiteral("Contact"));
    QCOMPARE(b[0].icone, Icone::Question);
    QCOMPARE(b[2].titre, QStringLiteral("Personnaliser"));
    script::activer(false);
  }
};

QTEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
