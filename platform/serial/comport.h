#pragma once
// The serial component of the exchange link: a port with its line settings and
// flow control, an input buffer of its own, and the notifications the call path
// hangs on (data arrived, event character received, input buffer 80 % full,
// opened, closed, error).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace serial {
Q_NAMESPACE

enum class Parity { None, Odd, Even, Mark, Space };
Q_ENUM_NS(Parity)

enum class StopBits { One, OnePointFive, Two };
Q_ENUM_NS(StopBits)

// How the DTR line is driven: held low, held high, or input handshake.
enum class DtrControl { Disable, Enable, Handshake };
Q_ENUM_NS(DtrControl)

// How the RTS line is driven: held low, held high, input handshake, or raised
// only while sending.
enum class RtsControl { Disable, Enable, Handshake, Toggle };
Q_ENUM_NS(RtsControl)

struct FlowControl {
  DtrControl controlDtr = DtrControl::Disable;
  RtsControl controlRts = RtsControl::Disable;
  bool outCtsFlow = false; // sending waits for CTS
  bool outDsrFlow = false; // sending waits for DSR
  bool xonXoffIn = false;  // Xoff/Xon sent to the peer as the input fills and empties
  bool xonXoffOut = false; // sending stops on Xoff from the peer until Xon
  char xonChar = 17;
  char xoffChar = 19;
  bool operator==(const FlowControl &) const = default;
};

class ComPort : public QObject {
  Q_OBJECT
public:
  explicit ComPort(QObject *parent = nullptr);
  ~ComPort() override;

  // The device a port name stands for: "COMn" is /dev/ttyS(n-1), a name that
  // begins with "/" is the device path itself, any other name is under /dev.
  static QString devicePath(const QString &port);
  // The speeds the settings dialog offers, slowest first.
  static const QList<qint32> &standardBaudRates();

  // Settings. Each takes effect at once when the port is open, else at open.
  QString port() const { return port_; }
  void setPort(const QString &port); // an open port moves to the new device
  qint32 baudRate() const { return baudRate_; }
  void setBaudRate(qint32 baud); // values below 1 are ignored
  int dataBits() const { return dataBits_; }
  void setDataBits(int bits); // 5 to 8; other values are ignored
  Parity parity() const { return parity_; }
  void setParity(Parity parity);
  StopBits stopBits() const { return stopBits_; }
  void setStopBits(StopBits stopBits);
  FlowControl flowControl() const { return flow_; }
  void setFlowControl(const FlowControl &flow);
  quint8 eventChar() const { return eventChar_; }
  void setEventChar(quint8 code);
  qsizetype inputBufferSize() const { return inputBufferSize_; }
  void setInputBufferSize(qsizetype bytes); // values below 1 are ignored
  qsizetype outputBufferSize() const { return outputBufferSize_; }
  void setOutputBufferSize(qsizetype bytes); // kept for the settings; writes are not cut

  // The configured options this system cannot do, each with the setting used
  // in its place. Sent by warning() at open and when a change on the open
  // port changes them.
  QStringList limitations() const;

  // Opens the device and applies the settings; false with errorString() when
  // that fails (a setting the device refuses included). Opening an open port
  // does nothing.
  bool open();
  // Takes what the device still holds into the input buffer, then closes.
  // Unread input stays in the buffer across a close and the next open.
  void close();
  bool connected() const;
  QString errorString() const { return errorString_; }
  // The system's reason of the last failed open ("No such file or
  // directory"), and the device path the port name stands for.
  QString openFailure() const { return openFailure_; }
  QString devicePath() const { return devicePath(port_); }
  // The open device's file descriptor, or -1.
  int handle() const;

  // Bytes waiting in the input buffer.
  qsizetype inputCount() const { return input_.size(); }
  // Takes every waiting byte from the input buffer.
  QByteArray readBytes();
  // The same as text, one character per byte (Latin-1), NUL characters kept.
  QString readStr();
  // Queues bytes for sending; the number queued, or -1 when the port is closed.
  qint64 write(const QByteArray &bytes);
  // Text as bytes, one per character (Latin-1).
  qint64 writeStr(const QString &text);
signals:
  void rxChar(int count); // bytes that arrived in one batch
  void rxFlag();          // a batch held the event character
  void rx80Full();        // the input buffer reached 80 % of its size
  void opened();
  void closed();
  void error(const QString &message); // a read error or lost device also closes the port
  void warning(const QString &text);

private:
  void intake();
  void scheduleIntake();
  void takeFromDevice();
  void drainDevice();
  void append(const QByteArray &bytes);
  void notifyArrivals();
  bool eightyPercentFull() const;
  void onPortError(QSerialPort::SerialPortError code);
  void applyIfOpen();
  bool applySettings(QString *why);
  bool applyTermios(QString *why);
  void applyLineStates();
  void reportLimitations(bool always);
  QString describe(const QString &what) const;

  QSerialPort device_;
  QString port_ = QStringLiteral("COM1");
  qint32 baudRate_ = 2400;
  int dataBits_ = 8;
  Parity parity_ = Parity::None;
  StopBits stopBits_ = StopBits::One;
  FlowControl flow_;
  quint8 eventChar_ = 3;
  qsizetype inputBufferSize_ = 2048;
  qsizetype outputBufferSize_ = 1024;

  QByteArray input_;
  int pendingCount_ = 0;     // bytes taken in but not yet notified
  bool pendingFlag_ = false; // those bytes hold the event character
  bool reported80_ = false;  // rx80Full sent since the buffer last fell below 80 %
  bool quiet_ = false;       // port errors are expected (opening, applying)
  bool takeScheduled_ = false;
  bool closeQueued_ = false; // a failed device is about to be closed
  QString errorString_;
  QString openFailure_;
  QString reportedLimitations_;
};

} // namespace serial
