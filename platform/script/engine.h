#pragma once
// The engine that compiles and runs the program's Pascal-syntax scripts (form
// scripts, menu commands), binds script routines to component events and
// offers the debugging operations of the script editor.
//
//   script::ScriptEngine engine;
//   engine.addObject("FSDM", fsdm);            // objects the script may use
//   engine.addFunction("Confirm", 1, 1, ...);  // host routines
//   engine.setScopeObject(form);               // the form's components by name
//   engine.setSource(text);
//   engine.compile();                          // throws ScriptError
//   engine.execute();                          // runs the main block
//   engine.bindEvents(form, "BtnPost,OnClick,BtnPostClick");
//   engine.runEvent(btn, "OnClick", [&] { form->BtnPostClick(); });
//
// All of it runs in the GUI thread.

#include "platform/script/scripterror.h"
#include "platform/script/value.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace script {

namespace detail {
struct Runtime;
}

class ScriptEngine;

// The arguments of a host routine. A var argument is reached with var().
struct CallArgs {
  Value *values;
  int count;
  ScriptEngine *engine;
  int size() const { return count; }
  const Value &operator[](int i) const {
    const Value &v = values[i];
    return v.type() == Type::Ref ? *v.rawRef() : v;
  }
  Value &var(int i) const { return *values[i].rawRef(); }
};

using HostFunction = std::function<Value(CallArgs &)>;

class ScriptEngine : public QObject {
  Q_OBJECT
public:
  // Where a bound routine runs relative to the component's own handler.
  enum Placement {
    ReplaceCall, // instead of it
    TopCall,     // before it (the routine's last call is "inherited")
    BottomCall,  // after it (the routine's first call is "inherited")
  };
  Q_ENUM(Placement)

  explicit ScriptEngine(QObject *parent = nullptr);
  ~ScriptEngine() override;

  // ---- What scripts can reach ---------------------------------------------
  // An object by name (case ignored); its named components are its members.
  // Registering a name again replaces the object.
  void addObject(const QString &name, QObject *object);
  // The object whose components and properties the script names directly
  // (the form of a form script); Self names the object itself.
  void setScopeObject(QObject *scope);
  QObject *scopeObject() const;
  // A host routine; maxArgs -1 takes any number. Bit i of varMask makes
  // argument i a var argument. Replaces a library routine of the same name.
  void addFunction(const QString &name, int minArgs, int maxArgs, HostFunction fn,
                   unsigned varMask = 0);
  // A class scripts create with Name.Create(owner) (TStringList is built in;
  // other names go to the component model's class registry). An object made
  // without an owner is freed by its Free or with the engine.
  void addClass(const QString &name, std::function<QObject *(QObject *owner)> factory);
  // Where print writes (the editor's console); also the printed signal.
  void setPrintHandler(std::function<void(const QString &)> handler);
  // Where errors of event routines go; by default the prompt service's error box.
  void setErrorHandler(std::function<void(const ScriptError &)> handler);
  // ---- Source and running ------------------------------------------------
  void setSource(const QString &source);
  QString source() const;
  // Compiles the source; throws ScriptError (Kind::Compile) with line and column.
  // Event bindings stay with routines of the same name (all are dropped when
  // the source does not compile); breakpoints stay on executable lines.
  void compile();
  bool isCompiled() const;
  // Runs the main block (compiling first when needed). Returns false when the
  // debugger reset the run; throws ScriptError on a compile or run-time error.
  bool execute();
  // setSource, compile and execute.
  bool runText(const QString &text);

  bool hasRoutine(const QString &name) const;
  QStringList routineNames() const;
  // 1-based line of the routine's declaration; 0 when the script lacks it.
  int routineLine(const QString &name) const;
  // Calls a routine; throws ScriptError ("Subroutine '%s' does not exist in
  // script" for a name the script does not declare). argsAfter, when given,
  // receives the arguments with the values the routine gave its var parameters.
  Value call(const QString &routine, const QList<Value> &args = {},
             QList<Value> *argsAfter = nullptr);
  // Calls the routine when the script declares it; an error is reported and
  // swallowed. Returns false only when the routine failed.
  bool runScriptEvent(const QString &routine, const QList<Value> &args = {});
  // Passes an error to the error handler.
  void reportError(const ScriptError &error);

  // ---- Events --------------------------------------------------------------
  // Binds "component,event,routine" lines (CR LF or LF separated) on the
  // form's components. Throws ScriptError for a routine the script lacks; the
  // lines after it are not bound. Lines naming a missing component are
  // skipped. Returns the number of bindings made.
  int bindEvents(QObject *form, const QString &lines);
  // Binds one event; throws ScriptError for a routine the script lacks. The
  // component's relay is made (vcl::connectEvent), so its signal raises it
  // once the form's dispatcher is installed (bindEvents does that).
  void bindEvent(QObject *component, const QString &event, const QString &routine);
  void unbindEvent(QObject *component, const QString &event);
  struct Binding {
    QObject *component;
    QString event; // as it was bound
    QString routine;
    Placement placement;
    bool setByScript = false; // made by a running script (Obj.OnEvent := @Routine)
  };
  QList<Binding> bindings() const;
  // Makes this engine the dispatcher of the form's events (vcl::RaiseEvent).
  void installDispatcher(QObject *form);
  // Where the routine runs relative to the own handler (first/last call).
  Placement placementOf(const QString &routine) const;
  bool hasEvent(QObject *component, const QString &event) const;
  QString eventRoutine(QObject *component, const QString &event) const;
  // Raises a component's event: the bound routine before, after or instead
  // of ownHandler; only ownHandler when nothing is bound. Errors of the
  // routine are reported and never leave this call (the own handler still
  // runs). args go to the routine's parameters; a routine with parameters
  // gets the component as its first one when args is empty (Sender).
  // Returns whether a routine was bound. argsAfter as for call() (an event's
  // var parameters, such as a key the routine changed).
  bool runEvent(QObject *component, const QString &event,
                const std::function<void()> &ownHandler = {}, const QList<Value> &args = {},
                QList<Value> *argsAfter = nullptr);
  // Lets a Qt signal of the component raise the event (for components
  // without an own handler). signal is a SIGNAL() text; null chooses the
  // usual one (OnClick: clicked()/triggered(), OnChange: textChanged/
  // currentIndexChanged/valueChanged/toggled, OnDblClick: doubleClicked).
  bool connectSignal(QObject *component, const QString &event, const char *signal = nullptr);
  // ---- Debugger ------------------------------------------------------------
  QList<int> executableLines() const;
  bool isExecutableLine(int line) const;
  // Toggles a breakpoint on an executable line; returns whether one is set now.
  bool toggleBreakpoint(int line);
  void setBreakpoint(int line, bool on);
  bool hasBreakpoint(int line) const;
  QList<int> breakpoints() const;
  bool isRunning() const;
  bool isPaused() const;
  // The line of the statement running (or paused at); 0 when not running.
  int currentLine() const;
  // While on, the engine lets the event loop run now and then during a run,
  // so that a Pause from the window is seen.
  void setLiveDebugging(bool on);
  // Commands. Started while not running, stepOver/stepInto/runToLine run the
  // script from its main block (pausing at the first statement, or at the
  // line); errors of such a run are reported. While paused, they go on from
  // the paused statement. Pausing runs a nested event loop.
  void pause();
  void resume();
  void stepOver();
  void stepInto();
  void runToLine(int line);
  void runUntilReturn();
  void reset();
  // Evaluates an expression in the paused frame (its locals and parameters),
  // or over the globals when not paused. Throws ScriptError.
  Value evaluate(const QString &expression);
  // "value: type" as the editor's hints show it ("" when it fails or is empty).
  QString evaluateHint(const QString &expression);

  // ---- Long runs -----------------------------------------------------------
  // Every thousand statements or so a run looks at the clock; every few
  // milliseconds of running it lets the event loop run a round (timers,
  // sockets, ports), holding user input back. After a second a small
  // application-modal window offers a stop button (Ctrl+Break, Esc). A stop
  // raises stoppedMessage() in every running script (try/except does not
  // catch it). While a round runs, script events raised by it are not run
  // (only the component's own handler), call() and execute() refuse to
  // start, and the form of a running script is neither closed nor freed
  // (a deletion is done when the run ends).
  static bool scriptsHeld();
  static void stopRunningScripts();
  static QString stoppedMessage();

  // ---- Editor helper -------------------------------------------------------
  // Adds an empty "procedure Name;" to the source when it lacks the routine
  // (before the main block, else at the end) and recompiles; returns the
  // routine's line.
  int declareRoutine(const QString &name);

signals:
  void paused(int line);
  void runningChanged(bool running);
  void printed(const QString &text);
  // Every error passed to reportError.
  void errorReported(const QString &text, int line, int column);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;

private:
  friend struct detail::Runtime;
  void installLibrary();
  bool startRun(int stepMode, int line);
  Placement placementOfIndex(int routine) const;

  std::unique_ptr<detail::Runtime> rt_;
  QString source_;
  bool compiled_ = false;
  std::function<void(const QString &)> printHandler_;
  std::function<void(const ScriptError &)> errorHandler_;
};

} // namespace script
