#include "platform/db/counter.h"

#include <QVariant>

namespace db {

namespace {

// Within the caller's transaction: takes SIRANO when it holds a number.
std::optional<qint64> takeStored(Connection &c, const QString &name) {
  QSqlQuery q =
      c.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = ? AND "
                            "SIRANO IS NOT NULL RETURNING SIRANO - 1"),
             {name});
  if (!q.next())
    return std::nullopt;
  const qint64 number = q.value(0).toLongLong();
  q.finish();
  return number;
}

// Within the caller's transaction, holding the lock: stores first + 1.
qint64 storeFirst(Connection &c, const QString &name, const std::function<qint64()> &firstNumber) {
  const qint64 number = firstNumber ? firstNumber() : 1;
  QSqlQuery q = c.exec(
      QStringLiteral("UPDATE SAYACLAR SET SIRANO = ? WHERE TABLENAME = ? AND SIRANO IS NULL"),
      {number + 1, name});
  if (q.numRowsAffected() <= 0)
    c.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, ?)"),
           {name, number + 1});
  return number;
}

// Inside the caller's transaction the draw runs in a savepoint: a failure
// undoes the draw alone and the caller's transaction goes on. Outside one
// it runs in a transaction of its own (on SQLite one that takes the write
// lock up front, so no reader has to become a writer half-way).
template <typename Fn> qint64 guarded(Connection &c, Fn fn) {
  qint64 number = 0;
  if (c.inTransaction()) {
    c.runInSavepoint([&] { number = fn(); });
    return number;
  }
  c.beginWriteTrans();
  try {
    number = fn();
    c.commitTrans();
    return number;
  } catch (...) {
    if (c.inTransaction()) {
      try {
        c.rollbackTrans();
      } catch (const SqlError &) {
        // the original error is the one to report
      }
    }
    throw;
  }
}

} // namespace

qint64 drawCounter(Connection &connection, const QString &name,
                   const std::function<qint64()> &firstNumber) {
  if (connection.engine() == Engine::PostgreSQL) {
    // The common case: one statement, the row lock serialises the draws.
    if (!connection.inTransaction())
      if (const auto number = takeStored(connection, name))
        return *number;
    return guarded(connection, [&] {
      connection.exec(QStringLiteral("LOCK TABLE SAYACLAR IN SHARE ROW EXCLUSIVE MODE"));
      if (const auto number = takeStored(connection, name))
        return *number;
      return storeFirst(connection, name, firstNumber);
    });
  }
  return guarded(connection, [&] {
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {name});
    const bool found = q.next();
    const QVariant stored = found ? q.value(0) : QVariant();
    q.finish();
    if (found && !stored.isNull()) {
      const qint64 number = stored.toLongLong();
      connection.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO = ? WHERE TABLENAME = ?"),
                      {number + 1, name});
      return number;
    }
    return storeFirst(connection, name, firstNumber);
  });
}

} // namespace db
