#pragma once
// The report services the data layer and scripts call: preparing a report
// definition (the report query form), running a report design and the Excel
// exports of lists. The report
// layer installs them at start-up; until then a call raises
// "Rapor sistemi kurulu değil: " followed by the report name.

#include "platform/db/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QWidget;

namespace grid {
class GridView;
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

// Report-design runs over up to six datasets and the report chooser of the
// standard forms.
namespace data {

// frDB .. frDB6; null: not given.
using ReportDatasets = std::array<db::Dataset *, 6>;
using Fr3MultiRunner = std::function<void(const QString &designName, const ReportDatasets &datasets,
                                          bool printDirectly)>;
void setFr3MultiRunner(Fr3MultiRunner runner);
// Runs a report design over the datasets, printed directly or after the
// action dialog.
void RunFr3ReportMulti(const QString &designName, const ReportDatasets &datasets,
                       bool printDirectly);

// The rows of the calling form's list view, as bookmarks of its dataset.
struct ReportRowSelection {
  std::function<int()> selectedCount;
  std::function<void()> selectFocused; // the focused row becomes selected
  std::function<QList<db::Bookmark>()> selectedRows;
  std::function<void(db::Bookmark)> focusRow; // the row becomes focused, its dataset moves
};
// The selection of a grid view (a null view selects nothing).
ReportRowSelection GridRowSelection(grid::GridView *view);

// What the report chooser works on.
struct ReportChooserRequest {
  QString folder;                      // the form's design folder
  QStringList printers;                // the printer box's list
  ReportDatasets datasets{};           // bound to frDB .. frDB6
  QString designFolder;                // the designer's open and save folder
  ReportRowSelection rows;             // the list view's rows
  db::Dataset *recordDetail = nullptr; // behind the record detail view; closed per row
  QWidget *parent = nullptr;
};
using ReportChooser = std::function<void(const ReportChooserRequest &request)>;
void setReportChooser(ReportChooser chooser);
// Shows the report chooser modally.
void ShowReportChooser(const ReportChooserRequest &request);

} // namespace data

// ---- the text-report run, the default list template and multi-dataset designs --------

#include "platform/report/listtemplate.h"

#include <array>
#include <vector>

namespace data {

using TextReportPrinter = std::function<void(const QString &templateName, db::Dataset *header,
                                             db::Dataset *band, const QString &printerName)>;
using ListTemplateMaker =
    std::function<void(const std::vector<report::ListColumn> &columns, db::Dataset *dataset,
                       const QString &fileName, const QString &title)>;

void setTextReportPrinter(TextReportPrinter printer);
void setListTemplateMaker(ListTemplateMaker maker);

// Runs a text template (Tsr) over the header and band datasets.
void PrintTextReport(const QString &templateName, db::Dataset *header, db::Dataset *band,
                     const QString &printerName = {});
// Writes Tsr/<fileName> with the default list layout when it does not exist.
void MakeDefaultTemplate(const std::vector<report::ListColumn> &columns, db::Dataset *dataset,
                         const QString &fileName, const QString &title);

} // namespace data
