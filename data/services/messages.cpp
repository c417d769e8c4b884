/*
 * Shows message boxes, keeps the status-bar panels of the main window and sets the wait cursor.
 * ShowInfo and Confirm send a Message prompt with a fixed title and dialog class. AskYesNoCancel,
 * ShowWarning and ShowError go through messageDlg captioned with the application title, and only
 * the last two translate their text. Status panels are StatusPanelLabel children named "Panel<n>".
 * AddStatusPanel creates them, and SetStatusText finds them by name under "SB" of "FMain".
 */
#include "data/services/messages.h"

#include "data/base/globals.h"
#include "data/services/translate.h"
#include "platform/vcl/appcomponent.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>

namespace data {

namespace {

vcl::PromptReply messageForm(const QString &text, vcl::MessageType type,
                             vcl::MessageButtons buttons) {
  vcl::PromptRequest request;
  request.kind = vcl::PromptKind::Message;
  request.type = type;
  request.buttons = buttons;
  request.title = QStringLiteral("Sefro Hotel Management Software");
  request.text = text;
  request.dialogClass = QStringLiteral("TFConfirmMsgForm");
  return vcl::prompt(request);
}

// Returns the modal result of messageDlg, which callers compare with mrYes.
int messageBox(const QString &text, vcl::MessageType type, vcl::MessageButtons buttons) {
  return vcl::messageDlg(text, type, buttons, ApplicationTitle());
}

// Index 0 gives "Panel0".
QString panelName(int index) { return QStringLiteral("Panel") + QString::number(index); }

// A status panel whose text never widens the window: it is cut with "..."
// to the panel's width, and the tool tip holds the whole text.
class StatusPanelLabel : public QLabel {
public:
  explicit StatusPanelLabel(QWidget *parent) : QLabel(parent) {}
  // The minimum width is only the width set on the label, so a long text never forces the status
  // bar wider.
  QSize minimumSizeHint() const override {
    return {qMax(minimumWidth(), 0), QLabel::minimumSizeHint().height()};
  }
  QSize sizeHint() const override {
    // With no width set, the preferred width is eight average characters.
    return {qMax(minimumWidth(), fontMetrics().averageCharWidth() * 8),
            QLabel::sizeHint().height()};
  }

protected:
  // Draws the text cut to the content area and sets the tool tip only when it changes. For
  // example, a text cut to "Guest ch…" gets the whole text as its tool tip, and a text that fits
  // clears it.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
      setToolTip(tip);
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
  }
};

} // namespace

void ShowInfo(const QString &text) { messageForm(text, vcl::MessageType::Information, vcl::mbOK); }

bool Confirm(const QString &text) {
  return messageForm(text, vcl::MessageType::Confirmation, vcl::mbOK | vcl::mbCancel).result ==
         vcl::mrOk;
}

bool AskYesNoCancel(const QString &text) {
  return messageBox(text, vcl::MessageType::Confirmation, vcl::mbYes | vcl::mbNo | vcl::mbCancel) ==
         vcl::mrYes;
}

void ShowWarning(const QString &text) {
  messageBox(Translate(text), vcl::MessageType::Warning, vcl::mbOK);
}

void ShowError(const QString &text) {
  messageBox(Translate(text), vcl::MessageType::Error, vcl::mbOK);
}

QString ApplicationTitle() { return vcl::applicationTitle(); }

QLabel *AddStatusPanel(QStatusBar *bar, int width, int stretch) {
  // Takes the first free index counted from 0: with Panel0 and Panel1 present, the new panel is
  // Panel2.
  int index = 0;
  while (StatusPanel(bar, index))
    ++index;
  auto *panel = new StatusPanelLabel(bar);
  panel->setObjectName(panelName(index));
  // A width of 0 or less sets no minimum width.
  if (width > 0)
    panel->setMinimumWidth(width);
  bar->addWidget(panel, stretch);
  return panel;
}

QLabel *StatusPanel(QWidget *bar, int index) {
  if (!bar || index < 0)
    return nullptr;
  // findChild searches all descendants, so panels need not be direct children of the bar.
  return bar->findChild<QLabel *>(panelName(index));
}

QWidget *MainWindow() { return vcl::FindApplicationComponentAs<QWidget>(QStringLiteral("FMain")); }

void SetStatusText(const QString &text, int panelIndex) {
  try {
    QWidget *main = MainWindow();
    if (!main)
      return;
    auto *bar = qobject_cast<QWidget *>(vcl::FindComponent(main, QStringLiteral("SB")));
    QLabel *panel = StatusPanel(bar, panelIndex);
    if (!panel)
      return;
    panel->setText(ForeignLanguage && panelIndex == 0 ? QString() : text);
    // repaint() paints at once, so the text shows during long work that does not return to the
    // event loop.
    panel->repaint();
  } catch (...) {
    // The status line never disturbs its caller.
  }
}

void BusyCursor() { vcl::SetScreenCursor(Qt::WaitCursor); }

void NormalCursor() { vcl::SetScreenCursor(Qt::ArrowCursor); }

} // namespace data
