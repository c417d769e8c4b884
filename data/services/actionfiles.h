#pragma once
// The action files (INI files in the folder Actions), the error file and
// the error reports.

#include <QDateTime>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace data {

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

  struct Line {
    bool errorLog = false; // of Errors/ErrorLog.Txt, else of the action file fileName
    QString fileName, text;
    QDateTime when;
  };
  // The lines kept so far, taken out of the hold (for work that is undone
  // but not done again: its lines are given once more with Rewrite()).
  std::vector<Line> take() { return std::exchange(lines_, {}); }

private:
  friend bool HoldLogLine(const Line &line);
  HeldLogLines *outer_;
  std::vector<Line> lines_;
};
// Writes lines taken from a hold, with the time each was given (to the
// innermost hold when there is one).
void Rewrite(const std::vector<HeldLogLines::Line> &lines);
// Shown and/or written to Errors/ErrorLog.Txt by the settings.
void ReportError(const QString &text);
// A line of Errors/ErrorLog.Txt (INI): section today's date, key the time,
// the line's own number in parentheses, " : " and the user, so that every
// line of a burst is kept, in order.
void AppendErrorLog(const QString &text);

} // namespace data
