// The shared module's start-up on an empty company database, on both
// engines: the currency row, the program date, the program-wide settings,
// the folders; a second start adds nothing; an error ends the start-up.
#include "data/base/databaseini.h"
#include "data/base/fsdm_styles.h"
#include "data/forms/fdysec.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/schema.h"
#include "platform/excel/scexcelexport.h"
#include "platform/vcl/modalresult.h"
#include "settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Points the command-line parameters at the module's company and folder while it exists; the
// destructor clears them so later tests start without them.
struct StartUp {
  settingstest::Module module;
  explicit StartUp(testsupport::CompanyDb::Engine engine) : module(engine) {
    data::setCommandLineParameters(settingstest::startUpParameters(module.company, module.folder));
  }
  ~StartUp() { data::setCommandLineParameters(std::nullopt); }

  // A new shared module that runs the start-up.
  void start() {
    // The old module is destroyed before the new one is made, so each start runs DataModuleCreate
    // on a fresh TFSDM.
    module.fsdm.reset();
    module.fsdm = std::make_unique<TFSDM>();
    module.fsdm->DataModuleCreate();
  }
};

} // namespace

// Slots run once per engine row. Those that need one engine read the row with QFETCH_GLOBAL and
// skip the rest.
class TestStartUp : public QObject {
  Q_OBJECT

private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void firstStartOnAnEmptyDatabase() {
    const auto engine = settingstest::currentEngine();
    if (engine == testsupport::CompanyDb::Engine::PostgreSQL)
      SANTRAL_REQUIRE_PG();
    StartUp s(engine);
    QVERIFY2(s.module.company.ok(), qPrintable(s.module.company.error()));
    data::WindowsUserName.clear();
    s.start();
    settingstest::Module &m = s.module;
    QVERIFY(m.db().isOpen());

    QCOMPARE(m.rows("SELECT KODU,ADI FROM DOVIZ"), QStringList{"TL|TURK LIRASI"});
    const QStringList dates = m.rows("SELECT TARIH FROM PTARIH");
    QCOMPARE(dates.size(), 1);
    QCOMPARE(dates.first().left(10), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(m.count("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'"), 1);

    // Rows come back as SECTION|KEY|VALUE and are checked with contains, so other rows may also
    // exist. fromUtf8 keeps the Turkish letters in some keys.
    const QStringList settings =
        m.rows("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME='SANTRAL'");
    for (const char *row :
         {"Rapor Tasarım|Raporlarken SQL i Filitreleri ile Birlikte Göster|0",
          "Sistem|Ozel Yetkiniz Yok Mesajı|", "Sistem|Parametreleri Hafızada Tut|1",
          "DataSet|Listelerde Std Kayit Sayisi|1000", "Sistem|Form Adı Kaydet Modu|0",
          "Genel Tanimlar|Mizanda Bakiye Sutunlarini Fark Alarak Hesapla|0",
          "Rapor Tasarim|Ekran Ciktisina Mudahale Edilemesin|1",
          "Sistem|MDI Sistem Std Olarak Aktif|1", "Sistem|Log Tutma Aktif|1", "TL|TL Std Kusurat|2",
          "TL|TL Kodu|TL", "Sistem|UZUNSQL Log tutma aktif|0", "Gorunum|Std Formda Yazi Fontu|9"})
      QVERIFY2(settings.contains(QString::fromUtf8(row)), row);

    for (const char *folder : {"RPR", "TSR", "Users"})
      QVERIFY2(QDir(m.folder.filePath(folder)).exists(), folder);
    QVERIFY(!data::WindowsUserName.isEmpty() || qEnvironmentVariableIsEmpty("USER"));
    // Program-wide values come from the settings just written: 'Parametreleri Hafızada Tut' 1,
    // 'Listelerde Std Kayit Sayisi' 1000 and 'TL Kodu' TL.
    QVERIFY(data::ParameterCacheOn);
    QCOMPARE(data::ListRowLimit, QString("1000"));
    QCOMPARE(data::TlCode, QString("TL"));
    QVERIFY(m.fsdm->cxStyleEven->Font().bold());
    // The point size of 9 comes from 'Std Formda Yazi Fontu'.
    QCOMPARE(m.fsdm->cxStyleOdd->Font().pointSize(), 9);
    QVERIFY(!m.fsdm->cxLocalizer1->Active); // no DB/Turkce.ini
    // The menu file sits in MNU under the computer's name, and that folder is made too.
    QCOMPARE(data::MenuFile, m.folder.filePath("MNU/" + data::ComputerName() + ".MNU"));
    QVERIFY(QDir(m.folder.filePath("MNU")).exists());

    // A second start finds everything in place.
    s.start();
    QCOMPARE(m.rows("SELECT KODU,ADI FROM DOVIZ"), QStringList{"TL|TURK LIRASI"});
    QCOMPARE(m.count("SELECT COUNT(*) FROM PTARIH"), 1);
    QCOMPARE(m.count("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'"), 1);
    m.fsdm->tDoviz->open();
    QCOMPARE(m.fsdm->tDoviz->recordCount(), 1);
  }

  // Settings written after the first start take effect on the second. Font 11 applies to even and
  // odd rows, 'Koyu Yazi' 0 makes odd rows not bold, dark lists make content bold, and Excel
  // backgrounds off give white.
  void settingsShapeTheStyles() {
    const auto engine = settingstest::currentEngine();
    if (engine == testsupport::CompanyDb::Engine::PostgreSQL)
      SANTRAL_REQUIRE_PG();
    StartUp s(engine);
    QVERIFY2(s.module.company.ok(), qPrintable(s.module.company.error()));
    s.start();
    data::WriteConfig("Gorunum", "Std Formda Yazi Fontu", "11");
    data::WriteConfig("Gorunum", "Std Formda Koyu Yazi", "0");
    data::WriteConfig("Sistem", "Ekranda Listeler Koyu Formatta Gorunsun", "1");
    data::WriteConfig("Excel", "Excelde Background Renkleri Kullan", "0");
    // An empty DB/Turkce.ini is enough to turn the localizer on with locale 1055.
    QDir().mkpath(s.module.folder.filePath("DB"));
    QFile turkish(s.module.folder.filePath("DB/Turkce.ini"));
    QVERIFY(turkish.open(QIODevice::WriteOnly));
    turkish.close();
    s.start();
    TFSDM *fsdm = s.module.fsdm.get();
    QCOMPARE(fsdm->cxStyleEven->Font().pointSize(), 11);
    QCOMPARE(fsdm->cxStyleOdd->Font().pointSize(), 11);
    QVERIFY(!fsdm->cxStyleOdd->Font().bold());
    QVERIFY(fsdm->cxStyleCOntent->Font().bold());
    QCOMPARE(fsdm->ExcelRpr->BorderData.backColor, QColor(Qt::white));
    QCOMPARE(fsdm->ExcelRpr->BorderSummary.backColor, QColor(Qt::white));
    QVERIFY(fsdm->cxLocalizer1->Active);
    QCOMPARE(fsdm->cxLocalizer1->Locale, 1055);
    QCOMPARE(QFileInfo(fsdm->cxLocalizer1->FileName).fileName(), QString("Turkce.ini"));
  }

  // An older database with duplicated settings: the start-up merges them into
  // the row written last and adds the unique key; several program dates
  // become one with the latest date.
  void upgradeMergesDuplicates() {
    SETTINGS_MODULE(m);
    // Without the unique index, duplicate settings can be inserted as an older database would hold
    // them.
    m.db().exec("DROP INDEX IX_CONFIG_KEY");
    for (const char *value : {"eski", "orta", "yeni"})
      m.db().exec(QString("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                          "('SANTRAL','Genel','Ortak Anahtar','%1')")
                      .arg(value));
    // Same key in capitals, inserted last: its 'en yeni' is the value that survives, so keys are
    // matched regardless of case within one program.
    m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('SANTRAL','GENEL','ORTAK ANAHTAR','en yeni')");
    m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('DIGER','Genel','Ortak Anahtar','başka program')");
    // The later date is inserted first, yet 2026-03-05 is the one that remains.
    m.db().exec("INSERT INTO PTARIH (TARIH) VALUES ('2026-03-05 00:00:00')");
    m.db().exec("INSERT INTO PTARIH (TARIH) VALUES ('2026-03-01 00:00:00')");

    data::EnsureOneRowPerSetting();

    QCOMPARE(m.rows("SELECT PROGNAME,VALUESTR FROM CONFIG WHERE KEYNAME LIKE '%Anahtar' OR "
                    "KEYNAME LIKE '%ANAHTAR' ORDER BY PROGNAME"),
             QStringList({"DIGER|başka program", "SANTRAL|en yeni"}));
    QCOMPARE(m.rows("SELECT TARIH FROM PTARIH").size(), 1);
    QCOMPARE(m.rows("SELECT TARIH FROM PTARIH").value(0).left(10), QString("2026-03-05"));
    // A lowercase copy of the key is refused once the index is back, so the new key ignores case
    // too.
    QVERIFY_THROWS_EXCEPTION(
        db::SqlError, m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                                  "VALUES ('SANTRAL','genel','ortak anahtar','x')"));
    data::EnsureOneRowPerSetting(); // a second run changes nothing
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG WHERE PROGNAME='SANTRAL'"), 1);
  }

  // A connection that cannot be opened at start-up is said once: the
  // database choice opens naming the reason; cancelling it ends the program
  // before any step that needs the database, as one that cannot start.
  void brokenConnectionOneMessage_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("message");    // a message before the choice
    QTest::addColumn<QStringList>("reason"); // parts of the choice's text
    // Nothing answers at port 1. The reason names the server and port and shows the database name
    // as otel.
    QTest::newRow("server down")
        << QByteArray("[Database]\nSQL Server 2000=1\n[SQL Server Params]\nServer "
                      "Name=127.0.0.1,1\nLogin Name=sa\nDatabase Name=OTEL\n")
        << QStringList() << ""
        << QStringList{"Veritabanına bağlanılamadı. Sunucu: 127.0.0.1, port: 1, veritabanı: otel\n",
                       "127.0.0.1"};
    // With no ini, an unknown file on the command line first shows the usage message, then the
    // choice says no database is chosen.
    QTest::newRow("file name mistyped on the command line")
        << QByteArray() << QStringList({"YOK.MDB"}) << "Database db\\korvane.mdb seklinde"
        << QStringList{"Veritabanına bağlanılamadı.", "Veritabanı seçilmemiş."};
    // For the file engine, the missing file's path appears in the reason with forward slashes.
    QTest::newRow("file engine, file gone")
        << QByteArray("[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\YOK.MDB\n")
        << QStringList() << "" << QStringList{"Veritabanı dosyası bulunamadı: ", "/DB/YOK.MDB"};
  }
  void brokenConnectionOneMessage() {
    QFETCH_GLOBAL(int, engine);
    // These cases need no company database, so only the SQLite row runs.
    if (engine != int(testsupport::CompanyDb::Engine::SQLite))
      QSKIP("no database of the engine is used");
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, parameters);
    QFETCH(QString, message);
    QFETCH(QStringList, reason);
    testsupport::TempProgramFolder folder;
    settingstest::resetProgramValues(false);
    data::DatabaseName.clear();
    // SystemLanguageCheck returns true within this scope, so the Turkish texts are the ones
    // expected.
    const vcl::HookReplacement turkish(data::SystemLanguageCheck, [] { return true; });
    if (!ini.isEmpty()) {
      QFile file(folder.filePath("Database.Ini"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(ini);
    }
    data::setCommandLineParameters(parameters);
    data::WindowsUserName.clear();
    {
      TFSDM fsdm;
      vcl::ScriptedResponder prompts;
      if (!message.isEmpty())
        prompts.expectMessage(vcl::mrOk, message);
      prompts.expectMessage(vcl::mrCancel, "Database Operations");
      QVERIFY_THROWS_EXCEPTION(data::EProgramEnd, fsdm.DataModuleCreate());
      QVERIFY(prompts.verifyDone());
      // One prompt is the choice; a second appears only when a message comes first, so the
      // connection failure is shown once.
      QCOMPARE(prompts.requests().size(), message.isEmpty() ? 1 : 2);
      const vcl::PromptRequest &choice = prompts.requests().last();
      QCOMPARE(choice.title, QString("Database Operations"));
      for (const QString &part : reason)
        QVERIFY2(choice.text.contains(part), qPrintable(choice.text));
    }
    QCOMPARE(data::ProgramEndStatus(), data::ProgramCannotStart);
    data::setCommandLineParameters(std::nullopt);
    // Clears the end request so later tests start normally.
    data::resetProgramEndRequested();
    QVERIFY(data::WindowsUserName.isEmpty()); // nothing after the connection ran
  }

  // The demo database cannot be made (no script, or a batch of the script
  // fails): the choice names why, a failed batch is shown as the "Create"
  // button shows it; the half-made database is neither kept nor recorded,
  // and no table lands in the server's maintenance database.
  void failedDemoEndsInTheChoice_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("no script") << QByteArray();
    QTest::newRow("a failed batch")
        << QByteArray("CREATE DATABASE [OTELADI]\nGO\nUSE [OTELADI]\nGO\n"
                      "CREATE TABLE [dbo].[CONFIG] ([A] [int] NULL)\nGO\n"
                      "CREATE TABLE [dbo].[BROKEN] ([A] [int] NULL,\nGO\n");
  }
  void failedDemoEndsInTheChoice() {
    QFETCH(QByteArray, script);
    QFETCH_GLOBAL(int, engine);
    // Only the PostgreSQL row runs, and it needs a reachable server.
    if (engine != int(testsupport::CompanyDb::Engine::PostgreSQL))
      QSKIP("a server engine case");
    SANTRAL_REQUIRE_PG();
    testsupport::CompanyDb server(testsupport::CompanyDb::Engine::PostgreSQL);
    QVERIFY2(server.ok(), qPrintable(server.error()));
    db::Connection master;
    master.setConnectionString(
        data::SqlServerListingConnectionString(server.user(), server.password(), server.server()));
    // A leftover sefrodemo from an earlier run is dropped first, so the final count starts from
    // zero.
    master.exec("DROP DATABASE IF EXISTS sefrodemo WITH (FORCE)");
    // Counts the public tables in the maintenance database, or -1 when the query returns no row.
    const auto maintenanceTables = [&master] {
      QSqlQuery q = master.exec("SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'public'");
      return q.next() ? q.value(0).toInt() : -1;
    };
    const int tablesBefore = maintenanceTables();

    testsupport::TempProgramFolder folder;
    settingstest::resetProgramValues(true);
    data::DatabaseName.clear();
    const vcl::HookReplacement turkish(data::SystemLanguageCheck, [] { return true; });
    data::setCommandLineParameters(QStringList());
    {
      QFile file(folder.filePath("Database.Ini"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      // The ini gives the server and login but no Database Name, so the start-up turns to the demo
      // database.
      file.write("[Database]\nSQL Server 2000=1\n[SQL Server Params]\nServer Name=" +
                 server.server().toUtf8() + "\nLogin Name=" + server.user().toUtf8() + "\n");
    }
    data::WriteDatabaseIniSecret("SQL Server Params", "Numeric Pswd Encrypted", server.password());
    // In the failing script, the CONFIG batch is valid but the BROKEN table lacks its closing
    // parenthesis, so that batch fails.
    if (!script.isEmpty()) {
      QDir(folder.path()).mkpath("DB");
      QFile file(folder.filePath("DB/dbscript.sql"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(script);
    }
    {
      TFSDM fsdm;
      vcl::ScriptedResponder prompts;
      if (!script.isEmpty())
        prompts.expectMessage(vcl::mrOk, "Error. Command : CREATE TABLE [dbo].[BROKEN]");
      // Then the choice names why the demo could not be used.
      prompts.expectMessage(vcl::mrCancel, "Demo veritabanı SEFRODEMO kullanılamadı");
      QVERIFY_THROWS_EXCEPTION(data::EProgramEnd, fsdm.DataModuleCreate());
      QVERIFY(prompts.verifyDone());
    }
    data::setCommandLineParameters(std::nullopt);
    data::resetProgramEndRequested();
    // The demo database's name is not written to Database.Ini.
    QVERIFY(data::ReadDatabaseIni(data::IniSectionSqlParams, data::IniKeyDatabaseName).isEmpty());
    QCOMPARE(maintenanceTables(), tablesBefore);
    QSqlQuery demo = master.exec("SELECT COUNT(*) FROM pg_database WHERE datname = 'sefrodemo'");
    QVERIFY(demo.next());
    QCOMPARE(demo.value(0).toInt(), 0);
  }

  // Without a usable database the choice opens; cancelling it ends the
  // program. An error that escapes a step is shown and ends the start-up.
  void cancelledChoiceEndsTheStartUp() {
    QFETCH_GLOBAL(int, engine);
    if (engine != int(testsupport::CompanyDb::Engine::SQLite))
      QSKIP("one engine is enough");
    // An empty program folder with no ini leaves no usable database, so the choice opens.
    testsupport::TempProgramFolder folder;
    settingstest::resetProgramValues(false);
    data::WindowsUserName.clear();
    // The same module runs the start-up twice.
    TFSDM fsdm;
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrCancel, "Database Operations");
      QVERIFY_THROWS_EXCEPTION(data::EProgramEnd, fsdm.DataModuleCreate());
      QVERIFY(prompts.verifyDone());
    }
    // Cancelling sets the end request, which is reset before the second run.
    QVERIFY(data::ProgramEndRequested());
    data::resetProgramEndRequested();

    {
      // The end handler now throws. The error is shown as a message and DataModuleCreate returns
      // without throwing.
      const vcl::HookReplacement closing(data::ProgramEndHandler,
                                         [] { throw vcl::Exception("Program kapatılıyor"); });
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrCancel, "Database Operations");
      prompts.expectMessage(vcl::mrOk, "Program kapatılıyor");
      fsdm.DataModuleCreate();
      QVERIFY(prompts.verifyDone());
    }
    data::resetProgramEndRequested();
    QVERIFY(data::WindowsUserName.isEmpty()); // step 5 skipped
    // The RPR folder is not made, so no later step ran.
    QVERIFY(!QDir(folder.filePath("RPR")).exists());
  }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
