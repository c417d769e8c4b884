#pragma once
// Work in one write transaction that holds a table against other writers:
// SQLite's write lock, PostgreSQL's table lock (taken when the transaction is
// ours, SHARE ROW EXCLUSIVE: readers go on, a second writer waits). Two
// workstations checking and then adding the same row do it one after the
// other. An error rolls our transaction back (inside an outer one, only
// this work is undone) and is passed on.

#include "platform/db/connection.h"

#include <QString>

namespace data {

template <typename Fn> void WithTableLocked(db::Connection *conn, const QString &table, Fn &&work) {
  if (conn->inTransaction()) {
    // Inside the caller's transaction: an error undoes this work only, and
    // the caller's transaction goes on (on PostgreSQL too).
    conn->runInSavepoint([&] { work(); });
    return;
  }
  conn->beginWriteTrans();
  try {
    if (conn->engine() == db::Engine::PostgreSQL)
      conn->exec(QStringLiteral("LOCK TABLE ") + table +
                 QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
    work();
    conn->commitTrans();
  } catch (...) {
    try {
      conn->rollbackTrans();
    } catch (const std::exception &) {
      // the connection is gone; the first error is the one to report
    }
    throw;
  }
}

} // namespace data
