#pragma once
// Connection parameters from the command line or Database.ini, connection
// strings of both engines, the database choice.

#include <QString>

class TKorvaneDB;

namespace data {

void ReadConnectionParameters();
void SetConnectionString(TKorvaneDB *connection, const QString &databaseName);
void PrepareMainConnection(TKorvaneDB *connection);
QString ConnectionDatabaseName(TKorvaneDB *connection);
QString MainDataSourceName();
QString DefaultSqlServerName();

} // namespace data
