// The call list's statements read the call table's index on both engines:
// the day list, the day list with an extension typed in the filter row, and
// the unfiltered list's order; and what the Turkish rules still cover.
#include "dbtestutil.h"

#include <QSqlError>

using db::Engine;

namespace {

// The call table and its index as the company database script makes them.
const char *const schema[] = {
    "CREATE TABLE [dbo].[SANTRAL] ([TARIH] [datetime] NULL, [SAAT] [datetime] NULL, [ICHAT] "
    "[nvarchar] (10) NULL, [ARANANNO] [nvarchar] (50) NULL, [SURE] [nvarchar] (8) NULL, [KONTUR] "
    "[int] NULL, [FIYAT] [float] NULL, [NOTE] [nvarchar] (80) NULL, [AKTARILDI] [bit] NULL, [KCN] "
    "[nvarchar] (1) NULL, [NO] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [ARAMAKODU] "
    "[nvarchar] (50) NULL, [SACIKLAMA] [nvarchar] (100) NULL) ON [PRIMARY]",
    "CREATE INDEX [IX_SANTRAL_TARIH] ON [dbo].[SANTRAL] ([TARIH], [ICHAT])",
};

QString dateLiteral(Engine engine, const QDate &d) {
  // as the program's date literal writes it for each engine
  return engine == Engine::PostgreSQL ? '\'' + d.toString("MM.dd.yyyy") + '\''
                                      : "DATEVALUE('" + d.toString("dd.MM.yyyy") + "')";
}

} // namespace

class TestListPlans : public QObject {
  Q_OBJECT

  dbtest::BothEngines engines_;

  static void fill(db::Connection &c) {
    for (const char *sql : schema)
      c.exec(QString::fromUtf8(sql));
    c.beginTrans();
    for (int day = 0; day < 40; ++day)
      for (int n = 0; n < 60; ++n)
        c.exec("INSERT INTO SANTRAL (TARIH, SAAT, ICHAT, ARANANNO, KONTUR, FIYAT, AKTARILDI) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {QDate(2026, 11, 1).addDays(day),
                QDateTime(QDate(2026, 11, 1).addDays(day), QTime(8, 0).addSecs(n * 600)),
                QString::number(101 + n % 12), "0212" + QString::number(n), n % 5, n * 0.5, n % 2});
    c.exec("INSERT INTO SANTRAL (ICHAT, ARANANNO) VALUES ('101', 'x')");
    c.commitTrans();
    QSqlQuery(c.database()).exec(QStringLiteral("ANALYZE"));
  }

  db::Connection &connection(int engine) { return engines_.engine(engine); }

  QString plan(db::Connection &c, const QString &sql) {
    const QString text = c.translate(sql);
    QSqlQuery q(c.database());
    const bool pg = c.engine() == Engine::PostgreSQL;
    if (pg)
      q.exec("SET enable_seqscan = off");
    if (!q.exec((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + text))
      return "failed: " + q.lastError().text() + "\n" + text;
    QStringList lines;
    while (q.next())
      lines << q.value(pg ? 0 : 3).toString();
    if (pg)
      q.exec("RESET enable_seqscan");
    return lines.join('\n');
  }

private slots:
  void initTestCase() {
    QVERIFY(engines_.dir.isValid());
    engines_.open(fill);
  }

  void cleanupTestCase() { engines_.close(); }

  // Each statement: its plan reads the index and sorts no more than the
  // index leaves unsorted; the rows are those of the statement without the
  // rewrites the plan needs.
  void plansReadTheIndex_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    const QDate day(2026, 11, 20);
    for (int e = 0; e < 2; ++e) {
      const Engine engine = e == 0 ? Engine::SQLite : Engine::PostgreSQL;
      const QString date = dateLiteral(engine, day);
      const char *name = e == 0 ? "sqlite" : "pg";
      QTest::addRow("%s: day list", name)
          << e
          << "SELECT * FROM SANTRAL  WHERE  TARIH = " + date + " ORDER BY TARIH DESC, SAAT DESC "
          << 60;
      QTest::addRow("%s: day list, extension typed in the filter row", name)
          << e
          << "SELECT * FROM [SANTRAL] WHERE ([ICHAT] LIKE '101%') AND  TARIH = " + date +
                 " ORDER BY TARIH DESC, SAAT DESC "
          << 5;
      QTest::addRow("%s: day list, extension edit", name)
          << e
          << "SELECT * FROM SANTRAL  WHERE AKTARILDI<>0  AND  TARIH = " + date +
                 " AND ICHAT = '102' ORDER BY TARIH DESC, SAAT DESC "
          << 5;
      QTest::addRow("%s: unfiltered list", name)
          << e << "SELECT TOP 1000  * FROM [SANTRAL] ORDER BY TARIH DESC, SAAT DESC " << 1000;
    }
  }

  void plansReadTheIndex() {
    QFETCH(int, engine);
    QFETCH(QString, sql);
    QFETCH(int, rows);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    db::Connection &c = connection(engine);
    const QString p = plan(c, sql);
    if (engine == 0) {
      QVERIFY2(p.contains("USING INDEX IX_SANTRAL_TARIH"), qPrintable(p));
      QVERIFY2(!p.contains("USE TEMP B-TREE FOR ORDER BY"), qPrintable(p));
      if (!sql.contains("TOP"))
        QVERIFY2(p.contains("SEARCH SANTRAL"), qPrintable(p));
    } else {
      QVERIFY2(p.contains("ix_santral_tarih"), qPrintable(p));
      QVERIFY2(!p.contains("Seq Scan"), qPrintable(p));
      if (sql.contains("TOP"))
        QVERIFY2(p.contains("Incremental Sort") || !p.contains("Sort"), qPrintable(p));
    }
    QSqlQuery q = c.exec(sql);
    QCOMPARE(dbtest::rowCount(q), rows);
  }

  // The rewrites keep the answers: dates sort as dates with NULLs where the
  // original engines put them, a prefix of digits finds exactly what LIKE
  // finds, and text keeps the Turkish rules.
  void answersStayTheSame_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    for (int e = 0; e < 2; ++e) {
      const char *name = e == 0 ? "sqlite" : "pg";
      QTest::addRow("%s: NULL date last descending", name)
          << e << "SELECT TOP 1 ARANANNO FROM SANTRAL ORDER BY TARIH ASC, SAAT ASC"
          << "x";
      QTest::addRow("%s: prefix 10 counts 101 to 109", name)
          << e << "SELECT COUNT(*) FROM SANTRAL WHERE ICHAT LIKE '10%'"
          << "1801";
      QTest::addRow("%s: prefix 109 up to 11", name)
          << e << "SELECT COUNT(*) FROM SANTRAL WHERE ICHAT LIKE '109%' OR ICHAT LIKE '99%'"
          << "200";
      QTest::addRow("%s: prefix 112 is the last", name)
          << e << "SELECT COUNT(*) FROM SANTRAL WHERE ICHAT LIKE '112%' AND TARIH IS NOT NULL"
          << "200";
      QTest::addRow("%s: NOT LIKE untouched", name)
          << e << "SELECT COUNT(*) FROM SANTRAL WHERE ICHAT NOT LIKE '1%'"
          << "0";
    }
  }

  void answersStayTheSame() {
    QFETCH(int, engine);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    QSqlQuery q = connection(engine).exec(sql);
    QCOMPARE(dbtest::rowsText(q), expected);
  }

  // What changes in the text: only columns that hold no text leave the
  // Turkish rules; a text column, an alias or an unknown table keep them.
  void turkishRulesForTextOnly_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date and number columns")
        << "SELECT * FROM SANTRAL WHERE TARIH = DATEVALUE('20.11.2026') AND KONTUR > 2 ORDER BY "
           "TARIH DESC, S.SAAT"
        << "SELECT * FROM SANTRAL WHERE TARIH  = DATEVALUE('20.11.2026') AND KONTUR  > 2 ORDER BY "
           "TARIH DESC, S.SAAT";
    QTest::newRow("text column keeps its rules")
        << "SELECT * FROM SANTRAL WHERE NOTE < DATEVALUE('20.11.2026') ORDER BY NOTE"
        << "SELECT * FROM SANTRAL WHERE NOTE  COLLATE TURKISH < DATEVALUE('20.11.2026') ORDER BY "
           "NOTE COLLATE TURKISH";
    QTest::newRow("alias of a text")
        << "SELECT NOTE AS TARIH FROM SANTRAL ORDER BY TARIH"
        << "SELECT NOTE AS TARIH FROM SANTRAL ORDER BY TARIH COLLATE TURKISH";
    QTest::newRow("unknown table")
        << "SELECT * FROM SANTRAL, NOSUCH WHERE TARIH BETWEEN '1' AND 'b'"
        << "SELECT * FROM SANTRAL, NOSUCH WHERE TARIH  COLLATE TURKISH BETWEEN '1' AND 'b'";
    QTest::newRow("expression keeps its rules")
        << "SELECT * FROM SANTRAL WHERE KONTUR + 1 IN ('a') ORDER BY KONTUR + 1"
        << "SELECT * FROM SANTRAL WHERE KONTUR + 1  COLLATE NOCASE IN ('a') ORDER BY KONTUR + 1 "
           "COLLATE TURKISH";
  }

  void turkishRulesForTextOnly() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(engines_.sqlite->translate(sql), expected);
  }
};

QTEST_MAIN(TestListPlans)
#include "tst_listplans.moc"
