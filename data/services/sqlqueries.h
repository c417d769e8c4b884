#pragma once
// Opening queries on the shared datasets of FSDM and new queries, with the
// standard error reporting; counters; the command time-out. These routines
// go by db::SqlError's kind and give a lost link a message that
// IsConnectionLostText (sqltext.h) recognises. The commands and look-ups
// (sqlfunctions.h) stand on them.

#include "data/base/sqltext.h"

#include <QString>

class TDDSet;
class TKorvaneDB;

namespace data {

// Opening queries: true when at least one row came back.
bool OpenQueryRapor(const QString &sql); // FSDM->qRapor
bool OpenQueryRapor2(const QString &sql);
bool OpenQueryRaporTarih(const QString &sql);
bool OpenQueryRaporSilent(const QString &sql);
// What an opening of the shared report query came to. Failed whenever the
// query did not run (the connection could not be opened or the statement
// failed), whatever rows the dataset held before; the dataset is then closed.
enum class QueryOutcome { Rows, NoRows, Failed };
QueryOutcome OpenQueryRaporOutcome(const QString &sql);       // errors reported
QueryOutcome OpenQueryRaporSilentOutcome(const QString &sql); // errors to the status line
// A new dataset on the given connection (DB when null); the caller owns it.
bool OpenNewQuery(TDDSet *&dataset, const QString &sql, TKorvaneDB *connection = nullptr);

// Counters from SAYACLAR. ok (when given) is false when the draw failed.
// The draw is atomic across workstations. On a failure the error is reported
// and the day count of today is returned; that number is not a valid key, so
// a caller must not post anything with it when ok is false.
qint64 NextCounter(const QString &name, TKorvaneDB *connection = nullptr, bool *ok = nullptr);
// The shared module's counter (TFSDM.NextCounter): the same numbers on DB;
// FSDM->q is closed afterwards.
qint64 NextCounterOnQ(const QString &name, bool *ok = nullptr);

// The command time-out of "Raporlar", "Zaman Asimi Suresi" in seconds.
int CommandTimeoutSetting();

} // namespace data
