#pragma once
// The take-over of the two older products' data into the live Contact.mdb, and Gardolo.cfg.
// The older databases are read through the recordset layer, so a Jet file written by Windows
// and a SQLite file of the same layout are taken over by the same code.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace reprise {

inline const QString kGardoloCfg = QStringLiteral("Gardolo.cfg");
inline const QString kPlivane = QStringLiteral("Plivane.mdb");
inline const QString kQuelbrin = QStringLiteral("Quelbrin.mdb");

// Gardolo.cfg of the program folder (reglages::gardolo): GardoloPlivane, GardoloQuelbrin, each 0
// or 1. A missing file, or a value other than 0 and 1, reads as 0; a file not of its own form too,
// told once (parent).
struct Etat {
  int plivane = 0;
  int quelbrin = 0;
};
Etat lireEtat(QWidget* parent = nullptr);
// Writes the flag changed since lireEtat, the file read again; false, pourquoi in the user's
// words, when it could not be read (nothing written) or written.
bool ecrireEtat(const Etat& e, QString* pourquoi = nullptr);

// Contact.mdb of the database folder in use, as Contact finds it; empty when Contact never
// settled its folders.
QString baseCible();

// Source rows as read, each a list of the source's values by position.
using Lignes = QList<QVariantList>;
struct DonneesPlivane {
  Lignes adresses;     // Adresse: positions 1 to 9
  Lignes expediteurs;  // Expediteur: positions 1 to 9
  Lignes villes;       // Ville: positions 1 and 2
};
// The whole source, read before anything is written; ErreurBase when the file, a table or a
// column is missing or unreadable.
DonneesPlivane lirePlivane(const QString& fichier);
// table: "Quelbrin" (another name reads another table of the same positions).
Lignes lireQuelbrin(const QString& fichier, const QString& table = QStringLiteral("Quelbrin"));

struct Bilan {
  int adresses = 0;
  int expediteurs = 0;
  int villes = 0;
};
// One transaction on the target: either every row is in, or nothing is (ErreurBase then). A
// source row whose taken values a row of the target already holds is not added again, so a
// second run adds nothing. Towns are learnt as the entry dialog learns them, their key lists
// rebuilt with the target's keys; a sender comes in as the default only when the target has
// none (and only the first such sender).
// avancement is told the rows done out of the rows to take over, every few hundred rows.
using Avancement = std::function<void(int fait, int total)>;
Bilan ecrirePlivane(const QString& cible, const DonneesPlivane& d, const Avancement& avancement = {});
Bilan ecrireQuelbrin(const QString& cible, const Lignes& lignes, const Avancement& avancement = {});

// The older one-line Defaut.ini (address lines joined by " - ") as the two-line file of the
// envelope window: an address text (lines, postal code and town, country), CR LF, the order
// "0", CR LF. Empty when the old file holds no address.
QString convertirDefaut(const QString& ancien);

// Plivane.ini copied and Defaut.ini converted from the older product's folder into the program
// folder. Both source files are read before either is written.
struct EchecFichier {
  QString chemin;
  QString detail;
  bool manquant = false;  // a source file missing
  bool illisible = false;  // a source file unreadable or larger than a settings file can be
  // (else a file that could not be written)
};
std::optional<EchecFichier> reprendreReglages(const QString& dossierSource);

}  // namespace reprise
