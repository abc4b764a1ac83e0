/*
 * Finds first names and days in the lines of Saints.txt and shows the answers in message boxes.
 * The two name-day commands ask their question, read the file anew through lireSaints, then search
 * its lines: chercherPrenom goes from a name to its line, ligneDuJour from a day to its line. noms
 * and texteDate cut the found line into what is shown. The holiday command needs no file and takes
 * its list from calendrier::JoursFeries.
 */
#include "alerts/fetes.h"

#include <algorithm>

#include "alerts/calendrier.h"
#include "platform/erreurs.h"
#include "alerts/echeances.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/systeme.h"

namespace fetes {

namespace {
const QString LF = QStringLiteral("\n");
const QString kSeparateur = QStringLiteral(" - ");
const QString kTitreFete = QStringLiteral("Fête de ...");
const QString kErreurDate = QStringLiteral("Erreur date");

// Both sides of a name comparison go through this key, so "élodie" and "Elodie" meet as "ELODIE".
QString cle(const QString& t) { return calendrier::SansAccents(t).toUpper(); }

// The leading number of a text (Val): 0 without one.
int valeur(const QString& t) {
  // Stops at the first character that is no digit; with none in front, toInt of the empty text
  // gives 0.
  int fin = 0;
  while (fin < t.size() && t[fin].isDigit()) ++fin;
  return t.left(fin).toInt();
}
}  // namespace

bool ligneDuFichier(const QString& ligne) {
  if (ligne.size() < 9) return false;
  for (QChar c : ligne)
    if (c.unicode() < 0x20 && c != QLatin1Char('\t')) return false;
  // Compared with '0' to '9' because isDigit would also accept the digits of other scripts.
  // Indexes 1 to 4 are positions 2 to 5 of the layout.
  for (int i = 1; i <= 4; ++i)
    if (ligne[i] < QLatin1Char('0') || ligne[i] > QLatin1Char('9')) return false;
  const int jour = ligne.mid(1, 2).toInt(), mois = ligne.mid(3, 2).toInt();
  return jour >= 1 && jour <= 31 && mois >= 1 && mois <= 12;
}

std::optional<QStringList> lireSaints(QWidget* parent) {
  const QString chemin = systeme::fichierProgramme(QStringLiteral("Saints.txt"));
  if (erreurs::reglagesIllisibles(chemin, cp1252::kLimiteListe, parent)) return std::nullopt;
  cp1252::Lecture etat = cp1252::Lecture::Absent;
  auto lignes = cp1252::lireLignes(chemin, cp1252::kLimiteListe, cp1252::kLigneListe, &etat);
  // A missing file ends the read here; one found damaged goes on, so that the message below is
  // given.
  if (!lignes && etat != cp1252::Lecture::Endommage) return std::nullopt;
  // Empty, binary bytes, another file's text: no day of it can be found. A file that lacks some
  // days is the user's choice, and says nothing.
  if (!lignes || std::none_of(lignes->cbegin(), lignes->cend(), ligneDuFichier)) {
    // all_of holds on a list without lines, so a file of no lines counts as empty just like one of
    // blank lines. A failed read leaves vide false.
    const bool vide = lignes && std::all_of(lignes->cbegin(), lignes->cend(), [](const QString& l) { return l.trimmed().isEmpty(); });
    erreurs::reglagesEndommages(chemin, vide, parent);
    return std::nullopt;
  }
  return lignes;
}

// Eight characters stand before the names and one after them: a line of 20 characters gives the 11
// from index 8. A line of nine gives an empty text.
QString noms(const QString& ligne) { return ligne.size() < 9 ? QString() : ligne.mid(8, ligne.size() - 9); }

QString sansPrefixe(QString texte) { return texte.remove(QStringLiteral("St(e) ")); }

std::optional<Prenom> chercherPrenom(const QStringList& lignes, const QString& prenom) {
  const QString p = cle(prenom);
  for (const QString& l : lignes) {
    const QString n = noms(l);
    // A quick filter before the line is split. It lets too much through, as "ANNE" is contained in
    // "JEANNE"; the comparison of whole names below decides.
    if (n.isEmpty() || !cle(n).contains(p)) continue;
    // The separator has its blanks, so a hyphenated name such as "Jean-Pierre" stays in one piece.
    for (const QString& nom : n.split(kSeparateur))
      if (cle(sansPrefixe(nom)) == p) return Prenom{l, sansPrefixe(nom)};
  }
  return std::nullopt;
}

QString texteDate(const QString& ligne) { return ligne.mid(1, 2) + QStringLiteral("  ") + calendrier::NomMois(ligne.mid(3, 2)); }

std::optional<QString> ligneDuJour(const QStringList& lignes, const QString& jjmm) {
  for (const QString& l : lignes)
    if (l.size() >= 9 && l.mid(1, 4) == jjmm) return l;
  return std::nullopt;
}

void mnuJF_Click(QWidget* parent) {
  const auto r = dialogues::saisie(QStringLiteral("Pour l'année... yyyy ?"), QStringLiteral("Jours fériés"),
                                   QString::number(echeances::aujourdhui().year()), parent);
  if (!r || r->size() != 4) return;
  QString texte = QStringLiteral("Liste des 13 jours fériés de l'année ") + *r + QStringLiteral(" :") + LF + LF;
  // Each holiday ends with ";", so the split yields a last empty part, which shows as a blank
  // line.
  for (const QString& jour : calendrier::JoursFeries(*r).split(QLatin1Char(';'))) texte += jour + LF;
  dialogues::information(texte, {}, parent);
}

void mnuDate_Click(QWidget* parent) {
  const auto r = dialogues::saisie(LF + LF + QStringLiteral("Prénom pour lequel on recherche la date de fête"), kTitreFete,
                                   {}, parent);
  if (!r || r->isEmpty()) return;
  const auto lignes = lireSaints();
  if (!lignes) return;
  const auto trouve = chercherPrenom(*lignes, *r);
  if (!trouve) {
    dialogues::message(QStringLiteral("Prénom inconnu dans la liste !"), dialogues::Icone::Critique,
                       dialogues::Boutons::OK, {}, parent);
    return;
  }
  // The prefix goes before toUpper, since the removal heeds letter case and would not find it in
  // capitals. One call removes it from all the names of the line.
  dialogues::message(sansPrefixe(noms(trouve->ligne)).toUpper(), dialogues::Icone::Aucune, dialogues::Boutons::OK,
                     QStringLiteral("Prénoms usuels fêtés à la même date"), parent);
  dialogues::message(QStringLiteral("Les  \"") + trouve->nom.toUpper() + QStringLiteral("\"  seront honoré(e)s le ") + LF +
                         LF + QString(12, QLatin1Char(' ')) + texteDate(trouve->ligne),
                     dialogues::Icone::Information, dialogues::Boutons::OK, QStringLiteral("DATE de FETE"), parent);
}

void mnuFete_Click(QWidget* parent) {
  const auto r = dialogues::saisie(LF + LF + QStringLiteral("Qui fête -t- on ce jour ?... jjmm"), kTitreFete, {}, parent);
  if (!r || r->isEmpty()) return;
  // It returns nothing, which lets "return avertir(...)" show the message and leave the command in
  // one statement.
  auto avertir = [&](const QString& t, dialogues::Icone icone) {
    dialogues::message(t, icone, dialogues::Boutons::OK, kErreurDate, parent);
  };
  if (r->size() != 4) return avertir(QStringLiteral("Mauvais format de date ?"), dialogues::Icone::Exclamation);
  if (valeur(r->left(2)) > 31 || valeur(r->mid(2, 2)) < 1)
    return avertir(QStringLiteral("Erreur dans l'écriture de la date ?"), dialogues::Icone::Exclamation);
  const auto lignes = lireSaints();
  if (!lignes) return;
  // The four characters typed are compared as text with the line, so the day and month need their
  // leading zeros: "0107", not "107".
  const auto ligne = ligneDuJour(*lignes, *r);
  if (!ligne) return avertir(QStringLiteral("Erreur dans l'inscription de la date !"), dialogues::Icone::Critique);
  QString texte = QStringLiteral("Le ") + r->left(2) + QStringLiteral("  ") + calendrier::NomMois(ligne->mid(3, 2)) +
                  QStringLiteral(", on honore les :") + LF + LF;
  for (const QString& nom : noms(*ligne).split(kSeparateur)) texte += sansPrefixe(nom) + LF;
  // Shown in its place at once (no keystrokes sent to move it).
  dialogues::message(texte, dialogues::Icone::Information, dialogues::Boutons::OK, kTitreFete, parent);
}

}  // namespace fetes
