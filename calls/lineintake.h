#pragma once
// The intake of the call path: reads the text the exchange sent, appends it
// to the call view and takes each finished line in turn (daily call file,
// minibar hand-off, filter, room-telephone commands, storing, the ">>>" mark).
// The steps are called by name: lineSteps() reads as the walk of one line
// from the port to its SANTRAL row (StoreCallRecord, whose post charges the
// folio) and the hotel's tables (PostMinibarCharge, CheckPhoneCommand).
//
// The main window owns one CallLineIntake and calls ComPortRxFlag() when the
// serial port reports its event character or a buffer 80 % full, from the
// tool bar, and from the Karel and Telesis timers after appendText(). No step
// shows a dialog: errors go to the action file "Santral_.log" and panel 1 of
// the status bar.

#include "calls/callview.h"
#include "data/services/actionfiles.h"
#include "data/services/programdate.h"
#include "platform/vcl/hooks.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringDecoder>
#include <QTimer>

#include <functional>
#include <optional>

namespace serial {
class ComPort;
}

namespace calls {

class CallBatch;
class IntakeJournal;

// The bytes of every input as text, in the configured code page (setting
// "Kod Sayfası" of section "İletişim", default "1254"): "1254" Windows
// Turkish, "857" the OEM Turkish page, "65001" UTF-8 (a character split
// between two reads is kept whole); any other value reads as 1254.
class InputDecoder {
public:
  explicit InputDecoder(const QString &codePage = QStringLiteral("1254"));
  QString decode(const QByteArray &bytes);
  QString codePage() const { return codePage_; }

private:
  QString codePage_;
  std::optional<QStringDecoder> utf8_;
};
// The configured code page of the inputs.
QString InputCodePage();

// Where received text is read from.
class LineSource {
public:
  virtual ~LineSource() = default;
  // Every character waiting, as text; throws on a read error.
  virtual QString readWaiting() = 0;
  // Closes and reopens the link after a read error.
  virtual void reopen() = 0;
};

// The serial port as a line source: its bytes decoded by the configured
// code page (read when the port is first read after resetDecoder()).
class ComPortSource : public LineSource {
public:
  explicit ComPortSource(serial::ComPort *port) : port_(port) {}
  QString readWaiting() override;
  void reopen() override;
  void resetDecoder() { decoder_.reset(); }

private:
  serial::ComPort *port_;
  std::optional<InputDecoder> decoder_;
};

// The steps the intake calls, each a hook whose fallback is the step itself;
// a test replaces one (vcl::HookReplacement) to watch it or make it fail.
// Each gets the line being processed; the fallbacks of the minibar and
// storing steps hand the step the batch being stored (TFDM::Batch, see
// calls/callbatch.h).
// KarelRoomStatus (the Karel handshake's chunk).
extern vcl::Hook<void(const QString &chunk)> IntakeKarelRoomStatus;
// PostMinibarCharge.
extern vcl::Hook<void(const QString &line)> IntakeMinibarCharge;
// CheckPhoneCommand.
extern vcl::Hook<void(const QString &line)> IntakePhoneCommand;
// StoreCallRecord, with the trunk the intake carries from line to line.
extern vcl::Hook<void(const QString &line, QString &trunk)> IntakeStoreCall;

class CallLineIntake : public QObject {
  Q_OBJECT
public:
  // The view keeps at most this many lines.
  static constexpr int MaxViewLines = 75;
  // A line longer than this is cut (an exchange that never ends its line).
  static constexpr int MaxLineLength = 4096;
  // The lines of one run are stored in transactions of at most this many
  // lines, committed before any of them is marked processed. A transaction
  // runs without savepoints; when it fails it runs again with each line and
  // step under a savepoint of its own (the CallBatch keeps what the two
  // tries share).
  static constexpr int MaxBatchLines = 500;
  // While lines wait for the database, they are tried again this often.
  static constexpr int RetryIntervalMs = 2000;
  // The longest the call path waits for a lock another program holds.
  static constexpr int LockWaitMs = 2000;
  // The view holds the column ruler when a line contains this.
  static inline const QString RulerDigits = QStringLiteral("12345678901234567890");

  // Registers its view as the active call view (AddCallViewLine).
  explicit CallLineIntake(QObject *parent = nullptr);
  ~CallLineIntake() override;

  CallLineModel *view() { return &view_; }
  // The source read in the port mode; not owned; may be null (nothing read).
  void setSource(LineSource *source) { source_ = source; }
  LineSource *source() const { return source_; }

  // Text of the Karel file and Telesis inputs, appended as it stands (into
  // the journal first); the caller runs ComPortRxFlag() afterwards.
  void appendText(const QString &text);

  // From now on every text taken is written to the journal (not owned)
  // before it is processed, and each line's processing records its journal
  // position with the line's database work. First the journal's text past
  // the position stored in the database is taken again: lines that a
  // crash left unprocessed are processed now, and an unfinished last line
  // joins the first text that arrives. Throws when the position cannot be
  // read (the journal is then not used).
  void startJournal(IntakeJournal *journal);
  IntakeJournal *journal() const { return journal_; }

  // Lines received and not yet processed because the database cannot be
  // reached or written; they are tried again every RetryIntervalMs and
  // stored in order once it works.
  int waitingLines() const { return static_cast<int>(queue_.size()); }
  bool waitingForDatabase() const { return waiting_; }

  // Lines taken since construction (for the caller's display and tests).
  qint64 takenCount() const { return taken_; }

public slots:
  // One run: read, append, take the finished lines, trim. A call while a run
  // is going on is queued and run right after it.
  void ComPortRxFlag();
  void ComPortRx80Full() { ComPortRxFlag(); }

private:
  void runOnce();
  bool readChunk(bool &crArrived);
  void take(const QString &text);
  void processLines();
  bool storeBatch(qsizetype limit);
  bool storeLines(qsizetype count, bool guarded, CallBatch &batch);
  static bool isCallCandidate(const ReceivedLine &line);
  void firstAttempt(ReceivedLine &line, CallBatch &batch);
  void processLine(ReceivedLine &line, CallBatch &batch);
  void lineSteps(ReceivedLine &line, const QString &viewLine, CallBatch &batch);
  bool isValidCall(const QString &line, const QString &viewLine) const;
  void runGuarded(const char *what, const QString &line, const std::function<void()> &step,
                  CallBatch &batch);
  QString lineReached(qsizetype index, qsizetype count) const;
  void recordPosition(qint64 end);
  bool recover();
  void startWaiting(const QString &reason);
  void stopWaiting();

  CallLineModel view_;
  LineSource *source_ = nullptr;
  IntakeJournal *journal_ = nullptr;
  QList<ReceivedLine> queue_;          // finished lines still to process, in order
  bool recovering_ = false;            // the journal's processed position is still to be read
  qint64 initialEnd_ = 0;              // the journal's end when it was started
  QList<QPair<QString, qint64>> held_; // taken while recovering and in no journal file
  qint64 memoryPosition_ = 0;          // positions of text that is in no journal file
  QTimer retry_;
  bool waiting_ = false;
  qint64 cutReported_ = 0;
  bool running_ = false;
  bool queued_ = false;
  qint64 taken_ = 0;
  QString trunk_; // the trunk of the last line that set it; empty at start
};

// Whether an error means the database cannot be reached or written now
// (lost connection, read-only or full file, a lock held too long): the line
// waits and is stored later, instead of being logged and passed.
bool DatabaseUnavailable(const std::exception &e);

// The daily call file: the program date (kept for a batch when given) as a
// short date text + ".SNT".
QString DailyCallFileName(data::KeptProgramDate *date = nullptr);
// The action file of the call path's errors.
inline const QString CallPathLogFile = QStringLiteral("Santral_.log");

} // namespace calls
