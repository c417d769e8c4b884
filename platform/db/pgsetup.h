#pragma once
// Set-up of every PostgreSQL session: the settings the program's SQL relies
// on (MDY dates, standard strings, the command time-out) and, once per
// database, the citext extension and the compatibility objects the
// translator leaves in place (sysobjects, syscolumns, sysdatabases,
// charindex, datevalue, timevalue, datediff, object_id, objectproperty,
// host_id).

#include <QSqlDatabase>

namespace db {

struct PgSessionInfo {
  bool citext = false;        // text columns can be citext
  bool compatibility = false; // the compatibility objects are in place
};

// Runs the session settings (throws SqlError when they fail) and creates the
// compatibility objects when missing or outdated. Creating them is
// serialised by an advisory lock, so sessions opening at once do not clash;
// a role without the right to create them still gets a working session.
PgSessionInfo setUpPgSession(QSqlDatabase &db, int commandTimeoutSeconds);

// SET statement_timeout on an open session (0 = none).
void setPgStatementTimeout(QSqlDatabase &db, int seconds);

} // namespace db
