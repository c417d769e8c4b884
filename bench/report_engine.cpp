// Prepares a call list of 10,000 rows from an SQLite file with the band-report
// engine (title, page header, a column header on every page, six data cells
// with a date and two number formats, a zebra highlight, footer sums, page
// numbers) and writes it as PDF; then a bare QPainter loop draws the same
// texts at the same places onto a QPdfWriter with the same page count.
// Prints pages, milliseconds, pages per second and the engine's ratio.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The number of rows inserted and printed in the summary; the page count follows from it through
// the engine's layout.
constexpr int kRows = 10000;

// Runs the work once and turns the elapsed nanoseconds into milliseconds; for example, 2,500,000
// ns becomes 2.5 ms.
double millis(const std::function<void()> &work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// One prepared statement is reused for every row inside a single transaction, and the six bind
// values must be added in the same order as the six placeholders.
void fill(db::Connection &conn) {
  conn.exec(QStringLiteral("CREATE TABLE [SANTRAL] ([ID] INT NOT NULL PRIMARY KEY, "
                           "[DAHILI] NVARCHAR(10), [TARIH] DATETIME, [ARANANNO] NVARCHAR(20), "
                           "[SURE] FLOAT, [FIYAT] FLOAT)"));
  QSqlQuery insert(conn.database());
  insert.prepare(conn.translate(QStringLiteral("INSERT INTO [SANTRAL] "
                                               "([ID],[DAHILI],[TARIH],[ARANANNO],[SURE],[FIYAT]) "
                                               "VALUES (?,?,?,?,?,?)")));
  conn.beginTrans();
  for (int i = 0; i < kRows; ++i) {
    insert.addBindValue(i);
    // The extension cycles through 40 values, from 100 to 139; for example, i = 45 gives "105".
    insert.addBindValue(QString::number(100 + i % 40));
    // The day runs 1 to 28, the hour 08 to 17 and the minute 00 to 59, each padded to two digits;
    // i = 45 gives day 18, hour 13, minute 45.
    insert.addBindValue(QStringLiteral("2026-12-%1 %2:%3:00")
                            .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                            .arg(8 + i % 10, 2, 10, QLatin1Char('0'))
                            .arg(i % 60, 2, 10, QLatin1Char('0')));
    // The dialed number is "0212" followed by 1000000 + 7i; i = 3 gives "02121000021".
    insert.addBindValue(QStringLiteral("0212%1").arg(1000000 + i * 7));
    insert.addBindValue(double(30 + i % 600));
    // The price runs from 0.25 to 749.5 in steps of 0.75 and repeats every 1000 rows; i = 1001
    // gives 1.0.
    insert.addBindValue(0.25 + (i % 1000) * 0.75);
    insert.exec();
  }
  conn.commitTrans();
}

// Builds a text cell at x with width w, a fixed height of 14 and one unit below the band top, in
// an 8-point font with no wrapping; callers change the fill, font and alignment afterwards.
report::ReportObject memo(const QString &name, double x, double w, const QString &text) {
  report::ReportObject o;
  o.name = name;
  o.geometry = QRectF(x, 1, w, 14);
  o.text = text;
  o.font.size = 8;
  o.wordWrap = false;
  return o;
}

// Header and Footer bands are tied to MasterData1, and the MasterData band reads the dataset named
// "frDB", which main binds with setDataset.
report::Band band(report::BandKind kind, const QString &name, double height,
                  std::vector<report::ReportObject> objects) {
  report::Band b;
  b.kind = kind;
  b.name = name;
  b.height = height;
  b.objects = std::move(objects);
  if (kind == report::BandKind::Header || kind == report::BandKind::Footer)
    b.dataBand = QStringLiteral("MasterData1");
  if (kind == report::BandKind::MasterData)
    b.dataset = QStringLiteral("frDB");
  return b;
}

// A design like the one made from a text template.
report::Design callList() {
  using report::BandKind;
  // One page with its bands in this order: title, page header, column header, data rows, footer
  // sums and page footer.
  report::Design d;
  report::Page p;
  p.name = QStringLiteral("Page1");
  auto title = memo("Memo1", 0, 718, QStringLiteral("ÇAĞRI LİSTESİ"));
  title.font = {QStringLiteral("Arial"), 12, true, false, false, Qt::white};
  title.fill = QColor(0, 0, 128);
  title.hAlign = report::HAlign::Center;
  p.bands.push_back(band(BandKind::ReportTitle, "ReportTitle1", 24, {title}));
  p.bands.push_back(
      band(BandKind::PageHeader, "PageHeader1", 18,
           {memo("Kosullar", 0, 718, QStringLiteral("Tarih: 01.12.2026 - 28.12.2026"))}));
  // titles, cells and widths run in parallel, so index c picks the heading, the data expression
  // and the width of one column.
  const QStringList titles{"Dahili", "Tarih", "Aranan No", "Süre", "Tutar", "Sıra"};
  const QStringList cells{"[frDB.\"DAHILI\"]", "[frDB.\"TARIH\"]", "[frDB.\"ARANANNO\"]",
                          "[frDB.\"SURE\"]",   "[frDB.\"FIYAT\"]", "[Line#]"};
  const double widths[] = {80, 130, 160, 90, 110, 60};
  std::vector<report::ReportObject> header, data, footer;
  double x = 0;
  // x advances by width + 3, so the columns start at 0, 83, 216, 379, 472 and 585, and the last
  // one ends at 645, inside the 718-wide title.
  for (int c = 0; c < 6; ++c) {
    auto h = memo(QStringLiteral("H%1").arg(c), x, widths[c], titles[c]);
    h.fill = QColor(128, 0, 0);
    h.font.color = Qt::white;
    header.push_back(h);
    auto m = memo(QStringLiteral("D%1").arg(c), x, widths[c], cells[c]);
    // The condition text is handed to the engine, and rows for which it holds get the light grey
    // highlightFill.
    m.highlightCondition = QStringLiteral("<Line#> mod 2");
    m.highlightFill = QColor(235, 235, 235);
    if (c == 1)
      m.displayFormat = {report::FormatKind::DateTime, QStringLiteral("dd.mm.yyyy hh:nn")};
    if (c == 3)
      m.displayFormat = {report::FormatKind::Number, QStringLiteral("%2.0f")};
    if (c == 4)
      m.displayFormat = {report::FormatKind::Number, QStringLiteral("%2.2f")};
    // Duration, amount and line number are right-aligned.
    if (c >= 3)
      m.hAlign = report::HAlign::Right;
    data.push_back(m);
    // Sums are made only for duration and amount, at the same x and width, so each total lines up
    // under its column.
    if (c == 3 || c == 4) {
      auto s =
          memo(QStringLiteral("S%1").arg(c), x, widths[c],
               QStringLiteral("[SUM(<%1>,MasterData1)]").arg(cells[c].mid(1, cells[c].size() - 2)));
      // A total reuses its column's display format, so it prints like the rows above it.
      s.displayFormat = m.displayFormat;
      s.hAlign = report::HAlign::Right;
      footer.push_back(s);
    }
    x += widths[c] + 3;
  }
  p.bands.push_back(band(BandKind::Header, "Header1", 17, header));
  p.bands.push_back(band(BandKind::MasterData, "MasterData1", 15, data));
  p.bands.push_back(band(BandKind::Footer, "Footer1", 18, footer));
  // A zero-height Line object across the top of the page footer, 718 wide.
  report::ReportObject rule;
  rule.kind = report::ObjectKind::Line;
  rule.name = QStringLiteral("Rule");
  rule.geometry = QRectF(0, 0, 718, 0);
  p.bands.push_back(band(BandKind::PageFooter, "PageFooter1", 20,
                         {rule, memo("Memo5", 0, 200, QStringLiteral("[Date] [Time]")),
                          memo("PageNo", 600, 118, QStringLiteral(" [Page#]"))}));
  d.pages.push_back(std::move(p));
  return d;
}

// One text to draw: font is an index into prepared.fonts and flags are the Qt alignment flags
// passed to drawText.
struct Text {
  QRectF rect;
  QString text;
  int font;
  int flags;
};

// The bare loop: the same texts at the same places, one font per text.
double bareLoop(const report::PreparedReport &prepared, const QString &file) {
  // The texts are gathered before the timer starts, so only the PDF drawing is measured; items
  // with empty text are left out.
  std::vector<std::vector<Text>> pages;
  for (const report::PreparedPage &pg : prepared.pages) {
    std::vector<Text> texts;
    for (const report::PreparedItem &i : pg.items)
      if (!i.text.isEmpty())
        texts.push_back({i.rect.adjusted(2, 0, -2, 0), i.text, i.font, i.flags});
    pages.push_back(std::move(texts));
  }
  return millis([&] {
    // The writer is created inside the timed work, so opening the file counts toward the bare
    // time.
    QPdfWriter writer(file);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    // This maps the prepared page's pixel coordinates onto the writer's device pixels; A4 at 300
    // dpi is about 2480 px wide, so a paper width of 794 px would give a scale of about 3.12.
    const double scale = writer.width() / prepared.pages.front().paperPx.width();
    std::vector<QFont> fonts = prepared.fonts;
    // Point sizes are multiplied by 96 / logical dpi to offset the painter scale; at 300 dpi an
    // 8-point font is set to 2.56.
    for (QFont &f : fonts)
      f.setPointSizeF(f.pointSizeF() * 96.0 / writer.logicalDpiY());
    for (size_t p = 0; p < pages.size(); ++p) {
      // The writer starts with one page, so a new page is opened only before the second and later
      // pages.
      if (p > 0)
        writer.newPage();
      // Saving and restoring around scale keeps the scale from compounding from page to page.
      painter.save();
      painter.scale(scale, scale);
      // The font is set only when the index changes; -1 forces it for the first text of each page.
      int current = -1;
      for (const Text &t : pages[p]) {
        if (t.font != current) {
          painter.setFont(fonts[static_cast<size_t>(t.font)]);
          current = t.font;
        }
        painter.drawText(t.rect, t.flags, t.text);
      }
      painter.restore();
    }
  });
}

} // namespace

int main(int argc, char **argv) {
  // The offscreen platform is used unless one is already set, so the program runs without a
  // display; it must be set before QGuiApplication is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The temporary directory holds the database and both PDFs and is removed when it goes out of
  // scope.
  QTemporaryDir dir;
  db::Connection conn;
  conn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                           dir.filePath(QStringLiteral("bench.mdb")));
  conn.setCreateIfMissing(true);
  conn.open();
  fill(conn);
  db::Dataset calls;
  calls.setConnection(&conn);
  calls.setCommandText(QStringLiteral("SELECT * FROM SANTRAL ORDER BY ID"));
  calls.open();

  report::Report r;
  r.design() = callList();
  // The name "frDB" matches the data band's dataset and the field expressions in the cells.
  r.setDataset(QStringLiteral("frDB"), &calls, false);
  QString error;
  bool ok = true;
  const double prepareMs = millis([&] { ok = r.prepare(&error); });
  if (!ok) {
    std::fprintf(stderr, "prepare failed: %s\n", qPrintable(error));
    return 1;
  }
  // Engine time is prepare plus export; the bare loop then draws from the engine's own prepared
  // layout.
  const double pdfMs = millis([&] { r.exportPdf(dir.filePath(QStringLiteral("engine.pdf"))); });
  const double bareMs = bareLoop(r.prepared(), dir.filePath(QStringLiteral("bare.pdf")));
  const int pages = r.pageCount();
  const double engineMs = prepareMs + pdfMs;
  std::printf("rows %d, pages %d\n", kRows, pages);
  // Pages per second is pages divided by seconds; for example, 200 pages in 800 ms gives 250.
  std::printf("engine: prepare %.0f ms + PDF %.0f ms = %.0f ms, %.0f pages/s\n", prepareMs, pdfMs,
              engineMs, pages / (engineMs / 1000));
  std::printf("bare QPainter loop: %.0f ms, %.0f pages/s\n", bareMs, pages / (bareMs / 1000));
  // A ratio above 1 means the engine is slower; the targets are only printed, and the exit code
  // stays 0 either way.
  std::printf("ratio engine / bare: %.2f (target <= 3), prepare %.3f s (target < 0.5 s)\n",
              engineMs / bareMs, prepareMs / 1000);
  return 0;
}
