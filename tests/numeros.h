#pragma once
// What a typed text is as a telephone number, one table for the card and the call box: the
// stored form (separator a blank), what the modem dials, what is told as not dialled, and
// whether it is a number at all (else an address).
#include <QtTest>

namespace numeros {

inline void table() {
  QTest::addColumn<QString>("texte");
  QTest::addColumn<QString>("stocke");
  QTest::addColumn<QString>("chaine");
  QTest::addColumn<QString>("nonCompose");
  QTest::addColumn<bool>("numero");
  QTest::newRow("national") << "01.23.45.67.89" << "01 23 45 67 89" << "0123456789" << "" << true;
  QTest::newRow("international (0)") << "+33 (0)6 12 34 56 78" << "+33 6 12 34 56 78" << "0033612345678" << "" << true;
  // Words before the number, as letters after it: kept, not dialled.
  QTest::newRow("mots avant") << "tél. 06 12 34 56 78" << "tél. 06 12 34 56 78" << "0612345678" << "tél." << true;
  QTest::newRow("lettres") << "0800 FLEURS" << "08 00 FLEURS" << "0800" << "FLEURS" << true;
  // Nothing to dial: kept as typed, and no number is dialled.
  QTest::newRow("blancs") << "   " << "" << "" << "" << true;
  QTest::newRow("+ seul") << "+" << "+" << "" << "" << true;
  QTest::newRow("+ (0)") << "+ (0)" << "+ (0)" << "" << "" << true;
  QTest::newRow("mot") << "Dupont" << "Dupont" << "" << "Dupont" << false;
  // Two numbers, parted by a "/" or a ";": the second is kept and not dialled; inside a number
  // either only separates.
  QTest::newRow("deux numéros") << "+33 6 12 34 56 78 / 06 98 76 54 32" << "+33 6 12 34 56 78 / 06 98 76 54 32"
                                << "0033612345678" << "/ 06 98 76 54 32" << true;
  QTest::newRow("deux numéros ;") << "06 12 34 56 78 ; 07 11 22 33 44" << "06 12 34 56 78 ; 07 11 22 33 44"
                                  << "0612345678" << "; 07 11 22 33 44" << true;
  // Six digits after it are enough for a second number.
  QTest::newRow("six chiffres après /") << "06 12 34 56 78 / 12 34 56" << "06 12 34 56 78 / 12 34 56" << "0612345678"
                                        << "/ 12 34 56" << true;
  QTest::newRow("six chiffres après ;") << "06 12 34 56 78 ; 12 34 56" << "06 12 34 56 78 ; 12 34 56" << "0612345678"
                                        << "; 12 34 56" << true;
  QTest::newRow("six chiffres avant /") << "12 34 56 / 06 98 76 54 32" << "12 34 56 / 06 98 76 54 32" << "123456"
                                        << "/ 06 98 76 54 32" << true;
  QTest::newRow("barres") << "01/23/45/67/89" << "01 23 45 67 89" << "0123456789" << "" << true;
  // Fewer than six digits on one side: one number.
  QTest::newRow("barre après cinq chiffres") << "06151/123456" << "0 61 51 12 34 56" << "06151123456" << "" << true;
  QTest::newRow("; court") << "01 23 45 ; 67 89" << "01 23 45 67 89" << "0123456789" << "" << true;
  QTest::newRow("indicatif de ville") << "030/1234567" << "03 01 23 45 67" << "0301234567" << "" << true;
  // A country code only after a "+" or "00": the 0 in brackets is then dialled.
  QTest::newRow("33 sans +") << "33 (0)1 23 45 67 89" << "33 01 23 45 67 89" << "330123456789" << "" << true;
  QTest::newRow("indicatif d'un chiffre") << "+7 495 123 45 67" << "+7 49 51 23 45 67" << "0074951234567" << ""
                                          << true;
  QTest::newRow("++") << "++33 1 23 45 67 89" << "+33 1 23 45 67 89" << "0033123456789" << "" << true;
  // Digits of any width or script, as an input method gives them: the digits they are, stored
  // and dialled in ASCII.
  QTest::newRow("pleine chasse") << "０６ １２ ３４ ５６ ７８" << "06 12 34 56 78" << "0612345678" << "" << true;
  QTest::newRow("pleine chasse mêlée") << "0６１２３４５６７８" << "06 12 34 56 78" << "0612345678" << "" << true;
  QTest::newRow("pleine chasse +33 (0)") << "＋３３ （０）６ １２ ３４ ５６ ７８" << "+33 6 12 34 56 78" << "0033612345678"
                                         << "" << true;
  QTest::newRow("pleine chasse ;") << "０６ １２ ３４ ５６ ７８ ； ０７ １１ ２２ ３３ ４４"
                                   << "06 12 34 56 78 ； ０７ １１ ２２ ３３ ４４" << "0612345678"
                                   << "； ０７ １１ ２２ ３３ ４４" << true;
  QTest::newRow("chiffres arabes") << "٠٦ ١٢ ٣٤ ٥٦ ٧٨" << "06 12 34 56 78" << "0612345678" << "" << true;
  QTest::newRow("hors du plan de base") << "0𝟔 𝟏𝟐 𝟑𝟒 𝟓𝟔 𝟕𝟖" << "06 12 34 56 78" << "0612345678" << "" << true;
  // An address typed in a number box: kept as typed, and not dialled.
  QTest::newRow("adresse collée") << "06jean@free.fr" << "06jean@free.fr" << "06" << "jean@free.fr" << false;
}

}  // namespace numeros
