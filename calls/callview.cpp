#include "calls/callview.h"

#include <QPointer>

namespace calls {

namespace {

QPointer<CallLineModel> &activeView() {
  static QPointer<CallLineModel> view;
  return view;
}

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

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
  return index >= 0 && index < lineCount() && (index < lineCount() - 1 || !open_);
}

bool CallLineModel::secondLastIsLineEnd() const {
  if (lines_.isEmpty())
    return false;
  if (!open_)
    return pendingCr_ ? lines_.size() > 1 && lines_.last().isEmpty() : true;
  return lines_.size() > 1 && lines_.last().size() == 1;
}

void CallLineModel::appendText(const QString &chunk) {
  if (chunk.isEmpty())
    return;
  qsizetype pos = 0;
  const qsizetype size = chunk.size();
  while (pos < size) {
    if (pendingCr_ && chunk.at(pos) == QLatin1Char('\n')) {
      pendingCr_ = false; // the LF of a CR LF
      ++pos;
      continue;
    }
    pendingCr_ = false;
    qsizetype end = pos;
    while (end < size && !isLineEnd(chunk.at(end)))
      ++end;
    if (end > pos) {
      if (!open_) {
        lines_.append(QString());
        open_ = true;
      }
      lines_.last().append(QStringView(chunk).mid(pos, end - pos));
    }
    if (end == size)
      break;
    if (!open_)
      lines_.append(QString()); // an empty line
    open_ = false;
    pendingCr_ = chunk.at(end) == QLatin1Char('\r');
    pos = end + 1;
  }
  emit changed();
}

void CallLineModel::addLine(const QString &text) {
  if (open_) {
    lines_.insert(lines_.size() - 1, text);
  } else {
    lines_.append(text);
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

void CallLineModel::deleteLine(int index) {
  if (index < 0 || index >= lineCount())
    return;
  if (index == lineCount() - 1)
    open_ = false; // the line before it has its line end
  lines_.removeAt(index);
  emit changed();
}

void CallLineModel::closeLastLine() {
  if (!open_)
    return;
  open_ = false;
  pendingCr_ = false;
  emit changed();
}

void CallLineModel::trim(int maxLines) {
  if (lineCount() <= maxLines)
    return;
  lines_.remove(0, lineCount() - maxLines);
  emit changed();
}

void CallLineModel::clear() {
  lines_.clear();
  open_ = pendingCr_ = false;
  emit changed();
}

CallLineModel *ActiveCallView() { return activeView().data(); }

void SetActiveCallView(CallLineModel *view) { activeView() = view; }

void AddCallViewLine(const QString &text) {
  if (CallLineModel *view = ActiveCallView())
    view->addLine(text);
}

} // namespace calls
