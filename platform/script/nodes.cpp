/*
 * Runs the script's syntax tree: evaluation and assignment of expressions, execution of
 * statements, and the calls() walkers that list the routine, builtin and host member names a node
 * may call. Script routines run in frames cut from the Runtime's value stack between sp and
 * stackEnd. FrameGuard restores sp, depth, withStack and cur when a call ends, whether normally or
 * by an exception. Host objects are reached through host::get, call and set, each wrapped in
 * guardHost. Runtime errors are ScriptError exceptions: call sites stamp a line and column onto
 * errors that lack one, and try/except, try/finally, raise and with cooperate through
 * Runtime::handling and withStack.
 */
#include "platform/script/nodes.h"

#include "platform/script/engine.h"
#include "platform/vcl/component.h"

#include <QMetaClassInfo>

#include <algorithm>

namespace script::detail {

// The className given here is what except handlers and 'is' compare against.
[[noreturn]] void fail(const QString &message, const char *className) {
  throw ScriptError(message, ScriptError::Kind::Runtime, QLatin1String(className));
}

// Generic assignment through ref(); an expression with no storage of its own returns null from ref
// and is rejected here.
void Expr::assign(Ctx &c, const Value &v) {
  Value *p = ref(c);
  if (!p)
    fail(QStringLiteral("Left side cannot be assigned to"));
  *p = v;
}

Value TypeSpec::makeDefault() const {
  switch (kind) {
  case Variant:
    return {};
  case Int:
    return Value(std::int64_t{0});
  case Float:
    return Value(0.0);
  case Date:
    return Value::date(0);
  case String:
    return Value(QString());
  case Bool:
    return Value(false);
  case StaticArray: {
    std::vector<Value> items;
    // A static array spans low..high inclusive. For example, low 1 and high 3 give three defaulted
    // elements indexed from 1; high below low gives an empty array.
    const std::int64_t n = high >= low ? high - low + 1 : 0;
    items.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
      items.push_back(elem ? elem->makeDefault() : Value());
    return Value::array(low, std::move(items));
  }
  case DynArray:
    return Value::array(0, {});
  }
  return {};
}

namespace {

void collect(const std::vector<ExprPtr> &list, std::vector<QString> &out) {
  for (const ExprPtr &e : list)
    e->calls(out);
}

void collect(const std::vector<SetElement> &list, std::vector<QString> &out) {
  for (const SetElement &e : list) {
    e.low->calls(out);
    if (e.high)
      e.high->calls(out);
  }
}

// Takes a routine's frame from the value stack and gives it back when the
// call ends, also by an exception; the frame's slots are nil on both ends.
struct FrameGuard {
  Runtime *rt;
  Value *base;
  Value *top;
  Stmt *savedCur;
  int savedDepth;
  std::size_t savedWith;
  bool returned = false; // set when the body ended without an error
  FrameGuard(Runtime *r, Value *b, Value *t)
      : rt(r), base(b), top(t), savedCur(r->cur), savedDepth(r->depth),
        savedWith(r->withStack.size()) {
    // Moving sp to the frame's top before any argument is evaluated makes nested calls in argument
    // expressions build their frames above this one.
    rt->sp = top;
  }
  FrameGuard(const FrameGuard &) = delete;
  FrameGuard &operator=(const FrameGuard &) = delete;
  ~FrameGuard() {
    // Nils every slot so that values held by the frame are released and the next call finds the
    // slots nil again.
    for (Value *p = base; p < top; ++p)
      *p = Value();
    rt->sp = base;
    rt->depth = savedDepth;
    // Drops with entries pushed during the call that were left behind by an exception.
    if (rt->withStack.size() > savedWith)
      rt->withStack.resize(savedWith);
    // While an error unwinds, cur keeps the statement that raised it.
    if (returned)
      rt->cur = savedCur;
  }
  // Runs the routine's body in the frame and takes its result.
  Value run(Routine *r) {
    ++rt->depth;
    // withBase is set to the with stack's size at call time, so with-names in the body see only
    // the with statements of this call.
    Ctx inner{rt, base, savedWith, r};
    runStmt(r->body.get(), inner);
    returned = true;
    // The result is moved out before the destructor nils the frame.
    return r->resultSlot >= 0 ? std::move(base[r->resultSlot]) : Value();
  }
};

[[noreturn, gnu::noinline, gnu::cold]] void stackOverflow() {
  fail(QStringLiteral("Stack overflow"), "EStackOverflow");
}

// The frame of a call from base on, after the stack's bounds are checked.
inline Value *frameFor(Runtime *rt, Routine *r) {
  Value *base = rt->sp;
  // Fails when the call depth reaches maxDepth or the frame would run past stackEnd. sp itself is
  // moved later by FrameGuard.
  if (rt->depth >= rt->maxDepth || base + r->frameSize > rt->stackEnd) [[unlikely]]
    stackOverflow();
  return base;
}

// Starts the frame's slots past the arguments given; they are nil here.
inline void initLocals(Routine *r, Value *base, int given) {
  // Missing optional parameters take defaults counted from the first optional one. For example,
  // with paramCount 3, requiredParams 1 and 2 arguments given, base[2] gets defaults[1].
  for (int i = given; i < r->paramCount; ++i)
    [[unlikely]] base[i] = r->defaults[static_cast<std::size_t>(i - r->requiredParams)];
  for (const auto &[slot, start] : r->plainLocals)
    ::new (base + slot) Value(start);
  for (const int i : r->typedLocals)
    [[unlikely]] base[i] = r->slotTypes[static_cast<std::size_t>(i)]->makeDefault();
}

std::int64_t indexOf(const Value &v) {
  if (v.isInt())
    return v.rawInt();
  // A one-character string indexes by its code unit, so 'A' gives 65; other values go through
  // toInt.
  if (v.isString() && v.rawString().size() == 1)
    return v.rawString().at(0).unicode();
  return v.toInt();
}

bool inElement(Ctx &c, const SetElement &e, const Value &v) {
  const Value lo = e.low->eval(c);
  if (!e.high)
    return valuesEqual(v, lo);
  const Value hi = e.high->eval(c);
  // Ranges are inclusive at both ends: 3 is in 1..3.
  return compareValues(v, lo) >= 0 && compareValues(v, hi) <= 0;
}

bool errorMatches(const ScriptError &e, const QString &cls) {
  // A handler for Exception catches every error; any other name must equal the error's class name,
  // ignoring case, with no base-class matching.
  return cls.compare(QLatin1String("Exception"), Qt::CaseInsensitive) == 0 ||
         cls.compare(e.className(), Qt::CaseInsensitive) == 0;
}

} // namespace

// Entry point for calls that start outside a script expression. Extra arguments are dropped, and
// required parameters with no argument stay nil unless they are var parameters.
Value callRoutine(Runtime *rt, Routine *r, const Value *args, int nargs, Value *argsAfter) {
  if (!r->declared)
    fail(QStringLiteral("Subroutine '%1' does not exist in script").arg(r->name));
  if (nargs > r->paramCount)
    nargs = r->paramCount;
  // Var parameters of a host call get variables of their own, filled with the
  // values given.
  std::vector<Value> temps(static_cast<std::size_t>(r->paramCount));
  Value *base = frameFor(rt, r);
  FrameGuard g(rt, base, base + r->frameSize);
  for (int i = 0; i < std::max(nargs, r->requiredParams); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (r->varParam[k]) {
      if (i < nargs)
        temps[k] = args[i];
      base[i] = Value::ref(&temps[k]);
    } else if (i < nargs) {
      base[i] = args[i];
    }
  }
  initLocals(r, base, std::max(nargs, r->requiredParams));
  Value result = g.run(r);
  // Each var parameter reports its final value. For example, if the routine sets a var parameter
  // to 5, argsAfter[i] becomes 5; every other parameter gets a copy of its argument.
  if (argsAfter)
    for (int i = 0; i < nargs; ++i)
      argsAfter[i] =
          r->varParam[static_cast<std::size_t>(i)] ? temps[static_cast<std::size_t>(i)] : args[i];
  return result;
}

namespace {

// One argument: a var parameter gets the variable's address, others the value.
void evalArg(Ctx &c, Expr &arg, bool byRef, Value &out) {
  // A var parameter needs storage, so an argument like a literal or a call result fails with
  // "Variable required".
  if (byRef) {
    Value *p = arg.ref(c);
    if (!p)
      fail(QStringLiteral("Variable required"));
    out = Value::ref(p);
  } else {
    out = arg.eval(c);
  }
}

} // namespace

void evalArgs(Ctx &c, const std::vector<ExprPtr> &args, unsigned varMask, Value *out) {
  for (std::size_t i = 0; i < args.size(); ++i)
    evalArg(c, *args[i], i < 32 && (varMask & (1u << i)), out[i]);
}

Value memberOfError(const Value &err, const QString &name) {
  if (name.compare(QLatin1String("Message"), Qt::CaseInsensitive) == 0)
    return Value(err.rawError()->message);
  if (name.compare(QLatin1String("ClassName"), Qt::CaseInsensitive) == 0)
    return Value(err.rawError()->className);
  fail(QStringLiteral("Unknown member '%1' of an exception").arg(name));
}

Value indexValue(const Value &base0, const Value *idx, int n) {
  // Follows one level of reference. Each index then applies to the result of the previous one, and
  // elements are copied, not addressed.
  Value cur = base0.type() == Type::Ref ? *base0.rawRef() : base0;
  for (int k = 0; k < n; ++k) {
    const std::int64_t i = indexOf(idx[k]);
    if (cur.isArray()) {
      const ArrayBox *a = cur.rawArray();
      // The offset is taken from the array's low bound: with low 1, index 3 reads items[2].
      const std::int64_t at = i - a->low;
      if (at < 0 || at >= static_cast<std::int64_t>(a->items.size()))
        fail(QStringLiteral("Index out of bounds (%1)").arg(i), "ERangeError");
      Value next = a->items[static_cast<std::size_t>(at)];
      cur = std::move(next);
    } else if (cur.isString()) {
      const QString &s = cur.rawString();
      // String indexes are 1-based and yield a one-character string.
      if (i < 1 || i > s.size())
        fail(QStringLiteral("Index out of bounds (%1)").arg(i), "ERangeError");
      cur = Value(QString(s.at(i - 1)));
    } else if (cur.isObject() && cur.rawObject()) {
      // An object indexed: its default property (Q_CLASSINFO "DefaultProperty").
      QObject *o = cur.rawObject();
      const QMetaObject *mo = o->metaObject();
      const int ci = mo->indexOfClassInfo("DefaultProperty");
      if (ci < 0)
        fail(QStringLiteral("Array type required"));
      host::MemberCache cache;
      const QString name = QLatin1String(mo->classInfo(ci).value());
      // The default property is called with this single index. Any further indexes apply to what
      // it returns.
      cur = guardHost([&] { return host::call(o, name, idx + k, 1, cache); });
    } else {
      fail(QStringLiteral("Array type required"));
    }
  }
  return cur;
}

// ---- Expressions ---------------------------------------------------------

Value HostObjectExpr::evalHere(Ctx &c) {
  const HostObject &h = c.rt->hostObjects[index];
  if (!h.object)
    fail(QStringLiteral("Object '%1' is not available").arg(h.name));
  // The Value is rebuilt only when the host object's pointer differs from the one cached last
  // time.
  if (!cached.isObject() || cached.rawObject() != h.object)
    cached = Value(h.object.data());
  return cached;
}

Value ScopeChildExpr::evalHere(Ctx &c) {
  // Looked up by name once; the lookup is repeated only after the cached pointer reads null.
  if (!cached)
    cached = vcl::FindComponent(c.rt->scope, name);
  if (!cached)
    fail(QStringLiteral("Component '%1' is not available").arg(name));
  if (!value.isObject() || value.rawObject() != cached)
    value = Value(cached.data());
  return value;
}

Value ScopeObjectExpr::evalHere(Ctx &c) {
  if (!c.rt->scope)
    fail(QStringLiteral("The script's form is not available"));
  return Value(c.rt->scope.data());
}

Value ArrayLitExpr::evalHere(Ctx &c) {
  std::vector<Value> items;
  items.reserve(elems.size());
  for (const SetElement &e : elems) {
    Value lo = e.low->eval(c);
    if (!e.high) {
      items.push_back(std::move(lo));
      continue;
    }
    const Value hi = e.high->eval(c);
    const bool chars = lo.isString();
    const std::int64_t from = indexOf(lo);
    const std::int64_t to = indexOf(hi);
    // A range like 1..3 expands to 1, 2, 3, and 'a'..'c' to three one-character strings. A
    // reversed range adds nothing, and a span over 65536 is rejected. The built array starts at
    // index 0.
    if (to - from > 65536)
      fail(QStringLiteral("Set range too large"));
    for (std::int64_t i = from; i <= to; ++i)
      items.push_back(chars ? Value(QString(QChar(static_cast<char16_t>(i)))) : Value(i));
  }
  return Value::array(0, std::move(items));
}

bool ArrayLitExpr::contains(Ctx &c, const Value &v) {
  bool found = false; // every element is evaluated (complete evaluation)
  for (const SetElement &e : elems)
    if (inElement(c, e, v))
      found = true;
  return found;
}

void ArrayLitExpr::calls(std::vector<QString> &out) const { collect(elems, out); }

Value InExpr::evalHere(Ctx &c) {
  const Value v = value->eval(c);
  // A set literal is tested element by element, so its ranges are never expanded. Any other set is
  // evaluated and searched linearly.
  if (auto *lit = dynamic_cast<ArrayLitExpr *>(set.get()))
    return Value(lit->contains(c, v));
  const Value s = set->eval(c);
  if (!s.isArray())
    fail(QStringLiteral("Set type required"));
  for (const Value &e : s.rawArray()->items)
    if (valuesEqual(v, e))
      return Value(true);
  return Value(false);
}

Value IsExpr::evalHere(Ctx &c) {
  const Value v = value->eval(c);
  // Error values answer true for Exception or their own class name; values that are neither
  // objects nor errors answer false.
  if (v.isObject())
    return Value(host::inheritsClass(v.rawObject(), className));
  if (v.type() == Type::Error)
    return Value(className.compare(QLatin1String("Exception"), Qt::CaseInsensitive) == 0 ||
                 className.compare(v.rawError()->className, Qt::CaseInsensitive) == 0);
  return Value(false);
}

Value CallScriptExpr::eval(Ctx &c) {
  Runtime *rt = c.rt;
  Routine *r = routine;
  Value *base;
  try {
    // A stack overflow is reported at the call site.
    base = frameFor(rt, r);
  } catch (ScriptError &e) {
    e.setPosition(line, col);
    throw;
  }
  FrameGuard g(rt, base, base + r->frameSize);
  const std::size_t n = args.size();
  try {
    // When no parameter is var, each argument's value is constructed directly in its nil slot.
    if (!r->hasVarParams) [[likely]] {
      // The slots are nil: each argument's value is made in its slot.
      for (std::size_t i = 0; i < n; ++i)
        ::new (base + i) Value(args[i]->eval(c));
    } else {
      for (std::size_t i = 0; i < n; ++i)
        evalArg(c, *args[i], r->varParam[i] != 0, base[i]);
    }
    initLocals(r, base, static_cast<int>(n));
  } catch (ScriptError &e) {
    if (!e.hasPosition())
      e.setPosition(line, col);
    throw;
  }
  try {
    // An error raised in the body is placed at rt->cur, the statement running when it was raised,
    // because FrameGuard leaves cur alone on that path; without a current statement the error
    // falls back to the call site.
    return g.run(r);
  } catch (ScriptError &e) {
    // An error of the called routine is placed at its statement.
    if (!e.hasPosition()) {
      if (rt->cur)
        e.setPosition(rt->cur->line, rt->cur->col);
      else
        e.setPosition(line, col);
    }
    throw;
  }
}

void CallScriptExpr::calls(std::vector<QString> &out) const {
  collect(args, out);
  out.push_back(name);
}

Value CallBuiltinExpr::evalHere(Ctx &c) {
  ArgBuffer buf(args.size());
  evalArgs(c, args, builtin->varMask, buf.data());
  CallArgs ca{buf.data(), buf.size(), c.rt->engine};
  return guardHost([&] { return builtin->fn(ca); });
}

void CallBuiltinExpr::calls(std::vector<QString> &out) const {
  collect(args, out);
  out.push_back(builtin->name);
}

Value ClassCreateExpr::evalHere(Ctx &c) {
  ArgBuffer buf(args.size());
  evalArgs(c, args, 0, buf.data());
  // The first argument, if any, is taken as the owner.
  QObject *owner = buf.size() > 0 ? buf.data()[0].toObject() : nullptr;
  Runtime *rt = c.rt;
  QObject *obj = nullptr;
  // Classes registered on the Runtime, keyed by upper-cased name, take precedence over the global
  // ClassRegistry.
  if (auto it = rt->classes.constFind(className.toUpper()); it != rt->classes.cend())
    obj = (*it)(owner);
  else
    obj = guardHost([&] {
            return Value(vcl::ClassRegistry::instance().create(className, owner));
          }).toObject();
  if (!obj)
    fail(QStringLiteral("Class '%1' cannot be created").arg(className));
  // Objects with no parent are recorded in created, which is the list that Free searches.
  if (!obj->parent())
    rt->created.emplace_back(obj);
  return Value(obj);
}

void ClassCreateExpr::calls(std::vector<QString> &out) const {
  collect(args, out);
  out.push_back(className + QStringLiteral(".Create"));
}

namespace {

void freeObject(Runtime *rt, QObject *q) {
  // Deletes only an object found in created: widgets through deleteLater, others at once. An
  // object not in the list is left alone. The erase after the loop also drops entries whose
  // objects were deleted elsewhere.
  for (QPointer<QObject> &p : rt->created) {
    if (p == q) {
      p.clear();
      if (q->isWidgetType())
        q->deleteLater();
      else
        delete q;
      break;
    }
  }
  rt->created.erase(std::remove(rt->created.begin(), rt->created.end(), nullptr),
                    rt->created.end());
}

} // namespace

Value MemberExpr::evalHere(Ctx &c) {
  const Value o = object->eval(c);
  if (o.isObject()) {
    QObject *q = o.rawObject();
    // Free on a destroyed object does nothing; any other member read on it fails.
    if (!q && isFree)
      return {};
    if (!q)
      fail(QStringLiteral("Object has been destroyed (reading '%1')").arg(name));
    if (isFree) {
      freeObject(c.rt, q);
      return {};
    }
    if (!hasArgs)
      return guardHost([&] { return host::get(q, name, cache); });
    ArgBuffer buf(args.size());
    evalArgs(c, args, 0, buf.data());
    // Bracket syntax on a name with no method taking that many arguments reads the property and
    // indexes the result, so Items[2] is get Items followed by indexValue.
    if (bracket && !host::hasMethod(q, name, buf.size()))
      return indexValue(guardHost([&] { return host::get(q, name, cache); }), buf.data(),
                        buf.size());
    return guardHost([&] { return host::call(q, name, buf.data(), buf.size(), cache); });
  }
  if (o.type() == Type::Error && !hasArgs)
    return memberOfError(o, name);
  if (o.isNil()) {
    if (isFree)
      return {}; // nil.Free does nothing, as in Delphi
    fail(QStringLiteral("Object is nil (reading '%1')").arg(name));
  }
  fail(QStringLiteral("Object required (reading '%1' of a %2)").arg(name, o.typeName()));
}

void MemberExpr::assignHere(Ctx &c, const Value &v) {
  const Value o = object->eval(c);
  QObject *q = o.isObject() ? o.rawObject() : nullptr;
  if (!q)
    fail(QStringLiteral("Object required (setting '%1')").arg(name));
  // Assigning a routine or nil to an On... name the host object does not have registers a script
  // event handler instead of setting a property, e.g. Button1.OnClick := MyProc.
  if ((v.type() == Type::Routine || v.isNil()) &&
      name.startsWith(QLatin1String("On"), Qt::CaseInsensitive) && !host::has(q, name)) {
    c.rt->setScriptEvent(q, name, v);
    return;
  }
  guardHost([&] {
    host::set(q, name, v, cache);
    return Value();
  });
}

void MemberExpr::calls(std::vector<QString> &out) const {
  object->calls(out);
  collect(args, out);
  // A bracket access with no arguments is not recorded as a call of name.
  if (hasArgs || !bracket)
    out.push_back(name);
}

Value IndexExpr::evalHere(Ctx &c) {
  const Value b = base->eval(c);
  ArgBuffer buf(index.size());
  evalArgs(c, index, 0, buf.data());
  return indexValue(b, buf.data(), buf.size());
}

Value *IndexExpr::refHere(Ctx &c) {
  Value *p = base->ref(c);
  if (!p)
    return nullptr;
  for (const ExprPtr &e : index) {
    // Returns null rather than failing when a level is not an array, so strings and host values
    // cannot be addressed. Bounds are still checked at each level.
    if (!p->isArray())
      return nullptr;
    const std::int64_t i = indexOf(e->eval(c));
    ArrayBox *a = p->mutableArray();
    const std::int64_t at = i - a->low;
    if (at < 0 || at >= static_cast<std::int64_t>(a->items.size()))
      fail(QStringLiteral("Index out of bounds (%1)").arg(i), "ERangeError");
    p = &a->items[static_cast<std::size_t>(at)];
  }
  return p;
}

void IndexExpr::assignHere(Ctx &c, const Value &v) {
  Value *p = base->ref(c);
  if (!p)
    fail(QStringLiteral("Left side cannot be assigned to"));
  for (std::size_t k = 0; k < index.size(); ++k) {
    const std::int64_t i = indexOf(index[k]->eval(c));
    // Only the last index may land in a string. It replaces one character with the first character
    // of the value's text, so s[2] := 'xy' on 'abc' gives 'axc'; an empty value writes a null
    // character.
    if (p->isString() && k + 1 == index.size()) {
      QString &s = p->mutableString();
      if (i < 1 || i > s.size())
        fail(QStringLiteral("Index out of bounds (%1)").arg(i), "ERangeError");
      const QString t = v.toString();
      s[i - 1] = t.isEmpty() ? QChar() : t.at(0);
      return;
    }
    if (!p->isArray())
      fail(QStringLiteral("Array type required"));
    ArrayBox *a = p->mutableArray();
    const std::int64_t at = i - a->low;
    if (at < 0 || at >= static_cast<std::int64_t>(a->items.size()))
      fail(QStringLiteral("Index out of bounds (%1)").arg(i), "ERangeError");
    p = &a->items[static_cast<std::size_t>(at)];
  }
  *p = v;
}

void IndexExpr::calls(std::vector<QString> &out) const {
  base->calls(out);
  collect(index, out);
}

QObject *WithNameExpr::target(Ctx &c, Value *errorOut) {
  Runtime *rt = c.rt;
  // Searches this expression's withCount entries from the innermost out, starting at the caller's
  // withBase.
  for (int k = withCount - 1; k >= 0; --k) {
    const Value &w = rt->withStack[c.withBase + static_cast<std::size_t>(k)];
    if (w.isObject()) {
      QObject *o = w.rawObject();
      if (!o)
        continue;
      // A cache that already holds this object's meta-object means a lookup on the class succeeded
      // before, so host::has is skipped.
      if (cache.mo == o->metaObject() || host::has(o, name))
        return o;
    } else if (w.type() == Type::Error && !hasArgs &&
               (name.compare(QLatin1String("Message"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("ClassName"), Qt::CaseInsensitive) == 0)) {
      *errorOut = w;
      return nullptr;
    }
  }
  return nullptr;
}

Value WithNameExpr::evalHere(Ctx &c) {
  Value err;
  if (QObject *o = target(c, &err)) {
    if (!hasArgs)
      return guardHost([&] { return host::get(o, name, cache); });
    ArgBuffer buf(args.size());
    evalArgs(c, args, 0, buf.data());
    return guardHost([&] { return host::call(o, name, buf.data(), buf.size(), cache); });
  }
  if (err.type() == Type::Error)
    return memberOfError(err, name);
  // Without a matching with target, the name means whatever it would mean outside the with
  // statement.
  if (fallback)
    return fallback->eval(c);
  fail(QStringLiteral("Undeclared identifier: '%1'").arg(name));
}

void WithNameExpr::assignHere(Ctx &c, const Value &v) {
  Value err;
  if (QObject *o = target(c, &err)) {
    guardHost([&] {
      host::set(o, name, v, cache);
      return Value();
    });
    return;
  }
  // Members of an error value cannot be assigned, so such a name falls through to the fallback.
  if (fallback) {
    fallback->assign(c, v);
    return;
  }
  fail(QStringLiteral("Undeclared identifier: '%1'").arg(name));
}

void WithNameExpr::calls(std::vector<QString> &out) const {
  collect(args, out);
  if (fallback)
    fallback->calls(out);
  else
    out.push_back(name);
}

Value CastExpr::evalHere(Ctx &c) {
  Value v = operand->eval(c);
  switch (kind) {
  case ToInt:
    return Value(v.toInt());
  case ToFloat:
    return Value(v.toFloat());
  case ToString:
    return Value(v.toString());
  case ToBool:
    return Value(v.toBool());
  case Same:
    break;
  }
  return v;
}

// ---- Statements ----------------------------------------------------------

void IfStmt::calls(std::vector<QString> &out) const {
  cond->calls(out);
  if (then)
    then->calls(out);
  if (otherwise)
    otherwise->calls(out);
}

void WhileStmt::calls(std::vector<QString> &out) const {
  cond->calls(out);
  if (body)
    body->calls(out);
}

void RepeatStmt::calls(std::vector<QString> &out) const {
  body->calls(out);
  cond->calls(out);
}

Flow ForStmt::exec(Ctx &c) {
  // Both bounds are evaluated once, before the loop, and the control variable's slot is taken
  // once. When from exceeds to, the body never runs; otherwise the variable keeps the last value
  // it was given, e.g. 3 after 1 to 3.
  const std::int64_t a = from->eval(c).toInt();
  const std::int64_t b = to->eval(c).toInt();
  Value *v = var->ref(c);
  if (!v)
    fail(QStringLiteral("For loop control variable must be a variable"));
  Stmt *const s = body.get();
  if (!down) {
    for (std::int64_t i = a; i <= b; ++i) {
      v->setInt(i);
      const Flow f = s ? runStmt(s, c) : (reach(this, c), Flow::Normal);
      // Break leaves only this loop, and Exit is passed up. Any other flow goes on to the next
      // value.
      if (f == Flow::Break)
        break;
      if (f == Flow::Exit)
        return f;
    }
  } else {
    for (std::int64_t i = a; i >= b; --i) {
      v->setInt(i);
      const Flow f = s ? runStmt(s, c) : (reach(this, c), Flow::Normal);
      if (f == Flow::Break)
        break;
      if (f == Flow::Exit)
        return f;
    }
  }
  return Flow::Normal;
}

void ForStmt::calls(std::vector<QString> &out) const {
  from->calls(out);
  to->calls(out);
  if (body)
    body->calls(out);
}

Flow CaseStmt::exec(Ctx &c) {
  const Value v = selector->eval(c);
  // Arms are tried in source order and labels are evaluated each time, so the first matching label
  // wins.
  for (const CaseArm &arm : arms)
    for (const SetElement &e : arm.labels)
      if (inElement(c, e, v))
        return arm.body ? runStmt(arm.body.get(), c) : Flow::Normal;
  return otherwise ? runStmt(otherwise.get(), c) : Flow::Normal;
}

void CaseStmt::calls(std::vector<QString> &out) const {
  selector->calls(out);
  for (const CaseArm &arm : arms) {
    collect(arm.labels, out);
    if (arm.body)
      arm.body->calls(out);
  }
  if (otherwise)
    otherwise->calls(out);
}

Flow TryExceptStmt::exec(Ctx &c) {
  Runtime *rt = c.rt;
  const std::size_t withSize = rt->withStack.size();
  ScriptError caught(QString{});
  try {
    return runStmt(body.get(), c);
  } catch (ScriptError &e) {
    // Reset and Stopped errors pass through every handler.
    if (e.kind() == ScriptError::Kind::Reset || e.kind() == ScriptError::Kind::Stopped)
      throw;
    if (!e.hasPosition() && rt->cur)
      e.setPosition(rt->cur->line, rt->cur->col);
    caught = e;
  } catch (const std::exception &e) {
    // Non-script exceptions become ScriptErrors carrying their what() text.
    caught = ScriptError(QString::fromUtf8(e.what()));
    if (rt->cur)
      caught.setPosition(rt->cur->line, rt->cur->col);
  }
  // Drops with entries left by a body that failed part-way.
  if (rt->withStack.size() > withSize)
    rt->withStack.resize(withSize);
  Stmt *handler = nullptr;
  ExprPtr *var = nullptr;
  for (ExceptHandler &h : handlers) {
    if (errorMatches(caught, h.className)) {
      handler = h.body.get();
      var = &h.var;
      break;
    }
  }
  // With typed handlers and no else part, an unmatched error propagates. A bare except with no
  // handlers and no else body swallows the error.
  if (!handler && !handlers.empty() && !otherwise)
    throw caught;
  if (!handler)
    handler = otherwise.get();
  if (var && *var)
    (*var)->assign(c, Value::error(caught.className(), caught.message()));
  // Pushing onto handling lets a bare raise in the handler rethrow this error. Pop removes it
  // again even if the handler throws.
  rt->handling.push_back(caught);
  struct Pop {
    Runtime *rt;
    ~Pop() { rt->handling.pop_back(); }
  } pop{rt};
  return handler ? runStmt(handler, c) : Flow::Normal;
}

void TryExceptStmt::calls(std::vector<QString> &out) const {
  body->calls(out);
  for (const ExceptHandler &h : handlers)
    if (h.body)
      h.body->calls(out);
  if (otherwise)
    otherwise->calls(out);
}

Flow TryFinallyStmt::exec(Ctx &c) {
  Flow f = Flow::Normal;
  try {
    f = runStmt(body.get(), c);
  } catch (const ScriptError &e) {
    // The finally part runs on every exit except a Reset error.
    if (e.kind() != ScriptError::Kind::Reset)
      runStmt(finally.get(), c);
    throw;
  } catch (...) {
    runStmt(finally.get(), c);
    throw;
  }
  const Flow g = runStmt(finally.get(), c);
  // A flow from the finally part, such as Exit, overrides the body's flow.
  return g != Flow::Normal ? g : f;
}

void TryFinallyStmt::calls(std::vector<QString> &out) const {
  body->calls(out);
  finally->calls(out);
}

Flow RaiseStmt::exec(Ctx &c) {
  // A bare raise rethrows the innermost error being handled.
  if (!value) {
    if (c.rt->handling.empty())
      fail(QStringLiteral("Re-raising an exception only allowed in exception handler"));
    throw c.rt->handling.back();
  }
  const Value v = value->eval(c);
  // An error value keeps its class name; any other value becomes the message of a plain error.
  if (v.type() == Type::Error)
    throw ScriptError(v.rawError()->message, ScriptError::Kind::Runtime, v.rawError()->className);
  throw ScriptError(v.toString());
}

Flow WithStmt::exec(Ctx &c) {
  Runtime *rt = c.rt;
  const std::size_t n = rt->withStack.size();
  // All objects are evaluated and pushed before the body runs. Error values are accepted so that
  // with E do can read Message.
  for (const ExprPtr &e : objects) {
    Value v = e->eval(c);
    if (!v.isObject() && v.type() != Type::Error)
      fail(QStringLiteral("Object required in with"));
    rt->withStack.push_back(std::move(v));
  }
  Flow f = Flow::Normal;
  try {
    f = body ? runStmt(body.get(), c) : Flow::Normal;
  } catch (...) {
    // The with stack is cut back to its size at entry on both the normal and the exceptional path.
    rt->withStack.resize(n);
    throw;
  }
  rt->withStack.resize(n);
  return f;
}

void WithStmt::calls(std::vector<QString> &out) const {
  collect(objects, out);
  if (body)
    body->calls(out);
}

} // namespace script::detail
