#include "platform/ini.h"

#include <QFileInfo>

#include "platform/cp1252.h"

namespace ini {
namespace {
// "[Nom]" (blanks allowed around); the name, or nullopt for another kind of line.
std::optional<QString> enTete(const QString& ligne) {
  const QString t = ligne.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype fin = t.indexOf(QLatin1Char(']'));
  if (fin < 0) return std::nullopt;
  return t.mid(1, fin - 1).trimmed();
}

// Key and value of a "cle=valeur" line; nullopt for comments and other lines.
std::optional<std::pair<QString, QString>> paire(const QString& ligne) {
  const QString t = ligne.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return std::nullopt;
  const qsizetype egal = t.indexOf(QLatin1Char('='));
  if (egal < 0) return std::nullopt;
  QString v = t.mid(egal + 1).trimmed();
  if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return std::make_pair(t.left(egal).trimmed(), v);
}

bool memeNom(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

Fichier Fichier::charger(const QString& chemin) {
  Fichier f;
  f.chemin_ = chemin;
  auto l = cp1252::lireLignes(chemin, cp1252::kLimiteReglages, cp1252::kLigneListe, &f.etat_);
  if (!l) return f;
  // Binary bytes: no profile that a rewrite could keep.
  for (const QString& ligne : *l)
    for (QChar c : ligne)
      if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
        f.etat_ = cp1252::Lecture::Endommage;
        return f;
      }
  f.lignes_ = *l;
  f.existe_ = true;
  return f;
}

int Fichier::section(const QString& nom) const {
  for (int i = 0; i < lignes_.size(); ++i)
    if (auto n = enTete(lignes_[i]); n && memeNom(*n, nom)) return i;
  return -1;
}

int Fichier::finSection(int debut) const {
  int i = debut + 1;
  while (i < lignes_.size() && !enTete(lignes_[i])) ++i;
  return i;
}

std::optional<QString> Fichier::valeur(const QString& nomSection, const QString& cle) const {
  const int s = section(nomSection);
  if (s < 0) return std::nullopt;
  const int fin = finSection(s);
  for (int i = s + 1; i < fin; ++i)
    if (auto p = paire(lignes_[i]); p && memeNom(p->first, cle)) return p->second;
  return std::nullopt;
}

void Fichier::ecrire(const QString& nomSection, const QString& cle, const QString& v) {
  const QString ligne = cle + QLatin1Char('=') + v;
  int s = section(nomSection);
  if (s < 0) {
    lignes_ << QLatin1Char('[') + nomSection + QLatin1Char(']') << ligne;
    return;
  }
  const int fin = finSection(s);
  int derniere = s;  // last key line of the section: a new key goes after it
  for (int i = s + 1; i < fin; ++i) {
    auto p = paire(lignes_[i]);
    if (!p) continue;
    if (memeNom(p->first, cle)) {
      lignes_[i] = ligne;
      return;
    }
    derniere = i;
  }
  lignes_.insert(derniere + 1, ligne);
}

bool Fichier::enregistrer(QString* erreur) const { return cp1252::ecrireLignes(chemin_, lignes_, erreur); }

QString lire(const QString& chemin, const QString& section, const QString& cle, const QString& defaut) {
  return Fichier::charger(chemin).valeur(section, cle, defaut);
}

bool ecrire(const QString& chemin, const QString& section, const QString& cle, const QString& valeur) {
  Fichier f = Fichier::charger(chemin);
  if (!f.existe() && QFileInfo::exists(chemin)) return false;  // there but unreadable: leave it
  f.ecrire(section, cle, valeur);
  return f.enregistrer();
}

}  // namespace ini
