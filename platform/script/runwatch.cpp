#include "platform/script/runwatch.h"

#include "platform/script/scripterror.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace script::detail {

std::atomic<unsigned> watchDue{0};

namespace {

// Sets kDueBit every kDueEveryMs while some script runs; sleeps otherwise.
class DueClock {
public:
  ~DueClock() {
    {
      std::lock_guard lock(m_);
      quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable())
      thread_.join();
  }
  void setActive(bool active) {
    {
      std::lock_guard lock(m_);
      active_ = active;
      if (active && !thread_.joinable())
        thread_ = std::thread([this] { run(); });
    }
    cv_.notify_all();
  }

private:
  void run() {
    std::unique_lock lock(m_);
    while (!quit_) {
      if (!active_) {
        cv_.wait(lock);
        continue;
      }
      cv_.wait_for(lock, std::chrono::milliseconds(kDueEveryMs));
      if (active_ && !quit_)
        watchDue.fetch_or(kDueBit, std::memory_order_relaxed);
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  bool active_ = false;
  bool quit_ = false;
  std::thread thread_;
};

DueClock &dueClock() {
  static DueClock clock;
  return clock;
}

// The small window of a long run: its button and Ctrl+Break (Pause, Cancel,
// Esc) stop the scripts. It is application-modal, so while it shows, the
// event loop's rounds deliver input to it alone.
class StopWindow : public QWidget {
public:
  StopWindow() : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ScriptStopWindow"));
    setWindowTitle(QStringLiteral("Betik çalışıyor"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(
        QStringLiteral("Betik çalışıyor. Durdurmak için Durdur düğmesine ya da Ctrl+Break "
                       "tuşlarına basın."),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *button = new QPushButton(QStringLiteral("Durdur"), this);
    button->setObjectName(QStringLiteral("StopButton"));
    button->setAutoDefault(false);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    connect(button, &QPushButton::clicked, this, [] { watchRequestStop(); });
    resize(320, sizeHint().height());
  }

protected:
  void keyPressEvent(QKeyEvent *e) override {
    switch (e->key()) {
    case Qt::Key_Pause:
    case Qt::Key_Cancel:
    case Qt::Key_Escape:
      watchRequestStop();
      return;
    default:
      QWidget::keyPressEvent(e);
    }
  }
  void closeEvent(QCloseEvent *e) override {
    // Closing the window is a stop as well.
    watchRequestStop();
    QWidget::closeEvent(e);
  }
};

struct Watch {
  int runs = 0;
  int holding = 0;
  bool stopRequested = false;
  QElapsedTimer busy;     // running without a long host call since
  QElapsedTimer lastPoll; // the last round of the event loop (or the start)
  QPointer<StopWindow> window;
};

Watch &watch() {
  static Watch w;
  return w;
}

bool canShowWindows() {
  return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QString stoppedMessage() { return QStringLiteral("Betik kullanıcı tarafından durduruldu"); }

void watchRunStarted() {
  Watch &w = watch();
  if (w.runs++ > 0)
    return;
  w.stopRequested = false;
  w.busy.start();
  w.lastPoll.start();
  watchDue.fetch_and(~kDueBit, std::memory_order_relaxed);
#ifndef SANTRAL_SCRIPT_NO_STOP_CHECK
  dueClock().setActive(true);
#endif
}

void watchRunEnded() {
  Watch &w = watch();
  if (--w.runs > 0)
    return;
  dueClock().setActive(false);
  w.stopRequested = false;
  if (w.window)
    w.window->hide();
}

void watchCheck(bool showWindow) {
  Watch &w = watch();
  if (w.stopRequested)
    throw ScriptError(stoppedMessage(), ScriptError::Kind::Stopped);
  const qint64 since = w.lastPoll.elapsed();
  if (since < kPollMs || w.holding)
    return;
  // A long host call (a dialog the script showed, a slow query) is not
  // running time.
  if (since > 25 * kPollMs)
    w.busy.restart();
  if (showWindow && canShowWindows() && w.busy.elapsed() >= kStopWindowAfterMs &&
      !(w.window && w.window->isVisible())) {
    if (!w.window)
      w.window = new StopWindow;
    w.window->show();
    w.window->activateWindow();
  }
  const bool stopWindowShown = w.window && w.window->isVisible();
  ++w.holding;
  struct Done {
    Watch &w;
    ~Done() {
      --w.holding;
      w.lastPoll.restart();
    }
  } done{w};
  // Before the stop window shows, user input stays queued; while it shows,
  // its modality keeps input from the other windows.
  QCoreApplication::processEvents(stopWindowShown ? QEventLoop::AllEvents
                                                  : QEventLoop::ExcludeUserInputEvents);
  if (w.stopRequested)
    throw ScriptError(stoppedMessage(), ScriptError::Kind::Stopped);
}

bool watchHolding() { return watch().holding > 0; }

void watchRequestStop() {
  Watch &w = watch();
  if (w.runs > 0) {
    w.stopRequested = true;
    watchDue.fetch_or(kDueBit, std::memory_order_relaxed);
  }
}

} // namespace script::detail
