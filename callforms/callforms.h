#pragma once
// The call list and the application forms by class name: "TFGorusme",
// "TFRehber", "TFCIN2", "TFTELTARIFE", "TFManual", "TFYTLCevir", "TFDestek"
// and "TFMinibar" in vcl::ClassRegistry. The main block calls it before the main
// window opens; the main window reaches the forms through FormClass::named.

namespace callforms {

void RegisterCallForms();

} // namespace callforms
