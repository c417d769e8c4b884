#pragma once
// A database connection over QSqlDatabase that takes the ADO connection
// strings the program builds (the Jet provider to an SQLite file, SQLOLEDB to
// PostgreSQL). Every statement, the datasets' own included, goes through
// exec(): the hooks see the original text, then the text is translated for
// the engine.
//
// Names: PostgreSQL folds names to lower case, so QSqlRecord field names come
// back lower-cased there; SQLite gives them as declared. Code shows and
// compares the program's upper-case names: use programName() or
// programRecord() on what a query returns.
//
// Values: bound parameters of type QDateTime, QDate and QTime are sent as the
// text "YYYY-MM-DD HH:MM:SS" (a date alone at 00:00:00, a time alone on
// 1899-12-30), Booleans as 1 and 0, on both engines. SQLite gives date-time
// columns back as that text; PostgreSQL as QDateTime.
//
// Transactions nest by count, as SQL Server's do: an inner beginTrans() only
// counts, the commitTrans() that matches the outermost one commits, and
// rollbackTrans() at any depth rolls the whole transaction back. Commit or
// roll back without an open transaction throws SqlError(Statement). A
// statement that fails inside a transaction undoes only itself on SQLite; on
// PostgreSQL it aborts the transaction (every later statement and the
// commit fail until it is rolled back). Work whose failure the transaction
// must survive runs in runInSavepoint().
//
// Errors: SqlError carries an ErrorKind. ConnectionLost (PostgreSQL: SQLSTATE
// 08xxx, 57P01-57P03, or a failed re-check after a connection error; SQLite:
// I/O errors, a damaged, unreadable, read-only, full, moved or removed file)
// also closes the connection, so that the next exec() reconnects; a SQLite
// file that would open only for reading does not open (NotConnected). A
// transaction cut off that way stays counted (inTransaction()) until it is
// rolled back, and every statement until then fails with ConnectionLost, so
// that nothing runs outside the transaction it was meant for. Timeout: the command
// time-out ran out (PostgreSQL statement_timeout; SQLite a deadline checked
// while the statement runs, or the busy wait for another writer's lock).
//
// A Connection and its queries belong to the thread that opened it.

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace db {

enum class Engine { SQLite, PostgreSQL };

enum class ErrorKind {
  Statement,      // the statement failed (syntax, constraint, ...)
  ConnectionLost, // the link to the server or file is gone
  Timeout,        // the command time-out ran out
  Untranslatable, // the SQL uses a construct the translator cannot map
  NotConnected,   // no open connection
};

// The message of a ConnectionLost error begins with "Bağlantı " (the text the
// program looks for to close and later reopen its connection).
class SqlError : public std::runtime_error {
public:
  SqlError(ErrorKind kind, const QString &message, const QString &sql = {});
  ErrorKind kind() const { return kind_; }
  QString message() const { return message_; }
  QString sql() const { return sql_; }
  bool connectionLost() const { return kind_ == ErrorKind::ConnectionLost; }
  // The engine's own error code (PostgreSQL SQLSTATE, SQLite extended code).
  QString nativeCode() const { return nativeCode_; }
  // A foreign key refused the statement (PostgreSQL 23503, SQLite's
  // FOREIGN KEY constraint); the referencing table when the engine names it.
  bool foreignKey() const { return foreignKey_; }
  QString referencingTable() const { return referencingTable_; }
  void setNative(const QString &code, bool foreignKey, const QString &referencingTable = {});

private:
  ErrorKind kind_;
  QString message_;
  QString sql_;
  QString nativeCode_;
  bool foreignKey_ = false;
  QString referencingTable_;
};

// A column of a table as the program declares it: type is one of NVARCHAR(n),
// CHAR(n), NTEXT, IMAGE, BIT, TINYINT, SMALLINT, INTEGER, BIGINT, FLOAT, REAL,
// MONEY, NUMERIC(p,s), DATETIME, COUNTER, UNIQUEIDENTIFIER (upper case).
struct ColumnInfo {
  QString name; // upper-cased
  QString type; // see above
  int size = 0; // characters of NVARCHAR(n)/CHAR(n), else 0 (PostgreSQL: 0 when unknown)
  bool notNull = false;
  bool autoIncrement = false;
};

class Connection : public QObject {
  Q_OBJECT
public:
  explicit Connection(QObject *parent = nullptr);
  ~Connection() override;

  // The ADO connection string; takes effect at the next open().
  QString connectionString() const;
  void setConnectionString(const QString &ado);

  // Opens the connection (throws SqlError(NotConnected) when it cannot).
  // A missing SQLite file is an error unless createIfMissing is set.
  void open();
  void close();
  bool isOpen() const;

  Engine engine() const;
  QSqlDatabase database() const;

  int connectTimeout() const; // seconds
  void setConnectTimeout(int seconds);
  int commandTimeout() const; // seconds, 0 = none
  void setCommandTimeout(int seconds);
  // How long a statement waits for a lock another session holds before it
  // fails with Timeout (SQLite busy wait, PostgreSQL lock_timeout), in ms;
  // 0: as long as the command time-out allows.
  int lockWait() const;
  void setLockWait(int ms);

  // Runs one statement with positional "?" parameters and returns the active
  // query (rows of a SELECT can be read from it). Throws SqlError. A closed
  // connection is opened first (so the next use after a lost connection
  // reconnects). Statements other than SELECT that have parameters are
  // prepared once per text and reused: the query returned for such a
  // statement is the one the next exec of the same text runs again.
  // When the translation holds several statements (a column and its
  // comment), the parameters belong to the first.
  QSqlQuery exec(const QString &sql, const QVariantList &params = {});
  // Runs one statement as exec() does and gives the rows it inserted,
  // updated or deleted (of the last statement of its translation); 0 for a
  // SELECT and when an IF condition skipped it.
  int execAffected(const QString &sql, const QVariantList &params = {});
  // The first column of the first row of a query (no value when it gives no
  // row), run as exec() runs it. Its statement, SELECT too, is prepared once
  // per text and kept: the query never leaves the connection.
  std::optional<QVariant> firstValue(const QString &sql, const QVariantList &params = {});

  // The error of reading a row of a result exec() gave, classified and
  // worded as an error of the statement's run.
  SqlError fetchError(const QSqlError &error, const QString &sql);

  // The statement as the engine will receive it (several statements are
  // joined by ";\n"). Throws SqlError(Untranslatable).
  QString translate(const QString &sql) const;

  void beginTrans();
  void commitTrans();
  void rollbackTrans();
  bool inTransaction() const;
  // A transaction that takes the write lock at once (SQLite BEGIN IMMEDIATE;
  // PostgreSQL as beginTrans()); nests like beginTrans(). On SQLite
  // beginTrans() does the same: a deferred transaction that has read cannot
  // write once another connection has committed.
  void beginWriteTrans();
  // A transaction whose statements all read one snapshot of the database, so
  // that rows other sessions commit meanwhile are seen by none of them
  // (PostgreSQL REPEATABLE READ: the snapshot is taken at the first
  // statement, and a row another session changes meanwhile makes the
  // statement that touches it fail; SQLite BEGIN IMMEDIATE: no other writer
  // gets in until it ends). Nests like beginTrans(): inside an open
  // transaction it only counts.
  void beginSnapshotTrans();
  int transactionDepth() const;
  // Savepoints inside the open transaction (a plain identifier as name);
  // runInSavepoint below rolls back to its own on a failure.
  void savepoint(const QString &name);
  void releaseSavepoint(const QString &name);
  // Runs work so that it takes effect whole or not at all: inside the open
  // transaction in a savepoint of its own (a failure undoes only the work and
  // the transaction goes on, on both engines), else in a transaction of its
  // own. What work throws is thrown on.
  void runInSavepoint(const std::function<void()> &work);
  // Changes whenever the connection opens or closes or runs a statement that
  // may change the schema (ALTER, CREATE, DROP, IF ...), so that what was
  // read from the catalog can be kept until then.
  quint64 schemaVersion() const;

  // SQLite: create the database file when it is missing (the database tool
  // only). Off by default.
  bool createIfMissing() const;
  void setCreateIfMissing(bool create);

  // The Turkish text rules, on unless turned off (takes effect at the next
  // open()): SQLite's TURKISH collation, Turkish UPPER, LOWER and LIKE and the
  // translator's COLLATE TURKISH; PostgreSQL databases created with the ICU
  // locale tr-TR (else the C locale). The benchmarks alone turn them off, to
  // measure what they cost; no setting of the program reaches this.
  bool turkishTextRules() const;
  void setTurkishTextRules(bool on);

  QString qtConnectionName() const; // unique per Connection
  bool hasCitext() const;           // PostgreSQL text columns are citext

  // The columns of a table as the program declares them (empty when the
  // table does not exist). Throws SqlError.
  QList<ColumnInfo> columns(const QString &table);
  // Tables and views in name order, without the engine's own and the
  // compatibility views (sysobjects, syscolumns, sysdatabases).
  QStringList tableNames();

  // The program's form of a name the engine returns (upper case).
  static QString programName(const QString &engineName);
  static QSqlRecord programRecord(QSqlRecord record);

signals:
  // Around every exec(), with the program's text (before translation).
  void willExecute(const QString &sql);
  void executeComplete(const QString &sql, qint64 elapsedMs, bool ok);
  // open() emits beforeConnect() before it reads the connection string (a
  // handler may still set it) and afterConnect() once the session is set up.
  void beforeConnect();
  void afterConnect();
  void afterDisconnect();

private:
  QSqlQuery execStatement(const QString &sql, const QVariantList &params, bool keepSelect);

  struct Private;
  std::unique_ptr<Private> d_;
};

} // namespace db
