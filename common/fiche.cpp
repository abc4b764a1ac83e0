#include "common/fiche.h"

#include "common/age.h"

#include <QLabel>
#include <QRegularExpression>

namespace fiche {

bool contactVisible(const QVariant& dataProt, const QString& utilisateur) {
  // Null is a public contact: it was listed for nobody before, and then nobody could reach it.
  const QString m = dataProt.isNull() ? QString() : dataProt.toString();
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
    if (!c.carte[i]) continue;
    const bool v = rempli(c.carte[i]);
    c.carte[i]->setVisible(v);
    if (i < 3) montrer(c.cmdTel[i], v && c.numerotationActive);
    montrer(c.loupeTitre[i], v);
    montrer(c.loupeNumero[i], v);
  }
  if (c.LblMail) c.LblMail->setVisible(rempli(c.LblMail));
  QLabel* adresse = c.adresseImportee ? c.LblAdresseR : c.LblAdresse;
  if (adresse) adresse->setVisible(rempli(adresse));
  if (c.LblWeb) c.LblWeb->setVisible(rempli(c.LblWeb));
}

QDate lireDate(const QString& texte) { return age::lireDate(texte); }

QString CalculAge(const QVariant& dateNaissance, const QDate& aujourdhui) {
  if (dateNaissance.isNull()) return {};
  const QString texte = dateNaissance.toString();
  if (texte.isEmpty()) return {};
  const QDate naissance = lireDate(texte);
  const QDate ce = aujourdhui.isValid() ? aujourdhui : QDate::currentDate();
  if (!naissance.isValid() || naissance > ce) return {};
  const int m = age::moisRevolus(naissance, ce);
  const int ans = m / 12;
  if (ans >= 1) return QString::number(ans) + QStringLiteral(" ans");
  return QString::number(m) + QStringLiteral(" mois");
}

}  // namespace fiche
