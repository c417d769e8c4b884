/*
 * Sets up the data and designs shared by the report tests. CallsDb creates two tables on an SQLite
 * file or a PostgreSQL test database, fills them in one transaction from kGroups, amountOf and
 * noteOf, and hands out unopened datasets bound to its connection. memo, band and numberFormat
 * build design pieces, and callListDesign assembles them into a grouped call list whose data band
 * reads the dataset named frDB. texts and allTexts read object texts back from prepared pages.
 * popplerOutput runs the poppler tools, and pdfPages, pdfPageSize and pdfText parse what they
 * print.
 */
#pragma once
// Fixtures of the report tests: a call table of 130 rows in a real database,
// designs over it, and readers of prepared pages and PDF files.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "tests/platform/db/dbtestutil.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace reporttest {

// Extensions and the rows each has; 130 calls in all.
inline const QList<QPair<QString, int>> kGroups{{"101", 50}, {"102", 50}, {"103", 30}};
// This must equal the sum of the kGroups counts: 50 + 50 + 30.
inline constexpr int kRows = 130;

// Engine tests recompute totals from this. For example, id 4 gives 5.0.
inline double amountOf(int id) { return id * 1.25; }
// The text uses Turkish letters, so non-ASCII text is exercised through storage, reports and PDF
// output.
inline QString noteOf(int id) { return QStringLiteral("Çağrı İstanbul Şişli %1").arg(id); }

// A database with CAGRI (ID, DAHILI, TARIH, TUTAR, ACIKLAMA, SIFRE) and
// DAHILI (DAHILI, AD): an SQLite file, or a database on the test server.
class CallsDb {
public:
  // Creates both tables and inserts 130 calls with ids running from 1 without gaps across groups.
  // That gives 101 ids 1–50, 102 ids 51–100 and 103 ids 101–130, the ranges the engine tests sum.
  explicit CallsDb(bool postgres = false) {
    if (postgres) {
      pg_ = std::make_unique<dbtest::PgDatabase>();
      conn.setConnectionString(pg_->ado());
    } else {
      conn.setConnectionString(dbtest::jetAdo(dir_.filePath(QStringLiteral("calls.mdb"))));
    }
    // Create-if-missing is set on both branches before open.
    conn.setCreateIfMissing(true);
    conn.open();
    conn.exec("CREATE TABLE CAGRI (ID INT PRIMARY KEY, DAHILI VARCHAR(10), TARIH DATETIME, "
              "TUTAR FLOAT, ACIKLAMA VARCHAR(60), SIFRE VARCHAR(20))");
    conn.exec("CREATE TABLE DAHILI (DAHILI VARCHAR(10) PRIMARY KEY, AD VARCHAR(30))");
    // All inserts go into one transaction, which the constructor commits at the end.
    conn.beginTrans();
    int id = 0;
    for (const auto &[ext, count] : kGroups) {
      conn.exec("INSERT INTO DAHILI (DAHILI, AD) VALUES (?, ?)",
                {ext, QStringLiteral("Dahili %1 Ğüş").arg(ext)});
      for (int i = 0; i < count; ++i) {
        ++id;
        // The day cycles through ten days by id % 10, and the time is 8:00 plus id minutes. For
        // example, id 130 gives 10:10.
        const QDateTime when(QDate(2026, 12, 1).addDays(id % 10), QTime(8, 0).addSecs(id * 60));
        conn.exec("INSERT INTO CAGRI (ID, DAHILI, TARIH, TUTAR, ACIKLAMA, SIFRE) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {id, ext,
                   postgres ? QVariant(when) : QVariant(when.toString("yyyy-MM-dd HH:mm:ss")),
                   amountOf(id), noteOf(id), QStringLiteral("gizli")});
      }
    }
    conn.commitTrans();
  }

  ~CallsDb() { conn.close(); } // before the test database is dropped
  // Copying is disabled because the object owns its connection, its temporary directory and the
  // test database.
  CallsDb(const CallsDb &) = delete;
  CallsDb &operator=(const CallsDb &) = delete;

  // A dataset over sql on this database, not opened.
  std::unique_ptr<db::Dataset> dataset(const QString &sql, const QString &name) {
    // The caller owns the returned dataset. It points at conn, so it must be destroyed before this
    // CallsDb.
    auto ds = std::make_unique<db::Dataset>();
    ds->setObjectName(name);
    ds->setConnection(&conn);
    ds->setCommandText(sql);
    return ds;
  }

  // This is public so tests can run extra statements directly, such as creating and dropping their
  // own tables.
  db::Connection conn;

private:
  // Holds calls.mdb when SQLite is used.
  QTemporaryDir dir_;
  // Declared last, so it is the first member destroyed, after the destructor body has already
  // closed conn.
  std::unique_ptr<dbtest::PgDatabase> pg_;
};

// Every memo starts at 8 points with no word wrap. Callers change these fields after the call
// where a design needs something else.
inline report::ReportObject memo(const QString &name, const QRectF &geometry, const QString &text) {
  report::ReportObject o;
  o.kind = report::ObjectKind::Memo;
  o.name = name;
  o.geometry = geometry;
  o.text = text;
  // The font size is fixed here; the fields the caller doesn't pass keep their ReportObject
  // defaults.
  o.font.size = 8;
  o.wordWrap = false;
  return o;
}

inline report::Band band(report::BandKind kind, const QString &name, double height,
                         std::vector<report::ReportObject> objects = {}) {
  report::Band b;
  b.kind = kind;
  b.name = name;
  b.height = height;
  b.objects = std::move(objects);
  return b;
}

// The default format is the same pattern that money() uses in the engine tests, so totals compare
// as text.
inline report::DisplayFormat numberFormat(const QString &f = QStringLiteral("%2.2f")) {
  return {report::FormatKind::Number, f};
}

// The call list: title, page header, column header, a group per extension
// with its total, the rows (zebra), the grand total and page numbers. Rows
// are 16 px and the page footer 40 px, so at most 60 rows fit on a page.
inline report::Design callListDesign() {
  using report::BandKind;
  // The Title style gives the title memo white bold text on a navy fill. The memo refers to the
  // style by name.
  report::Design d;
  report::Style title;
  title.name = QStringLiteral("Title");
  title.font.family = QStringLiteral("Liberation Sans");
  title.font.size = 14;
  title.font.bold = true;
  title.font.color = Qt::white;
  title.fill = QColor(0, 0, 128);
  d.styles.push_back(title);

  report::Page p;
  p.name = QStringLiteral("Page1");
  auto t = memo("Title", {0, 0, 718, 30}, QStringLiteral("ÇAĞRI LİSTESİ"));
  t.style = QStringLiteral("Title");
  t.hAlign = report::HAlign::Center;
  p.bands.push_back(band(BandKind::ReportTitle, "ReportTitle1", 40, {t}));
  p.bands.push_back(band(BandKind::PageHeader, "PageHeader1", 20,
                         {memo("Kosullar", {0, 0, 718, 18}, QStringLiteral("Tüm çağrılar"))}));
  auto hdr =
      band(BandKind::Header, "Header1", 20,
           {memo("HDahili", {0, 1, 80, 16}, "Dahili"), memo("HTutar", {83, 1, 80, 16}, "Tutar"),
            memo("HAciklama", {166, 1, 300, 16}, "Açıklama")});
  // The column header and group bands name MasterData1 through dataBand, which ties them to that
  // band's rows.
  hdr.dataBand = QStringLiteral("MasterData1");
  p.bands.push_back(hdr);
  auto gh = band(BandKind::GroupHeader, "GroupHeader1", 16,
                 {memo("GMemo", {0, 0, 300, 16}, QStringLiteral("[frDB.\"DAHILI\"]"))});
  gh.dataBand = QStringLiteral("MasterData1");
  // The group condition is the DAHILI field, so a new group starts wherever the extension changes
  // between rows.
  gh.condition = QStringLiteral("frDB.\"DAHILI\"");
  p.bands.push_back(gh);
  auto cDahili = memo("DDahili", {0, 0, 80, 16}, "[frDB.\"DAHILI\"]");
  auto cTutar = memo("DTutar", {83, 0, 80, 16}, "[frDB.\"TUTAR\"]");
  cTutar.displayFormat = numberFormat();
  cTutar.hAlign = report::HAlign::Right;
  auto cNot = memo("DAciklama", {166, 0, 300, 16}, "[frDB.\"ACIKLAMA\"]");
  auto cLine = memo("DLine", {470, 0, 40, 16}, "[Line#]");
  for (auto *c : {&cDahili, &cTutar, &cNot, &cLine}) {
    c->highlightCondition = QStringLiteral("<Line#> mod 2");
    c->highlightFill = QColor(230, 230, 230);
  }
  auto data = band(BandKind::MasterData, "MasterData1", 16, {cDahili, cTutar, cNot, cLine});
  data.dataset = QStringLiteral("frDB");
  p.bands.push_back(data);
  // The same SUM over MasterData1 gives a per-group total in the group footer and the grand total
  // in the Footer band.
  auto gfSum = memo("GSum", {83, 0, 80, 16}, "[SUM(<frDB.\"TUTAR\">,MasterData1)]");
  gfSum.displayFormat = numberFormat();
  auto gf = band(BandKind::GroupFooter, "GroupFooter1", 16, {gfSum});
  gf.dataBand = QStringLiteral("MasterData1");
  p.bands.push_back(gf);
  auto fSum = memo("FSum", {83, 2, 80, 16}, "[SUM(<frDB.\"TUTAR\">,MasterData1)]");
  fSum.displayFormat = numberFormat();
  auto f = band(BandKind::Footer, "Footer1", 20, {fSum});
  f.dataBand = QStringLiteral("MasterData1");
  p.bands.push_back(f);
  // A line with zero height across the whole 718 px width, drawn at the top of the page footer.
  report::ReportObject rule;
  rule.kind = report::ObjectKind::Line;
  rule.name = QStringLiteral("Rule");
  rule.geometry = QRectF(0, 0, 718, 0);
  p.bands.push_back(band(BandKind::PageFooter, "PageFooter1", 40,
                         {rule, memo("PageNo", {600, 4, 118, 16}, " [Page#]")}));
  d.pages.push_back(std::move(p));
  return d;
}

// SIFRE is left out of the query. ORDER BY ID keeps each extension's rows together in kGroups
// order.
inline const char *kCallsSql = "SELECT ID, DAHILI, TARIH, TUTAR, ACIKLAMA FROM CAGRI ORDER BY ID";

// The texts of one object's items on a prepared page, top to bottom.
inline QStringList texts(const report::PreparedPage &page, const QString &object) {
  // Order follows page.items, which is top to bottom when the engine places items that way.
  QStringList out;
  for (const report::PreparedItem &i : page.items)
    if (i.objectName == object)
      out << i.text;
  return out;
}

// Concatenates per-page results in page order. It reads nothing if nothing has been prepared.
inline QStringList allTexts(const report::Report &r, const QString &object) {
  QStringList out;
  for (int i = 0; i < r.pageCount(); ++i)
    out << texts(r.preparedPage(i), object);
  return out;
}

// The output of a poppler tool (pdfinfo, pdftotext) on a file.
inline QString popplerOutput(const QString &tool, const QStringList &args) {
  // If the tool is not installed, this warns and returns an empty string. pdfPages then gives -1
  // and pdfPageSize an empty string, so checks fail rather than crash.
  const QString exe = QStandardPaths::findExecutable(tool);
  if (exe.isEmpty()) {
    qWarning("%s is missing: scripts/install-deps installs poppler-utils", qPrintable(tool));
    return {};
  }
  QProcess p;
  p.start(exe, args);
  // Waits up to 30 seconds and then reads whatever standard output has arrived. Exit status is not
  // checked.
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString &pdf) {
  const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
  // Static, so the pattern is compiled once and shared by every call.
  static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
  const auto m = re.match(info);
  // Returns -1 when pdfinfo printed no "Pages:" line.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString pdfPageSize(const QString &pdf) {
  const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
  static const QRegularExpression re(QStringLiteral("Page size:\\s+([^\\n]+)"));
  const auto m = re.match(info);
  // Captures the rest of the "Page size:" line, trimmed.
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline QString pdfText(const QString &pdf) {
  // "-" sends the text to standard output. -layout keeps columns in place and separates pages with
  // form feeds.
  return popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
}

} // namespace reporttest
