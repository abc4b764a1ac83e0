#pragma once
// The sticky notes' files and their due rule, without any window: Memorette reads and writes
// them, Alerte reads Memorette.txt and applies NoteEchue to decide whether to start Memorette.
//
// Memorette.txt (program folder, Windows-1252, CR LF): three lines, notes 1 to 3, each
//   <date>,"<text>"   the date is nothing at all when the note has none, else a quoted text
// A double quote inside a quoted item is written doubled and read back single; a line break
// inside a text stays inside its quotes (CR LF in the file, "\n" in memory). Commas and line
// ends both separate items, so a file spread differently over lines reads the same; missing
// items read as no date and empty text. A note holding a character that Windows-1252 cannot
// hold makes the whole file UTF-8 (read back as UTF-8 when its bytes are valid UTF-8).
//
// Memorette.cfg (program folder): one line of 18 numbers, decimals with a point whatever the
// locale: font sizes of notes 1-3, tops, lefts, heights, widths (twips), on-top settings
// (-1 on top, -2 not). Reading stops at the first item that is no number; the items before it
// are used, the others keep their defaults; an out-of-range value keeps its default.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

#include "platform/cp1252.h"

class QWidget;

namespace notes {

// One note: its display date exactly as typed (nullopt: the note has no date) and its text.
struct Note {
  std::optional<QString> date;
  QString texte;
  bool operator==(const Note&) const = default;
};
using TroisNotes = std::array<Note, 3>;

inline const QString kPromptDate = QStringLiteral("Date d'affichage");

// Path of Memorette.txt and Memorette.cfg in the program folder.
QString cheminNotes();
QString cheminConfig();

// ---- Memorette.txt
TroisNotes analyserNotes(const QString& texte);
QString formaterNotes(const TroisNotes& n);
// Bytes of the file: Windows-1252, or UTF-8 when a text holds what Windows-1252 cannot.
QByteArray encoderNotes(const TroisNotes& n);
TroisNotes decoderNotes(const QByteArray& octets);

// Illisible: the file is there but not read in its own form (empty, binary bytes, UTF-16,
// another file's text, too large, unreadable, a folder, a pipe, a link to nothing).
enum class Etat { Absent, Lu, Illisible };
struct LectureNotes {
  Etat etat = Etat::Absent;
  TroisNotes notes;  // three empty notes unless Lu
  cp1252::Forme forme = cp1252::Forme::Absent;  // why, when Illisible
  QString erreur;    // the system's reason when Illisible, when it gave one
};
LectureNotes lireNotes(const QString& chemin = cheminNotes());
// Rewrites the file whole (QSaveFile); false with the system's reason in erreur.
bool ecrireNotes(const TroisNotes& n, QString* erreur = nullptr, const QString& chemin = cheminNotes());

// ---- Due rule
// A typed date read day first (French): d/m/y, d-m-y, d.m.y (two-digit years 00-29 are
// 20xx, 30-99 19xx), d/m (this year), y-m-d, "25 décembre 2024", "3 janv" (month names and
// unambiguous abbreviations, accents optional), each optionally followed by a time hh:mm[:ss];
// a time alone is 30/12/1899 at that time. nullopt when it is no date.
std::optional<QDateTime> convertirDate(const QString& texte, const QDate& aujourdhui = QDate::currentDate());

// A note is shown at start when its date is empty or has come (a date with a time of day
// comes the next day), and its text is not empty (spaces count as text). A date that reads
// as no date makes the note due whatever its text, as the notes always did.
bool NoteEchue(const std::optional<QString>& date, const QString& texte,
               const QDate& aujourdhui = QDate::currentDate());
inline bool NoteEchue(const Note& n, const QDate& aujourdhui = QDate::currentDate()) {
  return NoteEchue(n.date, n.texte, aujourdhui);
}

// ---- Memorette.cfg
struct Config {
  std::array<double, 3> taillePolice{15.75, 15.75, 15.75};  // points
  std::array<int, 3> posHaut{210, 4950, 3990};               // twips
  std::array<int, 3> posGauche{1515, 210, 8115};
  std::array<int, 3> hauteur{2940, 2940, 2940};
  std::array<int, 3> largeur{5250, 5250, 5250};
  std::array<int, 3> insererApres{-2, -2, -2};               // -1 on top, -2 not
  bool operator==(const Config&) const = default;
};
inline constexpr double kPoliceMin = 1.0;
inline constexpr double kPoliceMax = 96.0;
// Geometry in twips; wider than 16 bits so that a second or large screen fits.
inline constexpr int kTwipsMax = 1000000;

// Reads what the text holds over the defaults; itemsLus (when given) receives how many
// items were taken from the text.
Config analyserConfig(const QString& texte, int* itemsLus = nullptr);
QString formaterConfig(const Config& c);
// Read through reglages::memoretteCfg(), without a word: present when it was read in its own form
// (forme says why not; the defaults apply then).
struct LectureConfig {
  bool present = false;
  Config config;
  int itemsLus = 0;
  cp1252::Forme forme = cp1252::Forme::Absent;
  bool horsLimites = false;  // a value out of its range took its default
};
LectureConfig lireConfig(const QString& chemin = cheminConfig());
// Writes the values changed since lireConfig, the file read again; false, erreur in the user's
// words, when it could not be read (nothing written) or written.
bool ecrireConfig(const Config& c, QString* erreur = nullptr, const QString& chemin = cheminConfig());

// ---- Memorette.ini (program folder): "LancerMemoretteDW,AssocierMemorette", written by Contact's
// two sticky-notes menus. A missing file, a missing item or a value other than 0 or 1 reads as 0.
struct Options {
  int lancerDW = 0;  // 1: Memorette starts with the session
  int associer = 0;  // 1: Alerte starts Memorette when a note is due
};
QString cheminOptions();
// Read through reglages::memoretteIni(): a file not of its own form reads as both 0. Without a
// word (Alerte, at the session's start).
Options lireOptions(const QString& chemin = cheminOptions());
// The same at Contact's start, told once when the file is not of its own form.
Options lireOptionsOuSignaler(QWidget* parent = nullptr);
// Writes the options that differ between avant (what the program held) and apres, into the file
// read again; false, pourquoi in the user's words, when it could not be read (nothing written)
// or written.
bool ecrireOptions(const Options& avant, const Options& apres, QString* pourquoi = nullptr);

}  // namespace notes
