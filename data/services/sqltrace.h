#pragma once
// The SQL trace of the main and the set-up connection: each command on the
// status line for users above level 5, and a LOG row for every command that
// ran longer than LongSqlSeconds while LongSqlLogOn is set.
//
// The shared module's start-up calls ConnectSqlTrace(FSDM) once; it connects
// the willExecute/executeComplete signals of FSDM->DB and FSDM->DBSetup to
// the handlers below (a second call changes nothing). DBEnt is not traced.

#include <QString>

class TFSDM;
class TKorvaneDB;

namespace data {

void ConnectSqlTrace(TFSDM *module);

// The handlers (OnWillExecute / OnExecuteComplete of DB and DBSetup).
void DBWillExecute(const QString &sql);
void DBExecuteComplete(const QString &sql);
void DBSetupWillExecute(const QString &sql);
void DBSetupExecuteComplete(const QString &sql);

// The text with every string literal replaced by '***' when it touches a
// password (SIFRE..., PASSWORD, PWD); otherwise unchanged. Used wherever SQL
// text leaves the program's memory: the status line, LOG, action and error
// files.
QString MaskSqlSecrets(const QString &sql);

} // namespace data
