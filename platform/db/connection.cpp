/*
 * Runs the program's SQL on SQLite or PostgreSQL through one Qt SQL connection named per instance,
 * chosen from an ADO-style connection string. Each statement is translated into the engine's
 * dialect (possibly a guard query plus several statements), cached by text, bound and run, with
 * failures classified as statement errors, time-outs or lost connections. Transactions nest by
 * counting: only the outermost begin and commit reach the engine, and flags record a transaction
 * the engine has aborted or lost. A schema version, raised on open, close and any statement that
 * may change tables, clears the cached table shapes and translations. Statements open the
 * connection on demand.
 */
#include "platform/db/connection.h"

#include "platform/db/connectionstring.h"
#include "platform/db/pgsetup.h"
#include "platform/db/sqlitefunctions.h"
#include "platform/db/translator.h"
#include "platform/vcl/paths.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include <sqlite3.h>

#include <optional>

namespace db {

// The message is kept both as the std::exception text and as a QString, beside the SQL that
// failed.
SqlError::SqlError(ErrorKind kind, const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), sql_(sql) {}

// Fills the engine's own error code, whether it was a foreign key violation, and the referencing
// table when the engine names one.
void SqlError::setNative(const QString &code, bool foreignKey, const QString &referencingTable) {
  nativeCode_ = code;
  foreignKey_ = foreignKey;
  referencingTable_ = referencingTable;
}

namespace {

// Numbers the Qt connection names; fetchAndAddRelaxed returns the old value, so the first
// connection becomes santral_db_1.
QAtomicInt connectionCounter;

// At these sizes the whole cache is emptied rather than trimmed entry by entry.
constexpr int preparedCacheLimit = 256;
constexpr int translationCacheLimit = 2048;

// Put in front of the message of every ConnectionLost error made here.
const QString lostPrefix = QStringLiteral("Bağlantı koptu: ");

// Skips leading blanks and opening parentheses, so "  (select ..." and a WITH query both count as
// SELECT. The answer decides whether a parameterised statement is kept prepared.
bool startsWithSelect(const QString &sql) {
  qsizetype i = 0;
  while (i < sql.size() && (sql[i].isSpace() || sql[i] == '('))
    ++i;
  return sql.mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
         sql.mid(i, 4).compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0;
}

// Converts values before binding so both engines receive the same text form: date and time values
// go through sqliteDateTimeText, a date alone at midnight and a time alone on the program's zero
// day. Booleans become 1 or 0. NULLs pass through unchanged.
QVariant bindable(const QVariant &v) {
  if (v.isNull())
    return v;
  switch (v.typeId()) {
  case QMetaType::QDateTime:
    return sqliteDateTimeText(v.toDateTime());
  case QMetaType::QDate:
    return sqliteDateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
  case QMetaType::QTime:
    return sqliteDateTimeText(QDateTime(QDate(1899, 12, 30), v.toTime()));
  case QMetaType::Bool:
    return v.toBool() ? 1 : 0;
  default:
    return v;
  }
}

// SQLite's progress callback: a nonzero return interrupts the running statement with
// SQLITE_INTERRUPT, which classify reports as a Timeout. Without a deadline set it never
// interrupts.
int sqliteProgress(void *deadline) {
  const auto *d = static_cast<const std::optional<QDeadlineTimer> *>(deadline);
  return d->has_value() && (*d)->hasExpired() ? 1 : 0;
}

} // namespace

// All of a connection's state, owned through a unique pointer so that the address of deadline,
// registered with SQLite, stays fixed.
struct Connection::Private {
  QString adoString;
  // Unique within the process, so several Connection objects can coexist in Qt's connection
  // registry.
  QString name = QStringLiteral("santral_db_%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1);
  QSqlDatabase db;
  ConnectionDescriptor desc;
  bool open = false;
  quint64 schemaVersion = 0;
  bool createIfMissing = false;
  bool turkishText = true;
  int connectTimeout = 15;
  int commandTimeout = 30;
  int lockWaitMs = 0; // 0: the command time-out
  // How many begin calls are still unanswered; only the change between 0 and 1 starts or ends a
  // real transaction.
  int depth = 0;
  bool transactionLost = false;    // see dropConnection()
  bool transactionAborted = false; // PostgreSQL: a statement failed in the transaction
  bool fileChecked = false;        // SQLite: the file was there in this transaction
  int savepointDepth = 0;          // runInSavepoint() nesting
  // Set from the PostgreSQL session setup and passed to the translator as citext columns.
  bool citext = false;
  sqlite3 *sqlite = nullptr;
  std::optional<QDeadlineTimer> deadline; // SQLite: the running command's
  std::optional<Translator> translator;
  // Keyed by the SQL text, or for parameter-dependent variants by the text, a NUL and the
  // parameter masks.
  mutable QHash<QString, Translation> translations;
  mutable QHash<QString, bool> timeLiterals; // see mayRetryWithTimes()
  // Prepared statements by translated text; cleared whenever the connection is dropped, since they
  // belong to the closed handle.
  QHash<QString, QSqlQuery> prepared;
  bool keepSelects = false; // firstValue(): its query never leaves the connection
  QHash<QString, QSqlQuery> savepointStatements; // SQLite: prepared once per text
  // Read by timesOnDayZero to see whether PostgreSQL rejected a date-time text.
  QString lastNativeCode;                        // of the last error

  Engine engine() const { return desc.engine; }

  // The translator settings for an engine, carrying the connection's Turkish text rule.
  TranslatorOptions options(Engine e, bool citextColumns) const {
    TranslatorOptions o{e, citextColumns};
    o.turkishText = turkishText;
    return o;
  }

  // The translator's view of the tables, read from the catalog once per
  // table until the schema may have changed.
  mutable QHash<QString, std::optional<TableColumns>> tableShapes;
  // The schema version that tableShapes, translations and timeLiterals were filled under.
  mutable quint64 shapesVersion = 0;

  // Called before each cached translation is looked up; once a statement or an open has raised
  // schemaVersion, all three caches are rebuilt lazily.
  void forgetStaleShapes() const {
    if (shapesVersion == schemaVersion)
      return;
    shapesVersion = schemaVersion;
    tableShapes.clear();
    translations.clear();
    timeLiterals.clear();
  }

  // Sorts a canonical column type for the translator: "NVARCHAR(50)" is Text, "DATETIME" is Date,
  // "NUMERIC(10,2)" and "COUNTER" are Number, and any type not listed is Other.
  static ColumnClass columnClass(const QString &type) {
    if (type.startsWith(QLatin1String("NVARCHAR")) || type.startsWith(QLatin1String("CHAR")) ||
        type == QLatin1String("NTEXT") || type == QLatin1String("UNIQUEIDENTIFIER"))
      return ColumnClass::Text;
    if (type == QLatin1String("DATETIME"))
      return ColumnClass::Date;
    static const QStringList numbers = {"BIT",   "TINYINT", "SMALLINT", "INTEGER", "BIGINT",
                                        "FLOAT", "REAL",    "MONEY",    "COUNTER"};
    if (numbers.contains(type) || type.startsWith(QLatin1String("NUMERIC")))
      return ColumnClass::Number;
    return ColumnClass::Other;
  }

  // The translator calls back into this object for table shapes, so the translator must not
  // outlive the Private that owns it.
  TranslatorOptions withTables(TranslatorOptions o) {
    o.tables = [this](const QString &table) { return tableShape(table); };
    return o;
  }

  // Looks a table up by its upper-case name. A table with no columns, or one whose catalog query
  // failed, is stored as empty and yields nullptr, so it is not queried again until the caches are
  // cleared.
  const TableColumns *tableShape(const QString &table) {
    const QString key = table.toUpper();
    auto it = tableShapes.find(key);
    if (it == tableShapes.end()) {
      std::optional<TableColumns> shape;
      try {
        // This catalog query runs through run() while a statement is being translated.
        const QList<ColumnInfo> found = columnInfos(table);
        if (!found.isEmpty()) {
          shape.emplace();
          for (const ColumnInfo &c : found)
            shape->insert(c.name, columnClass(c.type));
        }
      } catch (const SqlError &) {
        // unknown: the statement keeps the Turkish rules
      }
      it = tableShapes.insert(key, shape);
    }
    return it->has_value() ? &**it : nullptr;
  }

  QList<ColumnInfo> columnInfos(const QString &table);

  // Translates each distinct text once; a full cache is emptied before the new entry goes in.
  const Translation &translation(const QString &sql) const {
    forgetStaleShapes();
    auto it = translations.constFind(sql);
    if (it != translations.constEnd())
      return *it;
    if (translations.size() >= translationCacheLimit)
      translations.clear();
    return *translations.insert(sql, translator->translate(sql));
  }

  // SQLite under the Turkish rules: a single statement whose bound values
  // compare as NOCASE (plainTurkishText) runs with those comparisons as
  // NOCASE, and a column compared equal to another text is looked up by that
  // text's NOCASE forms, so that indexes serve them; each such variant is
  // kept beside the text.
  const Translation &translation(const QString &sql, const QVariantList &params) const {
    // Only a single unconditional SQLite statement carrying the Turkish collation, with at least
    // one parameter, gets a variant.
    const Translation &tr = translation(sql);
    if (!sqlite || !turkishText || params.isEmpty() || !tr.condition.isEmpty() ||
        tr.statements.size() != 1 || !tr.statements[0].contains(QLatin1String("COLLATE TURKISH")))
      return tr;
    quint64 equal = 0, ordered = 0, keyed = 0;
    // One bit per parameter, for the first 64 at most. For the parameters (5, 2.5) equal becomes 3
    // and ordered 1, because a double compares like NOCASE for equality only.
    for (qsizetype n = 0; n < qMin<qsizetype>(params.size(), 64); ++n) {
      const auto [e, o] = plainValue(params[n]);
      equal |= quint64(e) << n;
      ordered |= quint64(o) << n;
      // A text that is not plain can still be used as an index key when it has few enough NOCASE
      // spellings.
      if (!e && params[n].typeId() == QMetaType::QString &&
          turkishNocaseFormCount(params[n].toString()) <= turkishNocaseFormLimit)
        keyed |= quint64(1) << n;
    }
    // With no plain and no keyed parameter the general translation already fits.
    if (equal == 0 && keyed == 0)
      return tr;
    // For the example above the key is the SQL, a NUL, then "3/1/0".
    const QString key = sql + QChar(0) + QString::number(equal, 16) + QLatin1Char('/') +
                        QString::number(ordered, 16) + QLatin1Char('/') +
                        QString::number(keyed, 16);
    auto it = translations.constFind(key);
    if (it != translations.constEnd())
      return *it;
    // A separate Translator built from the current options plus the masks; the connection's own
    // translator is left unchanged.
    TranslatorOptions options = translator->options();
    options.plainEqualParameters = equal;
    options.plainOrderedParameters = ordered;
    options.keyedParameters = keyed;
    if (translations.size() >= translationCacheLimit)
      translations.clear();
    return *translations.insert(key, Translator(options).translate(sql));
  }

  // Whether a bound value compares as NOCASE does for equality and for order.
  static std::pair<bool, bool> plainValue(const QVariant &v) {
    if (v.isNull())
      return {true, true};
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
      return {true, true};
    case QMetaType::Double:
    case QMetaType::Float:
      return {true, false}; // as text it may hold an exponent
    case QMetaType::QString: {
      const QString text = v.toString();
      return {plainTurkishText(text, false), plainTurkishText(text, true)};
    }
    default:
      return {false, false};
    }
  }

  // A live-connection probe: a failing SELECT 1 on an open handle counts as a lost connection.
  bool alive() {
    if (!db.isOpen())
      return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT 1"));
  }

  // Maps a Qt SQL error to the kind callers act on. PostgreSQL's SQLSTATE class 08 and the 57P01
  // to 57P03 shutdown codes mean the connection is gone. A codeless or connection-type error
  // counts as lost only when the probe also fails.
  ErrorKind classify(const QSqlError &e) {
    const QString code = e.nativeErrorCode();
    if (engine() == Engine::PostgreSQL) {
      if (code.startsWith(QLatin1String("08")) || code == "57P01" || code == "57P02" ||
          code == "57P03")
        return ErrorKind::ConnectionLost;
      if (code == "57014" || code == "55P03") // statement or lock time-out
        return ErrorKind::Timeout;
      if ((code.isEmpty() || e.type() == QSqlError::ConnectionError) && !alive())
        return ErrorKind::ConnectionLost;
      return ErrorKind::Statement;
    }
    // The driver gives no code for a failed COMMIT: the handle still has it.
    const int full = code.isEmpty() && sqlite ? sqlite3_extended_errcode(sqlite) : code.toInt();
    const int primary = full & 0xff;
    if (primary == SQLITE_INTERRUPT || primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
      return ErrorKind::Timeout;
    // A file that can no longer be written (read-only, full disk) is lost
    // too: the connection is reopened for writing once the file allows it.
    if (primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
        primary == SQLITE_NOTADB || primary == SQLITE_READONLY || primary == SQLITE_FULL ||
        !QFileInfo(desc.filePath).isFile())
      return ErrorKind::ConnectionLost;
    return ErrorKind::Statement;
  }

  // Prefers the engine's own text over Qt's combined message.
  QString messageOf(const QSqlError &e) const {
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.trimmed();
  }

  // Forgets every query tied to the handle before closing it. depth is left as it is; open() and
  // close() reset it.
  void dropConnection() {
    prepared.clear();
    savepointStatements.clear();
    if (db.isOpen())
      db.close();
    open = false;
    sqlite = nullptr;
    // A transaction cut off with its connection stays counted until its
    // owner rolls it back: until then no statement runs outside it.
    transactionLost = depth > 0;
  }

  // With write-ahead logging a write to a database file removed under us
  // would still succeed (into the log) and be lost: such a file counts as a
  // lost connection before anything is written. Checked before every
  // statement outside a transaction; inside one before its first statement
  // and again at its commit.
  void checkFileThere(const QString &sql) {
    // Outside a transaction fileChecked is never left set, so every statement checks the file.
    if (!sqlite || (depth > 0 && fileChecked))
      return;
    if (!QFileInfo(desc.filePath).isFile()) {
      dropConnection();
      throw SqlError(ErrorKind::ConnectionLost,
                     lostPrefix + QStringLiteral("database file is gone: ") + desc.filePath, sql);
    }
    // Inside a transaction the check is recorded so that later statements skip it until commit
    // clears the flag again.
    fileChecked = depth > 0;
  }

  void checkTransactionLost(const QString &sql) const {
    if (transactionLost)
      throw SqlError(ErrorKind::ConnectionLost,
                     lostPrefix + QStringLiteral("the transaction was cut off"), sql);
  }

  // Builds the SqlError for a failed engine call and updates the transaction state as a side
  // effect, so every failure path goes through here.
  SqlError error(const QSqlError &e, const QString &sql) {
    lastNativeCode = e.nativeErrorCode();
    const ErrorKind kind = classify(e);
    // SQLite rolls the whole transaction back after some errors (an
    // interrupted write, a full disk): stop counting it as open.
    if (sqlite && depth > 0 && sqlite3_get_autocommit(sqlite))
      transactionLost = true;
    // On PostgreSQL any failure inside a transaction marks it aborted; commitTrans then rolls back
    // instead of committing.
    if (!sqlite && depth > 0)
      transactionAborted = true;
    // A lost connection is dropped at once, so the next statement reopens it, unless a transaction
    // is still counted as lost.
    if (kind == ErrorKind::ConnectionLost) {
      dropConnection();
      return SqlError(kind, lostPrefix + messageOf(e), sql);
    }
    SqlError error(kind, messageOf(e), sql);
    setForeignKey(error, e);
    return error;
  }

  // PostgreSQL names the referencing table last: ... violates foreign key
  // constraint "c" on table "t"; SQLite names none.
  void setForeignKey(SqlError &error, const QSqlError &e) const {
    QString code = e.nativeErrorCode();
    if (sqlite && code.isEmpty())
      code = QString::number(sqlite3_extended_errcode(sqlite));
    if (engine() == Engine::PostgreSQL) {
      QString table;
      const QString text = messageOf(e);
      const qsizetype at = text.lastIndexOf(QLatin1String("on table \""));
      if (at >= 0) {
        const qsizetype from = at + 10, to = text.indexOf(QLatin1Char('"'), from);
        if (to > from)
          table = text.mid(from, to - from).toUpper();
      }
      error.setNative(code, code == QLatin1String("23503"), table);
      return;
    }
    // SQLite gives no table; the flag is taken from the code the error carried or, failing that,
    // from the handle.
    const bool fk = code.toInt() == SQLITE_CONSTRAINT_FOREIGNKEY ||
                    (sqlite && sqlite3_extended_errcode(sqlite) == SQLITE_CONSTRAINT_FOREIGNKEY);
    error.setNative(code, fk);
  }

  // SQLite waits lockWaitMs for a busy file, else the command time-out, else one hour: with no
  // lock wait and a 30-second time-out that is 30000 ms. PostgreSQL gets lock_timeout set to
  // lockWaitMs, where 0 turns the separate lock limit off.
  void applyLockWait() {
    if (sqlite) {
      const int ms = lockWaitMs > 0       ? lockWaitMs
                     : commandTimeout > 0 ? commandTimeout * 1000
                                          : 3600 * 1000;
      sqlite3_busy_timeout(sqlite, ms);
    } else if (db.isOpen()) {
      QSqlQuery(db).exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs));
    }
  }

  // Savepoints live inside the open transaction only; the name is the
  // caller's own identifier.
  void runSavepointStatement(const char *verb, const QString &savepointName) {
    const QString sql = QString::fromLatin1(verb) + savepointName;
    checkTransactionLost(sql);
    if (!open || depth == 0)
      throw SqlError(ErrorKind::Statement, QStringLiteral("No transaction is active"), sql);
    if (!runControl(sql))
      throw error(lastControlError, sql);
  }

  // A transaction-control statement (savepoints); on SQLite prepared once
  // per text and run again (PostgreSQL cannot prepare them).
  QSqlError lastControlError;
  // Returns false and keeps the error in lastControlError instead of throwing, so rollback paths
  // can try it without raising a second error.
  bool runControl(const QString &sql) {
    if (!sqlite) {
      QSqlQuery q(db);
      if (q.exec(sql))
        return true;
      lastControlError = q.lastError();
      return false;
    }
    auto it = savepointStatements.find(sql);
    if (it == savepointStatements.end()) {
      QSqlQuery q(db);
      if (!q.prepare(sql)) {
        lastControlError = q.lastError();
        return false;
      }
      it = savepointStatements.insert(sql, q);
    }
    if (it->exec())
      return true;
    lastControlError = it->lastError();
    return false;
  }

  // Only SQLite is timed here; PostgreSQL's statement time-out is set on the session.
  void startDeadline() {
    if (sqlite && commandTimeout > 0)
      deadline = QDeadlineTimer(qint64(commandTimeout) * 1000);
  }
  void clearDeadline() { deadline.reset(); }

  // The program reads a result once, first row to last (a dataset's open, a
  // look-up): SQLite's driver would otherwise keep a copy of every row it has
  // passed. The PostgreSQL driver would fetch row by row instead of the whole
  // result, so its queries stay as they are.
  void forwardOnly(QSqlQuery &q) const {
    if (sqlite)
      q.setForwardOnly(true);
  }

  // Runs one translated statement. Without parameters it runs unprepared. A parameterised SELECT
  // is prepared fresh each time, because the cached query is shared, and running the same text
  // again would reset rows a caller may still be reading. firstValue sets keepSelects because it
  // reads its row and finishes before returning.
  QSqlQuery run(const QString &text, const QVariantList &params, const QString &original) {
    if (params.isEmpty() && !keepSelects) {
      QSqlQuery q(db);
      forwardOnly(q);
      if (!q.exec(text))
        throw error(q.lastError(), original);
      return q;
    }
    const bool cache = keepSelects || !startsWithSelect(text);
    const auto it = cache ? prepared.constFind(text) : prepared.constEnd();
    if (it != prepared.constEnd()) {
      // The cached statement is shared with the caller on purpose: it is
      // prepared once and run again for every exec of the same text.
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QSqlQuery q(*it);
      QT_WARNING_POP
      return bindAndRun(q, params, original);
    }
    QSqlQuery q(db);
    // Only uncached queries are forward-only; a cached query keeps its default mode.
    if (!cache)
      forwardOnly(q);
    if (!q.prepare(text))
      throw error(q.lastError(), original);
    if (cache) {
      // When the cache holds 256 entries it is emptied rather than trimmed.
      if (prepared.size() >= preparedCacheLimit)
        prepared.clear();
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      prepared.insert(text, q);
      QT_WARNING_POP
    }
    return bindAndRun(q, params, original);
  }

  // Binds positionally in the order given, each value converted by bindable first.
  QSqlQuery bindAndRun(QSqlQuery &q, const QVariantList &params, const QString &original) {
    for (qsizetype i = 0; i < params.size(); ++i)
      q.bindValue(int(i), bindable(params[i]));
    if (!q.exec())
      throw error(q.lastError(), original);
    return std::move(q);
  }

  // "IF [NOT] EXISTS (query)": whether the statements are to run.
  bool conditionHolds(const Translation &tr, const QString &sql) {
    if (tr.condition.isEmpty())
      return true;
    QSqlQuery check = run(tr.condition, {}, sql);
    const bool rows = check.next();
    check.finish();
    return rows == tr.runWhenRows;
  }

  // Reorders the caller's values into the order the translated statement's placeholders use:
  // parameters {1, 0, 1} with values (a, b) give (b, a, b). An index past the end yields a null
  // value.
  static QVariantList statementParameters(const Translation &tr, const QVariantList &params) {
    if (tr.parameters.isEmpty())
      return params;
    QVariantList bound;
    bound.reserve(tr.parameters.size());
    for (const int n : tr.parameters)
      bound << params.value(n);
    return bound;
  }

  // Only the first statement receives parameters; the caller gets the last statement's query, or
  // an empty one when there were no statements.
  QSqlQuery runStatements(const Translation &tr, const QVariantList &params, const QString &sql) {
    std::optional<QSqlQuery> last;
    for (qsizetype i = 0; i < tr.statements.size(); ++i)
      last.emplace(
          run(tr.statements[i], i == 0 ? statementParameters(tr, params) : QVariantList(), sql));
    return last ? std::move(*last) : QSqlQuery(db);
  }

  // PostgreSQL takes no time alone ('14:30:00', as the program writes a time
  // for SQL Server) as a timestamp: such a statement runs again with its
  // times on the day SQLite's TIMEVALUE gives them.
  std::optional<Translation> timesOnDayZero(const Translation &tr, const QString &sql) const {
    if (engine() != Engine::PostgreSQL || lastNativeCode != "22007" || tr.statements.size() != 1)
      return std::nullopt;
    TranslatorOptions options = translator->options();
    options.timesOnDayZero = true;
    Translation retry = Translator(options).translate(sql);
    if (retry.statements == tr.statements)
      return std::nullopt;
    return retry;
  }

  // Inside a PostgreSQL transaction the failed attempt has aborted it, so it is rolled back to the
  // savepoint runTranslation set before the retry.
  QSqlQuery runOnce(const Translation &tr, const QVariantList &params, const QString &sql) {
    try {
      return runStatements(tr, params, sql);
    } catch (const SqlError &) {
      const auto retry = timesOnDayZero(tr, sql);
      if (!retry)
        throw;
      if (depth > 0 && engine() == Engine::PostgreSQL)
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK TO SAVEPOINT santral_retry"));
      return runStatements(*retry, params, sql);
    }
  }

  // A statement with a time written alone may be refused once and run again
  // (timesOnDayZero): inside a PostgreSQL transaction that first failure
  // would abort the transaction, so such a statement runs in a savepoint.
  // Every other statement runs bare: a failure inside a PostgreSQL
  // transaction aborts it, and the owner rolls back (or guards the statement
  // with Connection::runInSavepoint).
  QSqlQuery runTranslation(const Translation &tr, const QVariantList &params, const QString &sql) {
    // A savepoint is added only when a retry is possible: inside a PostgreSQL transaction, for a
    // statement holding a lone time.
    if (depth == 0 || engine() != Engine::PostgreSQL || !mayRetryWithTimes(tr, sql))
      return runOnce(tr, params, sql);
    // The failed first attempt sets transactionAborted through error(); once the savepoint has
    // undone it, the earlier state is restored.
    const bool abortedBefore = transactionAborted;
    run(QStringLiteral("SAVEPOINT santral_retry"), {}, sql);
    try {
      QSqlQuery result = runOnce(tr, params, sql);
      run(QStringLiteral("RELEASE SAVEPOINT santral_retry"), {}, sql);
      transactionAborted = abortedBefore;
      return result;
    } catch (const SqlError &) {
      // After a lost connection there is no savepoint to return to, and the transaction stays
      // marked.
      if (open) {
        QSqlQuery undo(db);
        if (undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT santral_retry")) &&
            undo.exec(QStringLiteral("RELEASE SAVEPOINT santral_retry")))
          transactionAborted = abortedBefore;
      }
      throw;
    }
  }

  // Whether the statement holds a time written alone (cached with the text).
  bool mayRetryWithTimes(const Translation &tr, const QString &sql) {
    // Translates once more with times on day zero and stores whether the statements differ; the
    // answer is cached per text and cleared with the other caches.
    if (tr.statements.size() != 1)
      return false;
    auto it = timeLiterals.constFind(sql);
    if (it == timeLiterals.constEnd()) {
      if (timeLiterals.size() >= translationCacheLimit)
        timeLiterals.clear();
      TranslatorOptions options = translator->options();
      options.timesOnDayZero = true;
      it = timeLiterals.insert(sql, Translator(options).translate(sql).statements != tr.statements);
    }
    return *it;
  }

  // Opens the file, refuses a read-only or unusable handle, sets time-outs, interrupts and the
  // Turkish functions, then creates the catalog views the program's queries use and builds the
  // translator. Any failure throws NotConnected.
  void openSqlite() {
    // the exact name first, then any spelling of it (files made on Windows)
    const QString path = vcl::FindFileCaseInsensitive(desc.filePath);
    desc.filePath = path;
    // A missing file is created only when createIfMissing allows it.
    if (!createIfMissing && !QFileInfo(path).isFile())
      throw SqlError(ErrorKind::NotConnected,
                     QStringLiteral("Veritabanı dosyası bulunamadı: ") + path);
    db.setDatabaseName(path);
    if (!db.open())
      throw SqlError(ErrorKind::NotConnected, messageOf(db.lastError()));
    const QVariant handle = db.driver()->handle();
    // The raw handle is needed for the busy time-out, progress handler, extended codes and custom
    // functions.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !handle.data())
      throw SqlError(ErrorKind::NotConnected, QStringLiteral("No SQLite handle"));
    sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    // SQLite falls back to reading when the file cannot be written; the
    // program writes, so such an open has failed.
    if (sqlite3_db_readonly(sqlite, "main") == 1)
      throw SqlError(ErrorKind::NotConnected,
                     QStringLiteral("attempt to write a readonly database: ") + path);
    // Extended codes are what classify and setForeignKey read, for example 787 rather than 19.
    sqlite3_extended_result_codes(sqlite, 1);
    applyLockWait();
    // The deadline is checked every 1000 virtual machine steps.
    sqlite3_progress_handler(sqlite, 1000, sqliteProgress, &deadline);
    registerSqliteFunctions(sqlite, turkishText);
    // Write-ahead logging: each commit is one synchronous append, so a stored
    // call is on disk when its line is marked, at a fraction of the rollback
    // journal's cost. A file another program holds in another mode keeps it.
    sqlite3_exec(sqlite, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    // Foreign keys are enforced per connection. Counting sqlite_master reads the schema, so a file
    // that is no usable database fails here. The temporary views give catalog names that
    // tableNames hides, with tables as 'U' and views as 'V'.
    static const char *setup[] = {
        "PRAGMA foreign_keys = ON",
        "SELECT count(*) FROM main.sqlite_master",
        "CREATE TEMP VIEW IF NOT EXISTS sysobjects AS SELECT rowid AS id, name COLLATE NOCASE AS "
        "name, CASE type WHEN 'table' THEN 'U' ELSE 'V' END AS xtype, CASE type WHEN 'table' "
        "THEN 'U' ELSE 'V' END AS type FROM main.sqlite_master WHERE type IN ('table','view') "
        "AND name NOT LIKE 'sqlite%'",
        "CREATE TEMP VIEW IF NOT EXISTS syscolumns AS SELECT m.rowid AS id, p.name COLLATE "
        "NOCASE AS name, p.cid + 1 AS colid FROM main.sqlite_master m JOIN "
        "pragma_table_info(m.name) p WHERE m.type IN ('table','view')",
        "CREATE TEMP VIEW IF NOT EXISTS sysdatabases AS SELECT name COLLATE NOCASE AS "
        "name, seq AS dbid FROM pragma_database_list",
    };
    for (const char *sql : setup) {
      QSqlQuery q(db);
      if (!q.exec(QString::fromLatin1(sql)))
        throw SqlError(ErrorKind::NotConnected, messageOf(q.lastError()), QString::fromLatin1(sql));
    }
    // SQLite is translated without citext columns.
    translator.emplace(withTables(options(Engine::SQLite, false)));
  }

  void openPg() {
    db.setHostName(desc.host);
    db.setPort(desc.port);
    db.setDatabaseName(desc.database);
    db.setUserName(desc.user);
    db.setPassword(desc.password);
    // A connect time-out of 0 is raised to 1 second, since libpq treats 0 as waiting without
    // limit.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, connectTimeout)));
    if (!db.open())
      throw SqlError(ErrorKind::NotConnected, messageOf(db.lastError()));
    try {
      // The session setup also applies the command time-out; if it fails the opened handle is
      // closed and the error reported as NotConnected.
      citext = setUpPgSession(db, commandTimeout).citext;
    } catch (const SqlError &e) {
      db.close();
      throw SqlError(ErrorKind::NotConnected, e.message(), e.sql());
    }
    translator.emplace(withTables(options(Engine::PostgreSQL, citext)));
    // With no lock wait configured the server's own lock_timeout stays in force.
    if (lockWaitMs > 0)
      applyLockWait();
  }
};

Connection::Connection(QObject *parent) : QObject(parent), d_(std::make_unique<Private>()) {}

// The handle held here is released before removeDatabase, so Qt does not find the connection still
// in use.
Connection::~Connection() {
  close();
  d_->db = QSqlDatabase();
  if (QSqlDatabase::contains(d_->name))
    QSqlDatabase::removeDatabase(d_->name);
}

QString Connection::connectionString() const { return d_->adoString; }
void Connection::setConnectionString(const QString &ado) { d_->adoString = ado; }

// Does nothing when already open. An unparsable string throws before any state changes. The Qt
// connection is re-created only when the driver changes. All caches are cleared, the transaction
// state is reset and schemaVersion is raised, so table shapes are read afresh.
void Connection::open() {
  if (d_->open)
    return;
  emit beforeConnect();
  const ConnectionDescriptor desc = parseConnectionString(d_->adoString);
  const QString driver =
      desc.engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
  if (!d_->db.isValid() || d_->db.driverName() != driver) {
    d_->db = QSqlDatabase();
    if (QSqlDatabase::contains(d_->name))
      QSqlDatabase::removeDatabase(d_->name);
    d_->db = QSqlDatabase::addDatabase(driver, d_->name);
  }
  d_->desc = desc;
  d_->translations.clear();
  d_->timeLiterals.clear();
  d_->prepared.clear();
  try {
    if (desc.engine == Engine::SQLite)
      d_->openSqlite();
    else
      d_->openPg();
  } catch (...) {
    // Leaves the object closed and with no cached queries, ready for another open.
    d_->dropConnection();
    throw;
  }
  d_->open = true;
  d_->depth = 0;
  d_->transactionLost = false;
  d_->transactionAborted = false;
  ++d_->schemaVersion;
  emit afterConnect();
}

// Dropping the handle ends any open transaction in the engine, so the nesting count and flags are
// reset with it.
void Connection::close() {
  if (!d_->open)
    return;
  d_->dropConnection();
  d_->depth = 0;
  d_->transactionLost = false;
  d_->transactionAborted = false;
  ++d_->schemaVersion;
  emit afterDisconnect();
}

bool Connection::isOpen() const { return d_->open; }

// Before opening, the engine is read from the connection string; one that cannot be parsed counts
// as SQLite.
Engine Connection::engine() const {
  if (d_->open)
    return d_->desc.engine;
  try {
    return parseConnectionString(d_->adoString).engine;
  } catch (const SqlError &) {
    return Engine::SQLite;
  }
}

QSqlDatabase Connection::database() const { return d_->db; }

int Connection::connectTimeout() const { return d_->connectTimeout; }
// Negative values become 0; takes effect at the next open.
void Connection::setConnectTimeout(int seconds) { d_->connectTimeout = qMax(0, seconds); }
int Connection::commandTimeout() const { return d_->commandTimeout; }

// On PostgreSQL the statement time-out changes at once; on SQLite the busy wait follows it when no
// lock wait is set, and the per-statement deadline reads the new value from the next statement on.
void Connection::setCommandTimeout(int seconds) {
  seconds = qMax(0, seconds);
  if (seconds == d_->commandTimeout)
    return;
  d_->commandTimeout = seconds;
  if (!d_->open)
    return;
  if (d_->engine() == Engine::PostgreSQL)
    setPgStatementTimeout(d_->db, seconds);
  else
    d_->applyLockWait();
}

int Connection::lockWait() const { return d_->lockWaitMs; }

// While the transaction is lost the connection is closed, so the value waits for the next open.
void Connection::setLockWait(int ms) {
  ms = qMax(0, ms);
  if (ms == d_->lockWaitMs)
    return;
  d_->lockWaitMs = ms;
  if (d_->open && !d_->transactionLost)
    d_->applyLockWait();
}

namespace {

// Whether a statement may change tables or columns: anything but the plain
// data statements.
bool mayChangeSchema(const QString &sql) {
  qsizetype i = 0;
  while (i < sql.size() && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
    ++i;
  qsizetype j = i;
  while (j < sql.size() && sql[j].isLetter())
    ++j;
  const QStringView word = QStringView(sql).mid(i, j - i);
  for (const char *plain : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "BEGIN", "COMMIT",
                            "ROLLBACK", "SAVEPOINT", "RELEASE", "SET", "SHOW", "VALUES"})
    if (word.compare(QLatin1String(plain), Qt::CaseInsensitive) == 0)
      return false;
  return true;
}

} // namespace

// A SELECT run here with parameters is not kept prepared; see run().
QSqlQuery Connection::exec(const QString &sql, const QVariantList &params) {
  return execStatement(sql, params, false);
}

// Order matters: a lost transaction is refused before any reopen, the schema version is raised
// before translating so stale shapes are cleared, and the file check precedes any write. The
// deadline starts after translation, so the catalog queries made while translating are not timed.
// executeComplete is emitted on every exit, with ok false when an exception leaves.
QSqlQuery Connection::execStatement(const QString &sql, const QVariantList &params,
                                    bool keepSelect) {
  emit willExecute(sql);
  QElapsedTimer timer;
  timer.start();
  bool ok = false;
  const auto complete = qScopeGuard([&] { emit executeComplete(sql, timer.elapsed(), ok); });
  d_->checkTransactionLost(sql);
  if (!d_->open)
    open();
  if (mayChangeSchema(sql))
    ++d_->schemaVersion;
  d_->checkFileThere(sql);
  const Translation &tr = d_->translation(sql, params);
  d_->startDeadline();
  d_->keepSelects = keepSelect;
  const auto stop = qScopeGuard([&] {
    d_->clearDeadline();
    d_->keepSelects = false;
  });
  QSqlQuery result =
      d_->conditionHolds(tr, sql) ? d_->runTranslation(tr, params, sql) : QSqlQuery(d_->db);
  ok = true;
  return result;
}

// A SELECT, an inactive query or an unknown count of -1 all give 0.
int Connection::execAffected(const QString &sql, const QVariantList &params) {
  const QSqlQuery q = exec(sql, params);
  return q.isActive() && !q.isSelect() ? qMax(0, q.numRowsAffected()) : 0;
}

// No row gives an empty optional; a NULL in the first column gives an optional holding a null
// value. finish() releases the shared cached statement before it is returned.
std::optional<QVariant> Connection::firstValue(const QString &sql, const QVariantList &params) {
  QSqlQuery q = execStatement(sql, params, true);
  std::optional<QVariant> value;
  if (q.next())
    value = q.value(0);
  q.finish();
  return value;
}

// Lets code reading rows after exec report an error with the same classification and transaction
// bookkeeping.
SqlError Connection::fetchError(const QSqlError &error, const QString &sql) {
  return d_->error(error, sql);
}

// Before the first open there are no table shapes, and PostgreSQL is assumed to have citext
// columns.
QString Connection::translate(const QString &sql) const {
  if (d_->translator)
    return d_->translation(sql).statements.join(QLatin1String(";\n"));
  const Engine e = engine();
  return Translator(d_->options(e, e == Engine::PostgreSQL))
      .translate(sql)
      .statements.join(QLatin1String(";\n"));
}

// Nested calls on PostgreSQL only raise the count; SQLite always takes the write lock at once.
void Connection::beginTrans() {
  d_->checkTransactionLost(QStringLiteral("BEGIN"));
  if (!d_->open)
    open();
  // The program's transactions write: on SQLite a deferred one that has read
  // could not take the write lock once another connection committed.
  if (d_->engine() == Engine::SQLite) {
    beginWriteTrans();
    return;
  }
  if (d_->depth == 0 && !d_->db.transaction())
    throw d_->error(d_->db.lastError(), QStringLiteral("BEGIN"));
  if (d_->depth == 0)
    d_->transactionAborted = false;
  ++d_->depth;
}

// BEGIN IMMEDIATE takes SQLite's write lock at the start, so a later write does not fail on a lock
// another connection holds. fileChecked is cleared so the first statement checks the file again.
void Connection::beginWriteTrans() {
  d_->checkTransactionLost(QStringLiteral("BEGIN IMMEDIATE"));
  if (!d_->open)
    open();
  if (d_->depth == 0) {
    if (d_->engine() == Engine::SQLite) {
      QSqlQuery q(d_->db);
      if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw d_->error(q.lastError(), QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!d_->db.transaction()) {
      throw d_->error(d_->db.lastError(), QStringLiteral("BEGIN"));
    }
    d_->transactionAborted = false;
    d_->fileChecked = false;
  }
  ++d_->depth;
}

// PostgreSQL accepts SET TRANSACTION only before the transaction's first query, so the snapshot
// level is set only when this call begins the transaction; nested calls and SQLite get a plain
// write transaction.
void Connection::beginSnapshotTrans() {
  d_->checkTransactionLost(QStringLiteral("BEGIN"));
  if (!d_->open)
    open();
  if (d_->engine() == Engine::SQLite || d_->depth > 0) {
    beginWriteTrans();
    return;
  }
  beginTrans();
  QSqlQuery q(d_->db);
  if (!q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"))) {
    const SqlError e = d_->error(q.lastError(), QStringLiteral("BEGIN"));
    if (inTransaction())
      rollbackTrans();
    throw e;
  }
}

// A lost transaction is reported here and the count dropped to 0. Inner commits only count down.
// An aborted PostgreSQL transaction is rolled back and reported. A failed real commit is rolled
// back before its error is thrown.
void Connection::commitTrans() {
  if (d_->depth == 0)
    throw SqlError(ErrorKind::Statement, QStringLiteral("No transaction is active"),
                   QStringLiteral("COMMIT"));
  if (d_->transactionLost) {
    d_->depth = 0;
    d_->transactionLost = false;
    throw SqlError(ErrorKind::ConnectionLost,
                   lostPrefix + QStringLiteral("the transaction was cut off"),
                   QStringLiteral("COMMIT"));
  }
  if (--d_->depth > 0)
    return;
  if (std::exchange(d_->transactionAborted, false)) {
    d_->db.rollback();
    throw SqlError(ErrorKind::Statement,
                   QStringLiteral("The transaction was rolled back: a statement in it failed"),
                   QStringLiteral("COMMIT"));
  }
  // The file is checked before the commit, while the transaction's writes are still in the log.
  d_->checkFileThere(QStringLiteral("COMMIT")); // closing the connection rolls back
  if (!d_->db.commit()) {
    const SqlError e = d_->error(d_->db.lastError(), QStringLiteral("COMMIT"));
    if (d_->open)
      d_->db.rollback();
    throw e;
  }
}

// Rolls back the whole transaction whatever the nesting, so outer owners find none open. For a
// lost one only the engine's leftover lock is released.
void Connection::rollbackTrans() {
  if (d_->depth == 0)
    throw SqlError(ErrorKind::Statement, QStringLiteral("No transaction is active"),
                   QStringLiteral("ROLLBACK"));
  d_->depth = 0;
  d_->transactionAborted = false;
  if (std::exchange(d_->transactionLost, false)) {
    if (d_->open)
      d_->db.rollback(); // nothing left to undo; the engine may still hold a lock
    return;
  }
  if (!d_->db.rollback())
    throw d_->error(d_->db.lastError(), QStringLiteral("ROLLBACK"));
}

// Without a transaction the work gets its own. Inside one it runs under a savepoint named by
// nesting level, so that the second level is santral_guard_2: a failure is undone back to that
// savepoint, the transaction's aborted state is restored, and the error is passed on.
void Connection::runInSavepoint(const std::function<void()> &work) {
  if (!inTransaction()) {
    beginTrans();
    try {
      work();
    } catch (...) {
      if (inTransaction())
        rollbackTrans();
      throw;
    }
    commitTrans();
    return;
  }
  const QString name = QStringLiteral("santral_guard_%1").arg(d_->savepointDepth + 1);
  const bool abortedBefore = d_->transactionAborted;
  savepoint(name);
  ++d_->savepointDepth;
  try {
    work();
  } catch (...) {
    --d_->savepointDepth;
    if (d_->open && !d_->transactionLost && d_->runControl("ROLLBACK TO SAVEPOINT " + name) &&
        d_->runControl("RELEASE SAVEPOINT " + name))
      d_->transactionAborted = abortedBefore;
    throw;
  }
  --d_->savepointDepth;
  releaseSavepoint(name);
}

// The name goes into the SQL as given.
void Connection::savepoint(const QString &name) { d_->runSavepointStatement("SAVEPOINT ", name); }

void Connection::releaseSavepoint(const QString &name) {
  d_->runSavepointStatement("RELEASE SAVEPOINT ", name);
}

bool Connection::inTransaction() const { return d_->depth > 0; }
int Connection::transactionDepth() const { return d_->depth; }

quint64 Connection::schemaVersion() const { return d_->schemaVersion; }

bool Connection::turkishTextRules() const { return d_->turkishText; }
void Connection::setTurkishTextRules(bool on) { d_->turkishText = on; }

bool Connection::createIfMissing() const { return d_->createIfMissing; }
void Connection::setCreateIfMissing(bool create) { d_->createIfMissing = create; }

QString Connection::qtConnectionName() const { return d_->name; }
bool Connection::hasCitext() const { return d_->citext; }

// Column and table names the program sees are upper-case.
QString Connection::programName(const QString &engineName) { return engineName.toUpper(); }

QSqlRecord Connection::programRecord(QSqlRecord record) {
  for (int i = 0; i < record.count(); ++i) {
    QSqlField f = record.field(i);
    f.setName(programName(f.name()));
    record.replace(i, f);
  }
  return record;
}

// Lists tables and views in the current schema, upper-cased. SQLite's own sqlite_ tables are
// skipped, with the underscore escaped so it matches literally, and the three compatibility views
// are hidden. PostgreSQL includes partitioned tables.
QStringList Connection::tableNames() {
  if (!d_->open)
    open();
  const QString sql =
      d_->engine() == Engine::SQLite
          ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                           "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")
          : QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                           "c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN "
                           "('r', 'v', 'p') ORDER BY c.relname");
  QSqlQuery q = d_->run(sql, {}, {});
  static const QStringList compatibility = {
      QStringLiteral("SYSOBJECTS"), QStringLiteral("SYSCOLUMNS"), QStringLiteral("SYSDATABASES")};
  QStringList result;
  while (q.next()) {
    const QString name = programName(q.value(0).toString());
    if (!compatibility.contains(name.toUpper()))
      result << name;
  }
  return result;
}

// Opens the connection on demand before reading the catalog.
QList<ColumnInfo> Connection::columns(const QString &table) {
  if (!d_->open)
    open();
  return d_->columnInfos(table);
}

// The first column of a single-column primary key declared exactly INTEGER is the rowid, reported
// as a NOT NULL auto-incrementing COUNTER. With a two-column key the count is 2, so neither key
// column qualifies. On PostgreSQL an identity or nextval default makes a COUNTER, a column comment
// overrides the type, and the table name matches without regard to case.
QList<ColumnInfo> Connection::Private::columnInfos(const QString &table) {
  QList<ColumnInfo> result;
  if (engine() == Engine::SQLite) {
    QSqlQuery q = run(QStringLiteral("SELECT name, type, \"notnull\", pk, (SELECT count(*) "
                                     "FROM pragma_table_info(?) WHERE pk > 0) FROM "
                                     "pragma_table_info(?) ORDER BY cid"),
                      {table, table}, table);
    while (q.next()) {
      ColumnInfo c;
      c.name = programName(q.value(0).toString());
      const QString declared = q.value(1).toString();
      const bool rowid = q.value(3).toInt() == 1 && q.value(4).toInt() == 1 &&
                         declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
      c.type = rowid ? QStringLiteral("COUNTER") : canonicalColumnType(declared);
      c.notNull = q.value(2).toBool() || rowid;
      c.autoIncrement = rowid;
      result << c;
    }
  } else {
    QSqlQuery q = run(
        QStringLiteral(
            "SELECT a.attname, coalesce(col_description(a.attrelid, a.attnum), ''), "
            "format_type(a.atttypid, a.atttypmod), a.attnotnull, (a.attidentity <> '' OR "
            "coalesce(pg_get_expr(d.adbin, d.adrelid), '') LIKE 'nextval%') FROM pg_attribute a "
            "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE "
            "n.nspname = current_schema() AND lower(c.relname COLLATE \"C\") = lower(CAST(? AS "
            "text) COLLATE \"C\") AND a.attnum > 0 AND "
            "NOT a.attisdropped ORDER BY a.attnum"),
        {table}, table);
    while (q.next()) {
      ColumnInfo c;
      c.name = programName(q.value(0).toString());
      c.autoIncrement = q.value(4).toBool();
      const QString comment = q.value(1).toString();
      c.type = c.autoIncrement     ? QStringLiteral("COUNTER")
               : comment.isEmpty() ? canonicalColumnType(q.value(2).toString())
                                   : comment;
      c.notNull = q.value(3).toBool();
      result << c;
    }
  }
  // Takes a text column's length from its type: "NVARCHAR(50)" gives 50, while a non-numeric
  // length such as "NVARCHAR(MAX)" gives 0.
  for (ColumnInfo &c : result) {
    const qsizetype paren = c.type.indexOf('(');
    if (paren > 0 &&
        (c.type.startsWith(QLatin1String("NVARCHAR")) || c.type.startsWith(QLatin1String("CHAR"))))
      c.size = c.type.mid(paren + 1).chopped(1).toInt();
  }
  return result;
}

} // namespace db
