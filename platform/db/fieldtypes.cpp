#include "platform/db/fieldtypes.h"

#include "platform/db/connection.h"
#include "platform/db/sqliterows.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cstring>
#include <utility>
#include <vector>

namespace db {

namespace {

// Gives the first integer after an opening parenthesis. "NVARCHAR(50)" gives 50 and
// "NUMERIC(10,2)" gives 10; "VARCHAR(MAX)", or a text with no parenthesis, gives fallback.
int firstNumber(const QString &text, int fallback = 0) {
  static const QRegularExpression re(QStringLiteral(R"(\(\s*(\d+))"));
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(1).toInt() : fallback;
}

// Gives the integer after the comma in "(p,s)": "DECIMAL(18,4)" gives 4, while "(18)" or no
// parenthesis gives 0.
int secondNumber(const QString &text) {
  static const QRegularExpression re(QStringLiteral(R"(\(\s*\d+\s*,\s*(\d+))"));
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Runs a catalog query directly on the handle: it is no statement of the
// program and needs no translation.
QSqlQuery catalogQuery(Connection &connection, const QString &sql, const QVariantList &params) {
  QSqlQuery q(connection.database());
  q.setForwardOnly(true);
  // Parameters are bound by position in the order given. A failed prepare or exec throws with the
  // statement text attached.
  if (!q.prepare(sql))
    throw SqlError(ErrorKind::Statement, q.lastError().text(), sql);
  for (int i = 0; i < params.size(); ++i)
    q.bindValue(i, params[i]);
  if (!q.exec())
    throw SqlError(ErrorKind::Statement, q.lastError().text(), sql);
  return q;
}

std::vector<TableColumn> sqliteColumns(Connection &connection, const QString &table) {
  std::vector<TableColumn> out;
  QSqlQuery master =
      catalogQuery(connection,
                   QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                  "AND type IN ('table','view')"),
                   {table});
  // No row means there is no table or view of that name (compared without case), so the result is
  // empty.
  if (!master.next())
    return out;
  const bool autoIncrementTable =
      master.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
  QSqlQuery q = catalogQuery(
      connection,
      QStringLiteral(
          "SELECT name, type, \"notnull\", dflt_value IS NOT NULL, pk FROM pragma_table_info(?)"),
      {table});
  int keyCount = 0;
  while (q.next()) {
    TableColumn c;
    c.name = q.value(0).toString().toUpper();
    c.declared = q.value(1).toString();
    c.type = typeOfDeclared(c.declared, c.size);
    c.notNull = q.value(2).toInt() != 0;
    c.hasDefault = q.value(3).toInt() != 0;
    c.primaryKey = q.value(4).toInt() > 0;
    keyCount += c.primaryKey ? 1 : 0;
    out.push_back(c);
  }
  // Only an INTEGER PRIMARY KEY declared AUTOINCREMENT counts as a counter:
  // a plain integer key is numbered by the program.
  if (autoIncrementTable && keyCount == 1) {
    // The declared type must be exactly INTEGER, so an "INT" or "BIGINT" key stays unmarked.
    for (TableColumn &c : out)
      if (c.primaryKey && c.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        c.autoIncrement = true;
  }
  return out;
}

std::vector<TableColumn> postgresColumns(Connection &connection, const QString &table) {
  std::vector<TableColumn> out;
  // Lower-cased because quote_ident keeps case and would quote "Customers" as a case-exact name. A
  // missing table makes to_regclass give NULL, so no rows come back.
  const QString name = table.toLower();
  QSqlQuery q = catalogQuery(
      connection,
      QStringLiteral("SELECT a.attname, t.typname, a.atttypmod, a.attnotnull, a.atthasdef, "
                     "  a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid), '') "
                     "    LIKE 'nextval(%', "
                     "  EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = a.attrelid "
                     "    AND i.indisprimary AND a.attnum = ANY (i.indkey)), "
                     "  COALESCE(b.typname, ''), t.typtypmod, "
                     "  COALESCE(col_description(a.attrelid, a.attnum), '') "
                     "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                     "LEFT JOIN pg_type b ON t.typtype = 'd' AND b.oid = t.typbasetype "
                     "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                     "WHERE a.attrelid = to_regclass(quote_ident(?)) AND a.attnum > 0 "
                     "  AND NOT a.attisdropped ORDER BY a.attnum"),
      {name});
  // Result columns by position: 0 name, 1 type name, 2 the column's type modifier, 3 not null, 4
  // has a default, 5 identity or nextval default, 6 in the primary key, 7 a domain's base type
  // (empty otherwise), 8 the domain's own modifier, 9 the column comment.
  while (q.next()) {
    TableColumn c;
    c.name = q.value(0).toString().toUpper();
    c.declared = q.value(1).toString();
    const QString base = q.value(7).toString();
    const int typmod = q.value(2).toInt();
    // The translator keeps the program's declared type as the column comment.
    const QString comment = q.value(9).toString();
    // The comment wins only when it parses to a known type, so an ordinary descriptive comment
    // falls through to the catalog type.
    if (!comment.isEmpty() && typeOfDeclared(comment, c.size) != FieldType::Unknown) {
      c.type = typeOfDeclared(comment, c.size);
      c.declared = comment;
    } else if (!base.isEmpty()) {
      // A domain: its own name may tell the kind ("money", "bit"), else its base type.
      c.type = typeOfDeclared(c.declared, c.size);
      if (c.type == FieldType::Unknown)
        c.type = typeOfPostgres(base, typmod >= 0 ? typmod : q.value(8).toInt(), c.size);
    } else {
      c.type = typeOfPostgres(c.declared, typmod, c.size);
    }
    c.notNull = q.value(3).toBool();
    c.hasDefault = q.value(4).toBool();
    c.autoIncrement = q.value(5).toBool();
    c.primaryKey = q.value(6).toBool();
    out.push_back(c);
  }
  return out;
}

} // namespace

namespace {

// The text is trimmed, upper-cased and cut at " COLLATE". The head, meaning the letters,
// underscores and spaces before a parenthesis or the end, is then matched against fixed name
// lists. "DOUBLE PRECISION" keeps its space and matches as one head.
FieldType parseDeclared(const QString &declared, int &size) {
  QString t = declared.trimmed().toUpper();
  size = 0;
  if (const qsizetype collate = t.indexOf(QLatin1String(" COLLATE")); collate >= 0)
    t.truncate(collate);
  if (t.isEmpty())
    return FieldType::Unknown;
  static const QRegularExpression word(QStringLiteral(R"(^[A-Z_ ]+?(?=\s*(\(|$)))"));
  const QString head = word.match(t).captured(0).trimmed();
  auto is = [&](std::initializer_list<const char *> names) {
    for (const char *n : names)
      if (head == QLatin1String(n))
        return true;
    return false;
  };
  if (is({"BIT", "BOOL", "BOOLEAN", "YESNO", "LOGICAL"}))
    return FieldType::Boolean;
  if (is({"TINYINT", "BYTE"}))
    return FieldType::Word;
  if (is({"SMALLINT", "INT2", "SHORT"}))
    return FieldType::SmallInt;
  if (is({"BIGINT", "INT8", "LARGEINT"}))
    return FieldType::LargeInt;
  if (is({"INT", "INTEGER", "INT4", "LONG", "COUNTER", "AUTOINCREMENT", "MEDIUMINT", "SERIAL"}))
    return FieldType::Integer;
  if (is({"MONEY", "SMALLMONEY", "CURRENCY"}))
    return FieldType::Currency;
  // For an exact decimal the size is its scale, so "NUMERIC(10,2)" gives BCD with size 2.
  if (is({"DECIMAL", "NUMERIC", "NUMBER"})) {
    size = secondNumber(t);
    return FieldType::BCD;
  }
  if (is({"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "SINGLE", "FLOAT8", "FLOAT4"}))
    return FieldType::Float;
  if (is({"DATETIME", "SMALLDATETIME", "DATETIME2", "TIMESTAMP"}))
    return FieldType::DateTime;
  if (is({"DATE"}))
    return FieldType::Date;
  if (is({"TIME"}))
    return FieldType::Time;
  if (is({"IMAGE", "BLOB", "BINARY", "VARBINARY", "LONGBINARY", "OLEOBJECT", "BYTEA", "GENERAL"}))
    return FieldType::Blob;
  if (is({"NTEXT", "MEMO", "CLOB", "LONGTEXT", "LONGCHAR", "NOTE"}))
    return FieldType::Memo;
  if (is({"CHAR", "NCHAR", "VARCHAR", "NVARCHAR", "TEXT", "CHARACTER", "CHARACTER VARYING",
          "VARYING CHARACTER", "NATIONAL CHARACTER", "STRING", "CITEXT"})) {
    if (t.contains(QLatin1String("MAX")))
      return FieldType::Memo;
    size = firstNumber(t);
    if (size > 0)
      return FieldType::String;
    // Without a length, CHAR and NCHAR get size 1. TEXT becomes a memo, and the other text names
    // become a string of size 0.
    if (head == QLatin1String("CHAR") || head == QLatin1String("NCHAR")) {
      size = 1;
      return FieldType::String;
    }
    if (head == QLatin1String("CITEXT")) // case-insensitive text of no declared size
      return FieldType::String;
    return head == QLatin1String("TEXT") ? FieldType::Memo : FieldType::String;
  }
  return FieldType::Unknown;
}

} // namespace

FieldType typeOfDeclared(const QString &declared, int &size) {
  // Datasets ask at every open, and a database declares few distinct types.
  struct Known {
    FieldType type;
    int size;
  };
  // Per thread, so no locking is needed. It is keyed by the text exactly as given, so "int" and
  // "INT" are separate entries. At 1024 entries it is emptied whole rather than trimmed.
  thread_local QHash<QString, Known> known;
  if (const auto it = known.constFind(declared); it != known.cend()) {
    size = it->size;
    return it->type;
  }
  const FieldType type = parseDeclared(declared, size);
  if (known.size() >= 1024)
    known.clear();
  known.insert(declared, Known{type, size});
  return type;
}

FieldType typeOfPostgres(const QString &typeName, int typmod, int &size) {
  const QString t = typeName.toLower();
  size = 0;
  if (t == QLatin1String("int2"))
    return FieldType::SmallInt;
  if (t == QLatin1String("int4") || t == QLatin1String("oid"))
    return FieldType::Integer;
  if (t == QLatin1String("int8"))
    return FieldType::LargeInt;
  if (t == QLatin1String("float4") || t == QLatin1String("float8"))
    return FieldType::Float;
  if (t == QLatin1String("money"))
    return FieldType::Currency;
  if (t == QLatin1String("numeric")) {
    // The modifier of numeric(p,s) is ((p << 16) | s) + 4, so numeric(10,2) has 655366. Minus 4
    // that is 655362: shifted down 16 it gives 10, and its low 16 bits give 2. A modifier below 4,
    // as for a plain numeric (-1), leaves size 0.
    if (typmod >= 4) {
      const int precision = ((typmod - 4) >> 16) & 0xffff;
      const int scale = (typmod - 4) & 0xffff;
      // SQL Server's MONEY is NUMERIC(19,4).
      if (precision == 19 && scale == 4)
        return FieldType::Currency;
      size = scale;
    }
    return FieldType::BCD;
  }
  if (t == QLatin1String("bool"))
    return FieldType::Boolean;
  if (t == QLatin1String("date"))
    return FieldType::Date;
  if (t == QLatin1String("time") || t == QLatin1String("timetz"))
    return FieldType::Time;
  if (t == QLatin1String("timestamp") || t == QLatin1String("timestamptz"))
    return FieldType::DateTime;
  if (t == QLatin1String("bytea"))
    return FieldType::Blob;
  if (t == QLatin1String("varchar") || t == QLatin1String("bpchar")) {
    // Character modifiers carry the length plus 4, so varchar(50) has 54 and gives size 50. An
    // unsized varchar (-1) gives size 0 and is treated as a memo.
    size = typmod > 4 ? typmod - 4 : 0;
    return size > 0 ? FieldType::String : FieldType::Memo;
  }
  if (t == QLatin1String("citext") || t == QLatin1String("name"))
    return FieldType::String;
  if (t == QLatin1String("text"))
    return FieldType::Memo;
  // Any other type name reads as a string of size 0, not Unknown.
  return FieldType::String;
}

void typeOfResultColumn(const QSqlField &field, Engine engine, FieldType &type, int &size) {
  size = 0;
  type = FieldType::Unknown;
  // Type oids are checked only for PostgreSQL. An oid that is not listed falls through to the meta
  // type, as a column of any other engine does.
  if (engine == Engine::PostgreSQL) {
    // QPSQL gives the type oid; the common built-in ones are fixed.
    switch (field.typeID()) {
    case 21:
      type = FieldType::SmallInt;
      return;
    case 23:
    case 26:
      type = FieldType::Integer;
      return;
    case 20:
      type = FieldType::LargeInt;
      return;
    case 700:
    case 701:
      type = FieldType::Float;
      return;
    case 790:
      type = FieldType::Currency;
      return;
    case 1700:
      type = FieldType::BCD;
      return;
    case 16:
      type = FieldType::Boolean;
      return;
    case 1082:
      type = FieldType::Date;
      return;
    case 1083:
    case 1266:
      type = FieldType::Time;
      return;
    case 1114:
    case 1184:
      type = FieldType::DateTime;
      return;
    case 17:
      type = FieldType::Blob;
      return;
    case 25:
      type = FieldType::Memo;
      return;
    default:
      break;
    }
  }
  switch (field.metaType().id()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
    type = FieldType::Integer;
    break;
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    // SQLite reports every integer expression as 64-bit.
    type = engine == Engine::SQLite ? FieldType::Integer : FieldType::LargeInt;
    break;
  case QMetaType::Double:
  case QMetaType::Float:
    type = FieldType::Float;
    break;
  case QMetaType::Bool:
    type = FieldType::Boolean;
    break;
  case QMetaType::QDate:
    type = FieldType::Date;
    break;
  case QMetaType::QTime:
    type = FieldType::Time;
    break;
  case QMetaType::QDateTime:
    type = FieldType::DateTime;
    break;
  case QMetaType::QByteArray:
    type = FieldType::Blob;
    break;
  default:
    type = FieldType::String;
    // Any other meta type, strings included, becomes String, with the driver's length as size when
    // it reports one.
    size = field.length() > 0 ? field.length() : 0;
    break;
  }
}

bool sqliteResultOrigins(const QSqlQuery &query, std::vector<ResultColumnOrigin> &origins) {
  origins.clear();
  // False when no SQLite statement lies behind the query; origins is then left empty.
  sqlite3_stmt *stmt = sqliteStatement(query);
  if (!stmt)
    return false;
  const int n = sqlite3_column_count(stmt);
  origins.resize(static_cast<size_t>(n));
  // The columns mostly share their table and many their type: each distinct
  // text is converted once.
  std::vector<std::pair<const char *, QString>> declared, tables;
  // Looks up the raw text by content in seen, converting and storing it on first sight. A null
  // pointer, as for an expression column, gives an empty string.
  const auto text = [](std::vector<std::pair<const char *, QString>> &seen, const char *raw,
                       bool upper) {
    if (!raw)
      return QString();
    for (const auto &[r, t] : seen)
      if (std::strcmp(r, raw) == 0)
        return t;
    QString t = QString::fromUtf8(raw);
    if (upper)
      t = std::move(t).toUpper();
    seen.emplace_back(raw, t);
    return t;
  };
  for (int i = 0; i < n; ++i) {
    ResultColumnOrigin &o = origins[static_cast<size_t>(i)];
    o.declared = text(declared, sqlite3_column_decltype(stmt, i), false);
    o.table = text(tables, sqlite3_column_table_name(stmt, i), true);
  }
  return true;
}

std::vector<TableColumn> tableColumns(Connection &connection, const QString &table) {
  // Datasets read a table's columns at every open: keep them per connection
  // until its schema may have changed.
  struct Cached {
    quint64 version;
    std::vector<TableColumn> columns;
  };
  static QHash<QString, Cached> cache;
  // The newline keeps the connection name and the table name from running together. The table is
  // upper-cased, so any spelling of its case hits the same entry.
  const QString key = connection.qtConnectionName() + QLatin1Char('\n') + table.toUpper();
  const quint64 version = connection.schemaVersion();
  const auto it = cache.constFind(key);
  // An entry counts only while the connection's schema version equals the one stored with it. A
  // copy of the columns is returned either way, and the map is shared by every connection.
  if (it != cache.constEnd() && it->version == version)
    return it->columns;
  std::vector<TableColumn> columns = connection.engine() == Engine::PostgreSQL
                                         ? postgresColumns(connection, table)
                                         : sqliteColumns(connection, table);
  if (cache.size() > 4096)
    cache.clear();
  cache.insert(key, Cached{version, columns});
  return columns;
}

QVariant lastInsertedKey(Connection &connection, const QSqlQuery &insert) {
  if (connection.engine() == Engine::SQLite)
    return insert.lastInsertId();
  // lastval gives the value this session most recently drew from any sequence, so it relies on the
  // insert having drawn one. The insert query itself is not consulted.
  QSqlQuery q = catalogQuery(connection, QStringLiteral("SELECT lastval()"), {});
  return q.next() ? q.value(0) : QVariant();
}

} // namespace db
