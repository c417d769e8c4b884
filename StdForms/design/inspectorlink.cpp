/*
 * Keeps one process-wide InspectorLink in a function-local static; setInspectorLink replaces all
 * its entries at once.
 */
#include "StdForms/design/inspectorlink.h"

namespace stdforms {

namespace {
InspectorLink &installed() {
  static InspectorLink link;
  return link;
}
} // namespace

void setInspectorLink(InspectorLink link) { installed() = std::move(link); }

const InspectorLink &inspectorLink() { return installed(); }

} // namespace stdforms
