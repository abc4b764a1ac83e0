#pragma once
// What the alert tool Alerte does before its window, without any window: the settings it
// reads at start, the due list of the live database, its text, the themes of the list, the
// decision to start Memorette, and the one writer of the theme into Alarme.ini.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <array>

#include "alerts/alarme.h"
#include "alerts/echeances.h"

namespace ulbo {

// How long the log-on waits for a database locked by another program before giving up: a
// read of a few rows never needs more.
inline constexpr int kAttenteVerrou = 2000;

// The line of one due alert, beginning with CR LF CR LF:
//   NOM  :
//   Type dans 2 jours, le vendredi 18 déc. 2026   (76 ans)    (ATTENTION, dans 2 JOURS !)
// (the blank before "!" is a no-break space).
QString LigneAlerte(const echeances::Echeance& e);
// TexteAlertes: the lines of the due alerts in the list's order.
QString TexteAlertes(const QList<echeances::Echeance>& liste);
// The blinking mark is shown when an alert comes in 2 days or less.
bool marqueVisible(const QList<echeances::Echeance>& liste);
// Caption of LblDate: "Aujourd'hui  17/12/2026 :".
QString TexteDate(const QDate& aujourdhui);
inline const QString kTexteEvenements = QStringLiteral("évènement(s) dans les jours à venir");

// The six themes of the list (index = AspectAlerte); the band at the list's left takes the
// list's background.
struct Theme {
  QColor fond;
  QColor texte;
};
inline constexpr int kNombreThemes = 6;
Theme themeAlerte(int aspect);  // theme 0 for a value out of range

// The start of the tool, steps that need no window.
struct Depart {
  QDate jour;                // the day the list was computed for
  alarme::Options options;   // Alarme.ini as read (zeros without the file)
  bool baseLue = false;      // the live database was found and its alerts read
  bool reparationEnCours = false;  // Utile held the database past the wait: the user is told
  QList<echeances::Echeance> echeances;
  QString texteAlertes;      // empty: no window
  bool marque = false;
  bool lancerMemorette = false;  // AssocierMemorette 1 and a note due
};
// Reads Alarme.ini, Memorette.txt and Memorette.ini, finds the live Contact.mdb as Contact's
// start does (the folder of Cheminbase.cfg, else the data folder of CheminData.cfg) and lists
// its due alerts on the day aujourdhui. Without a usable database folder, or when the database
// cannot be opened or read (damaged, locked past kAttenteVerrou), baseLue is false and the
// notes are not looked at: the tool ends without a word, except during a repair by Utile
// (reparationEnCours), which is told as Contact tells it.
Depart preparer(const QDate& aujourdhui);

// The theme command's write: Alarme.ini read again and only its theme changed, so the start
// options written meanwhile by Contact are kept; created with zeros when missing. A file that
// cannot be read, or that still holds the older five-value form (converted at Contact's
// next start), is left as it is. Anything but Ecrit: not written, the reason in detail.
enum class EcritureTheme { Ecrit, Illisible, AncienneForme, Refusee };
EcritureTheme ecrireTheme(int aspect, QString* detail = nullptr);

}  // namespace ulbo
