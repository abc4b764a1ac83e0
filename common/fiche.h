#pragma once
// Rules of the contact card: which contacts a user sees, which card labels show, the age text.
#include <QDate>
#include <QString>
#include <QVariant>

class QLabel;
class QWidget;

namespace fiche {

// A contact is listed for utilisateur when its protection marker DataProt is empty (Null
// reads as empty: a public contact), equals utilisateur exactly, or ends with "$".
bool contactVisible(const QVariant& dataProt, const QString& utilisateur);

// The card's labels and the magnifier's matching labels; a null pointer is left alone (the
// magnifier's labels are null when it is not loaded, the dial buttons when absent).
struct Coordonnees {
  // home, work, mobile, fax: card label, dial button (none for the fax), magnifier title and
  // magnifier number
  QLabel* carte[4] = {};
  QWidget* cmdTel[3] = {};
  QWidget* loupeTitre[4] = {};
  QWidget* loupeNumero[4] = {};
  QLabel* LblMail = nullptr;
  QLabel* LblAdresse = nullptr;
  QLabel* LblAdresseR = nullptr;
  QLabel* LblWeb = nullptr;
  bool adresseImportee = false;     // mnuAdress bears its check mark
  bool numerotationActive = false;  // NumerotationActive is 1
};
// Shows the labels that hold something, hides the others (and the dial buttons unless
// dialing is in use); of the two address labels only the chosen one is touched.
void AfficherCoordonnees(const Coordonnees& c);

// Age text of a birth date "jj/mm/aaaa": whole years followed by " ans" from one year on,
// else whole months followed by " mois"; a month counts once its day is reached. Empty for
// Null, "", a text that is no date, or a date after aujourdhui (today when invalid).
QString CalculAge(const QVariant& dateNaissance, const QDate& aujourdhui = QDate());
// The date of a "jj/mm/aaaa" text (also "j/m/aaaa"); invalid when it is no date.
QDate lireDate(const QString& texte);
// A birth date as a French user types it: day, month and year separated by "/", "-" or ".",
// day and month of one or two digits, the year of four digits or of two (then the latest year
// ending so whose date is not after aujourdhui, today when invalid). Written back "jj/mm/aaaa";
// empty when the text is no date.
QString normaliserDate(const QString& texte, const QDate& aujourdhui = QDate());

}  // namespace fiche
