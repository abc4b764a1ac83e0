#include "platform/ini.h"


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
  // A text of its own form only: binary bytes or UTF-16 give no profile that a rewrite could keep.
  const cp1252::TexteLu t = cp1252::lireTexte(chemin, cp1252::kLimiteReglages);
  f.forme_ = t.forme;
  f.utf8_ = t.utf8;
  switch (t.forme) {
    case cp1252::Forme::Texte:
    case cp1252::Forme::Vide:
      f.etat_ = cp1252::Lecture::Lu;
      break;
    case cp1252::Forme::Absent:
      f.etat_ = cp1252::Lecture::Absent;
      return f;
    case cp1252::Forme::Endommage:
      f.etat_ = cp1252::Lecture::Endommage;
      return f;
    default:
      f.etat_ = cp1252::Lecture::Illisible;
      return f;
  }
  QStringList l = t.texte.split(QLatin1Char('\n'));
  for (QString& ligne : l) {
    if (ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
    if (ligne.size() > cp1252::kLigneListe) {
      f.etat_ = cp1252::Lecture::Endommage;
      f.forme_ = cp1252::Forme::Endommage;
      return f;
    }
  }
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  f.lignes_ = l;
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

bool Fichier::enregistrer(QString* erreur) const {
  QString t;
  for (const QString& l : lignes_) t += l + QStringLiteral("\r\n");
  // Kept in its own encoding: UTF-8 behind the mark when it was so, or when Windows-1252 cannot
  // hold a value.
  return cp1252::ecrireOctets(chemin_, cp1252::encoderMarque(t, utf8_), erreur);
}

QString lire(const QString& chemin, const QString& section, const QString& cle, const QString& defaut) {
  return Fichier::charger(chemin).valeur(section, cle, defaut);
}

}  // namespace ini
