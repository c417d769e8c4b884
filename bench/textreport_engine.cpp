// Expands a detail band with a group, a sub-group, a total and a calculated
// column over 100,000 rows of an SQLite table, beside a bare loop over the
// same open dataset that formats the same six cells into lines. Prints both
// rates and the engine's cost relative to the bare loop.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/vcl/formatsettings.h"
#include "reports/textreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 100000;
// Each bracketed field, brackets included, is as wide as the matching bare-loop cell (11, 8, 12,
// 8, 14 and 16), and the fields are joined by single spaces, as the bare line is.
const QString kBand =
    QStringLiteral("{[^GRUP    ] [_ALT  ] [TARIH     ] [+ADET ] [$TUTAR      ] [ &04*05       ]}");

double seconds(const std::function<void()> &work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The group changes every 50 rows and the sub-group every 10, giving 2000 groups and 10000
// sub-groups; i = 123 gives G0002 and A00012.
void fill(db::Connection &conn) {
  conn.exec(QStringLiteral("CREATE TABLE [BENCH] ([ID] INT NOT NULL PRIMARY KEY, "
                           "[GRUP] NVARCHAR(10), [ALT] NVARCHAR(10), [TARIH] DATETIME, "
                           "[ADET] INT, [TUTAR] FLOAT)"));
  QSqlQuery insert(conn.database());
  insert.prepare(conn.translate(QStringLiteral(
      "INSERT INTO [BENCH] ([ID],[GRUP],[ALT],[TARIH],[ADET],[TUTAR]) VALUES (?,?,?,?,?,?)")));
  conn.beginTrans();
  for (int i = 0; i < kRows; ++i) {
    insert.addBindValue(i);
    insert.addBindValue(QStringLiteral("G%1").arg(i / 50, 4, 10, QLatin1Char('0')));
    insert.addBindValue(QStringLiteral("A%1").arg(i / 10, 5, 10, QLatin1Char('0')));
    insert.addBindValue(
        QStringLiteral("2026-12-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    // The count runs 1 to 7 and the amount is 10.25 + 1.5 × (i mod 1000), so the calculated
    // product varies from row to row.
    insert.addBindValue(1 + i % 7);
    insert.addBindValue(10.25 + (i % 1000) * 1.5);
    insert.exec();
  }
  conn.commitTrans();
}

// The value is cut to the width and then padded; "12345" at width 3 gives "123", and "7"
// right-aligned at width 3 gives "  7".
QString cell(const QString &value, int width, bool right) {
  const QString v = value.left(width);
  return right ? v.rightJustified(width) : v.leftJustified(width);
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // SANTRAL_HOME points at the temporary directory for the whole run.
  qputenv("SANTRAL_HOME", dir.path().toUtf8());
  try {
    db::Connection conn;
    conn.setCreateIfMissing(true);
    conn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1")
                                 .arg(dir.filePath("b.mdb")));
    conn.open();
    fill(conn);
    db::Dataset ds;
    ds.setConnection(&conn);
    ds.setCommandText(
        QStringLiteral("SELECT GRUP, ALT, TARIH, ADET, TUTAR FROM BENCH ORDER BY ID"));
    ds.open();

    QStringList bareLines;
    const double bare = seconds([&] {
      // Fields are fetched once by position, in the SELECT's column order, outside the timed row
      // loop.
      db::Field *grup = ds.field(0), *alt = ds.field(1), *tarih = ds.field(2);
      db::Field *adet = ds.field(3), *tutar = ds.field(4);
      for (ds.first(); !ds.eof(); ds.next()) {
        // The last cell is the product a × t, formatted with two decimals like the amount; the
        // count uses none.
        const double a = adet->asFloat(), t = tutar->asFloat();
        bareLines << QLatin1Char(' ') + cell(grup->text(), 11, false) + QLatin1Char(' ') +
                         cell(alt->text(), 8, false) + QLatin1Char(' ') +
                         cell(tarih->text(), 12, false) + QLatin1Char(' ') +
                         cell(vcl::FloatToStrF(a, vcl::ffNumber, 15, 0), 8, true) +
                         QLatin1Char(' ') +
                         cell(vcl::FloatToStrF(t, vcl::ffNumber, 15, 2), 14, true) +
                         QLatin1Char(' ') +
                         cell(vcl::FloatToStrF(a * t, vcl::ffNumber, 15, 2), 16, false) +
                         QLatin1Char(' ');
      }
    });

    reports::TextReportRun run;
    run.templateName = QStringLiteral("BENCH.RPR");
    run.band = &ds;
    // The two header lines put the band at index 2, and ExpandDetailBand expands run.lines in
    // place.
    run.lines = QStringList{QStringLiteral("H1"), QStringLiteral("H2"), kBand};
    run.index = 2;
    run.bandKind = true;
    const double engine = seconds([&] { reports::ExpandDetailBand(run); });

    // This is counted after expansion, so it includes the two header lines and every group and
    // sub-group line.
    const auto lines = static_cast<double>(run.lines.size());
    std::printf("bare loop  %8d rows  %10.0f rows/s  %10.0f lines/s\n", kRows, kRows / bare,
                static_cast<double>(bareLines.size()) / bare);
    std::printf("band       %8d rows  %10.0f rows/s  %10.0f lines/s  (%0.f lines with "
                "group and sub-group breaks)\n",
                kRows, kRows / engine, lines / engine, lines);
    // A value above 1 means the band expansion took longer than the bare loop.
    std::printf("band/bare time ratio %.2f\n", engine / bare);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
