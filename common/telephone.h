#pragma once
// Telephone number text: the form in which every number column of Adresse is stored, and what
// the modem dials of it. Both read a typed number the same way, so that a stored number dials
// the person it was typed for:
// - the number runs from its first digit (or the "+", "*", "#" or bracket just before it) up to
//   the next letter; the words before it ("tél. :") and from that letter on ("poste 12",
//   "FLEURS") are kept as typed and never dialled;
// - a digit is any decimal digit, whatever its script or width ("０６", "٠٦"), read as the digit
//   it is; a full-width sign ("＋", "／") as its ASCII sign: what is dialled and stored is ASCII;
// - a "/" or a ";" with six digits or more on each side parts two numbers ("06 12 34 56 78 / 06
//   98 76 54 32", "06 12 34 56 78 ; 07 11 22 33 44"): the number stops there, the second one is
//   kept as typed and not dialled;
// - "*", "#" and "," (a pause) are the modem's own characters: kept in place, dialled;
// - a "+" before a country code is the international prefix (dialled "00"), and a "(0)" after
//   the country code ("+33 (0)1 ...", "0033 (0)1 ...") is the trunk 0, dialled only inside the
//   country: dropped; a "(0)" alone is no number ("+ (0)" dials nothing);
// - every other character (blanks, dots, dashes, brackets, the separator) only separates.
#include <QString>

// The number with its digits in pairs from the left joined by liaison (g::LiaisonTel); an odd
// count puts the first digit alone; an empty liaison gives the digits run together. "01
// 23.45-67 89" with "." gives "01.23.45.67.89". An international number keeps its prefix and
// country code apart: "+33 (0)6 12 34 56 78" gives "+33 6 12 34 56 78". The words before and
// after the number stay, a blank between each part. A text with nothing to dial ("+", "tél.") and
// one that is no number (an address) stay as typed, blanks at their ends apart (an empty text,
// never Null).
QString texteTelephone(const QString& numero, const QString& liaison);

namespace telephone {
// What is sent after ATDT: digits, "*", "#" and ",", nothing else; "+" as "00". Empty when
// the number holds no digit.
QString chaineNumerotation(const QString& numero);
// The words before and after the number and a second number after a "/" or a ";", which are not
// dialled ("" when there are none).
QString nonCompose(const QString& numero);
// Whether a text is a telephone number rather than an e-mail address, for the call box and the
// card's dial buttons alike: a text without a letter ("+", a text of blanks: a number that dials
// nothing), or one with a digit and no "@" ("tél. 06 12 34 56 78", "0800 FLEURS"), the
// characters of liaison apart. A word without a digit ("Dupont") and an address
// ("06jean@free.fr") are not numbers.
bool estNumero(const QString& texte, const QString& liaison = {});
// The text as these rules read it, one character for each of its own: a decimal digit as its
// ASCII digit, a full-width form of ASCII as that character, a letter outside the BMP as
// letters. The words kept as typed are cut from the text itself at the same places.
QString lu(const QString& texte);
}  // namespace telephone
