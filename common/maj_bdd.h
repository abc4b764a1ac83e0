#pragma once
// Database upgrade: carries the user's data from an older Contact.mdb (an older layout of ours,
// or a database written by the Windows program) into an empty database of the current layout.
//
// Files of the database folder: Contact.mdb (live), Contact_base.mdb (the shipped template),
// Ancien_Contact.mdb (the database as it was before the last upgrade). The template is filled
// in a work copy; the live file is replaced only once every table was copied and counted, so
// that a failed upgrade leaves Contact.mdb and the template as they were and the next start
// tries again.
//
// No window is needed: messages go through platform/dialogues.h.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "platform/jet.h"

namespace maj {

// What the database folder asks of the start.
enum class Situation {
  Aucune,         // Contact.mdb alone (ours), nothing to do
  Creation,       // no Contact.mdb: the template, or a new empty database, becomes it
  MiseAJour,      // a template newer than Contact.mdb, or a Contact.mdb written by Windows
  ModeleInutile,  // a template of the same layout version: dropped without a word
  ModeleAncien,   // a template older than Contact.mdb: dropped with a notice
};
Situation examiner(const QString& dossier);
inline bool besoinMiseAJour(const QString& dossier) { return examiner(dossier) == Situation::MiseAJour; }

// The database step of the start, for the folder of the live database (g::CheminBase), once
// g::LiaisonTel is known: finishes a file swap that a crash interrupted, then creates the
// database, upgrades it (a Windows Contact.mdb without a template gets one made from the
// program's own layout) or drops the template, as examiner() says.
// False only when an upgrade was due and failed: the old database stays in use, the user was told.
bool preparerBase(const QString& dossier, const QString& liaison);

struct Resultat {
  bool reussi = false;
  QString erreur;                    // why it failed (also shown to the user by MAJ_BDD)
  QStringList personnesDisponibles;  // names of the old available alert persons
  int contacts = 0;                  // rows copied into Adresse
};

// The upgrade of dossier/Contact.mdb into dossier/Contact_base.mdb, with its messages, telephone
// numbers reformatted with liaison. On success Contact.mdb is the filled template, the old file
// is Ancien_Contact.mdb, the template is gone and Alarme.ini (program folder) is in its
// three-value form. On failure nothing in the folder changed, Alarme.ini neither.
Resultat MAJ_BDD(const QString& dossier, const QString& liaison);

// ---- Pieces, for the tests and the data tools ----

// The old database as the copy reads it.
class Lecteur {
 public:
  virtual ~Lecteur() = default;
  // Column names in their order; nullopt when the table is missing or unreadable.
  virtual std::optional<QStringList> colonnes(const QString& table, QString* erreur) = 0;
  // Every row, in ascending order of column 0 (the key); false on a read error.
  virtual bool parcourir(const QString& table, const std::function<void(const QVariantList&)>& ligne,
                         QString* erreur) = 0;
};
// Reader of a database file: ours (SQLite, which it keeps from being written by others while
// it lives) or a Jet file, told apart by the header. nullptr when the file cannot be opened.
std::unique_ptr<Lecteur> lecteurFichier(const QString& chemin, QString* erreur);
// Reader over whole tables given by a function (the Jet reader; fixtures of the tests).
using LireTable = std::function<std::optional<jet::Table>(const QString& table, QString* erreur)>;
std::unique_ptr<Lecteur> lecteurTables(LireTable lire);

// Fills cible, an empty database of the current layout, from source, and checks the row counts.
// joursAvant: the days of warning given to old alerts that have none.
Resultat copier(Lecteur& source, const QString& cible, const QString& liaison, int joursAvant);

// Column conversions of the contact copy.
QVariant cadrerCategories(const QVariant& liste);      // "*" before and after a non-empty list
QString nettoyerProtection(const QVariant& marqueur);  // Null, "No", "0" give an empty text

// The older five-value Alarme.ini, as alarme::lire reads it.
struct AncienneAlarme {
  int joursAvant = 0;
  int demarrageWindows = 0;
  int demarrageProgramme = 0;
  int aspectAlerte = 0;
};
// nullopt when the file is missing, already in the three-value form, or unreadable.
std::optional<AncienneAlarme> lireAncienneAlarme(const QString& chemin);
// Rewrites it as one line of the three current values; false when it could not be written
// (erreur: why).
bool convertirAlarme(const QString& chemin, const AncienneAlarme& a, QString* erreur = nullptr);
// Both: an older Alarme.ini rewritten in the three-value form, its values kept. False only when
// such a file could not be rewritten (it is then left whole).
bool convertirAncienneAlarme(const QString& chemin, QString* erreur = nullptr);

}  // namespace maj
