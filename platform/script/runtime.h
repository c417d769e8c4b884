#pragma once
// Inside of the script engine: the compiled node tree and the state that runs
// it. Names are resolved to slots while compiling; running walks the tree.

#include "platform/script/runwatch.h"
#include "platform/script/scripterror.h"
#include "platform/script/value.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QEventLoop;

namespace script {
class ScriptEngine;
struct CallArgs;
} // namespace script

namespace script::detail {

struct Runtime;
struct Routine;

enum class Flow { Normal, Break, Continue, Exit };

// The frame a piece of code runs in.
struct Ctx {
  Runtime *rt;
  Value *fp;            // first slot of the current routine's frame
  std::size_t withBase; // first entry of this frame on the with-stack
  Routine *routine;     // nullptr for the main block
};

struct Node {
  int line = 0;
  int col = 0;
  Node() = default;
  Node(const Node &) = delete;
  Node &operator=(const Node &) = delete;
  virtual ~Node() = default;
};

struct Expr : Node {
  virtual Value eval(Ctx &c) = 0;
  // The value as a condition (if, while, until).
  virtual bool test(Ctx &c) {
    const Value v = eval(c);
    return v.type() == Type::Bool ? v.rawBool() : v.toBool();
  }
  // The variable's address when the expression denotes a variable.
  virtual Value *ref(Ctx &) { return nullptr; }
  virtual bool isLValue() const { return false; }
  virtual void assign(Ctx &c, const Value &v);
  // Names of the calls made, in the order they run (for event placement).
  virtual void calls(std::vector<QString> &) const {}
};
using ExprPtr = std::unique_ptr<Expr>;

struct Stmt : Node {
  bool hookable = true; // compound statements do not stop the debugger
  virtual Flow exec(Ctx &c) = 0;
  virtual void calls(std::vector<QString> &) const {}
};
using StmtPtr = std::unique_ptr<Stmt>;

// Declared type of a variable: gives its initial value.
struct TypeSpec {
  enum Kind { Variant, Int, Float, Date, String, Bool, StaticArray, DynArray } kind = Variant;
  std::int64_t low = 0;
  std::int64_t high = -1;
  const TypeSpec *elem = nullptr;
  Value makeDefault() const;
};

struct LocalSym {
  int slot = -1;
  bool isVarParam = false;
  bool isConst = false;
  Value constValue;
};

struct Routine {
  QString name;
  int index = 0;
  bool isFunction = false;
  bool declared = false; // body compiled
  int paramCount = 0;
  int requiredParams = 0;
  std::vector<char> varParam;
  bool hasVarParams = false;   // any varParam set: calls take the general path
  std::vector<Value> defaults; // for params from requiredParams on
  int frameSize = 0;
  int resultSlot = -1;
  std::vector<const TypeSpec *> slotTypes;
  // Typed locals past the parameters: those starting at a plain value
  // (Integer 0, False, ...) are copied from here, the rest (strings, arrays)
  // get a fresh default at every call.
  std::vector<std::pair<int, Value>> plainLocals;
  std::vector<int> typedLocals;
  QHash<QString, LocalSym> symbols; // upper-cased names
  std::unique_ptr<Stmt> body;
  int line = 0;
  int endLine = 0;
};

// A library or host routine.
struct Builtin {
  QString name;
  int minArgs = 0;
  int maxArgs = 0; // -1: any number
  unsigned varMask = 0;
  std::function<Value(CallArgs &)> fn;
};

struct HostObject {
  QString name;
  QPointer<QObject> object;
};

struct Program {
  std::vector<std::unique_ptr<Routine>> routines;
  QHash<QString, int> routineIndex;
  std::unique_ptr<Stmt> main;
  int globalCount = 0;
  std::vector<const TypeSpec *> globalTypes;
  QHash<QString, LocalSym> globals;
  std::vector<std::unique_ptr<TypeSpec>> types;
  std::set<int> lines;
  int mainOffset = -1; // source offset of the main block, for adding routines
  Routine *routineByName(const QString &name) const {
    auto it = routineIndex.constFind(name.toUpper());
    return it == routineIndex.cend() ? nullptr : routines[static_cast<std::size_t>(*it)].get();
  }
};

enum class StepMode { None, Into, Over, Return, ToLine, Pause };

struct EventBinding {
  QPointer<QObject> component;
  QString event; // as the binding spelled it; compared without case
  QString routineName;
  int routine = -1;
  int placement = 0;        // ScriptEngine::Placement
  bool setByScript = false; // Obj.OnEvent := @Routine: always after the own handler
};

struct Runtime {
  ScriptEngine *engine = nullptr;
  std::unique_ptr<Program> program;
  std::vector<Value> globals;
  std::unique_ptr<Value[]> stack;
  Value *sp = nullptr;
  Value *stackEnd = nullptr;
  int depth = 0;
  int maxDepth = 1000;
  Stmt *cur = nullptr;
  std::vector<Value> withStack;

  std::vector<std::unique_ptr<Builtin>> builtins;
  QHash<QString, int> builtinIndex;
  QHash<QString, Value> constants; // library constants (mrYes, mtConfirmation, ...)
  // Classes scripts create with Name.Create(owner); the class registry of the
  // component model serves names not found here.
  QHash<QString, std::function<QObject *(QObject *owner)>> classes;
  std::vector<QPointer<QObject>> created; // created without an owner: freed by Free or the engine
  std::vector<HostObject> hostObjects;
  QHash<QString, int> hostIndex;
  QPointer<QObject> scope;

  // Debugger.
  bool hooked = false; // true while anything needs the statement hook
  bool slow = false;   // every statement takes the slow path: hooked or in a stop's grace
  int stopGrace = 0;   // statements a stopped run still gets (its finally blocks)
  std::set<int> breakpoints;
  StepMode step = StepMode::None;
  int stepDepth = 0;
  int targetLine = 0;
  bool paused = false;
  bool resetRequested = false;
  bool resumeRequested = false;
  int pausedLine = 0;
  Ctx pausedCtx{nullptr, nullptr, 0, nullptr};
  QEventLoop *pauseLoop = nullptr;
  int running = 0; // nesting of runs
  unsigned hookCounter = 0;
  bool liveDebug = false;

  bool evaluating = false;           // the debugger evaluates: no stops
  std::vector<ScriptError> handling; // exceptions whose except block runs

  std::vector<EventBinding> bindings;
  // Deletions asked for while a run was going on, done when it ends.
  bool scopeDeleteHeld = false;
  bool selfDeleteHeld = false;

  bool everyRaised = false; // this engine's kEveryStatement is in watchDue

  ~Runtime() {
    if (everyRaised)
      watchEveryStatement(false);
  }
  // Called whenever any of the debugger's state, stopGrace or running changes.
  void updateHooked() {
    hooked = liveDebug || !breakpoints.empty() || step != StepMode::None || resetRequested;
    slow = hooked || stopGrace > 0;
    // Only a running engine slows the statements down.
    if (const bool every = slow && running > 0; every != everyRaised) {
      everyRaised = every;
      watchEveryStatement(every);
    }
  }
  // Every statement while some running engine is slow, else when the watch is due.
  void slowPath(Stmt *s, Ctx &c);
  void onStatement(Stmt *s, Ctx &c);
  // Obj.OnEvent := @Routine runs the routine after the component's own
  // handler; := nil gives the event back to that handler alone.
  void setScriptEvent(QObject *component, const QString &event, const Value &routine);
  // Replaces the binding of the component's event (routine -1 only removes it).
  void storeBinding(QObject *component, const QString &event, int routine, int placement,
                    bool setByScript);
  void print(const QString &text);
  void ensureStack();
};

// A statement is reached: the debugger's hook and the stop check look at it
// now and then, both through the one word watchDue.
inline void reach(Stmt *s, Ctx &c) {
  Runtime *rt = c.rt;
  rt->cur = s;
#ifdef SANTRAL_SCRIPT_NO_STOP_CHECK // measuring the check's cost: the debugger's test alone
  if (rt->slow) [[unlikely]]
#else
  if (watchDue.load(std::memory_order_relaxed)) [[unlikely]]
#endif
    rt->slowPath(s, c);
}

inline Flow runStmt(Stmt *s, Ctx &c) {
  if (s->hookable)
    reach(s, c);
  return s->exec(c);
}

[[noreturn]] void fail(const QString &message, const char *className = "Exception");

// Calls a script routine with values (host calls, events); argsAfter, when
// given, receives the arguments as the routine left its var parameters.
Value callRoutine(Runtime *rt, Routine *r, const Value *args, int nargs,
                  Value *argsAfter = nullptr);

} // namespace script::detail
