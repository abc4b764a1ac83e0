#pragma once
// Name days (Saints.txt of the program folder) and public holidays: the rules over the lines
// of the file, and the three commands of the main window's menu "Fêtes".
//
// A line of Saints.txt: position 1 not read, 2-3 the day, 4-5 the month, 6-8 not read, then
// the names separated by " - " up to the next-to-last character. A name may carry "St(e) ".
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace fetes {

// A line of the file's layout: nine characters or more, no control character, a day of 01 to
// 31 and a month of 01 to 12 in positions 2-5.
bool ligneDuFichier(const QString& ligne);
// The lines of Saints.txt; nullopt when it is missing, or told (once a run) when it cannot be
// read or no line of it has the layout (empty, binary bytes, another file's text).
std::optional<QStringList> lireSaints(QWidget* parent = nullptr);

// The names part of a line; empty for a line shorter than nine characters.
QString noms(const QString& ligne);
// A name or a names part without its "St(e) ".
QString sansPrefixe(QString texte);

// The first line naming this first name whole, accents and letter case aside.
struct Prenom {
  QString ligne;
  QString nom;  // the matching name without "St(e) ", as stored
};
std::optional<Prenom> chercherPrenom(const QStringList& lignes, const QString& prenom);
// "jj  Mois" of a line.
QString texteDate(const QString& ligne);
// The first line of the day "jjmm" (positions 2-5 exactly).
std::optional<QString> ligneDuJour(const QStringList& lignes, const QString& jjmm);

// The commands.
void mnuJF_Click(QWidget* parent);
void mnuDate_Click(QWidget* parent);
void mnuFete_Click(QWidget* parent);

}  // namespace fetes
