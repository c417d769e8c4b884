/*
 * Defines the hook through which the standard form's tools open the menu designer.
 */
#include "StdForms/stddevservices.h"

namespace stdforms {

vcl::Hook<bool(QWidget *form, QWidget *menu)> ShowMenuDesigner("stdforms::ShowMenuDesigner");

} // namespace stdforms
