/*
 * Works out where the program's databases are and what happens when none can be reached.
 * Parameters come from the command line when any are given, and from Database.ini otherwise.
 * SetConnectionString turns them into a Jet or SQL Server ADO string. The handlers that
 * InstallConnectHandlers attaches re-read the parameters before each connect of DB, point DBSetup
 * and DBEnt at their databases, and adjust the file or the schema after connecting. Without a
 * usable database the choice opens with the reason, and cancelling it calls EndProgram; the
 * requested flag and status it keeps are read back through ProgramEndRequested and
 * ProgramEndStatus.
 */
#include "data/services/connectionsetup.h"

#include "data/base/databaseini.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/connectionstring.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

namespace data {

// The dialog class makes the prompt show as the choice form. An empty reason falls back to the
// caption, so the prompt text is never empty.
int OpenDatabaseChoice(const QString &reason) {
  vcl::PromptRequest request;
  request.kind = vcl::PromptKind::Message;
  request.type = vcl::MessageType::Custom;
  request.buttons = vcl::mbOK | vcl::mbCancel;
  request.title = DatabaseChoiceCaption;
  request.text = reason.isEmpty() ? DatabaseChoiceCaption : reason;
  request.dialogClass = DatabaseChoiceClass;
  return vcl::prompt(request).result;
}

// Being a hook, the locale test can be replaced, and localText asks it again for every message.
vcl::Hook<bool()> SystemLanguageCheck("data::SystemLanguageCheck", [] {
  return QLocale::system().language() == QLocale::Turkish;
});

bool SystemLanguageIsTurkish() { return SystemLanguageCheck(); }

namespace {

// A function-local static, so the override exists before any static that reads the parameters;
// while it is empty the application's real arguments are used.
std::optional<QStringList> &commandLineOverride() {
  static std::optional<QStringList> parameters;
  return parameters;
}

// Kept by EndProgram before its handler runs, so a replaced handler and the caller of
// ProgramEndStatus both see the status.
bool programEndRequested = false;
int programEndStatus = 0;
// Stops a failure that happens while the choice is already showing from opening a second choice.
bool databaseChoiceOpen = false;
QString reportedBadName; // the command line's file name that was reported missing

QString localText(const QString &turkish, const QString &english) {
  return SystemLanguageIsTurkish() ? turkish : english;
}

// A value as ADO reads it: one that holds a ";" or begins with a quote or a
// blank is quoted, so it cannot end its key early or add keys of its own.
QString adoValue(const QString &value) {
  // Example: "a;b" becomes "\"a;b\"", and " x\"y" (leading blank) becomes "\" x\"\"y\"", with its
  // inner quotes doubled; "SA" comes back unchanged.
  if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('\'')) &&
      !value.startsWith(QLatin1Char('"')) && value.trimmed() == value)
    return value;
  QString quoted = value;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The text after "Data Source=" up to the next ";"; empty without a ";".
// found tells whether "Data Source=" occurs at all.
QString dataSourceValue(const QString &connectionString, bool *found = nullptr) {
  static const QString marker = QStringLiteral("Data Source=");
  // Searched without regard to case. Example: "Provider=X;data source=C:\\d.mdb;Persist Security
  // Info=False" gives "C:\\d.mdb", and found is true even when the value is empty.
  const qsizetype start = connectionString.indexOf(marker, 0, Qt::CaseInsensitive);
  if (found)
    *found = start >= 0;
  if (start < 0)
    return {};
  const qsizetype from = start + marker.size();
  const qsizetype end = connectionString.indexOf(QLatin1Char(';'), from);
  if (end < 0)
    return {};
  return connectionString.mid(from, end - from);
}

// The name after the last folder separator or drive colon.
QString extractFileName(const QString &path) {
  // Every character is scanned, so the last separator wins: "DB\\KORVANE.MDB" gives "KORVANE.MDB",
  // "C:x.mdb" gives "x.mdb", and a path ending in a separator gives an empty name.
  qsizetype cut = -1;
  for (qsizetype i = 0; i < path.size(); ++i)
    if (path[i] == QLatin1Char('\\') || path[i] == QLatin1Char('/') || path[i] == QLatin1Char(':'))
      cut = i;
  return path.mid(cut + 1);
}

QString programFolderPath(const QString &relative) {
  return vcl::ProgramFolder() + QLatin1Char('/') + relative;
}

bool programFileExists(const QString &relative) {
  // The case-insensitive match must also be a regular file, so a folder with the database's name
  // does not count; an empty name never counts.
  return !relative.isEmpty() && vcl::FileExistsCaseInsensitive(programFolderPath(relative)) &&
         QFileInfo(vcl::FindFileCaseInsensitive(programFolderPath(relative))).isFile();
}

// Where a connection string leads, for the messages of a failed connect:
// the file, or the server, its port and the database.
QString describeConnection(const QString &ado) {
  try {
    // parseConnectionString may throw on a string it cannot read. The description is then empty,
    // and the message carries only the engine's error.
    const db::ConnectionDescriptor where = db::parseConnectionString(ado);
    if (where.engine == db::Engine::SQLite)
      return localText(QStringLiteral("Dosya: %1"), QStringLiteral("File: %1")).arg(where.filePath);
    return localText(QStringLiteral("Sunucu: %1, port: %2, veritabanı: %3"),
                     QStringLiteral("Server: %1, port: %2, database: %3"))
        .arg(where.host)
        .arg(where.port)
        .arg(where.database);
  } catch (const std::exception &) {
    return {};
  }
}

QString familySection() {
  // The Database.ini section that holds the file database's name.
  return ProgramFamily.isEmpty() ? QStringLiteral("Hotel") : ProgramFamily;
}

bool formExists(const QString &name) {
  // Walks every widget of the application, not only the top-level windows, and compares object
  // names without regard to case.
  const QWidgetList widgets = QApplication::allWidgets();
  for (const QWidget *widget : widgets)
    if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void readCommandLine(const QStringList &parameters) {
  const QString first = parameters.value(0);
  // ".MDB" anywhere in the first parameter, in any case, selects the file engine. Otherwise the
  // parameters are read by position as database, server, login and password, and a missing one is
  // empty.
  if (first.toUpper().contains(QStringLiteral(".MDB"))) {
    SqlServerMode = false;
    const QString inDb = QStringLiteral("DB\\") + first;
    if (programFileExists(first))
      DatabaseName = first;
    else if (programFileExists(inDb))
      DatabaseName = inDb;
    else if (reportedBadName != first) {
      // Said once: every connect reads the parameters again.
      reportedBadName = first;
      vcl::showMessage(Translate(
          QStringLiteral("Database db\\korvane.mdb seklinde Exe den sonra yazılmalıdır.")));
    }
    // Once the name resolves, the remembered bad name is forgotten, so the message would appear
    // again if the same file went missing later.
    if (DatabaseName == first || DatabaseName == inDb)
      reportedBadName.clear();
  } else {
    SqlServerMode = true;
    DatabaseName = first;
    SqlServerName = parameters.value(1);
    SqlLoginName = parameters.value(2);
    SqlPassword = parameters.value(3);
  }
  // A start from the command line always takes the program date from the table, whatever
  // Database.ini holds.
  ProgramDateFromTable = true;
}

// Opens the database choice when none is open yet, naming why; cancelling
// it ends the program: it cannot start.
void chooseDatabaseOrEnd(const QString &reason) {
  if (databaseChoiceOpen)
    return;
  // The flag is reset on both the normal path and the throwing path, so a prompt that fails does
  // not block every later choice.
  databaseChoiceOpen = true;
  int result = vcl::mrCancel;
  try {
    result = OpenDatabaseChoice(reason);
  } catch (...) {
    databaseChoiceOpen = false;
    throw;
  }
  databaseChoiceOpen = false;
  // Any result other than OK, including closing the dialog, ends the program. After OK the
  // function returns and the caller goes on or tries again.
  if (result != vcl::mrOk)
    EndProgram(ProgramCannotStart);
}

// Says why there is no database to work on, in the choice it opens.
void noUsableDatabase(const QString &reason) {
  chooseDatabaseOrEnd(localText(QStringLiteral("Kullanılabilir bir veritabanı yok. "),
                                QStringLiteral("There is no usable database. ")) +
                      reason);
}

// The demo database is used when no database is named: created when missing
// and recorded when it exists. Gives why it could not be used (empty when it
// is recorded).
QString useDemoDatabase() {
  const QString demo = DemoDatabaseName();
  QString failure;
  try {
    // A maker that fails without giving a reason leaves the demo's name as the failure text. That
    // keeps the failure non-empty and the demo counted as unusable.
    if (DemoDatabaseMaker(demo, failure))
      WriteDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName, demo);
    else if (failure.isEmpty())
      failure = demo;
  } catch (const vcl::Exception &e) {
    // Covers an exception from WriteDatabaseIni as well as one from the maker.
    failure = e.message(); // created, but its name could not be recorded
  }
  if (failure.isEmpty())
    return {};
  return localText(QStringLiteral("Demo veritabanı %1 kullanılamadı: "),
                   QStringLiteral("The demo database %1 could not be used: "))
             .arg(demo) +
         failure;
}

void readDatabaseIni() {
  // A missing key means server mode ("1"); any value other than "1" selects the file engine.
  SqlServerMode = ReadDatabaseIni(IniSectionDatabase, IniKeyServerMode, QStringLiteral("1")) ==
                  QStringLiteral("1");
  SqlServerName = ReadDatabaseIni(IniSectionSqlParams, IniKeyServerName, DefaultSqlServerName());
  // The preset password only serves as the default of the secret read, and only when the server
  // name contains the standard instance name.
  const QString presetPassword =
      SqlServerName.contains(StandardInstanceName) ? StandardInstancePassword() : QString();
  SqlPassword = ReadDatabaseIniSecret(IniSectionSqlParams, IniKeyPassword, presetPassword);
  SqlLoginName = ReadDatabaseIni(IniSectionSqlParams, IniKeyLoginName, QStringLiteral("SA"));
  ProgramDateFromTable = ReadDatabaseIni(IniSectionOtel, IniKeyProgramDate, QStringLiteral("1")) ==
                         QStringLiteral("1");

  if (SqlServerMode) {
    DatabaseName = ReadDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName);
    // With a server but no database name, the demo database is tried. The name is then read again,
    // because useDemoDatabase records it in Database.ini. The failure text is only shown when the
    // name is still empty.
    if (DatabaseName.isEmpty() && !SqlServerName.isEmpty()) {
      const QString failure = useDemoDatabase();
      DatabaseName = ReadDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName);
      // Never the server's maintenance database in its place.
      if (DatabaseName.isEmpty())
        noUsableDatabase(failure);
    }
    // An empty server name skips the demo step above and goes straight to the choice.
    if (SqlServerName.isEmpty())
      chooseDatabaseOrEnd(localText(QStringLiteral("Database.ini bir SQL Server adı vermiyor."),
                                    QStringLiteral("Database.ini names no SQL Server.")));
  } else {
    // The file's name is relative to the program folder; when the key is missing it defaults to
    // DB\KORVANE.MDB.
    DatabaseName =
        ReadDatabaseIni(familySection(), IniKeyDatabaseFile, QStringLiteral("DB\\KORVANE.MDB"));
    if (!programFileExists(DatabaseName))
      chooseDatabaseOrEnd(localText(QStringLiteral("Veritabanı dosyası bulunamadı: "),
                                    QStringLiteral("The database file does not exist: ")) +
                          vcl::NormalizePath(programFolderPath(DatabaseName)));
  }
}

} // namespace

QStringList CommandLineParameters() {
  // An override wins even when it is an empty list. That means no parameters, so Database.ini is
  // read.
  if (commandLineOverride())
    return *commandLineOverride();
  if (!QCoreApplication::instance())
    return {};
  // The first argument is the program itself and is dropped.
  return QCoreApplication::arguments().mid(1);
}

void setCommandLineParameters(std::optional<QStringList> parameters) {
  commandLineOverride() = std::move(parameters);
}

vcl::Hook<bool(const QString &databaseName, QString &failure)>
    DemoDatabaseMaker("data::DemoDatabaseMaker");

vcl::Hook<void()> ProgramEndHandler("data::ProgramEndHandler", [] { LeaveProgram(); });

void LeaveProgram() {
  // exit only asks the running event loop to return. The throw unwinds the caller at once, so code
  // after EndProgram does not run under this handler.
  QCoreApplication::exit(programEndStatus);
  throw EProgramEnd();
}

void EndProgram(int status) {
  // Set before the handler runs, so the flag and status stay in place even if the handler throws.
  programEndRequested = true;
  programEndStatus = status;
  ProgramEndHandler();
}

bool ProgramEndRequested() { return programEndRequested; }
int ProgramEndStatus() { return programEndRequested ? programEndStatus : 0; }
void resetProgramEndRequested() {
  programEndRequested = false;
  programEndStatus = 0;
}

QString DemoDatabaseName() {
  return ModuleNo == 128 ? QStringLiteral("SEFRO_PERSONEL_DEMO") : QStringLiteral("SEFRODEMO");
}

QString DefaultSqlServerName() {
  QStringList instances;
  // Empty unless an SQL client is installed and its instances can be read. Otherwise the result is
  // the host, or this computer's name when no host is set, followed by "\\" and the standard
  // instance.
  if (!SqlClientInstalled() || !ReadInstalledInstances(instances))
    return {};
  const QString host = StandardInstanceHost();
  return (host.isEmpty() ? ComputerName() : host) + QLatin1Char('\\') + StandardInstanceName;
}

bool DatabaseIniReadableAtStartUp() {
  const QString unreadable = DatabaseIniReadError();
  // With command-line parameters Database.ini is not read, so an unreadable file does not stop
  // that start.
  if (unreadable.isEmpty() || !CommandLineParameters().isEmpty())
    return true;
  vcl::showMessage(unreadable);
  EndProgram(ProgramCannotStart);
  return false;
}

bool OpenMainConnectionAtStartUp() {
  if (!FSDM)
    return false;
  // Each failed open brings up the choice; after OK the loop opens again. A cancel under the
  // default handler throws EProgramEnd out of the catch block. A replaced handler that returns
  // ends the loop through the flag, and the function gives false.
  while (!ProgramEndRequested()) {
    try {
      FSDM->DB->open();
      return true;
    } catch (const EProgramEnd &) {
      throw;
    } catch (const std::exception &e) {
      if (ProgramEndRequested())
        break;
      chooseDatabaseOrEnd(localText(QStringLiteral("Veritabanına bağlanılamadı. "),
                                    QStringLiteral("The database cannot be opened. ")) +
                          describeConnection(FSDM->DB->connectionString()) + QLatin1Char('\n') +
                          vcl::exceptionMessage(e));
    }
  }
  return false;
}

void ReadConnectionParameters() {
  if (FSDM && FSDM->DB) {
    try {
      // The close comes first, and any error from it is ignored, so the next open uses the
      // parameters read below.
      FSDM->DB->close();
    } catch (...) {
    }
  }
  const QStringList parameters = CommandLineParameters();
  if (!parameters.isEmpty())
    readCommandLine(parameters);
  else
    readDatabaseIni();
}

QString JetConnectionString(const QString &databaseName) {
  QString dataSource = programFolderPath(databaseName);
  const QString normalized = vcl::NormalizePath(dataSource);
  // The exact path is preferred. When only a match in another case exists, that file's real name
  // is used; otherwise the normalized path stands even if nothing is there.
  if (!QFileInfo::exists(normalized) && vcl::FileExistsCaseInsensitive(normalized))
    dataSource = vcl::FindFileCaseInsensitive(normalized);
  else
    dataSource = normalized; // the path as the program opens it
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + adoValue(dataSource) +
         QStringLiteral(";Persist Security Info=False");
}

QString SqlServerConnectionString(const QString &login, const QString &password,
                                  const QString &databaseName, const QString &server) {
  // Without a password the string has no Password key and Persist Security Info=False. Example:
  // ("SA", "", "X", "S") gives "Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial
  // Catalog=X;Data Source=S".
  const QString passwordPart = password.isEmpty()
                                   ? QStringLiteral(";Persist Security Info=False;")
                                   : QStringLiteral(";Password=") + adoValue(password) +
                                         QStringLiteral(";Persist Security Info=True;");
  return QStringLiteral("Provider=SQLOLEDB;User ID=") + adoValue(login) + passwordPart +
         QStringLiteral("Initial Catalog=") + adoValue(databaseName) + QStringLiteral(";") +
         QStringLiteral("Data Source=") + adoValue(server);
}

QString SqlServerListingConnectionString(const QString &login, const QString &password,
                                         const QString &server) {
  return SqlServerConnectionString(login, password, QStringLiteral("master"), server);
}

void SetConnectionString(TKorvaneDB *connection, const QString &databaseName) {
  if (!connection)
    return;
  connection->close();
  // The working folder is set to the program folder, so relative paths resolve there.
  QDir::setCurrent(vcl::ProgramFolder());
  connection->setConnectionString(
      SqlServerMode
          ? SqlServerConnectionString(SqlLoginName, SqlPassword, databaseName, SqlServerName)
          : JetConnectionString(databaseName));
}

void PrepareMainConnection(TKorvaneDB *connection) {
  ReadConnectionParameters();
  SetConnectionString(connection, DatabaseName);
}

QString ConnectionDatabaseName(TKorvaneDB *connection) {
  if (!connection)
    return {};
  const QString ado = connection->connectionString();
  if (ado.trimmed().isEmpty())
    return {};
  // For PostgreSQL the name comes from INITIAL CATALOG, then DATABASE. When both are empty, or for
  // other engines, it is the file name at the end of Data Source.
  if (connection->engine() == db::Engine::PostgreSQL) {
    const QMap<QString, QString> parts = db::splitConnectionString(ado);
    const QString catalog =
        parts.value(QStringLiteral("INITIAL CATALOG"), parts.value(QStringLiteral("DATABASE")));
    if (!catalog.isEmpty())
      return catalog;
  }
  return extractFileName(dataSourceValue(ado));
}

QString MainDataSourceName() {
  const QString noDatabase = QStringLiteral("No Database Selected");
  if (!FSDM || !FSDM->DB)
    return noDatabase;
  const QString ado = FSDM->DB->connectionString();
  bool found = false;
  const QString value = dataSourceValue(ado, &found);
  if (ado.isEmpty() || !found)
    return noDatabase;
  return value;
}

void DBBeforeConnect(TFSDM *module) {
  // The parameters are read anew, so a change of Database.ini counts at the next connect.
  PrepareMainConnection(module->DB);
  // Without a name the server would hand out its maintenance database.
  if (DatabaseName.trimmed().isEmpty())
    throw vcl::Exception(localText(QStringLiteral("Veritabanı seçilmemiş."),
                                   QStringLiteral("No database is selected.")));
}

void DBAfterConnect(TFSDM *module) {
  if (!SqlServerMode) {
    // In file mode the database file's mode is tightened and the password step is skipped.
    TightenFileMode(vcl::NormalizePath(programFolderPath(DatabaseName)), DatabaseFileMode);
    return;
  }
  Q_UNUSED(module);
  // Only a password that came from Database.ini is sealed. A command-line password never came from
  // that file.
  if (CommandLineParameters().isEmpty())
    SealClearTextPassword();
}

void DBSetupBeforeConnect(TFSDM *module) {
  // Only on the server does DBSetup get its fixed database, with the same server and login as DB.
  if (SqlServerMode)
    SetConnectionString(module->DBSetup, QStringLiteral("SEFROSETUP"));
}

void DBEntBeforeConnect(TFSDM *module) {
  const QString branchId = module->DB->eSUBEID().trimmed();
  bool numeric = false;
  // The branch id is placed directly into the query text, so only a non-empty whole number gets
  // past the check.
  branchId.toLongLong(&numeric);
  if (branchId.isEmpty() || !numeric)
    throw vcl::Exception(
        Translate(QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz.")));
  QString column = formExists(QStringLiteral("FPersonelEnt")) ? QStringLiteral("PERSONELCONNSTR")
                                                              : QStringLiteral("HOTELCONNSTR");
  // An open FMuhFisAktarim form overrides the personnel and hotel choice. The looked-up text
  // becomes DBEnt's whole connection string.
  if (formExists(QStringLiteral("FMuhFisAktarim")))
    column = QStringLiteral("DOVRACONNSTR");
  module->DBEnt->setConnectionString(SqlLookup(QStringLiteral("SELECT ") + column +
                                               QStringLiteral(" FROM SUBELER WHERE SUBEID=0") +
                                               branchId));
}

void DBEntAfterConnect(TFSDM *module) {
  static const char *const statements[] = {
      "ALTER TABLE DEPGGMUH ADD FHESAPID INT",
      "ALTER TABLE FATISL ADD MASMERID INT",
      "ALTER TABLE PANDEPTGG ADD FHESAPID INT",
  };
  // Each statement runs on its own, so one that fails does not stop the rest.
  for (const char *sql : statements) {
    try {
      module->DBEnt->exec(QString::fromLatin1(sql));
    } catch (...) {
      // the column is there already, or the table is not: both are fine
    }
  }
}

void InstallConnectHandlers(TFSDM *module) {
  // The property marks a module that already has its handlers, so a second call does not connect
  // every handler twice. The module is the context of each connection, so the handlers go away
  // with it.
  if (!module || module->property("connectHandlersInstalled").toBool())
    return;
  module->setProperty("connectHandlersInstalled", true);
  QObject::connect(module->DB, &db::Connection::beforeConnect, module,
                   [module] { DBBeforeConnect(module); });
  QObject::connect(module->DB, &db::Connection::afterConnect, module,
                   [module] { DBAfterConnect(module); });
  QObject::connect(module->DBSetup, &db::Connection::beforeConnect, module,
                   [module] { DBSetupBeforeConnect(module); });
  QObject::connect(module->DBEnt, &db::Connection::beforeConnect, module,
                   [module] { DBEntBeforeConnect(module); });
  QObject::connect(module->DBEnt, &db::Connection::afterConnect, module,
                   [module] { DBEntAfterConnect(module); });
}

} // namespace data
