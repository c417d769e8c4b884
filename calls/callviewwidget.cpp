#include "calls/callviewwidget.h"

#include "calls/callview.h"

#include <QFontDatabase>
#include <QTimer>

namespace calls {

CallViewWidget::CallViewWidget(CallLineModel *model, QWidget *parent)
    : QPlainTextEdit(parent), model_(model) {
  setObjectName(QStringLiteral("Gorusmeler"));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  setFont(font);
  if (model_)
    connect(model_, &CallLineModel::changed, this, &CallViewWidget::scheduleRefresh);
  refresh();
}

// A run changes the model many times; the text is redrawn once afterwards.
void CallViewWidget::scheduleRefresh() {
  if (refreshPending_)
    return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, &CallViewWidget::refresh);
}

void CallViewWidget::refresh() {
  refreshPending_ = false;
  setPlainText(model_ ? model_->lines().join(QLatin1Char('\n')) : QString());
  // The cursor on the newest line, at its start: the view follows it to the
  // bottom and, narrower than the lines, shows them from their first column.
  moveCursor(QTextCursor::End);
  moveCursor(QTextCursor::StartOfLine);
}

} // namespace calls
