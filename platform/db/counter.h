#pragma once
// The atomic draw of the next number from the counter table SAYACLAR
// (TABLENAME text key, SIRANO = the next number to hand out).

#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace db {

// Returns the number to use for name and leaves SIRANO at that number + 1.
// When the counter has no row (or its SIRANO is NULL), firstNumber() gives
// the number (a caller computes MAX(key) + 1 or 1); it runs while the draw
// holds the counter's lock, so two workstations never get the same number.
// PostgreSQL: one UPDATE ... RETURNING; a missing row is added under a table
// lock. SQLite: a BEGIN IMMEDIATE transaction. Inside the caller's
// transaction the draw joins it (the program's transactions on SQLite hold
// the write lock from their start); a failed draw undoes only itself.
// Throws SqlError.
qint64 drawCounter(Connection &connection, const QString &name,
                   const std::function<qint64()> &firstNumber);

} // namespace db
