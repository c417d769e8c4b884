#pragma once
// The menu designer the standard form's tools reach in a higher layer. The
// layer that owns it installs it at start-up; while it is missing the tool
// raises an error naming it.

#include "platform/vcl/hooks.h"

#include <functional>

class QWidget;

namespace stdforms {

// The menu designer on a form and its menu (a menu bar, a menu or a tool
// bar; nullptr: the form's own), shown modally; true when it closed with OK.
// Filled by RegisterMenuDesigner (StdForms/design).
extern vcl::Hook<bool(QWidget *form, QWidget *menu)> ShowMenuDesigner;

} // namespace stdforms
