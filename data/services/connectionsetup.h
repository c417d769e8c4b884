#pragma once
// Connection parameters from the command line or Database.ini, connection
// strings of both engines, the database choice.
//
// Connecting: InstallConnectHandlers(FSDM) connects the handlers below to the
// beforeConnect/afterConnect signals of DB, DBSetup and DBEnt, which
// db::Connection::open() emits on every open. Call it once right after the
// shared module is made (before DB is first opened); after that a plain
// FSDM->DB->open() (or any dataset opening on DB) re-reads the parameters
// and rebuilds DB's connection string first.
//
// Ending the program: where the database choice is cancelled during
// ReadConnectionParameters, EndProgram() runs. Its default asks the running
// event loop to quit (QCoreApplication::exit with the status) and throws
// EProgramEnd, a silent EAbort, to unwind at once. The main block catches
// EProgramEnd around the creation of the shared module and returns
// ProgramEndStatus(); ProgramEndRequested() tells whether the end was asked
// for. The main window puts its own end in place (ProgramEndHandler).
//
// Without a usable database the choice opens with the reason (the missing
// file; the server, port and the engine's error) as its text, so the form
// shows it and the unattended mode writes it to standard error; cancelling
// it ends the program with ProgramCannotStart.

#include "platform/vcl/exceptions.h"
#include "platform/vcl/hooks.h"

#include <QString>
#include <QStringList>

#include <optional>

class TFSDM;
class TKorvaneDB;

namespace data {

// Creates the demo database at start-up when Database.ini names no database
// on the server (schema's CreateDemoDatabase, which includes this file; filled
// by RegisterPresenters): true when it exists afterwards, else failure says
// why.
extern vcl::Hook<bool(const QString &databaseName, QString &failure)> DemoDatabaseMaker;

// The database choice's prompt (the form TFDYSec shows it):
//   Message/Custom [OK|Cancel] "Database Operations"   dialogClass "TFDYSec"
// Returns its modal result. The reason, when given, is the prompt's text and
// the form shows it above the choice.
inline const QString DatabaseChoiceClass = QStringLiteral("TFDYSec");
inline const QString DatabaseChoiceCaption = QStringLiteral("Database Operations");
int OpenDatabaseChoice(const QString &reason = {});

// True when the system language is Turkish (the locale of the session).
extern vcl::Hook<bool()> SystemLanguageCheck;
bool SystemLanguageIsTurkish();

void ReadConnectionParameters();
// At start-up, before the parameters are read: a Database.ini that exists
// but cannot be read is named with the reason and the program ends (false);
// such a file is never written.
bool DatabaseIniReadableAtStartUp();
// The start-up's first connect of DB. When it fails the user is told once,
// with the server's reason, and the database choice opens (again after a
// choice that still does not connect); false when the program is to end
// (the choice was cancelled).
bool OpenMainConnectionAtStartUp();
void SetConnectionString(TKorvaneDB *connection, const QString &databaseName);
void PrepareMainConnection(TKorvaneDB *connection);
QString ConnectionDatabaseName(TKorvaneDB *connection);
QString MainDataSourceName();
QString DefaultSqlServerName();

// The connection strings of both engines for database D, and the server
// string for listing the databases of a server (Initial Catalog=master).
QString JetConnectionString(const QString &databaseName);
QString SqlServerConnectionString(const QString &login, const QString &password,
                                  const QString &databaseName, const QString &server);
QString SqlServerListingConnectionString(const QString &login, const QString &password,
                                         const QString &server);

// The demo database on the server engine ("SEFRODEMO"; module number 128:
// "SEFRO_PERSONEL_DEMO").
QString DemoDatabaseName();

// The handlers of the shared module's connections (BeforeConnect of DB,
// DBSetup and DBEnt, AfterConnect of DBEnt); see InstallConnectHandlers.
void InstallConnectHandlers(TFSDM *module);
void DBBeforeConnect(TFSDM *module);
// After DB connected: a password found in clear in Database.ini is sealed;
// the company database file loses the access bits of others.
void DBAfterConnect(TFSDM *module);
void DBSetupBeforeConnect(TFSDM *module);
void DBEntBeforeConnect(TFSDM *module);
void DBEntAfterConnect(TFSDM *module);

// The parameters after the program name. By default the application's
// arguments; tests and tools set their own (std::nullopt restores it).
QStringList CommandLineParameters();
void setCommandLineParameters(std::optional<QStringList> parameters);

// Ending the program (see above).
class EProgramEnd : public vcl::EAbort {};
// The end itself, after the status is kept: by default LeaveProgram; the
// main window puts its own end in place (its closing work, then the same).
extern vcl::Hook<void()> ProgramEndHandler;
// The event loops told to exit with the status EndProgram was given, and
// EProgramEnd raised to unwind what asked for the end at once.
[[noreturn]] void LeaveProgram();
// The exit status of a program that could not start (no usable database).
constexpr int ProgramCannotStart = 1;
void EndProgram(int status = 0);
bool ProgramEndRequested();
// The status EndProgram was given; 0 when the end was not asked for.
int ProgramEndStatus();
void resetProgramEndRequested();

} // namespace data
