// The serial component against a socat pseudo-terminal pair: the component on
// one end, a plain QSerialPort as the exchange on the other.
#include "platform/serial/comport.h"
#include "tests/support/testsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include <poll.h>
#include <termios.h>

using serial::ComPort;
using serial::DtrControl;
using serial::FlowControl;
using serial::Parity;
using serial::RtsControl;
using serial::StopBits;

// Each test function and data row gets its own socat pair, temporary directory and ComPort from
// init, and cleanup removes them, so no port state carries from one row to the next.
class TestComPort : public QObject {
  Q_OBJECT
private slots:
  // The component is created and pointed at the near link, but not opened; each test opens it
  // after its own setup, since some settings are checked both before and after an open.
  void init();
  // Deletes the component while socat still holds the pair, then kills socat and waits for it to
  // end before the temporary directory and its links are removed.
  void cleanup();

  void devicePaths_data();
  void devicePaths();
  void missingDeviceFailsWithMessage();
  void eventCharacterOncePerLineEnd_data();
  void eventCharacterOncePerLineEnd();
  void eightyPercentFullOncePerFilling();
  void fullBufferHoldsBackWithoutLoss();
  void writesReachPeer_data();
  void writesReachPeer();
  void settingsReachTermios_data();
  void settingsReachTermios();
  void formatRefusedByDevice_data();
  void formatRefusedByDevice();
  void unsupportedOptionsReported_data();
  void unsupportedOptionsReported();
  void inputSurvivesReopen();
  void vanishedPeerClosesWithError();

private:
  // Returns the open result rather than asserting it, so callers wrap it in QVERIFY.
  bool openPeer();
  // A failing QCOMPARE or QVERIFY here returns from this helper only; the failure is still
  // recorded and the calling test carries on. Waits up to 5000 ms for the bytes to leave the peer.
  void peerSend(const QByteArray &bytes);
  // Reads the attributes the device really holds, not what the component reports.
  termios portTermios() const;

  // Held by pointer so init can make a fresh directory and cleanup can delete it, which also
  // removes the links.
  std::unique_ptr<QTemporaryDir> dir_;
  QProcess socat_;
  // Symlink paths made by socat: near_ for the component under test, far_ for the peer.
  QString near_, far_;
  QSerialPort peer_;
  // Parented to the test object, but cleanup deletes it explicitly so each test starts with a new
  // one.
  ComPort *port_ = nullptr;
};

void TestComPort::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  near_ = dir_->filePath(QStringLiteral("a"));
  far_ = dir_->filePath(QStringLiteral("b"));
  // Each address makes a raw pseudo-terminal without echo and a symlink at the given path; socat
  // copies bytes between the two.
  socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near_,
                                         QStringLiteral("pty,raw,echo=0,link=") + far_});
  // Fails when socat cannot be started, for example when it is not installed.
  QVERIFY2(socat_.waitForStarted(), qPrintable(socat_.errorString()));
  // The links appear some time after the process starts, so this polls until both exist.
  QTRY_VERIFY(QFileInfo::exists(near_) && QFileInfo::exists(far_));
  port_ = new ComPort(this);
  port_->setPort(near_);
}

void TestComPort::cleanup() {
  delete port_;
  port_ = nullptr;
  peer_.close();
  socat_.kill();
  socat_.waitForFinished();
  dir_.reset();
}

bool TestComPort::openPeer() {
  peer_.setPortName(far_);
  return peer_.open(QIODevice::ReadWrite);
}

void TestComPort::peerSend(const QByteArray &bytes) {
  QCOMPARE(peer_.write(bytes), bytes.size());
  QVERIFY(peer_.waitForBytesWritten(5000));
}

termios TestComPort::portTermios() const {
  termios tio{};
  // Needs an open port: after close the handle is -1, tcgetattr fails and qFatal ends the whole
  // test run.
  if (::tcgetattr(port_->handle(), &tio) == -1)
    qFatal("tcgetattr failed");
  return tio;
}

// COMn with n from 1 maps to /dev/ttyS(n-1) in either letter case, so COM12 gives /dev/ttyS11; a
// name containing a slash stays as it is; COM0 and other bare names get /dev/ in front.
void TestComPort::devicePaths_data() {
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("device");
  QTest::newRow("COM1") << "COM1"
                        << "/dev/ttyS0";
  QTest::newRow("COM4") << "COM4"
                        << "/dev/ttyS3";
  QTest::newRow("COM12 beyond the four") << "COM12"
                                         << "/dev/ttyS11";
  QTest::newRow("lower case") << "com2"
                              << "/dev/ttyS1";
  QTest::newRow("path as it stands") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0";
  QTest::newRow("COM0 is no COM name") << "COM0"
                                       << "/dev/COM0";
  QTest::newRow("bare device name") << "ttyACM0"
                                    << "/dev/ttyACM0";
}

void TestComPort::devicePaths() {
  QFETCH(QString, port);
  QFETCH(QString, device);
  QCOMPARE(ComPort::devicePath(port), device);
}

void TestComPort::missingDeviceFailsWithMessage() {
  QSignalSpy opened(port_, &ComPort::opened);
  // Replaces the near link set in init with a path that does not exist.
  port_->setPort(dir_->filePath(QStringLiteral("missing")));
  QVERIFY(!port_->open());
  QVERIFY(!port_->connected());
  QVERIFY2(port_->errorString().contains(dir_->filePath(QStringLiteral("missing"))),
           qPrintable(port_->errorString()));
  // The same wording is what formatRefusedByDevice looks for when an open fails.
  QVERIFY(port_->errorString().contains(QStringLiteral("açılamadı")));
  QCOMPARE(opened.count(), 0);
  // Writing to a port that never opened returns -1.
  QCOMPARE(port_->write("x"), -1);
}

// flags is how many rxFlag signals one line should raise; CR before an LF event character raises
// none, so the CRLF row still expects one.
void TestComPort::eventCharacterOncePerLineEnd_data() {
  QTest::addColumn<int>("eventChar");
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<int>("flags");
  QTest::newRow("CR") << 13 << QByteArray("0123456789 CR\r") << 1;
  QTest::newRow("LF") << 10 << QByteArray("0123456789 LF\n") << 1;
  QTest::newRow("CRLF, event on LF") << 10 << QByteArray("0123456789 CRLF\r\n") << 1;
  // The string is split after \x02 because a hex escape would otherwise take the following digits
  // into the same character.
  QTest::newRow("character code 3") << 3
                                    << QByteArray("\x02"
                                                  "0123456789\x03")
                                    << 1;
  // The explicit size keeps the embedded NUL: five digits, NUL, five digits and CR make 12 bytes.
  QTest::newRow("NUL kept") << 13
                            << QByteArray("01234\0"
                                          "56789\r",
                                          12)
                            << 1;
  QTest::newRow("no line end") << 13 << QByteArray("0123456789") << 0;
}

// Each line is sent and read on its own, as the exchange delivers them.
void TestComPort::eventCharacterOncePerLineEnd() {
  QFETCH(int, eventChar);
  QFETCH(QByteArray, line);
  QFETCH(int, flags);
  port_->setEventChar(quint8(eventChar));
  QVERIFY(port_->open());
  QVERIFY(openPeer());
  QSignalSpy rxFlag(port_, &ComPort::rxFlag);
  QSignalSpy rxChar(port_, &ComPort::rxChar);
  // Two rounds show the flag is raised once per line end and again after the buffer was emptied:
  // for a row with one flag, the second round expects a total of 2.
  for (int round = 1; round <= 2; ++round) {
    peerSend(line);
    QTRY_COMPARE(port_->inputCount(), line.size());
    QCOMPARE(rxFlag.count(), round * flags);
    // Latin-1 keeps one character per byte, NUL included, so the text compares equal to the bytes
    // sent.
    QCOMPARE(port_->readStr(), QString::fromLatin1(line));
    QCOMPARE(port_->inputCount(), 0);
  }
  // rxChar carries a byte count per emission; however the bytes were split into chunks, the sum
  // must be both rounds, e.g. 2 × 14 = 28 for the CR row.
  int arrived = 0;
  for (const QList<QVariant> &call : rxChar)
    arrived += call.at(0).toInt();
  QCOMPARE(arrived, 2 * line.size());
}

void TestComPort::eightyPercentFullOncePerFilling() {
  // With a 100-byte buffer the threshold is 80: 79 bytes raise nothing, the 80th raises the
  // signal, reaching 85 raises no second one, and after the buffer is read 80 more bytes raise it
  // again.
  port_->setInputBufferSize(100);
  QVERIFY(port_->open());
  QVERIFY(openPeer());
  QSignalSpy full(port_, &ComPort::rx80Full);
  peerSend(QByteArray(79, 'a'));
  QTRY_COMPARE(port_->inputCount(), 79);
  QCOMPARE(full.count(), 0);
  peerSend("b");
  QTRY_COMPARE(full.count(), 1);
  peerSend("ccccc");
  QTRY_COMPARE(port_->inputCount(), 85);
  QCOMPARE(full.count(), 1);
  QCOMPARE(port_->readBytes().size(), 85);
  peerSend(QByteArray(80, 'd'));
  QTRY_COMPARE(full.count(), 2);
}

// A burst larger than the buffer waits in the device until the buffer is read.
void TestComPort::fullBufferHoldsBackWithoutLoss() {
  // The burst is 40 lines of six digits plus CR, 280 bytes, far beyond the 64-byte buffer; the
  // numbers run 100000 to 100039 so every line differs, and a lost or repeated line would show in
  // the final compare.
  port_->setInputBufferSize(64);
  port_->setEventChar(13);
  QVERIFY(port_->open());
  QVERIFY(openPeer());
  QByteArray burst;
  for (int i = 0; i < 40; ++i)
    burst += QByteArray::number(100000 + i) + '\r';
  QByteArray received;
  // Giving port_ as context ends the connection when the port is deleted in cleanup. The handler
  // empties the buffer each time it reaches its threshold, and the buffer may never hold more than
  // its size.
  connect(port_, &ComPort::rx80Full, port_, [&] {
    QVERIFY(port_->inputCount() <= 64);
    received += port_->readBytes();
  });
  peerSend(burst);
  // Polls until every byte is accounted for, either taken by the handler or still waiting below
  // the threshold.
  QTRY_COMPARE(received.size() + port_->inputCount(), burst.size());
  received += port_->readBytes();
  QCOMPARE(received, burst);
}

void TestComPort::writesReachPeer_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("asText");
  QTest::newRow("ACK byte") << QByteArray("\x06") << false;
  QTest::newRow("text") << QByteArray("ATZ\r") << true;
}

void TestComPort::writesReachPeer() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, asText);
  QVERIFY(port_->open());
  QVERIFY(openPeer());
  const qint64 queued = asText ? port_->writeStr(QString::fromLatin1(bytes)) : port_->write(bytes);
  QCOMPARE(queued, bytes.size());
  // Waits for at least the bytes sent; readAll must then equal them exactly, so any extra byte
  // fails.
  QTRY_VERIFY(peer_.bytesAvailable() >= bytes.size());
  QCOMPARE(peer_.readAll(), bytes);
}

void TestComPort::settingsReachTermios_data() {
  QTest::addColumn<bool>("whileOpen");
  QTest::addColumn<int>("baud");
  QTest::addColumn<int>("dataBits");
  QTest::addColumn<Parity>("parity");
  QTest::addColumn<StopBits>("stopBits");
  QTest::addColumn<bool>("xonIn");
  QTest::addColumn<bool>("xonOut");
  QTest::addColumn<bool>("rtsCts");
  QTest::addColumn<speed_t>("speed");
  QTest::addColumn<tcflag_t>("cflag");
  QTest::addColumn<tcflag_t>("iflag");
  QTest::newRow("placed values") << false << 2400 << 8 << Parity::None << StopBits::One << false
                                 << false << false << speed_t(B2400) << tcflag_t(CS8)
                                 << tcflag_t(0);
  QTest::newRow("9600 8N2") << false << 9600 << 8 << Parity::None << StopBits::Two << false << false
                            << false << speed_t(B9600) << tcflag_t(CS8 | CSTOPB) << tcflag_t(0);
  // Speeds without a termios constant are set as custom speeds (BOTHER).
  QTest::newRow("56000 custom speed")
      << false << 56000 << 8 << Parity::None << StopBits::One << false << false << false
      << speed_t(0010000) << tcflag_t(CS8) << tcflag_t(0);
  QTest::newRow("Xon/Xoff in only")
      << false << 4800 << 8 << Parity::None << StopBits::One << true << false << false
      << speed_t(B4800) << tcflag_t(CS8) << tcflag_t(IXOFF);
  QTest::newRow("Xon/Xoff out only")
      << false << 4800 << 8 << Parity::None << StopBits::One << false << true << false
      << speed_t(B4800) << tcflag_t(CS8) << tcflag_t(IXON);
  QTest::newRow("RTS/CTS") << false << 115200 << 8 << Parity::None << StopBits::One << false
                           << false << true << speed_t(B115200) << tcflag_t(CS8 | CRTSCTS)
                           << tcflag_t(0);
  // In this row the setters act on the already open port, and the later open() on that open port
  // must still succeed.
  QTest::newRow("changed while open")
      << true << 19200 << 8 << Parity::None << StopBits::Two << true << true << true
      << speed_t(B19200) << tcflag_t(CS8 | CSTOPB | CRTSCTS) << tcflag_t(IXON | IXOFF);
}

void TestComPort::settingsReachTermios() {
  QFETCH(bool, whileOpen);
  QFETCH(int, baud);
  QFETCH(int, dataBits);
  QFETCH(Parity, parity);
  QFETCH(StopBits, stopBits);
  QFETCH(bool, xonIn);
  QFETCH(bool, xonOut);
  QFETCH(bool, rtsCts);
  QFETCH(speed_t, speed);
  QFETCH(tcflag_t, cflag);
  QFETCH(tcflag_t, iflag);
  QSignalSpy errors(port_, &ComPort::error);
  if (whileOpen)
    QVERIFY(port_->open());
  port_->setBaudRate(baud);
  port_->setDataBits(dataBits);
  port_->setParity(parity);
  port_->setStopBits(stopBits);
  // Starts from the current flow settings so fields this test does not set keep their values.
  FlowControl flow = port_->flowControl();
  flow.xonXoffIn = xonIn;
  flow.xonXoffOut = xonOut;
  flow.outCtsFlow = rtsCts;
  // RTS handshake is paired with CTS flow; unsupportedOptionsReported shows either one alone
  // produces a limitation, and this test requires none.
  flow.controlRts = rtsCts ? RtsControl::Handshake : RtsControl::Disable;
  port_->setFlowControl(flow);
  QVERIFY2(port_->open(), qPrintable(port_->errorString()));
  QCOMPARE(errors.count(), 0);

  const termios tio = portTermios();
  QCOMPARE(cfgetospeed(&tio), speed);
  QCOMPARE(cfgetispeed(&tio), speed);
  // The mask keeps only size, parity, stop-bit and RTS/CTS bits, so other control flags do not
  // affect the compare.
  QCOMPARE(tio.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS), cflag);
  QCOMPARE(tio.c_iflag & (IXON | IXOFF | IXANY), iflag);
  // The start and stop characters are checked in every row, with Xon/Xoff on or off.
  QCOMPARE(tio.c_cc[VSTART], cc_t(17));
  QCOMPARE(tio.c_cc[VSTOP], cc_t(19));
  QVERIFY(port_->limitations().isEmpty());
}

// A pseudo-terminal keeps 8 data bits without parity, as a device that lacks
// a format would: opening fails and a change on the open port is reported.
void TestComPort::formatRefusedByDevice_data() {
  QTest::addColumn<bool>("whileOpen");
  QTest::addColumn<int>("dataBits");
  QTest::addColumn<Parity>("parity");
  QTest::addColumn<QString>("message");
  QTest::newRow("7 data bits") << false << 7 << Parity::None << "veri biti 7";
  QTest::newRow("5 data bits") << false << 5 << Parity::None << "veri biti 5";
  QTest::newRow("even parity") << false << 8 << Parity::Even << "eşlik";
  QTest::newRow("odd parity on the open port") << true << 8 << Parity::Odd << "eşlik";
}

void TestComPort::formatRefusedByDevice() {
  QFETCH(bool, whileOpen);
  QFETCH(int, dataBits);
  QFETCH(Parity, parity);
  QFETCH(QString, message);
  QSignalSpy errors(port_, &ComPort::error);
  if (whileOpen)
    QVERIFY(port_->open());
  // In the open-port row only the parity change is refused: 8 data bits raise no error, so exactly
  // one error is expected.
  port_->setDataBits(dataBits);
  port_->setParity(parity);
  if (whileOpen) {
    QCOMPARE(errors.count(), 1);
    QVERIFY2(errors.at(0).at(0).toString().contains(message),
             qPrintable(errors.at(0).at(0).toString()));
    return;
  }
  // When closed, the refusal surfaces as a failed open whose message names the refused format, and
  // the error signal is not emitted.
  QVERIFY(!port_->open());
  QVERIFY2(port_->errorString().contains(QStringLiteral("açılamadı")) &&
               port_->errorString().contains(message),
           qPrintable(port_->errorString()));
  QCOMPARE(errors.count(), 0);
}

void TestComPort::unsupportedOptionsReported_data() {
  QTest::addColumn<StopBits>("stopBits");
  QTest::addColumn<DtrControl>("dtr");
  QTest::addColumn<RtsControl>("rts");
  QTest::addColumn<bool>("cts");
  QTest::addColumn<bool>("dsr");
  QTest::addColumn<QString>("note");
  QTest::addColumn<tcflag_t>("cflag");
  QTest::newRow("1.5 stop bits sent as 2")
      << StopBits::OnePointFive << DtrControl::Disable << RtsControl::Disable << false << false
      << "1.5 durak biti" << tcflag_t(CSTOPB);
  QTest::newRow("DTR handshake") << StopBits::One << DtrControl::Handshake << RtsControl::Disable
                                 << false << false << "DTR el sıkışması" << tcflag_t(0);
  QTest::newRow("RTS toggle") << StopBits::One << DtrControl::Enable << RtsControl::Toggle << false
                              << false << "RTS toggle" << tcflag_t(0);
  QTest::newRow("DSR output flow") << StopBits::One << DtrControl::Enable << RtsControl::Enable
                                   << false << true << "DSR akış denetimi" << tcflag_t(0);
  QTest::newRow("CTS flow without RTS handshake")
      << StopBits::One << DtrControl::Disable << RtsControl::Enable << true << false
      << "CTS akış denetimi" << tcflag_t(CRTSCTS);
  QTest::newRow("RTS handshake without CTS flow")
      << StopBits::Two << DtrControl::Disable << RtsControl::Handshake << false << false
      << "RTS el sıkışması" << tcflag_t(CSTOPB | CRTSCTS);
}

void TestComPort::unsupportedOptionsReported() {
  QFETCH(StopBits, stopBits);
  QFETCH(DtrControl, dtr);
  QFETCH(RtsControl, rts);
  QFETCH(bool, cts);
  QFETCH(bool, dsr);
  QFETCH(QString, note);
  QFETCH(tcflag_t, cflag);
  QSignalSpy warnings(port_, &ComPort::warning);
  port_->setStopBits(stopBits);
  // Default-constructed, unlike settingsReachTermios, so each row sets exactly one option the
  // device cannot honour.
  FlowControl flow;
  flow.controlDtr = dtr;
  flow.controlRts = rts;
  flow.outCtsFlow = cts;
  flow.outDsrFlow = dsr;
  port_->setFlowControl(flow);
  // The limitation is known as soon as the options are set, but the warning comes only when the
  // port opens.
  QCOMPARE(port_->limitations().size(), 1);
  QVERIFY2(port_->limitations().constFirst().contains(note),
           qPrintable(port_->limitations().constFirst()));
  QCOMPARE(warnings.count(), 0);
  QVERIFY2(port_->open(), qPrintable(port_->errorString()));
  QCOMPARE(warnings.count(), 1);
  QVERIFY(warnings.at(0).at(0).toString().contains(note));
  // Rows that ask for 1.5 stop bits get CSTOPB, and CTS flow or RTS handshake alone still sets
  // CRTSCTS.
  QCOMPARE(portTermios().c_cflag & (CSTOPB | CRTSCTS), cflag);
  // Applying another setting on the open port does not repeat a warning already given.
  port_->setBaudRate(9600); // the same limitation is not reported again
  QCOMPARE(warnings.count(), 1);
}

// The periodic reopen: what arrived before the close, even bytes the device
// still held, is read together with what follows.
void TestComPort::inputSurvivesReopen() {
  port_->setEventChar(13);
  QSignalSpy opened(port_, &ComPort::opened);
  QSignalSpy closed(port_, &ComPort::closed);
  QVERIFY(port_->open());
  QVERIFY(openPeer());
  peerSend("0123");
  QTRY_COMPARE(port_->inputCount(), 4);
  peerSend("4567");
  // poll without running the event loop leaves "4567" in the device, so the close happens with
  // input both in the buffer and still unread in the device.
  pollfd ready{port_->handle(), POLLIN, 0};
  QCOMPARE(::poll(&ready, 1, 5000), 1); // in the device, not yet taken in
  port_->close();
  QCOMPARE(closed.count(), 1);
  QVERIFY(!port_->connected());
  QCOMPARE(port_->handle(), -1);
  QVERIFY(port_->open());
  // One opened signal per open: one before the close and one after it.
  QCOMPARE(opened.count(), 2);
  QSignalSpy rxFlag(port_, &ComPort::rxFlag);
  peerSend("89\r");
  // Waits until the line end in "89\r" arrives; the read then returns all 11 bytes in order.
  QVERIFY(rxFlag.wait());
  QCOMPARE(port_->readBytes(), QByteArray("0123456789\r"));
}

// The peer is never opened here; killing socat removes both pseudo-terminals under the open
// component, which must close once and report one error starting with its device path.
void TestComPort::vanishedPeerClosesWithError() {
  QVERIFY(port_->open());
  QSignalSpy errors(port_, &ComPort::error);
  QSignalSpy closed(port_, &ComPort::closed);
  socat_.kill();
  QVERIFY(socat_.waitForFinished());
  QTRY_COMPARE(closed.count(), 1);
  QVERIFY(!port_->connected());
  QCOMPARE(errors.count(), 1);
  QVERIFY(errors.at(0).at(0).toString().startsWith(near_));
}

// Runs under a QCoreApplication; no widgets are used.
QTEST_GUILESS_MAIN(TestComPort)
#include "tst_comport.moc"
