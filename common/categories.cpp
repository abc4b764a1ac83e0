/*
 * Builds sorted category lists from the contacts' Categories values. RemplirCategories goes
 * through the remplir template, where lire reads the rows, distinctes splits them and keeps the
 * first key per name, and trier orders the result; the fixed entries are then put on top.
 * ajouterTriee slips a name into a filled list with the same ordering test, avant, so both paths
 * agree.
 */
#include "common/categories.h"

#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

#include "common/globals.h"
#include "platform/recordset.h"

namespace categories {

// The leading and closing stars make empty pieces, which are dropped; an empty value gives an
// empty list.
QStringList decouper(const QString& valeur) {
  QStringList noms;
  for (const QString& piece : valeur.split(QLatin1Char('*')))
    if (!piece.isEmpty()) noms << piece;
  return noms;
}

bool avant(const QString& a, const QString& b) {
  static const QCollator collateur = [] {
    QCollator c(QLocale(QLocale::French, QLocale::France));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collateur.compare(a, b) < 0;
}

void trier(QList<Entree>& entrees) {
  std::stable_sort(entrees.begin(), entrees.end(), [](const Entree& a, const Entree& b) { return avant(a.texte, b.texte); });
}

// Relies on the ascending order of lignes: the first sight of a name fixes its index. (3,
// "*Amis*Voisins*") then (5, "*Voisins*Favoris*") gives Amis 3 and Voisins 3.
QList<Entree> distinctes(const QList<QPair<qint64, QString>>& lignes) {
  QList<Entree> entrees;
  QSet<QString> vus;  // exact, case-sensitive
  for (const auto& [index, valeur] : lignes) {
    for (const QString& nom : decouper(valeur)) {
      if (vus.contains(nom)) continue;
      vus.insert(nom);
      if (nom == kFavoris || nom == kRechercheRapide) continue;
      entrees.append({nom, index});
    }
  }
  trier(entrees);
  return entrees;
}

QStringList entreesFixes(const QString& categorieCourante, bool listeDuCarnet) {
  if (categorieCourante == kRechercheRapide && !listeDuCarnet) return {kRechercheRapide, kToutes, kFavoris};
  return {kToutes, kFavoris};
}

namespace {

// (Index, Categories) of every row holding categories, in ascending Index order. One query:
// the rows sharing one category text come back as one group with their lowest key.
QList<QPair<qint64, QString>> lireCategories(Connexion& donnees, const QString& source) {
  QList<QPair<qint64, QString>> lignes;
  // The name is put into the SQL text, so the pattern keeps quotes out of it; a source that does
  // not match falls back on the row walk.
  static const QRegularExpression reTable(QStringLiteral("^\\w+$"));
  if (!donnees.lectureSeule() && reTable.match(source).hasMatch()) {
    // ORDER BY 1 gives distinctes its ascending keys: rows 2 and 7 sharing "*B*A*" and row 4 with
    // "*A*" come back as keys 2 and 4, so A and B both get 2.
    QSqlQuery q = donnees.requete(QStringLiteral("SELECT MIN(\"Index\"), Categories FROM \"%1\" "
                                                 "WHERE Categories IS NOT NULL AND Categories <> '' "
                                                 "GROUP BY Categories ORDER BY 1")
                                      .arg(source));
    while (Connexion::suivante(q)) lignes.append({q.value(0).toLongLong(), q.value(1).toString()});
    return lignes;
  }
  // A Jet file is read whole by the layer: walk its rows (Index is column 0, Categories 9).
  for (donnees.premier(); !donnees.eof(); donnees.suivant()) {
    const QVariant v = donnees.valeur(9);
    if (v.isNull() || v.toString().isEmpty()) continue;
    lignes.append({donnees.valeur(0).toLongLong(), v.toString()});
  }
  return lignes;
}

QList<Entree> lire(Connexion& donnees, const QString& source) {
  donnees.setSource(source);
  donnees.refresh();
  QList<Entree> entrees = distinctes(lireCategories(donnees, source));
  // The caller finds donnees past its last row whichever way the rows were read; when eof already
  // holds, suivant is not called.
  donnees.dernier();
  if (!donnees.eof()) donnees.suivant();
  return entrees;
}

// The two kinds of list, seen alike.
void inserer(QComboBox* l, int pos, const QString& texte, qint64 index) { l->insertItem(pos, texte, QVariant(index)); }
void inserer(QListWidget* l, int pos, const QString& texte, qint64 index) {
  auto* item = new QListWidgetItem(texte);
  item->setData(Qt::UserRole, QVariant(index));
  // insertItem hands the item over to the list, which then deletes it.
  l->insertItem(pos, item);
}
QString texteA(const QComboBox* l, int i) { return l->itemText(i); }
QString texteA(const QListWidget* l, int i) { return l->item(i)->text(); }
void sansSelection(QComboBox* l) { l->setCurrentIndex(-1); }
void sansSelection(QListWidget* l) {
  l->clearSelection();
  l->setCurrentRow(-1);
}

template <class L>
void remplir(Connexion& donnees, const QString& source, L* liste, Liste genre) {
  // The list's own change signals would run the callers' handlers once per entry; the callers
  // select an entry themselves afterwards.
  const QSignalBlocker bloqueur(liste);
  liste->clear();
  const QList<Entree> entrees = lire(donnees, source);
  int pos = 0;
  for (const Entree& e : entrees) inserer(liste, pos++, e.texte, e.index);
  // Runs before g::CategorieCourante is read, so a category set by the hook counts for the fixed
  // entries. Those are inserted from row 0 and push the sorted names down.
  if (genre != Liste::Carnet && chargerCarnet) chargerCarnet();
  pos = 0;
  for (const QString& fixe : entreesFixes(g::CategorieCourante, genre == Liste::Carnet)) inserer(liste, pos++, fixe, 0);
  sansSelection(liste);
}

// Goes past names sorting before or equal to texte, so a new equal name lands after the old one.
// Adding Famille to Toutes catégories, Favoris, Amis, Voisins starts at 2 and stops at Voisins,
// giving 3. Signals are not blocked here.
template <class L>
int ajouter(L* liste, const QString& texte, qint64 index) {
  // Below the fixed entries, which head the list in a known order.
  int debut = 0;
  while (debut < liste->count()) {
    const QString t = texteA(liste, debut);
    if (t != kRechercheRapide && t != kToutes && t != kFavoris) break;
    ++debut;
  }
  int pos = debut;
  while (pos < liste->count() && !avant(texte, texteA(liste, pos))) ++pos;
  inserer(liste, pos, texte, index);
  return pos;
}

}  // namespace

void RemplirCategories(Connexion& donnees, const QString& source, QComboBox* liste, Liste genre) {
  remplir(donnees, source, liste, genre);
}
void RemplirCategories(Connexion& donnees, const QString& source, QListWidget* liste, Liste genre) {
  remplir(donnees, source, liste, genre);
}
int ajouterTriee(QComboBox* liste, const QString& texte, qint64 index) { return ajouter(liste, texte, index); }
int ajouterTriee(QListWidget* liste, const QString& texte, qint64 index) { return ajouter(liste, texte, index); }

}  // namespace categories
