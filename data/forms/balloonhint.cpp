/*
 * Shows one tool-tip frame, built on first use, with an icon, a bold title and wrapped text at a
 * given position, and hides it when HintTimer fires. ShowBalloonHint reaches the single
 * BalloonHint through instance(); show() fills the frame and restarts the timer. The frame has no
 * parent, so it is deleted by hand, at application quit or when the hint object is destroyed
 * first.
 */
#include "data/forms/balloonhint.h"

#include "data/services/messages.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>

namespace data {

namespace {

QIcon iconFor(BalloonIcon icon) {
  QStyle *style = QApplication::style();
  switch (icon) {
  case BalloonIcon::Information:
    return style->standardIcon(QStyle::SP_MessageBoxInformation);
  case BalloonIcon::Warning:
    return style->standardIcon(QStyle::SP_MessageBoxWarning);
  case BalloonIcon::Error:
    return style->standardIcon(QStyle::SP_MessageBoxCritical);
  case BalloonIcon::Question:
    return style->standardIcon(QStyle::SP_MessageBoxQuestion);
  case BalloonIcon::Custom:
    break;
  }
  // Custom, which every unlisted kind word maps to, uses the application's window icon.
  return QApplication::windowIcon();
}

} // namespace

BalloonIcon BalloonIconForKind(const QString &kind) {
  // Matching is exact and case-sensitive: "bilgi" gives Custom.
  if (kind == QStringLiteral("Bilgi"))
    return BalloonIcon::Information;
  if (kind == QStringLiteral("Uyarı"))
    return BalloonIcon::Warning;
  if (kind == QStringLiteral("Hata"))
    return BalloonIcon::Error;
  if (kind == QStringLiteral("Soru"))
    return BalloonIcon::Question;
  return BalloonIcon::Custom;
}

BalloonHint::BalloonHint(QObject *parent) : QObject(parent) {
  setObjectName(QStringLiteral("cxHint"));
  HintTimer = new QTimer(this);
  HintTimer->setObjectName(QStringLiteral("HintTimer"));
  connect(HintTimer, &QTimer::timeout, this, &BalloonHint::HintTimerTimer);
  // window_ is a QPointer and turns null once deleted here, so any later delete of it does
  // nothing.
  if (auto *app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { delete window_; });
}

// The hint belongs to the application object, which frees it after the GUI
// is gone: its window is freed when the event loop ends, never later.
BalloonHint::~BalloonHint() {
  if (!QCoreApplication::closingDown())
    delete window_;
}

BalloonHint *BalloonHint::instance() {
  // A QPointer, so a hint deleted along with its parent is made anew on the next call instead of
  // dangling.
  static QPointer<BalloonHint> hint;
  if (!hint)
    hint = new BalloonHint(QCoreApplication::instance());
  return hint;
}

void BalloonHint::build() {
  // No parent: a top-level tool-tip window that does not take focus from the active window.
  window_ = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  window_->setObjectName(QStringLiteral("BalloonHint"));
  window_->setAttribute(Qt::WA_ShowWithoutActivating);
  window_->setFrameShape(QFrame::Box);
  window_->setAutoFillBackground(true);
  window_->setBackgroundRole(QPalette::ToolTipBase);
  window_->setForegroundRole(QPalette::ToolTipText);
  iconLabel_ = new QLabel(window_);
  titleLabel_ = new QLabel(window_);
  QFont bold = titleLabel_->font();
  bold.setBold(true);
  titleLabel_->setFont(bold);
  textLabel_ = new QLabel(window_);
  textLabel_->setWordWrap(true);
  auto *layout = new QGridLayout(window_);
  layout->addWidget(iconLabel_, 0, 0);
  layout->addWidget(titleLabel_, 0, 1);
  layout->addWidget(textLabel_, 1, 0, 1, 2);
}

void BalloonHint::show(int x, int y, const QString &title, const QString &text, const QString &kind,
                       int seconds, int maxWidth) {
  if (!window_)
    build();
  if (x == -1 || y == -1) {
    const QWidget *main = MainWindow();
    // With no main window the size is 0 x 0, giving x = -220 and y = -100; a 1024 x 768 main
    // window gives 804, 668.
    const QSize size = main ? main->size() : QSize(0, 0);
    if (x == -1)
      x = size.width() - 220;
    if (y == -1)
      y = size.height() - 100;
  }
  icon_ = BalloonIconForKind(kind);
  const QIcon icon = iconFor(icon_);
  // A null icon leaves the label empty and hidden.
  iconLabel_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
  iconLabel_->setVisible(!icon.isNull());
  titleLabel_->setText(title);
  textLabel_->setText(text);
  // A maxWidth of 0 or below leaves the text width unbounded.
  textLabel_->setMaximumWidth(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX);
  window_->adjustSize();
  window_->move(x, y);
  window_->show();
  window_->raise();
  HintTimer->setInterval(seconds * 1000);
  // Stopping before starting restarts the full interval even while an earlier hint is still
  // counting down: 5 seconds gives 5000 ms from this call.
  HintTimer->stop();
  HintTimer->start();
}

QString BalloonHint::title() const { return titleLabel_ ? titleLabel_->text() : QString(); }

QString BalloonHint::text() const { return textLabel_ ? textLabel_->text() : QString(); }

void BalloonHint::HintTimerTimer() {
  if (window_)
    window_->hide();
  // The timer repeats by default, so it is stopped here and fires once per hint.
  HintTimer->stop();
}

void ShowBalloonHint(int x, int y, const QString &title, const QString &text, const QString &kind,
                     int seconds, int maxWidth) {
  // Without a widget application (no instance, or a plain QCoreApplication) no window can be
  // shown, so the call does nothing.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return;
  BalloonHint::instance()->show(x, y, title, text, kind, seconds, maxWidth);
}

} // namespace data
