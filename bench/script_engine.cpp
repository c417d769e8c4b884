// Speed of the script engine: simple statements in a loop and a recursive
// routine. Prints statements (calls) per second. Run by hand.

#include "platform/script/engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

double secondsFor(script::ScriptEngine &engine, const QString &source) {
  engine.setSource(source);
  engine.compile();
  QElapsedTimer t;
  t.start();
  engine.execute();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  script::ScriptEngine engine;
  const long n = 10000000;

  // One assignment per iteration.
  const double loop = secondsFor(engine, QStringLiteral(R"(
var i, x: Integer;
begin
  x := 0;
  for i := 1 to %1 do
    x := x + i;
end.)")
                                             .arg(n));
  std::printf("for loop, 1 statement:   %10.0f statements/s (%ld in %.3f s)\n",
              static_cast<double>(n) / loop, n, loop);

  // Three statements per iteration (assignment, if, assignment in a while).
  const double mixed = secondsFor(engine, QStringLiteral(R"(
var i, x, y: Integer;
begin
  i := 0;
  while i < %1 do begin
    x := x + i;
    if x > 1000000 then y := y + 1;
    i := i + 1;
  end;
end.)")
                                              .arg(n / 3));
  std::printf("while loop, 3 statements: %9.0f statements/s\n",
              static_cast<double>(n / 3 * 3) / mixed);

  // Recursive calls.
  const int depth = 27;
  const double rec = secondsFor(engine, QStringLiteral(R"(
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
begin
  Fib(%1);
end.)")
                                            .arg(depth));
  // Fib(27) makes 635621 calls, each with an if and one assignment.
  const double calls = 635621.0;
  std::printf("recursive Fib(%d):       %10.0f calls/s, %.0f statements/s\n", depth, calls / rec,
              calls * 2 / rec);

  // Host property reads and writes through the meta-object system.
  QTimer timer;
  engine.addObject(QStringLiteral("T"), &timer);
  const long m = 1000000;
  const double host = secondsFor(engine, QStringLiteral(R"(
var i: Integer;
begin
  for i := 1 to %1 do
    T.Interval := T.Interval + 1;
end.)")
                                             .arg(m));
  std::printf("host property read+write: %9.0f statements/s\n", static_cast<double>(m) / host);
  return 0;
}
