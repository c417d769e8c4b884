#pragma once
// Action files, the audit rows the program writes itself, the error file and
// error reports, access tracking.

#include <QString>

#include <QDateTime>

#include <memory>
#include <vector>

namespace data {

// A LOG row on DB, whether or not a user is signed in.
void WriteLog(const QString &tableName, const QString &recordNo, const QString &operation,
              const QString &changeText);
// Appends a line to an action file in the folder Actions (INI, section "Liste").
void AppendSqlAudit(const QString &fileName, const QString &line);
// While one lives, the lines appended to that action file are written to
// disk with one write when it ends (a burst of lines).
class ActionFileBatch {
public:
  explicit ActionFileBatch(const QString &fileName);
  ~ActionFileBatch();
  ActionFileBatch(const ActionFileBatch &) = delete;
  ActionFileBatch &operator=(const ActionFileBatch &) = delete;

private:
  struct Held;
  std::unique_ptr<Held> held_;
};
// While one lives, the lines AppendSqlAudit and AppendErrorLog are given
// are kept in order, each with the time it was given: release() writes them
// (to an outer hold when there is one), and they are dropped when the hold
// ends without it (work that is undone and done again leaves its lines once).
class HeldLogLines {
public:
  HeldLogLines();
  ~HeldLogLines();
  HeldLogLines(const HeldLogLines &) = delete;
  HeldLogLines &operator=(const HeldLogLines &) = delete;
  void release();

  struct Line;

private:
  friend bool HoldLogLine(const Line &line);
  HeldLogLines *outer_;
  std::vector<Line> lines_;
};
// Shown and/or written to Errors/ErrorLog.Txt by the settings.
void ReportError(const QString &text);
// A line of Errors/ErrorLog.Txt (INI): section today's date, key the time,
// the line's own number in parentheses, " : " and the user, so that every
// line of a burst is kept, in order.
void AppendErrorLog(const QString &text);
void TrackAccess(const QString &status);

} // namespace data
