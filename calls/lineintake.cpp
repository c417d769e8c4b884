#include "calls/lineintake.h"

#include "calls/callpathsettings.h"
#include "calls/cutfield.h"
#include "calls/storecall.h"
#include "data/config.h"
#include "data/logging.h"
#include "data/messages.h"
#include "data/programdate.h"
#include "platform/serial/comport.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/strutils.h"

#include <exception>

namespace calls {

namespace {

const QString okuma = QStringLiteral("Okuma");
const QString karel = QStringLiteral("Karel");

bool settingIs(const QString &section, const QString &key, QLatin1String value) {
  return data::ReadConfig(section, key, QStringLiteral("0")) == value;
}

bool multiRecordMode() {
  return settingIs(okuma, QStringLiteral("Marno Tuve Çoklu Satır"), QLatin1String("1"));
}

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

} // namespace

QString ComPortSource::readWaiting() { return port_ ? port_->readStr() : QString(); }

void ComPortSource::reopen() {
  if (!port_)
    return;
  port_->close();
  port_->open();
}

QString DailyCallFileName() { return vcl::DateToStr(data::ProgramDate()) + QStringLiteral(".SNT"); }

CallLineIntake::CallLineIntake(QObject *parent)
    : QObject(parent), storeCallRecord(&StoreCallRecord) {
  view_.setObjectName(QStringLiteral("GorusmelerModel"));
  SetActiveCallView(&view_);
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
    bool crArrived = false;
    if (!readChunk(crArrived))
      return;
    if (view_.endsWithLineEnd() || view_.secondLastIsLineEnd() || crArrived) {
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
  if (!settingIs(karel, QStringLiteral("Korvane Karelden Oku"), QLatin1String("0")) ||
      !settingIs(QStringLiteral("Telesis"), QStringLiteral("ComPort Yerine Telesis MDB den Oku"),
                 QLatin1String("0")))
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

  if (settingIs(karel, QStringLiteral("Karel Handshake Modu Aktif"), QLatin1String("1"))) {
    chunk.remove(QChar(2));
    chunk.remove(QChar(3));
    chunk.remove(QLatin1Char('\n'));
    if (karelRoomStatus) {
      try {
        karelRoomStatus(chunk);
      } catch (const std::exception &e) {
        // a malformed room-status record: the chunk is dropped
        logCallPathError(QStringLiteral("Okumada hata :") + errorText(e), errorText(e));
        return false;
      }
    }
  }
  if (multiRecordMode())
    splitMultiRecord(chunk);
  if (!LineEndPattern.isEmpty())
    chunk.replace(LineEndPattern, QStringLiteral("\r"));
  view_.appendText(chunk);
  crArrived = chunk.contains(QLatin1Char('\r'));
  if (!crArrived)
    data::SetStatusText(QStringLiteral("Yeni Değil"), 1);
  return true;
}

void CallLineIntake::processLines() {
  // Multi-record chunks arrive whole: the last record needs no line end.
  if (multiRecordMode())
    view_.closeLastLine();
  const int count = view_.lineCount();
  for (int i = 0; i < count && i < view_.lineCount(); ++i) {
    const QString line = view_.line(i);
    if (line.contains(ProcessedMark) || line.size() <= 10 || !view_.lineFinished(i))
      continue;
    processLine(i);
  }
}

void CallLineIntake::runGuarded(const char *what, const std::function<void()> &step) {
  try {
    step();
  } catch (const std::exception &e) {
    logCallPathError(QString::fromUtf8(what) + errorText(e) + QStringLiteral(" : ") +
                         CurrentCallLine,
                     errorText(e));
  } catch (...) {
    logCallPathError(QString::fromUtf8(what) + QStringLiteral(" : ") + CurrentCallLine,
                     QString::fromUtf8(what));
  }
}

bool CallLineIntake::isValidCall(int index) const {
  const QString &line = CurrentCallLine;
  if (line.size() <= 2)
    return false;
  if (QString(line.at(0)) == CallPath.WakeUp)
    return false;
  if (CallPath.Brand == QLatin1String("TELESIS")) {
    const qsizetype t = vcl::Pos(QStringLiteral("T"), line);
    if (t < 66 || t > 79)
      return false;
  }
  const QString viewLine = view_.line(index);
  for (const QString *ignore :
       {&CallPath.IgnoreText1, &CallPath.IgnoreText2, &CallPath.IgnoreText3, &CallPath.IgnoreText4})
    if (!ignore->isEmpty() && viewLine.contains(*ignore))
      return false;
  return true;
}

void CallLineIntake::processLine(int index) {
  ++taken_;
  CurrentCallLine = view_.line(index);
  try {
    if (multiRecordMode() &&
        settingIs(okuma, QStringLiteral("& Isareti 2. Satirda"), QLatin1String("0")) &&
        CurrentCallLine.contains(QLatin1Char('&'))) {
      CurrentCallLine = alignAmpersand(CurrentCallLine);
      view_.setLine(index, CurrentCallLine);
    }

    if (CallPath.WriteIncomingLine) {
      data::AppendSqlAudit(DailyCallFileName(), CurrentCallLine);
      const QString minibar = CutField(QStringLiteral("MINIBAR"));
      if (!minibar.isEmpty() && minibar == CallPath.MinibarPrefix && postMinibarCharge) {
        const QString line = CurrentCallLine;
        runGuarded("Minibar aktarmada hata :", [&] { postMinibarCharge(line); });
      }
    }

    if (settingIs(okuma, QStringLiteral("Zelvo G satiri uyarla"), QLatin1String("1")) &&
        CurrentCallLine.contains(QLatin1Char('G'))) {
      CurrentCallLine = adaptZelvoLine(CurrentCallLine);
      data::SetStatusText(CurrentCallLine, 1);
    }

    const bool valid = isValidCall(index);
    const bool ruler = view_.line(index).contains(RulerDigits);

    if (CallPath.UsePhoneCommands && checkPhoneCommand) {
      const QString line = CurrentCallLine;
      runGuarded("Telefon komutunda hata :", [&] { checkPhoneCommand(line); });
    }

    if (valid && !ruler && CallPath.TransferToDatabase && storeCallRecord) {
      try {
        storeCallRecord();
      } catch (const std::exception &e) {
        logCallPathError(QStringLiteral("Database aktarmada hata :") + errorText(e) +
                             QStringLiteral(" : ") + CurrentCallLine,
                         errorText(e));
      }
    }
  } catch (const std::exception &e) {
    logCallPathError(QStringLiteral("Görüşmeleri saymada hata :") + errorText(e), errorText(e));
  }
  // A line is processed once, whatever happened to it.
  view_.setLine(index, ProcessedMark + view_.line(index));
}

} // namespace calls
