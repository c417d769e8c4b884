// The field master link of the dataset, on SQLite and PostgreSQL.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "tests/platform/db/tst_dataset_fixture.h"

using db::Dataset;

namespace {
// Name of the PostgreSQL database that initTestCase recreates and that DSTEST_CONNECT opens for
// each "pg" row.
const QString kPgDatabase = QStringLiteral("santral_ds_datasetlink");

// The TUTAR values of the rows the dataset shows, in order.
QList<int> amounts(Dataset &ds) {
  QList<int> out;
  // recordCount counts only the rows the detail currently shows, so the list holds just the
  // current master's amounts.
  for (int i = 0; i < ds.recordCount(); ++i)
    out << ds.valueAt(i, ds.fieldByName(QStringLiteral("TUTAR"))->index()).toInt();
  return out;
}
} // namespace

class TestDatasetLink : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  db::Connection conn_;
  Dataset master_;
  // Declared after master_, so master_ is already constructed when its address is bound here.
  db::DataSource source_{&master_};
  Dataset detail_;

  // The connection and command text are set before open() so that it runs this statement.
  void openOn(Dataset &ds, const QString &sql) {
    ds.setConnection(&conn_);
    ds.setCommandText(sql);
    ds.open();
  }

private slots:
  void initTestCase_data() { dstest::engineRows(); }
  void initTestCase() {
    // Without server details no database is made; init then skips the "pg" rows.
    if (!testsupport::pgConnInfo().isEmpty())
      dstest::recreatePgDatabase(kPgDatabase);
  }
  // KISI 1..3 (groups A, A, B) and their ISLEM rows: KISI 1 has 10 and 20 in
  // group A and 40 in group B, KISI 2 has 30 in A, KISI 3 none.
  void init() {
    if (dstest::isPg())
      SANTRAL_REQUIRE_PG();
    // SQLite gets a fresh numbered file on each call, but the PostgreSQL database lives on between
    // tests, so the tables are dropped and recreated below.
    DSTEST_CONNECT(conn_, dir_, kPgDatabase);
    dstest::recreateTable(conn_, QStringLiteral("KISI"),
                          QStringLiteral("CREATE TABLE [KISI] ([ID] INT NOT NULL PRIMARY KEY, "
                                         "[GRUP] NVARCHAR(5))"));
    dstest::recreateTable(conn_, QStringLiteral("ISLEM"),
                          QStringLiteral("CREATE TABLE [ISLEM] ([NO] INT NOT NULL PRIMARY KEY, "
                                         "[KISIID] INT, [GRUP] NVARCHAR(5), [TUTAR] INT)"));
    const QStringList groups{"A", "A", "B"};
    // i runs 1..3, so groups[i - 1] gives KISI 1 and 2 group A and KISI 3 group B.
    for (int i = 1; i <= 3; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [KISI] VALUES (?,?)"), {i, groups[i - 1]});
    // In NO order the amounts read 10, 30, 20, 40, so KISI 1's rows (NO 1, 3, 4) are not adjacent
    // and must be filtered, not just sliced.
    const QList<QVariantList> rows{
        {1, 1, "A", 10}, {2, 2, "A", 30}, {3, 1, "A", 20}, {4, 1, "B", 40}};
    for (const QVariantList &r : rows)
      conn_.exec(QStringLiteral("INSERT INTO [ISLEM] VALUES (?,?,?,?)"), r);
    openOn(master_, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    // The detail is linked but has no master fields yet; each test sets them before opening it.
    detail_.setMasterSource(&source_);
  }
  void cleanup() {
    detail_.close();
    // Clearing the link fields makes the next test start unlinked.
    detail_.setMasterFields({});
    detail_.setIndexFieldNames({});
    master_.close();
    conn_.close();
  }

  // The rows per master record, for one field and for two.
  void showsTheMastersRows_data() {
    QTest::addColumn<QString>("masterFields");
    QTest::addColumn<QString>("indexFields");
    QTest::addColumn<QList<QList<int>>>("perMaster");
    QTest::newRow("one field") << "ID"
                               << "KISIID" << QList<QList<int>>{{10, 20, 40}, {30}, {}};
    // With GRUP also matched, KISI 1 keeps only its group A rows, 10 and 20, and drops 40 from
    // group B.
    QTest::newRow("two fields") << "ID;GRUP"
                                << "KISIID; GRUP" << QList<QList<int>>{{10, 20}, {30}, {}};
  }
  void showsTheMastersRows() {
    QFETCH(QString, masterFields);
    QFETCH(QString, indexFields);
    QFETCH(QList<QList<int>>, perMaster);
    detail_.setMasterFields(masterFields);
    detail_.setIndexFieldNames(indexFields);
    openOn(detail_, QStringLiteral("SELECT * FROM [ISLEM] ORDER BY [NO]"));
    for (int i = 0; i < perMaster.size(); ++i) {
      // setRecNo counts from 1, so master row i is record i + 1.
      master_.setRecNo(i + 1);
      QCOMPARE(amounts(detail_), perMaster[i]);
      // The detail sits on its first row (1), or on 0 when no rows match.
      QCOMPARE(detail_.recNo(), perMaster[i].isEmpty() ? 0 : 1);
    }
    master_.first();
    QCOMPARE(amounts(detail_), perMaster[0]);
  }

  // The detail keeps the rows it read: a row added later is not shown.
  void keepsItsResult() {
    detail_.setMasterFields(QStringLiteral("ID"));
    detail_.setIndexFieldNames(QStringLiteral("KISIID"));
    openOn(detail_, QStringLiteral("SELECT * FROM [ISLEM] ORDER BY [NO]"));
    // The new row belongs to KISI 2, but the detail filters the rows it already read, so 50 only
    // appears after requery.
    conn_.exec(QStringLiteral("INSERT INTO [ISLEM] VALUES (5, 2, 'A', 50)"));
    master_.next();
    QCOMPARE(amounts(detail_), QList<int>{30});
    detail_.requery();
    QCOMPARE(amounts(detail_), (QList<int>{30, 50}));
  }

  // While the master's controls are disabled the detail waits for syncToMaster.
  void followsSyncToMaster() {
    detail_.setMasterFields(QStringLiteral("ID"));
    detail_.setIndexFieldNames(QStringLiteral("KISIID"));
    openOn(detail_, QStringLiteral("SELECT * FROM [ISLEM] ORDER BY [NO]"));
    master_.disableControls();
    master_.next();
    // With controls disabled, moving the master leaves the detail on KISI 1's rows.
    QCOMPARE(amounts(detail_), (QList<int>{10, 20, 40}));
    detail_.syncToMaster();
    QCOMPARE(amounts(detail_), QList<int>{30});
    master_.enableControls();
    QCOMPARE(amounts(detail_), QList<int>{30});
  }

  // An empty master shows no rows; without master fields every row shows.
  void emptyMasterAndNoLink() {
    detail_.setMasterFields(QStringLiteral("ID"));
    detail_.setIndexFieldNames(QStringLiteral("KISIID"));
    master_.close();
    // No KISI has ID 0, so the master opens empty.
    openOn(master_, QStringLiteral("SELECT * FROM [KISI] WHERE [ID] = 0"));
    openOn(detail_, QStringLiteral("SELECT * FROM [ISLEM] ORDER BY [NO]"));
    QVERIFY(detail_.isEmpty());
    QVERIFY(detail_.eof());
    // Removing the master fields on an open detail shows every row in NO order.
    detail_.setMasterFields({});
    QCOMPARE(amounts(detail_), (QList<int>{10, 30, 20, 40}));
  }

  void unknownIndexFieldIsRefused() {
    detail_.setMasterFields(QStringLiteral("ID"));
    detail_.setIndexFieldNames(QStringLiteral("YOK"));
    detail_.setConnection(&conn_);
    detail_.setCommandText(QStringLiteral("SELECT * FROM [ISLEM]"));
    // YOK is not a column of ISLEM, so open throws and the detail stays inactive.
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, detail_.open());
    QVERIFY(!detail_.active());
  }
};

QTEST_GUILESS_MAIN(TestDatasetLink)
#include "tst_datasetlink.moc"
