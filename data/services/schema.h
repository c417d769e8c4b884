#pragma once
// Create-once schema steps guarded by CONFIG markers, database creation on
// the server engine, the set-up database, script files, table repair.
//
// The create-once steps run on the server engine only (SqlServerMode); in
// file-engine mode they do nothing and read or write no marker. A marker is
// written "1" only when the step's object exists afterwards (made now or
// there already), so a step that failed is tried again at the next start.
// Their statements run through RunSqlQ when errors are to be shown (the
// argument, or the workstation's "Database Islemleri", "Teknik Hata
// Mesajlarini Uyar" = "1"), else through RunSqlQSilent.

#include <QString>

class TDDSet;
class TKorvaneDB;

namespace data {

// Marker sections in CONFIG.
inline const QString MarkerSectionUpdate = QStringLiteral("Guncelleme");
inline const QString MarkerSectionTables = QStringLiteral("Guncelleme YeniTablolar");
inline const QString MarkerSectionColumns = QStringLiteral("Guncelleme YeniAlanlar");
inline const QString AccessTableMarker = QStringLiteral("ERISIM Tablosu 1Yaratildi");

// The set-up database on the company database's server.
inline const QString SetupDatabaseName = QStringLiteral("SEFROSETUP");
// The SELECT of the audit log view LOGLISTESI (version "2").
inline const QString LogListViewSelect =
    QStringLiteral(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,"
                   "ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG] ");

// Marker "Guncelleme", view + " " + version + " Olusturuldu".
void CreateViewOnce(const QString &version, const QString &viewName, const QString &selectText,
                    bool dropFirst, bool showErrors);
// Marker "Guncelleme YeniTablolar", table + " Olusturuldu". columns is the
// column part of the CREATE text, ending with the closing parenthesis and
// the file-group clause.
void CreateTableOnce(const QString &tableName, const QString &keyColumn, const QString &columns);
// Marker "Guncelleme YeniAlanlar", table + " " + column + " Eklendi".
void AddColumnOnce(const QString &tableName, const QString &columnName, const QString &typeText);
// FORMLAR, FORMDETAY, TDMENU and TDCONNSTR.
void CreateFrameworkTables();
// ERISIM (marker "ERISIM Tablosu 1Yaratildi"), OTEL and its later columns,
// USER.USERID.
void UpgradeAccessAndHotelTables();
// LOGLISTESI, version "2", dropping an older view first (the start-up's step).
void CreateLogListView();

// One row per setting and one program date, on both engines: rows of
// CONFIG with the same program, section and key are merged into the one
// written last (highest CONFIGID) and the unique key IX_CONFIG_KEY is made;
// several PTARIH rows become one with the latest date. Runs at every start;
// errors go to the status line.
void EnsureOneRowPerSetting();

// Whether DB holds a table of that name (false also when the check fails).
bool TableExists(const QString &tableName);

// Whether the server of the configured connection holds the database (over
// FSDM->ADOdb connected to master); false on any error.
bool SqlDatabaseExists(const QString &databaseName);
// Creates a company database on the server from DB/dbscript.sql (asked for
// when databaseName is empty). Names other than letters, digits and
// underscore are refused. True when the database exists afterwards.
bool CreateSqlDatabase(const QString &databaseName);
// CreateSqlDatabase for the demo database at start-up: its errors are not
// shown one by one; the first is given in failure when it was not made.
bool CreateDemoDatabase(const QString &databaseName, QString &failure);
// Builds and fills SEFROSETUP when the server lacks it (not when the server
// cannot tell).
void InitSetupDatabase();
// False when another workstation created SEFROSETUP meanwhile (it fills it).
bool BuildSetupDatabase();
void LoadSetupSentences();

// Runs a script file batch by batch (lines that are GO end a batch; lines
// after the last GO form a final batch). No connection means FSDM->DB.
void RunSqlScriptFile(const QString &path, TKorvaneDB *connection, bool showErrors);

// Adds to the dataset's table the columns its data fields expect and the
// table lacks (types by SqlServerMode), through RunSqlQ3, then opens the
// dataset. Errors of the ALTER statements reach the caller.
void SyncTableToDataSet(TDDSet *dataset);

} // namespace data
