#include "calls/lineintake.h"

#include "calls/callbatch.h"
#include "calls/callpathsettings.h"
#include "calls/cutfield.h"
#include "calls/fdm.h"
#include "calls/folioposting.h"
#include "calls/intakejournal.h"
#include "calls/minibar.h"
#include "calls/phonecommands.h"
#include "calls/storecall.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "platform/db/connection.h"
#include "platform/serial/comport.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/strutils.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <exception>

namespace calls {

namespace {

bool multiRecordMode() { return data::SettingOn(data::cfg::MultiRecordLines); }

QString errorText(const std::exception &e) { return vcl::exceptionMessage(e); }

// An error of the call path: into "Santral_.log" and panel 1, never a dialog.
void logCallPathError(const QString &text, const QString &status) {
  data::AppendSqlAudit(CallPathLogFile, text);
  data::SetStatusText(status, 1);
}

// The records a multi-record chunk is split before, in this order.
const QStringList &multiRecordTypes() {
  static const QStringList types{
      QStringLiteral("D"), QStringLiteral("E"),   QStringLiteral("N"),      QStringLiteral("S"),
      QStringLiteral("L"), QStringLiteral("ATT"), QStringLiteral("WAKE UP")};
  return types;
}

// CR and LF removed, then CR LF before the first occurrence of each record type.
void splitMultiRecord(QString &chunk) {
  chunk.remove(QLatin1Char('\r'));
  chunk.remove(QLatin1Char('\n'));
  for (const QString &type : multiRecordTypes()) {
    const qsizetype at = chunk.indexOf(type + QLatin1Char(' '));
    if (at >= 0)
      chunk.insert(at, QStringLiteral("\r\n"));
  }
}

// Moves the first "&" to AmpersandColumn by blanks inserted, or characters
// deleted, just before the character that precedes it.
QString alignAmpersand(QString line) {
  qsizetype mark = vcl::Pos(QStringLiteral("&"), line);
  if (mark == 0)
    return line;
  if (mark < AmpersandColumn) {
    line.insert(mark > 1 ? mark - 2 : 0, QString(AmpersandColumn - mark, QLatin1Char(' ')));
  } else if (mark > AmpersandColumn) {
    const qsizetype excess = mark - AmpersandColumn;
    line.remove(mark - 1 - excess, excess);
  }
  return line;
}

// "Zelvo G": ten characters from column 10 deleted, a blank after column 14.
QString adaptZelvoLine(QString line) {
  vcl::Delete(line, 10, 10);
  vcl::Insert(QStringLiteral(" "), line, 15);
  return line;
}

// While a run goes on, a prompt raised anywhere below it (a database error
// reported by the SQL functions, a statement warning) is not shown: it is
// written to the call path's log and answered as without a user.
class CallPathPrompts : public vcl::PromptResponder {
public:
  CallPathPrompts() : previous_(vcl::setPromptResponder(this)) {}
  ~CallPathPrompts() override { vcl::setPromptResponder(previous_); }
  CallPathPrompts(const CallPathPrompts &) = delete;
  CallPathPrompts &operator=(const CallPathPrompts &) = delete;

  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    const vcl::PromptReply reply = vcl::unattendedReply(request);
    logCallPathError(vcl::describePrompt(request, reply), request.text);
    return reply;
  }

private:
  vcl::PromptResponder *previous_;
};

// The connection the call path stores on; null without a shared module.
db::Connection *callPathConnection() { return FSDM ? FSDM->DB : nullptr; }

// For the length of a run, lock waits of the call path's connection are cut
// short: a line whose store waits too long waits in the queue instead.
class ShortLockWait {
public:
  explicit ShortLockWait(int ms) : connection_(callPathConnection()) {
    if (!connection_)
      return;
    previous_ = connection_->lockWait();
    set(ms);
  }
  ~ShortLockWait() {
    if (connection_)
      set(previous_);
  }
  ShortLockWait(const ShortLockWait &) = delete;
  ShortLockWait &operator=(const ShortLockWait &) = delete;

private:
  void set(int ms) {
    try {
      connection_->setLockWait(ms);
    } catch (...) {
      // a connection that is down takes the value when it opens again
    }
  }
  db::Connection *connection_;
  int previous_ = 0;
};

qint64 utf8Size(const QString &text) { return text.toUtf8().size(); }

} // namespace

vcl::Hook<void(const QString &chunk)> IntakeKarelRoomStatus("calls::IntakeKarelRoomStatus",
                                                            [](const QString &chunk) {
                                                              KarelRoomStatus(chunk);
                                                            });
vcl::Hook<void(const QString &line)>
    IntakeMinibarCharge("calls::IntakeMinibarCharge", [](const QString &line) {
      PostMinibarCharge(line, FDM ? FDM->Batch : nullptr);
    });
vcl::Hook<void(const QString &line)> IntakePhoneCommand("calls::IntakePhoneCommand",
                                                        [](const QString &line) {
                                                          CheckPhoneCommand(line);
                                                        });
vcl::Hook<void(const QString &line, QString &trunk)>
    IntakeStoreCall("calls::IntakeStoreCall", [](const QString &line, QString &trunk) {
      StoreCallRecord(line, trunk, FDM ? FDM->Batch : nullptr);
    });

bool DatabaseUnavailable(const std::exception &e) {
  const auto *sql = dynamic_cast<const db::SqlError *>(&e);
  if (!sql)
    return false;
  switch (sql->kind()) {
  case db::ErrorKind::ConnectionLost:
  case db::ErrorKind::Timeout:
  case db::ErrorKind::NotConnected:
    return true;
  default:
    return false;
  }
}

InputDecoder::InputDecoder(const QString &codePage) : codePage_(codePage.trimmed()) {
  if (codePage_ == QLatin1String("65001") ||
      codePage_.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
    utf8_.emplace(QStringDecoder::Utf8);
}

QString InputDecoder::decode(const QByteArray &bytes) {
  if (utf8_)
    return utf8_->decode(bytes);
  if (codePage_ == QLatin1String("857"))
    return vcl::fromCp857(bytes);
  return vcl::fromWindows1254(bytes);
}

QString InputCodePage() { return data::ReadSetting(data::cfg::CodePage); }

QString ComPortSource::readWaiting() {
  if (!port_)
    return {};
  if (!decoder_)
    decoder_.emplace(InputCodePage());
  return decoder_->decode(port_->readBytes());
}

void ComPortSource::reopen() {
  if (!port_)
    return;
  port_->close();
  port_->open();
}

QString DailyCallFileName(data::KeptProgramDate *date) {
  return vcl::DateToStr(data::ProgramDate(date)) + QStringLiteral(".SNT");
}

CallLineIntake::CallLineIntake(QObject *parent) : QObject(parent) {
  view_.setObjectName(QStringLiteral("GorusmelerModel"));
  view_.setMaxLineLength(MaxLineLength);
  SetActiveCallView(&view_);
  retry_.setSingleShot(true);
  retry_.setInterval(RetryIntervalMs);
  connect(&retry_, &QTimer::timeout, this, &CallLineIntake::ComPortRxFlag);
}

void CallLineIntake::appendText(const QString &text) { take(text); }

void CallLineIntake::take(const QString &text) {
  if (text.isEmpty())
    return;
  qint64 position = -1;
  if (journal_) {
    try {
      position = journal_->append(text);
    } catch (const std::exception &e) {
      // The text is still processed; only a crash before that would lose it.
      logCallPathError(QStringLiteral("Okumada hata :") + errorText(e), errorText(e));
    }
  }
  if (position < 0) {
    position = IntakeJournal::NoJournal + memoryPosition_;
    memoryPosition_ += utf8Size(text);
  }
  if (recovering_) {
    // Taken after what the journal holds: journaled text is read back with it.
    if (position >= IntakeJournal::NoJournal)
      held_.append({text, position});
    return;
  }
  view_.appendText(text, position);
}

void CallLineIntake::startJournal(IntakeJournal *journal) {
  if (!journal || !callPathConnection())
    return;
  journal_ = journal;
  recovering_ = true;
  initialEnd_ = journal->end();
  if (recover())
    ComPortRxFlag();
  else
    startWaiting(QStringLiteral("Giriş günlüğünün konumu okunamadı"));
}

bool CallLineIntake::recover() {
  if (!recovering_)
    return true;
  qint64 processed = initialEnd_;
  try {
    processed = JournalPosition::read(*callPathConnection(), initialEnd_);
  } catch (const std::exception &e) {
    if (DatabaseUnavailable(e))
      return false; // text goes on into the journal and is taken once the database works
    logCallPathError(QStringLiteral("Database aktarmada hata :") + errorText(e), errorText(e));
  }
  recovering_ = false;
  for (const IntakeJournal::Piece &piece : journal_->after(processed))
    view_.appendText(piece.text, piece.position);
  for (const auto &[text, position] : std::exchange(held_, {}))
    view_.appendText(text, position);
  queue_.append(view_.takeFinished());
  return true;
}

CallLineIntake::~CallLineIntake() {
  if (ActiveCallView() == &view_)
    SetActiveCallView(nullptr);
}

void CallLineIntake::ComPortRxFlag() {
  if (running_) {
    queued_ = true; // run again once the current run is over
    return;
  }
  running_ = true;
  const CallPathPrompts noDialogs;
  do {
    queued_ = false;
    runOnce();
  } while (queued_);
  running_ = false;
}

void CallLineIntake::runOnce() {
  try {
    data::SetStatusText(QStringLiteral("Okuma Gerçekleşti"), 1);
    const ShortLockWait lockWait(waiting_ ? LockWaitMs / 4 : LockWaitMs);
    bool crArrived = false;
    if (!readChunk(crArrived))
      return;
    if (!recover()) {
      startWaiting(QStringLiteral("Giriş günlüğünün konumu okunamadı"));
      return;
    }
    // While lines wait for the database, only the retry timer tries again:
    // text that arrives meanwhile is taken (journal, view) and queued.
    const bool retryDue = !(waiting_ && retry_.isActive());
    if (retryDue && (view_.endsWithLineEnd() || view_.secondLastIsLineEnd() || crArrived ||
                     !queue_.isEmpty())) {
      processLines();
      view_.completeTrailingCr();
    }
  } catch (const std::exception &e) {
    logCallPathError(QStringLiteral("Okumada hata :") + errorText(e), errorText(e));
  } catch (...) {
    logCallPathError(QStringLiteral("Okumada hata :"), QStringLiteral("Okumada hata"));
  }
  view_.trim(MaxViewLines);
}

bool CallLineIntake::readChunk(bool &crArrived) {
  crArrived = false;
  if (data::ReadSetting(data::cfg::KarelFileInput) != QLatin1String("0") ||
      data::ReadSetting(data::cfg::TelesisInput) != QLatin1String("0"))
    return true; // the Karel file and Telesis timers appended their text themselves

  QString chunk;
  try {
    if (source_)
      chunk = source_->readWaiting();
  } catch (const std::exception &e) {
    try {
      source_->reopen();
    } catch (...) {
      // the next run reads again
    }
    logCallPathError(QStringLiteral("Okumada hata :") + errorText(e),
                     QStringLiteral("Hata Oluştu Port Açıp Kapandı"));
  }
  const qsizetype nul = chunk.indexOf(QChar(0));
  if (nul >= 0)
    chunk.remove(nul, 1);
  data::SetStatusText(QStringLiteral("Okunan : [") + chunk + QLatin1Char(']'), 1);

  if (data::SettingOn(data::cfg::KarelHandshake)) {
    chunk.remove(QChar(2));
    chunk.remove(QChar(3));
    chunk.remove(QLatin1Char('\n'));
    try {
      IntakeKarelRoomStatus(chunk);
    } catch (const std::exception &e) {
      // a malformed room-status record: the chunk is dropped
      logCallPathError(QStringLiteral("Okumada hata :") + errorText(e), errorText(e));
      return false;
    }
  }
  if (multiRecordMode())
    splitMultiRecord(chunk);
  if (!LineEndPattern.isEmpty())
    chunk.replace(LineEndPattern, QStringLiteral("\r"));
  take(chunk);
  crArrived = chunk.contains(QLatin1Char('\r'));
  if (!crArrived)
    data::SetStatusText(QStringLiteral("Yeni Değil"), 1);
  return true;
}

void CallLineIntake::processLines() {
  // Multi-record chunks arrive whole: the last record needs no line end.
  if (multiRecordMode())
    view_.closeLastLine();
  queue_.append(view_.takeFinished());
  if (view_.cutLines() != cutReported_) {
    cutReported_ = view_.cutLines();
    logCallPathError(
        QStringLiteral("Okumada hata :") +
            QStringLiteral("Satır sonu gelmedi, satır %1 karakterde kesildi").arg(MaxLineLength),
        QStringLiteral("Satır çok uzun, kesildi"));
  }
  while (!queue_.isEmpty()) {
    if (!storeBatch(MaxBatchLines))
      return;              // the batch and the lines after it wait for the database
    if (!queue_.isEmpty()) // a long burst: the view and the status line move meanwhile
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  stopWaiting();
}

bool CallLineIntake::storeBatch(qsizetype limit) {
  const qsizetype count = qMin(queue_.size(), limit);
  // The lines' work is undone when the batch fails, so is the trunk they set:
  // they run again (after the wait, or one by one) from the trunk before them.
  const QString trunk = trunk_;
  qsizetype reached = -1; // the line the batch was at when it stopped
  try {
    // Done once for the lines of one transaction: the working date and the
    // rooms and stays the folio posting looks up are read, tSantral opened.
    CallBatch batch;
    const auto noteReached = qScopeGuard([&] { reached = batch.line; });
    TFDM *const fdm = FDM;
    CallBatch *const outer = fdm ? std::exchange(fdm->Batch, &batch) : nullptr;
    const auto restore = qScopeGuard([&] {
      if (fdm)
        fdm->Batch = outer;
    });
    // The lines go to the daily call file before their database work,
    // with one write of the file for the batch.
    batch.dailyFile.emplace(DailyCallFileName(&batch.date));
    for (qsizetype i = 0; i < count; ++i)
      firstAttempt(queue_[i], batch);
    batch.dailyFile.reset();
    // First without savepoints; when a statement fails, the batch is rolled
    // back and done again with a savepoint for each line and step, so that
    // a line at fault is undone alone and logged as when it came alone.
    if (!storeLines(count, false, batch))
      storeLines(count, true, batch);
  } catch (const std::exception &e) {
    trunk_ = trunk;
    if (DatabaseUnavailable(e)) {
      startWaiting(errorText(e) + QStringLiteral(" : ") + lineReached(reached, count));
      return false;
    }
    if (count > 1) {
      // The batch failed beyond its lines' savepoints (its commit): the
      // lines are stored one by one, so that only a line at fault is passed.
      for (qsizetype i = 0; i < count; ++i)
        if (!storeBatch(1))
          return false;
      return true;
    }
    logCallPathError(QStringLiteral("Görüşmeleri saymada hata :") + errorText(e), errorText(e));
  }
  // Committed (or passed): each line is processed once, whatever happened to it.
  for (qsizetype i = 0; i < count; ++i) {
    const ReceivedLine &line = queue_[i];
    if (!line.attempted)
      continue;
    const int index = view_.indexOfTag(line.end);
    if (index >= 0)
      view_.setLine(index, ProcessedMark + view_.line(index));
  }
  queue_.remove(0, count);
  return true;
}

bool CallLineIntake::storeLines(qsizetype count, bool guarded, CallBatch &batch) {
  db::Connection *connection = callPathConnection();
  if (!guarded)
    batch.forgetFailure();
  if (!guarded && !connection)
    return false;
  const QString trunk = trunk_;
  const auto endLookups = qScopeGuard([&] { batch.lookups.end(); });
  const auto closeCalls = qScopeGuard([] { CloseStoredCallTable(); });
  auto allLines = [&] {
    qint64 end = -1;
    for (qsizetype i = 0; i < count; ++i) {
      batch.line = i;
      processLine(queue_[i], batch);
      end = qMax(end, queue_[i].end);
    }
    batch.line = -1;
    recordPosition(end);
  };
  if (guarded) {
    const auto forget = qScopeGuard([&] { batch.forgetFailure(); });
    if (connection)
      InWriteTransaction(*connection, allLines);
    else
      allLines();
    return true;
  }
  // What the lines write outside the database waits for the commit.
  data::HeldLogLines log;
  try {
    batch.nested = Nested::Bare;
    const auto savepointsAgain = qScopeGuard([&] { batch.nested = Nested::Savepoint; });
    InWriteTransaction(*connection, allLines);
  } catch (const std::exception &e) {
    if (DatabaseUnavailable(e))
      throw; // the whole batch waits
    trunk_ = trunk;
    batch.dropNotes();
    return false;
  } catch (...) {
    trunk_ = trunk;
    batch.dropNotes();
    return false;
  }
  log.release();
  batch.showNotes();
  return true;
}

void CallLineIntake::runGuarded(const char *what, const QString &line,
                                const std::function<void()> &step, CallBatch &batch) {
  if (batch.bare()) {
    batch.runBare(what, step);
    return;
  }
  try {
    batch.replayFailureOf(what);
    // Under a savepoint: a step that fails leaves nothing half written. A
    // step inside it that failed (the folio posting) leaves the step's own
    // work and is logged as the step's failure.
    const auto dropInner = qScopeGuard([&] { batch.takeInnerFailure(); });
    if (db::Connection *connection = callPathConnection();
        connection && connection->inTransaction())
      InWriteTransaction(*connection, step);
    else
      step();
    if (const std::exception_ptr inner = batch.takeInnerFailure())
      std::rethrow_exception(inner);
  } catch (const std::exception &e) {
    if (DatabaseUnavailable(e))
      throw; // the whole line waits
    logCallPathError(QString::fromUtf8(what) + errorText(e) + QStringLiteral(" : ") + line,
                     errorText(e));
  } catch (...) {
    logCallPathError(QString::fromUtf8(what) + QStringLiteral(" : ") + line,
                     QString::fromUtf8(what));
  }
}

bool CallLineIntake::isValidCall(const QString &line, const QString &viewLine) const {
  if (line.size() <= 2)
    return false;
  if (QString(line.at(0)) == CallPath.WakeUp)
    return false;
  if (CallPath.Brand == QLatin1String("TELESIS")) {
    const qsizetype t = vcl::Pos(QStringLiteral("T"), line);
    if (t < 66 || t > 79)
      return false;
  }
  for (const QString *ignore :
       {&CallPath.IgnoreText1, &CallPath.IgnoreText2, &CallPath.IgnoreText3, &CallPath.IgnoreText4})
    if (!ignore->isEmpty() && viewLine.contains(*ignore))
      return false;
  return true;
}

void CallLineIntake::recordPosition(qint64 end) {
  db::Connection *connection = callPathConnection();
  if (journal_ && connection && end >= 0 && end < IntakeJournal::NoJournal)
    JournalPosition::write(*connection, end);
}

// The steps of one line that work on the database: the minibar hand-off,
// room-telephone commands and storing (with the folio posting of the row).
void CallLineIntake::lineSteps(ReceivedLine &line, const QString &viewLine, CallBatch &batch) {
  QString text = line.text;
  if (CallPath.WriteIncomingLine) {
    const QString minibar = CutField(text, QStringLiteral("MINIBAR"));
    if (!minibar.isEmpty() && minibar == CallPath.MinibarPrefix) {
      runGuarded(
          "Minibar aktarmada hata :", text, [&] { IntakeMinibarCharge(text); }, batch);
      batch.lookups.forget(); // the chain may have opened a stay
    }
  }

  // The Zelvo adaptation is what the later steps see.
  if (data::SettingOn(data::cfg::ZelvoGLines) && text.contains(QLatin1Char('G'))) {
    text = adaptZelvoLine(text);
    data::SetStatusText(text, 1);
  }

  const bool valid = isValidCall(text, viewLine);
  const bool ruler = viewLine.contains(RulerDigits);

  if (CallPath.UsePhoneCommands) {
    runGuarded(
        "Telefon komutunda hata :", text, [&] { IntakePhoneCommand(text); }, batch);
    batch.lookups.forget(); // a command may have changed a room or a folio
  }

  if (valid && !ruler && CallPath.TransferToDatabase)
    runGuarded(
        "Database aktarmada hata :", text, [&] { IntakeStoreCall(text, trunk_); }, batch);
}

// The text of the last call candidate up to the batch's line index (the
// batch's last line when it stopped between lines), for the error texts.
QString CallLineIntake::lineReached(qsizetype index, qsizetype count) const {
  for (qsizetype i = index >= 0 ? index : count - 1; i >= 0; --i)
    if (isCallCandidate(queue_[i]))
      return queue_[i].text;
  return {};
}

bool CallLineIntake::isCallCandidate(const ReceivedLine &line) {
  return !line.text.contains(ProcessedMark) && line.text.size() > 10;
}

void CallLineIntake::firstAttempt(ReceivedLine &line, CallBatch &batch) {
  if (!isCallCandidate(line) || line.attempted)
    return;
  ++taken_;
  if (multiRecordMode() &&
      data::ReadSetting(data::cfg::AmpersandOnSecondLine) == QLatin1String("0") &&
      line.text.contains(QLatin1Char('&'))) {
    line.text = alignAmpersand(line.text);
    view_.setLine(view_.indexOfTag(line.end), line.text);
  }
  if (CallPath.WriteIncomingLine)
    data::AppendSqlAudit(DailyCallFileName(&batch.date), line.text);
  line.attempted = true;
}

void CallLineIntake::processLine(ReceivedLine &line, CallBatch &batch) {
  if (!isCallCandidate(line))
    return; // never a call: nothing to do, nothing to redo after a crash
  firstAttempt(line, batch);
  const QString viewLine = line.text;

  if (batch.bare()) {
    batch.runBare(nullptr, [&] { lineSteps(line, viewLine, batch); });
    return;
  }
  // Each line under its own savepoint of the batch's transaction: a line
  // that fails for a reason of its own is undone alone and passed.
  db::Connection *connection = callPathConnection();
  try {
    batch.replayFailureOf(nullptr);
    if (connection)
      InWriteTransaction(*connection, [&] { lineSteps(line, viewLine, batch); });
    else
      lineSteps(line, viewLine, batch);
  } catch (const std::exception &e) {
    if (DatabaseUnavailable(e))
      throw; // the whole batch waits
    logCallPathError(QStringLiteral("Görüşmeleri saymada hata :") + errorText(e), errorText(e));
  }
}

void CallLineIntake::startWaiting(const QString &reason) {
  if (!waiting_) {
    waiting_ = true;
    data::AppendSqlAudit(CallPathLogFile, QStringLiteral("Database aktarmada hata :") + reason);
  }
  data::SetStatusText(
      QStringLiteral("Veritabanına yazılamıyor, bekleyen satır : %1").arg(queue_.size()), 1);
  retry_.start();
}

void CallLineIntake::stopWaiting() {
  if (!waiting_)
    return;
  waiting_ = false;
  retry_.stop();
  data::AppendSqlAudit(
      CallPathLogFile,
      QStringLiteral("Veritabanı yeniden yazılabilir, bekleyen satırlar aktarıldı"));
  data::SetStatusText(QStringLiteral("Bekleyen satırlar aktarıldı"), 1);
}

} // namespace calls
