#pragma once
// A database connection over QSqlDatabase that takes the ADO connection
// strings the program builds (the Jet provider to an SQLite file, SQLOLEDB to
// PostgreSQL). Every statement, the datasets' own included, goes through
// exec(): the hooks see the original text, then the text is translated for
// the engine.

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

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

class SqlError : public std::runtime_error {
public:
  SqlError(ErrorKind kind, const QString &message, const QString &sql = {});
  ErrorKind kind() const { return kind_; }
  QString message() const { return message_; }
  QString sql() const { return sql_; }
  bool connectionLost() const { return kind_ == ErrorKind::ConnectionLost; }

private:
  ErrorKind kind_;
  QString message_;
  QString sql_;
};

class Connection : public QObject {
  Q_OBJECT
public:
  explicit Connection(QObject *parent = nullptr);
  ~Connection() override;

  // The ADO connection string; takes effect at the next open().
  QString connectionString() const;
  void setConnectionString(const QString &ado);

  void open(); // throws SqlError
  void close();
  bool isOpen() const;

  Engine engine() const;
  QSqlDatabase database() const;

  int connectTimeout() const;          // seconds
  void setConnectTimeout(int seconds);
  int commandTimeout() const;          // seconds, 0 = none
  void setCommandTimeout(int seconds);

  // Runs one statement with positional "?" parameters and returns the active
  // query (rows of a SELECT can be read from it). Throws SqlError.
  QSqlQuery exec(const QString &sql, const QVariantList &params = {});

  // The statement as the engine will receive it.
  QString translate(const QString &sql) const;

  void beginTrans();
  void commitTrans();
  void rollbackTrans();
  bool inTransaction() const;

signals:
  void willExecute(const QString &sql);
  void executeComplete(const QString &sql, qint64 elapsedMs, bool ok);
};

} // namespace db
