#include "alerts/echeances.h"

#include <QSqlQuery>

#include "common/age.h"
#include "platform/recordset.h"

namespace echeances {

namespace {
QDate g_aujourdhui;

// The day and month of d in year annee; a 29 February that the year lacks becomes the 28th.
QDate dansAnnee(const QDate& d, int annee) {
  const QDate r(annee, d.month(), d.day());
  return r.isValid() ? r : QDate(annee, d.month(), d.day() - 1);
}
}  // namespace

QDate aujourdhui() { return g_aujourdhui.isValid() ? g_aujourdhui : QDate::currentDate(); }
void fixerAujourdhui(const QDate& jour) { g_aujourdhui = jour; }

Resultat AlerteEchue(const QVariant& date, bool annuelle, int joursAvance, bool genererAlerte, const QDate& d) {
  Resultat r;
  if (!genererAlerte) return r;
  if (date.isNull() || (date.typeId() == QMetaType::QString && date.toString().trimmed().isEmpty())) return r;
  const QDate stockee = Connexion::versDate(date);
  if (!stockee.isValid()) return r;
  const int g = static_cast<quint8>(joursAvance);
  const int y = d.year();
  QDate e = annuelle ? dansAnnee(stockee, y) : stockee;
  int n = static_cast<int>(d.daysTo(e));
  if (annuelle && e.addDays(-g).year() == y - 1) {
    const int a = static_cast<int>(d.daysTo(QDate(y + 1, 1, 1)));
    const int b = static_cast<int>(QDate(y, 1, 1).daysTo(e));
    if (a < 365 - g || a > 366) {
      n = a + b;
      e = dansAnnee(stockee, y + 1);
    }
  }
  r.due = n >= 0 && n <= g;
  r.joursRestants = n;
  r.dateEvenement = e;
  return r;
}

// Outer joins: an alert whose person or type is not found comes out too, to be told apart from a
// person or type that a garbled page hides.
const QString kRequete = QStringLiteral(
    "SELECT ListeAlerte.*, Listecoal.Nom, Listecoal.DDN, Alerte.Type_alerte, Listecoal.ID, Alerte.ID FROM "
    "ListeAlerte LEFT JOIN Listecoal ON Listecoal.ID = ListeAlerte.Nom LEFT JOIN Alerte ON Alerte.ID = "
    "ListeAlerte.Alerte where (Listecoal.ID IS NULL or Listecoal.Disponible=True) and (Alerte.ID IS NULL or "
    "Alerte.Disponible=True) ORDER BY ListeAlerte.Date, ListeAlerte.ID");

QList<Echeance> listeEcheances(Connexion& c, const QDate& jour, int maximum) {
  QList<Echeance> l;
  QSqlQuery q = c.requete(kRequete);
  bool verifiees = false;
  while (Connexion::suivante(q)) {
    if (q.value(11).isNull() || q.value(12).isNull()) {
      // Its person or its type gone: passed over, once both tables are found whole.
      if (!verifiees) {
        c.verifierTable(QStringLiteral("Listecoal"));
        c.verifierTable(QStringLiteral("Alerte"));
      }
      verifiees = true;
      continue;
    }
    const Resultat r = AlerteEchue(q.value(3), Connexion::versBooleen(q.value(4)), q.value(6).toInt(),
                                   Connexion::versBooleen(q.value(7)), jour);
    if (!r.due) continue;
    Echeance e;
    e.id = q.value(0).toLongLong();
    e.personne = q.value(1).toLongLong();
    e.type = q.value(2).toLongLong();
    e.date = Connexion::versDate(q.value(3));
    e.annuelle = Connexion::versBooleen(q.value(4));
    e.afficherAge = Connexion::versBooleen(q.value(5));
    e.joursAvance = static_cast<quint8>(q.value(6).toInt());
    e.nom = q.value(8).toString();
    e.ddn = q.value(9);
    e.typeAlerte = q.value(10).toString();
    e.joursRestants = r.joursRestants;
    e.dateEvenement = r.dateEvenement;
    l << e;
    if (maximum > 0 && l.size() >= maximum) break;
  }
  return l;
}

QString TexteAge(const QVariant& ddn, const QDate& jourEvenement) {
  if (ddn.isNull()) return {};
  const QDate naissance = Connexion::versDate(ddn);
  if (!naissance.isValid() || !jourEvenement.isValid()) return {};
  // Born on 29 February: in a common year the birthday, and its alert, fall on the 28th.
  QDate n = naissance;
  if (n.month() == 2 && n.day() == 29 && jourEvenement.month() == 2 && !QDate::isLeapYear(jourEvenement.year()))
    n = QDate(n.year(), 2, 28);
  const int m = age::moisRevolus(n, jourEvenement);
  if (m < 0) return {};
  const int a = m / 12;
  if (a >= 1) return QStringLiteral("(%1 %2)").arg(a).arg(a == 1 ? QStringLiteral("an") : QStringLiteral("ans"));
  return QStringLiteral("(%1 mois)").arg(m);
}

}  // namespace echeances
