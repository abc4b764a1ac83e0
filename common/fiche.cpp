/*
 * Holds the rules a contact's form applies to its data: who may see the contact, which details are
 * shown, and how dates and ages are read. The display part hides a label without text along with
 * the controls that go with it. The date functions return an empty string for input they cannot
 * use, and take the current day when none valid is given.
 */
#include "common/fiche.h"

#include "common/age.h"

#include <QLabel>
#include <QRegularExpression>

namespace fiche {

bool contactVisible(const QVariant& dataProt, const QString& utilisateur) {
  // Null is a public contact: it was listed for nobody before, and then nobody could reach it.
  const QString m = dataProt.isNull() ? QString() : dataProt.toString();
  // The comparison is case-sensitive: "u1" is seen by user "u1" alone, "u1$" by everyone.
  return m.isEmpty() || m == utilisateur || m.endsWith(QLatin1Char('$'));
}

namespace {

bool rempli(const QLabel* l) { return l && !l->text().isEmpty(); }
void montrer(QWidget* w, bool visible) {
  if (w) w->setVisible(visible);
}

}  // namespace

void AfficherCoordonnees(const Coordonnees& c) {
  for (int i = 0; i < 4; ++i) {
    // A missing label skips its whole row, whose button and magnifiers stay as they are.
    if (!c.carte[i]) continue;
    const bool v = rempli(c.carte[i]);
    c.carte[i]->setVisible(v);
    // The fourth row has no dial button.
    if (i < 3) montrer(c.cmdTel[i], v && c.numerotationActive);
    montrer(c.loupeTitre[i], v);
    montrer(c.loupeNumero[i], v);
  }
  if (c.LblMail) c.LblMail->setVisible(rempli(c.LblMail));
  // Only the label in use is touched; the other address label keeps its state.
  QLabel* adresse = c.adresseImportee ? c.LblAdresseR : c.LblAdresse;
  if (adresse) adresse->setVisible(rempli(adresse));
  if (c.LblWeb) c.LblWeb->setVisible(rempli(c.LblWeb));
}

QDate lireDate(const QString& texte) { return age::lireDate(texte); }

QString normaliserDate(const QString& texte, const QDate& aujourdhui) {
  // One separator throughout: "5/3-80" is a slip, not a date.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4}|\\d{2})\\s*$"));
  const QRegularExpressionMatch m = re.match(texte);
  if (!m.hasMatch()) return {};
  const int j = m.captured(1).toInt(), mois = m.captured(3).toInt();
  int an = m.captured(4).toInt();
  if (m.captured(4).size() == 2) {
    const QDate ce = aujourdhui.isValid() ? aujourdhui : QDate::currentDate();
    // With today 10/05/2024, "5/3/24" gives 2024, while "5/3/80" gives 2080, which is in the
    // future, and so 1980.
    an += ce.year() - ce.year() % 100;
    // The latest such date not in the future; a 29 February is looked for a century earlier.
    if (!QDate(an, mois, j).isValid() || QDate(an, mois, j) > ce) an -= 100;
  }
  // Rejects impossible days such as 31/02; four-digit years are kept, even future ones.
  const QDate d(an, mois, j);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString CalculAge(const QVariant& dateNaissance, const QDate& aujourdhui) {
  if (dateNaissance.isNull()) return {};
  const QString texte = dateNaissance.toString();
  if (texte.isEmpty()) return {};
  const QDate naissance = lireDate(texte);
  const QDate ce = aujourdhui.isValid() ? aujourdhui : QDate::currentDate();
  if (!naissance.isValid() || naissance > ce) return {};
  const int m = age::moisRevolus(naissance, ce);
  const int ans = m / 12;
  // 30 completed months give "2 ans", 11 give "11 mois".
  if (ans >= 1) return QString::number(ans) + QStringLiteral(" ans");
  return QString::number(m) + QStringLiteral(" mois");
}

}  // namespace fiche
