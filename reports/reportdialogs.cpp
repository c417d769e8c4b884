#include "reports/reportdialogs.h"

#include "data/base/reporthooks.h"
#include "data/forms/launcher.h"
#include "data/services/fsdm.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "reports/excelexport.h"
#include "reports/fgrafik.h"
#include "reports/outputchoice.h"
#include "reports/reportoutputs.h"
#include "reports/textreport.h"

#include <QPointer>

namespace reports {

namespace {

template <typename T> void registerDialog(const char *name) {
  vcl::ClassRegistry::instance().registerClass(
      QString::fromLatin1(name),
      [](QObject *parent) -> QObject * { return new T(qobject_cast<QWidget *>(parent)); });
}

} // namespace

void ShowChartForm(db::Dataset *result) {
  if (FSDM && FSDM->dsGrafik)
    FSDM->dsGrafik->setDataset(result);
  QPointer<TFGrafik> form;
  data::ShowFormChecked(form, 0);
}

void RegisterReportDialogs() {
  registerDialog<TFGrafik>("TFGrafik");
  registerDialog<TFLCTuru>("TFLCTuru");
  registerDialog<TFRPFSec>("TFRPFSec");
  reportOutputs().showChart = ShowChartForm;
  data::setTextReportPrinter(&PrintTextReport);
  data::setListTemplateMaker([](const std::vector<report::ListColumn> &columns,
                                db::Dataset *dataset, const QString &file, const QString &title) {
    std::vector<TemplateColumn> templateColumns;
    for (const report::ListColumn &c : columns)
      templateColumns.push_back({c.fieldName, c.caption, c.widthPixels});
    MakeDefaultTemplate(templateColumns, dataset, file, title);
  });
  excelexport::RegisterExcelExport();
}

} // namespace reports
