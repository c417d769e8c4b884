#include "StdForms/stddevservices.h"

#include "platform/vcl/exceptions.h"

#include <QString>

namespace stdforms {

namespace {

ReportChooser &reportChooser() {
  static ReportChooser chooser;
  return chooser;
}

[[noreturn]] void missing(const char *what) {
  throw vcl::Exception(QStringLiteral("Servis kurulu değil : ") + QString::fromLatin1(what));
}

} // namespace

void setReportChooser(ReportChooser chooser) { reportChooser() = std::move(chooser); }

void ShowReportChooser(TFStdDev *form) {
  if (!reportChooser())
    missing("TFRaporSec");
  reportChooser()(form);
}

vcl::Hook<bool(QWidget *form, QWidget *menu)> ShowMenuDesigner("stdforms::ShowMenuDesigner");

} // namespace stdforms
