#include "platform/instruction.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

#include "platform/recordset.h"

Instruction::Instruction(Connexion& base, const QString& sql) {
  const QVariant v = base.base().driver()->handle();
  if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) h_ = *static_cast<sqlite3* const*>(v.constData());
  if (!h_) throw ErreurBase(ErreurBase::Requete, QStringLiteral("la base n'est pas ouverte"));
  if (sqlite3_prepare16_v2(h_, sql.utf16(), static_cast<int>(sql.size() * 2), &s_, nullptr) != SQLITE_OK) echouer();
  lies_.resize(sqlite3_bind_parameter_count(s_));
}

Instruction::~Instruction() { sqlite3_finalize(s_); }

void Instruction::echouer() {
  const int code = sqlite3_extended_errcode(h_);
  const QString texte = QString::fromUtf8(sqlite3_errmsg(h_));
  if (s_) sqlite3_reset(s_);
  throw ErreurBase::depuis(QSqlError(QString(), texte, QSqlError::StatementError, QString::number(code)));
}

void Instruction::lier(int position, const QString& texte) {
  if (texte.isNull()) return lierNull(position);
  QString& garde = lies_[position - 1];
  garde = texte;
  if (sqlite3_bind_text16(s_, position, garde.utf16(), static_cast<int>(garde.size() * 2), SQLITE_STATIC) != SQLITE_OK)
    echouer();
}

void Instruction::lierUtf8(int position, QByteArrayView octets) {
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

void Instruction::executer() {
  const int r = sqlite3_step(s_);
  if (r != SQLITE_DONE && r != SQLITE_ROW) echouer();
  sqlite3_reset(s_);
}

bool Instruction::suivante() {
  const int r = sqlite3_step(s_);
  if (r == SQLITE_ROW) return true;
  if (r != SQLITE_DONE) echouer();
  sqlite3_reset(s_);
  return false;
}

void Instruction::arreter() { sqlite3_reset(s_); }

bool Instruction::estNull(int colonne) const { return sqlite3_column_type(s_, colonne) == SQLITE_NULL; }

QVariant Instruction::valeur(int colonne) const {
  switch (sqlite3_column_type(s_, colonne)) {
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

QString Instruction::texte(int colonne) const {
  if (const auto v = vue(colonne)) return v->isEmpty() ? QString(QLatin1String("")) : v->toString();
  if (estNull(colonne)) return {};
  return valeur(colonne).toString();
}
