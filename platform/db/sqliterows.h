#pragma once
// The rows of an SQLite result read straight from its statement. Qt's
// driver has SQLite translate every text to UTF-16 (a byte-by-byte loop and
// an allocation inside SQLite per value) and wraps each value in a QVariant
// twice on the way; a list of a month of calls spends most of its reading
// there. This reader takes the UTF-8 text and makes the field's value at
// once. A text met again in its column among the last few (the day of every
// call of a list, an extension, an area code) is shared with the row that
// had it, not made anew: a month of calls makes and frees that many fewer
// blocks of memory.
//
// It takes over a query that Qt has run and not yet read: Qt's driver steps
// the statement to its first row when it runs it, and the reader goes on
// from there. Where the query is not such a query (another engine, a
// statement not on a row), the reader is not valid and the caller reads
// through Qt as before.

#include "platform/db/field.h"

#include <QSqlError>
#include <QVariant>

#include <array>
#include <string>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace db {

// The SQLite statement behind a query; nullptr for another engine's query.
sqlite3_stmt *sqliteStatement(const QSqlQuery &query);

class SqliteRowReader {
public:
  // Reads the query's first row through Qt (which steps nothing) and, when
  // the statement is an SQLite one standing on that row, takes over.
  explicit SqliteRowReader(QSqlQuery &query);

  // The query had a first row.
  bool hasRow() const { return hasRow_; }
  // The reader reads the rows itself; otherwise the caller goes on with
  // query.value() and query.next().
  bool valid() const { return stmt_ != nullptr; }

  // The next row; false after the last, or on an error (error() tells).
  bool next();
  // The value of a result column as a field of this type holds it (the
  // value fromStorage(type, query.value(column)) gives).
  QVariant value(int column, FieldType type);
  // The engine's error while reading, as Qt's driver reports it.
  const QSqlError &error() const { return error_; }

private:
  QVariant storedValue(int column); // a value not NULL, as Qt's driver gives it
  QString text(int column);
  struct KeptText {
    std::string bytes; // as stored (UTF-8)
    QString text;
  };
  static constexpr size_t KeptPerColumn = 4;
  static constexpr int LongestKept = 48; // bytes
  struct ColumnTexts {
    std::array<KeptText, KeptPerColumn> kept;
    size_t next = 0; // the slot the next new text takes
  };
  std::vector<ColumnTexts> texts_; // one per result column
  sqlite3_stmt *stmt_ = nullptr;
  bool hasRow_ = false;
  QSqlError error_;
};

} // namespace db
