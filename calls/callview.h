#pragma once
// The call view "Gorusmeler": the lines received from the exchange and the
// program's own notes. The model holds the lines; the widget only shows them.
//
// Text appended to the view is split at CR, LF and CR LF (a CR LF pair split
// across two appends is still one line end). The last line is "open" while
// no line end has followed it: it is a line still arriving.

#include <QObject>
#include <QString>
#include <QStringList>

namespace calls {

// The mark of a processed line and of every note the program writes.
inline const QString ProcessedMark = QStringLiteral(">>>");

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

  // Appends text at the end of the view's text.
  void appendText(const QString &chunk);
  // Adds a finished line after the finished lines (an open last line stays last,
  // so that the rest of it still joins it).
  void addLine(const QString &text);
  void setLine(int index, const QString &text);
  void deleteLine(int index);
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
  QStringList lines_;
  bool open_ = false;      // the last line has no line end yet
  bool pendingCr_ = false; // the text ends with CR: a LF next is the same line end
};

// The view the call path writes its notes into (the intake registers its own).
CallLineModel *ActiveCallView();
void SetActiveCallView(CallLineModel *view);
// Adds a note line to the active view; nothing without one.
void AddCallViewLine(const QString &text);

} // namespace calls
