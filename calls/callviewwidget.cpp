#include "calls/callviewwidget.h"

#include "calls/callview.h"

#include <QFontDatabase>
#include <QScrollBar>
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
  moveCursor(QTextCursor::End);
  // The newest line at the bottom, shown from its first column: a view
  // narrower than the lines does not follow the cursor to their end.
  horizontalScrollBar()->setValue(0);
}

} // namespace calls
