#pragma once
// The call view "Gorusmeler": the lines received from the exchange and the
// program's own notes. The model holds the lines; the widget only shows them.
//
// Text appended to the view is split at CR, LF and CR LF (a CR LF pair split
// across two appends is still one line end). The last line is "open" while
// no line end has followed it: it is a line still arriving.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

namespace calls {

// The mark of a processed line and of every note the program writes.
inline const QString ProcessedMark = QStringLiteral(">>>");

// A line received whole, with the intake journal's position just past its
// line end (see CallLineModel::appendText).
struct ReceivedLine {
  QString text;
  qint64 end = -1;
  bool attempted = false; // its first steps ran already (the line waits for the database)
};

class CallLineModel : public QObject {
  Q_OBJECT
public:
  explicit CallLineModel(QObject *parent = nullptr);

  int lineCount() const { return static_cast<int>(lines_.size()); }
  // Line index (0-based), or "" past the end.
  QString line(int index) const;
  const QStringList &lines() const { return lines_; }
  // The whole text, lines ended by CR LF (the open last line without one).
  QString text() const;

  // True while the last line has no line end yet.
  bool lastLineOpen() const { return open_; }
  // The line is complete: it has its line end.
  bool lineFinished(int index) const;
  // The text ends with CR or LF.
  bool endsWithLineEnd() const { return !lines_.isEmpty() && !open_; }
  // The text's second-last character is CR or LF.
  bool secondLastIsLineEnd() const;

  // Appends text at the end of the view's text. With a journal position
  // (of the chunk's first character, counted in UTF-8 bytes) every line the
  // chunk finishes is also handed over by takeFinished(), tagged with the
  // position past its line end. A line longer than maxLineLength() is cut
  // there (cutLines() counts the cuts).
  void appendText(const QString &chunk, qint64 position = -1);
  // The received lines finished since the last call, in order.
  QList<ReceivedLine> takeFinished() { return std::exchange(finished_, {}); }
  // The index of the line tagged with a journal position, or -1.
  int indexOfTag(qint64 end) const;
  int maxLineLength() const { return maxLineLength_; }
  void setMaxLineLength(int characters) { maxLineLength_ = characters; }
  qint64 cutLines() const { return cutLines_; }
  // Adds a finished line after the finished lines (an open last line stays last,
  // so that the rest of it still joins it).
  void addLine(const QString &text);
  void setLine(int index, const QString &text);
  // Ends the open last line (its text is whole although no line end came).
  void closeLastLine();
  // A CR at the end of the text gets its LF: a LF arriving next starts a line.
  void completeTrailingCr() { pendingCr_ = false; }
  // Deletes first lines until at most maxLines remain.
  void trim(int maxLines);
  void clear();

signals:
  void changed();

private:
  void finishLastLine(qint64 end);

  QStringList lines_;
  QList<qint64> tags_;           // per line: journal position past its end, -1 for notes
  QList<ReceivedLine> finished_; // see takeFinished()
  qint64 openStart_ = -1;        // the open line came from the journal
  qint64 nextPosition_ = -1;     // the journal position after the text
  int maxLineLength_ = 0;        // 0: no bound
  qint64 cutLines_ = 0;
  bool open_ = false;      // the last line has no line end yet
  bool pendingCr_ = false; // the text ends with CR: a LF next is the same line end
};

// The view the call path writes its notes into (the intake registers its own).
CallLineModel *ActiveCallView();
void SetActiveCallView(CallLineModel *view);
// Adds a note line to the active view; nothing without one (the call path's
// steps add theirs through their batch, AddCallViewNote).
void AddCallViewLine(const QString &text);

} // namespace calls
