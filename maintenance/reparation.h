#pragma once
// Repair and compaction of Contact.mdb. SQLite's integrity check stands for the Windows engine's
// repair and VACUUM INTO for its compaction. The repair never writes to Contact.mdb: a sound
// database is compacted into New.mdb; a damaged one has its readable rows copied, table by
// table, into New.mdb. Only when New.mdb is whole and checked does Contact.mdb take the name
// Ancien_repare_Contact.mdb (the database as it was before this run) and New.mdb the name
// Contact.mdb. Whatever fails, Contact.mdb stays in place, as it was.
#include <QString>
#include <functional>
#include <optional>

#include "platform/recordset.h"

namespace reparation {

inline const QString kBase = QStringLiteral("Contact.mdb");
inline const QString kNouvelle = QStringLiteral("New.mdb");
inline const QString kAncienne = QStringLiteral("Ancien_repare_Contact.mdb");

enum class Issue {
  Termine,         // sound database, compacted
  Recuperee,       // damaged database: its readable rows are in the new Contact.mdb
  DossierInconnu,  // no absolute DataContact folder: nothing is touched
  BaseAbsente,     // no Contact.mdb in the folder
  BaseWindows,     // a Jet file: Contact upgrades it first
  Ouverte,         // another program has the database open
  Irrecuperable,   // damaged beyond what can be read: nothing changed
  Echec,           // an engine error while copying or compacting: nothing changed
  EchecFichier,    // a deletion or renaming failed (Contact.mdb still in place)
};

struct Resultat {
  Issue issue = Issue::Echec;
  QString base;                       // the database worked on
  std::optional<ErreurBase> erreur;   // Irrecuperable, Echec
  QString fichier;                    // EchecFichier: the file that could not be removed or renamed
  QString detail;
  bool pertes = false;                // Recuperee: some rows could not be read
  bool pertesContacts = false;        // Recuperee: some of them were contacts
  int contacts = 0;                   // Recuperee: contacts in the new database
};

// The steps "Réparer" then "Compacter" are announced through etape as they begin.
Resultat reparerEtCompacter(const QString& dossier, const std::function<void(const QString&)>& etape = {});

// Whether a folder may be worked on: absolute, a DataContact folder, existing.
bool dossierValable(const QString& dossier);

}  // namespace reparation
