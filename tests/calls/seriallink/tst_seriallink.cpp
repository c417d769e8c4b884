// The serial link over a socat pseudo-terminal pair and a fresh SQLite
// company database: settings texts to the component and back, the line end,
// conversion failures, the indicator, the periodic reopen with a line in
// transit, the settings menu and its dialog, and the dialog "Ayarlar".
#include "calls/fayar.h"
#include "calls/fserial.h"
#include "calls/seriallink.h"
#include "data/forms/fsifregir.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "platform/serial/comport.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/calls/intake/intakefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

#include <termios.h>

using intaketest::callLine;
using serial::ComPort;
using serial::DtrControl;
using serial::FlowControl;
using serial::Parity;
using serial::RtsControl;
using serial::StopBits;

namespace {

// Settings as "section/key=value" texts.
using SettingList = QStringList;

// The exchange's end of a pseudo-terminal pair; near() is the program's end.
class PtyPair {
public:
  // socat is started asynchronously, linking two raw, echo-free pseudo-terminals to the paths "a"
  // and "b" in the temporary directory; ready() must succeed before either path is used.
  PtyPair() {
    socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near(),
                                           QStringLiteral("pty,raw,echo=0,link=") + far()});
  }
  // The exchange end is closed first, then socat is killed and waited for, so the process has
  // ended before the QProcess is destroyed.
  ~PtyPair() {
    exchange.close();
    socat_.kill();
    socat_.waitForFinished();
  }
  // Returns false if socat did not start at all; otherwise it waits up to 5000 ms for both links,
  // which socat creates only after it has started.
  bool ready() {
    if (!socat_.waitForStarted())
      return false;
    return QTest::qWaitFor([this] { return QFileInfo::exists(near()) && QFileInfo::exists(far()); },
                           5000);
  }
  QString near() const { return dir_.filePath(QStringLiteral("a")); }
  QString far() const { return dir_.filePath(QStringLiteral("b")); }
  bool openExchange() {
    exchange.setPortName(far());
    return exchange.open(QIODevice::ReadWrite);
  }
  // Blocks up to 5 s until the bytes are written, so they are already in the pseudo-terminal when
  // the test looks at the program's end.
  void send(const QByteArray &bytes) {
    exchange.write(bytes);
    exchange.waitForBytesWritten(5000);
  }
  QSerialPort exchange;

private:
  // dir_ is declared before socat_, so it exists when the constructor builds the link paths and is
  // removed only after socat_ is destroyed.
  QTemporaryDir dir_;
  QProcess socat_;
};

// The main window's status bar, so SetStatusText has its panels.
struct StatusBar {
  // The window and bar names and the two panels give the status-text code the layout it looks up;
  // panel0, 300 wide, is the panel the tests read.
  QMainWindow window;
  QLabel *panel0 = nullptr;
  StatusBar() {
    window.setObjectName(QStringLiteral("FMain"));
    auto *bar = new QStatusBar(&window);
    bar->setObjectName(QStringLiteral("SB"));
    window.setStatusBar(bar);
    panel0 = data::AddStatusPanel(bar, 300);
    data::AddStatusPanel(bar, 0, 1);
  }
};

// Each entry is split at its first '/' and its first '='. For example, "İletişim/Port=/tmp/x/a"
// gives section "İletişim", key "Port" and value "/tmp/x/a", because later slashes stay in the
// value. An entry ending in '=' writes an empty value.
void writeSettings(const SettingList &settings) {
  for (const QString &entry : settings) {
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    data::WriteConfig(entry.left(slash), entry.mid(slash + 1, equals - slash - 1),
                      entry.mid(equals + 1));
  }
}

QString config(const QString &section, const QString &key) {
  data::CacheClear();
  return data::ReadConfig(section, key, QStringLiteral("<none>"));
}

termios termiosOf(const ComPort &port) {
  termios tio{};
  // A failed read stops the whole run, since every termios comparison after it would be
  // meaningless.
  if (::tcgetattr(port.handle(), &tio) == -1)
    qFatal("tcgetattr failed");
  return tio;
}

} // namespace

class TestSerialLink : public QObject {
  Q_OBJECT

private slots:
  // Runs before every test function, so call-path state such as CallPath.UnitPrice and
  // LineEndPattern set by one test does not reach the next.
  void init() { calls::ClearCallPathState(); }

  // With an empty CONFIG: 4800 8N1 on COM1, no flow control, CR as line end.
  void emptyConfigApplies() {
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    StatusBar sb;
    ComPort port;
    // PlaceComPort alone gives the placed defaults checked next: 2400 baud, event character 3 and
    // buffers of 2048 and 1024 bytes.
    calls::PlaceComPort(port);
    QCOMPARE(port.baudRate(), 2400);
    QCOMPARE(port.eventChar(), quint8(3));
    QCOMPARE(port.inputBufferSize(), qsizetype(2048));
    QCOMPARE(port.outputBufferSize(), qsizetype(1024));
    calls::ApplyLinkSettings(port);
    QCOMPARE(port.port(), QString("COM1"));
    QCOMPARE(port.baudRate(), 4800);
    QCOMPARE(port.dataBits(), 8);
    QCOMPARE(port.parity(), Parity::None);
    QCOMPARE(port.stopBits(), StopBits::One);
    QCOMPARE(port.flowControl(), FlowControl{});
    QCOMPARE(port.eventChar(), quint8(13));
    QCOMPARE(calls::LineEndPattern, QString("\r"));
    // The status panel lists the port, speed, data bits, stop bits, parity text and each flow
    // switch.
    QCOMPARE(sb.panel0->text(),
             QString("COM1 4800 8 1 Yok CTDR:0 CRTS:0  CTS:0  DSR:0  CXonXOff:0  CXonOffOut:0"));
    // Applying with an empty CONFIG also writes the defaults back into CONFIG, such as "Hız" 4800
    // and "Santral Ek Bilgi" 0.
    QCOMPARE(config("İletişim", "Hız"), QString("4800"));
    QCOMPARE(config("Alanlar 2", "Santral Ek Bilgi"), QString("0"));
  }

  // Settings texts to the component and, where a pseudo-terminal takes the
  // format, to the device's termios.
  void mapping_data() {
    QTest::addColumn<SettingList>("settings");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<Parity>("parity");
    QTest::addColumn<StopBits>("stopBits");
    QTest::addColumn<DtrControl>("dtr");
    QTest::addColumn<RtsControl>("rts");
    QTest::addColumn<QString>("switches"); // CTS, DSR, Xon/Xoff in, out as "0"/"1"
    QTest::addColumn<speed_t>("speed");    // 0: the device refuses the format
    QTest::addColumn<tcflag_t>("cflag");
    QTest::addColumn<tcflag_t>("iflag");
    QTest::addColumn<QString>("report"); // part of the open error or status text

    // "CXonXoff" drives Xon/Xoff in and "CXonXoffOut" drives Xon/Xoff out, so both on give
    // switches "0011" and IXON | IXOFF on the device, with CSTOPB from the 2 stop bits.
    QTest::newRow("9600 8N2 Xon/Xoff both ways")
        << SettingList{"İletişim/Hız=9600", "İletişim/Durak Biti=2", "İletişim/Eşlik=YOK",
                       "İletişim/CXonXoff=1", "İletişim/CXonXoffOut=1"}
        << 9600 << 8 << Parity::None << StopBits::Two << DtrControl::Disable << RtsControl::Disable
        << "0011" << speed_t(B9600) << tcflag_t(CS8 | CSTOPB) << tcflag_t(IXON | IXOFF) << "";
    // CRTS=2 selects the RTS handshake, which the device gets as CRTSCTS; CTS=1 turns on the CTS
    // out flow, and CDTR=1 enables DTR.
    QTest::newRow("19200 RTS handshake with CTS")
        << SettingList{"İletişim/Hız=19200", "İletişim/CRTS=2", "İletişim/CTS=1", "İletişim/CDTR=1"}
        << 19200 << 8 << Parity::None << StopBits::One << DtrControl::Enable
        << RtsControl::Handshake << "1000" << speed_t(B19200) << tcflag_t(CS8 | CRTSCTS)
        << tcflag_t(0) << "";
    // A speed with no B constant is still applied; the row expects the raw output speed 0010000
    // from cfgetospeed.
    QTest::newRow("56000 as a custom speed")
        << SettingList{"İletişim/Hız=56000"} << 56000 << 8 << Parity::None << StopBits::One
        << DtrControl::Disable << RtsControl::Disable << "0000" << speed_t(0010000) << tcflag_t(CS8)
        << tcflag_t(0) << "";
    // The read spelling is accepted too. In alone gives switches "0010" and only IXOFF on the
    // device, so Xon/Xoff in maps to IXOFF and out to IXON.
    QTest::newRow("Xon/Xoff keys in the read spelling")
        << SettingList{"İletişim/CXOnXOff=1", "İletişim/CXOnXOffOut=0"} << 4800 << 8 << Parity::None
        << StopBits::One << DtrControl::Disable << RtsControl::Disable << "0010" << speed_t(B4800)
        << tcflag_t(CS8) << tcflag_t(IXOFF) << "";
    // 14400 is not among the accepted speed texts, so neither the stored 4800 nor 14400 is
    // applied, and the placed 2400 reaches the device.
    QTest::newRow("speeds outside the table keep the placed 2400")
        << SettingList{"İletişim/Hız=14400"} << 2400 << 8 << Parity::None << StopBits::One
        << DtrControl::Disable << RtsControl::Disable << "0000" << speed_t(B2400) << tcflag_t(CS8)
        << tcflag_t(0) << "";
    // Texts outside the tables, even lower-case "yok", are ignored without any conversion error,
    // leaving 4800 8N1 with no flow control.
    QTest::newRow("parity and data bits outside the tables change nothing")
        << SettingList{"İletişim/Eşlik=yok", "İletişim/Veri Biti=9", "İletişim/Durak Biti=3",
                       "İletişim/CTS=2", "İletişim/CDTR=x"}
        << 4800 << 8 << Parity::None << StopBits::One << DtrControl::Disable << RtsControl::Disable
        << "0000" << speed_t(B4800) << tcflag_t(CS8) << tcflag_t(0) << "";
    // The component keeps OnePointFive while the device gets CSTOPB (2 stop bits), and the status
    // panel reports the difference.
    QTest::newRow("1.5 stop bits reported, sent as 2")
        << SettingList{"İletişim/Durak Biti=1.5"} << 4800 << 8 << Parity::None
        << StopBits::OnePointFive << DtrControl::Disable << RtsControl::Disable << "0000"
        << speed_t(B4800) << tcflag_t(CS8 | CSTOPB) << tcflag_t(0) << "1.5 durak biti";
    // The DTR handshake is kept on the component but leaves the device flags untouched; only the
    // status text reports it.
    QTest::newRow("DTR handshake reported")
        << SettingList{"İletişim/CDTR=2"} << 4800 << 8 << Parity::None << StopBits::One
        << DtrControl::Handshake << RtsControl::Disable << "0000" << speed_t(B4800) << tcflag_t(CS8)
        << tcflag_t(0) << "DTR el sıkışması";
    // CRTS=3 selects RTS toggle and DSR=1 the DSR out flow; neither has a termios flag, so both go
    // to the status report.
    QTest::newRow("RTS toggle and DSR flow reported")
        << SettingList{"İletişim/CRTS=3", "İletişim/DSR=1"} << 4800 << 8 << Parity::None
        << StopBits::One << DtrControl::Disable << RtsControl::Toggle << "0100" << speed_t(B4800)
        << tcflag_t(CS8) << tcflag_t(0) << "RTS toggle";
    // A pseudo-terminal takes only 8 data bits without parity.
    QTest::newRow("7 data bits, refused by the device")
        << SettingList{"İletişim/Veri Biti=7"} << 4800 << 7 << Parity::None << StopBits::One
        << DtrControl::Disable << RtsControl::Disable << "0000" << speed_t(0) << tcflag_t(0)
        << tcflag_t(0) << "veri biti 7";
    QTest::newRow("odd parity, refused by the device")
        << SettingList{"İletişim/Eşlik=TEK"} << 4800 << 8 << Parity::Odd << StopBits::One
        << DtrControl::Disable << RtsControl::Disable << "0000" << speed_t(0) << tcflag_t(0)
        << tcflag_t(0) << "eşlik";
    // Even parity and 5 data bits are refused together, so only this part of the error text is
    // expected.
    QTest::newRow("even parity, refused by the device")
        << SettingList{"İletişim/Eşlik=ÇİFT", "İletişim/Veri Biti=5"} << 4800 << 5 << Parity::Even
        << StopBits::One << DtrControl::Disable << RtsControl::Disable << "0000" << speed_t(0)
        << tcflag_t(0) << tcflag_t(0) << "açılamadı";
  }

  void mapping() {
    QFETCH(SettingList, settings);
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(Parity, parity);
    QFETCH(StopBits, stopBits);
    QFETCH(DtrControl, dtr);
    QFETCH(RtsControl, rts);
    QFETCH(QString, switches);
    QFETCH(speed_t, speed);
    QFETCH(tcflag_t, cflag);
    QFETCH(tcflag_t, iflag);
    QFETCH(QString, report);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    PtyPair pty;
    QVERIFY(pty.ready());
    StatusBar sb;
    ComPort port;
    // No indicator label is bound; only the status bar receives the reports.
    calls::BindComPort(port, nullptr);
    calls::PlaceComPort(port);
    writeSettings(settings);
    // The port is written after the row's settings and points at the program's end of the pair, so
    // the open can work.
    writeSettings({"İletişim/Port=" + pty.near()});
    calls::ApplyLinkSettings(port);

    QCOMPARE(port.port(), pty.near());
    QCOMPARE(port.baudRate(), baud);
    QCOMPARE(port.dataBits(), dataBits);
    QCOMPARE(port.parity(), parity);
    QCOMPARE(port.stopBits(), stopBits);
    const FlowControl flow = port.flowControl();
    QCOMPARE(flow.controlDtr, dtr);
    QCOMPARE(flow.controlRts, rts);
    const auto bit = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    QCOMPARE(QString{bit(flow.outCtsFlow)} + bit(flow.outDsrFlow) + bit(flow.xonXoffIn) +
                 bit(flow.xonXoffOut),
             switches);

    // A speed of 0 marks a format the device refuses: the open must fail with the report in its
    // error text, and there is no termios to read.
    if (speed == 0) {
      QVERIFY(!port.open());
      QVERIFY2(port.errorString().contains(report), qPrintable(port.errorString()));
      return;
    }
    QVERIFY2(port.open(), qPrintable(port.errorString()));
    const termios tio = termiosOf(port);
    QCOMPARE(cfgetospeed(&tio), speed);
    // Only these bits are compared, so any other flags the port sets on the device do not affect
    // the row.
    QCOMPARE(tio.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS), cflag);
    QCOMPARE(tio.c_iflag & (IXON | IXOFF | IXANY), iflag);
    // The options this system cannot do are shown in the status bar.
    if (report.isEmpty())
      QVERIFY2(!sb.panel0->text().contains("Seri port"), qPrintable(sb.panel0->text()));
    else
      QVERIFY2(sb.panel0->text().contains(report), qPrintable(sb.panel0->text()));
  }

  // Applying on the open port reaches the device at once (the settings menu).
  void appliedToOpenPort() {
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    PtyPair pty;
    QVERIFY(pty.ready());
    ComPort port;
    calls::PlaceComPort(port);
    // The port is opened before the new settings are written, so ApplyLinkSettings meets an
    // already connected port.
    port.setPort(pty.near());
    QVERIFY(port.open());
    writeSettings({"İletişim/Port=" + pty.near(), "İletişim/Hız=38400", "İletişim/Durak Biti=2"});
    calls::ApplyLinkSettings(port);
    // The port stays connected, and the new speed and 2 stop bits are on the device without a
    // reopen.
    QVERIFY(port.connected());
    const termios tio = termiosOf(port);
    QCOMPARE(cfgetispeed(&tio), speed_t(B38400));
    QCOMPARE(tio.c_cflag & CSTOPB, tcflag_t(CSTOPB));
  }

  void lineEnd_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("eventChar");
    QTest::addColumn<QString>("pattern");
    // Named line ends map to their character. CRLF keeps both characters in the pattern but takes
    // LF as the event character, and a plain number is used as the character code.
    QTest::newRow("CR") << "CR" << 13 << "\r";
    QTest::newRow("LF") << "LF" << 10 << "\n";
    QTest::newRow("CRLF, event on LF") << "CRLF" << 10 << "\r\n";
    QTest::newRow("ETX as a code") << "3" << 3 << QString(QChar(3));
  }

  void lineEnd() {
    QFETCH(QString, setting);
    QFETCH(int, eventChar);
    QFETCH(QString, pattern);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    writeSettings({"Genel/Satır Sonu=" + setting});
    ComPort port;
    calls::PlaceComPort(port);
    // No device is opened; only the event character and the shared LineEndPattern are checked.
    calls::ApplyLinkSettings(port);
    QCOMPARE(int(port.eventChar()), eventChar);
    QCOMPARE(calls::LineEndPattern, pattern);
  }

  // The first value that does not convert raises; what came before stays
  // applied, the serial settings after it are not.
  void conversionFailure_data() {
    // Rows are in the order ApplyLinkSettings reads them. A unit price of 0.01 means the failure
    // came before the price was applied; 0.02 (20000 → 0.02) means it came after. The event
    // character stays 3 and the speed 2400 in every row, so the serial settings come after all of
    // these.
    QTest::addColumn<QString>("bad");
    QTest::addColumn<double>("unitPrice"); // after the failure
    QTest::addColumn<int>("eventChar");
    QTest::newRow("a field number") << "Alanlar 2/Süre=4a" << 0.01 << 3;
    // An empty value fails conversion just as a non-number does.
    QTest::newRow("a command field") << "Alanlar Komut/Ic Hat=" << 0.01 << 3;
    QTest::newRow("information lines") << "Genel/Bilgi Satırları=bir" << 0.01 << 3;
    // 9.5 is not a whole number, so the pulse limit raises after the price has already been
    // applied.
    QTest::newRow("the pulse limit, after the price") << "Genel/Kontür limiti=9.5" << 0.02 << 3;
    // "ETX" is neither a known line-end name nor a number.
    QTest::newRow("the line end") << "Genel/Satır Sonu=ETX" << 0.02 << 3;
  }

  void conversionFailure() {
    QFETCH(QString, bad);
    QFETCH(double, unitPrice);
    QFETCH(int, eventChar);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    writeSettings({"Genel/Kontür ücreti=20000", "İletişim/Hız=9600", bad});
    // Set after writing, so that 0.02 after the throw can only come from the "Kontür ücreti" text.
    calls::CallPath.UnitPrice = 0.01;
    ComPort port;
    calls::PlaceComPort(port);
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, calls::ApplyLinkSettings(port));
    QCOMPARE(calls::CallPath.UnitPrice, unitPrice);
    QCOMPARE(int(port.eventChar()), eventChar);
    QCOMPARE(port.baudRate(), 2400);
  }

  // The component's settings as texts in section "İletişim".
  void savePortSettings_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<Parity>("parity");
    QTest::addColumn<StopBits>("stopBits");
    QTest::addColumn<DtrControl>("dtr");
    QTest::addColumn<RtsControl>("rts");
    QTest::addColumn<bool>("flows");
    QTest::addColumn<QStringList>("texts"); // Hız Eşlik Durak CDTR CRTS CTS DSR XonIn XonOut
    // Parity is written as YOK, TEK or ÇİFT and stop bits as 1, 1.5 or 2. DTR is 0, 1 or 2, RTS is
    // 0, 2 or 3 for disable, handshake or toggle, and each switch is 0 or 1.
    QTest::newRow("placed values")
        << 2400 << Parity::None << StopBits::One << DtrControl::Disable << RtsControl::Disable
        << false << QStringList{"2400", "YOK", "1", "0", "0", "0", "0", "0", "0"};
    QTest::newRow("odd, 1.5, handshakes, every switch")
        << 115200 << Parity::Odd << StopBits::OnePointFive << DtrControl::Handshake
        << RtsControl::Handshake << true
        << QStringList{"115200", "TEK", "1.5", "2", "2", "1", "1", "1", "1"};
    QTest::newRow("even, 2, enabled lines, RTS toggle")
        << 57600 << Parity::Even << StopBits::Two << DtrControl::Enable << RtsControl::Toggle
        << false << QStringList{"57600", "ÇİFT", "2", "1", "3", "0", "0", "0", "0"};
    // Speeds the dialog offers but "Hız" does not: the stored speed stays.
    QTest::newRow("14400 keeps the stored speed")
        << 14400 << Parity::None << StopBits::One << DtrControl::Disable << RtsControl::Disable
        << false << QStringList{"9600", "YOK", "1", "0", "0", "0", "0", "0", "0"};
    QTest::newRow("110 keeps the stored speed")
        << 110 << Parity::None << StopBits::One << DtrControl::Disable << RtsControl::Disable
        << false << QStringList{"9600", "YOK", "1", "0", "0", "0", "0", "0", "0"};
  }

  void savePortSettings() {
    QFETCH(int, baud);
    QFETCH(Parity, parity);
    QFETCH(StopBits, stopBits);
    QFETCH(DtrControl, dtr);
    QFETCH(RtsControl, rts);
    QFETCH(bool, flows);
    QFETCH(QStringList, texts);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    // A stored 9600, so rows with speeds outside the table show that "Hız" is then left as it was.
    writeSettings({"İletişim/Hız=9600"});
    ComPort port;
    calls::PlaceComPort(port);
    port.setPort("COM3");
    port.setBaudRate(baud);
    port.setDataBits(7);
    port.setParity(parity);
    port.setStopBits(stopBits);
    FlowControl flow;
    flow.controlDtr = dtr;
    flow.controlRts = rts;
    flow.outCtsFlow = flow.outDsrFlow = flow.xonXoffIn = flow.xonXoffOut = flows;
    port.setFlowControl(flow);
    calls::SavePortSettings(port);

    const QStringList keys{"Hız", "Eşlik", "Durak Biti", "CDTR",       "CRTS",
                           "CTS", "DSR",   "CXOnXOff",   "CXOnXOffOut"};
    // Reading in the "CXOnXOff" spelling finds values stored as "CXonXoff", so the key lookup
    // ignores case.
    for (int i = 0; i < keys.size(); ++i)
      QCOMPARE(config("İletişim", keys[i]), texts[i]);
    QCOMPARE(config("İletişim", "Veri Biti"), QString("7"));
    QCOMPARE(config("İletişim", "Port"), QString("COM3"));
    // The Xon/Xoff keys are written in their own spelling.
    QSqlQuery q =
        f.module.DB->exec("SELECT KEYNAME FROM CONFIG WHERE KEYNAME LIKE 'CXon%' ORDER BY KEYNAME");
    QStringList written;
    while (q.next())
      written << q.value(0).toString();
    QCOMPARE(written, (QStringList{"CXonXoff", "CXonXoffOut"}));

    // Read back, the texts give the same component.
    ComPort again;
    calls::PlaceComPort(again);
    calls::ApplyLinkSettings(again);
    QCOMPARE(again.parity(), parity);
    QCOMPARE(again.stopBits(), stopBits);
    QCOMPARE(again.flowControl(), port.flowControl());
    // For 14400 and 110 the component read back has the stored 9600, not the speed that was saved
    // from.
    QCOMPARE(again.baudRate(), texts[0].toInt());
  }

  // Closing the window saves the settings and closes the port.
  void formCloseSavesAndCloses() {
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    PtyPair pty;
    QVERIFY(pty.ready());
    data::WriteConfig("İletişim", "Hız", "9600");
    data::WriteConfig("İletişim", "Port", pty.near());
    {
      // The placed values alone (the stored settings never taken) are not
      // written over the stored ones.
      ComPort placed;
      calls::PlaceComPort(placed);
      calls::CloseLinkOnFormClose(placed);
      QCOMPARE(config("İletişim", "Hız"), QString("9600"));
      QCOMPARE(config("İletişim", "Port"), pty.near());
    }
    // The stored settings are read and applied as text, so CloseLinkOnFormClose writes this
    // component's values back.
    ComPort port;
    calls::PlaceComPort(port);
    calls::ApplyLinkSettingsText(port, calls::ReadLinkSettingsText());
    QCOMPARE(port.baudRate(), 9600);
    port.setBaudRate(19200);
    QVERIFY(port.open());
    calls::CloseLinkOnFormClose(port);
    // Closing the form both disconnects the port and stores the changed speed 19200; the port path
    // stays as stored.
    QVERIFY(!port.connected());
    QCOMPARE(config("İletişim", "Hız"), QString("19200"));
    QCOMPARE(config("İletişim", "Port"), pty.near());
  }

  // No database is needed. Binding sets the label at once to the closed text in red; the open and
  // close that follow switch it to green (0,128,0) and back to red.
  void indicator() {
    PtyPair pty;
    QVERIFY(pty.ready());
    QLabel label1;
    ComPort port;
    port.setPort(pty.near());
    calls::BindComPort(port, &label1);
    QCOMPARE(label1.text(), calls::PortClosedText);
    QCOMPARE(label1.palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(port.open());
    QCOMPARE(label1.text(), QString("Iletisim baglanti noktasi açildi"));
    QCOMPARE(label1.palette().color(QPalette::WindowText), QColor(0, 128, 0));
    port.close();
    QCOMPARE(label1.text(), QString("Iletisim baglanti noktasi açik degil!"));
    QCOMPARE(label1.palette().color(QPalette::WindowText), QColor(Qt::red));
  }

  void reopenInterval_data() {
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("interval");
    // Without the active key the timer does not start. The interval comes from "COM AcKapa Suresi
    // (sn)" in seconds, 60 → 60000 ms, with a default of 900 s (900000 ms).
    QTest::newRow("off by default") << ""
                                    << "" << false << 0;
    QTest::newRow("on with the default") << "1"
                                         << "" << true << 900000;
    QTest::newRow("on with 60 seconds") << "1"
                                        << "60" << true << 60000;
    // "1,5" does not read as a whole number and counts as the 900 s default.
    QTest::newRow("not a whole number counts as 900") << "1"
                                                      << "1,5" << true << 900000;
  }

  void reopenInterval() {
    QFETCH(QString, active);
    QFETCH(QString, seconds);
    QFETCH(bool, started);
    QFETCH(int, interval);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    if (!active.isEmpty())
      writeSettings({"Kontrol/Belli Aralikta COM AcKapa Aktif=" + active});
    if (!seconds.isEmpty())
      writeSettings({"Kontrol/COM AcKapa Suresi (sn)=" + seconds});
    QTimer timer;
    // The return value says whether the timer was started; the interval is checked only then.
    QCOMPARE(calls::StartComportAcKapa(timer), started);
    QCOMPARE(timer.isActive(), started);
    if (started)
      QCOMPARE(timer.interval(), interval);
  }

  // A call line half received when the timer reopens the port is stored
  // whole once the rest arrives; in the Karel file and Telesis modes the
  // timer leaves the port alone.
  void periodicReopen_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("reopens");
    QTest::newRow("serial input") << "" << true;
    QTest::newRow("Karel handshake") << "Karel/Karel Handshake Modu Aktif=1" << true;
    QTest::newRow("Karel file") << "Karel/Korvane Karelden Oku=1" << false;
    QTest::newRow("Telesis") << "Telesis/ComPort Yerine Telesis MDB den Oku=1" << false;
  }

  void periodicReopen() {
    QFETCH(QString, mode);
    QFETCH(bool, reopens);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    PtyPair pty;
    QVERIFY(pty.ready());
    auto &intake = f.start();
    ComPort port;
    QLabel label1;
    calls::PlaceComPort(port);
    calls::BindComPort(port, &label1);
    writeSettings({"İletişim/Port=" + pty.near()});
    calls::ApplyLinkSettings(port);
    QVERIFY2(port.open(), qPrintable(port.errorString()));
    // The mode is written after the port is open, so only the timer's reaction to it is tested.
    if (!mode.isEmpty())
      writeSettings({mode});
    calls::ComPortSource source(&port);
    intake.setSource(&source);
    // Each rxFlag from the port, raised when the event character arrives, goes to the intake's
    // ComPortRxFlag.
    connect(&port, &ComPort::rxFlag, &intake, &calls::CallLineIntake::ComPortRxFlag);
    QSignalSpy closed(&port, &ComPort::closed);
    QVERIFY(pty.openExchange());

    const QByteArray line = callLine("101", "02121111111").toLatin1();
    pty.send(line.left(8));
    // The test waits until the program's end has read the first 8 bytes, so they are in the port
    // when the timer fires.
    QTRY_COMPARE(port.inputCount(), 8);
    // The next 8 bytes are sent just before the timer handler runs, so they are still in the
    // device when the port closes.
    pty.send(line.mid(8, 8)); // still in the device at the close
    calls::TComportAcKapaTimer(port, &label1);
    // Only the serial input and handshake modes close and reopen; in every mode the port ends up
    // connected.
    QCOMPARE(closed.count(), reopens ? 1 : 0);
    QVERIFY(port.connected());
    if (!reopens) {
      QCOMPARE(label1.text(), calls::PortOpenText);
      return;
    }
    // After a reopen the label shows the reopen text followed by today's date in the DateToStr
    // format.
    QVERIFY2(label1.text().startsWith("Com port kapanıp açıldı! Saat :" +
                                      vcl::DateToStr(QDate::currentDate())),
             qPrintable(label1.text()));
    // The rest of the line and the default CR line end complete the line, so the half received
    // before the reopen is not lost.
    pty.send(line.mid(16) + "\r");
    if (mode.contains("Handshake")) { // the handshake mode reads the same text
      QTRY_VERIFY(intake.view()->lines().join("").contains(QString::fromLatin1(line)));
    } else {
      QTRY_COMPARE(f.storedNumbers(), QStringList{"02121111111"});
    }
    // The source is detached before it and the port go out of scope, while the intake, owned by
    // the fixture, outlives them.
    intake.setSource(nullptr);
  }

  // The settings menu: without the system password nothing happens.
  void menuRefusedWithoutPassword() {
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    // The system password is stored hashed, and the menu checks the typed password against it.
    data::WriteConfig("Sistem", "Sistem Şifresi", data::HashPassword("gizli"));
    writeSettings({"İletişim/Hız=9600"});
    ComPort port;
    calls::PlaceComPort(port);
    {
      vcl::ScriptedResponder prompts;
      // The responder answers the prompts in order, a wrong password and then OK on the refusal;
      // verifyDone checks that every expected prompt was used.
      prompts.expectPassword("yanlis").expectMessage(vcl::mrOk, "Yetkiniz Yok");
      calls::Ayarlar1Click(port);
      QVERIFY(prompts.verifyDone());
    }
    // After the refusal the component keeps the placed 2400 and CONFIG keeps 9600: nothing was
    // applied or saved.
    QCOMPARE(port.baudRate(), 2400);                      // not re-applied
    QCOMPARE(config("İletişim", "Hız"), QString("9600")); // not saved
  }

  // Whatever the dialog's outcome: save, re-apply, reopen and the message;
  // in the Telesis mode the port stays closed and nothing is said.
  void menuSavesAppliesReopens_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("reopens");
    QTest::newRow("serial input") << "" << true;
    QTest::newRow("Telesis") << "Telesis/ComPort Yerine Telesis MDB den Oku=1" << false;
  }

  void menuSavesAppliesReopens() {
    QFETCH(QString, mode);
    QFETCH(bool, reopens);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    PtyPair pty;
    QVERIFY(pty.ready());
    data::WriteConfig("Sistem", "Sistem Şifresi", data::HashPassword("gizli"));
    if (!mode.isEmpty())
      writeSettings({mode});
    writeSettings({"İletişim/Port=" + pty.near(), "Genel/Satır Sonu=LF"});
    ComPort port;
    calls::PlaceComPort(port);
    // Applying the near-empty CONFIG stores 4800 and sets the event character to 10 from LF.
    calls::ApplyLinkSettings(port);
    port.setBaudRate(14400); // as the dialog may leave it: not stored, so re-applied
    port.setEventChar(65);
    if (reopens)
      QVERIFY(port.open());
    // The spies are made after the open, so they count only the menu's close and reopen.
    QSignalSpy opened(&port, &ComPort::opened);
    QSignalSpy closed(&port, &ComPort::closed);
    {
      vcl::ScriptedResponder prompts;
      // The dialog's Cancel still leads to save, re-apply and reopen; the final message is
      // expected only in the serial input mode.
      prompts.expectPassword("gizli").expectMessage(vcl::mrCancel, "İletişim Ayarları");
      if (reopens)
        prompts.expectMessage(vcl::mrOk, "Com Port Kapandı ve Yeni Ayarlarla Açıldı");
      calls::Ayarlar1Click(port);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(config("İletişim", "Durak Biti"), QString("1")); // saved
    // 14400 cannot be saved as "Hız" (see savePortSettings), so re-applying brings back the stored
    // 4800, and the event character 65 gives way to LF's 10.
    QCOMPARE(port.baudRate(), 4800);                          // the stored speed
    QCOMPARE(int(port.eventChar()), 10);                      // from "Satır Sonu"
    QCOMPARE(closed.count(), reopens ? 1 : 0);
    QCOMPARE(opened.count(), reopens ? 1 : 0);
    QCOMPARE(port.connected(), reopens);
  }

  // The menu through the real dialogs: the values chosen in TSerialFrm are
  // saved and reopened with; an event character that is no number raises
  // after the dialog's values were applied, and nothing is saved or reopened.
  void menuThroughTheDialogs_data() {
    QTest::addColumn<QString>("eventChar");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << "13" << true;
    QTest::newRow("event character no number") << "x" << false;
  }

  void menuThroughTheDialogs() {
    QFETCH(QString, eventChar);
    QFETCH(bool, accepted);
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    PtyPair pty;
    QVERIFY(pty.ready());
    data::WriteConfig("Sistem", "Sistem Şifresi", data::HashPassword("gizli"));
    writeSettings({"İletişim/Port=" + pty.near()});
    ComPort port;
    calls::PlaceComPort(port);
    calls::ApplyLinkSettings(port);
    QVERIFY(port.open());
    QSignalSpy closed(&port, &ComPort::closed);
    QStringList messages;
    // The dialogs run their own modal event loops, so this timer fires inside them every 20 ms and
    // answers whichever one is active.
    QTimer user; // answers whichever dialog is up
    connect(&user, &QTimer::timeout, this, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *password = qobject_cast<data::TFSifreGir *>(modal)) {
        password->ESifre->setText("gizli");
        password->BtnPost->click();
      } else if (auto *dialog = qobject_cast<calls::TSerialFrm *>(modal)) {
        // Only the speed, the stop bits and the event character are changed; the other fields keep
        // what the dialog loaded.
        dialog->CBBaud->setCurrentText("9600");
        dialog->CBStopBits->setCurrentText("2");
        dialog->EFlag->setText(eventChar);
        dialog->BtnOk->click();
      } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        messages << box->text();
        box->accept();
      }
    });
    user.start(20);
    if (accepted) {
      calls::Ayarlar1Click(port);
    } else {
      QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, calls::Ayarlar1Click(port));
    }
    user.stop();
    // Both rows end with 9600 and 2 stop bits on the component, because the dialog's values were
    // applied before the event character failed.
    QCOMPARE(port.baudRate(), 9600);
    QCOMPARE(port.stopBits(), StopBits::Two);
    // Without acceptance, CONFIG keeps the 4800 stored by the first ApplyLinkSettings, and the
    // port is neither closed nor reopened.
    QCOMPARE(config("İletişim", "Hız"), accepted ? QString("9600") : QString("4800"));
    QCOMPARE(closed.count(), accepted ? 1 : 0);
    QVERIFY(port.connected());
    QCOMPARE(messages, accepted ? QStringList{calls::PortReopenedText} : QStringList{});
    QCOMPARE(int(port.eventChar()), 13); // from "Satır Sonu" either way
    if (accepted) {
      const termios tio = termiosOf(port);
      QCOMPARE(cfgetispeed(&tio), speed_t(B9600));
      QCOMPARE(tio.c_cflag & CSTOPB, tcflag_t(CSTOPB));
    }
  }

  // The dialog: filled from the component and written back in full.
  void serialDialogRoundTrip() {
    // No database is needed; the dialog reads and writes the component directly.
    ComPort port;
    calls::PlaceComPort(port);
    port.setPort("COM2");
    port.setBaudRate(38400);
    port.setStopBits(StopBits::Two);
    port.setDataBits(7);
    port.setParity(Parity::Even);
    FlowControl flow;
    flow.controlRts = RtsControl::Toggle;
    flow.controlDtr = DtrControl::Enable;
    flow.xonXoffIn = true;
    port.setFlowControl(flow);
    calls::TSerialFrm form;
    form.LoadFrom(port);
    QCOMPARE(form.windowTitle(), QString("İletişim Ayarları"));
    // The port shows as "COM 2", with a space, and even parity as "Çift". RTS toggle is radio item
    // 3 and DTR enable item 1, and the event character shows the placed 3.
    QCOMPARE(form.CBPort->currentText(), QString("COM 2"));
    QCOMPARE(form.CBBaud->currentText(), QString("38400"));
    QCOMPARE(form.CBStopBits->currentText(), QString("2"));
    QCOMPARE(form.CBDataBits->currentText(), QString("7"));
    QCOMPARE(form.CBParity->currentText(), QString("Çift"));
    QCOMPARE(form.RGRts->itemIndex(), 3);
    QCOMPARE(form.RGDtr->itemIndex(), 1);
    QVERIFY(form.CBXonXoffIn->isChecked() && !form.CBXonXoffOut->isChecked());
    QCOMPARE(form.EFlag->text(), QString("3"));

    // Index 3 of the port list applies as COM4, stop-bit index 1 as 1.5, data-bit index 3 as 8,
    // and parity index 1 as odd.
    form.CBPort->setCurrentIndex(3);
    // Unlike the "Hız" text, the dialog accepts 14400 and applies it to the component.
    form.CBBaud->setCurrentText("14400");
    form.CBStopBits->setCurrentIndex(1);
    form.CBDataBits->setCurrentIndex(3);
    form.CBParity->setCurrentIndex(1);
    // ClearClick resets the RTS choice to item 0. HardRtsClick then selects the RTS handshake with
    // CTS out flow, and SoftClick turns on both Xon/Xoff switches.
    form.ClearClick();
    QCOMPARE(form.RGRts->itemIndex(), 0);
    form.HardRtsClick();
    form.SoftClick();
    form.EFlag->setText("13");
    form.ApplyTo(port);
    QCOMPARE(port.port(), QString("COM4"));
    QCOMPARE(port.baudRate(), 14400);
    QCOMPARE(port.stopBits(), StopBits::OnePointFive);
    QCOMPARE(port.dataBits(), 8);
    QCOMPARE(port.parity(), Parity::Odd);
    // Everything not set here stays as a default-constructed FlowControl, so ClearClick also
    // dropped the loaded DTR enable and Xon/Xoff in.
    FlowControl expected;
    expected.controlRts = RtsControl::Handshake;
    expected.outCtsFlow = true;
    expected.xonXoffIn = expected.xonXoffOut = true;
    QCOMPARE(port.flowControl(), expected);
    QCOMPARE(port.eventChar(), quint8(13));

    // The DTR hardware choice selects radio item 2 and also checks DSR.
    form.HardDtrClick();
    QCOMPARE(form.RGDtr->itemIndex(), 2);
    QVERIFY(form.CBDsr->isChecked());
  }

  // A device path stays the port; an event character that is no number
  // raises after the other values were applied.
  void serialDialogBadEventChar() {
    ComPort port;
    calls::PlaceComPort(port);
    port.setPort("/dev/ttyUSB0");
    calls::TSerialFrm form;
    form.LoadFrom(port);
    // A device path is shown as it is, not in the "COM n" form.
    QCOMPARE(form.CBPort->currentText(), QString("/dev/ttyUSB0"));
    form.CBBaud->setCurrentText("9600");
    form.EFlag->setText("CR");
    // "CR" is not a number. The port and speed are applied before the throw, while the event
    // character keeps the placed 3.
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, form.ApplyTo(port));
    QCOMPARE(port.port(), QString("/dev/ttyUSB0"));
    QCOMPARE(port.baudRate(), 9600);
    QCOMPARE(port.eventChar(), quint8(3));
  }

  // "Ayarlar": the edits from CONFIG, saved under the upper-case keys onto
  // the same rows; the saved price applies at the next application.
  void ayarLoadsAndSaves() {
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    writeSettings({"Alanlar/Saat=11", "Alanlar/Dış Hat=17", "Genel/Kontür ücreti=10000",
                   "Genel/Telefon Departman=TEL"});
    calls::TFAyar form;
    // FormShow fills the edits from CONFIG. Missing keys take defaults: an empty date, a pulse
    // limit of 999, line end CR and 1 information line.
    form.FormShow();
    QCOMPARE(form.windowTitle(), QString("Ayarlar"));
    // The form must derive from data::TFSimple, which the comment says provides the help button,
    // caption bar and rights.
    QVERIFY(qobject_cast<data::TFSimple *>(&form)); // help button, caption bar, rights
    QCOMPARE(form.Panel2->text(), QString("Ayarlar"));
    QVERIFY(form.Panel3->isAncestorOf(form.Saat));
    QCOMPARE(form.Saat->text(), QString("11"));
    QCOMPARE(form.Aranan->text(), QString("17"));
    QCOMPARE(form.Tarih->text(), QString()); // missing: empty default
    QCOMPARE(form.KonturUcret->text(), QString("10000"));
    QCOMPARE(form.KonturLimit->text(), QString("999"));
    QCOMPARE(form.SatirSonu->currentText(), QString("CR"));
    QCOMPARE(form.Satir->text(), QString("1"));
    QCOMPARE(form.TelDept->text(), QString("TEL"));

    form.Saat->setText("12");
    form.Tarih->setText("2");
    form.IcHat->setText("5");
    form.Aranan->setText("7");
    form.Sure->setText("4");
    form.Kontur->setText("3");
    form.KonturUcret->setText("20000");
    form.KonturLimit->setText("500");
    form.SatirSonu->setCurrentText("3");
    form.TelDept->setText("TLF");
    form.BtnPostClick();
    // BtnPostClick saves and closes the form with mrOk.
    QCOMPARE(form.result(), int(vcl::mrOk));
    QCOMPARE(config("Alanlar", "Saat"), QString("12"));
    QCOMPARE(config("Alanlar", "İç Hat"), QString("5"));
    QCOMPARE(config("Alanlar", "Süre"), QString("4"));
    QCOMPARE(config("Genel", "Telefon Departman"), QString("TLF"));
    QSqlQuery q = f.module.DB->exec(
        "SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR = 'Alanlar' AND KEYNAME = 'Saat'");
    QVERIFY(q.next());
    // Saving over an existing key updates its row rather than adding a second one.
    QCOMPARE(q.value(0).toInt(), 1); // one row per key

    ComPort port;
    calls::PlaceComPort(port);
    // The saved values apply only here: 20000 gives a unit price of 0.02, the limit 500 is taken,
    // and line end "3" gives event character 3.
    calls::ApplyLinkSettings(port);
    QCOMPARE(calls::CallPath.UnitPrice, 0.02);
    QCOMPARE(calls::CallPath.PulseLimit, 500);
    QCOMPARE(port.eventChar(), quint8(3));
  }

  // "Ayarlar" typed as a clerk does: the first focus on Saat, each value
  // typed over the field's text, Enter to the next field; every value lands
  // in its own key.
  void ayarTypedWithEnter() {
    INTAKE_FIXTURE(f);
    Q_UNUSED(f);
    writeSettings({"Alanlar/Saat=11", "Genel/Kontür ücreti=10000"});
    calls::TFAyar form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The first focus must land on Saat when the window opens.
    QCOMPARE(QApplication::focusWidget(), form.Saat);
    const QStringList typed{"12", "2", "4", "5", "7", "3", "1", "20000", "500", "LF", "TLF"};
    for (const QString &value : typed) {
      QWidget *field = QApplication::focusWidget();
      QVERIFY(field && form.Panel3->isAncestorOf(field));
      // Ctrl+A selects the field's text, so the typed value replaces it instead of being added to
      // it.
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, value);
      // Return must move the focus to the next field inside Panel3. The typed order shows the
      // Enter chain, from Saat to Telefon Departman, matching the keys checked below one by one.
      QTest::keyClick(field, Qt::Key_Return);
    }
    form.BtnPostClick();
    const QStringList keys{"Alanlar/Saat",          "Alanlar/Tarih",          "Alanlar/Süre",
                           "Alanlar/İç Hat",        "Alanlar/Dış Hat",        "Alanlar/Kontür",
                           "Genel/Bilgi Satırları", "Genel/Kontür ücreti",    "Genel/Kontür limiti",
                           "Genel/Satır Sonu",      "Genel/Telefon Departman"};
    for (int i = 0; i < keys.size(); ++i) {
      const qsizetype slash = keys[i].indexOf('/');
      QCOMPARE(config(keys[i].left(slash), keys[i].mid(slash + 1)), typed[i]);
    }
  }

  // Start-up shows it through the prompt service.
  void ayarDialogIsAPrompt() {
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrCancel, "Ayarlar");
    // Through the prompt service no real window opens; the scripted answer mrCancel is what
    // ShowAyarDialog returns.
    QCOMPARE(calls::ShowAyarDialog(), int(vcl::mrCancel));
    QVERIFY(prompts.verifyDone());
  }
};

// With QtWidgets included, QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
