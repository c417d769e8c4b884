// Speed of the script engine: simple statements in a loop, a recursive
// routine, long strings built piece by piece, and host property access.
// Each program counts its best of three runs: on a shared machine one run
// can take twice as long as the next. The first four programs run on Lua 5.4
// and python3 too when those are installed, in the same run; the peers time
// themselves, so their start-up is not counted. Run by hand; with a file
// argument it runs that program once (for a profiler, or alternating runs of
// two builds).

#include "platform/script/engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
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

double bestOf3(script::ScriptEngine &engine, const QString &source) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i)
    best = std::min(best, secondsFor(engine, source));
  return best;
}

// The seconds a peer program printed as its last line, best of three; 0
// when the interpreter is not installed or failed.
double peerSeconds(const QString &program, const QStringList &args, const QString &source) {
  const QString exe = QStandardPaths::findExecutable(program);
  if (exe.isEmpty())
    return 0;
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    QProcess p;
    p.start(exe, args + QStringList{source});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
      return 0;
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    bool ok = false;
    const double s = lines.constLast().trimmed().toDouble(&ok);
    if (!ok)
      return 0;
    best = std::min(best, s);
    if (best > 5.0)
      break; // a slow peer runs once
  }
  return best;
}

struct Peers {
  const char *name;
  QString ours, lua, python;
};

void compare(script::ScriptEngine &engine, const Peers &p) {
  const double ours = bestOf3(engine, p.ours);
  const double lua = peerSeconds(QStringLiteral("lua5.4"), {QStringLiteral("-e")}, p.lua);
  const double py = peerSeconds(QStringLiteral("python3"), {QStringLiteral("-c")}, p.python);
  std::printf("%-28s ours %7.3f s", p.name, ours);
  if (lua > 0)
    std::printf(" | lua5.4 %7.3f s (ours/lua %.2f)", lua, ours / lua);
  else
    std::printf(" | lua5.4 not measured");
  if (py > 0)
    std::printf(" | python3 %7.3f s (ours/python %.2f)", py, ours / py);
  else
    std::printf(" | python3 not measured");
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  script::ScriptEngine engine;

  // With a file argument: run that program once, for profiling.
  if (argc > 1) {
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
      return 1;
    std::printf("%.6f s\n", secondsFor(engine, QString::fromUtf8(f.readAll())));
    return 0;
  }

  compare(engine, {"counting loop, 10 M adds", QStringLiteral(R"(
var i, x: Integer;
begin
  x := 0;
  for i := 1 to 10000000 do
    x := x + i;
end.)"),
                   QStringLiteral(R"(
local t = os.clock()
local x = 0
for i = 1, 10000000 do x = x + i end
print(os.clock() - t))"),
                   QStringLiteral(R"(
import time
def main():
    x = 0
    for i in range(1, 10000001):
        x = x + i
t = time.perf_counter(); main(); print(time.perf_counter() - t))")});

  compare(engine, {"recursive fib(27)", QStringLiteral(R"(
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
begin
  Fib(27);
end.)"),
                   QStringLiteral(R"(
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local t = os.clock()
fib(27)
print(os.clock() - t))"),
                   QStringLiteral(R"(
import time
def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)
t = time.perf_counter(); fib(27); print(time.perf_counter() - t))")});

  compare(engine, {"string of 100,000 pieces", QStringLiteral(R"(
var i: Integer; s: string;
begin
  s := '';
  for i := 1 to 100000 do
    s := s + 'piece';
end.)"),
                   QStringLiteral(R"(
local t = os.clock()
local s = ''
for i = 1, 100000 do s = s .. 'piece' end
print(os.clock() - t))"),
                   QStringLiteral(R"(
import time
def main():
    s = ''
    for i in range(1, 100001):
        s = s + 'piece'
t = time.perf_counter(); main(); print(time.perf_counter() - t))")});

  // A text made digit by digit, as a form script makes a report line: every
  // piece is a fresh text from a library call.
  compare(engine, {"text of 100,000 digits", QStringLiteral(R"(
var i: Integer; s: string;
begin
  s := '';
  for i := 1 to 100000 do
    s := s + IntToStr(i mod 10);
end.)"),
                   QStringLiteral(R"(
local t = os.clock()
local s = ''
for i = 1, 100000 do s = s .. tostring(i % 10) end
print(os.clock() - t))"),
                   QStringLiteral(R"(
import time
def main():
    s = ''
    for i in range(1, 100001):
        s = s + str(i % 10)
t = time.perf_counter(); main(); print(time.perf_counter() - t))")});

  // Three statements per iteration (assignment, if, assignment in a while).
  const long n = 10000000;
  const double mixed = bestOf3(engine, QStringLiteral(R"(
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

  // Host property reads and writes through the meta-object system.
  QTimer timer;
  engine.addObject(QStringLiteral("T"), &timer);
  const long m = 1000000;
  const double host = bestOf3(engine, QStringLiteral(R"(
var i: Integer;
begin
  for i := 1 to %1 do
    T.Interval := T.Interval + 1;
end.)")
                                          .arg(m));
  std::printf("host property read+write: %9.0f statements/s\n", static_cast<double>(m) / host);
  return 0;
}
