#include "entry/titres.h"

#include "common/categories.h"
#include "platform/cp1252.h"

namespace titres {

QStringList lire(const QString& chemin) {
  const auto lignes = cp1252::lireLignes(chemin, cp1252::kLimiteListe);
  return lignes ? *lignes : QStringList();
}

bool ecrire(const QString& chemin, const QStringList& liste) { return cp1252::ecrireLignes(chemin, liste); }

bool ajouterAuFichier(const QString& chemin, const QString& titre) {
  QStringList l = lire(chemin);
  if (!aAjouter(titre, l)) return true;
  l << titre;
  return ecrire(chemin, l);
}

bool retirerDuFichier(const QString& chemin, const QString& titre) {
  QStringList l = lire(chemin);
  if (!l.removeAll(titre)) return true;
  return ecrire(chemin, l);
}

bool estListe(const QString& titre, const QStringList& liste) { return liste.contains(titre); }

QString choisir(const QString& ligne, const QString& titre, const QStringList& liste) {
  QString nom = ligne;
  for (int i = 0; i <= nom.size() && !nom.isEmpty(); ++i) {
    if (estListe(nom.left(i), liste)) {
      nom = nom.mid(i).trimmed();
      break;
    }
  }
  if (nom.isEmpty()) return titre;
  // The empty title takes the title off and keeps the name.
  if (titre.isEmpty()) return nom;
  return titre + QLatin1Char(' ') + nom;
}

std::optional<QString> aAjouter(const QString& saisie, const QStringList& liste) {
  const QString t = saisie.trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (const QString& e : liste)
    if (e.trimmed() == t) return std::nullopt;
  return t + QStringLiteral("  ");
}

int positionTriee(const QStringList& liste, const QString& titre) {
  int i = 0;
  while (i < liste.size() && !categories::avant(titre, liste[i])) ++i;
  return i;
}

}  // namespace titres
