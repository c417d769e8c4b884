/*
 * Builds the company-database fixture that the report tests share. The constructor opens the
 * module database, resets the program-date table, and creates and fills table T with three rows of
 * mixed column types. It also resets the shared globals so each test starts from the same report
 * settings. The outputs member replaces the text report's output hook with record, so a run
 * appends a Call to calls instead of reaching a printer or viewer. useRealOutputs destroys that
 * replacement. query and writeTemplate give tests an open dataset and template files in the
 * fixture folder, and escaped renders expected lines readably.
 */
#pragma once
// The shared module on a fresh company database with the report test table
// T, the program date 15.12.2026, and the text-report run's output step
// replaced by one that records what it was given. Header-only: the report tests include it.

#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "platform/db/dataset.h"
#include "platform/vcl/encoding.h"
#include "reports/textreport.h"
#include "tests/support/moduledb.h"

#include <QDir>
#include <QStringList>

#include <memory>
#include <optional>

namespace testsupport {

struct ReportDb : ModuleDb {
  // One recorded output. dataset is the run's band dataset, or its header dataset for a preview,
  // and the Call does not own it.
  struct Call {
    QString output;
    QString name;
    QStringList lines;
    db::Dataset *dataset = nullptr;
  };
  QList<Call> calls;
  // The replacement is held in an optional so useRealOutputs can destroy it partway through a
  // test. The lambda captures this, so the recording is tied to this fixture object.
  std::optional<vcl::HookReplacement<decltype(reports::TextReportOutput)>> outputs{
      std::in_place, reports::TextReportOutput,
      [this](reports::TextReportRun &r, reports::ReportOutput output) { record(r, output); }};
  // The runs go to the real outputs (the raw printer, the viewer ...).
  void useRealOutputs() { outputs.reset(); }

  explicit ReportDb(int engineRow) : ModuleDb(engineRow) {
    // A failed open ends construction early: T is not created and no globals are reset. Tests
    // check company.ok() themselves.
    if (!open())
      return;
    exec("DELETE FROM PTARIH");
    // The server engine takes a quoted month-first literal and the other engine takes DATEVALUE on
    // a day-first text, so both engines store the same program day.
    exec("INSERT INTO PTARIH (TARIH) VALUES (" +
         QString(serverEngine() ? "'12.15.2026'" : "DATEVALUE('15.12.2026')") + ")");
    exec("CREATE TABLE [T] ([ID] INT, [ADI] NVARCHAR(20), [TUTAR] FLOAT, [ADET] INT, "
         "[GRUP] NVARCHAR(10), [ALT] NVARCHAR(10), [TARIH] DATETIME, [SAAT] DATETIME, "
         "[KODU] NVARCHAR(10), [FONT] INT, [PARA] MONEY, [BUYUK] BIGINT, [ORAN] FLOAT)");
    // Row 2's name contains brackets and row 3 has a negative amount. The SAAT values carry only a
    // time, on the base date.
    const char *rows[] = {
        "1, 'ALI', 1234.5, 12, 'A', 'X', '2026-12-15 00:00:00', '1899-12-30 10:04:00', '100', 0, "
        "10, 5000000000, 12.6",
        "2, 'V[E]LI', 10, 3, 'A', 'Y', '2026-12-16 00:00:00', '1899-12-30 11:30:00', '10001', 1, "
        "20, 1, 0.5",
        "3, 'AYSE', -5.25, 1, 'B', 'Y', '2026-12-17 00:00:00', '1899-12-30 23:59:00', '101', 0, "
        "30.5, 2, 2"};
    for (const char *r : rows)
      exec(QStringLiteral("INSERT INTO [T] VALUES (") + r + ")");
    data::CompanyTitle1 = QStringLiteral("KORVANE OTEL");
    data::CompanyTitle2.clear();
    data::OutputKind = 0;
    data::ReportConditions.clear();
    data::BalanceByDifference = false;
    data::ForeignLanguage = false;
    module.UserCode = QStringLiteral("S");
    data::WritePcConfig("Rapor Ciktisi", "Listelenen Kismi Yazsin", "0");
  }

  // Every output records its call.
  void record(reports::TextReportRun &r, reports::ReportOutput output) {
    // Viewer and Raw keep the lines, and Raw joins the template and printer names with "|".
    // Preview records the header dataset instead of the band. Excel and Design record no lines,
    // and Design records the list-design name derived from the template.
    switch (output) {
    case reports::ReportOutput::Viewer:
      calls.append({"viewer", r.templateName, r.lines, r.band});
      break;
    case reports::ReportOutput::Raw:
      calls.append({"raw", r.templateName + "|" + r.printerName, r.lines, r.band});
      break;
    case reports::ReportOutput::Preview:
      calls.append({"fr3preview", r.templateName, r.lines, r.header});
      break;
    case reports::ReportOutput::Excel:
      calls.append({"excel", r.templateName, {}, r.band});
      break;
    case reports::ReportOutput::Design:
      calls.append({"fr3", reports::ListDesignName(r.templateName), {}, r.band});
      break;
    }
  }

  // An open dataset on the company database.
  std::unique_ptr<db::Dataset> query(const QString &sql) {
    // The caller owns the returned dataset. It is already opened on the module connection.
    auto d = std::make_unique<db::Dataset>();
    d->setConnection(module.DB);
    d->setCommandText(sql);
    d->open();
    return d;
  }

  void writeTemplate(const QString &name, const QStringList &lines) {
    // Templates go into a TSR subfolder that is created on demand. Lines are joined with CRLF and
    // a final CRLF is added.
    QDir().mkpath(folder.filePath("TSR"));
    vcl::writeTextFile(folder.filePath("TSR/" + name), lines.join("\r\n") + "\r\n");
  }
};

// Control characters as \xHH, so expected lines stay readable.
inline QStringList escaped(const QStringList &lines) {
  QStringList out;
  for (const QString &line : lines) {
    QString s;
    // Characters below 32 become \x plus two upper-case hex digits. For example, ESC (27) formats
    // as "\x1b", toUpper turns it into "\X1B", and the replace restores the lower-case x to give
    // "\x1B". A tab becomes "\x09".
    for (QChar c : line)
      s += c.unicode() < 32 ? QStringLiteral("\\x%1")
                                  .arg(c.unicode(), 2, 16, QChar('0'))
                                  .toUpper()
                                  .replace("\\X", "\\x")
                            : QString(c);
    out << s;
  }
  return out;
}

} // namespace testsupport
