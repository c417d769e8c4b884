#pragma once
// The serial link to the exchange: the main window's ComPort with its placed
// values, its settings in section "İletişim" of CONFIG, the port indicator
// Label1, the settings menu, the periodic close-and-reopen and the closing.
//
// Everything here runs in the main thread. The settings dialog TSerialFrm and
// the start-up dialog TFAyar are shown through the prompt service (dialog
// classes "TSerialFrm" and "TFAyar"), so tests answer them with
// vcl::ScriptedResponder and SANTRAL_UNATTENDED=1 cancels them.

#include <QString>

class QLabel;
class QObject;
class QTimer;
class TFMain;

namespace serial {
class ComPort;
}

namespace calls {

inline const QString LinkSection = QStringLiteral("İletişim");

// The component as placed on the main window: COM1, 2400 baud, 8N1, event
// character 3, buffers 2048/1024, no flow control (Xon 17, Xoff 19).
void PlaceComPort(serial::ComPort &port);
// A new component named "ComPort" under owner, with the placed values.
serial::ComPort *CreateComPort(QObject *owner);

// The values of section "İletişim" as read.
struct LinkSettingsText {
  QString speed, dataBits, parity, port, stopBits, cdtr, crts, cts, dsr, xonIn, xonOut;
};
// Reads section "İletişim" (each key inserted with its default when missing).
LinkSettingsText ReadLinkSettingsText();
// Applies the texts to the component in the order speed, data bits, parity,
// port, stop bits, DTR, RTS, CTS, DSR, Xon/Xoff in, Xon/Xoff out. A text
// outside a setting's table leaves that setting as it is. A port is "COM1" to
// "COM4" or a device path beginning with "/".
void ApplyLinkSettingsText(serial::ComPort &port, const LinkSettingsText &values);
// The text of status panel 0 for the values as read.
QString LinkSettingsSummary(const LinkSettingsText &values);
// The event character of a "Satır Sonu" value: CR 13, LF 10, CRLF 10, a
// decimal number n the character n. Throws vcl::EConvertError otherwise.
quint8 EventCharFromLineEnd(const QString &lineEnd);

// Reads the field numbers (throwing on the first that is no whole number),
// the pulse price and limit and the line end into CallPath, sets the
// component's event character, applies section "İletişim" and writes the
// summary into status panel 0. Throws vcl::EConvertError on the first value
// that does not convert; what was applied before it stays applied.
void ApplyLinkSettings(serial::ComPort &port);

// Writes the component's settings into section "İletişim". A speed outside
// the "Hız" table writes nothing, so the stored speed stays; likewise a
// parity other than none/odd/even and a port that is neither "COM1" to
// "COM4" nor a device path.
void SavePortSettings(serial::ComPort &port);

// True while the serial port (plain or with the Karel handshake) is the
// input: neither "Korvane Karelden Oku" (Karel) nor "ComPort Yerine Telesis
// MDB den Oku" (Telesis) is "1".
bool SerialInputActive();

// Closes the port when open (what the device still holds is taken into the
// component's input buffer and read with what follows) and opens it again.
// False with the component's errorString() when the open failed.
bool ReopenPort(serial::ComPort &port);

// Label1: green "Iletisim baglanti noktasi açildi" or red "Iletisim baglanti
// noktasi açik degil!".
inline const QString PortOpenText = QStringLiteral("Iletisim baglanti noktasi açildi");
inline const QString PortClosedText = QStringLiteral("Iletisim baglanti noktasi açik degil!");
// A port closed by an error is opened again this often while it is the input.
constexpr int PortRetryMs = 2000;
inline const QString PortRetryText = QStringLiteral("Port kapalı, yeniden açılmaya çalışılıyor : ");
void ShowPortState(QLabel *label1, bool open);

// Hangs Label1 on the component's opened/closed notifications (and shows the
// current state), shows the options this system cannot do in status panel 0
// (the component's warnings) and its errors there too. After a read error
// closed the port it is opened once more while the serial input is active.
// label1 may be null.
void BindComPort(serial::ComPort &port, QLabel *label1);

// The timer TComportAcKapa: "COM AcKapa Suresi (sn)" (section Kontrol,
// default "900"; not a whole number: 900) in milliseconds.
int ComportAcKapaInterval();
// Start-up: when "Belli Aralikta COM AcKapa Aktif" (Kontrol) is "1", sets the
// timer's interval and starts it. True when started.
bool StartComportAcKapa(QTimer &timer);
// One tick: while the serial input is active, reopens the port (errors
// ignored) and sets Label1 to "Com port kapanıp açıldı! Saat :" + now.
void TComportAcKapaTimer(serial::ComPort &port, QLabel *label1);

// Menu "Iletisim &Ayarlari": the system password (refused: nothing), the
// dialog TSerialFrm, then whatever its outcome SavePortSettings,
// ApplyLinkSettings and, while the serial input is active, the reopen and
// "Com Port Kapandı ve Yeni Ayarlarla Açıldı". An event character text that
// is no whole number throws after the dialog's other values were applied;
// the rest is then skipped. A reopen that fails shows the component's error
// in place of the message.
void Ayarlar1Click(serial::ComPort &port);
inline const QString PortReopenedText = QStringLiteral("Com Port Kapandı ve Yeni Ayarlarla Açıldı");

// The main window's closing: SavePortSettings, then the port is closed.
// A component that never took the stored settings this run (they did not
// convert at start-up and were not set by the dialog) writes nothing: its
// placed values never replace what section "İletişim" holds.
void CloseLinkOnFormClose(serial::ComPort &port);

// Start-up, after ApplyLinkSettings failed and the system password was
// given: the dialog TFAyar, modal. Returns its modal result.
int ShowAyarDialog();

// The same on the main window (its ComPort, Label1, SB, TComportAcKapa).

// Gives the window's ComPort its placed values and connects the indicator
// Label1 (opened/closed), the timer TComportAcKapa and the settings menu
// command (the action named "Ayarlar1"). Called once when the window is
// created.
void InstallSerialLink(TFMain *form);

// ApplyLinkSettings on form->ComPort. False when a value does not convert
// (the settings already applied stay).
bool ApplyLinkSettings(TFMain *form);

// Writes the component's current settings into section "İletişim".
void SavePortSettings(TFMain *form);

// The settings dialog "Ayarlar" (TFAyar), shown modally.
void ShowSettingsDialog(TFMain *form);

} // namespace calls
