#pragma once
// The object inspector and field list windows of design mode, installed as
// the inspector link's entries.

namespace stdforms {

class TFFieldList;
class TFObjectInspector;

// Installs the entries (stdforms::setInspectorLink); called from the main block.
void RegisterObjectInspector();
// The program-wide windows; nullptr while none is open.
TFObjectInspector *ObjectInspectorWindow();
TFFieldList *FieldListWindow();

} // namespace stdforms
