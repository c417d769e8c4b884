#include "data/base/reporthooks.h"

#include "platform/grid/gridview.h"
#include "platform/vcl/exceptions.h"

namespace data {

namespace {

ReportPreparer &preparer() {
  static ReportPreparer hook;
  return hook;
}

Fr3Runner &fr3Runner() {
  static Fr3Runner hook;
  return hook;
}

ExcelExporter &excelExporter() {
  static ExcelExporter hook;
  return hook;
}

ExcelExporter &excelOleExporter() {
  static ExcelExporter hook;
  return hook;
}

[[noreturn]] void notInstalled(const QString &name) {
  throw vcl::Exception(QStringLiteral("Rapor sistemi kurulu değil: ") + name);
}

} // namespace

void setReportPreparer(ReportPreparer hook) { preparer() = std::move(hook); }

void setFr3Runner(Fr3Runner hook) { fr3Runner() = std::move(hook); }

void setExcelExporter(ExcelExporter hook) { excelExporter() = std::move(hook); }

void setExcelOleExporter(ExcelExporter hook) { excelOleExporter() = std::move(hook); }

void PrepareReport(const QString &reportName, const QString &version) {
  if (!preparer())
    notInstalled(reportName);
  preparer()(reportName, version);
}

void RunFr3Report(const QString &designName, db::Dataset *dataset) {
  if (!fr3Runner())
    notInstalled(designName);
  fr3Runner()(designName, dataset);
}

} // namespace data

namespace data {

void ExportToExcel(db::Dataset *dataset, const QString &name) {
  if (!excelExporter())
    throw vcl::Exception(QStringLiteral("Rapor sistemi kurulu değil: ExportToExcel"));
  excelExporter()(dataset, name);
}

void ExportToExcelOle(db::Dataset *dataset, const QString &title) {
  if (!excelOleExporter())
    throw vcl::Exception(QStringLiteral("Rapor sistemi kurulu değil: ExportToExcelOle"));
  excelOleExporter()(dataset, title);
}

} // namespace data

namespace data {

namespace {

TextReportPrinter &textReportPrinter() {
  static TextReportPrinter hook;
  return hook;
}

ListTemplateMaker &listTemplateMaker() {
  static ListTemplateMaker hook;
  return hook;
}

Fr3MultiRunner &fr3MultiRunner() {
  static Fr3MultiRunner hook;
  return hook;
}

ReportChooser &reportChooser() {
  static ReportChooser hook;
  return hook;
}

} // namespace

void setFr3MultiRunner(Fr3MultiRunner runner) { fr3MultiRunner() = std::move(runner); }

void RunFr3ReportMulti(const QString &designName, const ReportDatasets &datasets,
                       bool printDirectly) {
  if (!fr3MultiRunner())
    throw vcl::Exception(QStringLiteral("Rapor sistemi kurulu değil: ") + designName);
  fr3MultiRunner()(designName, datasets, printDirectly);
}

ReportRowSelection GridRowSelection(grid::GridView *view) {
  QPointer<grid::GridView> v = view;
  ReportRowSelection rows;
  rows.selectedCount = [v] { return v ? v->selectedCount() : 0; };
  rows.selectFocused = [v] {
    if (v)
      v->selectFocused();
  };
  rows.selectedRows = [v] { return v ? v->selectedBookmarks() : QList<db::Bookmark>(); };
  rows.focusRow = [v](db::Bookmark row) {
    if (v && v->dataset())
      v->dataset()->gotoBookmark(row);
  };
  return rows;
}

void setReportChooser(ReportChooser chooser) { reportChooser() = std::move(chooser); }

void ShowReportChooser(const ReportChooserRequest &request) {
  if (!reportChooser())
    throw vcl::Exception(QStringLiteral("Rapor sistemi kurulu değil: TFRaporSec"));
  reportChooser()(request);
}

void setTextReportPrinter(TextReportPrinter hook) { textReportPrinter() = std::move(hook); }

void setListTemplateMaker(ListTemplateMaker hook) { listTemplateMaker() = std::move(hook); }

void PrintTextReport(const QString &templateName, db::Dataset *header, db::Dataset *band,
                     const QString &printerName) {
  if (!textReportPrinter())
    notInstalled(templateName);
  textReportPrinter()(templateName, header, band, printerName);
}

void MakeDefaultTemplate(const std::vector<report::ListColumn> &columns, db::Dataset *dataset,
                         const QString &fileName, const QString &title) {
  if (!listTemplateMaker())
    notInstalled(fileName);
  listTemplateMaker()(columns, dataset, fileName, title);
}

} // namespace data
