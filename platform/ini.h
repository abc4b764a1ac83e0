#pragma once
// INI files read and written by the rules of the Windows profile functions
// (GetPrivateProfileString / WritePrivateProfileString), as Plivane.ini needs them:
// sections and keys matched without case, values trimmed (one pair of enclosing quotes
// dropped), lines of other sections and other keys kept when the file is rewritten.
// Windows-1252 (or UTF-8 behind its mark, kept so), CR LF.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/cp1252.h"

namespace ini {

// The file's lines, kept as they are so that a rewrite changes only what it must.
class Fichier {
 public:
  // An absent or unreadable file gives an empty profile (the profile functions read it so).
  static Fichier charger(const QString& chemin);
  bool existe() const { return existe_; }
  // How the reading went: Endommage also for a file that is no text (a NUL or another control
  // character in a line), which gives an empty profile too.
  cp1252::Lecture etat() const { return etat_; }
  // What stood there, in the words of the text files (cp1252::lireTexte): Texte or Vide when read.
  cp1252::Forme forme() const { return forme_; }

  // nullopt when the section or the key is missing.
  std::optional<QString> valeur(const QString& section, const QString& cle) const;
  QString valeur(const QString& section, const QString& cle, const QString& defaut) const {
    return valeur(section, cle).value_or(defaut);
  }
  // Replaces the key's value in place, or adds the key at the end of its section, or the
  // section at the end of the file.
  void ecrire(const QString& section, const QString& cle, const QString& valeur);
  // Rewrites the file whole; false when it cannot be written (the file is then unchanged).
  bool enregistrer() const;

  QStringList lignes() const { return lignes_; }

 private:
  // Index of the section's header line, -1 when absent.
  int section(const QString& nom) const;
  // End of the section that starts at debut (the next header or the end of the file).
  int finSection(int debut) const;

  QString chemin_;
  QStringList lignes_;
  bool existe_ = false;
  cp1252::Lecture etat_ = cp1252::Lecture::Absent;
  cp1252::Forme forme_ = cp1252::Forme::Absent;
  bool utf8_ = false;
};

// One key, as GetPrivateProfileString: the default when the file, section or key is missing.
QString lire(const QString& chemin, const QString& section, const QString& cle, const QString& defaut = {});

}  // namespace ini
