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

template <typename Fn> qint64 inTransaction(Connection &c, bool write, Fn fn) {
  if (write)
    c.beginWriteTrans();
  else
    c.beginTrans();
  try {
    const qint64 number = fn();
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
    return inTransaction(connection, false, [&] {
      connection.exec(QStringLiteral("LOCK TABLE SAYACLAR IN SHARE ROW EXCLUSIVE MODE"));
      if (const auto number = takeStored(connection, name))
        return *number;
      return storeFirst(connection, name, firstNumber);
    });
  }
  return inTransaction(connection, true, [&] {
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
