// The call-accounting program: the shared data module, the call path's data
// module and the main window, in this order, then the message loop until the
// main window closes.
#include "StdForms/admin/adminforms.h"
#include "StdForms/classicforms.h"
#include "StdForms/design/designmode.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/menudesigner.h"
#include "StdForms/stddev.h"
#include "StdForms/translation/fcevir.h"
#include "StdForms/translation/flangsentd.h"
#include "calls/fdm.h"
#include "calls/fmain.h"
#include "calls/forms/callforms.h"
#include "data/connectionsetup.h"
#include "data/fsdm.h"
#include "data/globals.h"
#include "platform/vcl/component.h"
#include "reports/fcikti.h"
#include "reports/fr3run.h"
#include "reports/fraportas.h"
#include "reports/reportdialogs.h"
#include "reports/reportfiles.h"

#include <memory>

int main(int argc, char *argv[]) {
  data::ProgramFamily = QStringLiteral("Hotel");
  data::RawDatabaseName = QStringLiteral("RawHotel.MDB");
  data::ModuleNo = 4;
  data::ProgName = QStringLiteral("SANTRAL");

  vcl::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SANTRAL"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vadodezi4 Santral"));
  reports::RegisterReportViewerOutputs();
  reports::RegisterReportQuery();
  reports::RegisterReportDialogs();

  stdforms::RegisterClassicForms();
  stdforms::RegisterStdDevForm();
  reports::RegisterFastReport();
  reports::RegisterReportDesigner();
  callforms::RegisterCallForms();
  stdforms::RegisterWebTranslator();
  stdforms::RegisterTranslationEditors();
  stdforms::RegisterAdminForms();
  stdforms::RegisterDesignMode();
  stdforms::RegisterMenuDesigner();
  stdforms::RegisterObjectInspector();

  auto module = std::make_unique<TFSDM>();
  module->setObjectName(QStringLiteral("FSDM"));
  try {
    module->DataModuleCreate();
  } catch (const data::EProgramEnd &) {
    return data::ProgramEndStatus(); // the database choice was cancelled
  }
  if (data::ProgramEndRequested())
    return data::ProgramEndStatus();

  auto callData = std::make_unique<TFDM>();
  auto window = std::make_unique<TFMain>();
  // Ending the program from the log-in form goes through the window's close.
  calls::EndProgramThroughMainWindow();
  window->show();
  const int result = QApplication::exec();
  data::setProgramEndHandler({});
  window.reset();
  callData.reset();
  module.reset();
  return result;
}
