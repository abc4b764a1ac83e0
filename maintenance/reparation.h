#pragma once
// Repair and compaction of Contact.mdb. SQLite's integrity check stands for the Windows engine's
// repair and VACUUM INTO for its compaction. The repair never writes to Contact.mdb: a sound
// database is compacted into New.mdb (its contacts whose stored values are not whole marked
// there, other such rows left out); a damaged one has its readable rows copied, table by
// table, into New.mdb: those of the system's tables read from the leaves that their trees were
// checked to own (SQLite's own walk follows a stray pointer without an error), those of any
// other table by SQLite. Only when New.mdb is whole, checked and flushed does the swap begin: the old
// file is kept under the name Ancien_repare_Contact.mdb by a link, then New.mdb replaces
// Contact.mdb in one rename. Contact.mdb exists, whole, at every instant. A Contact.mdb that is a
// symbolic link stays as it is: the file it leads to is replaced in its own folder, and kept
// beside the link as a file of its own, under a name that no other file holds.
#include <QString>
#include <functional>
#include <optional>

#include "platform/recordset.h"

class QWidget;

namespace reparation {

inline const QString kBase = QStringLiteral("Contact.mdb");
inline const QString kNouvelle = QStringLiteral("New.mdb");
inline const QString kAncienne = QStringLiteral("Ancien_repare_Contact.mdb");
// The categories of the contacts a repair got back that may be deleted ones, and of those whose
// values the file could not give whole (or vouch for as theirs).
inline const QString kPeutEtreEfface = QStringLiteral("Peut-être effacé");
inline const QString kPeutEtreAbime = QStringLiteral("Peut-être abîmé");

enum class Issue {
  Termine,         // sound database, compacted
  Recuperee,       // damaged database: its readable rows are in the new Contact.mdb
  DossierInconnu,  // no absolute DataContact folder: nothing is touched
  BaseAbsente,     // no Contact.mdb in the folder
  Interrompue,     // no Contact.mdb, but the copy of an interrupted repair: to be finished first
  BaseWindows,     // a Jet file: Contact upgrades it first
  Ouverte,         // another program has the database open
  Irrecuperable,   // damaged beyond what can be read: nothing changed
  Vide,            // nothing at all to read (an empty file, no table): nothing changed
  Echec,           // an engine error while copying or compacting: nothing changed
  CopieInvalide,   // New.mdb failed its check: removed, nothing changed
  EchecFichier,    // a file step failed (Contact.mdb still in place, whole)
  Illisible,       // the disk failed to read Contact.mdb (no damage of the file): nothing changed
};

struct Resultat {
  Issue issue = Issue::Echec;
  QString base;                       // the database worked on
  std::optional<ErreurBase> erreur;   // Irrecuperable, Echec
  QString fichier;                    // EchecFichier: the file of the step that failed
  QString action;                     // EchecFichier: "supprimé", "renommé", "écrit"
  QString detail;
  bool pertes = false;                // Recuperee, Termine: some rows may be missing
  bool pertesContacts = false;        // Recuperee: some of them may be contacts
  bool pertesAutres = false;          // Recuperee: some of them may be towns, senders or alerts
  int contacts = 0;                   // Recuperee: contacts in the new database
  int contactsDouteux = 0;            // Recuperee: contacts read from pages that may be free (deleted),
                                      // put in the category kPeutEtreEfface
  int contactsAbimes = 0;             // Termine, Recuperee: contacts whose values may not be whole, put in
                                      // the category kPeutEtreAbime
  int contactsEffaces = 0;            // Recuperee: deleted contacts found in the file, left out
  int lignesEcartees = 0;             // Recuperee: rows read but not written (damaged, not fitting);
                                      // Termine: rows of towns, senders or alerts left out, not whole
  QStringList tablesNonReprises;      // Recuperee, Termine: tables of the user's that could not be carried over
  QStringList tablesPartielles;       // Recuperee, Termine: tables of the user's carried over in part
  QString misDeCote;                  // the previous backup failed the check: its new name
  QString conservee = kAncienne;      // the name the database as it was is kept under
};

// The steps "Réparer" then "Compacter" are announced through etape as they begin.
Resultat reparerEtCompacter(const QString& dossier, const std::function<void(const QString&)>& etape = {});

// What Utile tells after a repair that read a damaged database (Recuperee): what came back,
// how many contacts ("aucun contact n'a été récupéré", "1 contact a été récupéré", "2 contacts
// ont été récupérés"), how many of them may be deleted ones ("dont 2 pourraient être des contacts
// effacés, classés dans la catégorie « Peut-être effacé »"), how many may be damaged ("et 1
// pourrait être abîmé, classé dans la catégorie « Peut-être abîmé »"), how many deleted ones were
// left out, which tables of the user's could not be carried over, or only in part ("La table
// « MesNotes » n'a pas pu être reprise."), where the damaged file is kept.
QString texteRecuperation(const Resultat& r);
// What Utile tells after compacting a sound database (Termine): the contacts whose values could
// not be read whole, the rows of towns, senders or alerts and the tables of the user's that were
// left out for it, the kept copy when it is not where the user looks for it; empty when there is
// nothing to tell.
QString texteTermine(const Resultat& r);
// Empty, or the paragraph telling that the previous backup failed the check and was set aside.
QString texteMisDeCote(const Resultat& r);

// Whether a folder may be worked on: absolute, a DataContact folder, existing.
bool dossierValable(const QString& dossier);

// A repair stopped between its renames: no Contact.mdb, but the database kept as
// Ancien_repare_Contact.mdb, or New.mdb, or both.
bool reparationInterrompue(const QString& dossier);

// A database file of which nothing at all can be read: empty, or a sound file without any table.
bool baseVide(const QString& fichier);
// The copies of the database kept in its folder, newest kind first: Ancien_repare_Contact.mdb,
// Ancien_Contact.mdb (the upgrade's), then the older backups a repair set aside.
QStringList copiesConservees(const QString& dossier);
// Why an empty Contact.mdb cannot be repaired, and what the user can do with the copies kept
// beside it (or without any).
QString texteBaseVide(const QString& dossier);

enum class Achevement { Nouvelle, Ancienne, Seule, Occupee, Echec };
// Puts a Contact.mdb back: New.mdb when it passes the check and holds contacts (or the backup
// holds none that can be read), else the kept database (linked, so that it stays under its
// backup name too). Without a backup, New.mdb is the only copy and is put in place whatever
// its state (Seule when it fails the check). detail: why it failed.
Achevement acheverReparation(const QString& dossier, QString* detail = nullptr);

// What every program that opens the database runs first: an interrupted repair is told and
// the user may finish it. True when the database may be opened (nothing was interrupted, or
// the repair was finished); false when it stays to be finished (the user was told).
bool verifierReparation(const QString& dossier, QWidget* proprietaire);

// For tests: called before each step that writes a file ("copie" into New.mdb, "suppression"
// of the previous backup, "sauvegarde" of the database under its backup name, "remplacement"
// of Contact.mdb by New.mdb), and before the check of New.mdb ("controle"); false makes the
// step fail as a full disk or a refused rename would, or the check find New.mdb unsound.
namespace essai {
inline std::function<bool(const QString& etape)> avantEtape;
}

}  // namespace reparation
