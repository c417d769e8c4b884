#pragma once
// The report services the data layer and scripts call: preparing a report
// definition (the report query form), running a report design and the Excel
// exports of lists. The report
// layer installs them at start-up; until then a call raises
// "Rapor sistemi kurulu değil: " followed by the report name.

#include <QString>

#include <functional>

namespace db {
class Dataset;
}

namespace data {

using ReportPreparer = std::function<void(const QString &reportName, const QString &version)>;
using Fr3Runner = std::function<void(const QString &designName, db::Dataset *dataset)>;
using ExcelExporter = std::function<void(db::Dataset *dataset, const QString &name)>;

// An empty hook removes the installed one.
void setReportPreparer(ReportPreparer preparer);
void setFr3Runner(Fr3Runner runner);
void setExcelExporter(ExcelExporter exporter);
void setExcelOleExporter(ExcelExporter exporter);

// Fetches the report files when missing or outdated and opens the report query form.
void PrepareReport(const QString &reportName, const QString &version);
// Runs a report design over the dataset.
void RunFr3Report(const QString &designName, db::Dataset *dataset);
// The dataset to Excel (or CSV) under a template name, caption or title.
void ExportToExcel(db::Dataset *dataset, const QString &name);
// The detail lists' export: the title block over all fields, sheet "Korvane".
void ExportToExcelOle(db::Dataset *dataset, const QString &title);

} // namespace data
