/*
 * Turns the day's due alerts into what the window shows, and settles beforehand whether there is
 * anything to show. preparer gathers settings, notes and the due list into one Depart; its text
 * and its mark both come from that same list, so they agree with each other. An early return
 * leaves the text empty and baseLue false. ecrireTheme works apart from this, going back to the
 * settings file at each call instead of relying on what preparer read.
 */
#include "alerttool/listealertes.h"

#include <QFileInfo>

#include "alerts/calendrier.h"
#include "common/fichierschemin.h"
#include "notes/fichiersnotes.h"
#include "platform/lignefichier.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace ulbo {

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QChar kInsecable(0x00A0);
}  // namespace

QString LigneAlerte(const echeances::Echeance& e) {
  const int n = e.joursRestants;
  QString l = CRLF + CRLF + e.nom + QStringLiteral("  :") + CRLF + e.typeAlerte;
  if (n == 0)
    l += QStringLiteral(" aujourd'hui");
  else
    l += QStringLiteral(" dans %1 %2").arg(n).arg(n == 1 ? QStringLiteral("jour") : QStringLiteral("jours"));
  l += QStringLiteral(", ");
  // Today's date takes a blank where other days take "le ", so two blanks follow the comma:
  // "aujourd'hui,  mercredi 16 déc. 2026".
  l += n == 0 ? QStringLiteral(" ") : QStringLiteral("le ");
  l += calendrier::DateLongue(e.dateEvenement);
  l += QStringLiteral("   ");
  if (e.afficherAge) l += echeances::TexteAge(e.ddn, e.dateEvenement);
  // The same limit of 2 stands in marqueVisible; change both together, or the mark and the
  // warnings in the text will disagree.
  if (n <= 2) {
    l += QStringLiteral("    (ATTENTION, ");
    if (n == 0)
      l += QStringLiteral("AUJOURD'HUI") + kInsecable + QStringLiteral("!)");
    else
      l += QStringLiteral("dans %1 %2").arg(n).arg(n == 1 ? QStringLiteral("JOUR") : QStringLiteral("JOURS")) +
           kInsecable + QStringLiteral("!)");
  }
  return l;
}

QString TexteAlertes(const QList<echeances::Echeance>& liste) {
  QString t;
  for (const echeances::Echeance& e : liste) t += LigneAlerte(e);
  return t;
}

bool marqueVisible(const QList<echeances::Echeance>& liste) {
  for (const echeances::Echeance& e : liste)
    if (e.joursRestants <= 2) return true;
  return false;
}

QString TexteDate(const QDate& aujourdhui) {
  return QStringLiteral("Aujourd'hui  ") + aujourdhui.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" :");
}

Theme themeAlerte(int aspect) {
  static const std::array<Theme, kNombreThemes> themes{{
      {QColor(48, 126, 173), QColor(255, 255, 0)},
      {QColor(0, 0, 0), QColor(255, 255, 255)},
      {QColor(255, 255, 215), QColor(0, 0, 255)},
      {QColor(238, 233, 213), QColor(255, 0, 0)},
      {QColor(0, 0, 64), QColor(255, 255, 0)},
      {QColor(255, 255, 255), QColor(192, 0, 0)},
  }};
  // The array's operator[] checks no bounds, so the index is tested first: 9 or -1 gives theme 0.
  return themes[aspect >= 0 && aspect < kNombreThemes ? aspect : 0];
}

Depart preparer(const QDate& aujourdhui) {
  Depart d;
  d.jour = aujourdhui;
  d.options = alarme::lire().value_or(alarme::Options{});
  const notes::LectureNotes lues = notes::lireNotes();
  const notes::Options memorette = notes::lireOptions();

  const QString dossier = chemins::dossierBaseEnUsage();
  if (dossier.isEmpty() || !chemins::dossierBaseValable(dossier)) return d;
  // The tool's only connection: its wait for a lock is the log-on's.
  Connexion::setAttenteVerrou(kAttenteVerrou);
  try {
    Connexion c;
    c.setFichier(systeme::chemin(dossier, QStringLiteral("Contact.mdb")));
    d.echeances = echeances::listeEcheances(c, aujourdhui);
  } catch (const ErreurBase& e) {
    // Damaged, locked or not a database: the tool ends as without one; Contact tells why.
    d.echeances.clear();
    d.reparationEnCours = e.numero() == ErreurBase::ReparationEnCours;
    return d;
  }
  // Set only once the query has succeeded, which tells an empty due list from a database that was
  // not read.
  d.baseLue = true;
  d.texteAlertes = TexteAlertes(d.echeances);
  d.marque = marqueVisible(d.echeances);

  // Notes read from no file are never due.
  bool noteDue = false;
  if (lues.etat == notes::Etat::Lu)
    for (const notes::Note& n : lues.notes) noteDue = noteDue || notes::NoteEchue(n, aujourdhui);
  // Does not depend on the due list: a due note can start Memorette on a day without alerts.
  d.lancerMemorette = memorette.associer == 1 && noteDue;
  return d;
}

EcritureTheme ecrireTheme(int aspect, QString* detail) {
  const QString chemin = alarme::fichier();
  // Stays at its default values when examiner finds no file, which then become the start options
  // written.
  alarme::Options o;
  // Read again: never written over what does not read (its values would be lost).
  const alarme::Lecture lu = alarme::examiner(chemin);
  if (lu.illisible()) return EcritureTheme::Illisible;
  if (lu.options) {
    if (lu.options->ancienneForme) return EcritureTheme::AncienneForme;
    o = *lu.options;
  }
  // With "0,1,4" in the file and aspect 2, "0,1,2" is written.
  o.aspectAlerte = aspect;
  return alarme::ecrire(o, detail, chemin) ? EcritureTheme::Ecrit : EcritureTheme::Refusee;
}

}  // namespace ulbo
