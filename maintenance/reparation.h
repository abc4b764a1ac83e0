#pragma once
// Repair and compaction of Contact.mdb. SQLite's integrity check stands for the Windows engine's
// repair and VACUUM INTO for its compaction. The repair never writes to Contact.mdb: a sound
// database is compacted into New.mdb; a damaged one has its readable rows copied, table by
// table, into New.mdb, and the rows of a table that cannot be walked are read from the file's
// intact pages. Only when New.mdb is whole, checked and flushed does the swap begin: the old
// file is kept under the name Ancien_repare_Contact.mdb by a link, then New.mdb replaces
// Contact.mdb in one rename. Contact.mdb exists, whole, at every instant.
#include <QString>
#include <functional>
#include <optional>

#include "platform/recordset.h"

class QWidget;

namespace reparation {

inline const QString kBase = QStringLiteral("Contact.mdb");
inline const QString kNouvelle = QStringLiteral("New.mdb");
inline const QString kAncienne = QStringLiteral("Ancien_repare_Contact.mdb");

enum class Issue {
  Termine,         // sound database, compacted
  Recuperee,       // damaged database: its readable rows are in the new Contact.mdb
  DossierInconnu,  // no absolute DataContact folder: nothing is touched
  BaseAbsente,     // no Contact.mdb in the folder
  Interrompue,     // no Contact.mdb, but the copy of an interrupted repair: to be finished first
  BaseWindows,     // a Jet file: Contact upgrades it first
  Ouverte,         // another program has the database open
  Irrecuperable,   // damaged beyond what can be read: nothing changed
  Echec,           // an engine error while copying or compacting: nothing changed
  CopieInvalide,   // New.mdb failed its check: removed, nothing changed
  EchecFichier,    // a file step failed (Contact.mdb still in place, whole)
};

struct Resultat {
  Issue issue = Issue::Echec;
  QString base;                       // the database worked on
  std::optional<ErreurBase> erreur;   // Irrecuperable, Echec
  QString fichier;                    // EchecFichier: the file of the step that failed
  QString action;                     // EchecFichier: "supprimé", "renommé", "écrit"
  QString detail;
  int contactsDouteux = 0;            // Recuperee: contacts read from pages that may be free (deleted)
  int lignesEcartees = 0;             // Recuperee: rows read but not written (damaged, not fitting)
  bool pertes = false;                // Recuperee: some rows may be missing
  bool pertesContacts = false;        // Recuperee: some of them may be contacts
  int contacts = 0;                   // Recuperee: contacts in the new database
};

// The steps "Réparer" then "Compacter" are announced through etape as they begin.
Resultat reparerEtCompacter(const QString& dossier, const std::function<void(const QString&)>& etape = {});

// Whether a folder may be worked on: absolute, a DataContact folder, existing.
bool dossierValable(const QString& dossier);

// A repair stopped between its renames by an older version: no Contact.mdb, but the database
// kept as Ancien_repare_Contact.mdb (and New.mdb, most often).
bool reparationInterrompue(const QString& dossier);

enum class Achevement { Nouvelle, Ancienne, Occupee, Echec };
// Puts a Contact.mdb back: New.mdb when it passes the check, else the kept database (linked,
// so that it stays under its backup name too). detail: why it failed.
Achevement acheverReparation(const QString& dossier, QString* detail = nullptr);

// What every program that opens the database runs first: an interrupted repair is told and
// the user may finish it. True when the database may be opened (nothing was interrupted, or
// the repair was finished); false when it stays to be finished (the user was told).
bool verifierReparation(const QString& dossier, QWidget* proprietaire);

// Empty, or how many of the contacts that came back may be deleted ones: ", dont 3 pourraient
// être des contacts effacés" (", dont 1 pourrait être un contact effacé").
QString texteEffaces(const Resultat& r);

// For tests: called before each step that writes a file ("copie" into New.mdb, "suppression"
// of the previous backup, "sauvegarde" of the database under its backup name, "remplacement"
// of Contact.mdb by New.mdb), and before the check of New.mdb ("controle"); false makes the
// step fail as a full disk or a refused rename would, or the check find New.mdb unsound.
namespace essai {
inline std::function<bool(const QString& etape)> avantEtape;
}

}  // namespace reparation
