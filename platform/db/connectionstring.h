#pragma once
// The ADO connection strings the program builds, read into what a Qt SQL
// connection needs: the Jet provider names an SQLite file, SQLOLEDB a
// PostgreSQL server and database.

#include "platform/db/connection.h"
#include "platform/vcl/hooks.h"

#include <QMap>
#include <QString>

#include <functional>

namespace db {

struct ConnectionDescriptor {
  Engine engine = Engine::SQLite;
  QString provider; // as written, e.g. "SQLOLEDB"
  QString filePath; // SQLite: the database file, "/" separators
  QString host;     // PostgreSQL
  int port = 5432;  // PostgreSQL
  QString instance; // the "\INSTANCE" part of Data Source, empty when none
  QString database; // PostgreSQL database ("master" becomes "postgres")
  QString user;
  QString password;
  QMap<QString, QString> properties; // every key upper-cased, values unquoted
};

// Splits "Key=Value;Key2='Va;lue'" into upper-cased keys and values. Values
// may be quoted with ' or " (a doubled quote inside stands for one).
QMap<QString, QString> splitConnectionString(const QString &ado);

// Reads an ADO connection string. Throws SqlError(NotConnected) when the
// provider is unknown or a required part is missing.
ConnectionDescriptor parseConnectionString(const QString &ado);

// Maps a server instance name to its port (0: none known, the default); the
// data layer's registration puts the program's setting in place.
// instancePort gives 5432 for an instance without a port.
extern vcl::Hook<int(const QString &instance)> InstancePortLookup;
int instancePort(const QString &instance);

} // namespace db
