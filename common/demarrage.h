#pragma once
// The start of Contact up to the database in place: the local data folder (CheminData.cfg),
// the folder of the live database (Cheminbase.cfg), the template, Liaison.cfg, the creation or
// upgrade of Contact.mdb, and an older Alarme.ini brought to its current form. FrmDepart runs
// it before any other window exists.
#include <QString>
#include <functional>

class QWidget;
class Connexion;

namespace demarrage {

enum class Issue { Poursuivre, Interrompre };

// The whole sequence; Interrompre when the user refused to name the data folder or the data
// folder cannot be created: the program must then end at once. Boxes are owned by proprietaire.
Issue preparerDonnees(QWidget* proprietaire);

// An older five-value Alarme.ini rewritten in its three-value form, its values kept, unless an
// upgrade of the database still waits (it takes the days of warning from the older file). A
// file that cannot be rewritten is told and left whole.
void convertirAlarme(const QString& dossier, QWidget* proprietaire);

// A folder chosen for the data is the user's home folder or lies inside it.
bool dossierUtilisateur(const QString& choisi, const QString& maison);

// Makes Contact.mdb in dossier from what lies there: the user's data upgraded into a newer
// template, the template renamed when it is alone, an empty database when there is neither.
// A Contact.mdb that cannot be read is told first and left untouched: Interrompre.
Issue mettreBaseEnPlace(const QString& dossier, QWidget* proprietaire);

// Runs lecture, a read of the database fichier, until it succeeds. A failure is told, naming the
// file; a lock offers to try again (Recommencer/Annuler). Interrompre when the user gave up or
// the file cannot be read: the program then ends, and nothing was written to the file.
Issue lireBase(const QString& fichier, const std::function<void()>& lecture, QWidget* proprietaire);
// The read that tells a usable database: the file opens and its contact table can be walked.
// ErreurBase otherwise. A file written by Windows is left to the upgrade.
void essayerBase(const QString& fichier);
// The structure of the whole file (indexes included) checked by the engine; ErreurBase
// (Endommage) when it is damaged.
void verifierStructure(Connexion& c);

// "[Version 2.3.45]"
QString texteVersion();

}  // namespace demarrage
