#pragma once
// Creates an empty company database from the company database script: an
// SQLite file for the file engine, or a PostgreSQL database on a server.

#include <QString>
#include <QTextStream>

namespace dbinit {

struct ServerTarget {
  QString server; // host, optionally ",port"
  QString user;
  QString password;
  QString database; // the new database's name
};

// Whether a new database name is acceptable: letters, digits and
// underscore only, at most 63 characters.
bool isValidDatabaseName(const QString &name);

// The company database script built into the program.
QString builtInScript();

// The ADO connection strings of the two engines.
QString fileConnectionString(const QString &path);
QString serverConnectionString(const ServerTarget &target, const QString &catalog);

// Each returns true on success. Progress goes to out, errors to err. A
// failed run removes what it created, so it can be run again.
bool createFileDatabase(const QString &path, const QString &script, QTextStream &out,
                        QTextStream &err);
bool createServerDatabase(const ServerTarget &target, const QString &script, QTextStream &out,
                          QTextStream &err);

} // namespace dbinit
