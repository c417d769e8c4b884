#pragma once
// The report's windows (preview, print dialog, designer) replaced by a
// test's stand-ins while the object lives. Header-only.

#include "platform/report/report.h"
#include "platform/vcl/hooks.h"

namespace testsupport {

struct ReportWindowStandIns {
  vcl::HookReplacement<decltype(report::PreviewPresenter)> preview;
  vcl::HookReplacement<decltype(report::PrintDialogPresenter)> printDialog;
  vcl::HookReplacement<decltype(report::DesignerPresenter)> designer;

  ReportWindowStandIns(decltype(report::PreviewPresenter)::Function previewStep,
                       decltype(report::PrintDialogPresenter)::Function printDialogStep,
                       decltype(report::DesignerPresenter)::Function designerStep)
      : preview(report::PreviewPresenter, std::move(previewStep)),
        printDialog(report::PrintDialogPresenter, std::move(printDialogStep)),
        designer(report::DesignerPresenter, std::move(designerStep)) {}
};

} // namespace testsupport
