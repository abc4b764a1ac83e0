// The mapping of failures to the user's words, for what the system and the integrity check say.
#include <QtTest>

#include <cerrno>

#include "platform/erreurs.h"

// Checks the French sentences of erreurs::texteSysteme, given an errno value, and of
// erreurs::texteVerification, given the lines of an integrity check. Qt Test runs each test slot
// once per row of the slot with the same name plus _data, and QFETCH picks the columns by name.
// Whole sentences are compared, so a change of wording or punctuation fails here too.
class TstErreurs : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The reasons of the system in the user's words; never the system's own English.
  void raisonsSysteme_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("texte");
    QTest::newRow("plus de place") << ENOSPC << "Le disque est plein.";
    QTest::newRow("quota") << EDQUOT << "Le disque est plein : votre quota d'espace est atteint.";
    QTest::newRow("entrée-sortie") << EIO << "Le disque a signalé une erreur de lecture ou d'écriture.";
    QTest::newRow("droit refusé") << EACCES
                                  << "Vous n'avez pas le droit de lire ou d'écrire ce fichier, ou d'écrire dans son dossier.";
    // EPERM and EACCES must give the same sentence.
    QTest::newRow("opération interdite") << EPERM
                                         << "Vous n'avez pas le droit de lire ou d'écrire ce fichier, ou d'écrire dans son dossier.";
    QTest::newRow("lecture seule") << EROFS << "Le disque est en lecture seule : rien ne peut y être écrit.";
    QTest::newRow("trop grand") << EFBIG << "Le fichier est trop grand pour ce disque ou pour ce système.";
    QTest::newRow("dossier absent") << ENOENT
                                    << "Le dossier du fichier est introuvable (déplacé, renommé, supprimé, ou sur un "
                                       "disque qui n'est pas branché).";
    QTest::newRow("dossier à la place du fichier") << EISDIR << "Un dossier se trouve à la place du fichier.";
    QTest::newRow("fichier à la place d'un dossier") << ENOTDIR << "Un fichier se trouve à la place d'un dossier du chemin.";
    // An errno without a sentence of its own falls back to its number, taken from the macro
    // because its value depends on the platform.
    QTest::newRow("autre") << EXDEV << QStringLiteral("Le système a refusé l'opération (erreur %1).").arg(EXDEV);
  }
  void raisonsSysteme() {
    QFETCH(int, numero);
    QFETCH(QString, texte);
    QCOMPARE(erreurs::texteSysteme(numero), texte);
  }

  // The damaged pages named by the check: all of them up to five, the first five and "…" beyond.
  void pagesVerification_data() {
    // A count of damage lines to build, not a page number: 2 gives pages 3 and 4.
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("texte");
    QTest::newRow("une") << 1 << "La vérification du fichier a relevé des défauts à la page 3.";
    QTest::newRow("deux") << 2 << "La vérification du fichier a relevé des défauts aux pages 3 et 4.";
    QTest::newRow("cinq") << 5 << "La vérification du fichier a relevé des défauts aux pages 3, 4, 5, 6 et 7.";
    QTest::newRow("six") << 6 << "La vérification du fichier a relevé des défauts aux pages 3, 4, 5, 6, 7…";
    // Seven lines but six distinct pages, 3 to 8, so the text equals that of the row above.
    QTest::newRow("six, une page deux fois") << 7 << "La vérification du fichier a relevé des défauts aux pages 3, 4, 5, 6, 7…";
  }
  void pagesVerification() {
    QFETCH(int, pages);
    QFETCH(QString, texte);
    // This heading names no page and must add nothing to the list.
    QStringList lignes{QStringLiteral("*** in database main ***")};
    for (int i = 0; i < qMin(pages, 6); ++i)
      lignes << QStringLiteral("On tree page %1 cell 0: Rowid %2 out of order").arg(3 + i).arg(10 + i);
    if (pages > 6) lignes << QStringLiteral("On tree page 3 cell 1: Rowid 2 out of order");
    QCOMPARE(erreurs::texteVerification(lignes), texte);
  }
};

QTEST_GUILESS_MAIN(TstErreurs)
#include "tst_erreurs.moc"
