#include "mainwindow/arbre.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

#include "common/categories.h"
#include "common/fiche.h"

namespace arbre {
namespace {
// Set as categories::avant compares, so that a node added later finds its place among these.
const QCollator& collateur() {
  static const QCollator c = [] {
    QCollator k(QLocale(QLocale::French, QLocale::France));
    k.setCaseSensitivity(Qt::CaseInsensitive);
    return k;
  }();
  return c;
}
}  // namespace

QString TexteNoeud(const QString& nom) { return nom.left(25).leftJustified(25, QLatin1Char(' ')); }

QString texteNoeud(const QString& nom) { return nom.left(25).trimmed(); }

bool dansCategorie(const QString& categorie, const QVariant& categories, const QString& nom, const QString& lettre) {
  if (categorie == categories::kToutes) return true;
  if (categorie == categories::kRechercheRapide)
    return TexteNoeud(nom).left(1).toUpper() == lettre.toUpper();
  const QString liste = categories.toString();
  if (liste.isEmpty()) return false;
  return liste.contains(QLatin1Char('*') + categorie + QLatin1Char('*'));
}

QVector<Noeud> noeuds(const QVector<Contact>& contacts, const QString& categorie, const QString& utilisateur,
                      const QString& lettre) {
  QVector<Noeud> l;
  l.reserve(contacts.size());
  for (const Contact& c : contacts) {
    if (!fiche::contactVisible(c.dataProt, utilisateur)) continue;
    if (!dansCategorie(categorie, c.categories, c.nom, lettre)) continue;
    l.append({c.index, texteNoeud(c.nom), static_cast<int>(l.size())});
  }
  return l;
}

void trier(QVector<Noeud>& noeuds) {
  // One sort key per node: comparing keys is far cheaper than collating the texts each time.
  struct Cle {
    QCollatorSortKey cle;
    int rang;
  };
  std::vector<Cle> cles;
  cles.reserve(noeuds.size());
  const QCollator& k = collateur();
  for (int i = 0; i < noeuds.size(); ++i) cles.push_back({k.sortKey(noeuds[i].texte), i});
  std::stable_sort(cles.begin(), cles.end(), [](const Cle& a, const Cle& b) { return a.cle.compare(b.cle) < 0; });
  QVector<Noeud> tries;
  tries.reserve(noeuds.size());
  for (const Cle& c : cles) tries.append(std::move(noeuds[c.rang]));
  noeuds = std::move(tries);
}

QString texteCompteur(int n) {
  if (n <= 1) return QStringLiteral("Pas d'enregistrement");
  if (n == 2) return QStringLiteral("1  enregistrement");
  return QString::number(n - 1) + QStringLiteral("  enregistrements ");
}

}  // namespace arbre
