// The action files, the error file and the error reports.

#include "data/services/actionfiles.h"

#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <bitset>
#include <functional>
#include <vector>

namespace data {

namespace {

QString userCode() { return FSDM ? FSDM->UserCode : QString(); }

// The action file's name: every "/" made "." (a date text may be part of
// it), then the last path component.
QString actionFileName(const QString &name) {
  QString file = name;
  file.replace(QLatin1Char('/'), QLatin1Char('.'));
  const qsizetype slash = file.lastIndexOf(QLatin1Char('\\'));
  if (slash >= 0)
    file = file.mid(slash + 1);
  return file;
}

// A key of the section that no earlier line holds: the stamp and a random
// number from 10 to 98 in parentheses, then the tail; when that key is
// taken, the other numbers in turn, and when all are taken in this second, a
// running suffix after the number. The action files and the error file give
// every line its own key this way.
QString freeKey(const std::function<bool(const QString &key)> &taken, const QString &place,
                const QString &stamp, const QString &tail = {}) {
  constexpr int low = 10, count = 89;
  // Within one second a burst fills the numbers of a suffix; the next line
  // starts at the suffix where the last one found room, not at the first.
  static QString lastStamp;
  static int firstFreeSuffix = 0;
  // Keys this process gave out in this second are known taken: the file is
  // asked only about the others (every question checks it for changes).
  // They are kept as numbers, one set a suffix, by place and tail (a tail
  // is empty or " : user", so no two of them give the same key).
  static QHash<QString, std::vector<std::bitset<count>>> givenOut;
  if (stamp != lastStamp) {
    lastStamp = stamp;
    firstFreeSuffix = 0;
    givenOut.clear();
  }
  std::vector<std::bitset<count>> &given = givenOut[place + QChar(0) + tail];
  const int start = QRandomGenerator::global()->bounded(count);
  for (int suffix = firstFreeSuffix;; ++suffix) {
    if (given.size() <= size_t(suffix))
      given.resize(size_t(suffix) + 1);
    std::bitset<count> &numbers = given[size_t(suffix)];
    for (int i = 0; i < count && !numbers.all(); ++i) {
      const int n = (start + i) % count;
      if (numbers.test(size_t(n)))
        continue;
      QString key = stamp + QStringLiteral(" (") + QString::number(low + n) + QLatin1Char(')');
      if (suffix > 0)
        key += QLatin1Char(' ') + QString::number(suffix);
      key += tail;
      if (!taken(key)) {
        firstFreeSuffix = suffix;
        numbers.set(size_t(n));
        return key;
      }
    }
  }
}

// A free key of the INI file's section.
QString freeKey(vcl::IniFile &ini, const QString &section, const QString &stamp,
                const QString &tail = {}) {
  return freeKey([&](const QString &key) { return ini.ValueExists(section, key); },
                 ini.FileName() + QLatin1Char('\n') + section + QLatin1Char('\n'), stamp, tail);
}

} // namespace

namespace {
// The action file's path in the folder Actions; empty for an unsafe name.
QString actionFilePath(const QString &fileName) {
  const QString name = actionFileName(fileName);
  if (!vcl::IsSafeFileName(name))
    return {};
  return QDir(vcl::ProgramSubFolder(QStringLiteral("Actions"))).filePath(name);
}

// Call and log files hold guests' and users' data.
template <typename File> void keepPrivate(File &file) { file.setMaxMode(vcl::PrivateFileMode); }
} // namespace

struct ActionFileBatch::Held {
  explicit Held(const QString &path) : log(path), batch(path) { keepPrivate(log); }
  vcl::IniLog log;
  vcl::IniLog::Batch batch;
};

ActionFileBatch::ActionFileBatch(const QString &fileName) {
  try {
    const QString path = actionFilePath(fileName);
    if (!path.isEmpty())
      held_ = std::make_unique<Held>(path);
  } catch (...) {
    // the lines are then written one by one
  }
}

ActionFileBatch::~ActionFileBatch() = default;

bool HoldLogLine(const HeldLogLines::Line &line);

namespace {

HeldLogLines *heldLines = nullptr;

bool hold(bool errorLog, const QString &fileName, const QString &text, const QDateTime &when) {
  return HoldLogLine(HeldLogLines::Line{errorLog, fileName, text, when});
}

void writeAudit(const QString &fileName, const QString &line, const QDateTime &when) {
  if (hold(false, fileName, line, when))
    return;
  try {
    const QString path = actionFilePath(fileName);
    if (path.isEmpty())
      return;
    // Action files grow all day: they are appended to, not kept in memory.
    vcl::IniLog log(path);
    keepPrivate(log);
    const QString stamp = vcl::DateTimeToStr(when);
    const QString section = QStringLiteral("Liste");
    const QString key = freeKey([&](const QString &k) { return log.keyTaken(k, stamp.size()); },
                                path + QLatin1Char('\n') + section + QLatin1Char('\n'), stamp);
    if (!log.append(section, key, line)) {
      vcl::IniFile ini(path);
      keepPrivate(ini);
      ini.WriteVerbatim(section, key, line);
    }
  } catch (...) {
    // an action line never stops the caller
  }
}

void writeErrorLog(const QString &text, const QDateTime &when);

} // namespace

HeldLogLines::HeldLogLines() : outer_(heldLines) { heldLines = this; }

HeldLogLines::~HeldLogLines() { heldLines = outer_; }

void HeldLogLines::release() {
  heldLines = outer_;
  Rewrite(std::exchange(lines_, {}));
  heldLines = this;
}

void Rewrite(const std::vector<HeldLogLines::Line> &lines) {
  for (const HeldLogLines::Line &line : lines) {
    if (line.errorLog)
      writeErrorLog(line.text, line.when);
    else
      writeAudit(line.fileName, line.text, line.when);
  }
}

void AppendSqlAudit(const QString &fileName, const QString &line) {
  writeAudit(fileName, line, QDateTime::currentDateTime());
}

void ReportError(const QString &text) {
  if (ReadSwitchDefaultOn(cfg::ShowErrorMessages))
    ShowError(text);
  if (ReadSwitchDefaultOn(cfg::SaveErrorMessages))
    AppendErrorLog(text);
}

void AppendErrorLog(const QString &text) { writeErrorLog(text, QDateTime::currentDateTime()); }

// Kept by the innermost hold, when there is one.
bool HoldLogLine(const HeldLogLines::Line &line) {
  if (!heldLines)
    return false;
  heldLines->lines_.push_back(line);
  return true;
}

namespace {

void writeErrorLog(const QString &text, const QDateTime &when) {
  if (hold(true, {}, text, when))
    return;
  try {
    const QString folder = vcl::ProgramSubFolder(QStringLiteral("Errors"));
    const QString path = QDir(folder).filePath(QStringLiteral("ErrorLog.Txt"));
    const QDate today = when.date();
    const QString section = vcl::DateToStr(today);
    // The time, the line's own number, then " : " and the user.
    const QString stamp = vcl::TimeToStr(when.time());
    const QString user = QStringLiteral(" : ") + userCode();
    {
      // Appended to, not kept in memory (a trace writes a line per call).
      vcl::IniLog log(path);
      keepPrivate(log);
      const QString key =
          freeKey([&](const QString &k) { return log.keyTaken(k, stamp.size()); },
                  path + QLatin1Char('\n') + section + QLatin1Char('\n'), stamp, user);
      if (log.append(section, key, text.trimmed()))
        return;
      vcl::IniFile ini(path);
      keepPrivate(ini);
      ini.WriteString(section, key, text);
      if (ini.lastWriteOk())
        return;
    }
    // The file cannot take the line (too large, damaged): it is moved aside
    // and the line starts a new file.
    QFile::rename(path, QDir(folder).filePath(section + QStringLiteral("ErrorLog.Txt")));
    vcl::IniFile fresh(path);
    keepPrivate(fresh);
    fresh.Refresh();
    fresh.WriteString(section, freeKey(fresh, section, stamp, user), text);
  } catch (...) {
    // the error file never raises
  }
}

} // namespace

} // namespace data
