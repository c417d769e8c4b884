#pragma once
// Design mode of a form: the designer over the link's root, the tool window,
// the object inspector (when its side is installed) and the script editor,
// wired together. One tool window exists program-wide.

namespace data {
class TKorvaneDesigner;
}
namespace designer {
class FormDesigner;
}

namespace stdforms {

class TFToolForm;

// Starts design mode on the link's form; while a tool window exists, only
// raises it.
void StartDesign(data::TKorvaneDesigner *link, bool show);
// Frees the tool window (ending design mode) without the save question.
void CloseToolForm();
// True while the link's designer is active.
bool IsDesigning(const data::TKorvaneDesigner *link);
// The open tool window (nullptr when none).
TFToolForm *ToolForm();
// The link's designer (nullptr before its first design mode).
designer::FormDesigner *FormDesignerOf(const data::TKorvaneDesigner *link);

// Installs the above as the design-mode service of the designer links.
void RegisterDesignMode();

} // namespace stdforms
