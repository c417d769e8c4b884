#pragma once
// The outputs of the text-report engine that live in other parts of the
// program (the report viewer, raw printing, the report preview built from a
// template, Excel, report designs). Each registers its entry at start-up;
// an entry nobody registered raises an error that names it.

#include <QString>

#include <functional>

namespace db {
class Dataset;
}

namespace reports {

struct TextReportRun;

struct ReportOutputs {
  std::function<void(TextReportRun &run)> showReportViewer;
  std::function<void(TextReportRun &run)> printReportRaw;
  std::function<void(TextReportRun &run)> convertToFr3;
  std::function<void(db::Dataset *dataset, const QString &name)> exportToExcel;
  std::function<void(const QString &designName, db::Dataset *dataset)> runFr3Report;
  std::function<void(db::Dataset *result)> showChart;
  // Opens the designer on a design over dataset (created when missing).
  std::function<void(const QString &designName, db::Dataset *dataset)> designFr3;
};

// The program's registry (empty entries until registered).
ReportOutputs &reportOutputs();

// The entries; each throws vcl::Exception naming the entry when it is not registered.
void ShowReportViewer(TextReportRun &run);
void PrintReportRaw(TextReportRun &run);
void ConvertToFr3(TextReportRun &run);
void ExportToExcel(db::Dataset *dataset, const QString &name);
void RunFr3Report(const QString &designName, db::Dataset *dataset);
void DesignFr3(const QString &designName, db::Dataset *dataset);
// The chart form over a report's result (FSDM->dsGrafik points at it).
void ShowChart(db::Dataset *result);

} // namespace reports
