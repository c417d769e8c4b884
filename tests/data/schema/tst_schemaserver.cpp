// Databases on the server: the set-up database SEFROSETUP with its language
// rows and sentence counter, company databases made from the script, and
// the names a new database may have. SEFROSETUP is one per server, and the
// programs of other tests make it at start-up: this one runs on a cluster of
// its own, so what it drops no other test sees go.
#include "data/base/databaseini.h"
#include "data/forms/fdysec.h"
#include "data/services/messages.h"
#include "data/services/schema.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "schemafixture.h"
#include "tests/support/outage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>

#include <memory>

using namespace data;
using schematest::PostgreSQL;
using vcl::PromptKind;

namespace {

QString serverAdo(const QString &catalog) {
  return QStringLiteral("Provider=SQLOLEDB;User ID=%1;Password=%2;Persist Security Info=True;"
                        "Initial Catalog=%3;Data Source=%4")
      .arg(SqlLoginName, SqlPassword, catalog, SqlServerName);
}

// Drops the database (by its name on the server, lower case) now and when
// the guard ends.
class DropGuard {
public:
  explicit DropGuard(const QString &name) : name_(name.toLower()) { drop(); }
  ~DropGuard() { drop(); }
  DropGuard(const DropGuard &) = delete;
  DropGuard &operator=(const DropGuard &) = delete;

private:
  void drop() {
    try {
      db::Connection server;
      server.setConnectionString(serverAdo("master"));
      server.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
    } catch (const std::exception &e) {
      qWarning("could not drop %s: %s", qPrintable(name_), e.what());
    }
  }
  QString name_;
};

// The first value of a query on another database of the server.
QVariant valueIn(const QString &database, const QString &sql) {
  db::Connection c;
  c.setConnectionString(serverAdo(database));
  QSqlQuery q = c.exec(sql);
  return q.next() ? q.value(0) : QVariant();
}

// Database.ini of the program folder naming the test server and the company database.
void writeDatabaseIni(const QString &companyDatabase) {
  WriteDatabaseIni(IniSectionDatabase, IniKeyServerMode, "1");
  WriteDatabaseIni(IniSectionSqlParams, IniKeyServerName, SqlServerName);
  WriteDatabaseIni(IniSectionSqlParams, IniKeyLoginName, SqlLoginName);
  WriteDatabaseIni(IniSectionSqlParams, IniKeyPassword, SqlPassword);
  WriteDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName, companyDatabase);
}

void copyCompanyScript(const schematest::ModuleDb &m) {
  QDir().mkpath(m.folder.filePath("DB"));
  QVERIFY(QFile::copy(SANTRAL_SOURCE_DIR "/DB/dbscript.sql", m.folder.filePath("DB/dbscript.sql")));
}

QString uniqueName(const char *prefix) {
  return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid());
}

} // namespace

class TestSchemaServer : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::OutageServer> server_;
  std::unique_ptr<testsupport::UsePgServer> use_;
  std::optional<vcl::HookReplacement<decltype(SystemLanguageCheck)>> turkish_;

private slots:
  void initTestCase() {
    if (testsupport::pgConnInfo().isEmpty())
      return;
    server_ = std::make_unique<testsupport::OutageServer>();
    const QString error = server_->start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    use_ = std::make_unique<testsupport::UsePgServer>(server_->connInfo());
  }
  void cleanupTestCase() {
    use_.reset();
    server_.reset();
  }
  void init() {
    turkish_.emplace(SystemLanguageCheck, [] { return true; });
  }
  void cleanup() { turkish_.reset(); }

  // SEFROSETUP is made when missing: its tables, the eight languages, the
  // sentences of LANG/LANGSENT.sql and the counter 10 above the largest id
  // (1 without sentences); once it exists nothing is done again.
  void setupDatabase_data() {
    QTest::addColumn<bool>("sentences");
    QTest::addColumn<int>("sentenceCount");
    QTest::addColumn<int>("counter");
    QTest::newRow("sentence file") << true << 12 << 130;
    QTest::newRow("no sentence file") << false << 0 << 1;
  }
  void setupDatabase() {
    QFETCH(bool, sentences);
    QFETCH(int, sentenceCount);
    QFETCH(int, counter);
    SCHEMA_MODULE(m, PostgreSQL);
    DropGuard guard(SetupDatabaseName);
    if (sentences) {
      QDir().mkpath(m.folder.filePath("LANG"));
      QVERIFY(QFile::copy(SANTRAL_SOURCE_DIR "/LANG/LANGSENT.sql",
                          m.folder.filePath("LANG/LANGSENT.sql")));
    }
    QVERIFY(!SqlDatabaseExists(SetupDatabaseName));
    {
      vcl::ScriptedResponder prompts;
      InitSetupDatabase();
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(SqlDatabaseExists(SetupDatabaseName));
    QVERIFY(!m.module.DBSetup->isOpen());
    QVERIFY(QFileInfo(m.folder.filePath("DBSQL")).isDir());

    const QString setup = SetupDatabaseName;
    QCOMPARE(valueIn(setup, "SELECT COUNT(*) FROM LANGCODE").toInt(), 8);
    QCOMPARE(valueIn(setup, "SELECT LANGNAME FROM LANGCODE WHERE LANGCODE = 'ar'").toString(),
             QString("ARABIC"));
    QCOMPARE(valueIn(setup, "SELECT COUNT(*) FROM LANGSENT").toInt(), sentenceCount);
    QCOMPARE(valueIn(setup, "SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'LANGSENT'").toInt(),
             counter);
    {
      db::Connection c;
      c.setConnectionString(serverAdo(setup));
      c.exec("INSERT INTO LANGSENT (LANGSENTID, FORMNAME, COMPNAME, LANGSENT) VALUES (500, 'F', "
             "'C', 'Metin')");
      QVERIFY_THROWS_EXCEPTION(db::SqlError, c.exec("INSERT INTO LANGSENT (LANGSENTID, FORMNAME, "
                                                    "COMPNAME, LANGSENT) VALUES (501, 'F', 'C', "
                                                    "'METİN')"));
      QVERIFY_THROWS_EXCEPTION(db::SqlError,
                               c.exec("INSERT INTO LANGSENT (LANGSENTID) VALUES (500)"));
      c.exec("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, CTYPE) VALUES (500, 'EN', "
             "'Text', 0)");
      QVERIFY_THROWS_EXCEPTION(db::SqlError,
                               c.exec("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, "
                                      "CTYPE) VALUES (500, 'EN', 'Other', 0)"));
      c.exec("UPDATE SAYACLAR SET SIRANO = 999 WHERE TABLENAME = 'LANGSENT'");
    }
    {
      vcl::ScriptedResponder prompts;
      InitSetupDatabase();
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(valueIn(setup, "SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'LANGSENT'").toInt(),
             999);
  }

  // Two workstations starting at once on a new server: the one that finds
  // SEFROSETUP made by the other meanwhile leaves its filling to the maker.
  void setupMadeMeanwhileIsLeftToItsMaker() {
    SCHEMA_MODULE(m, PostgreSQL);
    Q_UNUSED(m); // the program's connection to the server
    DropGuard guard(SetupDatabaseName);
    {
      db::Connection server;
      server.setConnectionString(serverAdo("master"));
      server.exec(QStringLiteral("CREATE DATABASE [%1]").arg(SetupDatabaseName));
    }
    vcl::ScriptedResponder prompts;
    QVERIFY(!BuildSetupDatabase());
    QVERIFY(prompts.verifyDone());
    QCOMPARE(valueIn(SetupDatabaseName, "SELECT COUNT(*) FROM pg_tables WHERE tablename IN "
                                        "('sayaclar', 'langcode', 'langsent')")
                 .toInt(),
             0);
  }

  // A demo name: made from the script without the default question and
  // without the success message; Database.ini keeps its database.
  void demoDatabaseIsCreatedQuietly() {
    SCHEMA_MODULE(m, PostgreSQL);
    DropGuard guard("TESTDEMO");
    copyCompanyScript(m);
    writeDatabaseIni(m.company.databaseName());
    {
      vcl::ScriptedResponder prompts;
      QVERIFY(CreateSqlDatabase("TESTDEMO"));
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(SqlDatabaseExists("TESTDEMO"));
    QCOMPARE(ReadDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName), m.company.databaseName());
    QVERIFY(!m.module.ADOdb->isOpen());
    db::Connection company;
    company.setConnectionString(serverAdo("TESTDEMO"));
    company.open();
    QVERIFY(company.hasCitext());
    QVERIFY(!company.columns("SANTRAL").isEmpty());
    // The hotel table keeps its name column; the placeholder fills only the database's name.
    QVERIFY(!company.columns("OTEL").isEmpty());
    bool named = false;
    for (const db::ColumnInfo &c : company.columns("OTEL")) {
      QVERIFY(c.name != "TESTDEMO");
      named = named || c.name == "OTELADI";
    }
    QVERIFY(named);
    company.exec("INSERT INTO DOVIZ (KODU, ADI) VALUES ('usd', 'Dolar')");
    QSqlQuery q = company.exec("SELECT COUNT(*) FROM DOVIZ WHERE KODU = 'USD'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
  }

  // Another name asks whether it becomes everyone's default and says it was
  // made; a name that exists already is taken as it is, silently.
  void newDatabaseAsksForDefault_data() {
    QTest::addColumn<bool>("makeDefault");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void newDatabaseAsksForDefault() {
    QFETCH(bool, makeDefault);
    SCHEMA_MODULE(m, PostgreSQL);
    const QString name = uniqueName("SCHEMA_YENI");
    DropGuard guard(name);
    copyCompanyScript(m);
    writeDatabaseIni(m.company.databaseName());
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(makeDefault ? vcl::mrOk : vcl::mrCancel,
                            "Bu veritabanının açılışta otomatik olarak gelmesini ister misiniz.?");
      prompts.expectMessage(vcl::mrOk, name + " isimli veritabanı başarı ile yaratıldı.");
      QVERIFY(CreateSqlDatabase(name));
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(ReadDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName),
             makeDefault ? name : m.company.databaseName());
    QCOMPARE(DatabaseName, makeDefault ? name : m.company.databaseName()); // parameters read again

    QStringList ran;
    QObject::connect(m.module.ADOdb, &db::Connection::willExecute,
                     [&ran](const QString &sql) { ran << sql; });
    {
      vcl::ScriptedResponder prompts;
      QVERIFY(CreateSqlDatabase(name));
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(ran.size(), 1); // the existence check only
  }

  // A failing batch shows its error while its GO is among the first 20
  // lines, and always writes it to the status line; the run goes on. A USE
  // step that fails ends the run, so nothing lands in the maintenance database.
  void scriptErrorsAndTheFirstTwentyLines() {
    SCHEMA_MODULE(m, PostgreSQL);
    const QString name = uniqueName("SCHEMADEMO");
    DropGuard guard(name);
    writeDatabaseIni(m.company.databaseName());
    QWidget mainWindow;
    mainWindow.setObjectName("FMain");
    auto *bar = new QStatusBar(&mainWindow);
    bar->setObjectName("SB");
    AddStatusPanel(bar, 300);
    QDir().mkpath(m.folder.filePath("DB"));
    QStringList lines = {"CREATE DATABASE [OTELADI]",
                         "GO",
                         "USE [OTELADI]",
                         "GO",
                         "CREATE TABLE SCHEMA_ILK (ID INT)",
                         "GO",
                         "INSERT INTO SCHEMA_YOK1 (ID) VALUES (1)",
                         "GO"};
    while (lines.size() < 22)
      lines << "-- filler";
    lines << "INSERT INTO SCHEMA_YOK2 (ID) VALUES (1)"
          << "GO"
          << "CREATE TABLE SCHEMA_SON (KLASOR NVARCHAR(200))"
          << "GO"
          << "INSERT INTO SCHEMA_SON (KLASOR) VALUES ('DATADIR')";
    QVERIFY(vcl::writeTextFile(m.folder.filePath("DB/dbscript.sql"), lines.join("\r\n")));
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Error. Command : INSERT INTO SCHEMA_YOK1");
      QVERIFY(CreateSqlDatabase(name));
      QVERIFY(prompts.verifyDone());
      QVERIFY(prompts.requests().value(0).text.contains("\r\n Message : "));
    }
    QLabel *panel = StatusPanel(bar, 0);
    QVERIFY(panel);
    QVERIFY2(panel->text().contains("SCHEMA_YOK2"), qPrintable(panel->text()));
    QVERIFY(!valueIn(name, "SELECT COUNT(*) FROM SCHEMA_ILK").isNull());
    QString folder = m.folder.filePath("DBSQL");
    QCOMPARE(valueIn(name, "SELECT KLASOR FROM SCHEMA_SON").toString(), folder);

    QVERIFY(
        vcl::writeTextFile(m.folder.filePath("DB/dbscript.sql"),
                           "USE [SCHEMA_YOKDB]\r\nGO\r\nCREATE TABLE SCHEMA_SIZINTI (ID INT)\r\n"));
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "USE [SCHEMA_YOKDB]");
      QVERIFY(!CreateSqlDatabase(uniqueName("SCHEMA_BOS")));
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(
        valueIn("master", "SELECT COUNT(*) FROM pg_class WHERE relname = 'schema_sizinti'").toInt(),
        0);
  }

  // Names other than letters, digits and underscore are refused before
  // anything runs; an empty or blank answer to the name box creates nothing.
  void badNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("hyphen") << "SIRKET-1";
    QTest::newRow("blank inside") << "SIRKET 1";
    QTest::newRow("statement") << "X]; DROP DATABASE Y; --";
    QTest::newRow("quote") << "A'B";
    QTest::newRow("Turkish letter") << "ŞİRKET";
    QTest::newRow("too long") << QString(64, 'A');
  }
  void badNamesAreRefused() {
    QFETCH(QString, name);
    SCHEMA_MODULE(m, PostgreSQL);
    copyCompanyScript(m);
    writeDatabaseIni(m.company.databaseName());
    m.module.ADOdb->setConnectionString({});
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "kabul edilmedi");
      QVERIFY(!CreateSqlDatabase(name));
      QVERIFY(prompts.verifyDone());
      QVERIFY(prompts.requests().value(0).text.contains(name));
    }
    QVERIFY(m.module.ADOdb->connectionString().isEmpty()); // the server was never asked
    {
      vcl::ScriptedResponder prompts;
      prompts.expectInput(name, "Şirket Kodunu Giriniz");
      prompts.expectMessage(vcl::mrOk, "kabul edilmedi");
      QVERIFY(!CreateSqlDatabase(QString()));
      QVERIFY(prompts.verifyDone());
      QCOMPARE(prompts.requests().value(0).text,
               QString("Boşluk veya Noktalama İşareti Olmamalıdır"));
    }
  }

  void emptyNameCreatesNothing() {
    SCHEMA_MODULE(m, PostgreSQL);
    vcl::ScriptedResponder prompts;
    prompts.expectInput("   ", "Şirket Kodunu Giriniz");
    prompts.expectInput("SIRKET", "Şirket Kodunu Giriniz", vcl::mrCancel);
    QVERIFY(!CreateSqlDatabase(QString()));
    QVERIFY(!CreateSqlDatabase(QString()));
    QVERIFY(!CreateSqlDatabase("  "));
    QVERIFY(prompts.verifyDone());
    QVERIFY(m.module.ADOdb->connectionString().isEmpty()); // the server was never asked
  }
};

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestSchemaServer test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_schemaserver.moc"
