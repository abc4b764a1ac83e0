#pragma once
// Category lists: the distinct categories of the contacts (column Categories of Adresse,
// each name preceded by "*" and the text closed by "*"), sorted without regard to case,
// under the fixed entries "Toutes catégories" and "Favoris" (and "Recherche Rapide" first
// while a quick search is shown). Each category entry carries as item data the Index of the
// first row (lowest key) that holds it (Qt::UserRole of a list widget's item); the fixed
// entries carry 0.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connexion;
class QComboBox;
class QListWidget;

namespace categories {

inline const QString kToutes = QStringLiteral("Toutes catégories");
inline const QString kFavoris = QStringLiteral("Favoris");
inline const QString kRechercheRapide = QStringLiteral("Recherche Rapide");

struct Entree {
  QString texte;
  qint64 index = 0;
};

// The names of one Categories value, in order ("*Amis*Voisins*" gives Amis, Voisins).
QStringList decouper(const QString& valeur);

// Distinct categories of (Index, Categories) pairs taken in ascending Index order, without
// "", "Favoris" and "Recherche Rapide"; names differing only in case are both kept.
// Sorted with trier().
QList<Entree> distinctes(const QList<QPair<qint64, QString>>& lignes);
// Case-insensitive French order (accents after their letter, as a sorted Windows list does;
// "Œ" and "Æ" read as "OE" and "AE"); a blank, then a hyphen, ends a word before any digit or
// letter, so "Dupont Jean" and "Dupont-Aignan" come before "Dupontel". Stable for names that
// compare equal.
void trier(QList<Entree>& entrees);
bool avant(const QString& a, const QString& b);

// The fixed entries heading a list: "Recherche Rapide" first when it is the current category
// and the list is not the address book's.
QStringList entreesFixes(const QString& categorieCourante, bool listeDuCarnet);

// Which list is filled: the main window's CboCat keeps its selection to its callers; the
// address book's list never shows "Recherche Rapide"; the others end with no selection.
enum class Liste { Principale, Carnet, Autre };

// Fills liste from the contacts of the database of donnees with one query, and leaves
// donnees on the record source source (a table name: "Adresse"), after its last row.
// Reads g::CategorieCourante. The list ends with no selection and emits no change signal
// while it is filled: the main window's callers select an entry of CboCat themselves.
void RemplirCategories(Connexion& donnees, const QString& source, QComboBox* liste, Liste genre);
void RemplirCategories(Connexion& donnees, const QString& source, QListWidget* liste, Liste genre);

// Adds a category to a filled list in its sorted place below the fixed entries.
int ajouterTriee(QComboBox* liste, const QString& texte, qint64 index = 0);
int ajouterTriee(QListWidget* liste, const QString& texte, qint64 index = 0);

// Run by every fill of a list other than the address book's before the fixed entries go in:
// the address book is loaded at that moment (set by the envelope code; nothing when unset).
inline std::function<void()> chargerCarnet;

}  // namespace categories
