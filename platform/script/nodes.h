#pragma once
// The executable node tree. Each node evaluates itself; variables are frame
// or global slots fixed while compiling.

#include "platform/script/host.h"
#include "platform/script/ops.h"
#include "platform/script/runtime.h"
#include "platform/vcl/exceptions.h"

#include <exception>
#include <optional>

namespace script {
struct CallArgs;
}

namespace script::detail {

// Runs a host call, turning C++ exceptions into script errors.
template <class F> Value guardHost(F &&f) {
  try {
    return f();
  } catch (const ScriptError &) {
    throw;
  } catch (const vcl::EConvertError &e) {
    fail(e.message(), "EConvertError");
  } catch (const vcl::ERangeError &e) {
    fail(e.message(), "ERangeError");
  } catch (const vcl::EAbort &e) {
    fail(e.message(), "EAbort");
  } catch (const std::exception &e) {
    fail(vcl::exceptionMessage(e));
  } catch (...) {
    fail(QStringLiteral("Unknown error in a host routine"));
  }
}

// Runs a node's own operation; an error it raises without a position gets the
// node's line and column (errors of sub-expressions are placed by those).
template <class F> auto placed(const Node &n, F &&f) -> decltype(f()) {
  try {
    return f();
  } catch (ScriptError &e) {
    if (!e.hasPosition())
      e.setPosition(n.line, n.col);
    throw;
  }
}

// Small argument buffer on the C++ stack.
struct ArgBuffer {
  explicit ArgBuffer(std::size_t n) : n_(n) {
    if (n > kInline)
      heap_.resize(n);
  }
  Value *data() { return n_ > kInline ? heap_.data() : inline_; }
  int size() const { return static_cast<int>(n_); }

private:
  static constexpr std::size_t kInline = 6;
  std::size_t n_;
  Value inline_[kInline];
  std::vector<Value> heap_;
};

void evalArgs(Ctx &c, const std::vector<ExprPtr> &args, unsigned varMask, Value *out);
Value memberOfError(const Value &err, const QString &name);
Value indexValue(const Value &base, const Value *idx, int n);

// ---- Expressions ---------------------------------------------------------

struct ConstExpr final : Expr {
  explicit ConstExpr(Value v) : value(std::move(v)) {}
  Value value;
  Value eval(Ctx &) override { return value; }
};

struct LocalExpr final : Expr {
  explicit LocalExpr(int s) : slot(s) {}
  int slot;
  Value eval(Ctx &c) override { return c.fp[slot]; }
  Value *ref(Ctx &c) override { return c.fp + slot; }
  bool isLValue() const override { return true; }
};

struct VarParamExpr final : Expr {
  explicit VarParamExpr(int s) : slot(s) {}
  int slot;
  Value eval(Ctx &c) override { return *c.fp[slot].rawRef(); }
  Value *ref(Ctx &c) override { return c.fp[slot].rawRef(); }
  bool isLValue() const override { return true; }
};

struct GlobalExpr final : Expr {
  explicit GlobalExpr(int s) : slot(static_cast<std::size_t>(s)) {}
  std::size_t slot;
  Value eval(Ctx &c) override { return c.rt->globals[slot]; }
  Value *ref(Ctx &c) override { return &c.rt->globals[slot]; }
  bool isLValue() const override { return true; }
};

struct HostObjectExpr final : Expr {
  explicit HostObjectExpr(int i) : index(static_cast<std::size_t>(i)) {}
  std::size_t index;
  Value cached; // one box per object, not one per evaluation
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
};

// A component of the scope object (the form), looked up by name.
struct ScopeChildExpr final : Expr {
  explicit ScopeChildExpr(QString n) : name(std::move(n)) {}
  QString name;
  QPointer<QObject> cached;
  Value value;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
};

struct ScopeObjectExpr final : Expr {
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
};

template <Op op> struct BinExpr final : Expr {
  BinExpr(ExprPtr a, ExprPtr b) : l(std::move(a)), r(std::move(b)) {}
  ExprPtr l, r;
  Value eval(Ctx &c) override {
    const Value a = l->eval(c);
    const Value b = r->eval(c);
    if (!intOpCanFail(op) && a.isInt() && b.isInt())
      return apply<op>(a, b);
    return placed(*this, [&] { return apply<op>(a, b); });
  }
  bool test(Ctx &c) override {
    if constexpr (isComparison(op)) {
      const Value a = l->eval(c);
      const Value b = r->eval(c);
      if (a.isInt() && b.isInt())
        return compareInts<op>(a.rawInt(), b.rawInt());
      return placed(*this, [&] { return apply<op>(a, b); }).toBool();
    } else {
      return Expr::test(c);
    }
  }
  void calls(std::vector<QString> &out) const override {
    l->calls(out);
    r->calls(out);
  }
};

// A local variable and an integer constant (n - 1, i < 10): one node, read
// in place.
template <Op op> struct BinLocalIntExpr final : Expr {
  BinLocalIntExpr(int s, std::int64_t k) : slot(s), constant(k) {}
  int slot;
  Value constant;
  Value eval(Ctx &c) override {
    const Value &a = c.fp[slot];
    if (!intOpCanFail(op) && a.isInt())
      return apply<op>(a, constant);
    return placed(*this, [&] { return apply<op>(a, constant); });
  }
  bool test(Ctx &c) override {
    if constexpr (isComparison(op)) {
      const Value &a = c.fp[slot];
      if (a.isInt())
        return compareInts<op>(a.rawInt(), constant.rawInt());
      return placed(*this, [&] { return apply<op>(a, constant); }).toBool();
    } else {
      return Expr::test(c);
    }
  }
};

// Any operator through the general path (div, mod, and, ...).
struct OpExpr final : Expr {
  OpExpr(Op o, ExprPtr a, ExprPtr b) : op(o), l(std::move(a)), r(std::move(b)) {}
  Op op;
  ExprPtr l, r;
  Value eval(Ctx &c) override {
    const Value a = l->eval(c);
    const Value b = r->eval(c);
    return placed(*this, [&] { return applySlow(op, a, b); });
  }
  void calls(std::vector<QString> &out) const override {
    l->calls(out);
    r->calls(out);
  }
};

struct NegExpr final : Expr {
  explicit NegExpr(ExprPtr e) : operand(std::move(e)) {}
  ExprPtr operand;
  Value eval(Ctx &c) override {
    const Value v = operand->eval(c);
    return placed(*this, [&] { return negate(v); });
  }
  void calls(std::vector<QString> &out) const override { operand->calls(out); }
};

struct NotExpr final : Expr {
  explicit NotExpr(ExprPtr e) : operand(std::move(e)) {}
  ExprPtr operand;
  Value eval(Ctx &c) override {
    const Value v = operand->eval(c);
    return placed(*this, [&] { return logicalNot(v); });
  }
  void calls(std::vector<QString> &out) const override { operand->calls(out); }
};

struct SetElement {
  ExprPtr low;
  ExprPtr high; // null for a single value
};

struct ArrayLitExpr final : Expr {
  std::vector<SetElement> elems;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  bool contains(Ctx &c, const Value &v);
  void calls(std::vector<QString> &out) const override;
};

struct InExpr final : Expr {
  InExpr(ExprPtr v, ExprPtr s) : value(std::move(v)), set(std::move(s)) {}
  ExprPtr value, set;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  void calls(std::vector<QString> &out) const override {
    value->calls(out);
    set->calls(out);
  }
};

struct IsExpr final : Expr {
  IsExpr(ExprPtr v, QString cls) : value(std::move(v)), className(std::move(cls)) {}
  ExprPtr value;
  QString className;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
};

struct CallScriptExpr final : Expr {
  QString name;
  Routine *routine = nullptr; // set once the routine is declared
  std::vector<ExprPtr> args;
  Value eval(Ctx &c) override;
  void calls(std::vector<QString> &out) const override;
};

struct CallBuiltinExpr final : Expr {
  Builtin *builtin = nullptr;
  std::vector<ExprPtr> args;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  void calls(std::vector<QString> &out) const override;
};

struct MemberExpr final : Expr {
  ExprPtr object;
  QString name;
  std::vector<ExprPtr> args;
  bool hasArgs = false;
  bool bracket = false; // Name[args]: a method with those arguments, else index the value
  bool isFree = false;  // obj.Free: frees objects the script created, else nothing
  host::MemberCache cache;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  void assign(Ctx &c, const Value &v) override {
    placed(*this, [&] { assignHere(c, v); });
  }
  void assignHere(Ctx &c, const Value &v);
  bool isLValue() const override { return !hasArgs; }
  void calls(std::vector<QString> &out) const override;
};

struct IndexExpr final : Expr {
  ExprPtr base;
  std::vector<ExprPtr> index;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  Value *ref(Ctx &c) override {
    return placed(*this, [&] { return refHere(c); });
  }
  Value *refHere(Ctx &c);
  void assign(Ctx &c, const Value &v) override {
    placed(*this, [&] { assignHere(c, v); });
  }
  void assignHere(Ctx &c, const Value &v);
  bool isLValue() const override { return base->isLValue(); }
  void calls(std::vector<QString> &out) const override;
};

// A name inside "with": a member of the innermost with-object that has it,
// else what the name means outside (fallback).
struct WithNameExpr final : Expr {
  QString name;
  std::vector<ExprPtr> args;
  bool hasArgs = false;
  int withCount = 0;
  ExprPtr fallback;
  host::MemberCache cache;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  void assign(Ctx &c, const Value &v) override {
    placed(*this, [&] { assignHere(c, v); });
  }
  void assignHere(Ctx &c, const Value &v);
  bool isLValue() const override { return !hasArgs; }
  void calls(std::vector<QString> &out) const override;

private:
  QObject *target(Ctx &c, Value *errorOut);
};

struct ErrorCreateExpr final : Expr {
  QString className;
  ExprPtr message;
  Value eval(Ctx &c) override {
    return Value::error(className, message ? message->eval(c).toString() : QString());
  }
};

// Name.Create(owner): an object of a class the engine or the class registry knows.
struct ClassCreateExpr final : Expr {
  QString className;
  std::vector<ExprPtr> args;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  void calls(std::vector<QString> &out) const override;
};

struct CastExpr final : Expr {
  enum Kind { ToInt, ToFloat, ToString, ToBool, Same } kind = Same;
  ExprPtr operand;
  Value eval(Ctx &c) override {
    return placed(*this, [&] { return evalHere(c); });
  }
  Value evalHere(Ctx &c);
  void calls(std::vector<QString> &out) const override { operand->calls(out); }
};

// ---- Statements ----------------------------------------------------------

struct BlockStmt final : Stmt {
  BlockStmt() { hookable = false; }
  std::vector<StmtPtr> body;
  Flow exec(Ctx &c) override {
    for (const StmtPtr &s : body) {
      const Flow f = runStmt(s.get(), c);
      if (f != Flow::Normal)
        return f;
    }
    return Flow::Normal;
  }
  void calls(std::vector<QString> &out) const override {
    for (const StmtPtr &s : body)
      s->calls(out);
  }
};

struct ExprStmt final : Stmt {
  explicit ExprStmt(ExprPtr e) : expr(std::move(e)) {}
  ExprPtr expr;
  Flow exec(Ctx &c) override {
    expr->eval(c);
    return Flow::Normal;
  }
  void calls(std::vector<QString> &out) const override { expr->calls(out); }
};

struct AssignLocalStmt final : Stmt {
  AssignLocalStmt(int s, ExprPtr e) : slot(s), rhs(std::move(e)) {}
  int slot;
  ExprPtr rhs;
  Flow exec(Ctx &c) override {
    c.fp[slot] = rhs->eval(c);
    return Flow::Normal;
  }
  void calls(std::vector<QString> &out) const override { rhs->calls(out); }
};

struct AssignGlobalStmt final : Stmt {
  AssignGlobalStmt(int s, ExprPtr e) : slot(static_cast<std::size_t>(s)), rhs(std::move(e)) {}
  std::size_t slot;
  ExprPtr rhs;
  Flow exec(Ctx &c) override {
    c.rt->globals[slot] = rhs->eval(c);
    return Flow::Normal;
  }
  void calls(std::vector<QString> &out) const override { rhs->calls(out); }
};

// A plain variable's place: a slot of the frame, a global, or the variable a
// var parameter stands for.
struct VarSlot {
  enum Kind : std::uint8_t { Local, Global, VarParam } kind = Local;
  std::size_t slot = 0;
  Value *in(Ctx &c) const {
    switch (kind) {
    case Global:
      return &c.rt->globals[slot];
    case VarParam:
      return c.fp[slot].rawRef();
    default:
      return c.fp + slot;
    }
  }
  // The place of a LocalExpr, GlobalExpr or VarParamExpr, nothing for other
  // expressions.
  static std::optional<VarSlot> of(const Expr &e) {
    if (auto *l = dynamic_cast<const LocalExpr *>(&e))
      return VarSlot{Local, static_cast<std::size_t>(l->slot)};
    if (auto *g = dynamic_cast<const GlobalExpr *>(&e))
      return VarSlot{Global, g->slot};
    if (auto *v = dynamic_cast<const VarParamExpr *>(&e))
      return VarSlot{VarParam, static_cast<std::size_t>(v->slot)};
    return std::nullopt;
  }
  bool operator==(const VarSlot &) const = default;
};

// s := s + a + b ... on a variable: a string the variable alone holds grows
// in place (Qt grows its capacity geometrically), so building a text piece by
// piece costs amortised appends, not a copy per round. The meaning is that of
// the plain expression: the pieces are evaluated first, in order, against the
// variable's old value (a piece may call a routine that reads or assigns the
// variable); a text another variable, an array element or a field shares is
// copied before it changes (copy on write); anything but text to text adds
// as "+" does, at the moment the expression would.
struct AppendStmt final : Stmt {
  AppendStmt(VarSlot t, std::vector<ExprPtr> p) : target(t), pieces(std::move(p)) {
    if (pieces.size() != 1)
      return;
    // One other variable as the piece is read where it is.
    if (const std::optional<VarSlot> v = VarSlot::of(*pieces[0]); v && !(*v == target))
      pieceVar = *v;
    std::vector<QString> called;
    pieces[0]->calls(called);
    pieceRunsCode = !called.empty();
  }
  VarSlot target;
  std::vector<ExprPtr> pieces;
  std::optional<VarSlot> pieceVar;
  bool pieceRunsCode = true; // a call in the only piece may change the variable
  Flow exec(Ctx &c) override {
    if (pieceVar)
      addInPlace(target.in(c), *pieceVar->in(c));
    else if (pieces.size() == 1)
      addOne(c);
    else
      addMany(c);
    return Flow::Normal;
  }
  void calls(std::vector<QString> &out) const override {
    for (const ExprPtr &p : pieces)
      p->calls(out);
  }

private:
  // Reading the piece cannot change the variable: add straight into it.
  void addInPlace(Value *v, const Value &p) {
    if (v->isInt() && p.isInt())
      v->setInt(wrapAdd(v->rawInt(), p.rawInt()));
    else if (v->isString() && p.isString())
      v->mutableString().append(p.rawString());
    else
      *v = add(*v, p);
  }
  void addOne(Ctx &c) {
    if (!pieceRunsCode) { // the piece changes nothing: add straight into the variable
      const Value p = pieces[0]->eval(c);
      addInPlace(target.in(c), p);
      return;
    }
    Value old = *target.in(c); // what the expression reads first
    const Value p = pieces[0]->eval(c);
    Value *v = target.in(c);
    if (old.isString() && p.isString() && v->sharesBox(old))
      appendTexts(v, old, &p, 1);
    else if (old.isInt() && p.isInt())
      v->setInt(wrapAdd(old.rawInt(), p.rawInt()));
    else
      *v = add(old, p);
  }
  void addMany(Ctx &c) {
    Value sum = *target.in(c);
    ArgBuffer texts(pieces.size());
    int waiting = 0; // texts to append to sum, while every step is text to text
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      Value p = pieces[i]->eval(c);
      if (waiting == static_cast<int>(i) && sum.isString() && p.isString()) {
        texts.data()[waiting++] = std::move(p);
        continue;
      }
      if (waiting > 0) {
        appendTo(sum, texts.data(), waiting);
        waiting = 0;
      }
      sum = add(sum, p);
    }
    Value *v = target.in(c);
    if (waiting > 0 && v->sharesBox(sum)) {
      appendTexts(v, sum, texts.data(), waiting);
      return;
    }
    if (waiting > 0)
      appendTo(sum, texts.data(), waiting);
    *v = std::move(sum);
  }
  // v still holds old, the text read first: the pieces go onto its end, in
  // place when nothing else holds it.
  static void appendTexts(Value *v, Value &old, const Value *texts, int n) {
    old = Value(); // drop the reader's hold on the text
    appendTo(*v, texts, n);
  }
  static void appendTo(Value &sum, const Value *texts, int n) {
    QString &s = sum.mutableString();
    for (int i = 0; i < n; ++i)
      s.append(texts[i].rawString());
  }
  Value add(const Value &a, const Value &b) {
    return placed(*this, [&] { return apply<Op::Add>(a, b); });
  }
};

struct AssignStmt final : Stmt {
  AssignStmt(ExprPtr l, ExprPtr r) : lhs(std::move(l)), rhs(std::move(r)) {}
  ExprPtr lhs, rhs;
  Flow exec(Ctx &c) override {
    const Value v = rhs->eval(c);
    lhs->assign(c, v);
    return Flow::Normal;
  }
  void calls(std::vector<QString> &out) const override {
    rhs->calls(out);
    lhs->calls(out);
  }
};

struct IfStmt final : Stmt {
  ExprPtr cond;
  StmtPtr then, otherwise;
  Flow exec(Ctx &c) override {
    if (cond->test(c))
      return then ? runStmt(then.get(), c) : Flow::Normal;
    return otherwise ? runStmt(otherwise.get(), c) : Flow::Normal;
  }
  void calls(std::vector<QString> &out) const override;
};

struct WhileStmt final : Stmt {
  ExprPtr cond;
  StmtPtr body;
  Flow exec(Ctx &c) override {
    for (bool first = true;; first = false) {
      if (!first)
        reach(this, c); // the debugger meets the loop at its condition on every round
      if (!cond->test(c))
        return Flow::Normal;
      if (!body)
        continue;
      const Flow f = runStmt(body.get(), c);
      if (f == Flow::Break)
        return Flow::Normal;
      if (f == Flow::Exit)
        return f;
    }
  }
  void calls(std::vector<QString> &out) const override;
};

struct RepeatStmt final : Stmt {
  RepeatStmt() { hookable = false; } // met at its "until" line, after the body
  StmtPtr body;
  ExprPtr cond;
  Flow exec(Ctx &c) override {
    for (;;) {
      const Flow f = runStmt(body.get(), c);
      if (f == Flow::Break)
        return Flow::Normal;
      if (f == Flow::Exit)
        return f;
      reach(this, c);
      if (cond->test(c))
        return Flow::Normal;
    }
  }
  void calls(std::vector<QString> &out) const override;
};

struct ForStmt final : Stmt {
  ExprPtr var, from, to;
  bool down = false;
  StmtPtr body;
  Flow exec(Ctx &c) override;
  void calls(std::vector<QString> &out) const override;
};

struct CaseArm {
  std::vector<SetElement> labels;
  StmtPtr body;
};

struct CaseStmt final : Stmt {
  ExprPtr selector;
  std::vector<CaseArm> arms;
  StmtPtr otherwise;
  Flow exec(Ctx &c) override;
  void calls(std::vector<QString> &out) const override;
};

struct ExceptHandler {
  QString className; // "Exception" catches all
  ExprPtr var;       // the slot of "on E: ..." or null
  StmtPtr body;
};

struct TryExceptStmt final : Stmt {
  TryExceptStmt() { hookable = false; }
  StmtPtr body;
  std::vector<ExceptHandler> handlers;
  StmtPtr otherwise; // plain except block, or the else of the handlers
  Flow exec(Ctx &c) override;
  void calls(std::vector<QString> &out) const override;
};

struct TryFinallyStmt final : Stmt {
  TryFinallyStmt() { hookable = false; }
  StmtPtr body, finally;
  Flow exec(Ctx &c) override;
  void calls(std::vector<QString> &out) const override;
};

struct RaiseStmt final : Stmt {
  ExprPtr value; // null: raise the exception being handled again
  Flow exec(Ctx &c) override;
  void calls(std::vector<QString> &out) const override {
    if (value)
      value->calls(out);
  }
};

struct FlowStmt final : Stmt {
  explicit FlowStmt(Flow f) : flow(f) {}
  Flow flow;
  ExprPtr result; // Exit(value)
  int resultSlot = -1;
  Flow exec(Ctx &c) override {
    if (result)
      c.fp[resultSlot] = result->eval(c);
    return flow;
  }
};

struct WithStmt final : Stmt {
  std::vector<ExprPtr> objects;
  StmtPtr body;
  Flow exec(Ctx &c) override;
  void calls(std::vector<QString> &out) const override;
};

} // namespace script::detail
