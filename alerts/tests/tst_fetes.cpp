// The "Fêtes" commands over a small Windows-1252 Saints.txt, with the boxes scripted.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "alerts/echeances.h"
#include "alerts/fetes.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"

namespace script = dialogues::script;
using dialogues::Icone;

// Runs the commands of fetes against a Saints.txt copied into a temporary program folder and
// compares the message boxes they raise, word for word. Each test queues the answer to a command's
// question, calls the command with no parent window and reads back the recorded boxes. The two
// table-driven tests take their answers and expected boxes from their _data slots. The slots share
// the folder and the scripted box state and run in declaration order, so a test that moves
// Saints.txt or fixes the date puts things back at its end.
class TstFetes : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  // The message boxes of one command run with the given answer: "titre|texte" each.
  static QStringList boites(void (*commande)(QWidget*), const QString& reponse) {
    // Clearing first keeps boxes recorded by an earlier command out of this result.
    script::vider();
    script::saisie(reponse);
    commande(nullptr);
    QStringList l;
    // Only boxes of genre Message are kept, so the question that takes the answer is left out: a
    // command that asks and then says nothing gives an empty list.
    for (const auto& b : script::boites())
      if (b.genre == dialogues::Genre::Message) l << b.titre + QLatin1Char('|') + b.texte;
    return l;
  }

 private slots:
  // Runs once before the other slots, so the program folder is set and Saints.txt is in it before
  // a command looks for it.
  void initTestCase() {
    qputenv("CONTACT_DOSSIER_PROGRAMME", dir_.path().toUtf8());
    script::activer();
    QVERIFY(QFile::copy(qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/saints/Saints.txt"),
                        dir_.filePath(QStringLiteral("Saints.txt"))));
  }

  void datePrenom_data() {
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<QStringList>("attendu");
    const QStringList sebastien = {QStringLiteral("Prénoms usuels fêtés à la même date|SÉBASTIEN - FABIEN"),
                                   QStringLiteral("DATE de FETE|Les  \"SÉBASTIEN\"  seront honoré(e)s le \n\n"
                                                  "            20  Janvier")};
    const QStringList inconnu = {QStringLiteral("Contact|Prénom inconnu dans la liste !")};
    // The first box lists the names sharing the date and is the same for both of them; the second
    // repeats the name that was asked for, here FABIEN instead of SÉBASTIEN.
    QTest::newRow("prefixe St(e)") << QStringLiteral("fabien")
                                   << QStringList{sebastien[0], QStringLiteral("DATE de FETE|Les  \"FABIEN\"  seront "
                                                                               "honoré(e)s le \n\n            20  Janvier")};
    // Case and accents don't count in the search: "SEBASTIEN" and "sébastien" both give the boxes
    // spelled "SÉBASTIEN".
    QTest::newRow("accents et casse") << QStringLiteral("SEBASTIEN") << sebastien;
    QTest::newRow("accent tape") << QStringLiteral("sébastien") << sebastien;
    // "bas" occurs inside "Sebastien" but is no whole name, so it is unknown; the next row shows
    // that a trailing blank isn't trimmed either.
    QTest::newRow("nom entier seulement") << QStringLiteral("bas") << inconnu;
    QTest::newRow("blanc final") << QStringLiteral("Sebastien ") << inconnu;
    QTest::newRow("ligne courte sautee") << QStringLiteral("court") << inconnu;
    QTest::newRow("Ste") << QStringLiteral("genevieve")
                         << QStringList{QStringLiteral("Prénoms usuels fêtés à la même date|GENEVIÈVE"),
                                        QStringLiteral("DATE de FETE|Les  \"GENEVIÈVE\"  seront honoré(e)s le \n\n"
                                                       "            03  Janvier")};
  }
  void datePrenom() {
    QFETCH(QString, reponse);
    QTEST(boites(fetes::mnuDate_Click, reponse), "attendu");
  }

  void fetesDuJour_data() {
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<QStringList>("attendu");
    // The answer is four digits, day then month: "2001" is 20 January, not a year.
    QTest::newRow("20 janvier") << QStringLiteral("2001")
                                << QStringList{QStringLiteral("Fête de ...|Le 20  Janvier, on honore les :\n\n"
                                                              "Sébastien\nFabien\n")};
    // "0013" and "3201" both have four digits but end in different messages, so the exact text
    // tells the two refusals apart; "201" gets a third one for its length.
    QTest::newRow("jour absent") << QStringLiteral("0013")
                                 << QStringList{QStringLiteral("Erreur date|Erreur dans l'inscription de la date !")};
    QTest::newRow("jour 32") << QStringLiteral("3201")
                             << QStringList{QStringLiteral("Erreur date|Erreur dans l'écriture de la date ?")};
    QTest::newRow("trois chiffres") << QStringLiteral("201")
                                    << QStringList{QStringLiteral("Erreur date|Mauvais format de date ?")};
    QTest::newRow("vide") << QString() << QStringList();
  }
  void fetesDuJour() {
    QFETCH(QString, reponse);
    QTEST(boites(fetes::mnuFete_Click, reponse), "attendu");
  }

  void joursFeries() {
    // The question proposes the current year, so today is fixed to make the expected "2024"
    // independent of the day the test runs.
    echeances::fixerAujourdhui(QDate(2024, 6, 1));
    script::vider();
    script::saisie(std::nullopt);  // cancelled: only the question, proposing the current year
    fetes::mnuJF_Click(nullptr);
    QCOMPARE(script::boites().size(), 1);
    QCOMPARE(script::boites()[0].defaut, QStringLiteral("2024"));
    // A two-digit year is asked for but brings no message box at all, neither a list nor an error.
    QCOMPARE(boites(fetes::mnuJF_Click, QStringLiteral("24")), QStringList());
    const QStringList l = boites(fetes::mnuJF_Click, QStringLiteral("2024"));
    QCOMPARE(l.size(), 1);
    const QStringList lignes = l[0].split(QLatin1Char('\n'));
    // The 13 holidays fill indexes 2 to 14, which is why the last one, Christmas, is checked at 14
    // and not at 16.
    QCOMPARE(lignes.size(), 17);  // heading, empty line, 13 holidays, the piece after the last ";", the end
    QCOMPARE(lignes[0], QStringLiteral("Contact|Liste des 13 jours fériés de l'année 2024 :"));
    QCOMPARE(lignes[2], QStringLiteral("01/01     Jour de l'an   (lundi)"));
    QCOMPARE(lignes[14], QStringLiteral("25/12     Noël   (mercredi)"));
    // An empty date ends the fixed day, so it doesn't carry over into the following tests.
    echeances::fixerAujourdhui({});
  }

  void sansFichier() {
    QFile::rename(dir_.filePath(QStringLiteral("Saints.txt")), dir_.filePath(QStringLiteral("S.txt")));
    // With no Saints.txt both commands stay silent, unlike the unreadable folder of the next test,
    // which is reported.
    QCOMPARE(boites(fetes::mnuDate_Click, QStringLiteral("fabien")), QStringList());
    QCOMPARE(boites(fetes::mnuFete_Click, QStringLiteral("2001")), QStringList());
    QFile::rename(dir_.filePath(QStringLiteral("S.txt")), dir_.filePath(QStringLiteral("Saints.txt")));
  }

  // A folder in its place, in a fresh run: the first command tells it, with why; the next says
  // nothing more; neither waits on it nor answers from it.
  void saintsDossier() {
    const QString saints = dir_.filePath(QStringLiteral("Saints.txt"));
    QVERIFY(QFile::rename(saints, dir_.filePath(QStringLiteral("S.txt"))));
    QVERIFY(QDir().mkdir(saints));
    // Forgets which settings files were already reported, so the first command below has to speak
    // whatever ran before it.
    erreurs::script::oublierReglages();
    QCOMPARE(boites(fetes::mnuDate_Click, QStringLiteral("fabien")),
             QStringList{QStringLiteral("Contact|Le fichier de réglages « %1 » n'a pas pu être lu : ce n'est pas un "
                                        "fichier.\n\nLes réglages par défaut s'appliquent à sa place.")
                             .arg(saints)});
    QCOMPARE(boites(fetes::mnuFete_Click, QStringLiteral("2001")), QStringList());
    // The folder has to go first: QFile::rename refuses a destination that already exists.
    QVERIFY(QDir().rmdir(saints));
    QVERIFY(QFile::rename(dir_.filePath(QStringLiteral("S.txt")), saints));
  }
};

QTEST_MAIN(TstFetes)
#include "tst_fetes.moc"
