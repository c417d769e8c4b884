#pragma once
// Work in one write transaction that holds a table against other writers:
// SQLite's write lock, PostgreSQL's table lock (taken when the transaction is
// ours, SHARE ROW EXCLUSIVE: readers go on, a second writer waits). Two
// workstations checking and then adding the same row do it one after the
// other. An error rolls our transaction back (an outer one decides itself)
// and is passed on.

#include "platform/db/connection.h"

#include <QString>

namespace data {

template <typename Fn> void WithTableLocked(db::Connection *conn, const QString &table, Fn &&work) {
  const bool outermost = !conn->inTransaction();
  conn->beginWriteTrans();
  try {
    if (outermost && conn->engine() == db::Engine::PostgreSQL)
      conn->exec(QStringLiteral("LOCK TABLE ") + table +
                 QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
    work();
    conn->commitTrans();
  } catch (...) {
    try {
      if (outermost)
        conn->rollbackTrans();
      else
        conn->commitTrans(); // only counts down; the caller's transaction decides
    } catch (const std::exception &) {
      // the connection is gone; the first error is the one to report
    }
    throw;
  }
}

} // namespace data
