#pragma once
// The call view on the main window: a read-only monospace text over a
// CallLineModel, redrawn after the model changed, with the caret at the end.

#include <QPlainTextEdit>

namespace calls {

class CallLineModel;

class CallViewWidget : public QPlainTextEdit {
  Q_OBJECT
public:
  // objectName "Gorusmeler".
  explicit CallViewWidget(CallLineModel *model, QWidget *parent = nullptr);
  CallLineModel *model() const { return model_; }

public slots:
  // Shows the model's lines now and moves the caret to the end.
  void refresh();

private:
  void scheduleRefresh();
  CallLineModel *model_;
  bool refreshPending_ = false;
};

} // namespace calls
