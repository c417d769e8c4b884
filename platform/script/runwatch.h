#pragma once
// The watch over running scripts, shared by every engine of the program: a
// run lets the program's timers, sockets and port notifications run now and
// then, holds back user input to other windows, and shows a small window
// with a stop button once it has run for a while. A stop raises an error in
// every script running at that moment.

#include <QString>

#include <atomic>

namespace script::detail {

// Raised by the watch's clock thread every few milliseconds while a script
// runs (and by a stop request); a statement that sees it calls watchCheck.
// Reading it costs a statement one load, where counting statements cost a
// write to memory each.
[[gnu::visibility("hidden")]] extern std::atomic<bool> watchDue;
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
// Called when watchDue was seen (and cleared); may run the event loop; throws the
// stop error once a stop was asked for. showWindow false (live debugging)
// lets the editor's own reset serve instead of the stop window.
void watchCheck(bool showWindow);
// True while a running script has handed the event loop a round: script
// events raised meanwhile are not run.
bool watchHolding();
void watchRequestStop();
bool watchStopRequested();

} // namespace script::detail
