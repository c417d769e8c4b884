/*
 * Configures the serial port that brings the exchange's call lines and keeps it in step with
 * section "İletişim". PlaceComPort sets defaults, ApplyLinkSettings reads the stored texts and
 * applies those it recognises, and SavePortSettings writes the port's values back. The
 * holdsLinkSettings property is set by both applying and saving, so the form's closing writes
 * settings only once they have been loaded or saved. BindComPort shows the open state on a label
 * and reopens the port on a timer after read errors, and a second timer can close and reopen the
 * port periodically. Both settings dialogs run modally through the prompt service.
 */
#include "calls/seriallink.h"

#include "calls/callpathsettings.h"
#include "calls/fayar.h"
#include "calls/fserial.h"
#include "calls/lineintake.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "platform/serial/comport.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QDateTime>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

namespace calls {

namespace {

// The speeds "Hız" may hold.
const QList<qint32> &settingSpeeds() {
  // ApplyLinkSettingsText accepts only these speeds and SavePortSettings writes only these, so any
  // other baud rate is never stored.
  static const QList<qint32> speeds{600,   1200,  2400,  4800,  9600,
                                    19200, 38400, 56000, 57600, 115200};
  return speeds;
}

bool isComName(const QString &port) {
  // Only COM1 to COM4 pass; the callers also accept a path that starts with '/'.
  static const QRegularExpression com(QStringLiteral("^COM[1-4]$"));
  return com.match(port).hasMatch();
}

bool isFlag(const QString &value) { return value == QLatin1String("1"); }

// Set on the component once it holds the values of section "İletişim" (read
// and applied, or written there): only then may the closing write them back,
// never the placed values over the stored ones.
const char *const holdsLinkSettings = "holdsLinkSettings";

// Field numbers only the settings dialog edits: checked to be whole numbers.
void checkFieldNumbers() {
  using namespace data::cfg;
  // Each value is parsed only so that vcl::StrToInt throws on one that is not a whole number.
  // ApplyLinkSettings calls this first, so a bad field stops it before the port changes.
  for (const data::SettingKey *field :
       {&FieldHour, &FieldDate, &FieldExtension, &FieldTrunk, &FieldDuration, &FieldPulses,
        &FieldExtra, &Field2Hour, &Field2Date, &Field2Extension, &Field2Trunk, &Field2Duration,
        &Field2Pulses, &Field2Extra, &CommandField, &CommandExtensionField, &InfoLines})
    vcl::StrToInt(data::ReadSetting(*field));
}

// The modal dialog through the prompt service; presenter shows the form.
int showFormPrompt(const QString &dialogClass, const QString &title,
                   const vcl::PromptPresenter &presenter) {
  // The presenter is registered under the dialog class for this one prompt, and the scope guard
  // removes it even when the prompt throws. The returned code is the dialog's own result.
  vcl::setPromptPresenter(dialogClass, presenter);
  const auto unregister = qScopeGuard([&] { vcl::setPromptPresenter(dialogClass, {}); });
  vcl::PromptRequest request;
  request.kind = vcl::PromptKind::Message;
  request.type = vcl::MessageType::Custom;
  request.buttons = vcl::mbOK | vcl::mbCancel;
  request.title = title;
  request.text = title;
  request.dialogClass = dialogClass;
  return vcl::prompt(request).result;
}

} // namespace

void PlaceComPort(serial::ComPort &port) {
  // These are the values until ApplyLinkSettings runs: COM1 at 2400 baud, 8 data bits, no parity,
  // one stop bit, event character 3 and a default-constructed FlowControl.
  port.setPort(QStringLiteral("COM1"));
  port.setBaudRate(2400);
  port.setDataBits(8);
  port.setParity(serial::Parity::None);
  port.setStopBits(serial::StopBits::One);
  port.setEventChar(3);
  port.setInputBufferSize(2048);
  port.setOutputBufferSize(1024);
  port.setFlowControl(serial::FlowControl{});
}

serial::ComPort *CreateComPort(QObject *owner) {
  auto *port = new serial::ComPort(owner);
  port->setObjectName(QStringLiteral("ComPort"));
  PlaceComPort(*port);
  return port;
}

LinkSettingsText ReadLinkSettingsText() {
  LinkSettingsText v;
  v.speed = data::ReadSetting(data::cfg::Speed);
  v.dataBits = data::ReadSetting(data::cfg::DataBits);
  v.parity = data::ReadSetting(data::cfg::Parity);
  v.port = data::ReadSetting(data::cfg::Port);
  v.stopBits = data::ReadSetting(data::cfg::StopBits);
  v.cdtr = data::ReadSetting(data::cfg::Cdtr);
  v.crts = data::ReadSetting(data::cfg::Crts);
  v.cts = data::ReadSetting(data::cfg::Cts);
  v.dsr = data::ReadSetting(data::cfg::Dsr);
  v.xonIn = data::ReadSetting(data::cfg::XonIn);
  v.xonOut = data::ReadSetting(data::cfg::XonOut);
  return v;
}

void ApplyLinkSettingsText(serial::ComPort &port, const LinkSettingsText &v) {
  bool ok = false;
  const int speed = v.speed.toInt(&ok);
  // The speed must be a listed one written in its plain form, so "09600" or "+9600" is ignored.
  // Any value not recognised below likewise leaves the port's current setting.
  if (ok && settingSpeeds().contains(speed) && QString::number(speed) == v.speed)
    port.setBaudRate(speed);

  if (v.dataBits == QLatin1String("8") || v.dataBits == QLatin1String("7") ||
      v.dataBits == QLatin1String("6") || v.dataBits == QLatin1String("5"))
    port.setDataBits(v.dataBits.toInt());

  if (v.parity == QLatin1String("YOK"))
    port.setParity(serial::Parity::None);
  else if (v.parity == QLatin1String("TEK"))
    port.setParity(serial::Parity::Odd);
  else if (v.parity == QStringLiteral("ÇİFT"))
    port.setParity(serial::Parity::Even);

  // Device paths such as "/dev/ttyS0" are accepted too.
  if (isComName(v.port) || v.port.startsWith(QLatin1Char('/')))
    port.setPort(v.port);

  if (v.stopBits == QLatin1String("1"))
    port.setStopBits(serial::StopBits::One);
  else if (v.stopBits == QLatin1String("1.5"))
    port.setStopBits(serial::StopBits::OnePointFive);
  else if (v.stopBits == QLatin1String("2"))
    port.setStopBits(serial::StopBits::Two);

  // One switch at a time, in the order of the settings.
  const auto setFlow = [&port](auto change) {
    serial::FlowControl flow = port.flowControl();
    change(flow);
    port.setFlowControl(flow);
  };
  // "1" enables DTR, "2" makes it a handshake line and anything else disables it; RTS also takes
  // "3" for toggle.
  setFlow([&](serial::FlowControl &f) {
    f.controlDtr = v.cdtr == QLatin1String("1")   ? serial::DtrControl::Enable
                   : v.cdtr == QLatin1String("2") ? serial::DtrControl::Handshake
                                                  : serial::DtrControl::Disable;
  });
  setFlow([&](serial::FlowControl &f) {
    f.controlRts = v.crts == QLatin1String("1")   ? serial::RtsControl::Enable
                   : v.crts == QLatin1String("2") ? serial::RtsControl::Handshake
                   : v.crts == QLatin1String("3") ? serial::RtsControl::Toggle
                                                  : serial::RtsControl::Disable;
  });
  setFlow([&](serial::FlowControl &f) { f.outCtsFlow = isFlag(v.cts); });
  setFlow([&](serial::FlowControl &f) { f.outDsrFlow = isFlag(v.dsr); });
  setFlow([&](serial::FlowControl &f) { f.xonXoffIn = isFlag(v.xonIn); });
  setFlow([&](serial::FlowControl &f) { f.xonXoffOut = isFlag(v.xonOut); });
  // The port is marked only after every field has been applied, so CloseLinkOnFormClose may write
  // it back.
  port.setProperty(holdsLinkSettings, true);
}

QString LinkSettingsSummary(const LinkSettingsText &v) {
  const QChar blank = QLatin1Char(' ');
  // The summary shows the raw stored texts, not the values the port took.
  return v.port + blank + v.speed + blank + v.dataBits + blank + v.stopBits + blank + v.parity +
         QStringLiteral(" CTDR:") + v.cdtr + QStringLiteral(" CRTS:") + v.crts + blank +
         QStringLiteral(" CTS:") + v.cts + blank + QStringLiteral(" DSR:") + v.dsr + blank +
         QStringLiteral(" CXonXOff:") + v.xonIn + blank + QStringLiteral(" CXonOffOut:") + v.xonOut;
}

quint8 EventCharFromLineEnd(const QString &lineEnd) {
  // "CR" gives 13, and both "LF" and "CRLF" end on 10. Any other text must be a number: "3" gives
  // 3, "259" also gives 3, and other text throws from vcl::StrToInt.
  if (lineEnd == QLatin1String("CR"))
    return 13;
  if (lineEnd == QLatin1String("LF") || lineEnd == QLatin1String("CRLF"))
    return 10;
  // A code above 255 keeps its low byte, as a character variable would.
  return quint8(vcl::StrToInt(lineEnd) & 0xFF);
}

void ApplyLinkSettings(serial::ComPort &port) {
  checkFieldNumbers();
  // CallPath is refreshed first so that LineEnd holds the stored value when the event character is
  // set.
  ReadLinkValues(CallPath);
  port.setEventChar(EventCharFromLineEnd(CallPath.LineEnd));
  const LinkSettingsText values = ReadLinkSettingsText();
  ApplyLinkSettingsText(port, values);
  data::SetStatusText(LinkSettingsSummary(values), 0);
}

void SavePortSettings(serial::ComPort &port) {
  // The port is marked before writing, since from here on the stored values are the port's own.
  port.setProperty(holdsLinkSettings, true);
  const auto write = [](const char *key, const QString &value) {
    data::WriteConfig(LinkSection, QString::fromUtf8(key), value);
  };
  // A speed outside the list leaves the stored "Hız" as it was.
  if (settingSpeeds().contains(port.baudRate()))
    write("Hız", QString::number(port.baudRate()));
  write("Veri Biti", QString::number(port.dataBits()));
  switch (port.parity()) {
  case serial::Parity::None:
    write("Eşlik", QStringLiteral("YOK"));
    break;
  case serial::Parity::Odd:
    write("Eşlik", QStringLiteral("TEK"));
    break;
  case serial::Parity::Even:
    write("Eşlik", QStringLiteral("ÇİFT"));
    break;
  default:
    break;
  }
  // A port name that is neither COM1-COM4 nor a path leaves "Port" unchanged.
  if (isComName(port.port()) || port.port().startsWith(QLatin1Char('/')))
    write("Port", port.port());
  static const QStringList stopTexts{QStringLiteral("1"), QStringLiteral("1.5"),
                                     QStringLiteral("2")};
  // The stop-bits enum value indexes the three texts "1", "1.5" and "2".
  write("Durak Biti", stopTexts.at(int(port.stopBits())));
  const serial::FlowControl flow = port.flowControl();
  // The DTR and RTS modes are written as their enum numbers.
  write("CDTR", QString::number(int(flow.controlDtr)));
  write("CRTS", QString::number(int(flow.controlRts)));
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  write("CTS", flag(flow.outCtsFlow));
  write("DSR", flag(flow.outDsrFlow));
  write("CXonXoff", flag(flow.xonXoffIn));
  write("CXonXoffOut", flag(flow.xonXoffOut));
}

bool SerialInputActive() {
  const QString zero = QStringLiteral("0");
  // Serial input is off while either the Karel file input or the Telesis input is on, and then the
  // port stays closed.
  return !data::SettingOn(data::cfg::KarelFileInput) && !data::SettingOn(data::cfg::TelesisInput);
}

bool ReopenPort(serial::ComPort &port) {
  if (port.connected())
    port.close(); // keeps what the device held in the input buffer
  // Returns whether the open succeeded; after a failure the port stays closed.
  return port.open();
}

void ShowPortState(QLabel *label1, bool open) {
  if (!label1)
    return;
  // Green while open, red while closed.
  const QColor colour = open ? QColor(0, 128, 0) : QColor(Qt::red);
  QPalette palette = label1->palette();
  palette.setColor(QPalette::WindowText, colour);
  label1->setPalette(palette);
  // A style sheet on the label or the window wins over the palette.
  label1->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
  label1->setText(open ? PortOpenText : PortClosedText);
}

void BindComPort(serial::ComPort &port, QLabel *label1) {
  ShowPortState(label1, port.connected());
  // With a label, the connections use it as context, so they end when the label is destroyed;
  // without one, the port is the context.
  QObject *context = label1 ? static_cast<QObject *>(label1) : &port;
  QObject::connect(&port, &serial::ComPort::opened, context,
                   [label1] { ShowPortState(label1, true); });
  QObject::connect(&port, &serial::ComPort::closed, context,
                   [label1] { ShowPortState(label1, false); });
  QObject::connect(&port, &serial::ComPort::warning, &port,
                   [](const QString &text) { data::SetStatusText(text, 0); });
  // A read error or a lost device closes the port (after this signal); while
  // the port is the input it is opened again every PortRetryMs until it is
  // back, with what it held kept.
  auto *retry = new QTimer(&port);
  // The timer is a child of the port and is deleted with it.
  retry->setObjectName(QStringLiteral("PortRetry"));
  retry->setInterval(PortRetryMs);
  QObject::connect(retry, &QTimer::timeout, &port, [&port, retry] {
    // Retrying stops once the port is back, or once the port is no longer the input, as after
    // switching to the Karel file input.
    if (port.connected() || !SerialInputActive()) {
      retry->stop();
      return;
    }
    if (port.open()) {
      retry->stop();
      data::SetStatusText(PortOpenText, 0);
      data::AppendSqlAudit(CallPathLogFile, QStringLiteral("Port yeniden açıldı"));
    } else {
      data::SetStatusText(PortRetryText + port.errorString(), 0);
    }
  });
  QObject::connect(&port, &serial::ComPort::error, &port, [retry](const QString &message) {
    data::SetStatusText(message, 0);
    data::AppendSqlAudit(CallPathLogFile, QStringLiteral("Okumada hata :") + message);
    // Repeated errors while a retry is pending do not restart the interval.
    if (!retry->isActive())
      retry->start();
  });
}

int ComportAcKapaInterval() {
  // The cycle defaults to 900 seconds, 900000 ms, and an unreadable setting also gives 900
  // seconds.
  int seconds = 900;
  if (!vcl::TryStrToInt(data::ReadSetting(data::cfg::PortCycleSeconds), seconds))
    seconds = 900;
  return seconds * 1000;
}

bool StartComportAcKapa(QTimer &timer) {
  // The timer is left untouched while the cycle is off.
  if (!data::SettingOn(data::cfg::PortCycleOn))
    return false;
  timer.setInterval(ComportAcKapaInterval());
  timer.start();
  return true;
}

void TComportAcKapaTimer(serial::ComPort &port, QLabel *label1) {
  if (!SerialInputActive())
    return;
  ReopenPort(port); // a failed open waits for the next tick
  // The label shows the time of the cycle even when the open failed.
  if (label1)
    label1->setText(QStringLiteral("Com port kapanıp açıldı! Saat :") +
                    vcl::DateTimeToStr(QDateTime::currentDateTime()));
}

void Ayarlar1Click(serial::ComPort &port) {
  // Without the system password nothing changes.
  if (!data::AskSystemPassword())
    return;
  showFormPrompt(QStringLiteral("TSerialFrm"), QStringLiteral("İletişim Ayarları"),
                 [&port](const vcl::PromptRequest &) {
                   TSerialFrm form;
                   form.LoadFrom(port);
                   const int result = form.exec();
                   if (result == vcl::mrOk)
                     form.ApplyTo(port);
                   return vcl::PromptReply{result, {}};
                 });
  // This runs whatever the dialog returned. After Cancel, the port's unchanged values are written
  // and read back, which brings the stored settings to the port's values.
  SavePortSettings(port);
  ApplyLinkSettings(port);
  if (!SerialInputActive())
    return; // the Karel file and Telesis inputs keep the port closed
  // The port is closed and opened again with the new settings, and its error text is shown when
  // that fails.
  if (ReopenPort(port))
    vcl::showMessage(PortReopenedText);
  else
    data::ShowWarning(port.errorString());
}

void CloseLinkOnFormClose(serial::ComPort &port) {
  // Only a port that holds loaded or saved settings writes them, so the PlaceComPort defaults
  // never overwrite the stored values.
  if (port.property(holdsLinkSettings).toBool())
    SavePortSettings(port);
  if (port.connected())
    port.close();
}

int ShowAyarDialog() {
  // Returns the dialog's result; nothing is saved here.
  return showFormPrompt(QStringLiteral("TFAyar"), QStringLiteral("Ayarlar"),
                        [](const vcl::PromptRequest &) {
                          TFAyar form;
                          return vcl::PromptReply{form.exec(), {}};
                        });
}

} // namespace calls
