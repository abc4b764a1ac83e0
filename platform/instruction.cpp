/*
 * Runs one prepared SQLite statement again and again on the connection that Qt's driver already
 * holds open. Values are bound first, then executer() runs a change, or suivante() steps through
 * rows that the column readers look at one at a time. A reset between runs keeps the bindings, so
 * a parameter not bound again goes into the next run with its old value. SQLite refuses a binding
 * while rows are still being read: go to the end or call arreter() first. SQLite errors met while
 * preparing, binding or stepping go through echouer(), which throws.
 */
#include "platform/instruction.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>

#include "platform/recordset.h"

// A failed prepare leaves s_ null, so nothing leaks even though the destructor does not run for a
// constructor that throws.
Instruction::Instruction(Connexion& base, const QString& sql) {
  const QVariant v = base.base().driver()->handle();
  // The driver's handle is an untyped QVariant: the type name is checked before the cast, so
  // another database's driver leaves h_ null.
  if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) h_ = *static_cast<sqlite3* const*>(v.constData());
  if (!h_) throw ErreurBase(ErreurBase::Requete, QStringLiteral("la base n'est pas ouverte"));
  // SQLite wants the length in bytes, two for each UTF-16 unit: "SELECT 1" gives 16.
  if (sqlite3_prepare16_v2(h_, sql.utf16(), static_cast<int>(sql.size() * 2), &s_, nullptr) != SQLITE_OK) echouer();
  lies_.resize(sqlite3_bind_parameter_count(s_));
}

// The connection stays open, since it belongs to the Connexion; finalizing a null statement does
// nothing.
Instruction::~Instruction() { sqlite3_finalize(s_); }

void Instruction::echouer() {
  // Code and message are read before the reset, another call on the same connection that could
  // change them.
  const int code = sqlite3_extended_errcode(h_);
  const QString texte = QString::fromUtf8(sqlite3_errmsg(h_));
  if (s_) sqlite3_reset(s_);
  throw ErreurBase::depuis(QSqlError(QString(), texte, QSqlError::StatementError, QString::number(code)));
}

void Instruction::lier(int position, const QString& texte) {
  if (texte.isNull()) return lierNull(position);
  // The position must be between 1 and the parameter count: the list is indexed before SQLite can
  // check it.
  QString& garde = lies_[position - 1];
  garde = texte;
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so it must point into the text
  // held by lies_, not into the caller's.
  if (sqlite3_bind_text16(s_, position, garde.utf16(), static_cast<int>(garde.size() * 2), SQLITE_STATIC) != SQLITE_OK)
    echouer();
}

void Instruction::lierUtf8(int position, QByteArrayView octets) {
  // A null pointer would bind Null, so an empty view without data borrows "" and stays an empty
  // text.
  if (sqlite3_bind_text(s_, position, octets.data() ? octets.data() : "", static_cast<int>(octets.size()),
                        SQLITE_STATIC) != SQLITE_OK)
    echouer();
}

void Instruction::lier(int position, qint64 nombre) {
  if (sqlite3_bind_int64(s_, position, nombre) != SQLITE_OK) echouer();
}

void Instruction::lierNull(int position) {
  if (sqlite3_bind_null(s_, position) != SQLITE_OK) echouer();
}

void Instruction::lierValeur(int position, const QVariant& valeur) {
  const QVariant v = Connexion::pourLier(valeur);
  if (v.isNull()) return lierNull(position);
  switch (v.typeId()) {
    case QMetaType::QString: return lier(position, *static_cast<const QString*>(v.constData()));
    case QMetaType::QByteArray: {
      const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
      if (b.isNull()) return lierNull(position);
      // SQLite must copy these bytes: v dies on return, and lies_ holds texts only.
      if (sqlite3_bind_blob(s_, position, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        echouer();
      return;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong: return lier(position, v.toLongLong());
    case QMetaType::Double:
      if (sqlite3_bind_double(s_, position, v.toDouble()) != SQLITE_OK) echouer();
      return;
    // The texts Qt's driver makes of dates and times; an invalid one is Null.
    case QMetaType::QDateTime: {
      const QDateTime d = v.toDateTime();
      return d.isValid() ? lierTexte(position, d.toString(Qt::ISODateWithMs)) : lierNull(position);
    }
    case QMetaType::QTime: {
      const QTime t = v.toTime();
      return t.isValid() ? lierTexte(position, t.toString(u"hh:mm:ss.zzz")) : lierNull(position);
    }
    case QMetaType::QDate: return v.toDate().isNull() ? lierNull(position) : lierTexte(position, v.toString());
    case QMetaType::QUuid: return v.toUuid().isNull() ? lierNull(position) : lierTexte(position, v.toString());
    // Types not listed end here, an unsigned 64-bit number among them, and are bound as text.
    default: return lierTexte(position, v.toString());
  }
}

void Instruction::lierTexte(int position, const QString& texte) {
  lier(position, texte.isNull() ? QString(QLatin1String("")) : texte);
}

// A single step carries a change through; if it yields a row, the reset drops that row and those
// after it.
void Instruction::executer() {
  const int r = sqlite3_step(s_);
  if (r != SQLITE_DONE && r != SQLITE_ROW) echouer();
  sqlite3_reset(s_);
}

bool Instruction::suivante() {
  const int r = sqlite3_step(s_);
  if (r == SQLITE_ROW) return true;
  if (r != SQLITE_DONE) echouer();
  // After this reset another call would start again at the first row, so a loop must stop at the
  // first false.
  sqlite3_reset(s_);
  return false;
}

void Instruction::arreter() { sqlite3_reset(s_); }

bool Instruction::estNull(int colonne) const { return sqlite3_column_type(s_, colonne) == SQLITE_NULL; }

QVariant Instruction::valeur(int colonne) const {
  switch (sqlite3_column_type(s_, colonne)) {
    // A Null is a valid variant of type QString that holds no value: isNull() is true and
    // toString() gives a null text.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s_, colonne)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s_, colonne));
    case SQLITE_BLOB: {
      const auto* d = static_cast<const char*>(sqlite3_column_blob(s_, colonne));
      return QVariant(QByteArray(d, sqlite3_column_bytes(s_, colonne)));
    }
    default: return QVariant(texte(colonne));
  }
}

std::optional<QStringView> Instruction::vue(int colonne) const {
  // The type is tested first because asking for the text would convert a number. The view points
  // into SQLite's memory, and reading the same column with octets() or cle() may convert it and
  // end the view.
  if (sqlite3_column_type(s_, colonne) != SQLITE_TEXT) return std::nullopt;
  const auto* d = static_cast<const QChar*>(sqlite3_column_text16(s_, colonne));
  const int octets = sqlite3_column_bytes16(s_, colonne);
  return d ? QStringView(d, octets / 2) : QStringView(u"");
}

std::optional<QByteArrayView> Instruction::octets(int colonne) const {
  // One call on the statement (each takes the connection's lock), the value then read on
  // this thread.
  sqlite3_value* v = sqlite3_column_value(s_, colonne);
  if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
  const auto* d = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int n = sqlite3_value_bytes(v);
  return d ? QByteArrayView(d, n) : QByteArrayView("", 0);
}

// valeur() calls back here for a stored text, but vue() has already answered that case, so the two
// never loop. The integer 18 gives "18".
QString Instruction::texte(int colonne) const {
  if (const auto v = vue(colonne)) return v->isEmpty() ? QString(QLatin1String("")) : v->toString();
  if (estNull(colonne)) return {};
  return valeur(colonne).toString();
}

namespace {
void ajouterGenre(QByteArray& cle, int genre, QByteArrayView octets) {
  cle += char(genre);
  // The length first, so that no value runs into the next.
  const int n = static_cast<int>(octets.size());
  // Without the length, "ab" then "c" could give the same bytes as "a" then "bc". It is written in
  // the machine's own byte order, so keys suit comparison in memory, not exchange between
  // machines.
  cle.append(reinterpret_cast<const char*>(&n), sizeof n);
  cle.append(octets);
}
}  // namespace

void Instruction::ajouterCleNull(QByteArray& cle) { cle += char(SQLITE_NULL); }
void Instruction::ajouterCleTexte(QByteArray& cle, QByteArrayView utf8) { ajouterGenre(cle, SQLITE_TEXT, utf8); }
void Instruction::ajouterCleOctets(QByteArray& cle, QByteArrayView octets) { ajouterGenre(cle, SQLITE_BLOB, octets); }

// Numbers need no length, being eight bytes after their tag: the columns 18 and Null give 1 + 8 +
// 1 = 10 bytes.
QByteArray Instruction::cle(int debut, int nombre) const {
  QByteArray c;
  for (int i = debut; i < debut + nombre; ++i) {
    switch (sqlite3_column_type(s_, i)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_column_int64(s_, i);
        c += char(SQLITE_INTEGER);
        c.append(reinterpret_cast<const char*>(&n), sizeof n);
        break;
      }
      case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(s_, i);
        c += char(SQLITE_FLOAT);
        c.append(reinterpret_cast<const char*>(&d), sizeof d);
        break;
      }
      case SQLITE_TEXT: {
        const auto* d = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        ajouterCleTexte(c, QByteArrayView(d, sqlite3_column_bytes(s_, i)));
        break;
      }
      case SQLITE_BLOB: {
        const auto* d = static_cast<const char*>(sqlite3_column_blob(s_, i));
        ajouterCleOctets(c, QByteArrayView(d, sqlite3_column_bytes(s_, i)));
        break;
      }
      default: ajouterCleNull(c);
    }
  }
  return c;
}
