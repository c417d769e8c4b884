/*
 * Holds the rows of a query in memory and lets the program browse, edit, insert, delete and write
 * them back to the query's base table. Opening runs openCursor: it reads the base table's schema
 * through a per-connection cache, turns ":NAME" markers into bound values, makes or binds the
 * fields, reads every row, and then applies any field link to a master. Edits go into a separate
 * copy of the row (editRow_) until post, which writes at once, or queues the change while
 * cachedUpdates_ is on until updateBatch or cancelBatch. Each change of state or data emits a
 * signal, and while controls are disabled these signals are held until the last enableControls.
 * Large row lists are freed on one background thread, which waits while any list is being read.
 */
#include "platform/db/dataset.h"

#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldtypes.h"
#include "platform/db/sqliterows.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/textorder.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>

namespace db {

// One record. id comes from nextRowId_, grows in read order, serves as the bookmark and restores
// read order in dropFieldLink; status tells updateBatch whether the row needs an UPDATE, an INSERT
// or nothing.
struct Dataset::Row {
  qint64 id = 0;
  std::vector<QVariant> v;
  std::vector<QVariant> orig; // values as read, kept while a cached change is pending
  enum Status { Unchanged, Modified, Inserted } status = Unchanged;
  // An empty orig means no cached change is pending, so the current values are also the values as
  // read; whereClause, writeUpdate and currentOldValue all compare against this.
  const std::vector<QVariant> &original() const { return orig.empty() ? v : orig; }
};

// Schema of the table that generated statements write to; bindFields uses it for field types, key
// and required flags and inTable_, and whereClause uses its key list.
struct Dataset::TableInfo {
  QString name;                        // as written in the SQL, without brackets
  QHash<QString, TableColumn> columns; // by upper-cased name
  QStringList keys;                    // upper-cased primary-key columns
};

namespace {

// The rows of a large list closed or read again are freed on a thread of
// their own: a month of calls holds several hundred thousand values, and
// freeing them one by one would hold up the list opened next. One thread
// frees them in turn; the program's end waits for it. Freeing contends with
// the program's own allocations for the allocator's lock, so it goes a few
// rows at a time with pauses between, and gives way while a list is read.
constexpr size_t RowsFreedAside = 256;
// Pause between batches of RowsFreedAside rows, in microseconds; while a list is being read the
// freeing thread polls four times as often.
constexpr unsigned long FreeingPauseUs = 500;

// Number of openCursor calls in progress on any thread; the freeing task spins while it is above
// zero.
std::atomic<int> listsBeingRead{0};

// Counts one read for its whole scope, and the destructor undoes the count even when openCursor
// throws.
struct ReadingList {
  ReadingList() { listsBeingRead.fetch_add(1, std::memory_order_relaxed); }
  ~ReadingList() { listsBeingRead.fetch_sub(1, std::memory_order_relaxed); }
  ReadingList(const ReadingList &) = delete;
  ReadingList &operator=(const ReadingList &) = delete;
};

// With one thread, freeing tasks queue behind each other rather than running at once; the pool is
// a function-local static, so it is destroyed at program exit, and QThreadPool's destructor waits
// for queued tasks.
struct RowFreeing : QThreadPool {
  RowFreeing() { setMaxThreadCount(1); }
};

QThreadPool &rowFreeing() {
  static RowFreeing pool;
  return pool;
}

} // namespace

// Lists under RowsFreedAside rows are freed here by clear(). Larger lists are moved into a shared
// vector that the task owns, so the dataset can read its next list right away.
void Dataset::releaseRows() {
  if (rows_.size() >= RowsFreedAside) {
    auto aside = std::make_shared<std::vector<std::unique_ptr<Row>>>(std::move(rows_));
    rowFreeing().start([aside] {
      std::vector<std::unique_ptr<Row>> &rows = *aside;
      while (!rows.empty()) {
        while (listsBeingRead.load(std::memory_order_relaxed) > 0)
          QThread::usleep(FreeingPauseUs / 4);
        // Frees from the tail, one batch at a time. For example, 600 rows give keep 344 (256
        // freed), then keep 88 (256 freed), then keep 0 (88 freed): three batches with two pauses
        // between them.
        const size_t keep = rows.size() > RowsFreedAside ? rows.size() - RowsFreedAside : 0;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(keep), rows.end());
        if (!rows.empty())
          QThread::usleep(FreeingPauseUs);
      }
    });
  }
  // Leaves rows_ empty in either case, including after it has been moved from.
  rows_.clear();
}

namespace {

// Every table and column name in the generated statements goes through this.
QString bracket(const QString &name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

// A write refused by a unique key or a NOT NULL column says why in the
// user's words, with the engine's text after it for support.
template <typename Write> void explainConstraint(Write write) {
  // Only SqlError is inspected; any other exception passes through untouched, and a SqlError that
  // matches neither case is rethrown unchanged by the bare throw.
  try {
    write();
  } catch (const SqlError &e) {
    const QString code = e.nativeCode(), text = e.message();
    // The native codes come first and the engine's message text is a second test, so the case is
    // still recognised when the driver gives no code.
    if (code == QLatin1String("23505") || code == QLatin1String("2067") ||
        code == QLatin1String("1555") || text.contains(QLatin1String("UNIQUE constraint failed")))
      throw DatasetError(QStringLiteral("Bu anahtar değerle bir kayıt zaten var : ") + text);
    if (code == QLatin1String("23502") || code == QLatin1String("1299") ||
        text.contains(QLatin1String("NOT NULL constraint failed")))
      throw DatasetError(QStringLiteral("Boş bırakılamayan bir alan boş : ") + text);
    throw;
  }
}

// The first table after FROM, without brackets, quotes or a dbo. prefix.
QString tableAfterFrom(const QString &sql) {
  // The capture takes a bracketed name, a double-quoted name, or a run of word characters and
  // dots. For example, "SELECT * FROM [dbo.CARI] WHERE ..." captures "[dbo.CARI]", which becomes
  // "dbo.CARI" and then "CARI".
  static const QRegularExpression re(QStringLiteral(R"(\bFROM\s+(\[[^\]]+\]|"[^"]+"|[\w.]+))"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(sql);
  if (!m.hasMatch())
    return {};
  QString name = m.captured(1);
  name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
  if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
    name = name.mid(4);
  // A capture of SELECT is not a table name, so the result is no table.
  if (name.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
    return {};
  return name;
}

// The value of a parameter for the engine, typed by its variant kind.
QVariant paramStorage(const QVariant &value, Engine engine) {
  // Only date, time, datetime and bool values are converted to the engine's storage form; every
  // other variant kind is bound as it is.
  switch (value.typeId()) {
  case QMetaType::QDate:
    return toStorage(FieldType::Date, value, engine);
  case QMetaType::QTime:
    return toStorage(FieldType::Time, value, engine);
  case QMetaType::QDateTime:
    return toStorage(FieldType::DateTime, value, engine);
  case QMetaType::Bool:
    return toStorage(FieldType::Boolean, value, engine);
  default:
    return value;
  }
}

// Two nulls (as isNullValue judges them) are equal, a null never equals a non-null, and everything
// else falls back to QVariant equality.
bool sameValue(const QVariant &a, const QVariant &b) {
  const bool na = isNullValue(a), nb = isNullValue(b);
  if (na || nb)
    return na == nb;
  return a == b;
}

} // namespace

Dataset::Dataset(QObject *parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// Closing first means an open row list never belongs to a connection other than connection_.
void Dataset::setConnection(Connection *connection) {
  if (connection_ == connection)
    return;
  close();
  connection_ = connection;
}

// A new command text closes an open dataset; it is read again only by a later open().
void Dataset::setCommandText(const QString &sql) {
  if (commandText_ == sql)
    return;
  if (active())
    close();
  commandText_ = sql;
}

void Dataset::setActive(bool on) {
  if (on)
    open();
  else
    close();
}

// With no connection, values are converted as for SQLite.
Engine Dataset::engine() const { return connection_ ? connection_->engine() : Engine::SQLite; }

// ---- opening and closing ---------------------------------------------------

void Dataset::open() {
  // When openCursor fails, the partly read rows and the default fields are dropped and the state
  // stays Inactive, so a retry starts again from the persistent fields only.
  if (active())
    return;
  doBeforeOpen();
  try {
    openCursor();
  } catch (...) {
    rows_.clear();
    std::erase_if(fields_, [](const auto &f) { return !f->persistent_; });
    throw;
  }
  // The cursor is on the first row, or at -1 with bof and eof both set for an empty result.
  cursor_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  setState(DatasetState::Browse);
  doAfterOpen();
  notifyData();
  // After-scroll runs only when there is a row to be on.
  if (!rows_.empty())
    doAfterScroll();
}

void Dataset::close() {
  if (!active())
    return;
  doBeforeClose();
  // An open edit is dropped without being posted; callers that want it kept must post before
  // closing.
  editRow_.reset();
  releaseRows();
  deletedRows_.clear();
  linkHidden_.clear();
  table_.reset();
  cursor_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
  // Default fields are deleted; the persistent fields that remain are re-indexed so that index_
  // matches their position in fields_.
  std::erase_if(fields_, [](const auto &f) { return !f->persistent_; });
  for (int i = 0; i < fieldCount(); ++i)
    fields_[i]->index_ = i;
  setState(DatasetState::Inactive);
  doAfterClose();
  notifyData();
}

// Posts or cancels any open edit, reads again, and keeps the position by index rather than by
// bookmark. For example, cursor 7 with 5 rows returned gives cursor 4.
void Dataset::requery() {
  checkActive();
  checkBrowseMode();
  const int keep = cursor_;
  openCursor();
  cursor_ = rows_.empty() ? -1 : std::clamp(keep, 0, recordCount() - 1);
  bof_ = cursor_ <= 0;
  eof_ = rows_.empty();
  notifyData();
  doAfterScroll();
}

void Dataset::reopenWith(const QString &sql) {
  // The scope guard calls enableControls even when open throws, so the notifications from close
  // and open arrive as one stateChanged plus one dataChanged.
  disableControls();
  const auto shown = qScopeGuard([this] { enableControls(); });
  close();
  setCommandText(sql);
  open();
}

void Dataset::openCursor() {
  // Makes the freeing thread pause while this list is read.
  const ReadingList reading;
  if (!connection_)
    throw DatasetError(
        QStringLiteral("%1: Missing Connection or ConnectionString").arg(objectName()));
  if (commandText_.trimmed().isEmpty())
    throw DatasetError(
        QStringLiteral("%1: CommandText does not return a result set").arg(objectName()));
  // Like an ADO dataset, opening connects a closed connection first.
  if (!connection_->isOpen())
    connection_->open();
  // The old rows go to releaseRows before the new read, and pending cached deletes are discarded
  // with them.
  releaseRows();
  deletedRows_.clear();
  loadTableInfo();
  QVariantList params;
  const QString sql = preparedCommand(params);
  QSqlQuery query = connection_->exec(sql, params);
  std::vector<int> columns;
  bindFields(query, columns);
  readRows(query, columns);
  // masterKey_ holds the parameter values this read used; masterChanged compares against it to
  // decide whether to read again.
  masterKey_ = masterValues();
  linkHidden_.clear();
  applyFieldLink();
}

void Dataset::loadTableInfo() {
  table_.reset();
  // updateTable_, when set, overrides the table parsed from the command.
  const QString name = updateTable_.isEmpty() ? tableAfterFrom(commandText_) : updateTable_;
  if (name.isEmpty())
    return;
  // Made once per connection and table until the schema may have changed;
  // a copy shares the cached name, columns and keys.
  struct Cached {
    quint64 version;
    TableInfo info;
  };
  static QHash<QString, Cached> cache;
  // The newline separates the connection name from the table name within the cache key.
  const QString key = connection_->qtConnectionName() + QLatin1Char('\n') + name;
  const quint64 version = connection_->schemaVersion();
  // An entry counts only while the connection's schemaVersion is the one it was made under;
  // otherwise it is rebuilt.
  if (const auto it = cache.constFind(key); it != cache.cend() && it->version == version) {
    table_ = std::make_unique<TableInfo>(it->info);
    return;
  }
  auto info = std::make_unique<TableInfo>();
  info->name = name;
  const std::vector<TableColumn> columns = tableColumns(*connection_, name);
  // When the table has no columns, table_ stays null and nothing is cached, so writeInsert,
  // writeUpdate and writeDelete then throw.
  if (columns.empty())
    return;
  for (const TableColumn &c : columns) {
    info->columns.insert(c.name, c);
    if (c.primaryKey)
      info->keys << c.name;
  }
  // The cache is emptied in one step once it passes 4096 entries, which keeps its size bounded.
  if (cache.size() > 4096)
    cache.clear();
  cache.insert(key, Cached{version, *info});
  table_ = std::move(info);
}

// Fills columns[i] with the result column of field i (-1 for fields that are not data fields), and
// sets inTable_ plus the key, auto-increment and required flags from the base table.
void Dataset::bindFields(const QSqlQuery &query, std::vector<int> &columns) {
  const QSqlRecord record = query.record();
  // The result's column names, as given and upper-cased, read once.
  QStringList given, upper;
  QHash<QString, int> byName;
  for (int i = 0; i < record.count(); ++i) {
    given << record.fieldName(i);
    upper << given.last().toUpper();
    byName.insert(upper.last(), i);
  }
  // SQLite tells the declared type and table of each result column.
  std::vector<ResultColumnOrigin> origins;
  // Origins are used only when there is exactly one per result column.
  const bool haveOrigins =
      sqliteResultOrigins(query, origins) && origins.size() == static_cast<size_t>(record.count());
  const QString baseTable = table_ ? table_->name.toUpper() : QString();
  // A column counts as coming from the base table when origins are unknown, when SQLite gives no
  // table for it, or when its table equals the base table's upper-cased name.
  auto fromBaseTable = [&](int column) {
    return !haveOrigins || origins[static_cast<size_t>(column)].table.isEmpty() ||
           origins[static_cast<size_t>(column)].table == baseTable;
  };

  // Default fields are made only when no persistent field exists; once any field was added by
  // addField, only persistent fields are bound.
  const bool defaultFields = !hasPersistentFields();
  if (defaultFields) {
    fields_.clear();
    QSet<QString> taken; // upper-cased names of the fields made so far
    for (int i = 0; i < record.count(); ++i) {
      QString name = upper[i];
      // Repeated names get numbered suffixes. For example, three ID columns become ID, ID_1 and
      // ID_2, since n restarts at 1 for each column and skips suffixes already taken.
      for (int n = 1; taken.contains(name); ++n)
        name = upper[i] + QLatin1Char('_') + QString::number(n);
      taken.insert(name);
      FieldType type = FieldType::Unknown;
      int size = 0;
      // The type is resolved in order: the declared SQLite type, then the base table's column,
      // then the driver's result field.
      if (haveOrigins)
        type = typeOfDeclared(origins[static_cast<size_t>(i)].declared, size);
      if (type == FieldType::Unknown && table_ && fromBaseTable(i)) {
        const auto c = table_->columns.constFind(upper[i]);
        if (c != table_->columns.cend()) {
          type = c->type;
          size = c->size;
        }
      }
      if (type == FieldType::Unknown)
        typeOfResultColumn(record.field(i), engine(), type, size);
      auto f = std::make_unique<Field>(this, name, type, size);
      f->index_ = static_cast<int>(fields_.size());
      if (const auto label = labels_.constFind(name); label != labels_.cend())
        f->setDisplayLabel(*label);
      fields_.push_back(std::move(f));
    }
  }

  columns.assign(fields_.size(), -1);
  inTable_.assign(fields_.size(), 0);
  insertColumns_.clear();
  insertSql_.clear();
  hasCalculated_ = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field *f = fields_[i].get();
    f->index_ = static_cast<int>(i);
    if (f->fieldKind() == FieldKind::Calculated)
      hasCalculated_ = true;
    if (!f->isDataField())
      continue;
    // Default fields follow the result columns one to one (a repeated name
    // gets a suffix); persistent fields are found by name.
    const auto it = byName.constFind(f->fieldName().toUpper());
    // A persistent field whose name is not among the result columns stops the open.
    if (!defaultFields && it == byName.cend())
      throw DatasetError(
          QStringLiteral("%1: Field '%2' not found").arg(objectName(), f->fieldName()));
    const int column = defaultFields ? static_cast<int>(i) : *it;
    columns[i] = column;
    // A renamed repeat of a column is never the base table's column.
    if (table_ && fromBaseTable(column) &&
        f->fieldName().compare(given[column], Qt::CaseInsensitive) == 0) {
      const auto c = table_->columns.constFind(f->fieldName().toUpper());
      inTable_[i] = c != table_->columns.cend();
      if (c != table_->columns.cend()) {
        if (c->autoIncrement)
          f->setAutoIncrement(true);
        f->setKey(c->primaryKey);
        // Persistent fields keep their own required setting. For default fields, a column is
        // required when it is NOT NULL and has no default and is not auto-increment.
        if (!f->persistent_)
          f->setRequired(c->notNull && !c->hasDefault && !c->autoIncrement);
      }
    }
  }
}

// Field types are read once up front. Each row gets a fresh id, its data fields' values, and its
// calculated fields computed while reading.
void Dataset::readRows(QSqlQuery &query, const std::vector<int> &columns) {
  const size_t n = fields_.size();
  std::vector<FieldType> types(n);
  for (size_t i = 0; i < n; ++i)
    types[i] = fields_[i]->dataType();
  auto take = [&](auto &&valueOf) {
    auto row = std::make_unique<Row>();
    row->id = nextRowId_++;
    row->v.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if (columns[i] >= 0)
        row->v[i] = valueOf(columns[i], types[i]);
    }
    if (hasCalculated_)
      calculate(*row);
    rows_.push_back(std::move(row));
  };
  // A row that cannot be read ends the list with an error, not as if it were the last.
  auto failOn = [this](const QSqlError &error) {
    if (error.isValid())
      throw connection_->fetchError(error, commandText_);
  };
  SqliteRowReader sqlite(query);
  // No first row may be an empty result or a failed fetch, and the query's error tells the two
  // apart.
  if (!sqlite.hasRow()) {
    failOn(query.lastError());
    return;
  }
  // When the SQLite reader is valid, values come from it directly; otherwise they come through
  // QSqlQuery and fromStorage.
  if (sqlite.valid()) {
    do
      take([&](int column, FieldType type) { return sqlite.value(column, type); });
    while (sqlite.next());
    failOn(sqlite.error());
    return;
  }
  // The current row is read before the query advances, so the first row is taken before next() is
  // called.
  do
    take([&](int column, FieldType type) { return fromStorage(type, query.value(column)); });
  while (query.next());
  failOn(query.lastError());
}

// ":NAME" markers outside strings, quoted names and comments become "?"
// and their values are bound: from the master's field NAME, else from
// setParamValue.
QString Dataset::preparedCommand(QVariantList &params) const {
  const QString &s = commandText_;
  QString out;
  out.reserve(s.size());
  Dataset *master = masterSource() ? masterSource()->dataset() : nullptr;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    // Copies up to and including the closing character; an unclosed quote or bracket copies the
    // rest of the text.
    auto copyUntil = [&](QChar end) {
      out += c;
      for (++i; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == end)
          break;
      }
    };
    if (c == QLatin1Char('\'')) {
      copyUntil(QLatin1Char('\''));
    } else if (c == QLatin1Char('"')) {
      copyUntil(QLatin1Char('"'));
    } else if (c == QLatin1Char('[')) {
      copyUntil(QLatin1Char(']'));
    } else if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
      copyUntil(QLatin1Char('\n'));
    } else if (paramCheck_ && c == QLatin1Char(':') && i + 1 < s.size() &&
               (s[i + 1].isLetter() || s[i + 1] == QLatin1Char('_')) &&
               (i == 0 || s[i - 1] != QLatin1Char(':'))) {
      qsizetype j = i + 1;
      while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
        ++j;
      const QString name = s.mid(i + 1, j - i - 1).toUpper();
      QVariant value;
      // A master field of that name wins while the master is active, converted by the master
      // field's type; otherwise setParamValue's value is used, and null if none was set.
      Field *mf = master && master->active() ? master->findField(name) : nullptr;
      if (mf)
        value = toStorage(mf->dataType(), mf->value(), engine());
      else
        value = paramStorage(params_.value(name), engine());
      params << value;
      out += QLatin1Char('?');
      // Puts i on the name's last character, so the loop's ++i continues right after the name.
      i = j - 1;
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the names in order of appearance, upper-cased, repeats included. For example, ":a ... :b
// ... :a" gives A, B, A; text inside single quotes or brackets is skipped. It is empty while
// paramCheck_ is off.
QStringList Dataset::paramNames() const {
  QVariantList dummy;
  QStringList names;
  if (!paramCheck_)
    return names;
  static const QRegularExpression re(QStringLiteral(R"('[^']*'|\[[^\]]*\]|:([A-Za-z_]\w*))"));
  auto it = re.globalMatch(commandText_);
  while (it.hasNext()) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty())
      names << m.captured(1).toUpper();
  }
  return names;
}

// ---- fields ------------------------------------------------------------------

Field *Dataset::findField(const QString &name) const {
  // Names differ in more than case (addField refuses the same name in other
  // letters): the name as written is found first, without folding.
  for (const auto &f : fields_)
    if (f->fieldName() == name)
      return f.get();
  // The second pass folds case, so a name given in other letters still finds its field.
  for (const auto &f : fields_)
    if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
      return f.get();
  return nullptr;
}

Field *Dataset::fieldByName(const QString &name) const {
  Field *f = findField(name);
  if (!f)
    throw DatasetError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
  return f;
}

QStringList Dataset::fieldNames() const {
  QStringList names;
  for (const auto &f : fields_)
    names << f->fieldName();
  return names;
}

// Allowed only while closed. The duplicate test is case-insensitive, so a name that differs only
// in case is refused.
Field *Dataset::addField(const QString &name, FieldType type, int size, FieldKind kind) {
  if (active())
    throw DatasetError(
        QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(objectName()));
  if (findField(name))
    throw DatasetError(QStringLiteral("%1: Duplicate field name '%2'").arg(objectName(), name));
  auto f = std::make_unique<Field>(this, name, type, size, kind);
  f->persistent_ = true;
  f->index_ = fieldCount();
  fields_.push_back(std::move(f));
  return fields_.back().get();
}

// Labels are kept upper-cased. They apply now to existing fields and later to default fields as
// bindFields makes them.
void Dataset::setDisplayLabels(const QHash<QString, QString> &labels) {
  labels_.clear();
  for (auto it = labels.cbegin(); it != labels.cend(); ++it)
    labels_.insert(it.key().toUpper(), it.value());
  for (const auto &f : fields_)
    if (const auto label = labels_.constFind(f->fieldName().toUpper()); label != labels_.cend())
      f->setDisplayLabel(*label);
}

void Dataset::removeField(Field *field) {
  if (active())
    throw DatasetError(
        QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(objectName()));
  // The Field is destroyed with its unique_ptr, so the caller's pointer is dangling afterwards.
  std::erase_if(fields_, [field](const auto &f) { return f.get() == field; });
  for (int i = 0; i < fieldCount(); ++i)
    fields_[i]->index_ = i;
}

bool Dataset::hasPersistentFields() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const auto &f) { return f->persistent_; });
}

Dataset::Row *Dataset::currentRow() const {
  // Null when the cursor is -1 (empty list) or out of range.
  if (cursor_ < 0 || cursor_ >= recordCount())
    return nullptr;
  return rows_[cursor_].get();
}

QVariant Dataset::currentValue(const Field *field) const {
  const Row *row = nullptr;
  // The row read depends on the state: the row being calculated during OnCalcFields, the edit copy
  // during Edit or Insert, otherwise the cursor's row. Lookup fields are looked up on every read.
  if (state_ == DatasetState::CalcFields)
    row = calcRow_;
  else if (editRow_ && (state_ == DatasetState::Edit || state_ == DatasetState::Insert))
    row = editRow_.get();
  else
    row = currentRow();
  if (!row || field->index_ < 0)
    return {};
  if (field->fieldKind() == FieldKind::Lookup)
    return lookupValue(field, row->v);
  return readValue(field->dataType(), row->v[field->index_]);
}

QVariant Dataset::currentOldValue(const Field *field) const {
  // A record being inserted has no old value. After a cached post, the old value stays the value
  // as read until updateBatch or cancelBatch.
  if (state_ == DatasetState::Insert)
    return {};
  const Row *row = currentRow();
  if (!row || field->index_ < 0)
    return {};
  return readValue(field->dataType(), row->original()[field->index_]);
}

void Dataset::setCurrentValue(Field *field, const QVariant &value) {
  // During OnCalcFields, writes go straight into the row being calculated, with no read-only test,
  // no modified flag and no signal.
  if (state_ == DatasetState::CalcFields) {
    if (calcRow_ && field->index_ >= 0)
      calcRow_->v[field->index_] = value;
    return;
  }
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
    throw DatasetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
  if (field->readOnly())
    throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(field->fieldName()));
  editRow_->v[field->index_] = value;
  modified_ = true;
  // Calculated fields are refreshed when any other field changes; fieldChanged is simply not
  // emitted while controls are disabled, and is not queued.
  if (hasCalculated_ && field->fieldKind() != FieldKind::Calculated)
    calculate(*editRow_);
  if (disableCount_ == 0)
    emit fieldChanged(field);
}

// Calculated fields are cleared before the handler runs, so a field it leaves unset reads null.
// State and calcRow_ are restored afterwards, even on throw, so a calculation started inside
// another returns to the outer row.
void Dataset::calculate(Row &row) {
  const DatasetState saved = state_;
  Row *savedRow = calcRow_;
  for (const auto &f : fields_)
    if (f->fieldKind() == FieldKind::Calculated)
      row.v[f->index_] = QVariant();
  calcRow_ = &row;
  state_ = DatasetState::CalcFields;
  try {
    doOnCalcFields();
  } catch (...) {
    state_ = saved;
    calcRow_ = savedRow;
    throw;
  }
  state_ = saved;
  calcRow_ = savedRow;
}

QVariant Dataset::lookupValue(const Field *field, const std::vector<QVariant> &values) const {
  Dataset *source = field->lookupDataset();
  if (!source || !source->active())
    return {};
  // The key fields are this dataset's own fields. A missing key field or a key that is itself a
  // lookup gives null; one key is passed as a plain value, several as a list.
  const std::vector<int> keys = fieldIndexes(field->keyFields());
  QVariantList keyValues;
  for (int k : keys) {
    if (k < 0 || fields_[k]->fieldKind() == FieldKind::Lookup)
      return {};
    keyValues << readValue(fields_[k]->dataType(), values[k]);
  }
  return source->lookup(field->lookupKeyFields(),
                        keyValues.size() == 1 ? keyValues.first() : QVariant(keyValues),
                        field->lookupResultField());
}

QVariant Dataset::valueAt(int row, int fieldIndex) const {
  if (row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
    return {};
  const Row *r = rows_[row].get();
  // The edit copy is shown in place of the cursor's row only in Edit state; a record being
  // inserted is not in rows_ (see insertPosition).
  if ((state_ == DatasetState::Edit) && row == cursor_ && editRow_)
    r = editRow_.get();
  const Field *f = fields_[fieldIndex].get();
  if (f->fieldKind() == FieldKind::Lookup)
    return lookupValue(f, r->v);
  return readValue(f->dataType(), r->v[fieldIndex]);
}

int Dataset::insertPosition() const {
  if (state_ != DatasetState::Insert || !editRow_)
    return -1;
  // Clamped because rows may have changed since insertAt_ was set.
  return std::clamp(insertAt_, 0, recordCount());
}

// ---- cursor ------------------------------------------------------------------

void Dataset::setCursor(int index, bool notify) {
  doBeforeScroll();
  cursor_ = index;
  if (notify)
    notifyData(false);
  doAfterScroll();
}

void Dataset::first() {
  checkActive();
  checkBrowseMode();
  setCursor(rows_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = rows_.empty();
}

// On an empty list this sets the cursor to -1 and leaves both bof and eof true.
void Dataset::last() {
  checkActive();
  checkBrowseMode();
  setCursor(recordCount() - 1);
  eof_ = true;
  bof_ = rows_.empty();
}

void Dataset::next() {
  checkActive();
  checkBrowseMode();
  // At the last row only eof is set; the cursor does not move and no scroll events run.
  if (cursor_ + 1 < recordCount()) {
    setCursor(cursor_ + 1);
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void Dataset::prior() {
  checkActive();
  checkBrowseMode();
  if (cursor_ > 0) {
    setCursor(cursor_ - 1);
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

// Returns how far the cursor actually went. For example, with 10 rows and cursor 8, moveBy(5) goes
// to 9, returns 1 and sets eof; moveBy(1) also returns 1 but leaves eof false, since the move was
// not cut short.
int Dataset::moveBy(int distance) {
  checkActive();
  checkBrowseMode();
  if (rows_.empty() || distance == 0)
    return 0;
  const int target = std::clamp(cursor_ + distance, 0, recordCount() - 1);
  const int moved = target - cursor_;
  bof_ = distance < 0 && target == 0 && moved != distance;
  eof_ = distance > 0 && target == recordCount() - 1 && moved != distance;
  if (moved != 0)
    setCursor(target);
  return moved;
}

int Dataset::recNo() const {
  // Numbers are 1-based; 0 means inserting or an empty list (cursor -1).
  if (state_ == DatasetState::Insert)
    return 0;
  return cursor_ + 1;
}

void Dataset::setRecNo(int recNo) {
  checkActive();
  checkBrowseMode();
  if (rows_.empty())
    return;
  // Out-of-range numbers are clamped. For example, with 10 rows, 0 goes to row 1 and 50 goes to
  // row 10.
  const int target = std::clamp(recNo - 1, 0, recordCount() - 1);
  if (target != cursor_)
    setCursor(target);
  bof_ = eof_ = false;
}

Bookmark Dataset::bookmark() const {
  const Row *row = currentRow();
  // 0 stands for no row, and bookmarkValid never accepts it.
  return row ? row->id : 0;
}

Bookmark Dataset::bookmarkAt(int row) const {
  return row >= 0 && row < recordCount() ? rows_[row]->id : 0;
}

// A linear search by row id, so a bookmark survives rows being inserted, deleted or reordered
// around it.
int Dataset::findRow(Bookmark bookmark) const {
  for (int i = 0; i < recordCount(); ++i)
    if (rows_[i]->id == bookmark)
      return i;
  return -1;
}

bool Dataset::bookmarkValid(Bookmark bookmark) const {
  return bookmark != 0 && findRow(bookmark) >= 0;
}

void Dataset::gotoBookmark(Bookmark bookmark) {
  checkActive();
  checkBrowseMode();
  const int index = findRow(bookmark);
  if (index < 0)
    throw DatasetError(QStringLiteral("%1: Record not found").arg(objectName()));
  setCursor(index);
  bof_ = eof_ = false;
}

// For example, "A; ;B" gives the indexes of A and B; the empty part is skipped and an unknown name
// gives -1.
std::vector<int> Dataset::fieldIndexes(const QString &names) const {
  std::vector<int> out;
  for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const Field *f = findField(n.trimmed());
    out.push_back(f ? f->index_ : -1);
  }
  return out;
}

// Expects no -1 in fields and exactly one key per field. A null key matches only a null value.
// Case-insensitive or partial search compares display text, with partial meaning a prefix;
// otherwise the key is coerced to the field's type, and a failed coercion is no match.
bool Dataset::rowMatches(const std::vector<QVariant> &values, const std::vector<int> &fields,
                         const QVariantList &keys, LocateOptions options) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field *f = fields_[fields[i]].get();
    const QVariant v = f->fieldKind() == FieldKind::Lookup
                           ? lookupValue(f, values)
                           : readValue(f->dataType(), values[fields[i]]);
    const QVariant &key = keys[static_cast<qsizetype>(i)];
    if (isNullValue(key) || isNullValue(v)) {
      if (isNullValue(key) != isNullValue(v))
        return false;
      continue;
    }
    if (options & (loCaseInsensitive | loPartialKey)) {
      QString text = f->textOf(v);
      QString wanted = key.typeId() == QMetaType::QString ? key.toString() : f->textOf(key);
      if (options & loCaseInsensitive) { // as the databases compare: Turkish case pairs
        text = vcl::turkishFold(text);
        wanted = vcl::turkishFold(wanted);
      }
      const bool ok = (options & loPartialKey) ? text.startsWith(wanted) : text == wanted;
      if (!ok)
        return false;
    } else {
      QVariant wanted;
      try {
        wanted = f->coerce(key);
      } catch (const DatasetError &) {
        return false;
      }
      if (!sameValue(wanted, v))
        return false;
    }
  }
  return true;
}

bool Dataset::locate(const QString &keyFields, const QVariant &values, LocateOptions options) {
  checkActive();
  checkBrowseMode();
  const std::vector<int> fields = fieldIndexes(keyFields);
  if (std::find(fields.begin(), fields.end(), -1) != fields.end())
    throw DatasetError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), keyFields));
  // With one key field the whole value, even a list, is the key; with several it must convert to a
  // list of the same length.
  const QVariantList keys = fields.size() == 1 ? QVariantList{values} : values.toList();
  if (static_cast<size_t>(keys.size()) != fields.size())
    return false;
  for (int i = 0; i < recordCount(); ++i) {
    if (rowMatches(rows_[i]->v, fields, keys, options)) {
      setCursor(i);
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

// Searches rows_ without moving the cursor, so rows hidden by a field link are not searched. Any
// bad field name, an empty result list or a closed dataset gives null.
QVariant Dataset::lookup(const QString &keyFields, const QVariant &values,
                         const QString &resultFields) const {
  if (!active())
    return {};
  const std::vector<int> fields = fieldIndexes(keyFields);
  const std::vector<int> results = fieldIndexes(resultFields);
  if (std::find(fields.begin(), fields.end(), -1) != fields.end() ||
      std::find(results.begin(), results.end(), -1) != results.end() || results.empty())
    return {};
  const QVariantList keys = fields.size() == 1 ? QVariantList{values} : values.toList();
  if (static_cast<size_t>(keys.size()) != fields.size())
    return {};
  for (const auto &row : rows_) {
    if (!rowMatches(row->v, fields, keys, 0))
      continue;
    if (results.size() == 1)
      return valueAt(static_cast<int>(&row - &rows_[0]), results[0]);
    QVariantList out;
    for (int r : results)
      out << valueAt(static_cast<int>(&row - &rows_[0]), r);
    return out;
  }
  return {};
}

// ---- notifications -------------------------------------------------------------

void Dataset::setState(DatasetState state) {
  if (state_ == state)
    return;
  state_ = state;
  // Signals held while controls are disabled are only flagged; enableControls sends them later.
  if (disableCount_ > 0)
    pendingNotify_ = true;
  else
    emit stateChanged();
}

void Dataset::notifyData(bool rowsChanged) {
  // The generation counts row changes even while the signal is being held.
  if (rowsChanged)
    ++rowsGeneration_;
  if (disableCount_ > 0)
    pendingNotify_ = true;
  else
    emit dataChanged();
}

void Dataset::disableControls() { ++disableCount_; }

// Extra enables are ignored. Only the outermost one flushes, emitting stateChanged and dataChanged
// once each, however many notifications were held.
void Dataset::enableControls() {
  if (disableCount_ == 0)
    return;
  if (--disableCount_ == 0 && pendingNotify_) {
    pendingNotify_ = false;
    emit stateChanged();
    emit dataChanged();
  }
}

// ---- master-detail ----------------------------------------------------------------

DataSource *Dataset::masterSource() const {
  return static_cast<DataSource *>(masterSource_.data());
}

void Dataset::setMasterSource(DataSource *source) {
  if (masterSource_ == source)
    return;
  // The old source is disconnected, so the dataset follows only one master at a time.
  if (masterSource_)
    disconnect(masterSource_, nullptr, this, nullptr);
  masterSource_ = source;
  if (source)
    connect(source, &DataSource::dataChanged, this, &Dataset::masterChanged);
}

void Dataset::setParamValue(const QString &name, const QVariant &value) {
  // The value is used at the next open, requery or re-read by the master, not immediately.
  params_.insert(name.toUpper(), value);
}

QVariant Dataset::paramValue(const QString &name) const { return params_.value(name.toUpper()); }

// Gives one value per parameter name in order: the active master's field of that name, or null.
QVariantList Dataset::masterValues() const {
  QVariantList values;
  Dataset *master = masterSource() ? masterSource()->dataset() : nullptr;
  if (!master)
    return values;
  for (const QString &name : paramNames()) {
    const Field *f = master->active() ? master->findField(name) : nullptr;
    values << (f ? f->value() : QVariant());
  }
  return values;
}

// Ignored while this dataset or its master is editing. When the parameter values are unchanged
// only the field link is followed; otherwise the rows are read again and the cursor goes to the
// first row, without the open or close events.
void Dataset::masterChanged() {
  if (!active() || state_ == DatasetState::Edit || state_ == DatasetState::Insert)
    return;
  Dataset *master = masterSource() ? masterSource()->dataset() : nullptr;
  if (master && (master->state() == DatasetState::Edit || master->state() == DatasetState::Insert))
    return;
  if (masterValues() == masterKey_) {
    followFieldLink();
    return;
  }
  openCursor();
  cursor_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  notifyData();
  doAfterScroll();
}

// ---- editing -------------------------------------------------------------------------

void Dataset::checkActive() const {
  if (!active())
    throw DatasetError(
        QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void Dataset::checkEditable() const {
  if (readOnly_)
    throw DatasetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

// A record being edited is posted when it has changes and cancelled when
// not: an insert nothing was typed into stores no empty row.
void Dataset::checkBrowseMode() { leaveRecord(); }

// The updateRecord signal lets controls push their pending input. A handler may post or cancel, so
// the state is checked again; true means a record is still being edited.
bool Dataset::gatherOpenEdits() {
  if (!isEditing())
    return false;
  if (disableCount_ == 0)
    emit updateRecord(this);
  return isEditing();
}

void Dataset::leaveRecord() {
  if (!gatherOpenEdits())
    return;
  if (modified_)
    post();
  else
    cancel();
}

// On an empty list, edit starts an insert instead. The edit copy keeps the row's id and orig, so
// post knows which read values to compare against.
void Dataset::edit() {
  checkActive();
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
    return;
  if (rows_.empty()) {
    insert();
    return;
  }
  checkEditable();
  doBeforeEdit();
  editRow_ = std::make_unique<Row>(*currentRow());
  modified_ = false;
  setState(DatasetState::Edit);
  doAfterEdit();
}

void Dataset::insert() { startInsert(false); }

void Dataset::append() { startInsert(true); }

void Dataset::startInsert(bool append) {
  checkActive();
  checkBrowseMode();
  checkEditable();
  doBeforeInsert();
  // A new record goes before the current row. For example, with 5 rows and cursor 2 it goes at 2,
  // while append or an empty list puts it at 5.
  insertAt_ = append || cursor_ < 0 ? recordCount() : cursor_;
  editRow_ = std::make_unique<Row>();
  editRow_->id = nextRowId_++;
  editRow_->v.resize(fields_.size());
  editRow_->status = Row::Inserted;
  setState(DatasetState::Insert);
  try {
    doOnNewRecord();
    if (hasCalculated_)
      calculate(*editRow_);
  } catch (...) {
    editRow_.reset();
    setState(DatasetState::Browse);
    throw;
  }
  // Reset after OnNewRecord, so defaults set there don't count as typing: leaveRecord cancels a
  // new record that has only defaults.
  modified_ = false;
  notifyData();
  doAfterInsert();
}

void Dataset::checkRequired() const {
  for (const auto &f : fields_) {
    // Auto-increment fields are exempt because the engine fills them on insert.
    if (f->isDataField() && f->required() && !f->isAutoIncrement() &&
        isNullValue(editRow_->v[f->index_]))
      throw DatasetError(f->displayLabel() + RequiredFieldMessage);
  }
}

// If internalPost throws, the state and the edit copy stay as they were, so the user can correct
// the record and post again.
void Dataset::post() {
  checkActive();
  if (!gatherOpenEdits())
    return;
  doBeforePost();
  internalPost();
  editRow_.reset();
  modified_ = false;
  setState(DatasetState::Browse);
  notifyData();
  doAfterPost();
}

void Dataset::internalPost() {
  checkRequired();
  Row &edited = *editRow_;
  if (state_ == DatasetState::Insert) {
    if (!cachedUpdates_)
      explainConstraint([&] { writeInsert(edited); });
    auto row = std::make_unique<Row>(edited);
    row->status = cachedUpdates_ ? Row::Inserted : Row::Unchanged;
    const int at = std::clamp(insertAt_, 0, recordCount());
    rows_.insert(rows_.begin() + at, std::move(row));
    cursor_ = at;
    eof_ = bof_ = false;
    return;
  }
  Row *row = currentRow();
  if (!cachedUpdates_) {
    explainConstraint([&] { writeUpdate(*row, edited); });
  } else if (row->status == Row::Unchanged) {
    row->orig = row->v;
    row->status = Row::Modified;
  }
  row->v = edited.v;
}

void Dataset::cancel() {
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
    return;
  doBeforeCancel();
  editRow_.reset();
  modified_ = false;
  setState(DatasetState::Browse);
  notifyData();
  doAfterCancel();
}

void Dataset::deleteRecord() {
  checkActive();
  if (state_ == DatasetState::Insert) {
    cancel();
    return;
  }
  // Deleting while inserting cancelled the insert above; an empty list has nothing to delete.
  if (rows_.empty())
    throw DatasetError(
        QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
  checkEditable();
  doBeforeDelete();
  editRow_.reset();
  internalDelete();
  setState(DatasetState::Browse);
  doAfterDelete();
  notifyData();
  doAfterScroll();
}

void Dataset::internalDelete() {
  Row *row = currentRow();
  if (!cachedUpdates_)
    writeDelete(*row);
  else if (row->status != Row::Inserted)
    deletedRows_.push_back(std::make_unique<Row>(*row));
  rows_.erase(rows_.begin() + cursor_);
  // Deleting the last row moves the cursor to the new last row, and bof and eof end up true only
  // when no rows remain.
  if (cursor_ >= recordCount())
    cursor_ = recordCount() - 1;
  eof_ = cursor_ < 0 || cursor_ == recordCount() - 1 ? rows_.empty() : false;
  bof_ = rows_.empty();
}

// ---- cached updates ------------------------------------------------------------------

void Dataset::setCachedUpdates(bool on) {
  if (cachedUpdates_ == on)
    return;
  // Cached updates cannot be turned off while changes wait to be written.
  if (!on && updatesPending())
    throw DatasetError(QStringLiteral("%1: Updates are pending").arg(objectName()));
  cachedUpdates_ = on;
}

bool Dataset::updatesPending() const {
  if (!deletedRows_.empty())
    return true;
  return std::any_of(rows_.begin(), rows_.end(),
                     [](const auto &r) { return r->status != Row::Unchanged; });
}

// Writes deletes first, then updates and inserts in row order. A transaction is opened only when
// none is running; inside the caller's transaction a failure is rethrown without rollback. Values
// are restored on failure because writeInsert stores new keys in the rows, while statuses and
// queued deletes stay so the batch can be retried.
void Dataset::updateBatch() {
  checkActive();
  checkBrowseMode();
  if (!updatesPending())
    return;
  const bool ownTransaction = !connection_->inTransaction();
  if (ownTransaction)
    connection_->beginTrans();
  std::vector<std::vector<QVariant>> saved;
  saved.reserve(rows_.size());
  try {
    for (const auto &row : deletedRows_)
      writeDelete(*row);
    for (const auto &row : rows_) {
      saved.push_back(row->v);
      if (row->status == Row::Modified)
        writeUpdate(*row, *row);
      else if (row->status == Row::Inserted)
        writeInsert(*row);
    }
    if (ownTransaction)
      connection_->commitTrans();
  } catch (...) {
    if (ownTransaction)
      connection_->rollbackTrans();
    for (size_t i = 0; i < saved.size(); ++i)
      rows_[i]->v = saved[i];
    throw;
  }
  deletedRows_.clear();
  for (const auto &row : rows_) {
    row->status = Row::Unchanged;
    row->orig.clear();
  }
}

// Restored deleted rows are appended at the end rather than at their old positions, and the cursor
// is clamped into the new list.
void Dataset::cancelBatch() {
  checkActive();
  cancel();
  std::erase_if(rows_, [](const auto &r) { return r->status == Row::Inserted; });
  for (const auto &row : rows_) {
    if (row->status == Row::Modified)
      row->v = row->orig;
    row->orig.clear();
    row->status = Row::Unchanged;
  }
  for (auto &row : deletedRows_) {
    row->v = row->original();
    row->orig.clear();
    row->status = Row::Unchanged;
    rows_.push_back(std::move(row));
  }
  deletedRows_.clear();
  cursor_ = rows_.empty() ? -1 : std::clamp(cursor_, 0, recordCount() - 1);
  bof_ = cursor_ <= 0;
  eof_ = rows_.empty();
  notifyData();
}

// ---- generated statements ------------------------------------------------------------

bool Dataset::isTableField(const Field *field) const {
  return field->isDataField() && field->index_ >= 0 &&
         static_cast<size_t>(field->index_) < inTable_.size() && inTable_[field->index_];
}

QVariant Dataset::storageValue(const Field *field, const QVariant &value) const {
  return toStorage(field->dataType(), value, engine());
}

// Uses the primary key when its columns have fields, and sets byKey only when every key column has
// one. For example, key (A,B) with only A present gives "WHERE [A] = ?" and byKey false. A null
// old value becomes IS NULL, because "= NULL" matches nothing. Parameters are appended after those
// already in params, matching placeholder order.
QString Dataset::whereClause(const Row &row, QVariantList &params, bool &byKey) const {
  const std::vector<QVariant> &old = row.original();
  QStringList keyNames = table_->keys;
  keyNames.removeIf([this](const QString &k) { return !findField(k); });
  byKey = !keyNames.isEmpty() && keyNames.size() == table_->keys.size();
  QStringList terms;
  auto addTerm = [&](const Field *f) {
    const QVariant &v = old[f->index_];
    if (isNullValue(v)) {
      terms << bracket(f->fieldName()) + QStringLiteral(" IS NULL");
    } else {
      terms << bracket(f->fieldName()) + QStringLiteral(" = ?");
      params << storageValue(f, v);
    }
  };
  if (!keyNames.isEmpty()) {
    for (const QString &k : keyNames)
      addTerm(findField(k));
  } else {
    // No primary key: the row is found by its original values.
    for (const auto &f : fields_) {
      // Without a key, blobs and floats are left out of the match, along with fields that are not
      // in the table.
      if (!isTableField(f.get()) || f->isBlob() || f->dataType() == FieldType::Float)
        continue;
      addTerm(f.get());
    }
  }
  if (terms.isEmpty())
    throw DatasetError(QStringLiteral("%1: No key to locate the row").arg(objectName()));
  return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

// Null values are left out so that column defaults apply; when every value is null the statement
// is INSERT ... DEFAULT VALUES. The auto-increment key to read back is the last null
// auto-increment field met.
void Dataset::writeInsert(Row &row) {
  if (!table_)
    throw DatasetError(
        QStringLiteral("%1: Insufficient key column information for updating").arg(objectName()));
  std::vector<int> columns;
  QVariantList params;
  Field *autoInc = nullptr;
  for (const auto &f : fields_) {
    if (!isTableField(f.get()))
      continue;
    const QVariant &v = row.v[f->index_];
    if (isNullValue(v)) {
      if (f->isAutoIncrement())
        autoInc = f.get();
      continue;
    }
    columns.push_back(f->index_);
    params << storageValue(f.get(), v);
  }
  // Posts of the same columns reuse the statement text (and so the
  // connection's prepared statement).
  if (columns != insertColumns_ || insertSql_.isEmpty()) {
    QString names, marks;
    for (int c : columns) {
      if (!names.isEmpty()) {
        names += QLatin1Char(',');
        marks += QLatin1Char(',');
      }
      names += bracket(fields_[c]->fieldName());
      marks += QLatin1Char('?');
    }
    insertSql_ = QStringLiteral("INSERT INTO ") + bracket(table_->name) +
                 (columns.empty() ? QStringLiteral(" DEFAULT VALUES")
                                  : QStringLiteral(" (") + names + QStringLiteral(") VALUES (") +
                                        marks + QLatin1Char(')'));
    // PostgreSQL gives the new key with the insert: no second round trip.
    if (autoInc && connection_->engine() == Engine::PostgreSQL)
      insertSql_ += QStringLiteral(" RETURNING ") + bracket(autoInc->fieldName());
    insertColumns_ = columns;
  }
  QSqlQuery q = connection_->exec(insertSql_, params);
  if (autoInc) {
    QVariant key;
    if (connection_->engine() == Engine::PostgreSQL) {
      if (q.next())
        key = q.value(0);
      q.finish();
    } else {
      key = lastInsertedKey(*connection_, q);
    }
    // The new key is coerced to the field's type and stored in the row. Clearing orig marks the
    // row as matching what was written.
    row.v[autoInc->index_] = autoInc->coerce(key);
  }
  row.orig.clear();
}

// SET lists only table fields whose value changed, and no statement runs when nothing changed. For
// example, A=1,B=2 edited to B=3 with key A gives "UPDATE [T] SET [B] = ? WHERE [A] = ?" with
// params [3, 1].
void Dataset::writeUpdate(const Row &before, const Row &after) {
  if (!table_)
    throw DatasetError(
        QStringLiteral("%1: Insufficient key column information for updating").arg(objectName()));
  const std::vector<QVariant> &old = before.original();
  QStringList sets;
  QVariantList params;
  for (const auto &f : fields_) {
    if (!isTableField(f.get()))
      continue;
    const QVariant &v = after.v[f->index_];
    if (sameValue(v, old[f->index_]))
      continue;
    sets << bracket(f->fieldName()) + QStringLiteral(" = ?");
    params << storageValue(f.get(), v);
  }
  if (sets.isEmpty())
    return;
  QString sql = QStringLiteral("UPDATE %1 SET %2")
                    .arg(bracket(table_->name), sets.join(QStringLiteral(", ")));
  bool byKey = false;
  sql += whereClause(before, params, byKey);
  writeOneRow(sql, params, byKey);
}

// Requires exactly one affected row: zero means the row changed or vanished since it was read, and
// more than one means the WHERE was not unique.
void Dataset::writeOneRow(const QString &sql, const QVariantList &params, bool byKey) {
  auto write = [&] {
    const int changed = connection_->exec(sql, params).numRowsAffected();
    if (changed == 0)
      throw DatasetError(QStringLiteral("Row cannot be located for updating. Some values may have "
                                        "been changed since it was last read."));
    if (changed > 1)
      throw DatasetError(QStringLiteral("Key column information is insufficient or incorrect. "
                                        "Too many rows were affected by update."));
  };
  // A whole primary key finds one row at most; any other WHERE may find
  // several, and the change is then undone.
  if (byKey)
    write();
  else
    connection_->runInSavepoint(write);
}

// The row is located by whereClause exactly as an update is.
void Dataset::writeDelete(const Row &row) {
  if (!table_)
    throw DatasetError(
        QStringLiteral("%1: Insufficient key column information for updating").arg(objectName()));
  QVariantList params;
  QString sql = QStringLiteral("DELETE FROM %1").arg(bracket(table_->name));
  bool byKey = false;
  sql += whereClause(row, params, byKey);
  writeOneRow(sql, params, byKey);
}

// ---- field master link -------------------------------------------------------------

void Dataset::setMasterFields(const QString &fields) {
  // A change takes effect at once on an open dataset.
  masterFields_ = fields;
  if (active())
    followFieldLink();
}

void Dataset::setIndexFieldNames(const QString &fields) {
  indexFieldNames_ = fields;
  if (active())
    followFieldLink();
}

bool Dataset::hasFieldLink() const { return masterSource() && !masterFields_.trimmed().isEmpty(); }

// The master's values of the master fields; empty while the master has no
// current record.
QVariantList Dataset::linkMasterValues() const {
  QVariantList values;
  Dataset *master = masterSource() ? masterSource()->dataset() : nullptr;
  if (!master || !master->active() || master->isEmpty())
    return values;
  for (const QString &name : masterFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    values << master->fieldByName(name.trimmed())->value();
  return values;
}

// Puts every row back in read order.
void Dataset::dropFieldLink() {
  if (linkHidden_.empty())
    return;
  for (auto &row : linkHidden_)
    rows_.push_back(std::move(row));
  linkHidden_.clear();
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const auto &a, const auto &b) { return a->id < b->id; });
}

// Shows the rows of the master's current record and keeps the others aside.
void Dataset::applyFieldLink() {
  dropFieldLink();
  linkKey_.clear();
  if (!hasFieldLink())
    return;
  const QString names = indexFieldNames_.trimmed().isEmpty() ? masterFields_ : indexFieldNames_;
  const std::vector<int> fields = fieldIndexes(names);
  if (std::find(fields.begin(), fields.end(), -1) != fields.end())
    throw DatasetError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), names));
  linkKey_ = linkMasterValues();
  const bool none = linkKey_.isEmpty() || static_cast<size_t>(linkKey_.size()) != fields.size();
  auto hidden = std::stable_partition(rows_.begin(), rows_.end(), [&](const auto &row) {
    return !none && rowMatches(row->v, fields, linkKey_, 0);
  });
  std::move(hidden, rows_.end(), std::back_inserter(linkHidden_));
  rows_.erase(hidden, rows_.end());
}

// After the master moved: the rows of its new record, from the first.
void Dataset::followFieldLink() {
  // Returns when there is no link and nothing is hidden, or when the master's values are
  // unchanged; a link just removed still puts the hidden rows back. Any open edit is posted or
  // cancelled before the rows change.
  if (!hasFieldLink() && linkHidden_.empty())
    return;
  if (hasFieldLink() && linkMasterValues() == linkKey_)
    return;
  checkBrowseMode();
  applyFieldLink();
  cursor_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  notifyData();
  doAfterScroll();
}

} // namespace db
