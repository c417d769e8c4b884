/*
 * Run sets the program's names, makes the application object, registers the classes and hooks,
 * builds the Program, and runs the message loop once the main window is shown. Program holds the
 * shared module, the call data module and the main window in that order. Its destructor clears the
 * end handler and frees the three objects newest first.
 */
#include "app/startup.h"

#include "StdForms/admin/adminforms.h"
#include "StdForms/classicforms.h"
#include "StdForms/design/designmode.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/menudesigner.h"
#include "StdForms/stddev.h"
#include "StdForms/translation/fcevir.h"
#include "StdForms/translation/flangsentd.h"
#include "callforms/callforms.h"
#include "calls/fdm.h"
#include "calls/fmain.h"
#include "data/base/globals.h"
#include "data/forms/presenters.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/prompts.h"
#include "reports/fcikti.h"
#include "reports/fr3run.h"
#include "reports/fraportas.h"
#include "reports/reportdialogs.h"
#include "reports/reportfiles.h"

#include <QApplication>

namespace startup {

// Run calls this before the application object exists.
void SetProgramNames() {
  data::ProgramFamily = QStringLiteral("Hotel");
  data::ModuleNo = 4;
  data::ProgName = QStringLiteral("SANTRAL");
}

void RegisterProgram() {
  QApplication::setApplicationName(QStringLiteral("SANTRAL"));
  // The title of the program, not a suffix of every window's caption (the
  // application's display name would be added to each title).
  vcl::setApplicationTitle(QStringLiteral("Vadodezi4 Santral"));
  data::ApplyQtTranslations();
  data::RegisterPresenters();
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
}

Program::Program() = default;

Program::~Program() {
  // The end handler is cleared before any object goes; then the window, the call data and the
  // shared module are freed in that order.
  data::ProgramEndHandler.set({});
  window_.reset();
  callData_.reset();
  module_.reset();
}

std::optional<int> Program::create() {
  // A status from the shared module stops the start-up before the call data and the window are
  // made.
  if (const std::optional<int> status = createSharedModule())
    return status;
  createCallData();
  createMainWindow();
  return std::nullopt;
}

std::optional<int> Program::createSharedModule() {
  module_ = data::MakeSharedModule();
  try {
    module_->DataModuleCreate();
  } catch (const data::EProgramEnd &) {
    return data::ProgramEndStatus(); // the database choice was cancelled
  }
  // The start-up may also ask for the end without throwing.
  if (data::ProgramEndRequested())
    return data::ProgramEndStatus();
  return std::nullopt;
}

void Program::openSharedModule(const QString &connectionString) {
  module_ = data::OpenSharedModule(connectionString);
}

// The call data module is parented to the application object, besides being owned by the
// unique_ptr.
void Program::createCallData() { callData_ = std::make_unique<TFDM>(QCoreApplication::instance()); }

void Program::createMainWindow() {
  // Any earlier window is freed before the new one is made.
  window_.reset();
  window_ = std::make_unique<TFMain>();
  calls::EndProgramThroughMainWindow();
}

int Run(int argc, char **argv) {
  SetProgramNames();
  vcl::Application app(argc, argv);
  RegisterProgram();
  Program program;
  // When there is an exit status, the program ends without showing the window.
  if (const std::optional<int> status = program.create())
    return *status;
  program.window()->show();
  return QApplication::exec();
}

} // namespace startup
