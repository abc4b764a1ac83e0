#include "entry/titres.h"

#include "common/categories.h"
#include "platform/cp1252.h"

namespace titres {

QStringList lire(const QString& chemin) {
  const auto lignes = cp1252::lireLignes(chemin, cp1252::kLimiteListe);
  return lignes ? *lignes : QStringList();
}

bool ecrire(const QString& chemin, const QStringList& liste, QString* erreur) {
  return cp1252::ecrireLignes(chemin, liste, erreur);
}

namespace {
// The titles as the file holds them now: none when it is missing, nullopt when it is there but
// cannot be read (it is then never written back).
std::optional<QStringList> relire(const QString& chemin, QString* erreur) {
  cp1252::Lecture etat = cp1252::Lecture::Lu;
  if (auto l = cp1252::lireLignes(chemin, cp1252::kLimiteListe, cp1252::kLigneListe, &etat)) return l;
  if (etat == cp1252::Lecture::Absent) return QStringList();
  if (erreur) *erreur = QStringLiteral("Le fichier n'a pas pu être relu : il est illisible ou endommagé.");
  return std::nullopt;
}
}  // namespace

bool ajouterAuFichier(const QString& chemin, const QString& titre, QString* erreur) {
  auto l = relire(chemin, erreur);
  if (!l) return false;
  if (!aAjouter(titre, *l)) return true;
  *l << titre;
  return ecrire(chemin, *l, erreur);
}

bool retirerDuFichier(const QString& chemin, const QString& titre, QString* erreur) {
  auto l = relire(chemin, erreur);
  if (!l) return false;
  if (!l->removeAll(titre)) return true;
  return ecrire(chemin, *l, erreur);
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
