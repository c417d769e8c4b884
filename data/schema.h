#pragma once
// Create-once schema steps guarded by CONFIG markers, database creation on
// the server engine, the set-up database, script files, table repair.

#include <QString>

class TDDSet;
class TKorvaneDB;

namespace data {

void CreateViewOnce(const QString &version, const QString &viewName, const QString &selectText,
                    bool dropFirst, bool showErrors);
void CreateTableOnce(const QString &tableName, const QString &keyColumn, const QString &columns);
void AddColumnOnce(const QString &tableName, const QString &columnName, const QString &typeText);
void CreateFrameworkTables();
void UpgradeAccessAndHotelTables();
bool SqlDatabaseExists(const QString &databaseName);
bool CreateSqlDatabase(const QString &databaseName);
void InitSetupDatabase();
void BuildSetupDatabase();
void LoadSetupSentences();
void RunSqlScriptFile(const QString &path, TKorvaneDB *connection, bool showErrors);
void SyncTableToDataSet(TDDSet *dataset);

} // namespace data
