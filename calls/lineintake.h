#pragma once
// The intake of the call path: reads the text the exchange sent, appends it
// to the call view and takes each finished line in turn (daily call file,
// minibar hand-off, filter, room-telephone commands, storing, the ">>>" mark).
//
// The main window owns one CallLineIntake and calls ComPortRxFlag() when the
// serial port reports its event character or a buffer 80 % full, from the
// tool bar, and from the Karel and Telesis timers after appendText(). No step
// shows a dialog: errors go to the action file "Santral_.log" and panel 1 of
// the status bar.

#include "calls/callview.h"

#include <QObject>
#include <QString>

#include <functional>

namespace serial {
class ComPort;
}

namespace calls {

// Where received text is read from.
class LineSource {
public:
  virtual ~LineSource() = default;
  // Every character waiting, as text; throws on a read error.
  virtual QString readWaiting() = 0;
  // Closes and reopens the link after a read error.
  virtual void reopen() = 0;
};

// The serial port as a line source (one character per byte).
class ComPortSource : public LineSource {
public:
  explicit ComPortSource(serial::ComPort *port) : port_(port) {}
  QString readWaiting() override;
  void reopen() override;

private:
  serial::ComPort *port_;
};

class CallLineIntake : public QObject {
  Q_OBJECT
public:
  // The view keeps at most this many lines.
  static constexpr int MaxViewLines = 75;
  // The view holds the column ruler when a line contains this.
  static inline const QString RulerDigits = QStringLiteral("12345678901234567890");

  // Registers its view as the active call view (AddCallViewLine).
  explicit CallLineIntake(QObject *parent = nullptr);
  ~CallLineIntake() override;

  CallLineModel *view() { return &view_; }
  // The source read in the port mode; not owned; may be null (nothing read).
  void setSource(LineSource *source) { source_ = source; }
  LineSource *source() const { return source_; }

  // Text of the Karel file and Telesis inputs, appended as it stands; the
  // caller runs ComPortRxFlag() afterwards.
  void appendText(const QString &text) { view_.appendText(text); }

  // The steps filled by other parts of the call path. Each gets the current
  // line (also in CurrentCallLine).
  // Karel handshake: the chunk after STX, ETX and LF were removed; an
  // exception drops the chunk and ends the run.
  std::function<void(const QString &chunk)> karelRoomStatus;
  // A line whose MINIBAR field equals the minibar prefix; errors are logged.
  std::function<void(const QString &line)> postMinibarCharge;
  // Every taken line while "Telefonla Komut Sistemini Kullan" is on; errors are logged.
  std::function<void(const QString &line)> checkPhoneCommand;
  // Stores a valid line (defaults to StoreCallRecord); errors are logged.
  std::function<void()> storeCallRecord;

  // Lines taken since construction (for the caller's display and tests).
  qint64 takenCount() const { return taken_; }

public slots:
  // One run: read, append, take the finished lines, trim. A call while a run
  // is going on is queued and run right after it.
  void ComPortRxFlag();
  void ComPortRx80Full() { ComPortRxFlag(); }
  void ComPortRxChar() {}

private:
  void runOnce();
  bool readChunk(bool &crArrived);
  void processLines();
  void processLine(int index);
  bool isValidCall(int index) const;
  void runGuarded(const char *what, const std::function<void()> &step);

  CallLineModel view_;
  LineSource *source_ = nullptr;
  bool running_ = false;
  bool queued_ = false;
  qint64 taken_ = 0;
};

// The daily call file: the program date as a short date text + ".SNT".
QString DailyCallFileName();
// The action file of the call path's errors.
inline const QString CallPathLogFile = QStringLiteral("Santral_.log");

} // namespace calls
