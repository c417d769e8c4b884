#pragma once
// The watch over running scripts, shared by every engine of the program: a
// run lets the program's timers, sockets and port notifications run now and
// then, holds back user input to other windows, and shows a small window
// with a stop button once it has run for a while. A stop raises an error in
// every script running at that moment.

#include <QString>

#include <atomic>

namespace script::detail {

// The one word a statement reads: nonzero when it has something to look at.
// The watch's clock thread sets kDueBit every few milliseconds while a script
// runs (a stop request as well); a statement that sees it calls watchCheck.
// Each running engine that needs every statement (the debugger on, a stop's
// grace) adds kEveryStatement while it does, so the debugger's test and the
// stop's test are one load.
[[gnu::visibility("hidden")]] extern std::atomic<unsigned> watchDue;
constexpr unsigned kDueBit = 1;
constexpr unsigned kEveryStatement = 2;
// Clears kDueBit; true when it was set.
inline bool takeWatchDue() {
  return (watchDue.load(std::memory_order_relaxed) & kDueBit) != 0 &&
         (watchDue.fetch_and(~kDueBit, std::memory_order_relaxed) & kDueBit) != 0;
}
// An engine begins or ends needing every statement.
inline void watchEveryStatement(bool on) {
  if (on)
    watchDue.fetch_add(kEveryStatement, std::memory_order_relaxed);
  else
    watchDue.fetch_sub(kEveryStatement, std::memory_order_relaxed);
}
// Milliseconds between two raises of watchDue.
constexpr int kDueEveryMs = 5;
// Statements a run gets after a stop before the stop is raised again in it:
// its finally blocks run, a loop in one is stopped as well.
constexpr int kStopGrace = 1024;
// Milliseconds of running between two rounds of the event loop.
constexpr int kPollMs = 10;
// Milliseconds of running before the stop window appears.
constexpr int kStopWindowAfterMs = 1000;

QString stoppedMessage();

// An outermost run of some engine begins or ends.
void watchRunStarted();
void watchRunEnded();
// Called when kDueBit was seen (and cleared); may run the event loop; throws the
// stop error once a stop was asked for. showWindow false (live debugging)
// lets the editor's own reset serve instead of the stop window.
void watchCheck(bool showWindow);
// True while a running script has handed the event loop a round: script
// events raised meanwhile are not run.
bool watchHolding();
void watchRequestStop();
} // namespace script::detail
