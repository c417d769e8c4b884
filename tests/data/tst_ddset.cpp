// TDDSet and TKorvaneDB on SQLite and PostgreSQL: the built SELECT, the
// command text's life, guards, numbering, NULL to zero, branches, audit rows
// and missing columns.
#include "data/base/ddset.h"
#include "data/base/korvanedb.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/platform/db/tst_dataset_fixture.h"

#include <QCoreApplication>

using db::FieldType;

namespace {
// Name of the PostgreSQL database that initTestCase recreates once and that DSTEST_CONNECT uses on
// the PostgreSQL rows.
const QString kPgDatabase = QStringLiteral("santral_ds_ddset");

// One LOG row as logRows reads it, with the fields in the order of that SELECT's columns: USER,
// ISLEM, TABLE, KAYITNO, DEGISIKLIK, ICERIK1.
struct LogRow {
  QString user, islem, table, kayitNo, degisiklik, icerik;
};
} // namespace

// Each test function runs once for each engine row that initTestCase_data supplies. Tests that
// call connect() rebuild USER, SAYACLAR and LOG first, so every such test starts from the same
// three users, no counters and no audit rows.
class TestDDSet : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Shared by every test. It is opened only through connect() and closed in cleanup, so tests that
  // only build text, such as thirtyCharactersAreBracketed and tableNameFind, never touch the
  // database.
  TKorvaneDB conn_;

  // Leaves the user code and branch empty, so audit rows and branch filling stay off unless a test
  // sets them. The USER table gets columns of each kind the dataset treats differently: text,
  // integer, float, bit, exact decimal, image and long text.
  void connect() {
    DSTEST_CONNECT(conn_, dir_, kPgDatabase);
    // noAuditWithoutUserOrForAFailedChange relies on the user code starting empty: with no user, a
    // post writes no LOG row.
    conn_.setEUserCode(QString());
    conn_.setESUBEID(QString());
    dstest::recreateTable(
        conn_, QStringLiteral("USER"),
        QStringLiteral("CREATE TABLE [USER] ([KODU] NVARCHAR(15) NOT NULL PRIMARY KEY, "
                       "[ADI] NVARCHAR(30), [SIFRESI] NVARCHAR(30), [SUBEID] INT, [YAS] INT, "
                       "[ORAN] FLOAT, [AKTIF] BIT, [ODAID] INT, [TUTAR] NUMERIC(12,2), "
                       "[RESIM] IMAGE, [NOTLAR] NTEXT)"));
    // Branches come out as A=1, B=2, C=1, so SUBEID = 1 matches two rows and SUBEID = 2 matches
    // one. The row counts in builtSelect_data are worked from these. YAS, ORAN, AKTIF and TUTAR
    // are set on every seeded row; ODAID, RESIM and NOTLAR stay NULL.
    for (const auto &[kodu, sube] : {std::pair{"A", 1}, {"B", 2}, {"C", 1}})
      conn_.exec(QStringLiteral("INSERT INTO [USER] ([KODU],[ADI],[SIFRESI],[SUBEID],[TUTAR],"
                                "[YAS],[ORAN],[AKTIF]) VALUES (?,?,'gizli',?,5,30,1.5,1)"),
                 {QString::fromLatin1(kodu), QStringLiteral("Adı ") + kodu, sube});
    // Counter table keyed by table name. After a number is drawn, SIRANO holds the next free one:
    // drawing 42 for FIS leaves 43, as newRecordsAreNumbered checks.
    dstest::recreateTable(conn_, QStringLiteral("SAYACLAR"),
                          QStringLiteral("CREATE TABLE [SAYACLAR] ([TABLENAME] NVARCHAR(50) NOT "
                                         "NULL PRIMARY KEY, [SIRANO] INT)"));
    // Audit table. The USER column is NVARCHAR(15), which is why editOfOneFieldIsAudited sees a
    // longer user code cut to 15 characters.
    dstest::recreateTable(
        conn_, QStringLiteral("LOG"),
        QStringLiteral("CREATE TABLE [LOG] ([LOGID] INT IDENTITY(1,1) PRIMARY KEY, "
                       "[TARIH] DATETIME, [SAAT] NVARCHAR(11), [USER] NVARCHAR(15), "
                       "[ISLEM] NVARCHAR(25), [TABLE] NVARCHAR(15), [KAYITNO] NVARCHAR(25), "
                       "[DEGISIKLIK] NVARCHAR(100), [ICERIK1] NTEXT)"));
  }

  void prepare(TDDSet &ds, const QString &table) {
    ds.setConnection(&conn_);
    ds.setETableName(table);
  }

  // Rows are ordered by LOGID so that they come back in the order they were written, for example
  // the insert row before the delete row.
  QList<LogRow> logRows() {
    QList<LogRow> rows;
    QSqlQuery q = conn_.exec(QStringLiteral("SELECT [USER],[ISLEM],[TABLE],[KAYITNO],"
                                            "[DEGISIKLIK],[ICERIK1] FROM [LOG] "
                                            "ORDER BY [LOGID]"));
    while (q.next()) {
      rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                   q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    }
    return rows;
  }

  // 41 is inserted before 7, so the counter must start from the largest key, giving 42, and not
  // from the row inserted last.
  void makeNumbered(const QString &ddl, const QString &table) {
    dstest::recreateTable(conn_, table, ddl);
    conn_.exec(QStringLiteral("INSERT INTO [%1] VALUES (41, 'x')").arg(table));
    conn_.exec(QStringLiteral("INSERT INTO [%1] VALUES (7, 'y')").arg(table));
  }

private slots:
  // engineRows adds one data row per engine, so every test function below runs once on SQLite and
  // once on PostgreSQL.
  void initTestCase_data() { dstest::engineRows(); }
  void initTestCase() {
    // The PostgreSQL database is recreated only when connection info is configured. Without it
    // there is nothing to reset.
    if (!testsupport::pgConnInfo().isEmpty())
      dstest::recreatePgDatabase(kPgDatabase);
  }
  // Before each test on a PostgreSQL row, SANTRAL_REQUIRE_PG is invoked.
  void init() {
    if (dstest::isPg())
      SANTRAL_REQUIRE_PG();
  }
  // Closing after every test makes the next connect() start a fresh session on the current engine.
  void cleanup() { conn_.close(); }

  // Each row sets the dataset properties, the exact SELECT they must build (spaces included) and
  // the row count it returns on the three seeded users.
  void builtSelect_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("distinct");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("filterUser");
    QTest::addColumn<QString>("filterSube");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("rows");
    const QString none;
    // With no TOP value the slot between SELECT and * stays empty, which is why there are two
    // spaces.
    QTest::newRow("table only") << "USER" << none << none << false << none << none << none << 0
                                << none << "SELECT  * FROM [USER]" << 3;
    QTest::newRow("top") << "USER"
                         << "1" << none << false << none << none << none << 0 << none
                         << "SELECT TOP 1  * FROM [USER]" << 1;
    // DISTINCT SUBEID yields the two branches 1 and 2. An ORDER BY clause is followed by a
    // trailing space in the built text.
    QTest::newRow("columns distinct order")
        << "USER" << none << "SUBEID" << true << none << none << none << 0 << "SUBEID"
        << "SELECT DISTINCT SUBEID FROM [USER] ORDER BY SUBEID " << 2;
    // Each condition is wrapped in its own parentheses, joined with "  AND  ", and the whole is
    // wrapped once more. KODU <> 'C' with SUBEID = 1 leaves only A.
    QTest::newRow("filter and branch")
        << "USER" << none << none << false << "KODU <> 'C'" << none << "SUBEID = 1" << 0 << none
        << "SELECT  * FROM [USER] WHERE ( (KODU <> 'C')  AND  (SUBEID = 1) )" << 1;
    // foNotUseSubeFilter drops the branch condition, so KODU <> 'C' keeps A and B: 2 rows.
    QTest::newRow("branch filter off") << "USER" << none << none << false << "KODU <> 'C'" << none
                                       << "SUBEID = 1" << int(TDDSet::foNotUseSubeFilter) << none
                                       << "SELECT  * FROM [USER] WHERE ( (KODU <> 'C') )" << 2;
    // The own filter is kept untrimmed inside its parentheses. The order is own filter, user
    // filter, then branch filter; only A has SUBEID = 1 and is not C.
    QTest::newRow("all three, untrimmed")
        << "USER" << none << none << false << " KODU <> 'C' "
        << "ADI IS NOT NULL"
        << "SUBEID = 1" << 0 << none
        << "SELECT  * FROM [USER] WHERE ( ( KODU <> 'C' )  AND  (ADI IS NOT NULL)  AND  "
           "(SUBEID = 1) )"
        << 1;
    // A filter of only spaces adds no condition, leaving SUBEID = 2, which matches B alone.
    QTest::newRow("blank filter ignored")
        << "USER" << none << none << false << "   " << none << "SUBEID = 2" << 0 << none
        << "SELECT  * FROM [USER] WHERE ( (SUBEID = 2) )" << 1;
    // foNotUseFilter drops the own filter KODU = 'A', so the user filter SUBEID = 1 stands alone
    // and returns A and C, ordered descending.
    QTest::newRow("own filter off, user filter first")
        << "USER" << none << none << false << "KODU = 'A'"
        << "SUBEID = 1" << none << int(TDDSet::foNotUseFilter) << "KODU DESC"
        << "SELECT  * FROM [USER] WHERE ( (SUBEID = 1) ) ORDER BY KODU DESC " << 2;
    const QString subQuery = QStringLiteral("(SELECT KODU, SUBEID FROM [USER]) U");
    // The sub-select is longer than 30 characters, so it goes after FROM without brackets (see
    // thirtyCharactersAreBracketed). The filter then applies to its alias.
    QTest::newRow("long FROM without brackets")
        << subQuery << none << none << false << "SUBEID = 2" << none << none << 0 << none
        << "SELECT  * FROM " + subQuery + " WHERE ( (SUBEID = 2) )" << 1;
  }

  // Every property is set before open, so the command text read after open is the one open built,
  // not one set by hand.
  void builtSelect() {
    QFETCH(QString, table);
    QFETCH(QString, top);
    QFETCH(QString, columns);
    QFETCH(bool, distinct);
    QFETCH(QString, filter);
    QFETCH(QString, filterUser);
    QFETCH(QString, filterSube);
    QFETCH(int, options);
    QFETCH(QString, order);
    QFETCH(QString, expected);
    QFETCH(int, rows);
    connect();
    TDDSet ds;
    prepare(ds, table);
    ds.setETop(top);
    ds.setEColumns(columns);
    ds.setEDistinct(distinct);
    ds.setEFilter(filter);
    ds.setEFilterUser(filterUser);
    ds.setEFilterSube(filterSube);
    ds.setEFilterOptions(TDDSet::FilterOptions(options));
    ds.setEOrder(order);
    ds.open();
    QCOMPARE(ds.commandText(), expected);
    QCOMPARE(ds.recordCount(), rows);
  }

  // builtCommandText needs no connection. A name of up to 30 characters is bracketed; 31
  // characters is taken as a raw FROM text. A short name containing a closing bracket throws
  // DatasetError instead of being built.
  void thirtyCharactersAreBracketed() {
    TDDSet ds;
    ds.setETableName(QString(30, QLatin1Char('T')));
    QCOMPARE(ds.builtCommandText(), "SELECT  * FROM [" + QString(30, QLatin1Char('T')) + "]");
    ds.setETableName(QString(31, QLatin1Char('T')));
    QCOMPARE(ds.builtCommandText(), "SELECT  * FROM " + QString(31, QLatin1Char('T')));
    ds.setETableName(QStringLiteral("X]; DROP TABLE [USER"));
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.builtCommandText());
  }

  // A hand-set command text serves one open only: close clears it, so the next open builds from
  // the properties. ReOpen rebuilds with the new filter.
  void commandTextLivesForOneOpen() {
    connect();
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.setCommandText(QStringLiteral("SELECT  * FROM [USER] WHERE KODU = 'B'"));
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    ds.close();
    QCOMPARE(ds.commandText(), QString());
    ds.setEFilter(QStringLiteral("SUBEID = 1"));
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    ds.setEFilter(QStringLiteral("SUBEID = 2"));
    ReOpen(&ds);
    QCOMPARE(ds.recordCount(), 1);

    // With eNotClrCT set, close keeps the last built text, so later property changes have no
    // effect until the text is cleared.
    ds.setENotClrCT(true);
    ds.setEFilter(QStringLiteral("SUBEID = 1"));
    ds.close();
    ds.open();
    QCOMPARE(ds.recordCount(), 1); // the kept text still has the old filter
    // ReOpen also keeps the text, so the result is still B alone, and the command text still shows
    // SUBEID = 2.
    ReOpen(&ds);
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.commandText(), QStringLiteral("SELECT  * FROM [USER] WHERE ( (SUBEID = 2) )"));
  }

  // The ETableName property wins. Otherwise the word after FROM is taken in any case, up to the
  // next space or the end. With no FROM the result is empty.
  void tableNameFind_data() {
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("commandText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("property wins") << "USER"
                                   << "SELECT * FROM CONFIG"
                                   << "USER";
    QTest::newRow("word after FROM") << ""
                                     << "select * from Config where X = 1"
                                     << "Config";
    QTest::newRow("to the end") << ""
                                << "SELECT * FROM [LOG]"
                                << "[LOG]";
    QTest::newRow("no FROM") << ""
                             << "SELECT 1"
                             << "";
  }

  void tableNameFind() {
    QFETCH(QString, tableName);
    QFETCH(QString, commandText);
    QFETCH(QString, expected);
    TDDSet ds;
    ds.setETableName(tableName);
    ds.setCommandText(commandText);
    QCOMPARE(ds.TableNameFind(), expected);
  }

  // Each row leaves out exactly one update kind and tries that operation.
  void refusedChangesAbortSilently_data() {
    QTest::addColumn<int>("allowed");
    QTest::addColumn<QString>("operation");
    QTest::newRow("edit") << int(TDDSet::ukInsert | TDDSet::ukDelete) << "edit";
    QTest::newRow("insert") << int(TDDSet::ukModify | TDDSet::ukDelete) << "insert";
    QTest::newRow("delete") << int(TDDSet::ukModify | TDDSet::ukInsert) << "delete";
  }

  // A refused change throws EAbort without a prompt and returns the dataset to Browse. A user code
  // is set, so any change that did go through would leave a LOG row; zero rows and three users
  // show nothing was written.
  void refusedChangesAbortSilently() {
    QFETCH(int, allowed);
    QFETCH(QString, operation);
    connect();
    conn_.setEUserCode(QStringLiteral("ADMIN"));
    vcl::ScriptedResponder prompts; // no prompt expected
    TDDSet ds;
    // By default all three kinds are allowed.
    QCOMPARE(ds.eAllowedUpdateKinds(),
             TDDSet::UpdateKinds(TDDSet::ukModify | TDDSet::ukInsert | TDDSet::ukDelete));
    prepare(ds, QStringLiteral("USER"));
    ds.setEAllowedUpdateKinds(TDDSet::UpdateKinds(allowed));
    ds.open();
    if (operation == QLatin1String("edit"))
      QVERIFY_THROWS_EXCEPTION(db::EAbort, ds.edit());
    else if (operation == QLatin1String("insert"))
      QVERIFY_THROWS_EXCEPTION(db::EAbort, ds.append());
    else
      QVERIFY_THROWS_EXCEPTION(db::EAbort, ds.deleteRecord());
    QCOMPARE(ds.state(), db::DatasetState::Browse);
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [USER]").toInt(), 3);
    QCOMPARE(logRows().size(), 0);
    QVERIFY(prompts.verifyDone());
  }

  // append draws the key from SAYACLAR: there is no counter row yet, so it starts after the
  // largest FISID, 41, and gives 42. The second append gives 43, and both posts leave FIS with 41,
  // 7, 42 and 43.
  void newRecordsAreNumbered() {
    connect();
    makeNumbered(QStringLiteral("CREATE TABLE [FIS] ([FISID] INT NOT NULL PRIMARY KEY, "
                                "[ACIKLAMA] NVARCHAR(20))"),
                 QStringLiteral("FIS"));
    TDDSet ds;
    prepare(ds, QStringLiteral("FIS"));
    ds.open();
    ds.append();
    QCOMPARE(ds.fieldByName("FISID")->asInteger(), 42);
    QCOMPARE(dstest::scalar(conn_, "SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = 'FIS'").toInt(),
             43);
    ds.post();
    ds.append();
    QCOMPARE(ds.fieldByName("FISID")->asInteger(), 43);
    ds.post();
    QCOMPARE(dstest::scalar(conn_, "SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = 'FIS'").toInt(),
             44);
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [FIS]").toInt(), 4);
  }

  // Keys named KODU or IDNO, SMALLINT and BIGINT keys, and identity columns are each left alone by
  // append.
  void keysThatAreNotNumbered_data() {
    QTest::addColumn<QString>("keyColumn");
    QTest::newRow("KODU") << "[KODU] INT";
    QTest::newRow("IDNO") << "[IDNO] INT";
    QTest::newRow("small integer") << "[SIRAID] SMALLINT";
    QTest::newRow("64-bit") << "[SIRAID] BIGINT";
    QTest::newRow("counter") << "[SIRAID] INT IDENTITY(1,1)";
  }

  void keysThatAreNotNumbered() {
    QFETCH(QString, keyColumn);
    connect();
    dstest::recreateTable(conn_, QStringLiteral("DENEME"),
                          "CREATE TABLE [DENEME] (" + keyColumn +
                              " PRIMARY KEY, [ACIKLAMA] NVARCHAR(20))");
    TDDSet ds;
    prepare(ds, QStringLiteral("DENEME"));
    ds.open();
    ds.append();
    // Field 0 is the key column; it stays NULL and no counter row is made.
    QVERIFY(ds.field(0)->isNull());
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM SAYACLAR").toInt(), 0);
  }

  // With SAYACLAR dropped the draw fails: a message is shown, the key stays NULL, and a direct
  // NextSequence call returns 0.
  void failedDrawShowsMessageAndLeavesKeyEmpty() {
    connect();
    makeNumbered(QStringLiteral("CREATE TABLE [FIS] ([FISID] INT NOT NULL PRIMARY KEY, "
                                "[ACIKLAMA] NVARCHAR(20))"),
                 QStringLiteral("FIS"));
    conn_.exec(QStringLiteral("DROP TABLE SAYACLAR"));
    vcl::ScriptedResponder prompts;
    // Two messages are expected: one from append and one from the explicit NextSequence call.
    for (int i = 0; i < 2; ++i)
      prompts.expectMessage(vcl::mrOk, QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar "
                                                      "Dosyasına Bakım Yaptırınız.("));
    TDDSet ds;
    prepare(ds, QStringLiteral("FIS"));
    ds.open();
    ds.append();
    QVERIFY(ds.fieldByName("FISID")->isNull());
    QCOMPARE(ds.NextSequence(), 0);
    QVERIFY(prompts.verifyDone());
    // The scripted text ends in an opening parenthesis; the shown message closes it after the
    // error detail.
    QVERIFY(prompts.requests().first().text.endsWith(QLatin1Char(')')));
  }

  void nullNumbersBecomeZero_data() {
    QTest::addColumn<bool>("keepNulls");
    QTest::newRow("to zero") << false;
    QTest::newRow("eNotSetNumFZero") << true;
  }

  // On post, numeric columns left NULL are written as 0 unless eNotSetNumFZero is set. Columns
  // whose names contain ID, and text columns, stay NULL either way.
  void nullNumbersBecomeZero() {
    QFETCH(bool, keepNulls);
    connect();
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.setENotSetNumFZero(keepNulls);
    ds.open();
    ds.append();
    ds.fieldByName("KODU")->setAsString(QStringLiteral("D"));
    ds.post();
    QSqlQuery q = conn_.exec(
        QStringLiteral("SELECT [YAS],[ORAN],[AKTIF],[TUTAR],[ODAID],[SUBEID],[ADI] FROM [USER] "
                       "WHERE [KODU] = 'D'"));
    QVERIFY(q.next());
    // Indexes 0 to 3 are YAS, ORAN, AKTIF and TUTAR in the SELECT above: integer, float, bit and
    // decimal.
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(q.isNull(i), keepNulls);
      if (!keepNulls)
        QCOMPARE(q.value(i).toDouble(), 0.0);
    }
    QVERIFY(q.isNull(4)); // ODAID and SUBEID contain "ID"
    QVERIFY(q.isNull(5));
    QVERIFY(q.isNull(6)); // text stays NULL
  }

  // The ID check is case-sensitive on the field name as declared. "OdaId" does not contain "ID",
  // so ODAID is zeroed, while SUBEID stays NULL.
  void idRuleReadsTheNameAsWritten() {
    connect();
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.addField(QStringLiteral("KODU"), FieldType::String, 15);
    ds.addField(QStringLiteral("OdaId"), FieldType::Integer); // "Id" is not "ID"
    ds.addField(QStringLiteral("SUBEID"), FieldType::Integer);
    ds.open();
    ds.append();
    ds.fieldByName("KODU")->setAsString(QStringLiteral("D"));
    ds.post();
    QCOMPARE(dstest::scalar(conn_, "SELECT [ODAID] FROM [USER] WHERE [KODU] = 'D'").toInt(), 0);
    QVERIFY(dstest::scalar(conn_, "SELECT [SUBEID] FROM [USER] WHERE [KODU] = 'D'").isNull());
  }

  // The connection's branch 7 fills SUBEID only when eSubeZorunlu is set. Post then writes 7 even
  // after the field was changed to 0.
  void branchIsFilledFromTheConnection() {
    connect();
    conn_.setESUBEID(QStringLiteral("7"));
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.open();
    ds.append();
    QVERIFY(ds.fieldByName("SUBEID")->isNull()); // not branch-bound
    ds.cancel();
    ds.setESubeZorunlu(true);
    ds.append();
    QCOMPARE(ds.fieldByName("SUBEID")->asInteger(), 7);
    ds.fieldByName("KODU")->setAsString(QStringLiteral("D"));
    ds.fieldByName("SUBEID")->setAsInteger(0);
    ds.post();
    QCOMPARE(dstest::scalar(conn_, "SELECT [SUBEID] FROM [USER] WHERE [KODU] = 'D'").toInt(), 7);
    // Editing an existing row keeps its own branch 2: the connection's branch is only forced on
    // new records.
    QVERIFY(ds.locate("KODU", QStringLiteral("B")));
    ds.edit();
    ds.post();
    QCOMPARE(dstest::scalar(conn_, "SELECT [SUBEID] FROM [USER] WHERE [KODU] = 'B'").toInt(), 2);
  }

  // An edit with no changes writes no row. Changing ADI, TUTAR and SIFRESI writes one YENILE row
  // keyed by B. DEGISIKLIK lists only ADI as "name:old->new / " after "BP : ". ICERIK1 lists every
  // field, name padded to 12 characters, separated by \r, with the old and new values of a changed
  // field split by "\t--> ".
  void editOfOneFieldIsAudited() {
    connect();
    conn_.setEUserCode(QStringLiteral("ADMIN (workstation-1)"));
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.open();
    QVERIFY(ds.locate("KODU", QStringLiteral("B")));
    ds.edit();
    ds.post(); // nothing changed: no row
    ds.edit();
    ds.fieldByName("ADI")->setAsString(QStringLiteral("Veli"));
    ds.fieldByName("TUTAR")->setAsString(QStringLiteral("6"));
    ds.fieldByName("SIFRESI")->setAsString(QStringLiteral("yeni"));
    ds.post();
    const QList<LogRow> rows = logRows();
    QCOMPARE(rows.size(), 1);
    const LogRow &row = rows.first();
    // "ADMIN (workstation-1)" is cut to its first 15 characters, the width of LOG.USER.
    QCOMPARE(row.user, QStringLiteral("ADMIN (workstat"));
    QCOMPARE(row.islem, QStringLiteral("YENILE"));
    QCOMPARE(row.table, QStringLiteral("USER"));
    QCOMPARE(row.kayitNo, QStringLiteral("B"));
    // The exact decimal TUTAR and SIFRESI are never listed.
    QCOMPARE(row.degisiklik, QStringLiteral("BP : ADI:Adı B->Veli / "));
    QVERIFY(row.icerik.startsWith(QStringLiteral("KODU        : B\r")));
    QVERIFY(row.icerik.contains(QStringLiteral("\rADI         : Adı B\t--> Veli\r")));
    QVERIFY(row.icerik.contains(QStringLiteral("\rTUTAR       : 6\r")));
    QVERIFY(!row.icerik.contains(QStringLiteral("SIFRESI")));
    QVERIFY(!row.icerik.contains(QStringLiteral("RESIM")));
    QVERIFY(row.icerik.contains(QStringLiteral("\rNOTLAR      : \r")));
    // ORAN 1.5 is written with a decimal comma.
    QVERIFY(row.icerik.contains(QStringLiteral("\rORAN        : 1,5\r")));
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [LOG] WHERE [TARIH] = ?",
                            {QDate::currentDate()})
                 .toInt(),
             1);
  }

  // The insert row (EKLE) lists no changes after "BP : ", and it omits the image. The delete row
  // (SIL, "BD") includes the image's content. In ICERIK1 apostrophes become spaces, while KAYITNO
  // keeps "O'Brien" as typed.
  void insertAndDeleteAreAudited() {
    connect();
    conn_.setEUserCode(QStringLiteral("ADMIN"));
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.open();
    ds.append();
    ds.fieldByName("KODU")->setAsString(QStringLiteral("O'Brien"));
    ds.fieldByName("ADI")->setAsString(QStringLiteral("it's"));
    ds.fieldByName("RESIM")->setValue(QByteArray("png"));
    ds.post();
    ds.deleteRecord();
    const QList<LogRow> rows = logRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].islem, QStringLiteral("EKLE"));
    QCOMPARE(rows[0].kayitNo, QStringLiteral("O'Brien"));
    QCOMPARE(rows[0].degisiklik, QStringLiteral("BP : "));
    QVERIFY(
        rows[0].icerik.startsWith(QStringLiteral("KODU        : O Brien\rADI         : it s\r")));
    QVERIFY(!rows[0].icerik.contains(QStringLiteral("RESIM")));
    QCOMPARE(rows[1].islem, QStringLiteral("SIL"));
    QCOMPARE(rows[1].degisiklik, QStringLiteral("BD"));
    QVERIFY(rows[1].icerik.contains(QStringLiteral("\rRESIM       : png\r")));
    QVERIFY(!rows[1].icerik.contains(QStringLiteral("SIFRESI")));
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [USER]").toInt(), 3);
  }

  // connect() left the user code empty, so the first edit is not audited. Once a user is set, an
  // insert with the existing key B fails on post, writes no row and leaves no transaction open.
  void noAuditWithoutUserOrForAFailedChange() {
    connect();
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.open();
    ds.edit();
    ds.fieldByName("ADI")->setAsString(QStringLiteral("x"));
    ds.post();
    QCOMPARE(logRows().size(), 0);

    conn_.setEUserCode(QStringLiteral("ADMIN"));
    ds.append();
    ds.fieldByName("KODU")->setAsString(QStringLiteral("B")); // the key exists
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.post());    // the key taken, said so
    ds.cancel();
    QCOMPARE(logRows().size(), 0);
    QVERIFY(!conn_.inTransaction());
  }

  // With LOG dropped the audit insert fails: the message is shown once, and the edit of the first
  // record, A, is still stored.
  void auditFailureIsShownAndThePostGoesOn() {
    connect();
    conn_.setEUserCode(QStringLiteral("ADMIN"));
    conn_.exec(QStringLiteral("DROP TABLE [LOG]"));
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, QStringLiteral("Log Kaydedilemedi; "));
    TDDSet ds;
    prepare(ds, QStringLiteral("USER"));
    ds.open();
    ds.edit();
    ds.fieldByName("ADI")->setAsString(QStringLiteral("x"));
    ds.post();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [USER] WHERE [KODU] = 'A'").toString(),
             QStringLiteral("x"));
  }

  // The table has only KODU, so open fails on the declared fields. AddMissingFields adds a column
  // for each missing field whose type it knows. For LargeInt it shows the message and skips it, so
  // the open still fails.
  void addMissingFieldsAddsColumns() {
    connect();
    dstest::recreateTable(conn_, QStringLiteral("EKSIK"),
                          QStringLiteral("CREATE TABLE [EKSIK] ([KODU] NVARCHAR(10))"));
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :BUYUK"));
    TDDSet ds;
    prepare(ds, QStringLiteral("EKSIK"));
    ds.addField(QStringLiteral("KODU"), FieldType::String, 10);
    ds.addField(QStringLiteral("ADI"), FieldType::String, 25);
    ds.addField(QStringLiteral("NOTU"), FieldType::Memo);
    ds.addField(QStringLiteral("SAYI"), FieldType::Integer);
    ds.addField(QStringLiteral("TUTAR"), FieldType::Currency);
    ds.addField(QStringLiteral("TARIH"), FieldType::DateTime);
    ds.addField(QStringLiteral("AKTIF"), FieldType::Boolean);
    ds.addField(QStringLiteral("BUYUK"), FieldType::LargeInt);
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.open());
    // BUYUK has no type: it is skipped and the open still fails on it.
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, AddMissingFields(&ds));
    QVERIFY(prompts.verifyDone());

    // A plain dataset reads the table as it now is, independent of ds's declared fields.
    db::Dataset plain;
    plain.setConnection(&conn_);
    plain.setCommandText(QStringLiteral("SELECT * FROM [EKSIK]"));
    plain.open();
    QCOMPARE(plain.fieldNames(),
             QStringList({"KODU", "ADI", "NOTU", "SAYI", "TUTAR", "TARIH", "AKTIF"}));
    QCOMPARE(plain.fieldByName("ADI")->dataType(), FieldType::String);
    QCOMPARE(plain.fieldByName("ADI")->size(), 25);
    QCOMPARE(plain.fieldByName("NOTU")->dataType(), FieldType::Memo);
    QCOMPARE(plain.fieldByName("SAYI")->dataType(), FieldType::Integer);
    // A Currency field comes back as Float.
    QCOMPARE(plain.fieldByName("TUTAR")->dataType(), FieldType::Float);
    QCOMPARE(plain.fieldByName("TARIH")->dataType(), FieldType::DateTime);
    QCOMPARE(plain.fieldByName("AKTIF")->dataType(), FieldType::Boolean);

    ds.removeField(ds.fieldByName("BUYUK"));
    AddMissingFields(&ds);
    // Once every declared field has a column, AddMissingFields leaves ds open.
    QVERIFY(ds.active());
  }

  // A TKorvaneDB named DB under an application child named FSDM is what MainConnection returns,
  // and a TDDSet with no connection opens on it.
  void mainConnectionIsTheSharedModulesDB() {
    connect();
    // fsdm is a stack object; when the test ends its destructor deletes main as its child.
    QObject fsdm(QCoreApplication::instance());
    fsdm.setObjectName(QStringLiteral("FSDM"));
    TKorvaneDB *main = new TKorvaneDB(&fsdm);
    main->setObjectName(QStringLiteral("DB"));
    main->setConnectionString(conn_.connectionString());
    main->open();
    QCOMPARE(MainConnection(), main);
    TDDSet ds;
    ds.setETableName(QStringLiteral("USER"));
    ds.open();
    QCOMPARE(ds.connection(), main);
    QCOMPARE(ds.recordCount(), 3);
  }
};

// A QCoreApplication is enough; mainConnectionIsTheSharedModulesDB hangs its FSDM object on that
// instance.
QTEST_GUILESS_MAIN(TestDDSet)
#include "tst_ddset.moc"
