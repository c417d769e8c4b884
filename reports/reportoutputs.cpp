/*
 * Each output entry looks up its hook in one shared ReportOutputs and calls it with its arguments.
 * Before the call, registered throws a vcl::Exception naming the entry when the hook is empty.
 */
#include "reports/reportoutputs.h"

#include "platform/vcl/exceptions.h"

namespace reports {

namespace {

template <typename Hook> const Hook &registered(const Hook &hook, const char *name) {
  if (!hook)
    throw vcl::Exception(QStringLiteral("Rapor çıktısı tanımlı değil : ") +
                         QString::fromLatin1(name));
  return hook;
}

} // namespace

// A function-local static, built on first use, so hooks registered during start-up land in the
// same object that every caller reads.
ReportOutputs &reportOutputs() {
  static ReportOutputs outputs;
  return outputs;
}

void ShowReportViewer(TextReportRun &run) {
  registered(reportOutputs().showReportViewer, "ShowReportViewer")(run);
}

void PrintReportRaw(TextReportRun &run) {
  registered(reportOutputs().printReportRaw, "PrintReportRaw")(run);
}

void ConvertToFr3(TextReportRun &run) {
  registered(reportOutputs().convertToFr3, "ConvertToFr3")(run);
}

void ExportToExcel(db::Dataset *dataset, const QString &name) {
  registered(reportOutputs().exportToExcel, "ExportToExcel")(dataset, name);
}

void RunFr3Report(const QString &designName, db::Dataset *dataset) {
  registered(reportOutputs().runFr3Report, "RunFr3Report")(designName, dataset);
}

void DesignFr3(const QString &designName, db::Dataset *dataset) {
  registered(reportOutputs().designFr3, "DesignFr3")(designName, dataset);
}

void ShowChart(db::Dataset *result) { registered(reportOutputs().showChart, "ShowChart")(result); }

} // namespace reports
