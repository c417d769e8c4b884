#pragma once
// The serial link of the main window: the component "ComPort" as placed on
// the window, its settings from section "İletişim" of CONFIG, the port
// indicator Label1 and the periodic re-open TComportAcKapa.

class TFMain;

namespace calls {

// Gives the window's ComPort its placed values and connects the indicator
// Label1 (opened/closed), the timer TComportAcKapa and the settings menu
// command. Called once when the window is created.
void InstallSerialLink(TFMain *form);

// Reads the field numbers, the pulse price and limit, the line end and the
// "İletişim" settings, applies them to form->ComPort and writes panel 0.
// False when a value does not convert (the settings already applied stay).
bool ApplyLinkSettings(TFMain *form);

// Writes the component's current settings into section "İletişim".
void SavePortSettings(TFMain *form);

// The settings dialog "Ayarlar" (TFAyar), shown modally.
void ShowSettingsDialog(TFMain *form);

} // namespace calls
