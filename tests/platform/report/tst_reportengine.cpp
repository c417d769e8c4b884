// Preparing reports over real datasets: pagination, groups and totals, the
// datasets' opening and position, master and detail rows.

#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/vcl/strutils.h"
#include "tests/platform/report/reportfixture.h"

#include <QtTest>

using namespace report;
using reporttest::texts;

namespace {

// Formats the way the design's number format does, so expected totals compare as text.
QString money(double v) { return vcl::Format("%2.2f", QVariantList{v}); }

// Sums amountOf over consecutive ids. For example, ids 1–50 give 1.25 × 1275 = 1593.75, and ids
// 1–130 give 1.25 × 8515 = 10643.75.
double groupTotal(int firstId, int count) {
  double s = 0;
  for (int id = firstId; id < firstId + count; ++id)
    s += reporttest::amountOf(id);
  return s;
}

// The names of the items of the data and group bands in print order.
QStringList printOrder(const Report &r, const QStringList &objects) {
  QStringList out;
  for (int p = 0; p < r.pageCount(); ++p)
    for (const PreparedItem &i : r.preparedPage(p).items)
      if (objects.contains(i.objectName))
        out << i.objectName + QLatin1Char('=') + i.text;
  return out;
}

} // namespace

class TestReportEngine : public QObject {
  Q_OBJECT

  std::unique_ptr<reporttest::CallsDb> db_;

private slots:
  void initTestCase() { db_ = std::make_unique<reporttest::CallsDb>(); }

  void pagination() {
    auto calls = db_->dataset(reporttest::kCallsSql, "calls");
    calls->open();
    Report r;
    r.design() = reporttest::callListDesign();
    r.setDataset("frDB", calls.get(), false);
    QString error;
    QVERIFY2(r.prepare(&error), qPrintable(error));
    // 130 rows, 3 group headers and 3 group footers make 136 lines of 16 px. At most 60 fit on a
    // page, and page 1 also holds the title and headers, so three pages are needed.
    QCOMPARE(r.pageCount(), 3);

    const QRectF content = r.design().pages[0].contentRectPx();
    // The page footer is 40 px high, measured up from the bottom of the content area.
    const double footerTop = content.bottom() - 40;
    int rows = 0;
    for (int p = 0; p < 3; ++p) {
      const PreparedPage &pg = r.preparedPage(p);
      QCOMPARE(texts(pg, "Title").size(), p == 0 ? 1 : 0);
      QCOMPARE(texts(pg, "Kosullar"), QStringList{"Tüm çağrılar"});
      QCOMPARE(texts(pg, "HDahili"), QStringList{"Dahili"});
      QCOMPARE(texts(pg, "PageNo"), QStringList{QStringLiteral(" %1").arg(p + 1)});
      const int onPage = int(texts(pg, "DDahili").size());
      QVERIFY2(onPage > 0 && onPage <= 60, qPrintable(QString::number(onPage)));
      rows += onPage;
      // Nothing but the page footer reaches into the page footer's room.
      for (const PreparedItem &i : pg.items) {
        if (i.objectName == "PageNo" || i.objectName == "Rule")
          QVERIFY(i.rect.top() >= footerTop - 0.01);
        else
          QVERIFY2(i.rect.bottom() <= footerTop + 0.01, qPrintable(i.objectName));
      }
    }
    QCOMPARE(rows, reporttest::kRows);
    // A full page in the middle holds 60 rows at 16 px.
    QCOMPARE(texts(r.preparedPage(1), "DDahili").size() + texts(r.preparedPage(1), "GMemo").size() +
                 texts(r.preparedPage(1), "GSum").size(),
             qsizetype(60));

    // Page 1: the title first, then the page header, then the column header.
    const PreparedPage &first = r.preparedPage(0);
    auto topOf = [&](const QString &name) {
      for (const PreparedItem &i : first.items)
        if (i.objectName == name)
          return i.rect.top();
      return -1.0;
    };
    QVERIFY(topOf("Title") < topOf("Kosullar"));
    QVERIFY(topOf("Kosullar") < topOf("HDahili"));
    QCOMPARE(topOf("Title"), content.top());

    // Line# runs through the band; every second line has the zebra fill.
    const QStringList lines = reporttest::allTexts(r, "DLine");
    // Line# runs from 1 to 130 across groups and pages without restarting.
    QCOMPARE(lines.first(), "1");
    QCOMPARE(lines.last(), QString::number(reporttest::kRows));
    int zebra = 0;
    for (const PreparedItem &i : first.items)
      if (i.objectName == "DLine") {
        // A line has the grey fill exactly when its number is odd, matching <Line#> mod 2.
        QCOMPARE(i.fill == QColor(230, 230, 230), i.text.toInt() % 2 == 1);
        ++zebra;
      }
    QVERIFY(zebra > 0);
  }

  void groupsAndTotals() {
    auto calls = db_->dataset(reporttest::kCallsSql, "calls");
    calls->open();
    Report r;
    r.design() = reporttest::callListDesign();
    r.setDataset("frDB", calls.get(), false);
    QString error;
    QVERIFY2(r.prepare(&error), qPrintable(error));

    QCOMPARE(reporttest::allTexts(r, "GMemo"), (QStringList{"101", "102", "103"}));
    QCOMPARE(reporttest::allTexts(r, "GSum"),
             (QStringList{money(groupTotal(1, 50)), money(groupTotal(51, 50)),
                          money(groupTotal(101, 30))}));
    // The grand total once, on the last page.
    QCOMPARE(texts(r.preparedPage(0), "FSum").size(), 0);
    // Page 3 holds the grand total, 10643.75.
    QCOMPARE(texts(r.preparedPage(2), "FSum"), QStringList{money(groupTotal(1, 130))});

    // Each group footer follows its group's last row, each header its first.
    const QStringList order = printOrder(r, {"GMemo", "DDahili", "GSum"});
    // 130 rows plus 3 headers plus 3 footers. Rows for 101 occupy indexes 1–50, so its footer is
    // at 51 and the next header at 52.
    QCOMPARE(order.size(), 130 + 6);
    QCOMPARE(order[0], "GMemo=101");
    QCOMPARE(order[1], "DDahili=101");
    QCOMPARE(order[50], "DDahili=101");
    QVERIFY(order[51].startsWith("GSum="));
    QCOMPARE(order[52], "GMemo=102");
    QCOMPARE(order[53], "DDahili=102");
    QVERIFY(order.last().startsWith("GSum="));
  }

  // A group starts where the value changes as the database compares it:
  // "ali" and "Ali", "İnci" and "inci" share one, "Inci" (ı) starts its own.
  void groupsFollowTheTurkishCaseRules() {
    db_->conn.exec("CREATE TABLE TRGRUP (ID INT PRIMARY KEY, DAHILI NVARCHAR(10), TUTAR FLOAT, "
                   "ACIKLAMA NVARCHAR(10))");
    int id = 0;
    for (const char *name : {"ali", "Ali", "Cem", "İnci", "inci", "Inci"}) {
      ++id;
      db_->conn.exec("INSERT INTO TRGRUP VALUES (?, ?, ?, '')",
                     {id, QString::fromUtf8(name), double(id)});
    }
    auto rows = db_->dataset("SELECT * FROM TRGRUP ORDER BY DAHILI, ID", "rows");
    rows->open();
    Report r;
    r.design() = reporttest::callListDesign();
    r.setDataset("frDB", rows.get(), false);
    QString error;
    QVERIFY2(r.prepare(&error), qPrintable(error));
    // ORDER BY puts ali and Ali together, and İnci and inci together. The header shows the first
    // row of each group.
    QCOMPARE(reporttest::allTexts(r, "GMemo"), (QStringList{"ali", "Cem", "Inci", "İnci"}));
    QCOMPARE(reporttest::allTexts(r, "GSum"),
             (QStringList{money(3), money(3), money(6), money(9)}));
    // Dropping the table leaves the shared database as the other slots expect it.
    db_->conn.exec("DROP TABLE TRGRUP");
  }

  void datasetsOpenAndPosition() {
    auto closedMain = db_->dataset(reporttest::kCallsSql, "frDB");
    auto onDemand = db_->dataset("SELECT DAHILI, AD FROM DAHILI ORDER BY DAHILI", "frDB2");
    Report r;
    auto first = reporttest::band(BandKind::MasterData, "MasterData1", 16,
                                  {reporttest::memo("A", {0, 0, 100, 16}, "[frDB.\"ID\"]")});
    first.dataset = "frDB";
    auto second = reporttest::band(BandKind::MasterData, "MasterData2", 16,
                                   {reporttest::memo("B", {0, 0, 200, 16}, "[frDB2.\"AD\"]")});
    second.dataset = "frDB2";
    r.design().pages[0].bands = {first, second};
    r.setDataset("frDB", closedMain.get(), false);
    // The third argument decides what prepare does with a closed dataset. With false, frDB stays
    // closed and its band prints nothing. With true, frDB2 is opened and left active.
    r.setDataset("frDB2", onDemand.get(), true);
    QString error;
    QVERIFY2(r.prepare(&error), qPrintable(error));
    QVERIFY(!closedMain->active());
    QCOMPARE(reporttest::allTexts(r, "A"), QStringList());
    QVERIFY(onDemand->active());
    QCOMPARE(reporttest::allTexts(r, "B"),
             (QStringList{"Dahili 101 Ğüş", "Dahili 102 Ğüş", "Dahili 103 Ğüş"}));

    // The caller's record comes back, and its controls are enabled again.
    auto calls = db_->dataset(reporttest::kCallsSql, "calls");
    calls->open();
    // The position the caller set must survive prepare, which walks every row.
    calls->setRecNo(7);
    QSignalSpy scrolled(calls.get(), &db::Dataset::dataChanged);
    Report list;
    list.design() = reporttest::callListDesign();
    list.setDataset("frDB", calls.get(), false);
    QVERIFY2(list.prepare(&error), qPrintable(error));
    QCOMPARE(calls->recNo(), 7);
    QVERIFY(!calls->controlsDisabled());
    QVERIFY(onDemand->active());
    // Controls saw no row-by-row movement, only the final notification.
    QVERIFY(scrolled.size() <= 1);
  }

  void detailRowsPerMaster_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
  }

  void detailRowsPerMaster() {
    QFETCH(bool, postgres);
    if (postgres)
      SANTRAL_REQUIRE_PG();
    std::unique_ptr<reporttest::CallsDb> pgDb;
    reporttest::CallsDb *base = db_.get();
    if (postgres) {
      pgDb = std::make_unique<reporttest::CallsDb>(true);
      base = pgDb.get();
    }
    auto master = base->dataset("SELECT DAHILI, AD FROM DAHILI ORDER BY DAHILI", "frDB");
    auto detail = base->dataset(
        "SELECT ID, DAHILI, TUTAR FROM CAGRI WHERE DAHILI = :DAHILI ORDER BY ID", "qFRD");
    db::DataSource source(master.get());
    detail->setMasterSource(&source);
    master->open();
    // Record 2 is the caller's master row. After prepare, the master must be back on it, and the
    // detail refetched for 102.
    master->setRecNo(2);

    Report r;
    auto m = reporttest::band(BandKind::MasterData, "MasterData1", 16,
                              {reporttest::memo("M", {0, 0, 100, 16}, "[frDB.\"DAHILI\"]")});
    m.dataset = "frDB";
    auto d = reporttest::band(BandKind::DetailData, "DetailData1", 16,
                              {reporttest::memo("D", {20, 0, 100, 16}, "[frDB2.\"DAHILI\"]"),
                               reporttest::memo("DL", {130, 0, 40, 16}, "[Line#]")});
    d.dataset = "frDB2";
    auto f = reporttest::band(
        BandKind::Footer, "Footer2", 16,
        {reporttest::memo("DS", {20, 0, 100, 16}, "[SUM(<frDB2.\"TUTAR\">,DetailData1)]")});
    f.dataBand = "DetailData1";
    f.objects[0].displayFormat = reporttest::numberFormat();
    r.design().pages[0].bands = {m, d, f};
    r.setDataset("frDB", master.get(), false);
    r.setDataset("frDB2", detail.get(), true);
    QString error;
    QVERIFY2(r.prepare(&error), qPrintable(error));

    QStringList expected;
    int id = 1;
    QStringList sums;
    for (const auto &[ext, count] : reporttest::kGroups) {
      expected << "M=" + ext;
      for (int i = 0; i < count; ++i)
        expected << "D=" + ext;
      sums << money(groupTotal(id, count));
      id += count;
    }
    // The expected order is each extension followed by its kGroups count of detail rows.
    QCOMPARE(printOrder(r, {"M", "D"}), expected);
    QCOMPARE(reporttest::allTexts(r, "DS"), sums);
    // Line# starts again for each master row.
    QCOMPARE(reporttest::allTexts(r, "DL").count("1"), 3);
    // Both come back to the caller's master row.
    QCOMPARE(master->recNo(), 2);
    QCOMPARE(detail->fieldByName("DAHILI")->asString(), QStringLiteral("102"));
  }

  void designErrors_data() {
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("dataBand");
    QTest::addColumn<QString>("named");
    // An unbound dataset name and a footer pointing at a missing band must both fail prepare. The
    // error text names the culprit, and no pages are produced.
    QTest::newRow("unbound dataset") << "frDB5"
                                     << "MasterData1"
                                     << "frDB5";
    QTest::newRow("footer of no data band") << "frDB"
                                            << "Yok1"
                                            << "Yok1";
  }

  void designErrors() {
    QFETCH(QString, dataset);
    QFETCH(QString, dataBand);
    QFETCH(QString, named);
    // The dataset is left closed, because prepare must fail on the design before any rows are
    // read.
    auto calls = db_->dataset(reporttest::kCallsSql, "calls");
    Report r;
    auto m = reporttest::band(BandKind::MasterData, "MasterData1", 16);
    m.dataset = dataset;
    auto f = reporttest::band(BandKind::Footer, "Footer1", 16);
    f.dataBand = dataBand;
    r.design().pages[0].bands = {m, f};
    r.setDataset("frDB", calls.get(), false);
    QString error;
    QVERIFY(!r.prepare(&error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QCOMPARE(r.pageCount(), 0);
  }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
