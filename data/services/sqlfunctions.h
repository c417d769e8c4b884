#pragma once
// Running SQL text on the shared datasets of FSDM with the configured
// time-out and the standard error reporting (while the report query form is
// open, every command also goes to the day's SQL file); look-ups; the
// program date's literal. The opening queries and counters they stand on
// are in sqlqueries.h, included here for the callers of both.

#include "data/base/sqltext.h"
#include "data/services/sqlqueries.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace data {

// Literals (the plain ones are in sqltext.h).
QString SqlProgramDate();

// Running SQL (results are read from the named dataset of FSDM afterwards).
void RunSqlQ(const QString &sql); // FSDM->q
// RunSqlQ, giving the message of the error it reported (empty when it ran).
QString RunSqlQReported(const QString &sql);
void RunSqlQL(const QString &sql);      // FSDM->qL
void RunSqlQSilent(const QString &sql); // FSDM->q, errors to the status line
void RunSqlQ2(const QString &sql);      // FSDM->q2; command errors reach the caller
void RunSqlQ3(const QString &sql);      // FSDM->q3; command errors reach the caller
void RunSqlQ4(const QString &sql);      // FSDM->q4; command errors reach the caller

// Look-ups.
QString SqlLookup(const QString &sql);
double SqlLookupNumber(const QString &sql);

} // namespace data
