#pragma once
// The alert due rule and the due list, shared by Contact (the manual search of the alert
// editor) and the alert tool Alerte: one copy, in the rules library, free of windows.
//
// The alert tool calls, in this order:
//   const QString dossier = chemins::dossierBaseEnUsage();    // common/fichierschemin.h
//   (empty, or no Contact.mdb in it: end without a word)
//   Connexion c; c.setFichier(systeme::chemin(dossier, "Contact.mdb"));
//   const QList<echeances::Echeance> l = echeances::listeEcheances(c, echeances::aujourdhui());
//   each Echeance: nom, typeAlerte, joursRestants, dateEvenement (calendrier::DateLongue),
//   afficherAge and TexteAge(ddn, dateEvenement) for the age.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Connexion;

namespace echeances {

// Today's date for every caller of the rule; fixerAujourdhui lets a test choose it (an
// invalid date gives the system's date back).
QDate aujourdhui();
void fixerAujourdhui(const QDate& jour);

// What AlerteEchue says of one alert on one day.
struct Resultat {
  bool due = false;
  int joursRestants = 0;  // days from today to dateEvenement; 0 the event is today
  QDate dateEvenement;    // the occurrence counted to
};

// The due rule of one alert. date: ListeAlerte.Date (a date, an ISO "aaaa-mm-jj" text or a
// "jj/mm/aaaa" text; Null, empty or unreadable: never due). annuelle: the day and month come
// back every year (a 29 February falls on 28 February in other years). joursAvance is taken
// as an unsigned 8-bit number G. Due when 0 <= joursRestants <= G; an annual alert of the
// first G days of January counts, late in December, to the next year's occurrence.
Resultat AlerteEchue(const QVariant& date, bool annuelle, int joursAvance, bool genererAlerte, const QDate& aujourdhui);

// The alerts of the people and event types still available, with the person and the type,
// ordered by stored date (then by key). Positions: 0 ListeAlerte.ID, 1 Nom (person key),
// 2 Alerte (type key), 3 Date, 4 Annuelle, 5 AfficherAge, 6 JoursAvance, 7 GenererAlerte,
// 8 Listecoal.Nom, 9 Listecoal.DDN, 10 Alerte.Type_alerte, 11 Listecoal.ID and 12 Alerte.ID
// (Null for an alert whose person or type is not found: listeEcheances passes it over once the
// tables are found whole, and tells them damaged otherwise).
extern const QString kRequete;

// One due alert.
struct Echeance {
  qint64 id = 0;        // ListeAlerte.ID
  qint64 personne = 0;  // Listecoal.ID
  qint64 type = 0;      // Alerte.ID
  QDate date;           // the stored date
  bool annuelle = false;
  bool afficherAge = false;
  int joursAvance = 0;
  QString nom;          // Listecoal.Nom as stored
  QVariant ddn;         // Listecoal.DDN (Null, "" or "jj/mm/aaaa")
  QString typeAlerte;   // Alerte.Type_alerte as stored
  int joursRestants = 0;
  QDate dateEvenement;
};

// The due list of the database file of c (set with Connexion::setFichier; opened here when it
// is not) on the day aujourdhui, in the order of kRequete. maximum > 0 stops after that many
// due alerts (the manual search asks for one). ErreurBase when the database cannot be read.
QList<Echeance> listeEcheances(Connexion& c, const QDate& aujourdhui, int maximum = 0);

// The age told with an alert, at the event's day: "(1 an)", "(A ans)" from one year on, else
// "(M mois)"; whole years and months counted as the contact card counts them (one less before
// the birthday or the month's day). Empty for a Null, empty or unreadable birth date and for a
// birth after the event.
QString TexteAge(const QVariant& ddn, const QDate& jourEvenement);

}  // namespace echeances
