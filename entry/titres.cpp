#include "entry/titres.h"

#include "common/categories.h"
#include "platform/cp1252.h"

namespace titres {

QStringList lire(const QString& chemin, cp1252::Forme* forme) {
  // A list of titles is a few hundred bytes: a file of many kilobytes is not one.
  const cp1252::TexteLu t = cp1252::lireTexte(chemin, cp1252::kLimiteReglages);
  cp1252::Forme f = t.forme;
  QStringList lignes;
  if (t.lu()) {
    lignes = t.texte.split(QLatin1Char('\n'));
    for (QString& l : lignes) {
      if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
      if (l.size() > cp1252::kLigneListe) f = cp1252::Forme::Endommage;
    }
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
  }
  if (forme) *forme = f;
  return f == cp1252::Forme::Texte ? lignes : QStringList();
}

bool lu(cp1252::Forme forme) {
  return forme == cp1252::Forme::Texte || forme == cp1252::Forme::Vide || forme == cp1252::Forme::Absent;
}

bool ecrire(const QString& chemin, const QStringList& liste, QString* erreur) {
  return cp1252::ecrireLignes(chemin, liste, erreur);
}

namespace {
// The list as the file holds it now, changed by changer (false: nothing to change), then written;
// never written from a file that did not read.
template <class F>
bool changerFichier(const QString& chemin, cp1252::Forme* forme, QString* erreur, F&& changer) {
  cp1252::Forme f = cp1252::Forme::Texte;
  QStringList l = lire(chemin, &f);
  if (forme) *forme = lu(f) ? cp1252::Forme::Texte : f;
  if (!lu(f)) return false;
  if (!changer(l)) return true;
  return ecrire(chemin, l, erreur);
}
}  // namespace

bool ajouterAuFichier(const QString& chemin, const QString& titre, cp1252::Forme* forme, QString* erreur) {
  return changerFichier(chemin, forme, erreur, [&](QStringList& l) {
    if (!aAjouter(titre, l)) return false;
    l << titre;
    return true;
  });
}

bool retirerDuFichier(const QString& chemin, const QString& titre, cp1252::Forme* forme, QString* erreur) {
  return changerFichier(chemin, forme, erreur, [&](QStringList& l) { return l.removeAll(titre) > 0; });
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
