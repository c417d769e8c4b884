/*
 * Dialog for serial-port settings. LoadFrom copies a ComPort's port, speed, framing, flow control
 * and event character into the controls, and ApplyTo writes them back, leaving unchanged any
 * setting whose control has no selection. Combo and radio indexes are cast to the serial enums by
 * position, so the item order must match those enums. The four preset buttons set groups of
 * flow-control options. Ok and Cancel close the dialog with the matching modal result.
 */
#include "calls/fserial.h"

#include "platform/serial/comport.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace calls {

namespace {

// Returns the widget it was given, so a constructor call and its naming fit in one expression.
template <typename T> T *named(T *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QComboBox *list(QWidget *parent, const char *name, const QStringList &items) {
  auto *box = named(new QComboBox(parent), name);
  box->addItems(items);
  return box;
}

// 0 to 3 for "COM1" to "COM4", else -1.
int comIndex(const QString &port) {
  // "COM3" gives 2. "COM 3" (with a space, as the combo shows it), "COM5" or an empty text give
  // -1.
  static const QRegularExpression com(QStringLiteral("^COM([1-4])$"));
  const QRegularExpressionMatch match = com.match(port);
  return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}

} // namespace

// Each button's id is its item index, so checkedId() is the item index, or -1 when no button is
// checked.
RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  auto *layout = new QVBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto *button = new QRadioButton(items[i], this);
    buttons_->addButton(button, i);
    layout->addWidget(button);
  }
}

int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

// An index with no button clears the selection. Exclusivity is switched off for a moment because
// an exclusive QButtonGroup ignores unchecking its checked button.
void RadioGroup::setItemIndex(int index) {
  if (QAbstractButton *button = buttons_->button(index)) {
    button->setChecked(true);
    return;
  }
  if (QAbstractButton *checked = buttons_->checkedButton()) {
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
  }
}

TSerialFrm::TSerialFrm(QWidget *parent) : data::TFormML(parent) {
  setObjectName(QStringLiteral("SerialFrm"));
  setWindowTitle(QStringLiteral("İletişim Ayarları"));

  auto *general = named(new QGroupBox(QStringLiteral("Genel"), this), "GroupBox1");
  auto *generalForm = new QFormLayout(general);
  CBPort = list(general, "CBPort",
                {QStringLiteral("COM 1"), QStringLiteral("COM 2"), QStringLiteral("COM 3"),
                 QStringLiteral("COM 4")});
  // The list is built in the order of standardBaudRates(), so indexOf in LoadFrom and at() in
  // ApplyTo refer to the same rate.
  QStringList speeds;
  for (qint32 baud : serial::ComPort::standardBaudRates())
    speeds << QString::number(baud);
  CBBaud = list(general, "CBBaud", speeds);
  // Items are in StopBits order, because both LoadFrom and ApplyTo convert by position.
  CBStopBits = list(general, "CBStopBits",
                    {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
  // Data bits 5 to 8 sit at indexes 0 to 3, hence the offset of 5 in LoadFrom and ApplyTo.
  CBDataBits =
      list(general, "CBDataBits",
           {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  CBParity = list(general, "CBParity",
                  {QStringLiteral("Yok"), QStringLiteral("Tek"), QStringLiteral("Çift")});
  generalForm->addRow(QStringLiteral("PORT"), CBPort);
  generalForm->addRow(QStringLiteral("Hız"), CBBaud);
  generalForm->addRow(QStringLiteral("Durak Biti"), CBStopBits);
  generalForm->addRow(QStringLiteral("Veri Biti"), CBDataBits);
  generalForm->addRow(QStringLiteral("Eşlik"), CBParity);

  auto *flow = named(new QGroupBox(QStringLiteral("Flow Control"), this), "GroupBox2");
  auto *flowLayout = new QVBoxLayout(flow);
  CBCts = named(new QCheckBox(QStringLiteral("Cts output flow control"), flow), "CBCts");
  CBDsr = named(new QCheckBox(QStringLiteral("Dsr output flow control"), flow), "CBDsr");
  CBXonXoffOut =
      named(new QCheckBox(QStringLiteral("Xon/Xoff output flow control"), flow), "CBXonXoffOut");
  CBXonXoffIn =
      named(new QCheckBox(QStringLiteral("Xon/Xoff input flow control"), flow), "CBXonXoffIn");
  RGRts = named(new RadioGroup(QStringLiteral("Rts input flow control"),
                               {QStringLiteral("Disable"), QStringLiteral("Enable"),
                                QStringLiteral("Handshake"), QStringLiteral("Toggle")},
                               flow),
                "RGRts");
  RGDtr = named(new RadioGroup(QStringLiteral("Dtr input flow control"),
                               {QStringLiteral("Disable"), QStringLiteral("Enable"),
                                QStringLiteral("Handshake")},
                               flow),
                "RGDtr");
  for (QWidget *w :
       std::initializer_list<QWidget *>{CBCts, CBDsr, CBXonXoffOut, CBXonXoffIn, RGRts, RGDtr})
    flowLayout->addWidget(w);
  BtnHardRts = named(new QPushButton(QStringLiteral("Hardware (Rts/Cts)"), flow), "BtnHardRts");
  BtnHardDtr = named(new QPushButton(QStringLiteral("Hardware (Dtr/Dsr)"), flow), "BtnHardDtr");
  BtnSoft = named(new QPushButton(QStringLiteral("Software (Xon/Xoff)"), flow), "BtnSoft");
  BtnClear = named(new QPushButton(QStringLiteral("Clear all"), flow), "BtnClear");
  for (QWidget *w : std::initializer_list<QWidget *>{BtnHardRts, BtnHardDtr, BtnSoft, BtnClear})
    flowLayout->addWidget(w);

  EFlag = named(new QLineEdit(this), "EFlag");
  BtnOk = named(new QPushButton(QStringLiteral("Tamam"), this), "BtnOk");
  BtnCancel = named(new QPushButton(QStringLiteral("Vazgeç"), this), "BtnCancel");
  BtnOk->setDefault(true);

  auto *groups = new QHBoxLayout;
  groups->addWidget(general);
  groups->addWidget(flow);
  auto *flag = new QHBoxLayout;
  flag->addWidget(new QLabel(QStringLiteral("Olay Karakteri"), this));
  flag->addWidget(EFlag);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(flag);
  layout->addLayout(buttons);

  connect(BtnHardRts, &QPushButton::clicked, this, &TSerialFrm::HardRtsClick);
  connect(BtnHardDtr, &QPushButton::clicked, this, &TSerialFrm::HardDtrClick);
  connect(BtnSoft, &QPushButton::clicked, this, &TSerialFrm::SoftClick);
  connect(BtnClear, &QPushButton::clicked, this, &TSerialFrm::ClearClick);
  connect(BtnOk, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });
}

void TSerialFrm::LoadFrom(const serial::ComPort &port) {
  const int com = comIndex(port.port());
  // A non-empty port outside COM1 to COM4 becomes a fifth item at index 4, remembered in
  // extraPort_ for ApplyTo. An empty port gives index -1, which clears the selection.
  if (com < 0 && !port.port().isEmpty()) {
    extraPort_ = port.port();
    CBPort->addItem(extraPort_);
    CBPort->setCurrentIndex(4);
  } else {
    CBPort->setCurrentIndex(com);
  }
  // A rate missing from the standard list gives -1, which clears the selection, and ApplyTo then
  // keeps the port's rate.
  CBBaud->setCurrentIndex(int(serial::ComPort::standardBaudRates().indexOf(port.baudRate())));
  CBStopBits->setCurrentIndex(int(port.stopBits()));
  // For example, 8 data bits select index 3.
  CBDataBits->setCurrentIndex(port.dataBits() - 5);
  const int parity = int(port.parity());
  // A parity beyond the three listed items clears the selection rather than pointing past the
  // list.
  CBParity->setCurrentIndex(parity < CBParity->count() ? parity : -1);
  const serial::FlowControl flow = port.flowControl();
  CBCts->setChecked(flow.outCtsFlow);
  CBDsr->setChecked(flow.outDsrFlow);
  CBXonXoffOut->setChecked(flow.xonXoffOut);
  CBXonXoffIn->setChecked(flow.xonXoffIn);
  RGRts->setItemIndex(int(flow.controlRts));
  RGDtr->setItemIndex(int(flow.controlDtr));
  // The event character is shown as its decimal code.
  EFlag->setText(QString::number(port.eventChar()));
}

void TSerialFrm::ApplyTo(serial::ComPort &port) const {
  // Index 2 sets "COM3" and index 4 sets the remembered extra port. Any other index leaves the
  // port name unchanged.
  const int com = CBPort->currentIndex();
  if (com >= 0 && com < 4)
    port.setPort(QStringLiteral("COM") + QString::number(com + 1));
  else if (com == 4 && !extraPort_.isEmpty())
    port.setPort(extraPort_);
  const int baud = CBBaud->currentIndex();
  if (baud >= 0)
    port.setBaudRate(serial::ComPort::standardBaudRates().at(baud));
  if (CBStopBits->currentIndex() >= 0)
    port.setStopBits(serial::StopBits(CBStopBits->currentIndex()));
  if (CBDataBits->currentIndex() >= 0)
    port.setDataBits(CBDataBits->currentIndex() + 5);
  if (CBParity->currentIndex() >= 0)
    port.setParity(serial::Parity(CBParity->currentIndex()));
  // Starting from the port's current flow control keeps the members the form does not show.
  serial::FlowControl flow = port.flowControl();
  flow.outCtsFlow = CBCts->isChecked();
  flow.outDsrFlow = CBDsr->isChecked();
  flow.xonXoffOut = CBXonXoffOut->isChecked();
  flow.xonXoffIn = CBXonXoffIn->isChecked();
  if (RGRts->itemIndex() >= 0)
    flow.controlRts = serial::RtsControl(RGRts->itemIndex());
  if (RGDtr->itemIndex() >= 0)
    flow.controlDtr = serial::DtrControl(RGDtr->itemIndex());
  port.setFlowControl(flow);
  // A code above 255 keeps its low byte, as a character variable would.
  port.setEventChar(quint8(vcl::StrToInt(EFlag->text()) & 0xFF));
}

// Sets the Rts/Cts handshake pair and leaves the other flow-control options as they are.
void TSerialFrm::HardRtsClick() {
  RGRts->setItemIndex(int(serial::RtsControl::Handshake));
  CBCts->setChecked(true);
}

void TSerialFrm::HardDtrClick() {
  RGDtr->setItemIndex(int(serial::DtrControl::Handshake));
  CBDsr->setChecked(true);
}

void TSerialFrm::SoftClick() {
  CBXonXoffOut->setChecked(true);
  CBXonXoffIn->setChecked(true);
}

// Unchecks all four boxes and sets both radio groups to Disable rather than to no selection, so
// ApplyTo writes Disable for both.
void TSerialFrm::ClearClick() {
  CBCts->setChecked(false);
  CBDsr->setChecked(false);
  CBXonXoffOut->setChecked(false);
  CBXonXoffIn->setChecked(false);
  RGRts->setItemIndex(int(serial::RtsControl::Disable));
  RGDtr->setItemIndex(int(serial::DtrControl::Disable));
}

} // namespace calls
