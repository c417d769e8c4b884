#pragma once
// Services the standard form's tools reach in higher layers: the report
// chooser over a form's report designs and the menu designer. The layers
// that own them install them at start-up; a tool whose service is missing
// raises an error naming it.

#include "platform/vcl/hooks.h"

#include <functional>

class QWidget;

namespace stdforms {

class TFStdDev;

// Shows the report chooser modally for the form (its list, record and
// detail datasets and ReportFolder); the form does the steps around it.
using ReportChooser = std::function<void(TFStdDev *form)>;
void setReportChooser(ReportChooser chooser);
void ShowReportChooser(TFStdDev *form);

// The menu designer on a form and its menu (a menu bar, a menu or a tool
// bar; nullptr: the form's own), shown modally; true when it closed with OK.
// Filled by RegisterMenuDesigner (StdForms/design).
extern vcl::Hook<bool(QWidget *form, QWidget *menu)> ShowMenuDesigner;

} // namespace stdforms
