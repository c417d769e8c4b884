/*
 * Keeps the call view's text as a list of lines, each with a journal tag, and splits appended
 * chunks at CR, LF and CR LF. An unfinished last line and a trailing CR carry over from one append
 * to the next. appendText walks the chunk and tracks the UTF-8 journal position as it goes; each
 * line it closes goes to finishLastLine, which tags the line and queues it for takeFinished. Notes
 * added with addLine get tag -1 and go before an open last line. A process-wide active view
 * receives the notes passed to AddCallViewLine.
 */
#include "calls/callview.h"

#include <QPointer>

namespace calls {

namespace {

// A function-local static QPointer becomes null by itself when the registered model is destroyed.
// ActiveCallView then returns null, and AddCallViewLine does nothing.
QPointer<CallLineModel> &activeView() {
  static QPointer<CallLineModel> view;
  return view;
}

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Bytes of the text in UTF-8 (a lone surrogate counts as the 3 bytes of its
// replacement character).
qint64 utf8Length(QStringView text) {
  qint64 bytes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80)
      bytes += 1;
    else if (c < 0x800)
      bytes += 2;
    else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      bytes += 4;
      ++i;
    } else
      bytes += 3;
  }
  return bytes;
}

} // namespace

CallLineModel::CallLineModel(QObject *parent) : QObject(parent) {}

QString CallLineModel::line(int index) const { return lines_.value(index); }

QString CallLineModel::text() const {
  QString result = lines_.join(QStringLiteral("\r\n"));
  if (endsWithLineEnd())
    result += pendingCr_ ? QStringLiteral("\r") : QStringLiteral("\r\n");
  return result;
}

bool CallLineModel::lineFinished(int index) const {
  // Every line but the last is finished; the last one is finished only when it is not open.
  return index >= 0 && index < lineCount() && (index < lineCount() - 1 || !open_);
}

bool CallLineModel::secondLastIsLineEnd() const {
  if (lines_.isEmpty())
    return false;
  if (!open_)
    return pendingCr_ ? lines_.size() > 1 && lines_.last().isEmpty() : true;
  return lines_.size() > 1 && lines_.last().size() == 1;
}

void CallLineModel::appendText(const QString &chunk, qint64 position) {
  if (chunk.isEmpty())
    return;
  // A position of -1 means the chunk has no journal position; advance then leaves it at -1.
  qint64 at = position; // the journal position of chunk[pos]
  auto advance = [&](qsizetype from, qsizetype to) {
    if (at >= 0)
      at += utf8Length(QStringView(chunk).mid(from, to - from));
  };
  auto openLine = [&] {
    lines_.append(QString());
    tags_.append(-1);
    open_ = true;
    // openStart_ stays -1 for text without a journal position, so finishLastLine neither tags nor
    // queues that line.
    openStart_ = at;
  };
  qsizetype pos = 0;
  const qsizetype size = chunk.size();
  while (pos < size) {
    // A LF right after a CR, from this chunk or an earlier one, completes the CR LF and ends no
    // further line.
    if (pendingCr_ && chunk.at(pos) == QLatin1Char('\n')) {
      pendingCr_ = false; // the LF of a CR LF
      advance(pos, pos + 1);
      ++pos;
      continue;
    }
    pendingCr_ = false;
    qsizetype end = pos;
    while (end < size && !isLineEnd(chunk.at(end)))
      ++end;
    if (end > pos) {
      if (!open_)
        openLine();
      // A line that never ends is cut at the bound: the rest starts a new line.
      while (maxLineLength_ > 0 && lines_.last().size() + (end - pos) > maxLineLength_) {
        const qsizetype take = maxLineLength_ - lines_.last().size();
        lines_.last().append(QStringView(chunk).mid(pos, take));
        advance(pos, pos + take);
        pos += take;
        finishLastLine(at);
        ++cutLines_;
        openLine();
      }
      lines_.last().append(QStringView(chunk).mid(pos, end - pos));
      advance(pos, end);
    }
    // The rest of the chunk has no line end, so the last line stays open for the next append.
    if (end == size)
      break;
    // A line end with no open line, such as the second LF of LF LF, makes an empty line.
    if (!open_)
      openLine(); // an empty line
    // The position is advanced before finishing, so the tag lies just past the line-end character.
    advance(end, end + 1);
    finishLastLine(at);
    pendingCr_ = chunk.at(end) == QLatin1Char('\r');
    pos = end + 1;
  }
  // Kept so that closeLastLine can tag a line that ends without a line end.
  nextPosition_ = at;
  emit changed();
}

void CallLineModel::finishLastLine(qint64 end) {
  open_ = false;
  if (openStart_ >= 0 && end >= 0 && !lines_.isEmpty()) {
    // A line is tagged and queued only when both its start and its end in the journal are known.
    tags_.last() = end;
    finished_.append(ReceivedLine{lines_.last(), end});
  }
  openStart_ = -1;
}

int CallLineModel::indexOfTag(qint64 end) const {
  for (int i = lineCount() - 1; i >= 0; --i)
    if (tags_.at(i) == end)
      return i;
  return -1;
}

void CallLineModel::addLine(const QString &text) {
  if (open_) {
    // The note goes before the open line, so incoming text still continues that line.
    lines_.insert(lines_.size() - 1, text);
    tags_.insert(tags_.size() - 1, -1);
  } else {
    lines_.append(text);
    tags_.append(-1);
    // After a finished note, a following LF must start its own line rather than complete an
    // earlier CR.
    pendingCr_ = false;
  }
  emit changed();
}

void CallLineModel::setLine(int index, const QString &text) {
  if (index < 0 || index >= lineCount())
    return;
  lines_[index] = text;
  emit changed();
}

void CallLineModel::closeLastLine() {
  if (!open_)
    return;
  finishLastLine(nextPosition_);
  pendingCr_ = false;
  emit changed();
}

void CallLineModel::trim(int maxLines) {
  if (lineCount() <= maxLines)
    return;
  const int excess = lineCount() - maxLines;
  lines_.remove(0, excess);
  tags_.remove(0, excess);
  emit changed();
}

// Lines already queued for takeFinished, the cut count and nextPosition_ are kept.
void CallLineModel::clear() {
  lines_.clear();
  tags_.clear();
  open_ = pendingCr_ = false;
  openStart_ = -1;
  emit changed();
}

CallLineModel *ActiveCallView() { return activeView().data(); }

void SetActiveCallView(CallLineModel *view) { activeView() = view; }

void AddCallViewLine(const QString &text) {
  if (CallLineModel *view = ActiveCallView())
    view->addLine(text);
}

} // namespace calls
