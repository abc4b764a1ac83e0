#pragma once
// Contact.txt: the contacts carried from one installation to another. One record of 24 lines
// per contact (the name line "*" + NomContact, then 23 columns of Adresse), then one empty
// line; every line ended by CR LF; no header, no quoting. Windows-1252 when every value fits
// (a Windows installation reads it), else UTF-8 behind a byte-order mark.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Connexion;

namespace contacttxt {

inline constexpr int kLignesFiche = 24;
// The Adresse columns of lines 2 to 24 of a record, in the file's order.
QStringList colonnesFichier();

// The whole file for these rows (each the 23 values of colonnesFichier() after the name, as
// the database holds them). A line break inside a value becomes a blank, so that no record
// splits; Null and "" both give an empty line; a Null StyleCP gives "0".
struct Ligne {
  QVariant nom;
  QVariantList valeurs;  // 23, in colonnesFichier() order
};
QString formater(const QList<Ligne>& lignes);

// The rows of Adresse, in table order, that utilisateur may see (the contact list's rule).
QList<Ligne> lignesVisibles(Connexion& base, const QString& utilisateur);

// The file's bytes for this text: Windows-1252 when every character fits and no run of its
// Windows-1252 bytes would read as UTF-8 (the reader would then take the file, or that line,
// for UTF-8), else UTF-8 behind the byte-order mark.
QByteArray encoder(const QString& texte);
// Writes encoder(texte) whole: false and the reason in erreur when it could not.
bool ecrire(const QString& chemin, const QString& texte, QString* erreur);
// The file's bytes; nullopt (and the system's reason in erreur) when it cannot be read or is
// larger than any Contact.txt.
std::optional<QByteArray> lireOctets(const QString& chemin, QString* erreur = nullptr);
// Their text: a marked file is UTF-8; an unmarked one UTF-8 when its bytes are valid UTF-8 (a
// Linux editor's), else Windows-1252. Refused (nullopt, erreur says why): UTF-16; a marked file
// holding bytes that are not UTF-8; an unmarked one that mixes UTF-8 sequences and bytes that
// are not UTF-8 (erreur names the lines of the rarer kind). Lines are counted as analyser does.
std::optional<QString> decoder(const QByteArray& octets, QString* erreur = nullptr);
// Both: nullopt (and the reason in erreur) when the file cannot be read or is refused.
std::optional<QString> lire(const QString& chemin, QString* erreur = nullptr);

// The names of the rows holding a character that Windows-1252 lacks (a name without value as
// an empty text).
QStringList horsWindows(const QList<Ligne>& lignes);
// A contact written although the import refuses it (it would refuse the whole file).
struct Refus {
  QString nom;        // as the file carries it
  QString pourquoi;   // refusNom
};
struct Export {
  int ecrits = 0;
  QStringList horsWindows;  // the file is then UTF-8
  QList<Refus> refuses;
};
// What the export does: the visible rows written to chemin. Throws ErreurBase when the table
// cannot be read.
std::optional<Export> exporter(Connexion& base, const QString& utilisateur, const QString& chemin, QString* erreur);

// One record read back.
struct Fiche {
  int ligne = 0;           // line number of its name line (from 1)
  QString nom;             // without the "*" and the blanks around it (formeFichier)
  QStringList valeurs;     // 23 lines as read
  std::optional<int> styleCP;  // Null for an empty line
  bool listeRouge = false, listeRougeTravail = false, dansAlertes = false;
};
// The longest name the entry dialog's name box takes.
inline constexpr int kLongueurNom = 32767;
// Why the entry dialog would refuse this name (a double quote, nothing but blanks, too long);
// an empty text when it takes it.
QString refusNom(const QString& nom);

// Reads a file's text, whose lines end with CR LF, CR or LF alike. A record cut short by the
// end of the file, a name that the entry dialog refuses, a flag line that is neither "True"
// nor "False", a StyleCP line that is no number from 0 to 255, or a file that does not end
// with its closing empty line is refused: nullopt, and erreur names the line. ignorees
// receives the numbers of the lines passed over outside the records.
std::optional<QList<Fiche>> analyser(const QString& texte, QString* erreur, QList<int>* ignorees = nullptr);

// The merge into Adresse, in one transaction, against the table as it was before it:
// - a record whose name (cleNom) no row bore adds a contact (empty protection marker,
//   DansAlertes False, no notes), each record its own, homonyms of the file included;
// - a record that a row holds as it is (the name as the file carries it, every value it would
//   add) was imported before, or written from that row: nothing is done;
// - a record whose name one row bore, and no other record of the file, only fills that row's
//   empty text columns and, when it held none, its StyleCP with one other than 0 (the export
//   writes 0 for none); its flags and its protection marker never change;
// - any other record completes nothing: several rows ("Martin" twice, or "Dupond" and
//   "DUPOND") or several records bear its name, and which was written from which cannot be
//   told.
// Importing the same file again therefore adds and changes nothing. Each record is counted
// once, in one of the five counts.
struct Bilan {
  int ajoutes = 0;
  int completes = 0;       // known contacts of which a column was filled
  int presents = 0;        // records found as they are
  int rienACompleter = 0;  // the one contact of their name held other values, none in a column it left empty
  int homonymes = 0;       // records left aside: several contacts or records bear their name
  QStringList nomsHomonymes;  // those names, each once, in file order
};
// Throws ErreurBase; the database is then as it was.
Bilan importer(Connexion& base, const QList<Fiche>& fiches);

// A name as the file carries it back: each line break a blank, no blanks at either end.
QString formeFichier(const QString& nom);
// Name match: both in the file's form, upper-cased character by character (simple case
// mapping: "ß" has no capital of its own, so "GROSS" is not "Groß"); accents count.
QString cleNom(const QString& nom);

}  // namespace contacttxt
