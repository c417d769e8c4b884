// Database.ini, the command line, the connection strings, the connect
// handlers, the protected password and the database choice at start-up.

#include "app/dbinit.h"
#include "data/base/databaseini.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/schema.h"
#include "platform/db/connection.h"
#include "platform/db/connectionstring.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <optional>

#include <memory>
#include <sys/stat.h>

namespace {

void writeFile(const QString &path, const QByteArray &content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Returns an empty array when the file cannot be opened, so a later contains() check on a missing
// file fails as a comparison rather than raising an error.
QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the installation's local server file with the delivered password.
void installLocalServer(const QString &folder, const QString &instances = "SEFROSQL") {
  // Starts from the SefroSql.ini in the test data and rewrites only its instance list. With the
  // default it keeps the single instance SEFROSQL; a value such as "OTHER,SEFROSQL2" swaps the
  // standard instance out. The replace only has an effect if the delivered file holds exactly that
  // line.
  QFile delivered(QFINDTESTDATA("SefroSql.ini"));
  QVERIFY(delivered.open(QIODevice::ReadOnly));
  QByteArray text = delivered.readAll();
  text.replace("Installed Instances=SEFROSQL", "Installed Instances=" + instances.toUtf8());
  writeFile(folder + "/SefroSql.ini", text);
}

} // namespace

// Each test function and each data row runs between init() and cleanup(), with a fresh temporary
// program folder and reset globals. The program-end hook is replaced, so a request to end the
// program is counted instead of unwinding the test.
class TestConnectionSetup : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::TempProgramFolder> folder_;
  // While this holds a value, ProgramEndHandler is swapped for the counting lambda. reset() puts
  // the default ending back, and cancelledChoiceEndsProgram relies on that to see EProgramEnd
  // thrown.
  std::optional<vcl::HookReplacement<decltype(data::ProgramEndHandler)>> programEnd_;
  // Number of times the replaced end handler ran in the current test. It is zeroed in init, so
  // every row starts from nothing.
  int endCalls_ = 0;

  // This is the Database.ini that the data:: reading and writing functions are expected to use, as
  // readAnewEveryCall shows by writing it and reading it back through them.
  QString ini() const { return folder_->filePath("Database.Ini"); }

private slots:
  void init() {
    folder_ = std::make_unique<testsupport::TempProgramFolder>();
    data::ModuleNo = 4;
    // The family name selects the [Hotel] section, where later tests put the database file key.
    data::ProgramFamily = "Hotel";
    // An empty list, rather than nullopt, means no test sees a command-line database unless it
    // sets one, as commandLine does.
    data::setCommandLineParameters(QStringList());
    endCalls_ = 0;
    // The requested flag is cleared separately from the counter, because ProgramEndRequested() is
    // checked independently of endCalls_.
    data::resetProgramEndRequested();
    programEnd_.emplace(data::ProgramEndHandler, [this] { ++endCalls_; });
  }
  // Tests that create a TFSDM leave it in FSDM, so it is deleted here before the temporary folder
  // holding its database files goes away.
  void cleanup() {
    delete FSDM;
    programEnd_.reset();
    data::setCommandLineParameters(std::nullopt);
    // The current directory leaves the temporary folder before that folder is deleted. This is
    // needed because SetConnectionString makes the program folder current, as connectionStrings
    // checks.
    QDir::setCurrent(QDir::tempPath());
    folder_.reset();
  }

  // A missing key gains its default; a present empty key stays empty.
  void missingKeysGetDefaults_data() {
    // Each row gives the starting file, the login name expected after reading, and the Login Name
    // line expected in the rewritten file.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QByteArray>("loginLine");
    QTest::newRow("no Login Name")
        << QByteArray("[Database]\nSQL Server 2000=0\n") << "SA" << QByteArray("Login Name=SA");
    QTest::newRow("empty Login Name")
        << QByteArray("[Database]\nSQL Server 2000=0\n[SQL Server Params]\nLogin Name=\n") << ""
        << QByteArray("Login Name=\n");
    QTest::newRow("Login Name set")
        << QByteArray("[Database]\nSQL Server 2000=0\n[SQL Server Params]\nLogin Name=OPER\n")
        << "OPER" << QByteArray("Login Name=OPER\n");
  }
  void missingKeysGetDefaults() {
    QFETCH(QByteArray, file);
    QFETCH(QString, login);
    QFETCH(QByteArray, loginLine);
    writeFile(ini(), file);
    // An empty DB/KORVANE.MDB makes the default database file exist. Without it, file mode has no
    // usable database and the database choice would open, as the "file missing" row of
    // cancelledChoiceEndsProgram shows.
    writeFile(folder_->filePath("DB/KORVANE.MDB"), "");

    data::ReadConnectionParameters();

    QCOMPARE(data::SqlLoginName, login);
    QCOMPARE(data::SqlServerMode, false);
    QCOMPARE(data::DatabaseName, QString("DB\\KORVANE.MDB"));
    QCOMPARE(data::SqlServerName, QString());
    QCOMPARE(data::SqlPassword, QString());
    QVERIFY(data::ProgramDateFromTable);
    // Reading writes the defaults back into Database.ini. The count of exactly one shows that a
    // present key, even an empty one, is kept and not added a second time.
    const QByteArray after = readFile(ini());
    QVERIFY2(after.contains(loginLine), after.constData());
    QCOMPARE(after.count("Login Name="), 1);
    for (const char *line : {"Server Name=\n", "Numeric Pswd Encrypted=\n",
                             "Program Tarihi Gece Raporu Alınca Değişsin=1\n",
                             "Veri Tabanı Dosyası=DB\\KORVANE.MDB\n"})
      QVERIFY2(after.contains(line), line);
    // A complete read must not request the program end.
    QCOMPARE(endCalls_, 0);
  }

  // The file is read anew on every call.
  void readAnewEveryCall() {
    writeFile(ini(), "[SQL Server Params]\nServer Name=S1\nDatabase Name=A\n");
    data::ReadConnectionParameters();
    QCOMPARE(data::SqlServerName, QString("S1"));
    QCOMPARE(data::DatabaseName, QString("A"));
    // Only the file changes between the two reads, so seeing B proves that
    // ReadConnectionParameters keeps no cached copy.
    data::WriteDatabaseIni("SQL Server Params", "Database Name", "B");
    data::ReadConnectionParameters();
    QCOMPARE(data::DatabaseName, QString("B"));
    QVERIFY(data::SqlServerMode);
  }

  // The standard instance: the preset password comes from the installation's
  // file, is written protected, and the default server names the computer.
  void standardInstance() {
    installLocalServer(folder_->path());
    writeFile(ini(), "[SQL Server Params]\nServer Name=KASA\\SEFROSQL\nDatabase Name=OTEL\n");
    data::ReadConnectionParameters();
    QCOMPARE(data::SqlPassword, QString("58273946"));
    const QString stored =
        vcl::IniFile(ini()).ReadString("SQL Server Params", "Numeric Pswd Encrypted");
    // The preset password is sealed on the way into Database.ini, and the clear digits appear
    // nowhere in the file text.
    QVERIFY(data::IsProtectedSecret(stored));
    QVERIFY(!readFile(ini()).contains("58273946"));
    // The instance's port is read from the installation's SefroSql.ini.
    QCOMPARE(data::InstancePortSetting("SEFROSQL"), 5432);
    QCOMPARE(data::DefaultSqlServerName(), data::ComputerName() + "\\SEFROSQL");

    // The instance's port and host as an installation sets them.
    QByteArray custom = readFile(folder_->filePath("SefroSql.ini"));
    // Changing the port and adding a Host line shows that both values flow from the installation
    // file into the connection parameters and the default server name.
    custom.replace("Port=5432", "Port=6543\nHost=localhost");
    writeFile(folder_->filePath("SefroSql.ini"), custom);
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    QCOMPARE(db::parseConnectionString("Provider=SQLOLEDB;Data Source=KASA\\SEFROSQL").port, 6543);
    // A Host setting takes the place of the computer name in the default server name.
    QCOMPARE(data::DefaultSqlServerName(), QString("localhost\\SEFROSQL"));

    // Once SEFROSQL is no longer among the installed instances, there is no default server name.
    installLocalServer(folder_->path(), "OTHER,SEFROSQL2");
    QCOMPARE(data::DefaultSqlServerName(), QString());
    QStringList instances;
    // ReadInstalledInstances returns false here but still fills the list with both names, in the
    // order the file gives them.
    QVERIFY(!data::ReadInstalledInstances(instances));
    QCOMPARE(instances, QStringList({"OTHER", "SEFROSQL2"}));
    QFile::remove(folder_->filePath("SefroSql.ini"));
    // Without the installation file, the client counts as not installed and no preset password is
    // available.
    QVERIFY(!data::SqlClientInstalled());
    QCOMPARE(data::StandardInstancePassword(), QString());
  }

  void commandLine_data() {
    // Each row lists the command-line parameters, the files to create under the program folder,
    // the expected mode and database, and whether a message is expected.
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("serverMode");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("message");
    // A bare file name is looked for under DB, and the stored database name uses a backslash
    // separator.
    QTest::newRow("file in DB") << QStringList{"korvane.mdb"} << QStringList{"DB/korvane.mdb"}
                                << false << "DB\\korvane.mdb" << false;
    // When the file exists both as named and under DB, the name as given wins.
    QTest::newRow("file as named")
        << QStringList{"Other.MDB"} << QStringList{"Other.MDB", "DB/Other.MDB"} << false
        << "Other.MDB" << false;
    // No matching file: DatabaseName keeps its earlier value and a message about the expected form
    // is shown.
    QTest::newRow("no such file") << QStringList{"none.mdb"} << QStringList{} << false << "KEPT"
                                  << true;
    QTest::newRow("server") << QStringList{"X", "S", "L", "P"} << QStringList{} << true << "X"
                            << false;
  }
  void commandLine() {
    QFETCH(QStringList, parameters);
    QFETCH(QStringList, files);
    QFETCH(bool, serverMode);
    QFETCH(QString, database);
    QFETCH(bool, message);
    for (const QString &file : files)
      writeFile(folder_->filePath(file), "");
    data::DatabaseName = "KEPT";
    data::ProgramDateFromTable = false;
    data::setCommandLineParameters(parameters);
    vcl::ScriptedResponder prompts;
    if (message)
      prompts.expectMessage(vcl::mrOk,
                            "Database db\\korvane.mdb seklinde Exe den sonra yazılmalıdır.");

    data::ReadConnectionParameters();

    QVERIFY(prompts.verifyDone());
    QCOMPARE(data::SqlServerMode, serverMode);
    QCOMPARE(data::DatabaseName, database);
    QVERIFY(data::ProgramDateFromTable);
    if (serverMode) {
      QCOMPARE(data::SqlServerName, QString("S"));
      QCOMPARE(data::SqlLoginName, QString("L"));
      QCOMPARE(data::SqlPassword, QString("P"));
    }
    QVERIFY(!QFile::exists(ini())); // Database.ini is not read
  }

  void connectionStrings_data() {
    // Each row fixes the mode and password and gives the exact connection string expected. %1
    // stands for the program folder.
    QTest::addColumn<bool>("serverMode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    // In file mode the relative backslash path becomes an absolute path with forward slashes, and
    // no credentials appear.
    QTest::newRow("jet") << false << ""
                         << "Provider=Microsoft.Jet.OLEDB.4.0;Data "
                            "Source=%1/DB/KORVANE.MDB;Persist Security Info=False";
    // A non-empty password is included and switches Persist Security Info to True. Without one, as
    // in the next row, both the Password key and persistence are dropped.
    QTest::newRow("server with password")
        << true << "secret"
        << "Provider=SQLOLEDB;User ID=SA;Password=secret;Persist Security Info=True;Initial "
           "Catalog=DB\\KORVANE.MDB;Data Source=KASA\\SEFROSQL";
    QTest::newRow("server without password")
        << true << ""
        << "Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial "
           "Catalog=DB\\KORVANE.MDB;Data Source=KASA\\SEFROSQL";
    // The password is quoted, so its semicolon cannot end the value and add a second Data Source
    // key. The real Data Source still comes last.
    QTest::newRow("password with a semicolon")
        << true << "a;Data Source=evil"
        << "Provider=SQLOLEDB;User ID=SA;Password=\"a;Data Source=evil\";Persist Security "
           "Info=True;Initial Catalog=DB\\KORVANE.MDB;Data Source=KASA\\SEFROSQL";
  }
  void connectionStrings() {
    QFETCH(bool, serverMode);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    data::SqlServerMode = serverMode;
    data::SqlLoginName = "SA";
    data::SqlPassword = password;
    data::SqlServerName = "KASA\\SEFROSQL";
    TKorvaneDB connection;
    data::SetConnectionString(&connection, "DB\\KORVANE.MDB");
    QCOMPARE(connection.connectionString(), QString(expected).replace("%1", folder_->path()));
    // SetConnectionString also makes the program folder current. canonicalPath is used so a
    // symlinked temporary folder still compares equal.
    QCOMPARE(QDir::currentPath(), QDir(folder_->path()).canonicalPath());
    // Parsing the built string back must return the password exactly, including the quoted
    // semicolon row.
    if (serverMode)
      QCOMPARE(db::parseConnectionString(connection.connectionString()).password, password);
  }

  void dataSourceNames_data() {
    // Each row gives a connection string and the names that MainDataSourceName and
    // ConnectionDatabaseName are expected to derive from it.
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("mainDataSource");
    QTest::addColumn<QString>("databaseName");
    // An empty connection string yields the fixed "No Database Selected" text and an empty
    // database name.
    QTest::newRow("none") << ""
                          << "No Database Selected"
                          << "";
    // For a file source the whole Data Source is the main name, and the database name is the part
    // after the last separator, KORVANE.MDB.
    QTest::newRow("jet") << "Provider=Microsoft.Jet.OLEDB.4.0;Data "
                            "Source=/prog/DB\\KORVANE.MDB;Persist Security Info=False"
                         << "/prog/DB\\KORVANE.MDB"
                         << "KORVANE.MDB";
    // Initial Catalog supplies the database name OTEL.
    QTest::newRow("server, source last") << "Provider=SQLOLEDB;User ID=SA;Persist Security "
                                            "Info=False;Initial Catalog=OTEL;Data Source=KASA"
                                         << ""
                                         << "OTEL";
    // With no Initial Catalog, the database name is the text after the backslash of the Data
    // Source, here SEFROSQL.
    QTest::newRow("server, source first")
        << "Provider=SQLOLEDB;Data Source=KASA\\SEFROSQL;User ID=SA;"
        << "KASA\\SEFROSQL"
        << "SEFROSQL";
    QTest::newRow("no data source") << "Provider=SQLOLEDB;User ID=SA;"
                                    << "No Database Selected"
                                    << "";
  }
  void dataSourceNames() {
    QFETCH(QString, connectionString);
    QFETCH(QString, mainDataSource);
    QFETCH(QString, databaseName);
    // Before any TFSDM exists, the fixed text is returned.
    QCOMPARE(data::MainDataSourceName(), QString("No Database Selected")); // no module yet
    new TFSDM;
    FSDM->DB->setConnectionString(connectionString);
    QCOMPARE(data::MainDataSourceName(), mainDataSource);
    QCOMPARE(data::ConnectionDatabaseName(FSDM->DB), databaseName);
  }

  // The protected password: stored sealed under a 0600 key file, an old plain
  // value is the password, a value sealed under another key opens to nothing.
  void protectedPassword() {
    data::WriteDatabaseIniSecret("SQL Server Params", "Numeric Pswd Encrypted", "Gizli;Şifre 1");
    const QString stored =
        vcl::IniFile(ini()).ReadString("SQL Server Params", "Numeric Pswd Encrypted");
    // The stored text carries the SBX1: prefix instead of the clear value.
    QVERIFY(stored.startsWith("SBX1:"));
    QVERIFY(!readFile(ini()).contains("Gizli"));
    QCOMPARE(data::ReadDatabaseIniSecret("SQL Server Params", "Numeric Pswd Encrypted"),
             QString("Gizli;Şifre 1"));
    struct stat st {};
    // The key file is created readable and writable by its owner only, permission bits 0600.
    QCOMPARE(::stat(QFile::encodeName(data::SecretKeyFileName()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    // Sealing the same value twice gives different text, so equal passwords cannot be spotted in
    // the file.
    QVERIFY(data::ProtectSecret("x") != data::ProtectSecret("x")); // fresh nonce each time

    // A value without the sealed form is an older clear password, and it is used as it stands.
    writeFile(
        ini(),
        "[SQL Server Params]\nNumeric Pswd Encrypted=12345678\nServer Name=S\nDatabase Name=D\n");
    data::ReadConnectionParameters();
    QCOMPARE(data::SqlPassword, QString("12345678"));

    // With the key gone, the value sealed earlier opens to an empty string instead of failing.
    QFile::remove(data::SecretKeyFileName());
    data::WriteDatabaseIni("SQL Server Params", "Numeric Pswd Encrypted", stored);
    QCOMPARE(data::ReadDatabaseIniSecret("SQL Server Params", "Numeric Pswd Encrypted"), QString());
    QVERIFY(!QFile::exists(data::SecretKeyFileName())); // reading never makes a key

    // An empty secret is stored as an empty value, not sealed.
    data::WriteDatabaseIniSecret("SQL Server Params", "Numeric Pswd Encrypted", "");
    QVERIFY(readFile(ini()).contains("Numeric Pswd Encrypted=\n"));
  }

  // No usable database: the database choice opens, and cancelling it ends the program.
  void cancelledChoiceEndsProgram_data() {
    QTest::addColumn<QByteArray>("file");
    // With no "SQL Server 2000" key this reads as server mode, but there is no Server Name, so no
    // server can be used.
    QTest::newRow("server mode without server")
        << QByteArray("[SQL Server Params]\nDatabase Name=X\n");
    // File mode, with no default database file in the fresh folder.
    QTest::newRow("file missing") << QByteArray("[Database]\nSQL Server 2000=0\n");
  }
  void cancelledChoiceEndsProgram() {
    QFETCH(QByteArray, file);
    writeFile(ini(), file);
    {
      vcl::ScriptedResponder prompts;
      // Cancel is the answer to the box whose text contains "Database Operations", the database
      // choice.
      prompts.expectMessage(vcl::mrCancel, "Database Operations");
      data::ReadConnectionParameters();
      QVERIFY(prompts.verifyDone());
    }
    // The replaced handler runs exactly once, and the requested flag is set as well.
    QCOMPARE(endCalls_, 1);
    QVERIFY(data::ProgramEndRequested());

    // The default ending unwinds with the silent EProgramEnd.
    programEnd_.reset();
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrCancel, "Database Operations");
    // With the default ending back, the same cancel unwinds ReadConnectionParameters with
    // EProgramEnd.
    QVERIFY_THROWS_EXCEPTION(data::EProgramEnd, data::ReadConnectionParameters());
    QVERIFY(prompts.verifyDone());
  }

  // Every connect of DB reads Database.ini again; DBSetup names the set-up
  // database on the server engine only; DBEnt needs the user's branch.
  void connectHandlers() {
    QVERIFY(QDir(folder_->path()).mkpath("DB"));
    for (const char *name : {"DB/A.MDB", "DB/B.MDB"}) {
      db::Connection maker;
      maker.setCreateIfMissing(true);
      maker.setConnectionString(dbinit::fileConnectionString(folder_->filePath(name)));
      maker.open();
      maker.exec(QStringLiteral("CREATE TABLE T (X INT)"));
    }
    writeFile(ini(), "[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\A.MDB\n");
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    data::InstallConnectHandlers(FSDM); // once only
    int connects = 0;
    connect(FSDM->DB, &db::Connection::afterConnect, this, [&connects] { ++connects; });

    FSDM->DB->open();
    QCOMPARE(connects, 1);
    // The backslash path from Database.ini appears with a forward slash in the connection string.
    QVERIFY(FSDM->DB->connectionString().contains("DB/A.MDB"));
    QCOMPARE(data::MainDataSourceName(), folder_->path() + "/DB/A.MDB"); // as the program opens it

    // Database.ini changes while the connection is open. The reconnect that exec triggers after
    // the close picks up B, which shows the before-connect handler reads the file on every
    // connect.
    data::WriteDatabaseIni("Hotel", "Veri Tabanı Dosyası", "DB\\B.MDB");
    FSDM->DB->close();
    FSDM->DB->exec("SELECT COUNT(*) FROM T"); // a use after a close reconnects
    QCOMPARE(connects, 2);
    QCOMPARE(data::ConnectionDatabaseName(FSDM->DB), QString("B.MDB"));

    // In file mode DBSetup gets no connection string at all.
    data::DBSetupBeforeConnect(FSDM);
    QVERIFY(FSDM->DBSetup->connectionString().isEmpty());
    data::SqlServerMode = true;
    data::SqlServerName = "KASA";
    data::SqlLoginName = "SA";
    data::SqlPassword.clear();
    // In server mode DBSetup names the SEFROSETUP catalog on the configured server. With no
    // password, Persist Security Info is False.
    data::DBSetupBeforeConnect(FSDM);
    QCOMPARE(FSDM->DBSetup->connectionString(),
             QString("Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial "
                     "Catalog=SEFROSETUP;Data Source=KASA"));

    // Opening DBEnt with no user branch set throws a vcl::Exception with the branch message, and
    // the connection stays closed.
    try {
      FSDM->DBEnt->open();
      QFAIL("DBEnt opened without a branch");
    } catch (const vcl::Exception &e) {
      QCOMPARE(e.message(), QString("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz."));
    }
    QVERIFY(!FSDM->DBEnt->isOpen());
  }

  // A Database.ini that exists but cannot be read is never written: reading
  // and writing say which file and why.
  void unreadableFileIsNeverWritten() {
    const QByteArray content = "[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı "
                               "Dosyası=DB\\A.MDB\n";
    writeFile(ini(), content);
    // The folder gets every permission (Qt flags 0x7777 are read, write and execute for all), so
    // only the file's own mode blocks access.
    QFile(folder_->path()).setPermissions(QFileDevice::Permissions(0x7777));
    // The file keeps write permission but loses all read permission.
    QFile(ini()).setPermissions(QFileDevice::WriteOwner | QFileDevice::WriteGroup |
                                QFileDevice::WriteOther);
    const int result = testsupport::runWithoutPrivileges([this] {
      // The read error text starts with the file path followed by the reason.
      if (!data::DatabaseIniReadError().startsWith(ini() + " okunamıyor: "))
        return 1;
      try {
        data::ReadConnectionParameters();
        return 2;
      } catch (const vcl::Exception &e) {
        if (!e.message().contains(ini()))
          return 3;
      }
      try {
        data::WriteDatabaseIni("Hotel", "Veri Tabanı Dosyası", "DB\\B.MDB");
        return 4;
      } catch (const vcl::Exception &e) {
        if (!e.message().contains(ini()))
          return 5;
      }
      // Even a direct IniFile write reports failure, so no path rewrites a file it could not read
      // first.
      vcl::IniFile direct(ini());
      direct.WriteString("Database", "SQL Server 2000", "1");
      if (direct.lastWriteOk())
        return 6;
      // At start-up: said once, and the program ends.
      testsupport::PromptRecorder prompts(vcl::mrOk);
      if (data::DatabaseIniReadableAtStartUp() || prompts.texts.size() != 1 ||
          !prompts.texts.first().contains(ini()) || !data::ProgramEndRequested())
        return 7;
      return 0;
    });
    QCOMPARE(result, 0);
    // Read permission is restored so the content can be compared with what was written.
    QFile(ini()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(readFile(ini()), content);
  }

  // No key file can be made (here a folder stands in its place): the preset
  // password is used from memory, never written in clear, and said once.
  void keyFileCannotBeMade() {
    installLocalServer(folder_->path());
    QVERIFY(QDir(folder_->path()).mkdir("Database.Key"));
    writeFile(ini(), "[SQL Server Params]\nServer Name=KASA\\SEFROSQL\nDatabase Name=OTEL\n");
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "saklanamadı");
    data::ReadConnectionParameters();
    data::ReadConnectionParameters();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(data::SqlPassword, QString("58273946"));
    // Not even an empty password key is written when it cannot be sealed.
    QVERIFY(!readFile(ini()).contains("Numeric Pswd Encrypted"));
    QVERIFY(!readFile(ini()).contains("58273946"));
  }

  // The first good connect seals a password an older Database.ini holds in
  // clear; the file is then readable by its owner only.
  void clearPasswordSealedAtConnect() {
    SANTRAL_REQUIRE_PG();
    testsupport::CompanyDb server(testsupport::CompanyDb::Engine::PostgreSQL);
    QVERIFY2(server.ok(), qPrintable(server.error()));
    // The clear server password sits under the "Numeric Pswd Encrypted" key, as an older file
    // would hold it.
    writeFile(ini(), "[Database]\nSQL Server 2000=1\n[SQL Server Params]\nServer Name=" +
                         server.server().toUtf8() + "\nLogin Name=" + server.user().toUtf8() +
                         "\nDatabase Name=" + server.databaseName().toUtf8() +
                         "\nNumeric Pswd Encrypted=" + server.password().toUtf8() + "\n");
    // Qt flags 0x6644 give mode 0644, so the file starts out readable by others.
    QFile(ini()).setPermissions(QFileDevice::Permissions(0x6644));
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    // This first successful connect seals the password in place.
    FSDM->DB->open();
    const QString stored =
        vcl::IniFile(ini()).ReadString("SQL Server Params", "Numeric Pswd Encrypted");
    QVERIFY(data::IsProtectedSecret(stored));
    QCOMPARE(data::UnprotectSecret(stored), server.password());
    // Both Database.ini and the key file end up at owner-only 0600.
    for (const QString &path : {ini(), data::SecretKeyFileName()}) {
      struct stat st {};
      QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
      QCOMPARE(st.st_mode & 0777, 0600u);
    }
    FSDM->DB->close();
    FSDM->DB->open(); // a sealed password connects
    FSDM->DB->close();
  }

  // The company database file is made readable by its owner and group only,
  // and an older file loses the access of others at the connect.
  void databaseFileMode() {
    // A newly made company database file is created with mode 0660.
    testsupport::CompanyDb file(testsupport::CompanyDb::Engine::SQLite);
    QVERIFY2(file.ok(), qPrintable(file.error()));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(file.databaseName()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0660u);
    QVERIFY(QDir(folder_->path()).mkpath("DB"));
    QVERIFY(QFile::copy(file.databaseName(), folder_->filePath("DB/A.MDB")));
    // The copy is set to 0644 so that it stands for an older file readable by others.
    QFile(folder_->filePath("DB/A.MDB")).setPermissions(QFileDevice::Permissions(0x6644));
    writeFile(ini(), "[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\A.MDB\n");
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    FSDM->DB->open();
    QCOMPARE(::stat(QFile::encodeName(folder_->filePath("DB/A.MDB")).constData(), &st), 0);
    // The connect removes only the access of others: 0644 becomes 0640, and group read stays.
    QCOMPARE(st.st_mode & 0777, 0640u);
    FSDM->DB->close();
  }

  // A server that cannot say whether it has the set-up database is not told
  // to build it: nothing is created and no box is shown.
  void setupDatabaseNotBuiltOnAnError() {
    new TFSDM;
    data::SqlServerMode = true;
    // Port 1 on the local host is used, where the test expects no server to answer.
    data::SqlServerName = "127.0.0.1,1";
    data::SqlLoginName = "sa";
    data::SqlPassword.clear();
    vcl::ScriptedResponder none;
    int creates = 0;
    // Every statement DB is about to run is checked, and any CREATE DATABASE is counted.
    connect(FSDM->DB, &db::Connection::willExecute, this, [&creates](const QString &sql) {
      if (sql.contains("CREATE DATABASE", Qt::CaseInsensitive))
        ++creates;
    });
    data::InitSetupDatabase();
    QVERIFY(none.verifyDone());
    QCOMPARE(creates, 0);
    // init does not reset server mode, so it is switched back here.
    data::SqlServerMode = false;
  }

  // With a server and no database name the demo database is created on the
  // server and recorded in Database.ini.
  void demoDatabaseOnServer() {
    SANTRAL_REQUIRE_PG();
    testsupport::CompanyDb server(testsupport::CompanyDb::Engine::PostgreSQL);
    QVERIFY2(server.ok(), qPrintable(server.error()));
    // The built-in script is placed at DB/dbscript.sql, where the demo database is built from.
    writeFile(folder_->filePath("DB/dbscript.sql"), dbinit::builtInScript().toUtf8());
    // The demo database is dropped through a server-listing connection. WITH (FORCE) also ends any
    // sessions still using it. The drop runs before the test so a leftover demo database cannot
    // hide its creation, and again after it.
    const auto dropDemo = [&server] {
      db::Connection master;
      master.setConnectionString(data::SqlServerListingConnectionString(
          server.user(), server.password(), server.server()));
      master.exec("DROP DATABASE IF EXISTS sefrodemo WITH (FORCE)");
    };
    dropDemo();
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    // No Database Name is written, so ReadConnectionParameters takes the demo path.
    data::WriteDatabaseIni("SQL Server Params", "Server Name", server.server());
    data::WriteDatabaseIni("SQL Server Params", "Login Name", server.user());
    data::WriteDatabaseIniSecret("SQL Server Params", "Numeric Pswd Encrypted", server.password());

    data::ReadConnectionParameters();

    QCOMPARE(data::DatabaseName, QString("SEFRODEMO"));
    QCOMPARE(vcl::IniFile(ini()).ReadString("SQL Server Params", "Database Name"),
             QString("SEFRODEMO"));
    QVERIFY(data::SqlDatabaseExists("SEFRODEMO"));
    FSDM->DB->open();
    QVERIFY(FSDM->DB->connectionString().contains("Initial Catalog=SEFRODEMO;"));
    // The CONFIG table must exist, showing that the script ran in the new database.
    FSDM->DB->exec("SELECT COUNT(*) FROM CONFIG");
    FSDM->DB->close();
    dropDemo();
  }
};

// QTEST_MAIN supplies main(), which runs every private slot of the class with init and cleanup
// around each one.
QTEST_MAIN(TestConnectionSetup)
#include "tst_connectionsetup.moc"
