/*
 * Registers three report dialogs by class name; each factory builds its form over the given parent
 * cast to a widget, so a parent that is not a widget yields a form without a parent.
 */
#include "reports/reportdialogs.h"

#include "platform/vcl/component.h"
#include "reports/fgrafik.h"
#include "reports/outputchoice.h"

namespace reports {

namespace {

template <typename T> void registerDialog(const char *name) {
  vcl::ClassRegistry::instance().registerClass(
      QString::fromLatin1(name),
      [](QObject *parent) -> QObject * { return new T(qobject_cast<QWidget *>(parent)); });
}

} // namespace

void RegisterReportDialogs() {
  registerDialog<TFGrafik>("TFGrafik");
  registerDialog<TFLCTuru>("TFLCTuru");
  registerDialog<TFRPFSec>("TFRPFSec");
}

} // namespace reports
