/*
 * Drives a compiled script through a shared Runtime: compile() rebuilds the program from the
 * source text and moves surviving event bindings and breakpoints onto it, while execute(), call()
 * and the event paths run script code inside guardedRun. guardedRun counts nested runs, holds back
 * closing and deletion of the scope form and of the engine while any run lasts, and turns failures
 * into ScriptErrors that carry a position. Events reach scripts through a dispatcher installed on
 * a form, which converts the arguments to Values and writes them back, or through EventRelay
 * objects tied to Qt signals; each binding's placement decides whether the component's own handler
 * runs before the routine, after it or not at all. The debugger sees each statement through
 * slowPath and onStatement, and a pause waits in a nested event loop until resume, a step command
 * or reset ends it.
 */
#include "platform/script/engine.h"

#include "platform/script/compiler.h"
#include "platform/script/nodes.h"
#include "platform/script/runwatch.h"
#include "platform/vcl/component.h"
#include "platform/vcl/events.h"
#include "platform/vcl/prompts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaMethod>

#include <algorithm>

namespace script {

using detail::Ctx;
using detail::Routine;
using detail::Runtime;
using detail::StepMode;

namespace {

// Shared error for lookups by name (call, bindEvent, bindEvents, placementOf) that find no
// declared routine.
[[noreturn]] void missingRoutine(const QString &name) {
  throw ScriptError(QStringLiteral("Subroutine '%1' does not exist in script").arg(name));
}

// Kind::Reset marks a debugger reset; guardedRun catches it and reports the run as not completed
// by returning false, not as an error.
ScriptError resetError() {
  return ScriptError(QStringLiteral("Script reset"), ScriptError::Kind::Reset);
}

// Calls a script routine when a Qt signal of a component fires.
class EventRelay : public QObject {
  Q_OBJECT
public:
  // Parented to the component, so the relay is destroyed with it; the engine is held as a QPointer
  // so that fire() can notice when it is gone.
  EventRelay(ScriptEngine *engine, QObject *component, QString event)
      : QObject(component), engine_(engine), event_(std::move(event)) {}

public slots:
  // Does nothing once the engine is destroyed; otherwise hands runEvent only the component and the
  // event name.
  void fire() {
    if (engine_)
      engine_->runEvent(parent(), event_);
  }

private:
  QPointer<ScriptEngine> engine_;
  QString event_;
};

} // namespace

// ---- Runtime pieces that need the engine ------------------------------------

void Runtime::ensureStack() {
  // Made at the first run: an engine that never runs (most command scripters
  // run once) costs no stack.
  constexpr std::size_t kStackSlots = 1u << 16;
  // Later runs reuse the stack allocated by the first one.
  if (stack)
    return;
  // 65536 Value slots; sp starts at the base and stackEnd points one past the last slot.
  stack = std::make_unique<Value[]>(kStackSlots);
  sp = stack.get();
  stackEnd = sp + kStackSlots;
}

// The handler, if one is set, is called before the printed signal is emitted, so both see every
// text.
void Runtime::print(const QString &text) {
  if (engine->printHandler_)
    engine->printHandler_(text);
  emit engine->printed(text);
}

// Per-statement work beyond running the statement: it counts down the grace after a stop, or
// checks the run watch when a check is due, then passes the statement to the debugger hook if
// hooking is on.
void Runtime::slowPath(detail::Stmt *s, Ctx &c) {
  // While stopGrace is positive the watch is not consulted; when the count reaches zero,
  // updateHooked is called again.
  if (stopGrace > 0) {
    if (--stopGrace == 0)
      updateHooked();
  } else if (detail::takeWatchDue()) {
    // The watch check is skipped while a debugger expression is being evaluated and while a hooked
    // run is paused.
    if (!evaluating && !(hooked && paused)) {
      try {
        detail::watchCheck(!liveDebug);
      } catch (const ScriptError &e) {
        // A Stopped error starts kStopGrace statements of grace and refreshes the hook state
        // before it is rethrown; other errors pass on unchanged.
        if (e.kind() == ScriptError::Kind::Stopped) {
          stopGrace = detail::kStopGrace;
          updateHooked();
        }
        throw;
      }
    }
  }
  if (hooked)
    onStatement(s, c);
}

// Order matters: a pending reset is thrown first, then events are pumped under live debugging, and
// only then do the step mode and the breakpoints decide whether to pause.
void Runtime::onStatement(detail::Stmt *s, Ctx &c) {
  if (evaluating)
    return;
  if (resetRequested)
    throw resetError();
  // Under live debugging, events are processed once every 1024 statements, when the low ten bits
  // of the counter wrap to zero; a reset requested from those events is thrown at once.
  if (liveDebug && !paused && (++hookCounter & 0x3FFu) == 0) {
    QCoreApplication::processEvents();
    if (resetRequested)
      throw resetError();
  }
  if (paused)
    return; // code run while the debugger holds a pause does not stop again
  bool stop = false;
  // Over stops at the depth where the step began or at a shallower one, and Return stops only at a
  // shallower one. For example, a step over begun at depth 2 stops at the next statement at depth
  // 2 or 1, but not inside a call at depth 3.
  switch (step) {
  case StepMode::None:
    break;
  case StepMode::Into:
  case StepMode::Pause:
    stop = true;
    break;
  case StepMode::Over:
    stop = depth <= stepDepth;
    break;
  case StepMode::Return:
    stop = depth < stepDepth;
    break;
  case StepMode::ToLine:
    stop = s->line == targetLine;
    break;
  }
  // A breakpoint stops on its line whatever the step mode is.
  if (!stop && !breakpoints.empty() && breakpoints.count(s->line))
    stop = true;
  if (!stop)
    return;
  // The step is used up before pausing, so a later resume with no new step command runs freely
  // until a breakpoint.
  step = StepMode::None;
  updateHooked();
  paused = true;
  pausedLine = s->line;
  // The context is saved so that evaluate() can resolve the locals and with-objects of the paused
  // frame.
  pausedCtx = c;
  resumeRequested = false;
  emit engine->paused(s->line);
  // A slot connected to paused may resume or reset straight away; at that point pauseLoop is still
  // null, so resumeFromPause could not quit the loop, and the loop is skipped instead.
  if (!resumeRequested && !resetRequested) {
    QEventLoop loop;
    pauseLoop = &loop;
    loop.exec();
    pauseLoop = nullptr;
  }
  paused = false;
  pausedCtx = Ctx{nullptr, nullptr, 0, nullptr};
  // A reset asked for during the pause unwinds the script from this point.
  if (resetRequested)
    throw resetError();
}

// Keeps at most one binding per component and event, compared case-insensitively. The existing
// binding is removed, along with any binding whose component pointer is null, before the new one
// is added; a negative routine only removes.
void Runtime::storeBinding(QObject *component, const QString &event, int routine, int placement,
                           bool setByScript) {
  bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                [&](const detail::EventBinding &b) {
                                  return !b.component ||
                                         (b.component == component &&
                                          b.event.compare(event, Qt::CaseInsensitive) == 0);
                                }),
                 bindings.end());
  if (routine < 0)
    return;
  // The routine's name is stored beside its index, so compile() can find the routine again in a
  // new program.
  const Routine *r = program->routines[static_cast<std::size_t>(routine)].get();
  bindings.push_back({component, event, r->name, r->index, placement, setByScript});
}

// A value that is not a routine unbinds. A routine binds with BottomCall, so the component's own
// handler runs first and the script routine after it.
void Runtime::setScriptEvent(QObject *component, const QString &event, const Value &routine) {
  if (routine.type() != Type::Routine) {
    storeBinding(component, event, -1, 0, false);
    return;
  }
  storeBinding(component, event, routine.routineIndex(), static_cast<int>(ScriptEngine::BottomCall),
               true);
  vcl::connectEvent(component, event);
  // The dispatcher goes on the scope form when there is one, otherwise on the component itself.
  engine->installDispatcher(engine->scopeObject() ? engine->scopeObject() : component);
}

// ---- Engine ----------------------------------------------------------------

ScriptEngine::ScriptEngine(QObject *parent) : QObject(parent), rt_(std::make_unique<Runtime>()) {
  // Runtime reaches the engine's handlers and signals through this pointer, as print and
  // onStatement do.
  rt_->engine = this;
  installLibrary();
}

ScriptEngine::~ScriptEngine() {
  // Entries whose object has already been destroyed yield null, and deleting null does nothing.
  for (const QPointer<QObject> &o : rt_->created)
    delete o.data();
}

void ScriptEngine::addClass(const QString &name, std::function<QObject *(QObject *owner)> factory) {
  // Class names are stored in upper case, so lookups ignore case; registering a name again
  // replaces its factory.
  rt_->classes.insert(name.toUpper(), std::move(factory));
  compiled_ = false;
}

void ScriptEngine::addObject(const QString &name, QObject *object) {
  const QString upper = name.toUpper();
  // A name that is already known only swaps the object: the slot keeps its index and the program
  // stays compiled. A new name appends a slot and forces a recompile.
  if (auto it = rt_->hostIndex.constFind(upper); it != rt_->hostIndex.cend()) {
    rt_->hostObjects[static_cast<std::size_t>(*it)].object = object;
    return;
  }
  rt_->hostIndex.insert(upper, static_cast<int>(rt_->hostObjects.size()));
  rt_->hostObjects.push_back({name, object});
  compiled_ = false;
}

void ScriptEngine::setScopeObject(QObject *scope) {
  rt_->scope = scope;
  compiled_ = false;
}

QObject *ScriptEngine::scopeObject() const { return rt_->scope; }

void ScriptEngine::addFunction(const QString &name, int minArgs, int maxArgs, HostFunction fn,
                               unsigned varMask) {
  const QString upper = name.toUpper();
  // An existing builtin is updated in place and keeps its index; both paths still clear compiled_.
  if (auto it = rt_->builtinIndex.constFind(upper); it != rt_->builtinIndex.cend()) {
    detail::Builtin *b = rt_->builtins[static_cast<std::size_t>(*it)].get();
    b->minArgs = minArgs;
    b->maxArgs = maxArgs;
    b->varMask = varMask;
    b->fn = std::move(fn);
    compiled_ = false;
    return;
  }
  auto b = std::make_unique<detail::Builtin>();
  b->name = name;
  b->minArgs = minArgs;
  b->maxArgs = maxArgs;
  b->varMask = varMask;
  b->fn = std::move(fn);
  rt_->builtinIndex.insert(upper, static_cast<int>(rt_->builtins.size()));
  rt_->builtins.push_back(std::move(b));
  compiled_ = false;
}

void ScriptEngine::setPrintHandler(std::function<void(const QString &)> handler) {
  printHandler_ = std::move(handler);
}

void ScriptEngine::setErrorHandler(std::function<void(const ScriptError &)> handler) {
  errorHandler_ = std::move(handler);
}

void ScriptEngine::setSource(const QString &source) {
  source_ = source;
  compiled_ = false;
}

QString ScriptEngine::source() const { return source_; }

void ScriptEngine::compile() {
  // Refused during a run, because the statements being run belong to the current program.
  if (rt_->running)
    throw ScriptError(QStringLiteral("The script cannot be compiled while it runs"));
  compiled_ = false;
  // The program and the globals are dropped before compiling, so a failed compile leaves no
  // program and isCompiled() returns false.
  rt_->program.reset();
  rt_->globals.clear();
  try {
    rt_->program = detail::compileProgram(*rt_, source_);
  } catch (...) {
    // Bindings are cleared as well on failure, since their routine indexes would refer to no
    // program.
    rt_->bindings.clear();
    throw;
  }
  compiled_ = true;
  // Bindings follow their routines into the new code; those whose routine is
  // gone are dropped.
  auto &list = rt_->bindings;
  for (detail::EventBinding &b : list) {
    const Routine *r = rt_->program->routineByName(b.routineName);
    // A binding set by script keeps its placement; the placement of any other binding is worked
    // out again from the new routine body.
    b.routine = r && r->declared ? r->index : -1;
    if (b.routine >= 0 && !b.setByScript)
      b.placement = placementOfIndex(b.routine);
  }
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const detail::EventBinding &b) { return b.routine < 0; }),
             list.end());
  // Breakpoints on lines that are no longer executable are removed.
  for (auto it = rt_->breakpoints.begin(); it != rt_->breakpoints.end();)
    it = rt_->program->lines.count(*it) ? std::next(it) : rt_->breakpoints.erase(it);
  rt_->updateHooked();
}

bool ScriptEngine::isCompiled() const { return compiled_; }

namespace {

// A deletion held back during a run, asked for again. Qt drops a second
// deferred deletion while the object has events queued, so those go first
// (an object about to be freed needs none of them).
void deleteAgain(QObject *o) {
  QCoreApplication::removePostedEvents(o);
  QCoreApplication::postEvent(o, new QDeferredDeleteEvent);
}

// Counts a run and turns its end into the engine's state and signals.
template <class F> bool guardedRun(ScriptEngine *engine, Runtime &rt, F &&body) {
  rt.ensureStack();
  // cur is saved so that a nested run, such as an event raised from script, gives the outer run
  // back its statement position when it returns.
  detail::Stmt *savedCur = rt.cur;
  detail::watchRunStarted();
  // Only the outermost run refreshes hooks, installs the event filter and emits runningChanged;
  // nested runs only raise the counter.
  if (rt.running++ == 0) {
    rt.updateHooked();
    // The form is not closed or freed under its own running script.
    if (rt.scope)
      rt.scope->installEventFilter(engine);
    emit engine->runningChanged(true);
  }
  // End's destructor runs on normal return and during unwinding alike, so the run counter goes
  // down on every exit.
  struct End {
    ScriptEngine *engine;
    Runtime &rt;
    detail::Stmt *savedCur;
    ~End() {
      // When the last run ends, the debugger state is cleared, and any deletion of the scope or
      // the engine that was held back by eventFilter or event is posted again.
      if (--rt.running == 0) {
        rt.resetRequested = false;
        rt.step = StepMode::None;
        rt.stopGrace = 0;
        rt.updateHooked();
        rt.cur = nullptr;
        if (rt.scope)
          rt.scope->removeEventFilter(engine);
        if (rt.scope && rt.scopeDeleteHeld)
          deleteAgain(rt.scope);
        if (rt.selfDeleteHeld)
          deleteAgain(engine);
        rt.scopeDeleteHeld = rt.selfDeleteHeld = false;
        emit engine->runningChanged(false);
      } else {
        rt.cur = savedCur;
      }
      detail::watchRunEnded();
    }
  } end{engine, rt, savedCur};
  try {
    body();
    return true;
  } catch (ScriptError &e) {
    // A reset is not reported as an error: the run just returns false.
    if (e.kind() == ScriptError::Kind::Reset)
      return false;
    // An error without a position gets the position of the statement being run when it was thrown.
    if (!e.hasPosition() && rt.cur)
      e.setPosition(rt.cur->line, rt.cur->col);
    throw;
  } catch (const std::exception &e) {
    ScriptError se(vcl::exceptionMessage(e));
    if (rt.cur)
      se.setPosition(rt.cur->line, rt.cur->col);
    throw se;
  }
}

} // namespace

namespace {

// A new top-level run is refused while the run watch holds scripts; runScriptEvent and runEvent
// skip the script in that case instead.
void refuseWhileHeld() {
  if (detail::watchHolding())
    throw ScriptError(QStringLiteral("A script cannot start while another script runs"));
}

} // namespace

// Compiles on demand, then runs the main block in a context with no routine, whose with-stack base
// is the current depth. Returns false only on reset and throws on any other error.
bool ScriptEngine::execute() {
  refuseWhileHeld();
  if (!compiled_)
    compile();
  Runtime &rt = *rt_;
  return guardedRun(this, rt, [&] {
    Ctx c{&rt, nullptr, rt.withStack.size(), nullptr};
    detail::runStmt(rt.program->main.get(), c);
  });
}

bool ScriptEngine::runText(const QString &text) {
  setSource(text);
  compile();
  return execute();
}

// A routine entry without declared set counts as absent everywhere in this file.
bool ScriptEngine::hasRoutine(const QString &name) const {
  if (!compiled_ || !rt_->program)
    return false;
  const Routine *r = rt_->program->routineByName(name);
  return r && r->declared;
}

QStringList ScriptEngine::routineNames() const {
  QStringList out;
  if (rt_->program)
    for (const auto &r : rt_->program->routines)
      if (r->declared)
        out << r->name;
  return out;
}

// Returns 0 when there is no such declared routine.
int ScriptEngine::routineLine(const QString &name) const {
  return hasRoutine(name) ? rt_->program->routineByName(name)->line : 0;
}

// argsAfter receives the arguments as the routine left them; it is left untouched, and the result
// stays a default Value, if the run is reset or throws.
Value ScriptEngine::call(const QString &routine, const QList<Value> &args,
                         QList<Value> *argsAfter) {
  refuseWhileHeld();
  if (!compiled_)
    compile();
  Routine *r = rt_->program->routineByName(routine);
  if (!r || !r->declared)
    missingRoutine(routine);
  Value result;
  guardedRun(this, *rt_, [&] {
    QList<Value> after(args.size());
    result = detail::callRoutine(rt_.get(), r, args.constData(), static_cast<int>(args.size()),
                                 after.data());
    if (argsAfter)
      *argsAfter = after;
  });
  return result;
}

// Errors are reported rather than thrown. Returns false only when the compile or the call failed,
// and true when the event was skipped because scripts are held or because the routine does not
// exist.
bool ScriptEngine::runScriptEvent(const QString &routine, const QList<Value> &args) {
  if (scriptsHeld())
    return true; // raised while another script runs: not run
  if (!compiled_) {
    try {
      compile();
    } catch (const ScriptError &e) {
      reportError(e);
      return false;
    }
  }
  if (!hasRoutine(routine))
    return true;
  try {
    call(routine, args);
    return true;
  } catch (const ScriptError &e) {
    reportError(e);
    return false;
  }
}

// With no error handler set, the error is shown in a modal message box.
void ScriptEngine::reportError(const ScriptError &error) {
  emit errorReported(error.text(), error.line(), error.column());
  if (errorHandler_)
    errorHandler_(error);
  else
    vcl::messageDlg(error.text(), vcl::MessageType::Error, vcl::mbOK);
}

// ---- Events ------------------------------------------------------------------

ScriptEngine::Placement ScriptEngine::placementOfIndex(int routine) const {
  // The placement comes from the order of the calls in the body, after blank names are dropped.
  // Calls ["inherited", "Foo"] give BottomCall (the own handler first), ["Foo", "inherited"] give
  // TopCall, and no calls, or no inherited at either end, give ReplaceCall.
  const Routine *r = rt_->program->routines[static_cast<std::size_t>(routine)].get();
  std::vector<QString> calls;
  if (r->body)
    r->body->calls(calls);
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const QString &n) { return n.trimmed().isEmpty(); }),
              calls.end());
  if (calls.empty())
    return ReplaceCall;
  if (calls.front().toUpper() == QLatin1String("INHERITED"))
    return BottomCall;
  if (calls.back().toUpper() == QLatin1String("INHERITED"))
    return TopCall;
  return ReplaceCall;
}

ScriptEngine::Placement ScriptEngine::placementOf(const QString &routine) const {
  if (!hasRoutine(routine))
    missingRoutine(routine);
  return placementOfIndex(rt_->program->routineByName(routine)->index);
}

// Each non-blank line has the form "component, event, routine", and the routine part takes the
// rest of the line after the second comma. A missing routine throws and leaves later lines
// unbound, while a missing component only skips its line. Returns the count of bindings made.
int ScriptEngine::bindEvents(QObject *form, const QString &lines) {
  if (!compiled_)
    compile();
  int bound = 0;
  for (QString line : lines.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty())
      continue;
    const QString component = line.section(QLatin1Char(','), 0, 0).trimmed();
    const QString event = line.section(QLatin1Char(','), 1, 1).trimmed();
    const QString routine = line.section(QLatin1Char(','), 2).trimmed();
    if (!hasRoutine(routine))
      missingRoutine(routine);
    QObject *target = vcl::FindComponent(form, component);
    if (!target)
      continue;
    bindEvent(target, event, routine);
    ++bound;
  }
  installDispatcher(form);
  return bound;
}

void ScriptEngine::bindEvent(QObject *component, const QString &event, const QString &routine) {
  if (!compiled_)
    compile();
  const Routine *r = rt_->program->routineByName(routine);
  if (!r || !r->declared)
    missingRoutine(routine);
  // setByScript false lets compile() work out the placement again from the new body.
  rt_->storeBinding(component, event, r->index, placementOfIndex(r->index), false);
  vcl::connectEvent(component, event);
}

void ScriptEngine::unbindEvent(QObject *component, const QString &event) {
  rt_->storeBinding(component, event, -1, 0, false);
}

QList<ScriptEngine::Binding> ScriptEngine::bindings() const {
  QList<Binding> out;
  // Bindings whose component pointer is null are left out.
  for (const detail::EventBinding &b : rt_->bindings)
    if (b.component)
      out.append({b.component, b.event, b.routineName, static_cast<Placement>(b.placement),
                  b.setByScript});
  return out;
}

void ScriptEngine::installDispatcher(QObject *form) {
  if (!form)
    return;
  // The engine is captured weakly: once it is gone, the dispatcher only runs the component's own
  // handler and reports the event as not bound.
  QPointer<ScriptEngine> self(this);
  vcl::setEventDispatcher(form, [self](QObject *component, const QString &event,
                                       const vcl::OwnHandler &own, vcl::EventArgs &args) {
    if (!self)
      return own ? (own(), false) : false;
    QList<Value> values;
    for (const QVariant &v : args)
      values.append(Value::fromVariant(v));
    QList<Value> after;
    const bool bound = self->runEvent(component, event, own, values, &after);
    // Only as many arguments as both lists hold are written back, so a sender argument added by
    // runEvent to an empty list is never copied out.
    for (qsizetype i = 0; i < args.size() && i < after.size(); ++i)
      args[i] = after.at(i).toVariant();
    return bound;
  });
}

namespace {

const detail::EventBinding *findBinding(const Runtime &rt, QObject *component,
                                        const QString &event) {
  // Returns the first match; storeBinding keeps at most one binding per component and event.
  for (const detail::EventBinding &b : rt.bindings)
    if (b.component == component && b.event.compare(event, Qt::CaseInsensitive) == 0)
      return &b;
  return nullptr;
}

} // namespace

bool ScriptEngine::hasEvent(QObject *component, const QString &event) const {
  return findBinding(*rt_, component, event) != nullptr;
}

QString ScriptEngine::eventRoutine(QObject *component, const QString &event) const {
  const detail::EventBinding *b = findBinding(*rt_, component, event);
  return b ? rt_->program->routines[static_cast<std::size_t>(b->routine)]->name : QString();
}

// Returns true whenever a binding takes the event, even if the routine then fails, because that
// error is reported and not thrown.
bool ScriptEngine::runEvent(QObject *component, const QString &event,
                            const std::function<void()> &ownHandler, const QList<Value> &args,
                            QList<Value> *argsAfter) {
  const detail::EventBinding *b = findBinding(*rt_, component, event);
  // An event raised while another script runs gets its own handler only.
  if (!b || !rt_->program || scriptsHeld()) {
    if (ownHandler)
      ownHandler();
    return false;
  }
  // The index and the placement are copied out now, since the routine may rebind events and so
  // reshape the vector that b points into.
  const int routine = b->routine;
  const auto placement = static_cast<Placement>(b->placement);
  // Held as a QPointer, so a component destroyed before the call is passed as null.
  QPointer<QObject> sender(component);
  auto runRoutine = [&] {
    Routine *r = rt_->program->routines[static_cast<std::size_t>(routine)].get();
    QList<Value> a = args;
    // With no arguments given and a routine that takes parameters, the component is passed as the
    // first argument.
    if (a.isEmpty() && r->paramCount > 0)
      a << Value(sender.data());
    try {
      QList<Value> after(a.size());
      guardedRun(this, *rt_, [&] {
        detail::callRoutine(rt_.get(), r, a.constData(), static_cast<int>(a.size()), after.data());
      });
      if (argsAfter)
        *argsAfter = after;
    } catch (const ScriptError &e) {
      reportError(e);
    }
  };
  // TopCall runs the routine before the own handler, BottomCall runs it after, and ReplaceCall
  // runs only the routine.
  switch (placement) {
  case ReplaceCall:
    runRoutine();
    break;
  case TopCall:
    runRoutine();
    if (ownHandler)
      ownHandler();
    break;
  case BottomCall:
    if (ownHandler)
      ownHandler();
    runRoutine();
    break;
  }
  return true;
}

// With a signal text, a new EventRelay is connected to that Qt signal. Without one, the event goes
// through the component's relay and the dispatcher like any other bound event. Returns false when
// the component is null, the signal is not found or the connection fails.
bool ScriptEngine::connectSignal(QObject *component, const QString &event, const char *signal) {
  if (!component)
    return false;
  QMetaMethod sig;
  if (signal) {
    // Accepts SIGNAL() texts ("2clicked()") and plain signatures.
    QByteArray text(signal);
    if (!text.isEmpty() && text.at(0) >= '0' && text.at(0) <= '9')
      text.remove(0, 1);
    const int idx =
        component->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(text.constData()));
    if (idx >= 0)
      sig = component->metaObject()->method(idx);
  } else {
    // The component's one relay of the event, raised through the dispatcher.
    if (!vcl::connectEvent(component, event))
      return false;
    installDispatcher(scopeObject() ? scopeObject() : component);
    return true;
  }
  if (!sig.isValid())
    return false;
  auto *relay = new EventRelay(this, component, event);
  const QMetaMethod slot = relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()"));
  return static_cast<bool>(QObject::connect(component, sig, relay, slot));
}

// ---- Long runs -----------------------------------------------------------------

bool ScriptEngine::scriptsHeld() { return detail::watchHolding(); }

void ScriptEngine::stopRunningScripts() { detail::watchRequestStop(); }

QString ScriptEngine::stoppedMessage() { return detail::stoppedMessage(); }

bool ScriptEngine::eventFilter(QObject *watched, QEvent *event) {
  // While a run is active, close requests to the scope form are ignored, and its deferred deletion
  // is recorded and swallowed so that guardedRun can post it again when the last run ends.
  if (rt_->running && watched == rt_->scope) {
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::DeferredDelete) {
      rt_->scopeDeleteHeld = true;
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool ScriptEngine::event(QEvent *event) {
  // The engine's own deferred deletion is held back in the same way while it is running.
  if (rt_->running && event->type() == QEvent::DeferredDelete) {
    rt_->selfDeleteHeld = true;
    return true;
  }
  return QObject::event(event);
}

// ---- Debugger ----------------------------------------------------------------

QList<int> ScriptEngine::executableLines() const {
  QList<int> out;
  if (rt_->program)
    for (int l : rt_->program->lines)
      out << l;
  return out;
}

bool ScriptEngine::isExecutableLine(int line) const {
  return rt_->program && rt_->program->lines.count(line) > 0;
}

bool ScriptEngine::toggleBreakpoint(int line) {
  // Only executable lines accept a breakpoint; returns the new state.
  if (!isExecutableLine(line))
    return false;
  const bool on = !hasBreakpoint(line);
  setBreakpoint(line, on);
  return on;
}

void ScriptEngine::setBreakpoint(int line, bool on) {
  if (on)
    rt_->breakpoints.insert(line);
  else
    rt_->breakpoints.erase(line);
  rt_->updateHooked();
}

bool ScriptEngine::hasBreakpoint(int line) const { return rt_->breakpoints.count(line) > 0; }

QList<int> ScriptEngine::breakpoints() const {
  QList<int> out;
  for (int l : rt_->breakpoints)
    out << l;
  return out;
}

bool ScriptEngine::isRunning() const { return rt_->running > 0; }

bool ScriptEngine::isPaused() const { return rt_->paused; }

int ScriptEngine::currentLine() const {
  if (rt_->paused)
    return rt_->pausedLine;
  // Returns 0 when no script is running.
  return rt_->running && rt_->cur ? rt_->cur->line : 0;
}

void ScriptEngine::setLiveDebugging(bool on) {
  rt_->liveDebug = on;
  rt_->updateHooked();
}

// Sets a step mode before a fresh run, so that Into pauses at the first statement. stepDepth 0
// makes Over stop only at depth 0 or shallower. Errors are reported, not thrown.
bool ScriptEngine::startRun(int stepMode, int line) {
  rt_->step = static_cast<StepMode>(stepMode);
  rt_->stepDepth = 0;
  rt_->targetLine = line;
  rt_->updateHooked();
  try {
    return execute();
  } catch (const ScriptError &e) {
    reportError(e);
    return false;
  }
}

namespace {

void resumeFromPause(Runtime &rt) {
  rt.updateHooked();
  // resumeRequested covers a resume given from a slot of the paused signal before the loop starts;
  // otherwise quit ends the nested loop.
  rt.resumeRequested = true;
  if (rt.pauseLoop)
    rt.pauseLoop->quit();
}

} // namespace

void ScriptEngine::pause() {
  if (!isRunning() || rt_->paused)
    return;
  // Pausing is a step mode: the running script stops at its next hooked statement, not at once.
  rt_->step = StepMode::Pause;
  rt_->updateHooked();
}

void ScriptEngine::resume() {
  if (!isRunning()) {
    startRun(static_cast<int>(StepMode::None), 0);
    return;
  }
  if (!rt_->paused)
    return;
  rt_->step = StepMode::None;
  resumeFromPause(*rt_);
}

void ScriptEngine::stepOver() {
  if (!isRunning()) {
    startRun(static_cast<int>(StepMode::Over), 0);
    return;
  }
  if (!rt_->paused)
    return;
  rt_->step = StepMode::Over;
  // Recording the current depth makes the next stop come at this depth or shallower, so calls are
  // stepped over.
  rt_->stepDepth = rt_->depth;
  resumeFromPause(*rt_);
}

void ScriptEngine::stepInto() {
  if (!isRunning()) {
    startRun(static_cast<int>(StepMode::Into), 0);
    return;
  }
  if (!rt_->paused)
    return;
  rt_->step = StepMode::Into;
  resumeFromPause(*rt_);
}

void ScriptEngine::runToLine(int line) {
  if (!isRunning()) {
    startRun(static_cast<int>(StepMode::ToLine), line);
    return;
  }
  if (!rt_->paused)
    return;
  rt_->step = StepMode::ToLine;
  rt_->targetLine = line;
  resumeFromPause(*rt_);
}

void ScriptEngine::runUntilReturn() {
  // Only takes effect while paused; unlike the other step commands, it never starts a fresh run.
  if (!rt_->paused)
    return;
  rt_->step = StepMode::Return;
  rt_->stepDepth = rt_->depth;
  resumeFromPause(*rt_);
}

void ScriptEngine::reset() {
  if (!isRunning())
    return;
  // onStatement turns the flag into a Reset error; if the script is paused, the nested loop is
  // quit so that the error is thrown from the pause point.
  rt_->resetRequested = true;
  rt_->step = StepMode::None;
  resumeFromPause(*rt_);
}

Value ScriptEngine::evaluate(const QString &expression) {
  if (!compiled_)
    compile();
  Runtime &rt = *rt_;
  rt.ensureStack();
  const bool paused = rt.paused;
  // While paused, the expression sees the paused routine's locals and the with-objects entered
  // above its context's base; for example, a with-stack of 5 with withBase 3 gives 2 of them.
  // Otherwise it sees only the globals and no with-objects.
  Ctx c = paused ? rt.pausedCtx : Ctx{&rt, nullptr, rt.withStack.size(), nullptr};
  const int withCount = paused ? static_cast<int>(rt.withStack.size() - c.withBase) : 0;
  detail::ExprPtr e = detail::compileExpression(rt, *rt.program, c.routine, withCount, expression);
  const bool wasEvaluating = rt.evaluating;
  // evaluating turns off the debugger hook and the watch check for the length of the evaluation,
  // and Restore puts back the earlier value even on exceptions, so nested evaluations stay
  // correct.
  rt.evaluating = true;
  struct Restore {
    Runtime &rt;
    bool was;
    ~Restore() { rt.evaluating = was; }
  } restore{rt, wasEvaluating};
  try {
    return e->eval(c);
  } catch (const ScriptError &) {
    throw;
  } catch (const std::exception &ex) {
    throw ScriptError(vcl::exceptionMessage(ex));
  }
}

// Returns an empty string when evaluating or converting fails or the text is empty. Otherwise 42
// gives "value = 42: integer", and an array holding 1 and 2 gives "value = [1, 2]: array".
QString ScriptEngine::evaluateHint(const QString &expression) {
  Value v;
  try {
    v = evaluate(expression);
  } catch (const ScriptError &) {
    return {};
  }
  QString text;
  QString type;
  switch (v.type()) {
  case Type::Int:
    type = QStringLiteral(": integer");
    break;
  case Type::Float:
    type = QStringLiteral(": double");
    break;
  case Type::Date:
    type = QStringLiteral(": TDateTime");
    break;
  case Type::Bool:
    type = QStringLiteral(": boolean");
    break;
  case Type::String:
    type = QStringLiteral(": string");
    break;
  case Type::Array:
    type = QStringLiteral(": array");
    break;
  default:
    break;
  }
  if (v.isArray()) {
    QStringList parts;
    for (const Value &e : v.rawArray()->items)
      parts << e.toString();
    text = QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
  } else {
    try {
      text = v.toString();
    } catch (const ScriptError &) {
      return {};
    }
  }
  if (text.isEmpty())
    return {};
  return QStringLiteral("value = ") + text + type;
}

int ScriptEngine::declareRoutine(const QString &name) {
  if (!compiled_)
    compile();
  // An existing routine is left alone, and its line is returned.
  if (hasRoutine(name))
    return routineLine(name);
  const QString text = QStringLiteral("procedure %1;\nbegin\nend;\n\n").arg(name);
  QString src = source_;
  const int at = rt_->program->mainOffset;
  // The empty procedure goes before the main block when its offset is known, otherwise at the end
  // after a blank line. Recompiling then clears the globals, and it throws if a script is running.
  if (at >= 0) {
    src.insert(at, text);
  } else {
    if (!src.isEmpty() && !src.endsWith(QLatin1Char('\n')))
      src += QLatin1Char('\n');
    src += QLatin1Char('\n') + text;
  }
  setSource(src);
  compile();
  return routineLine(name);
}

} // namespace script

#include "engine.moc"
