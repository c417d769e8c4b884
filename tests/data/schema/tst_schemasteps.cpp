// The create-once steps and their markers (server engine; none in file mode),
// the script runner and the table repair.
#include "data/base/ddset.h"
#include "data/services/schema.h"
#include "platform/db/field.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "schemafixture.h"

#include <QApplication>

using namespace data;
using schematest::PostgreSQL;
using schematest::SQLite;
using vcl::PromptKind;

namespace {

// The start-up's schema steps of the company database, in start-up order.
void firstStartSteps() {
  // The markers written by these three calls are the ones listed in firstStartMarkers; the tests
  // check that list after calling this function.
  CreateLogListView();
  UpgradeAccessAndHotelTables();
  CreateFrameworkTables();
}

// The tables firstStartCreatesFrameworkObjects drops before the first start and expects back
// afterwards; an empty column list from columns() counts as a missing table.
const QStringList FrameworkTables = {"FORMLAR",   "FORMDETAY", "TDMENU",
                                     "TDCONNSTR", "ERISIM",    "OTEL"};

const QStringList OtelLaterColumns = {"OTELADI", "UNVAN", "ADRES", "VD",      "VDNO",
                                      "TEL",     "FAX",   "CEP",   "YETKILI", "KISISAYI"};

// Every marker the first start writes.
QList<QPair<QString, QString>> firstStartMarkers() {
  QList<QPair<QString, QString>> markers = {
      {MarkerSectionUpdate, "LOGLISTESI 2 Olusturuldu"},
      {MarkerSectionUpdate, AccessTableMarker},
      {MarkerSectionColumns, "USER USERID Eklendi"},
  };
  // Only five of the six FrameworkTables get a Tables-section marker here; ERISIM is not in this
  // list.
  for (const char *t : {"FORMLAR", "FORMDETAY", "TDMENU", "TDCONNSTR", "OTEL"})
    markers.append({MarkerSectionTables, QString(t) + " Olusturuldu"});
  // Each of the ten later OTEL columns has its own Columns marker, so a full first start is
  // checked against 3 + 5 + 10 = 18 markers.
  for (const QString &c : OtelLaterColumns)
    markers.append({MarkerSectionColumns, "OTEL " + c + " Eklendi"});
  return markers;
}

void setTechnicalErrors(bool on) {
  // Writes "1" or "0" to the workstation setting; failedStepIsRetried turns it on to make every
  // failing statement raise an error message, and off again for the silent runs.
  WritePcConfig("Database Islemleri", "Teknik Hata Mesajlarini Uyar", on ? "1" : "0");
}

} // namespace

class TestSchema : public QObject {
  Q_OBJECT

private slots:
  // Resets the global flag before each test so no test inherits the value another one left behind.
  void init() { SqlServerMode = false; }

  // A company database without the framework objects (as an older one):
  // the first start creates them and sets every marker; the second start
  // runs no DDL at all.
  void firstStartCreatesFrameworkObjects() {
    // Rebuilds an older company database: the view, all six framework tables and the USERID column
    // go, and the S row is inserted without a USERID so the step must fill one in.
    SCHEMA_MODULE(m, PostgreSQL);
    m.module.DB->exec("DROP VIEW LOGLISTESI");
    for (const QString &t : FrameworkTables)
      m.module.DB->exec("DROP TABLE [" + t + "]");
    m.module.DB->exec("ALTER TABLE [USER] DROP COLUMN USERID");
    m.module.DB->exec("INSERT INTO [USER] (KODU, ADI) VALUES ('S', 'Supervisor')");
    QVERIFY(!m.hasColumn("USER", "USERID"));

    // No expectations are queued, so verifyDone fails if the steps raise any prompt.
    vcl::ScriptedResponder prompts; // errors are silent by default
    firstStartSteps();
    QVERIFY(prompts.verifyDone());

    for (const QString &t : FrameworkTables)
      QVERIFY2(!m.module.DB->columns(t).isEmpty(), qPrintable(t));
    QCOMPARE(m.column("FORMDETAY", "CAPTION").type, QString("NVARCHAR(255)"));
    QCOMPARE(m.column("FORMDETAY", "LVERIKAYNAGI").type, QString("NVARCHAR(100)"));
    QCOMPARE(m.column("FORMLAR", "EFILTER").type, QString("NVARCHAR(150)"));
    for (const char *column : {"RDBDDIZAYN", "DBDDIZAYN", "ETIKETPASIF"})
      QVERIFY2(m.hasColumn("FORMLAR", column), column);
    QCOMPARE(m.column("TDMENU", "KOMUT").type, QString("NVARCHAR(200)"));
    // A new OTEL has OTELADI of 50; the later column step leaves it so.
    QCOMPARE(m.column("OTEL", "OTELADI").size, 50);
    QVERIFY(m.hasColumn("USER", "USERID"));
    QVERIFY(m.value("SELECT USERID FROM [USER] WHERE KODU = 'S'").toInt() > 0);
    // A LOG row read back through LOGLISTESI checks that the recreated view returns the LOG's USER
    // value under the KULLANICI column.
    m.module.DB->exec("INSERT INTO [LOG] (ISLEM, [USER]) VALUES ('EKLE', 'S')");
    QCOMPARE(m.value("SELECT KULLANICI FROM LOGLISTESI").toString(), QString("S"));
    // Keys: the primary key of TDMENU refuses a second row with the same id.
    m.module.DB->exec("INSERT INTO TDMENU (MENUID, CAPTION) VALUES (5, 'A')");
    // The first insert with MENUID 5 succeeds; this second one must raise db::SqlError.
    QVERIFY_THROWS_EXCEPTION(
        db::SqlError, m.module.DB->exec("INSERT INTO TDMENU (MENUID, CAPTION) VALUES (5, 'B')"));

    for (const auto &[section, key] : firstStartMarkers())
      QVERIFY2(m.marker(section, key) == "1", qPrintable(section + " / " + key));
    // takeDdl returns the DDL recorded so far and empties the record, so the call after the second
    // start sees only that start's statements.
    QVERIFY(!m.takeDdl().isEmpty());

    // Clears what the first start cached, so the empty DDL list below comes from the second
    // start's own checks.
    CacheClear();
    firstStartSteps();
    const QStringList ddl = m.takeDdl();
    QVERIFY2(ddl.isEmpty(), qPrintable(ddl.join("\n")));
  }

  // On the database the script made, the steps find every object in place:
  // markers set, nothing shown.
  void freshDatabaseNeedsNothing() {
    SCHEMA_MODULE(m, PostgreSQL);
    vcl::ScriptedResponder prompts;
    firstStartSteps();
    QVERIFY(prompts.verifyDone());
    for (const auto &[section, key] : firstStartMarkers())
      QVERIFY2(m.marker(section, key) == "1", qPrintable(section + " / " + key));
  }

  void oldHotelTableGainsColumns() {
    SCHEMA_MODULE(m, PostgreSQL);
    // Replaces OTEL with a two-column table holding one row, so the upgrade must add all ten later
    // columns to a table that already has data.
    m.module.DB->exec("DROP TABLE [OTEL]");
    m.module.DB->exec("CREATE TABLE [OTEL] ([OTEL] NVARCHAR(50) NOT NULL, [ODASAYI] INT)");
    m.module.DB->exec("INSERT INTO OTEL (OTEL, ODASAYI) VALUES ('MERKEZ', 40)");
    UpgradeAccessAndHotelTables();
    const db::ColumnInfo name = m.column("OTEL", "OTELADI");
    // An added OTELADI is NVARCHAR(20), unlike the 50 of a freshly created OTEL checked in
    // firstStartCreatesFrameworkObjects.
    QCOMPARE(name.type, QString("NVARCHAR(20)"));
    QCOMPARE(name.size, 20);
    QCOMPARE(m.column("OTEL", "UNVAN").size, 100);
    QCOMPARE(m.column("OTEL", "FAX").size, 20);
    QCOMPARE(m.column("OTEL", "YETKILI").size, 30);
    QCOMPARE(m.column("OTEL", "KISISAYI").type, QString("INTEGER"));
    // The value 40 in ODASAYI survives, showing the upgrade alters the table rather than
    // rebuilding it.
    QCOMPARE(m.value("SELECT ODASAYI FROM OTEL WHERE OTEL = 'MERKEZ'").toInt(), 40);
    QCOMPARE(m.marker(MarkerSectionColumns, "OTEL OTELADI Eklendi"), QString("1"));
  }

  // A step that fails keeps its marker "0" and runs again next time; with
  // "Teknik Hata Mesajlarini Uyar" its errors are shown.
  void failedStepIsRetried_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("errors"); // statements of the step
    QTest::newRow("table") << 0 << MarkerSectionTables << "SCHEMA_YENI Olusturuldu" << 2;
    QTest::newRow("column") << 1 << MarkerSectionColumns << "SCHEMA_YENI ADI Eklendi" << 1;
    QTest::newRow("view") << 2 << MarkerSectionUpdate << "SCHEMA_GORUNUM 1 Olusturuldu" << 1;
  }
  void failedStepIsRetried() {
    QFETCH(int, step);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, errors);
    SCHEMA_MODULE(m, PostgreSQL);
    // While broken is true each step must fail: the table step gets an unknown column type, and
    // the column and view steps find no SCHEMA_YENI table.
    bool broken = true;
    const auto run = [&] {
      switch (step) {
      case 0:
        CreateTableOnce("SCHEMA_YENI", "ID",
                        broken ? "[ID] [int] NOT NULL , [ADI] [nosuchtype] NULL ) ON [PRIMARY]"
                               : "[ID] [int] NOT NULL , [ADI] [nvarchar] (20) NULL ) ON [PRIMARY]");
        break;
      case 1:
        // SCHEMA_YENI is created only on the third run, after broken turns false, so the two
        // earlier runs fail for want of the table.
        if (!broken)
          m.module.DB->exec("CREATE TABLE SCHEMA_YENI (ID INT)");
        AddColumnOnce("SCHEMA_YENI", "ADI", "NVARCHAR(20)");
        break;
      default:
        if (!broken)
          m.module.DB->exec("CREATE TABLE SCHEMA_YENI (ID INT)");
        CreateViewOnce("1", "SCHEMA_GORUNUM", "SELECT ID FROM SCHEMA_YENI", false, false);
      }
    };

    {
      vcl::ScriptedResponder prompts; // silent: the status line only
      run();
      QVERIFY(prompts.verifyDone());
    }
    // A failed step leaves its marker at "0", so the next call runs it again.
    QCOMPARE(m.marker(section, key), QString("0"));

    setTechnicalErrors(true);
    {
      vcl::ScriptedResponder prompts;
      // One OK answer is queued per failing statement; verifyDone fails if the step shows more or
      // fewer messages.
      for (int i = 0; i < errors; ++i)
        prompts.expect(PromptKind::Message, vcl::mrOk);
      run();
      QVERIFY(prompts.verifyDone());
      // Every message the step raised must be of the Error type.
      for (const vcl::PromptRequest &r : prompts.requests())
        QCOMPARE(r.type, vcl::MessageType::Error);
    }
    QCOMPARE(m.marker(section, key), QString("0"));

    setTechnicalErrors(false);
    broken = false;
    run();
    QCOMPARE(m.marker(section, key), QString("1"));
    // For the view step (step 2) the view itself is checked; for the other steps it is the table.
    QVERIFY(!m.module.DB->columns(step == 2 ? "SCHEMA_GORUNUM" : "SCHEMA_YENI").isEmpty());
  }

  // In file-engine mode no step runs: not a statement, not a marker.
  void fileEngineRunsNothing() {
    SCHEMA_MODULE(m, SQLite);
    // TDMENU is dropped first, so CreateTableOnce would have real work to do if it ran; executed
    // is cleared to ignore the fixture's own statements.
    m.module.DB->exec("DROP TABLE [TDMENU]");
    m.executed.clear();
    vcl::ScriptedResponder prompts;
    firstStartSteps();
    CreateTableOnce("TDMENU", "MENUID", "[MENUID] [int] NOT NULL ) ON [PRIMARY]");
    AddColumnOnce("OTEL", "YENIALAN", "INT");
    CreateViewOnce("1", "SCHEMA_GORUNUM", "SELECT OTEL FROM OTEL", true, true);
    InitSetupDatabase();
    // CreateSqlDatabase returns false in file mode.
    QVERIFY(!CreateSqlDatabase("SCHEMA_X"));
    QVERIFY(prompts.verifyDone());
    QVERIFY2(m.executed.isEmpty(), qPrintable(m.executed.join("\n")));
    QVERIFY(m.module.DB->columns("TDMENU").isEmpty());
    // No marker rows appear in any section whose name starts with Guncelleme.
    QCOMPARE(m.value("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR LIKE 'Guncelleme%'").toInt(), 0);
  }

  // Batches end at lines that are GO; a failing batch is reported and the
  // others run, the last one without a closing GO too.
  void scriptRunsEveryBatch_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void scriptRunsEveryBatch() {
    QFETCH(int, engine);
    SCHEMA_MODULE(m, engine);
    const QString path = m.folder.filePath("script.sql");
    // Four batches: the second inserts into the missing SCHEMA_YOK and fails, the third ends at a
    // GO followed by two blanks, and the fourth has no closing GO.
    QVERIFY(vcl::writeTextFile(path, "CREATE TABLE SCHEMA_BETIK (ID INT, ADI NVARCHAR(20))\r\n"
                                     "GO\r\n"
                                     "INSERT INTO SCHEMA_YOK (ID) VALUES (1)\r\n"
                                     "GO\r\n"
                                     "INSERT INTO SCHEMA_BETIK (ID, ADI) VALUES (1, 'ILK')\r\n"
                                     "GO  \r\n"
                                     "INSERT INTO SCHEMA_BETIK (ID, ADI) VALUES (2, 'SON')\r\n"));
    {
      vcl::ScriptedResponder prompts;
      // The failing batch raises a single message naming SCHEMA_YOK; the other batches still run,
      // giving the two rows checked below.
      prompts.expectMessage(vcl::mrOk, "SCHEMA_YOK");
      RunSqlScriptFile(path, nullptr, true);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(m.value("SELECT COUNT(*) FROM SCHEMA_BETIK").toInt(), 2);
    QCOMPARE(m.value("SELECT ADI FROM SCHEMA_BETIK WHERE ID = 2").toString(), QString("SON"));
    {
      vcl::ScriptedResponder prompts; // errors not shown: the table exists now, the rest runs
      // On the second run both the CREATE TABLE and the SCHEMA_YOK batches fail without showing
      // anything, and the two inserts run again: 2 + 2 = 4 rows.
      RunSqlScriptFile(path, m.module.DB, false);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(m.value("SELECT COUNT(*) FROM SCHEMA_BETIK").toInt(), 4);
  }

  // The repair adds the columns the dataset's fields expect, with the
  // engine's types, and opens the dataset.
  void repairAddsMissingColumns_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void repairAddsMissingColumns() {
    QFETCH(int, engine);
    SCHEMA_MODULE(m, engine);
    // The table starts with KODU alone, so the other seven stored fields have no column and the
    // open fails.
    m.module.DB->exec("CREATE TABLE SCHEMA_ONARIM (KODU NVARCHAR(10))");
    m.module.DB->exec("INSERT INTO SCHEMA_ONARIM (KODU) VALUES ('A1')");
    TDDSet ds;
    ds.setConnection(m.module.DB);
    ds.setETableName("SCHEMA_ONARIM");
    ds.addField("KODU", db::FieldType::String, 10);
    ds.addField("ADI", db::FieldType::String, 40);
    ds.addField("ADET", db::FieldType::Integer);
    ds.addField("TUTAR", db::FieldType::Currency);
    ds.addField("AKTIF", db::FieldType::Boolean);
    ds.addField("NOTLAR", db::FieldType::Memo);
    ds.addField("TARIH", db::FieldType::DateTime);
    ds.addField("ORAN", db::FieldType::BCD);
    ds.addField("HESAP", db::FieldType::Float, 0, db::FieldKind::Calculated);
    QVERIFY_THROWS_EXCEPTION(std::exception, ds.open());
    {
      vcl::ScriptedResponder prompts;
      // The BCD field ORAN has no column type in the repair; it raises this message and then
      // throws, so the dataset stays closed.
      prompts.expectMessage(vcl::mrOk, "Bu Alan Tipi Bulunamadı; Field Name :ORAN");
      QVERIFY_THROWS_EXCEPTION(std::exception, SyncTableToDataSet(&ds)); // ORAN is still missing
      QVERIFY(prompts.verifyDone());
    }
    ds.removeField(ds.fieldByName("ORAN"));
    // With ORAN gone, every remaining stored field can be mapped, so the repair adds the columns
    // and opens the dataset.
    SyncTableToDataSet(&ds);
    QVERIFY(ds.active());
    QCOMPARE(ds.fieldByName("KODU")->asString(), QString("A1"));
    QVERIFY(!m.hasColumn("SCHEMA_ONARIM", "HESAP"));
    QVERIFY(!m.hasColumn("SCHEMA_ONARIM", "ORAN"));
    // An empty type means only the column's presence is checked: on SQLite, ADI and NOTLAR are not
    // compared by type.
    const QString expected[][2] = {{"ADI", engine == PostgreSQL ? "NVARCHAR(40)" : ""},
                                   {"ADET", "INTEGER"},
                                   {"TUTAR", "FLOAT"},
                                   {"AKTIF", "BIT"},
                                   {"NOTLAR", engine == PostgreSQL ? "NTEXT" : ""},
                                   {"TARIH", "DATETIME"}};
    for (const auto &[name, type] : expected) {
      QVERIFY2(m.hasColumn("SCHEMA_ONARIM", name), qPrintable(name));
      if (!type.isEmpty())
        QCOMPARE(m.column("SCHEMA_ONARIM", name).type, type);
    }
    // After the repair the shared query holds no table name.
    QCOMPARE(FSDM->q->eTableName(), QString());
  }

  // A missing table (of a dataset with a command text only): No leaves it
  // missing and the error reaches the caller; Yes creates it from the
  // dataset's fields.
  void repairOfMissingTable() {
    SCHEMA_MODULE(m, PostgreSQL);
    TDDSet ds;
    ds.setConnection(m.module.DB);
    ds.setCommandText("SELECT * FROM SCHEMA_EKSIK");
    // The dataset has a command text but no table name, so the repair must take the table name
    // SCHEMA_EKSIK from the command text.
    ds.setENotClrCT(true);
    ds.addField("KODU", db::FieldType::String, 10);
    ds.addField("ADET", db::FieldType::Integer);
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrNo, "Belirtilen Table Yok Yaratılsın mı ?");
      // Answering No creates nothing, and the original open error reaches the caller.
      QVERIFY_THROWS_EXCEPTION(std::exception, SyncTableToDataSet(&ds));
      QVERIFY(prompts.verifyDone());
      // The first prompt names the missing table.
      QVERIFY(prompts.requests().value(0).text.contains("SCHEMA_EKSIK"));
    }
    QVERIFY(m.module.DB->columns("SCHEMA_EKSIK").isEmpty());
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrYes, "Belirtilen Table Yok Yaratılsın mı ?");
      // Answering Yes creates the table from the two fields and opens the dataset.
      SyncTableToDataSet(&ds);
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(ds.active());
    QCOMPARE(m.column("SCHEMA_EKSIK", "KODU").type, QString("NVARCHAR(10)"));
    QCOMPARE(m.column("SCHEMA_EKSIK", "ADET").type, QString("INTEGER"));
  }
};

int main(int argc, char **argv) {
  // The platform must be chosen before QApplication is constructed; offscreen lets the widgets run
  // without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestSchema test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_schemasteps.moc"
