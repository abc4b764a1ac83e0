#include "mainwindow/arbre.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/categories.h"
#include "common/fiche.h"

namespace arbre {
namespace {
// Set as categories::avant compares, so that a node added later finds its place among these.
QCollator nouveauCollateur() {
  QCollator k(QLocale(QLocale::French, QLocale::France));
  k.setCaseSensitivity(Qt::CaseInsensitive);
  return k;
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
  // One sort key per node, compared far faster than collating the texts each time. Keys are
  // made and sorted by several threads, each on its share with a collator of its own, then
  // the sorted shares are merged; equal texts keep the order of the rows.
  struct Cle {
    QCollatorSortKey cle;
    int rang;
  };
  const auto ordre = [](const Cle& a, const Cle& b) {
    const int c = a.cle.compare(b.cle);
    return c != 0 ? c < 0 : a.rang < b.rang;
  };
  const int n = static_cast<int>(noeuds.size());
  const int parts = n < 20000 ? 1 : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  std::vector<std::optional<Cle>> cles(n);
  std::vector<int> bornes;
  for (int p = 0; p <= parts; ++p) bornes.push_back(static_cast<int>(static_cast<qint64>(n) * p / parts));
  auto travail = [&](int p) {
    QCollator k = nouveauCollateur();
    for (int i = bornes[p]; i < bornes[p + 1]; ++i) cles[i].emplace(Cle{k.sortKey(noeuds[i].texte), i});
    std::sort(cles.begin() + bornes[p], cles.begin() + bornes[p + 1],
              [&](const std::optional<Cle>& a, const std::optional<Cle>& b) { return ordre(*a, *b); });
  };
  if (parts == 1) {
    travail(0);
  } else {
    // A thread may not be had (a loaded machine's process limit, no memory for its stack): the
    // shares it would have sorted are sorted here instead of ending the program.
    std::vector<std::thread> fils;
    fils.reserve(parts);
    int p = 0;
    for (; p < parts; ++p) {
      try {
        fils.emplace_back(travail, p);
      } catch (const std::system_error&) {
        break;
      }
    }
    for (; p < parts; ++p) travail(p);
    for (std::thread& f : fils) f.join();
    for (int largeur = 1; largeur < parts; largeur *= 2)
      for (int p = 0; p + largeur < parts; p += 2 * largeur)
        std::inplace_merge(cles.begin() + bornes[p], cles.begin() + bornes[p + largeur],
                           cles.begin() + bornes[std::min(p + 2 * largeur, parts)],
                           [&](const std::optional<Cle>& a, const std::optional<Cle>& b) { return ordre(*a, *b); });
  }
  QVector<Noeud> tries;
  tries.reserve(n);
  for (const auto& c : cles) tries.append(std::move(noeuds[c->rang]));
  noeuds = std::move(tries);
}

QString texteCompteur(int n) {
  if (n <= 1) return QStringLiteral("Pas d'enregistrement");
  if (n == 2) return QStringLiteral("1 enregistrement");
  return QString::number(n - 1) + QStringLiteral(" enregistrements ");
}

}  // namespace arbre
