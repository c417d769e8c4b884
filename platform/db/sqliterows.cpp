/*
 * Reads an SQLite result row by row straight from the statement that Qt's driver has already
 * stepped, turning each column into a field value without Qt's per-value conversions.
 * sqliteStatement finds the statement behind a query. The constructor reads the first row through
 * Qt and takes over only when that statement still stands on the same row. After that, next steps
 * the statement, and value and storedValue read its columns. text shares repeated short UTF-8
 * texts per column through a small ring of kept texts.
 */
#include "platform/db/sqliterows.h"

#include "platform/db/valuetext.h"

#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

#include <string_view>

namespace db {

sqlite3_stmt *sqliteStatement(const QSqlQuery &query) {
  const QSqlResult *result = query.result();
  if (!result)
    return nullptr;
  const QVariant handle = result->handle();
  // Qt's SQLite driver hands its statement over in a QVariant of this type name; a handle of any
  // other type yields nullptr, and the reader stays invalid.
  if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
    return nullptr;
  return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

SqliteRowReader::SqliteRowReader(QSqlQuery &query) {
  hasRow_ = query.next();
  if (!hasRow_)
    return;
  // Qt's first next() hands over the row its run stepped to without stepping
  // again: the statement still stands on it.
  sqlite3_stmt *stmt = sqliteStatement(query);
  // The statement must be mid-run and hold exactly as many columns as Qt's record does; otherwise
  // stmt_ stays null and valid() is false.
  if (stmt && sqlite3_stmt_busy(stmt) && sqlite3_data_count(stmt) == query.record().count()) {
    stmt_ = stmt;
    // One ring of kept texts per result column, indexed by the column number.
    texts_.resize(static_cast<size_t>(sqlite3_column_count(stmt)));
  }
}

QString SqliteRowReader::text(int column) {
  const auto *raw = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  // An empty text stays an empty text (not NULL); long texts are seldom alike.
  if (size == 0 || size > LongestKept || !raw)
    return QString::fromUtf8(raw ? raw : "", size);
  ColumnTexts &seen = texts_[static_cast<size_t>(column)];
  const std::string_view bytes(raw, static_cast<size_t>(size));
  // A match compares the stored UTF-8 bytes, so an equal text returns the same QString again and
  // shares its data.
  for (const KeptText &k : seen.kept)
    if (k.bytes == bytes)
      return k.text;
  // The ring overwrites in turn: with four slots, the fifth new text replaces slot 0 and the sixth
  // replaces slot 1.
  KeptText &k = seen.kept[seen.next];
  seen.next = (seen.next + 1) % KeptPerColumn;
  k.bytes.assign(bytes);
  k.text = QString::fromUtf8(raw, size);
  return k.text;
}

bool SqliteRowReader::next() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW)
    return true;
  // SQLITE_DONE is a plain end; any other code is kept as a connection error with SQLite's message
  // and extended code.
  if (rc != SQLITE_DONE) {
    sqlite3 *db = sqlite3_db_handle(stmt_);
    error_ = QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                       QSqlError::ConnectionError, QString::number(sqlite3_extended_errcode(db)));
  }
  // Reset, as Qt's driver leaves a statement read to its end.
  sqlite3_reset(stmt_);
  return false;
}

QVariant SqliteRowReader::storedValue(int column) {
  switch (sqlite3_column_type(stmt_, column)) {
  case SQLITE_INTEGER:
    return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
  case SQLITE_FLOAT:
    return QVariant(sqlite3_column_double(stmt_, column));
  case SQLITE_BLOB:
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt_, column)),
                      sqlite3_column_bytes(stmt_, column));
  default:
    return text(column);
  }
}

QVariant SqliteRowReader::value(int column, FieldType type) {
  // The common pairs of stored kind and field type directly; the rest as
  // fromStorage converts Qt's value.
  switch (sqlite3_column_type(stmt_, column)) {
  // NULL gives an invalid QVariant for every field type.
  case SQLITE_NULL:
    return {};
  case SQLITE_TEXT:
    if (type == FieldType::String || type == FieldType::Memo || type == FieldType::DateTime ||
        type == FieldType::Unknown)
      return text(column);
    break;
  case SQLITE_INTEGER: {
    const sqlite3_int64 v = sqlite3_column_int64(stmt_, column);
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
      return static_cast<int>(v);
    case FieldType::LargeInt:
    case FieldType::Unknown:
      return static_cast<qlonglong>(v);
    case FieldType::Float:
    case FieldType::Currency:
      return static_cast<double>(v);
    case FieldType::Boolean:
      return v != 0;
    default:
      break;
    }
    break;
  }
  case SQLITE_FLOAT:
    if (type == FieldType::Float || type == FieldType::Currency || type == FieldType::Unknown)
      return sqlite3_column_double(stmt_, column);
    break;
  default:
    break;
  }
  // Pairs not handled above fall back to the general conversion of the value as Qt would have
  // given it.
  return fromStorage(type, storedValue(column));
}

} // namespace db
