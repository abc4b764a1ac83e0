#pragma once
// A statement prepared once and run for many rows, straight on the SQLite connection of a
// Connexion (inside its transaction). Qt's driver names and hashes every value it binds and
// rebuilds its record at every run, which over the 25 columns of a contact costs more than
// SQLite's own work.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

class Connexion;
struct sqlite3;
struct sqlite3_stmt;

class Instruction {
 public:
  // Throws ErreurBase.
  Instruction(Connexion& base, const QString& sql);
  ~Instruction();
  Instruction(const Instruction&) = delete;
  Instruction& operator=(const Instruction&) = delete;

  // Parameters count from 1, as in SQLite. A null text binds Null, an empty one an empty text.
  void lier(int position, const QString& texte);
  // UTF-8 taken as it is, without a copy: the bytes must outlive the next executer().
  void lierUtf8(int position, QByteArrayView octets);
  void lier(int position, qint64 nombre);
  void lierNull(int position);
  // A value as Connexion::requete binds it (Connexion::pourLier, then Qt's driver): a text, even a
  // null one, as text; a number as a number; bytes as a blob; a date or time as its ISO text; an
  // invalid value, a null date or null bytes as Null; anything else as its text.
  void lierValeur(int position, const QVariant& valeur);
  // Runs a change to its end and makes the statement ready to run again. Throws ErreurBase.
  void executer();
  // The next row of a SELECT; false at its end, the statement then ready to run again.
  // Throws ErreurBase.
  bool suivante();
  // Leaves the rows not read yet: the statement ready to run again.
  void arreter();
  // Columns of the current row, from 0, as Qt's driver reads them: Null, a number, a text.
  bool estNull(int colonne) const;
  QVariant valeur(int colonne) const;
  // A stored text as it is, valid until the next row; nullopt for any other value.
  std::optional<QStringView> vue(int colonne) const;
  // The same in UTF-8, which a database of this program holds unconverted.
  std::optional<QByteArrayView> octets(int colonne) const;
  // valeur() as a text (Null gives a null text).
  QString texte(int colonne) const;
  // The stored values of `nombre` columns from `debut` as one key: two keys are equal when the
  // values are, storage class included (Null, 18, 18.0, '18' and x'18' are five keys).
  QByteArray cle(int debut, int nombre) const;
  // The same key made of values without reading them: a Null, a stored text in UTF-8, bytes.
  static void ajouterCleNull(QByteArray& cle);
  static void ajouterCleTexte(QByteArray& cle, QByteArrayView utf8);
  static void ajouterCleOctets(QByteArray& cle, QByteArrayView octets);

 private:
  [[noreturn]] void echouer();
  // A text, a null one as the empty text.
  void lierTexte(int position, const QString& texte);
  sqlite3* h_ = nullptr;
  sqlite3_stmt* s_ = nullptr;
  QList<QString> lies_;  // the bound texts, kept alive until the next binding
};
