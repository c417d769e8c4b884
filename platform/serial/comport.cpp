/*
 * Drives a Linux serial device through QSerialPort and keeps its own input buffer in front of it.
 * Arriving bytes go from the device's readyRead through intake() and takeFromDevice() into input_,
 * where append() counts them. notifyArrivals() then emits the batch signals from the event loop,
 * and scheduleIntake() folds any number of requests into one queued run. Settings are stored first
 * and pushed to an open device by applySettings(), which checks the result with termios and then
 * sets the line states. quiet_ silences device errors while opening or applying, and onPortError()
 * defers the close of a failed device.
 */
#include "platform/serial/comport.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace serial {

namespace {

QSerialPort::Parity toQt(Parity parity) {
  switch (parity) {
  case Parity::None:
    return QSerialPort::NoParity;
  case Parity::Odd:
    return QSerialPort::OddParity;
  case Parity::Even:
    return QSerialPort::EvenParity;
  case Parity::Mark:
    return QSerialPort::MarkParity;
  case Parity::Space:
    return QSerialPort::SpaceParity;
  }
  return QSerialPort::NoParity;
}

// Linux has one and two stop bits; 1.5 is sent as 2, which every receiver
// that expects 1.5 accepts.
QSerialPort::StopBits toQt(StopBits stopBits) {
  return stopBits == StopBits::One ? QSerialPort::OneStop : QSerialPort::TwoStop;
}

// RTS handshake and CTS output flow are one switch on Linux (CRTSCTS).
bool hardwareFlow(const FlowControl &flow) {
  return flow.controlRts == RtsControl::Handshake || flow.outCtsFlow;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

ComPort::ComPort(QObject *parent) : QObject(parent) {
  connect(&device_, &QSerialPort::readyRead, this, &ComPort::intake);
  connect(&device_, &QSerialPort::errorOccurred, this, &ComPort::onPortError);
}

ComPort::~ComPort() {
  // Blocking this object's signals keeps close() from emitting closed() while the object is being
  // destroyed.
  const QSignalBlocker blocker(this);
  close();
}

QString ComPort::devicePath(const QString &port) {
  // Matching ignores case, so "com3" and "COM3" both give /dev/ttyS2; "COM0" does not match and
  // falls through to the /dev prefix, giving /dev/COM0.
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = com.match(port);
  if (match.hasMatch())
    return QStringLiteral("/dev/ttyS") + QString::number(match.captured(1).toInt() - 1);
  if (port.startsWith(QLatin1Char('/')))
    return port;
  return QStringLiteral("/dev/") + port;
}

const QList<qint32> &ComPort::standardBaudRates() {
  static const QList<qint32> rates{110,   300,   600,   1200,  2400,  4800,  9600,
                                   14400, 19200, 38400, 56000, 57600, 115200};
  return rates;
}

void ComPort::setPort(const QString &port) {
  // The same name does nothing, even for a closed port; an open port is closed, which emits
  // closed(), and is reopened on the new device, and a failed reopen leaves it closed and is
  // reported through error().
  if (port == port_)
    return;
  port_ = port;
  if (!connected())
    return;
  close();
  if (!open())
    emit error(errorString_);
}

void ComPort::setBaudRate(qint32 baud) {
  if (baud < 1)
    return;
  baudRate_ = baud;
  applyIfOpen();
}

void ComPort::setDataBits(int bits) {
  if (bits < 5 || bits > 8)
    return;
  dataBits_ = bits;
  applyIfOpen();
}

void ComPort::setParity(Parity parity) {
  parity_ = parity;
  applyIfOpen();
}

void ComPort::setStopBits(StopBits stopBits) {
  stopBits_ = stopBits;
  applyIfOpen();
}

void ComPort::setFlowControl(const FlowControl &flow) {
  flow_ = flow;
  applyIfOpen();
}

void ComPort::setEventChar(quint8 code) { eventChar_ = code; }

void ComPort::setInputBufferSize(qsizetype bytes) {
  if (bytes < 1)
    return;
  inputBufferSize_ = bytes;
  // QSerialPort gets the same limit for its own read buffer. A larger size may make room for bytes
  // waiting in the device, hence the scheduled intake, and reported80_ is cleared when the buffer
  // is now under 80 % so the signal can fire again.
  device_.setReadBufferSize(bytes);
  if (!eightyPercentFull())
    reported80_ = false;
  if (connected())
    scheduleIntake();
}

void ComPort::setOutputBufferSize(qsizetype bytes) {
  if (bytes >= 1)
    outputBufferSize_ = bytes;
}

QStringList ComPort::limitations() const {
  QStringList notes;
  if (stopBits_ == StopBits::OnePointFive)
    notes << QStringLiteral("1.5 durak biti desteklenmiyor, 2 durak biti kullanılıyor");
  if (flow_.controlDtr == DtrControl::Handshake)
    notes << QStringLiteral("DTR el sıkışması desteklenmiyor, DTR açık tutuluyor");
  if (flow_.controlRts == RtsControl::Toggle)
    notes << QStringLiteral("RTS toggle desteklenmiyor, RTS kapalı tutuluyor");
  if (flow_.outDsrFlow)
    notes << QStringLiteral("DSR akış denetimi desteklenmiyor, kullanılmıyor");
  if ((flow_.controlRts == RtsControl::Handshake) != flow_.outCtsFlow)
    notes << QStringLiteral(
        "RTS el sıkışması ile CTS akış denetimi yalnız birlikte çalışır, ikisi de açık");
  return notes;
}

bool ComPort::open() {
  if (connected())
    return true;
  errorString_.clear();
  openFailure_.clear();
  // Cleared so that a close still queued from an earlier device failure leaves the new connection
  // alone.
  closeQueued_ = false;
  device_.setPortName(devicePath(port_));
  device_.setReadBufferSize(inputBufferSize_);
  QString why;
  {
    // Errors from the open and from refused settings are expected here and cleared afterwards;
    // this path reports failure only through the return value, errorString() and openFailure().
    const QScopedValueRollback quiet(quiet_, true);
    if (!device_.open(QIODevice::ReadWrite))
      why = device_.errorString();
    else if (!applySettings(&why))
      device_.close();
    device_.clearError();
  }
  // connected() decides the result because a device that opened but refused a setting has already
  // been closed again.
  if (!connected()) {
    openFailure_ = why;
    errorString_ = describe(QStringLiteral("açılamadı: ") + why);
    return false;
  }
  // opened() comes before any arrival signal, since bytes already in the buffer are reported by
  // the queued intake after this returns.
  emit opened();
  reportLimitations(true);
  scheduleIntake();
  return true;
}

void ComPort::close() {
  if (!connected())
    return;
  // Bytes the device still holds are taken first so they stay readable after the close; the queued
  // intake then reports them, skipping the device once it is closed.
  drainDevice();
  {
    const QScopedValueRollback quiet(quiet_, true);
    device_.close();
    device_.clearError();
  }
  emit closed();
  if (pendingCount_ > 0)
    scheduleIntake();
}

bool ComPort::connected() const { return device_.isOpen(); }

int ComPort::handle() const { return connected() ? device_.handle() : -1; }

QByteArray ComPort::readBytes() {
  QByteArray bytes = std::exchange(input_, QByteArray());
  // Cleared so the next fill past 80 % signals again. Bytes left in QSerialPort for lack of room
  // raise no further readyRead, so an intake is scheduled to move them now that there is room.
  reported80_ = false;
  if (connected() && device_.bytesAvailable() > 0)
    scheduleIntake();
  return bytes;
}

QString ComPort::readStr() { return QString::fromLatin1(readBytes()); }

qint64 ComPort::write(const QByteArray &bytes) {
  if (!connected())
    return -1;
  const qint64 queued = device_.write(bytes);
  // flush() pushes the queued bytes toward the device at once; the count returned is what was
  // queued, not what has been sent.
  device_.flush();
  return queued;
}

qint64 ComPort::writeStr(const QString &text) { return write(text.toLatin1()); }

void ComPort::intake() {
  // Cleared first, so a scheduleIntake() made by a signal handler below queues a fresh run.
  takeScheduled_ = false;
  if (connected())
    takeFromDevice();
  notifyArrivals();
}

void ComPort::scheduleIntake() {
  if (takeScheduled_)
    return;
  takeScheduled_ = true;
  QMetaObject::invokeMethod(this, &ComPort::intake, Qt::QueuedConnection);
}

void ComPort::takeFromDevice() {
  // Reads at most the free room: with 2048 configured and 2000 held, 48 bytes are read and the
  // rest waits in the device. A buffer at or over its size reads nothing.
  const qsizetype room = inputBufferSize_ - input_.size();
  if (room > 0)
    append(device_.read(room));
}

void ComPort::drainDevice() {
  // After QSerialPort's buffer, the descriptor is read directly for bytes the system holds that
  // QSerialPort has not read yet, in chunks of up to 512 bytes within the free room; the first
  // empty or failed read stops it.
  takeFromDevice();
  const int fd = device_.handle();
  char chunk[512];
  while (input_.size() < inputBufferSize_) {
    const qsizetype room = qMin(qsizetype(sizeof chunk), inputBufferSize_ - input_.size());
    const ssize_t got = ::read(fd, chunk, size_t(room));
    if (got <= 0)
      break;
    append(QByteArray(chunk, qsizetype(got)));
  }
}

void ComPort::append(const QByteArray &bytes) {
  if (bytes.isEmpty())
    return;
  input_ += bytes;
  // Chunks add up until notifyArrivals() reports them, so several reads between two notifications
  // give one rxChar(); only the new chunk is searched for the event character.
  pendingCount_ += int(bytes.size());
  if (bytes.contains(char(eventChar_)))
    pendingFlag_ = true;
}

void ComPort::notifyArrivals() {
  if (pendingCount_ == 0)
    return;
  // Both are reset before emitting, so bytes appended by a handler start a new batch.
  const int count = std::exchange(pendingCount_, 0);
  const bool flag = std::exchange(pendingFlag_, false);
  emit rxChar(count);
  if (flag)
    emit rxFlag();
  // Checked after the handlers above ran: a handler that read the buffer
  // leaves nothing to report.
  if (!reported80_ && eightyPercentFull()) {
    reported80_ = true;
    emit rx80Full();
  }
}

// The integer form of size >= 0.8 x capacity: with 2048, 1639 bytes is the first count that
// qualifies (8195 >= 8192), while 1638 gives 8190.
bool ComPort::eightyPercentFull() const { return input_.size() * 5 >= inputBufferSize_ * 4; }

void ComPort::onPortError(QSerialPort::SerialPortError code) {
  // Once a close is queued, further errors of the failing device are dropped, so one failure gives
  // one error().
  if (code == QSerialPort::NoError || quiet_ || closeQueued_)
    return;
  QString message = describe(QStringLiteral("hatası: ") + device_.errorString());
  device_.clearError();
  // A device that fails to read, or went away, is closed once; the owner
  // decides when to open it again.
  if (code == QSerialPort::ReadError || code == QSerialPort::ResourceError) {
    // A poll with zero timeout tells a hangup apart from other read errors; POLLHUP on the
    // descriptor changes the message to a lost connection.
    pollfd state{device_.handle(), POLLIN, 0};
    if (::poll(&state, 1, 0) == 1 && (state.revents & POLLHUP))
      message = describe(QStringLiteral("bağlantısı kesildi"));
    // The close runs from the event loop; open() clears closeQueued_, so a reopen made in between
    // cancels it.
    closeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (std::exchange(closeQueued_, false))
            close();
        },
        Qt::QueuedConnection);
  }
  emit error(message);
}

void ComPort::applyIfOpen() {
  if (!connected())
    return;
  QString why;
  // A refused setting is reported but the port stays open, with whatever the earlier steps
  // applied.
  if (!applySettings(&why)) {
    emit error(describe(QStringLiteral("ayarlanamadı: ") + why));
    return;
  }
  reportLimitations(false);
}

bool ComPort::applySettings(QString *why) {
  const QScopedValueRollback quiet(quiet_, true);
  // Only the first failure is written to *why; the && chain stops at it, so later settings are not
  // tried and the line states are left alone.
  const auto step = [&](bool ok, const QString &what) {
    if (!ok && why->isEmpty())
      *why = what + QStringLiteral(": ") + device_.errorString();
    return ok;
  };
  const bool ok =
      step(device_.setBaudRate(baudRate_), QStringLiteral("hız ") + QString::number(baudRate_)) &&
      step(device_.setDataBits(QSerialPort::DataBits(dataBits_)),
           QStringLiteral("veri biti ") + QString::number(dataBits_)) &&
      step(device_.setParity(toQt(parity_)), QStringLiteral("eşlik")) &&
      step(device_.setStopBits(toQt(stopBits_)), QStringLiteral("durak biti")) &&
      step(device_.setFlowControl(hardwareFlow(flow_) ? QSerialPort::HardwareControl
                                                      : QSerialPort::NoFlowControl),
           QStringLiteral("akış denetimi")) &&
      applyTermios(why);
  if (ok)
    applyLineStates();
  device_.clearError();
  return ok;
}

// Checks that the device took the character format (some, pseudo-terminals
// among them, keep their own), and sets Xon/Xoff for each direction on its
// own, which QSerialPort does only for both at once.
bool ComPort::applyTermios(QString *why) {
  const int fd = device_.handle();
  termios tio{};
  if (::tcgetattr(fd, &tio) == -1) {
    *why = systemError();
    return false;
  }
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // The index stays within the four entries because setDataBits() accepts only 5 to 8.
  if ((tio.c_cflag & CSIZE) != sizes[dataBits_ - 5]) {
    *why = QStringLiteral("veri biti ") + QString::number(dataBits_) +
           QStringLiteral(": aygıt kabul etmedi");
    return false;
  }
  // Only whether parity is on is compared, not which kind.
  if (bool(tio.c_cflag & PARENB) != (parity_ != Parity::None)) {
    *why = QStringLiteral("eşlik: aygıt kabul etmedi");
    return false;
  }
  // CSTOPB is expected for both OnePointFive and Two, since 1.5 is sent as 2.
  if (bool(tio.c_cflag & CSTOPB) != (stopBits_ != StopBits::One)) {
    *why = QStringLiteral("durak biti: aygıt kabul etmedi");
    return false;
  }
  // All three flags are cleared first so each direction is on only when asked; IXANY stays off, so
  // only the Xon character resumes sending.
  tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
  if (flow_.xonXoffOut)
    tio.c_iflag |= IXON;
  if (flow_.xonXoffIn)
    tio.c_iflag |= IXOFF;
  tio.c_cc[VSTART] = cc_t(flow_.xonChar);
  tio.c_cc[VSTOP] = cc_t(flow_.xoffChar);
  // TCSANOW applies the change at once, without waiting for pending output.
  if (::tcsetattr(fd, TCSANOW, &tio) == -1) {
    *why = QStringLiteral("Xon/Xoff: ") + systemError();
    return false;
  }
  return true;
}

// Devices without modem lines (pseudo-terminals) refuse these; that is no
// fault of the settings, so failures are left unreported.
void ComPort::applyLineStates() {
  // DTR is high for both Enable and Handshake, matching what limitations() reports.
  device_.setDataTerminalReady(flow_.controlDtr != DtrControl::Disable);
  // With CRTSCTS the driver drives RTS itself, so RTS is set only when hardware flow is off;
  // Toggle leaves it low.
  if (!hardwareFlow(flow_))
    device_.setRequestToSend(flow_.controlRts == RtsControl::Enable);
}

// At open every limitation is reported; a change of settings on the open port
// reports only a changed list.
void ComPort::reportLimitations(bool always) {
  const QStringList notes = limitations();
  const QString text = notes.isEmpty()
                           ? QString()
                           : QStringLiteral("Seri port: ") + notes.join(QStringLiteral("; "));
  // Example: opening with 1.5 stop bits warns; a later speed change gives the same text and stays
  // silent; switching to one stop bit stores an empty text silently; back to 1.5 warns again.
  if (text.isEmpty() || (!always && text == reportedLimitations_)) {
    reportedLimitations_ = text;
    return;
  }
  reportedLimitations_ = text;
  emit warning(text);
}

QString ComPort::describe(const QString &what) const {
  const QString path = devicePath(port_);
  // "COM2" gives "COM2 (/dev/ttyS1) " before the text, while "/dev/ttyUSB0" maps to itself and
  // shows only once.
  const QString name =
      path == port_ ? port_ : port_ + QStringLiteral(" (") + path + QLatin1Char(')');
  return name + QLatin1Char(' ') + what;
}

} // namespace serial
