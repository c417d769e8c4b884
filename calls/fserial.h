#pragma once
// The serial settings dialog "İletişim Ayarları": filled from the component,
// written back to it on "Tamam". List positions equal the component's
// enumerations.

#include "data/forms/formml.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace serial {
class ComPort;
}

namespace calls {

// A group of radio buttons with an item index (-1: none chosen).
class RadioGroup : public QGroupBox {
  Q_OBJECT
public:
  RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);
  int itemIndex() const;
  void setItemIndex(int index);

private:
  QButtonGroup *buttons_;
};

class TSerialFrm : public data::TFormML {
  Q_OBJECT
public:
  explicit TSerialFrm(QWidget *parent = nullptr);

  // Group "Genel".
  QComboBox *CBPort = nullptr;     // "COM 1" to "COM 4" (a device path as a fifth item)
  QComboBox *CBBaud = nullptr;     // the component's standard speeds
  QComboBox *CBStopBits = nullptr; // 1, 1.5, 2
  QComboBox *CBDataBits = nullptr; // 5, 6, 7, 8
  QComboBox *CBParity = nullptr;   // "Yok", "Tek", "Çift"
  // Group "Flow Control".
  QCheckBox *CBCts = nullptr;
  QCheckBox *CBDsr = nullptr;
  QCheckBox *CBXonXoffOut = nullptr;
  QCheckBox *CBXonXoffIn = nullptr;
  RadioGroup *RGRts = nullptr; // Disable, Enable, Handshake, Toggle
  RadioGroup *RGDtr = nullptr; // Disable, Enable, Handshake
  QLineEdit *EFlag = nullptr;  // the event character as a decimal number
  QPushButton *BtnHardRts = nullptr;
  QPushButton *BtnHardDtr = nullptr;
  QPushButton *BtnSoft = nullptr;
  QPushButton *BtnClear = nullptr;
  QPushButton *BtnOk = nullptr;     // "Tamam"
  QPushButton *BtnCancel = nullptr; // "Vazgeç"

  // Fills the controls from the component.
  void LoadFrom(const serial::ComPort &port);
  // Writes back in the order port, speed, stop bits, data bits, parity, flow
  // control, event character. A list without a choice leaves its setting.
  // Throws vcl::EConvertError when EFlag is no whole number (the other
  // values are applied by then).
  void ApplyTo(serial::ComPort &port) const;

public slots:
  void HardRtsClick(); // RTS handshake and CTS output flow
  void HardDtrClick(); // DTR handshake and DSR output flow
  void SoftClick();    // both Xon/Xoff boxes
  void ClearClick();   // the four boxes cleared, both groups on Disable

private:
  QString extraPort_; // the device path shown as the fifth port item
};

} // namespace calls
