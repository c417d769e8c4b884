/*
 * Compiles a Pascal-like token stream, in a single recursive-descent pass, into a tree of
 * statement and expression nodes stored in a `Program`. First `prescan` registers every routine
 * name, so calls may come before the routine's body. Script-routine calls are collected in
 * `pending_` and checked for declaration, arity and var arguments only after the whole source is
 * parsed. Names are resolved in this order: the current routine's symbols, globals, with-objects,
 * script routines, builtins, runtime constants, host objects, casts, class constructors, and
 * finally the runtime's scope object. When compilation ends, `program` fills `rt_.globals` with
 * type defaults and initializers. `compileExpression` reuses the same machinery for one expression
 * inside an existing program.
 */
#include "platform/script/compiler.h"

#include "platform/script/lexer.h"
#include "platform/script/nodes.h"
#include "platform/vcl/component.h"

namespace script::detail {

namespace {

// Both name the same plain variable (a local, a global or a var parameter).
bool sameVariable(const Expr &a, const Expr &b) {
  // `VarSlot::of` gives nothing for an expression that is not a plain variable. So both sides must
  // be variables, and their slots must compare equal.
  const std::optional<VarSlot> x = VarSlot::of(a);
  const std::optional<VarSlot> y = VarSlot::of(b);
  return x && y && *x == *y;
}

// The pieces of target + a + b ... (added left to right, target first), taken
// out of rhs; nothing when rhs is not such a sum.
std::vector<ExprPtr> appendedPieces(const Expr &target, ExprPtr &rhs) {
  // The loop walks down the left spine of nested `Add` nodes. For `s := s + a + b`, which parses
  // as `Add(Add(s, a), b)`, `chain` is [outer, inner] and `e` ends at `s`.
  std::vector<BinExpr<Op::Add> *> chain; // outermost first
  Expr *e = rhs.get();
  while (auto *add = dynamic_cast<BinExpr<Op::Add> *>(e)) {
    chain.push_back(add);
    e = add->l.get();
  }
  // If the leftmost operand is not the target, `rhs` is left untouched and the caller compiles an
  // ordinary assignment.
  if (chain.empty() || !sameVariable(target, *e))
    return {};
  std::vector<ExprPtr> pieces;
  // Walking the chain innermost first yields the pieces in source order: a, then b. Their nodes
  // are moved out, leaving the `Add` nodes hollow, so `rhs` is reset and must not be used after a
  // non-empty result. A local plus an integer constant has already become a `BinLocalIntExpr` in
  // `makeBinary`, so `i := i + 1` on a local does not match here.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    pieces.push_back(std::move((*it)->r));
  rhs.reset();
  return pieces;
}

// Maps the upper-case spelling of a built-in type name to its kind.
struct TypeName {
  const char *name;
  TypeSpec::Kind kind;
};

// The spellings are compared exactly with upper-cased text, so the entries must stay in upper
// case.
const TypeName simpleTypes[] = {
    {"INTEGER", TypeSpec::Int},
    {"CARDINAL", TypeSpec::Int},
    {"INT64", TypeSpec::Int},
    {"LONGINT", TypeSpec::Int},
    {"LONGWORD", TypeSpec::Int},
    {"WORD", TypeSpec::Int},
    {"BYTE", TypeSpec::Int},
    {"SMALLINT", TypeSpec::Int},
    {"SHORTINT", TypeSpec::Int},
    {"DOUBLE", TypeSpec::Float},
    {"REAL", TypeSpec::Float},
    {"EXTENDED", TypeSpec::Float},
    {"SINGLE", TypeSpec::Float},
    {"CURRENCY", TypeSpec::Float},
    {"TDATETIME", TypeSpec::Date},
    {"TDATE", TypeSpec::Date},
    {"TTIME", TypeSpec::Date},
    {"STRING", TypeSpec::String},
    {"ANSISTRING", TypeSpec::String},
    {"WIDESTRING", TypeSpec::String},
    {"UNICODESTRING", TypeSpec::String},
    {"SHORTSTRING", TypeSpec::String},
    {"CHAR", TypeSpec::String},
    {"WIDECHAR", TypeSpec::String},
    {"ANSICHAR", TypeSpec::String},
    {"BOOLEAN", TypeSpec::Bool},
    {"BYTEBOOL", TypeSpec::Bool},
    {"WORDBOOL", TypeSpec::Bool},
    {"LONGBOOL", TypeSpec::Bool},
};

// The search is linear. `kind` is written only when the name is found.
bool simpleType(const QString &upper, TypeSpec::Kind &kind) {
  for (const TypeName &t : simpleTypes)
    if (upper == QLatin1String(t.name)) {
      kind = t.kind;
      return true;
    }
  return false;
}

// The binary operators by precedence level, loosest first: comparisons,
// then adding, then multiplying. Every level associates to the left.
struct BinaryOperator {
  // `In`, `Is` and `As` are handled by their own cases in `binaryExpression`, which never reads
  // `op` for them.
  enum Form { Plain, In, Is, As };
  Tok kind; // Symbol or Keyword
  const char *text;
  // A higher level binds tighter, from 1 for comparisons up to 3 for multiplying.
  int level;
  Form form;
  Op op; // Plain only
};

// Each entry is matched against the token kind and the exact token text, the same way keywords are
// compared everywhere else in this file.
constexpr BinaryOperator binaryOperators[] = {
    {Tok::Symbol, "=", 1, BinaryOperator::Plain, Op::Eq},
    {Tok::Symbol, "<>", 1, BinaryOperator::Plain, Op::Ne},
    {Tok::Symbol, "<", 1, BinaryOperator::Plain, Op::Lt},
    {Tok::Symbol, "<=", 1, BinaryOperator::Plain, Op::Le},
    {Tok::Symbol, ">", 1, BinaryOperator::Plain, Op::Gt},
    {Tok::Symbol, ">=", 1, BinaryOperator::Plain, Op::Ge},
    {Tok::Keyword, "IN", 1, BinaryOperator::In, Op::Eq},
    {Tok::Keyword, "IS", 1, BinaryOperator::Is, Op::Eq},
    {Tok::Symbol, "+", 2, BinaryOperator::Plain, Op::Add},
    {Tok::Symbol, "-", 2, BinaryOperator::Plain, Op::Sub},
    {Tok::Keyword, "OR", 2, BinaryOperator::Plain, Op::Or},
    {Tok::Keyword, "XOR", 2, BinaryOperator::Plain, Op::Xor},
    {Tok::Symbol, "*", 3, BinaryOperator::Plain, Op::Mul},
    {Tok::Symbol, "/", 3, BinaryOperator::Plain, Op::FDiv},
    {Tok::Keyword, "DIV", 3, BinaryOperator::Plain, Op::IDiv},
    {Tok::Keyword, "MOD", 3, BinaryOperator::Plain, Op::Mod},
    {Tok::Keyword, "AND", 3, BinaryOperator::Plain, Op::And},
    {Tok::Keyword, "SHL", 3, BinaryOperator::Plain, Op::Shl},
    {Tok::Keyword, "SHR", 3, BinaryOperator::Plain, Op::Shr},
    {Tok::Keyword, "AS", 3, BinaryOperator::As, Op::Eq},
};

// The binary operator tok spells; null for any other token.
const BinaryOperator *binaryOperator(const Token &tok) {
  // Only symbol and keyword tokens can be operators, so an identifier spelled like an operator
  // never is.
  if (tok.kind != Tok::Symbol && tok.kind != Tok::Keyword)
    return nullptr;
  for (const BinaryOperator &o : binaryOperators)
    if (o.kind == tok.kind && tok.text == QLatin1String(o.text))
      return &o;
  return nullptr;
}

// Holds the parse position, the routine being compiled and the bookkeeping of a single
// compilation. Each `Compiler` works on one token stream.
class Compiler {
public:
  Compiler(Runtime &rt, Program &p, std::vector<Token> tokens)
      : rt_(rt), p_(p), t_(std::move(tokens)) {}

  void program();
  ExprPtr expressionOnly(Routine *scope, int withCount);

private:
  // ---- Tokens ----
  const Token &peek(std::size_t k = 0) const {
    // Positions past the end clamp to the last token. So `t_` must hold at least one token, and
    // the last one must be the End token that every loop stops on.
    const std::size_t i = std::min(pos_ + k, t_.size() - 1);
    return t_[i];
  }
  const Token &next() {
    const Token &tok = t_[pos_];
    // `next` never moves past the last token, so repeated calls at the end keep returning End.
    // References it returns stay valid because `t_` is never changed after construction.
    if (pos_ + 1 < t_.size())
      ++pos_;
    return tok;
  }
  bool isSym(const char *s, std::size_t k = 0) const {
    const Token &tok = peek(k);
    return tok.kind == Tok::Symbol && tok.text == QLatin1String(s);
  }
  bool isKw(const char *s, std::size_t k = 0) const {
    const Token &tok = peek(k);
    return tok.kind == Tok::Keyword && tok.text == QLatin1String(s);
  }
  bool isIdent(const char *upper, std::size_t k = 0) const {
    const Token &tok = peek(k);
    // Unlike symbols and keywords, identifiers are matched without regard to case. The contextual
    // words OUT, FORWARD and ON are identifiers, so they are checked this way.
    return tok.kind == Tok::Ident &&
           tok.text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
  }
  bool acceptSym(const char *s) {
    if (!isSym(s))
      return false;
    next();
    return true;
  }
  bool acceptIdent(const char *upper) {
    if (!isIdent(upper))
      return false;
    next();
    return true;
  }
  bool acceptKw(const char *s) {
    if (!isKw(s))
      return false;
    next();
    return true;
  }
  // Builds the token text used in error messages. Strings are quoted and numbers are rendered
  // again from their values, so 1.50 shows as 1.5.
  static QString describe(const Token &tok) {
    switch (tok.kind) {
    case Tok::End:
      return QStringLiteral("end of file");
    case Tok::String:
      return QStringLiteral("'%1'").arg(tok.text);
    case Tok::Int:
      return QString::number(tok.i);
    case Tok::Float:
      return QString::number(tok.d);
    default:
      return tok.text;
    }
  }
  [[noreturn]] void error(const QString &msg, const Token &at) const {
    // There is no error recovery: the first error ends compilation with a compile-kind
    // `ScriptError` carrying the token's line and column.
    throw ScriptError(msg, ScriptError::Kind::Compile, QStringLiteral("Exception"), at.line,
                      at.col);
  }
  [[noreturn]] void expected(const QString &what) const {
    // For example, it produces "';' expected but end of file found".
    error(QStringLiteral("%1 expected but %2 found").arg(what, describe(peek())), peek());
  }
  void expectSym(const char *s) {
    if (!acceptSym(s))
      expected(QStringLiteral("'%1'").arg(QLatin1String(s)));
  }
  void expectKw(const char *s) {
    if (!acceptKw(s))
      expected(QStringLiteral("'%1'").arg(QLatin1String(s)));
  }
  const Token &expectIdent() {
    if (peek().kind != Tok::Ident)
      expected(QStringLiteral("Identifier"));
    return next();
  }
  template <class N> std::unique_ptr<N> at(std::unique_ptr<N> n, const Token &tok) {
    n->line = tok.line;
    n->col = tok.col;
    return n;
  }
  template <class N> std::unique_ptr<N> stmtAt(std::unique_ptr<N> n, const Token &tok) {
    n->line = tok.line;
    n->col = tok.col;
    // The line goes into `p_.lines` only for nodes whose `hookable` flag is set.
    if (n->hookable)
      p_.lines.insert(tok.line);
    return n;
  }

  // ---- Declarations ----
  void prescan();
  void varSection();
  void constSection();
  void typeSection();
  void routineDecl();
  const TypeSpec *parseType();
  TypeSpec *newType(TypeSpec::Kind k) {
    // The `Program` owns every `TypeSpec`. Since the vector stores `unique_ptr`s, a returned
    // pointer stays valid while the vector grows.
    p_.types.push_back(std::make_unique<TypeSpec>());
    p_.types.back()->kind = k;
    return p_.types.back().get();
  }
  int declareVar(const Token &name, const TypeSpec *type);
  // The table is the routine's own symbols while a routine body is being compiled, and the globals
  // otherwise.
  QHash<QString, LocalSym> &symbols() { return cur_ ? cur_->symbols : p_.globals; }
  Value constExpression();

  // ---- Statements ----
  StmtPtr statement();
  std::unique_ptr<BlockStmt> statementList(std::initializer_list<const char *> enders);
  StmtPtr compound();
  StmtPtr ifStmt();
  StmtPtr whileStmt();
  StmtPtr repeatStmt();
  StmtPtr forStmt();
  StmtPtr caseStmt();
  StmtPtr tryStmt();
  StmtPtr raiseStmt();
  StmtPtr withStmt();
  StmtPtr simpleStmt();
  bool atStatementEnd() const {
    // These are the tokens that can follow an empty statement, which lets `begin end`, `;;` and
    // `if c then else ...` parse with null statements.
    return isSym(";") || isKw("END") || isKw("UNTIL") || isKw("EXCEPT") || isKw("FINALLY") ||
           isKw("ELSE") || peek().kind == Tok::End || isSym(".");
  }

  // ---- Expressions ----
  ExprPtr expression();
  ExprPtr binaryExpression(int minLevel);
  ExprPtr factor();
  ExprPtr designator();
  ExprPtr postfix(ExprPtr e);
  ExprPtr resolve(const Token &id);
  ExprPtr resolveOutside(const Token &id, bool allowMissing);
  std::vector<ExprPtr> callArgs();
  std::vector<ExprPtr> bracketArgs();
  void setElements(std::vector<SetElement> &out, const char *closer);
  ExprPtr binary(Op op, ExprPtr l, ExprPtr r, const Token &tok);

  Runtime &rt_;
  Program &p_;
  std::vector<Token> t_;
  // `pos_` is the index into `t_` of the token that `peek` returns.
  std::size_t pos_ = 0;
  // Null at top level and during `compileExpression` with no scope.
  Routine *cur_ = nullptr;
  // The number of with-objects in effect. Unknown names become `WithNameExpr` while it is above
  // zero.
  int withCount_ = 0;
  // `statement` and `factor` share `nesting_`, so this limit counts statement nesting and
  // expression nesting together.
  static constexpr int kMaxNesting = 256;
  static constexpr int kMaxChain = 4096; // operators in a row: the tree's depth
  int nesting_ = 0;
  // Set while `constExpression` compiles. `resolve` sets `usedVariable_` for anything that is not
  // a constant.
  bool constMode_ = false;
  bool usedVariable_ = false;
  // Every script-routine call with its name token. `program` checks them only after the whole
  // source is parsed, because routines may be called before their body.
  std::vector<std::pair<CallScriptExpr *, Token>> pending_;
  // Slot and value pairs from global `var x: T = expr` declarations. They are applied after the
  // type defaults.
  std::vector<std::pair<int, Value>> globalInits_;
  // The names from type sections. One table serves every scope, and a later declaration replaces
  // an earlier one.
  QHash<QString, const TypeSpec *> typeAliases_;
};

// ---- Declarations ----------------------------------------------------------

void Compiler::prescan() {
  // The loop stops before the last token because a name must follow the keyword.
  for (std::size_t i = 0; i + 1 < t_.size(); ++i) {
    const Token &tok = t_[i];
    if (tok.kind != Tok::Keyword ||
        (tok.text != QLatin1String("PROCEDURE") && tok.text != QLatin1String("FUNCTION")))
      continue;
    // A preceding "=" or ":" means a procedural type such as `T = procedure`, not a routine
    // declaration.
    if (i > 0 && t_[i - 1].kind == Tok::Symbol &&
        (t_[i - 1].text == QLatin1String("=") || t_[i - 1].text == QLatin1String(":")))
      continue; // a procedural type
    const Token &name = t_[i + 1];
    if (name.kind != Tok::Ident)
      continue;
    const QString upper = name.text.toUpper();
    // The first occurrence creates the routine. A repeated body is rejected later by
    // `routineDecl`, because the routine is already marked declared.
    if (p_.routineIndex.contains(upper))
      continue;
    auto r = std::make_unique<Routine>();
    r->name = name.text;
    // The index is the routine's position in `p_.routines`, which is what `Value::routine` refers
    // to.
    r->index = static_cast<int>(p_.routines.size());
    r->isFunction = tok.text == QLatin1String("FUNCTION");
    r->line = tok.line;
    p_.routineIndex.insert(upper, r->index);
    p_.routines.push_back(std::move(r));
  }
}

void Compiler::program() {
  prescan();
  auto main = std::make_unique<BlockStmt>();
  if (acceptKw("PROGRAM")) {
    expectIdent();
    expectSym(";");
  }
  while (peek().kind != Tok::End) {
    if (acceptKw("USES")) {
      // The unit list of a uses clause is skipped without being read.
      while (peek().kind != Tok::End && !isSym(";"))
        next();
      expectSym(";");
    } else if (acceptKw("VAR")) {
      varSection();
    } else if (acceptKw("CONST")) {
      constSection();
    } else if (acceptKw("TYPE")) {
      typeSection();
    } else if (isKw("PROCEDURE") || isKw("FUNCTION")) {
      routineDecl();
    } else if (acceptSym(";")) {
    } else if (isSym(".")) {
      break; // "end." closes the program; the rest is ignored
    } else {
      // Records the source offset of the first main statement only once. Declarations and
      // statements may interleave at top level, and all statements go into one main block.
      if (p_.mainOffset < 0)
        p_.mainOffset = peek().offset;
      const Token &startTok = peek();
      StmtPtr s = statement();
      // `statement` gives null on an ending token, such as a stray END, and at top level that is
      // an error.
      if (!s)
        error(QStringLiteral("Statement expected but %1 found").arg(describe(startTok)), startTok);
      main->body.push_back(std::move(s));
      if (!isSym(";") && !isSym(".") && peek().kind != Tok::End)
        expected(QStringLiteral("';'"));
    }
  }
  p_.main = std::move(main);
  // Every body has been parsed by now. For a routine with `paramCount` 2 and `requiredParams` 1,
  // `f()` fails with "Not enough" and `f(1, 2, 3)` fails with "Too many".
  for (auto &[call, tok] : pending_) {
    Routine *r = call->routine;
    if (!r->declared)
      error(QStringLiteral("Unsatisfied forward declaration: '%1'").arg(r->name), tok);
    const int n = static_cast<int>(call->args.size());
    if (n < r->requiredParams)
      error(QStringLiteral("Not enough actual parameters"), tok);
    if (n > r->paramCount)
      error(QStringLiteral("Too many actual parameters"), tok);
    for (int i = 0; i < n; ++i)
      if (r->varParam[static_cast<std::size_t>(i)] &&
          !call->args[static_cast<std::size_t>(i)]->isLValue())
        error(QStringLiteral("Variable required"), tok);
  }
  // Untyped globals, whose `TypeSpec` is null, stay as empty `Value`s. Initializers are applied
  // last so that they overwrite the type defaults.
  rt_.globals.assign(static_cast<std::size_t>(p_.globalCount), Value());
  for (int i = 0; i < p_.globalCount; ++i)
    if (const TypeSpec *ts = p_.globalTypes[static_cast<std::size_t>(i)])
      rt_.globals[static_cast<std::size_t>(i)] = ts->makeDefault();
  for (auto &[slot, v] : globalInits_)
    rt_.globals[static_cast<std::size_t>(slot)] = v;
}

// Parses one expression as if it appeared inside `scope` (globals when null) with `withCount`
// with-objects in effect. Routines are not rescanned, so only those already in the program can be
// named, and the whole token stream must be consumed.
ExprPtr Compiler::expressionOnly(Routine *scope, int withCount) {
  cur_ = scope;
  withCount_ = withCount;
  ExprPtr e = expression();
  if (peek().kind != Tok::End)
    expected(QStringLiteral("end of expression"));
  return e;
}

int Compiler::declareVar(const Token &name, const TypeSpec *type) {
  // A duplicate inside the same table is an error. A local may still shadow a global because they
  // live in separate tables.
  const QString upper = name.text.toUpper();
  QHash<QString, LocalSym> &syms = symbols();
  if (syms.contains(upper))
    error(QStringLiteral("Identifier redeclared: '%1'").arg(name.text), name);
  LocalSym sym;
  // Slots are numbered per table: the routine's `frameSize` for locals and `globalCount` for
  // globals. The type vector is indexed by that same slot.
  if (cur_) {
    sym.slot = cur_->frameSize++;
    cur_->slotTypes.push_back(type);
  } else {
    sym.slot = p_.globalCount++;
    p_.globalTypes.push_back(type);
  }
  syms.insert(upper, sym);
  return sym.slot;
}

void Compiler::varSection() {
  // An identifier followed by ",", ":" or "=" starts a declaration. The untyped form `x;` counts
  // only when the name is not a routine or builtin, so a call statement such as `ShowMessage;`
  // after a var section ends the section.
  while (peek().kind == Tok::Ident &&
         (isSym(",", 1) || isSym(":", 1) || isSym("=", 1) ||
          (isSym(";", 1) && !p_.routineIndex.contains(peek().text.toUpper()) &&
           !rt_.builtinIndex.contains(peek().text.toUpper())))) {
    std::vector<Token> names;
    names.push_back(next());
    while (acceptSym(","))
      names.push_back(expectIdent());
    const TypeSpec *type = nullptr;
    if (acceptSym(":"))
      type = parseType();
    Value init;
    bool hasInit = false;
    if (acceptSym("=")) {
      // Only globals take initializers.
      if (cur_)
        error(QStringLiteral("Local variables cannot be initialized"), peek());
      init = constExpression();
      hasInit = true;
    }
    // One value is shared by the whole name group, so `var a, b: Integer = 5` sets both.
    for (const Token &n : names) {
      const int slot = declareVar(n, type);
      if (hasInit)
        globalInits_.emplace_back(slot, init);
    }
    expectSym(";");
  }
}

Value Compiler::constExpression() {
  const Token &startTok = peek();
  // While `constMode_` is set, `resolve` flags variables, routine calls, builtins and host
  // objects. Any of them makes the expression non-constant.
  constMode_ = true;
  usedVariable_ = false;
  ExprPtr e = expression();
  constMode_ = false;
  if (usedVariable_)
    error(QStringLiteral("Constant expression expected"), startTok);
  // The value is computed right away, outside any routine frame. An evaluation error is reported
  // at the expression's first token.
  Ctx c{&rt_, nullptr, rt_.withStack.size(), nullptr};
  try {
    return e->eval(c);
  } catch (const ScriptError &err) {
    error(err.message(), startTok);
  }
}

void Compiler::constSection() {
  while (peek().kind == Tok::Ident && (isSym("=", 1) || isSym(":", 1))) {
    const Token &name = next();
    // An optional type is parsed but not kept, and the constant carries only its value.
    if (acceptSym(":"))
      parseType();
    expectSym("=");
    LocalSym sym;
    sym.isConst = true;
    // The value is computed before the redeclaration check and insertion. So inside a routine,
    // `const N = N * 2` reads a global constant N and then declares a local N.
    sym.constValue = constExpression();
    const QString upper = name.text.toUpper();
    if (symbols().contains(upper))
      error(QStringLiteral("Identifier redeclared: '%1'").arg(name.text), name);
    symbols().insert(upper, sym);
    expectSym(";");
  }
}

void Compiler::typeSection() {
  while (peek().kind == Tok::Ident && isSym("=", 1)) {
    const Token &name = next();
    // Consumes the "=".
    next();
    // A type that `parseType` returns as null, such as a class or Variant, aliases to null and is
    // therefore untyped.
    typeAliases_.insert(name.text.toUpper(), parseType());
    expectSym(";");
  }
}

// Returns null for types with no typed storage (Variant, classes, sets and pointers), and callers
// treat null as untyped.
const TypeSpec *Compiler::parseType() {
  const Token &tok = peek();
  if (acceptKw("ARRAY")) {
    if (acceptSym("[")) {
      std::vector<std::pair<std::int64_t, std::int64_t>> dims;
      do {
        const std::int64_t lo = constExpression().toInt();
        expectSym("..");
        const std::int64_t hi = constExpression().toInt();
        // The size limit is checked for each dimension separately.
        if (hi - lo > 10000000)
          error(QStringLiteral("Array too large"), tok);
        dims.emplace_back(lo, hi);
      } while (acceptSym(","));
      expectSym("]");
      expectKw("OF");
      const TypeSpec *elem = parseType();
      // Dimensions are nested from the inside out: `array[1..2, 0..9] of Integer` becomes a 1..2
      // array whose elements are 0..9 arrays of Int.
      for (auto it = dims.rbegin(); it != dims.rend(); ++it) {
        TypeSpec *a = newType(TypeSpec::StaticArray);
        a->low = it->first;
        a->high = it->second;
        a->elem = elem;
        elem = a;
      }
      return elem;
    }
    // Without brackets, `array of T` is a dynamic array.
    expectKw("OF");
    TypeSpec *a = newType(TypeSpec::DynArray);
    a->elem = parseType();
    return a;
  }
  if (isKw("RECORD"))
    error(QStringLiteral("Record types are not supported"), tok);
  if (acceptKw("SET")) {
    expectKw("OF");
    parseType();
    return nullptr;
  }
  if (acceptSym("^")) {
    expectIdent();
    return nullptr;
  }
  if (isKw("PROCEDURE") || isKw("FUNCTION"))
    error(QStringLiteral("Procedural types are not supported"), tok);
  const Token &name = expectIdent();
  const QString upper = name.text.toUpper();
  if (acceptSym("[")) { // string[20]
    // The length in `string[20]` is parsed and discarded.
    constExpression();
    expectSym("]");
  }
  TypeSpec::Kind kind;
  if (simpleType(upper, kind)) {
    // Each use of a simple type makes a fresh `TypeSpec`.
    TypeSpec *t = newType(kind);
    return t;
  }
  if (auto it = typeAliases_.constFind(upper); it != typeAliases_.cend())
    return *it;
  return nullptr; // Variant, TObject and every class type
}

void Compiler::routineDecl() {
  const Token &kw = next();
  const Token &nameTok = expectIdent();
  // `prescan` already created the routine. A name it missed, or a second body for a routine
  // already marked declared, is rejected as redeclared.
  Routine *r = p_.routineByName(nameTok.text);
  if (!r || r->declared)
    error(QStringLiteral("Identifier redeclared: '%1'").arg(nameTok.text), nameTok);
  if (cur_)
    error(QStringLiteral("Nested routines are not supported"), kw);
  // A forward declaration repeats the header; the body declaration wins.
  r->isFunction = kw.text == QLatin1String("FUNCTION");
  r->line = kw.line;
  r->paramCount = 0;
  r->requiredParams = 0;
  r->varParam.clear();
  r->defaults.clear();
  r->frameSize = 0;
  r->slotTypes.clear();
  r->hasVarParams = false;
  r->plainLocals.clear();
  r->typedLocals.clear();
  r->symbols.clear();
  // Setting `cur_` makes `declareVar` put the parameters in the routine's frame, in order, at
  // slots from 0 to `paramCount - 1`.
  cur_ = r;
  if (acceptSym("(")) {
    if (!isSym(")")) {
      do {
        bool isVar = false;
        // `out` is treated like `var`, while `const` is only accepted.
        if (acceptKw("VAR") || acceptIdent("OUT"))
          isVar = true;
        else
          acceptKw("CONST");
        std::vector<Token> names;
        names.push_back(expectIdent());
        while (acceptSym(","))
          names.push_back(expectIdent());
        const TypeSpec *type = nullptr;
        if (acceptSym(":")) {
          // For an open-array parameter, the element type is parsed and the parameter stays
          // untyped.
          if (acceptKw("ARRAY")) {
            expectKw("OF");
            parseType();
          } else {
            type = parseType();
          }
        }
        Value def;
        bool hasDefault = false;
        if (acceptSym("=")) {
          def = constExpression();
          hasDefault = true;
        }
        for (const Token &n : names) {
          const int slot = declareVar(n, type);
          if (isVar)
            r->symbols[n.text.toUpper()].isVarParam = true;
          r->varParam.push_back(isVar ? 1 : 0);
          r->hasVarParams = r->hasVarParams || isVar;
          ++r->paramCount;
          // Once one parameter has a default, every later one needs one. So `requiredParams`
          // counts the parameters before the first default: `(a: Integer; b: Integer = 1)` gives 2
          // parameters, 1 of them required, and defaults [1].
          if (hasDefault)
            r->defaults.push_back(def);
          else if (!r->defaults.empty())
            error(QStringLiteral("Default value required for '%1'").arg(n.text), n);
          else
            r->requiredParams = r->paramCount;
          Q_UNUSED(slot);
        }
      } while (acceptSym(";"));
    }
    expectSym(")");
  }
  const TypeSpec *resultType = nullptr;
  if (r->isFunction && acceptSym(":"))
    resultType = parseType();
  // The semicolon after the header is optional.
  acceptSym(";");
  // A forward header leaves `declared` false. If no body follows, the `pending_` check reports
  // "Unsatisfied forward declaration" for each call.
  if (acceptIdent("FORWARD")) {
    acceptSym(";");
    cur_ = nullptr;
    return;
  }
  if (r->isFunction) {
    // The result slot comes right after the parameters and before the locals. It is reached as
    // RESULT, or through the function's own name on the left of ":=".
    r->resultSlot = r->frameSize++;
    r->slotTypes.push_back(resultType);
    LocalSym sym;
    sym.slot = r->resultSlot;
    r->symbols.insert(QStringLiteral("RESULT"), sym);
  }
  // Declaration sections may come in any order and may repeat before `begin`.
  for (;;) {
    if (acceptKw("VAR"))
      varSection();
    else if (acceptKw("CONST"))
      constSection();
    else if (acceptKw("TYPE"))
      typeSection();
    else if (isKw("PROCEDURE") || isKw("FUNCTION"))
      error(QStringLiteral("Nested routines are not supported"), peek());
    else
      break;
  }
  if (!isKw("BEGIN"))
    expected(QStringLiteral("'begin'"));
  // Every slot from the result slot onward is sorted. Scalar kinds are listed in `plainLocals`
  // with their default values, other typed slots go to `typedLocals`, and untyped or Variant slots
  // are left out.
  for (int i = r->paramCount; i < r->frameSize; ++i) {
    const TypeSpec *t = r->slotTypes[static_cast<std::size_t>(i)];
    if (!t || t->kind == TypeSpec::Variant)
      continue;
    if (t->kind == TypeSpec::Int || t->kind == TypeSpec::Float || t->kind == TypeSpec::Date ||
        t->kind == TypeSpec::Bool)
      r->plainLocals.emplace_back(i, t->makeDefault());
    else
      r->typedLocals.push_back(i);
  }
  r->declared = true; // recursion may name it from here on
  r->body = compound();
  // `compound` has already consumed END, so the token before `pos_` is that END.
  r->endLine = t_[pos_ > 0 ? pos_ - 1 : 0].line;
  acceptSym(";");
  cur_ = nullptr;
}

// ---- Statements ------------------------------------------------------------

StmtPtr Compiler::statement() {
  const Token &tok = peek();
  // The guard raises `nesting_` on entry and lowers it on every exit, including when an error is
  // thrown.
  struct Depth {
    int &d;
    explicit Depth(int &v) : d(++v) {}
    ~Depth() { --d; }
  } depth(nesting_);
  if (nesting_ > kMaxNesting)
    error(QStringLiteral("Statements nested too deeply"), tok);
  if (tok.kind == Tok::Keyword) {
    if (tok.text == QLatin1String("BEGIN"))
      return compound();
    if (tok.text == QLatin1String("IF"))
      return ifStmt();
    if (tok.text == QLatin1String("WHILE"))
      return whileStmt();
    if (tok.text == QLatin1String("REPEAT"))
      return repeatStmt();
    if (tok.text == QLatin1String("FOR"))
      return forStmt();
    if (tok.text == QLatin1String("CASE"))
      return caseStmt();
    if (tok.text == QLatin1String("TRY"))
      return tryStmt();
    if (tok.text == QLatin1String("RAISE"))
      return raiseStmt();
    if (tok.text == QLatin1String("WITH"))
      return withStmt();
    // A keyword that ends a statement gives an empty (null) statement, and any other keyword that
    // cannot start one is an error.
    if (atStatementEnd())
      return nullptr;
    expected(QStringLiteral("Statement"));
  }
  if (atStatementEnd())
    return nullptr;
  return simpleStmt();
}

std::unique_ptr<BlockStmt> Compiler::statementList(std::initializer_list<const char *> enders) {
  auto block = std::make_unique<BlockStmt>();
  const Token &first = peek();
  block->line = first.line;
  block->col = first.col;
  // The enders are keywords that are checked but not consumed. The caller expects the ender
  // itself, so reaching the end of the source makes its `expectKw` fail.
  auto atEnd = [&] {
    for (const char *e : enders)
      if (isKw(e))
        return true;
    return peek().kind == Tok::End;
  };
  for (;;) {
    if (atEnd())
      break;
    const Token &startTok = peek();
    // Empty statements are dropped and leave no node.
    if (StmtPtr s = statement())
      block->body.push_back(std::move(s));
    if (acceptSym(";"))
      continue;
    if (!atEnd()) {
      // When no token was consumed, the statement could not start at all, so that is reported in
      // place of a missing ";". Comparing by address works because `peek` returns references into
      // `t_`.
      if (&startTok == &peek())
        error(QStringLiteral("Statement expected but %1 found").arg(describe(peek())), peek());
      expected(QStringLiteral("';'"));
    }
  }
  return block;
}

StmtPtr Compiler::compound() {
  expectKw("BEGIN");
  auto block = statementList({"END"});
  expectKw("END");
  // begin S end runs as S: a block is no statement of its own for the
  // debugger, so one statement needs no block around it.
  if (block->body.size() == 1)
    return std::move(block->body.front());
  return block;
}

StmtPtr Compiler::ifStmt() {
  const Token &tok = next();
  auto s = stmtAt(std::make_unique<IfStmt>(), tok);
  // Because the inner `statement` reaches ELSE first, an ELSE binds to the nearest IF. The THEN
  // branch may be null, as in `if c then ;`.
  s->cond = expression();
  expectKw("THEN");
  s->then = statement();
  if (acceptKw("ELSE"))
    s->otherwise = statement();
  return s;
}

StmtPtr Compiler::whileStmt() {
  const Token &tok = next();
  auto s = stmtAt(std::make_unique<WhileStmt>(), tok);
  s->cond = expression();
  expectKw("DO");
  s->body = statement();
  return s;
}

StmtPtr Compiler::repeatStmt() {
  const Token &tok = next();
  auto s = std::make_unique<RepeatStmt>();
  // The body is a statement list, so it needs no begin/end. The node is not built by `stmtAt`,
  // because its position is taken from the condition.
  s->body = statementList({"UNTIL"});
  expectKw("UNTIL");
  const Token &condTok = peek();
  s->cond = expression();
  s->line = condTok.line; // the debugger stops at the test
  s->col = condTok.col;
  p_.lines.insert(condTok.line);
  Q_UNUSED(tok);
  return s;
}

StmtPtr Compiler::forStmt() {
  const Token &tok = next();
  auto s = stmtAt(std::make_unique<ForStmt>(), tok);
  const Token &var = expectIdent();
  s->var = resolve(var);
  // The loop variable must be assignable and must not be a name resolved through a `with`.
  if (!s->var->isLValue() || dynamic_cast<WithNameExpr *>(s->var.get()))
    error(QStringLiteral("For loop control variable must be a simple variable"), var);
  expectSym(":=");
  s->from = expression();
  if (acceptKw("DOWNTO"))
    s->down = true;
  else
    expectKw("TO");
  s->to = expression();
  expectKw("DO");
  s->body = statement();
  return s;
}

StmtPtr Compiler::caseStmt() {
  const Token &tok = next();
  auto s = stmtAt(std::make_unique<CaseStmt>(), tok);
  s->selector = expression();
  expectKw("OF");
  // Labels are expressions or `lo..hi` ranges. The ";" after the last arm is optional, but without
  // it the loop ends and ELSE or END must follow.
  while (!isKw("END") && !isKw("ELSE")) {
    if (peek().kind == Tok::End)
      expected(QStringLiteral("'end'"));
    CaseArm arm;
    do {
      SetElement e;
      e.low = expression();
      if (acceptSym(".."))
        e.high = expression();
      arm.labels.push_back(std::move(e));
    } while (acceptSym(","));
    expectSym(":");
    arm.body = statement();
    s->arms.push_back(std::move(arm));
    if (!acceptSym(";"))
      break;
  }
  if (acceptKw("ELSE"))
    s->otherwise = statementList({"END"});
  expectKw("END");
  return s;
}

StmtPtr Compiler::tryStmt() {
  const Token &tok = next();
  // The body is parsed before the statement kind is known, and the next keyword (FINALLY or
  // EXCEPT) decides it.
  auto body = statementList({"EXCEPT", "FINALLY"});
  if (acceptKw("FINALLY")) {
    auto s = stmtAt(std::make_unique<TryFinallyStmt>(), tok);
    s->body = std::move(body);
    s->finally = statementList({"END"});
    expectKw("END");
    return s;
  }
  expectKw("EXCEPT");
  auto s = stmtAt(std::make_unique<TryExceptStmt>(), tok);
  s->body = std::move(body);
  // ON is an identifier, not a keyword, so it starts a handler only when another identifier
  // follows it.
  if (isIdent("ON") && peek(1).kind == Tok::Ident) {
    while (isIdent("ON") && peek(1).kind == Tok::Ident) {
      next();
      ExceptHandler h;
      Token varTok;
      bool hasVar = false;
      if (peek().kind == Tok::Ident && isSym(":", 1)) {
        varTok = next();
        next();
        hasVar = true;
      }
      h.className = expectIdent().text;
      expectKw("DO");
      // The exception variable is declared in a fresh slot of the current table for the handler
      // body only. A symbol of the same name is saved first and put back afterwards. The slot
      // stays allocated.
      const QString upper = varTok.text.toUpper();
      QHash<QString, LocalSym> &syms = symbols();
      const bool shadowed = hasVar && syms.contains(upper);
      const LocalSym saved = shadowed ? syms.value(upper) : LocalSym{};
      if (hasVar) {
        syms.remove(upper);
        declareVar(varTok, nullptr);
        h.var = resolve(varTok);
      }
      h.body = statement();
      if (hasVar) {
        syms.remove(upper);
        if (shadowed)
          syms.insert(upper, saved);
      }
      s->handlers.push_back(std::move(h));
      // A ";" between handlers is optional.
      acceptSym(";");
    }
    if (acceptKw("ELSE"))
      s->otherwise = statementList({"END"});
  } else {
    // An except part without ON handlers is a single catch-all list.
    s->otherwise = statementList({"END"});
  }
  expectKw("END");
  return s;
}

StmtPtr Compiler::raiseStmt() {
  const Token &tok = next();
  auto s = stmtAt(std::make_unique<RaiseStmt>(), tok);
  // A bare `raise` has no value.
  if (!atStatementEnd())
    s->value = expression();
  return s;
}

StmtPtr Compiler::withStmt() {
  const Token &tok = next();
  auto s = stmtAt(std::make_unique<WithStmt>(), tok);
  do
    s->objects.push_back(expression());
  while (acceptSym(","));
  expectKw("DO");
  // The count is raised for the body only, so the object expressions themselves resolve with the
  // outer count.
  withCount_ += static_cast<int>(s->objects.size());
  s->body = statement();
  withCount_ -= static_cast<int>(s->objects.size());
  return s;
}

StmtPtr Compiler::simpleStmt() {
  const Token &tok = peek();
  if (tok.kind == Tok::Ident) {
    const QString upper = tok.text.toUpper();
    // EXIT, BREAK and CONTINUE are identifiers. A variable or constant with one of these names,
    // local or global, takes priority over them.
    const bool shadowed = symbols().contains(upper) || p_.globals.contains(upper);
    if (!shadowed && (upper == QLatin1String("EXIT") || upper == QLatin1String("BREAK") ||
                      upper == QLatin1String("CONTINUE"))) {
      next();
      const Flow f = upper == QLatin1String("EXIT")    ? Flow::Exit
                     : upper == QLatin1String("BREAK") ? Flow::Break
                                                       : Flow::Continue;
      auto s = stmtAt(std::make_unique<FlowStmt>(f), tok);
      // `Exit()` with empty parentheses is accepted anywhere, while `Exit(value)` is accepted only
      // in a function, where it also writes the result slot.
      if (f == Flow::Exit && acceptSym("(")) {
        if (!isSym(")")) {
          if (!cur_ || !cur_->isFunction)
            error(QStringLiteral("Exit with a value is only allowed in a function"), tok);
          s->result = expression();
          s->resultSlot = cur_->resultSlot;
        }
        expectSym(")");
      }
      return s;
    }
    if (upper == QLatin1String("INHERITED") && peek(1).kind == Tok::Ident) {
      // "inherited Name(...)": only marks where the form's handler runs.
      next();
      next();
      // The arguments are parsed and discarded, and the node calls the INHERITED builtin with no
      // arguments.
      if (isSym("("))
        callArgs();
      auto call = std::make_unique<CallBuiltinExpr>();
      auto it = rt_.builtinIndex.constFind(QStringLiteral("INHERITED"));
      if (it == rt_.builtinIndex.cend())
        error(QStringLiteral("Undeclared identifier: 'inherited'"), tok);
      call->builtin = rt_.builtins[static_cast<std::size_t>(*it)].get();
      return stmtAt(std::make_unique<ExprStmt>(at(std::move(call), tok)), tok);
    }
  }
  if (tok.kind != Tok::Ident && !isSym("("))
    expected(QStringLiteral("Statement"));
  // A statement starting with "(" goes through `factor`, which parses the parenthesised expression
  // and then any postfix, as in `(x).Free`.
  ExprPtr target = tok.kind == Tok::Ident ? designator() : factor();
  if (acceptSym(":=")) {
    ExprPtr rhs = expression();
    // A sum that starts with the target, as in `s := s + a + b`, becomes an append statement.
    if (std::vector<ExprPtr> pieces = appendedPieces(*target, rhs); !pieces.empty())
      return stmtAt(std::make_unique<AppendStmt>(*VarSlot::of(*target), std::move(pieces)), tok);
    // Plain locals and globals get their own assignment nodes.
    if (auto *l = dynamic_cast<LocalExpr *>(target.get()))
      return stmtAt(std::make_unique<AssignLocalStmt>(l->slot, std::move(rhs)), tok);
    if (auto *g = dynamic_cast<GlobalExpr *>(target.get()))
      return stmtAt(std::make_unique<AssignGlobalStmt>(static_cast<int>(g->slot), std::move(rhs)),
                    tok);
    // An `IndexExpr` is accepted even when it does not report itself as an lvalue.
    if (!target->isLValue() && !dynamic_cast<IndexExpr *>(target.get()))
      error(QStringLiteral("Left side cannot be assigned to"), tok);
    return stmtAt(std::make_unique<AssignStmt>(std::move(target), std::move(rhs)), tok);
  }
  // A bare "=" gets its own message, since it is a common slip for ":=".
  if (isSym("="))
    error(QStringLiteral("':=' expected but '=' found"), peek());
  // Anything else, such as a call, is compiled as an expression statement.
  return stmtAt(std::make_unique<ExprStmt>(std::move(target)), tok);
}

// ---- Expressions -----------------------------------------------------------

namespace {

template <Op op> ExprPtr makeBinary(ExprPtr l, ExprPtr r) {
  // Only a local on the left with an integer constant on the right is specialised: `i < 10`
  // becomes `BinLocalIntExpr(slot, 10)`, while `10 > i` stays a `BinExpr`.
  const auto *local = dynamic_cast<const LocalExpr *>(l.get());
  const auto *k = dynamic_cast<const ConstExpr *>(r.get());
  if (local && k && k->value.isInt())
    return std::make_unique<BinLocalIntExpr<op>>(local->slot, k->value.rawInt());
  return std::make_unique<BinExpr<op>>(std::move(l), std::move(r));
}

} // namespace

ExprPtr Compiler::binary(Op op, ExprPtr l, ExprPtr r, const Token &tok) {
  ExprPtr e;
  // The listed operators get typed node templates. `FDiv`, `Or`, `Xor`, `And`, `Shl`, `Shr` and
  // the rest go through the generic `OpExpr`.
  switch (op) {
  case Op::Add:
    e = makeBinary<Op::Add>(std::move(l), std::move(r));
    break;
  case Op::Sub:
    e = makeBinary<Op::Sub>(std::move(l), std::move(r));
    break;
  case Op::Mul:
    e = makeBinary<Op::Mul>(std::move(l), std::move(r));
    break;
  case Op::IDiv:
    e = makeBinary<Op::IDiv>(std::move(l), std::move(r));
    break;
  case Op::Mod:
    e = makeBinary<Op::Mod>(std::move(l), std::move(r));
    break;
  case Op::Eq:
    e = makeBinary<Op::Eq>(std::move(l), std::move(r));
    break;
  case Op::Ne:
    e = makeBinary<Op::Ne>(std::move(l), std::move(r));
    break;
  case Op::Lt:
    e = makeBinary<Op::Lt>(std::move(l), std::move(r));
    break;
  case Op::Le:
    e = makeBinary<Op::Le>(std::move(l), std::move(r));
    break;
  case Op::Gt:
    e = makeBinary<Op::Gt>(std::move(l), std::move(r));
    break;
  case Op::Ge:
    e = makeBinary<Op::Ge>(std::move(l), std::move(r));
    break;
  default:
    e = std::make_unique<OpExpr>(op, std::move(l), std::move(r));
    break;
  }
  e->line = tok.line;
  e->col = tok.col;
  return e;
}

// Level 1 is the loosest, so the whole operator table applies.
ExprPtr Compiler::expression() { return binaryExpression(1); }

// Precedence climbing: the operand at hand joined by every operator of
// minLevel or tighter; each right operand takes the operators tighter than
// its own. Along one call's loop the levels only loosen, so one count of the
// operators of the current level in a row bounds the tree's depth.
ExprPtr Compiler::binaryExpression(int minLevel) {
  ExprPtr l = factor();
  int chainLevel = 0;
  int chain = 0;
  for (;;) {
    const Token &tok = peek();
    const BinaryOperator *o = binaryOperator(tok);
    if (!o || o->level < minLevel)
      return l;
    next();
    switch (o->form) {
    case BinaryOperator::Plain:
      // The right operand is parsed at `level + 1`, so operators of the same level associate to
      // the left. `a - b - c` takes b alone as the right operand of the first "-", and then the
      // loop joins `(a - b) - c`.
      l = binary(o->op, std::move(l), binaryExpression(o->level + 1), tok);
      break;
    case BinaryOperator::In:
      l = at(std::make_unique<InExpr>(std::move(l), binaryExpression(o->level + 1)), tok);
      break;
    case BinaryOperator::Is:
      // IS takes a class name identifier, not an expression.
      l = at(std::make_unique<IsExpr>(std::move(l), expectIdent().text), tok);
      break;
    case BinaryOperator::As:
      // "Sender as TButton": the object as it is; class names of scripts are
      // not Qt's, so nothing is checked.
      expectIdent();
      break;
    }
    // The run count resets whenever the level changes. For example, 5000 "+" in a row fail at the
    // 4097th operator.
    if (o->level != chainLevel) {
      chainLevel = o->level;
      chain = 0;
    }
    if (++chain > kMaxChain)
      error(QStringLiteral("Expression too complex"), peek());
  }
}

void Compiler::setElements(std::vector<SetElement> &out, const char *closer) {
  // An empty list is allowed. The closing token is left for the caller to consume.
  if (isSym(closer))
    return;
  do {
    SetElement e;
    e.low = expression();
    if (acceptSym(".."))
      e.high = expression();
    out.push_back(std::move(e));
  } while (acceptSym(","));
}

ExprPtr Compiler::factor() {
  const Token &tok = peek();
  // Deeply nested source must not exhaust the C++ stack.
  struct Depth {
    int &d;
    explicit Depth(int &v) : d(++v) {}
    ~Depth() { --d; }
  } depth(nesting_);
  if (nesting_ > kMaxNesting)
    error(QStringLiteral("Expression too complex"), tok);
  switch (tok.kind) {
  case Tok::Int:
    next();
    return at(std::make_unique<ConstExpr>(Value(tok.i)), tok);
  case Tok::Float:
    next();
    return at(std::make_unique<ConstExpr>(Value(tok.d)), tok);
  case Tok::String:
    next();
    return at(std::make_unique<ConstExpr>(Value(tok.text)), tok);
  case Tok::Ident:
    return designator();
  case Tok::Keyword:
    // NIL compiles to an empty `Value`.
    if (acceptKw("NIL"))
      return at(std::make_unique<ConstExpr>(Value()), tok);
    if (acceptKw("NOT"))
      return at(std::make_unique<NotExpr>(factor()), tok);
    break;
  case Tok::Symbol:
    if (acceptSym("(")) {
      ExprPtr e = expression();
      expectSym(")");
      // A parenthesised expression can take postfix member or index access.
      return postfix(std::move(e));
    }
    if (acceptSym("-"))
      return at(std::make_unique<NegExpr>(factor()), tok);
    // Unary plus is dropped.
    if (acceptSym("+"))
      return factor();
    if (acceptSym("[")) {
      auto lit = at(std::make_unique<ArrayLitExpr>(), tok);
      setElements(lit->elems, "]");
      expectSym("]");
      return lit;
    }
    // `@Name` compiles to a routine value holding the routine's index, and only script routines
    // qualify.
    if (acceptSym("@")) {
      const Token &id = expectIdent();
      Routine *r = p_.routineByName(id.text);
      if (!r)
        error(QStringLiteral("Routine expected: '%1'").arg(id.text), id);
      return at(std::make_unique<ConstExpr>(Value::routine(r->index)), id);
    }
    break;
  default:
    break;
  }
  expected(QStringLiteral("Expression"));
}

std::vector<ExprPtr> Compiler::callArgs() {
  std::vector<ExprPtr> args;
  expectSym("(");
  // Empty parentheses give no arguments. Brackets in `bracketArgs` need at least one argument.
  if (!isSym(")")) {
    do
      args.push_back(expression());
    while (acceptSym(","));
  }
  expectSym(")");
  return args;
}

std::vector<ExprPtr> Compiler::bracketArgs() {
  std::vector<ExprPtr> args;
  expectSym("[");
  do
    args.push_back(expression());
  while (acceptSym(","));
  expectSym("]");
  return args;
}

ExprPtr Compiler::designator() {
  const Token &id = expectIdent();
  return postfix(resolve(id));
}

ExprPtr Compiler::postfix(ExprPtr e) {
  // The loop consumes chains such as `a.b[1].c(2)^`.
  for (;;) {
    const Token &tok = peek();
    if (acceptSym(".")) {
      const Token &member = peek();
      if (member.kind != Tok::Ident && member.kind != Tok::Keyword)
        expected(QStringLiteral("Identifier"));
      next();
      auto m = at(std::make_unique<MemberExpr>(), member);
      m->object = std::move(e);
      // A keyword used as a member name is rewritten as its first character followed by the rest
      // in lower case, so TYPE becomes Type.
      m->name = member.kind == Tok::Keyword ? member.text.left(1) + member.text.mid(1).toLower()
                                            : member.text;
      // Only a bare `.Free`, without parentheses or brackets, is marked `isFree`.
      m->isFree = member.text.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0;
      if (isSym("(")) {
        m->args = callArgs();
        m->hasArgs = true;
        m->isFree = false;
      } else if (isSym("[")) {
        m->isFree = false;
        m->args = bracketArgs();
        m->hasArgs = true;
        m->bracket = true;
      }
      e = std::move(m);
    } else if (isSym("[")) {
      auto ix = at(std::make_unique<IndexExpr>(), tok);
      ix->base = std::move(e);
      ix->index = bracketArgs();
      e = std::move(ix);
    } else if (acceptSym("^")) {
    } else {
      return e;
    }
  }
}

ExprPtr Compiler::resolve(const Token &id) {
  const QString upper = id.text.toUpper();
  // TRUE and FALSE are matched before any symbol table is read, so no declaration can shadow them.
  if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))
    return at(std::make_unique<ConstExpr>(Value(upper == QLatin1String("TRUE"))), id);
  auto fromSym = [&](const LocalSym &s, bool global) -> ExprPtr {
    // Constants do not set `usedVariable_`, which is why they are allowed inside constant
    // expressions.
    if (s.isConst)
      return at(std::make_unique<ConstExpr>(s.constValue), id);
    usedVariable_ = true;
    if (global)
      return at(std::make_unique<GlobalExpr>(s.slot), id);
    if (s.isVarParam)
      return at(std::make_unique<VarParamExpr>(s.slot), id);
    return at(std::make_unique<LocalExpr>(s.slot), id);
  };
  if (cur_) {
    if (auto it = cur_->symbols.constFind(upper); it != cur_->symbols.cend())
      return fromSym(*it, false);
    // The function's own name on the left of ":=" writes its result, as in `F := 3` inside F.
    // Anywhere else the name falls through to `resolveOutside` and becomes a recursive call.
    if (cur_->isFunction && upper == cur_->name.toUpper() && isSym(":="))
      return fromSym(cur_->symbols.value(QStringLiteral("RESULT")), false);
  }
  if (auto it = p_.globals.constFind(upper); it != p_.globals.cend())
    return fromSym(*it, true);
  // Inside a `with`, an undeclared name becomes a `WithNameExpr` that is looked up among the
  // with-objects at run time. `fallback` holds what the name means outside the with-objects.
  if (withCount_ > 0 && !constMode_) {
    auto w = at(std::make_unique<WithNameExpr>(), id);
    w->name = id.text;
    w->withCount = withCount_;
    const std::size_t start = pos_;
    const std::size_t pendingCount = pending_.size();
    try {
      // The fallback parse may consume argument tokens and add pending calls. If it fails, those
      // pending entries are dropped, and the name then relies only on the with-objects.
      w->fallback = resolveOutside(id, true);
    } catch (const ScriptError &) {
      pending_.resize(pendingCount);
      w->fallback.reset();
    }
    const std::size_t end = pos_;
    // The position is rewound so the with-name parses its own copy of the arguments. When there is
    // a fallback, the position then jumps to where the fallback's parse ended.
    pos_ = start;
    if (isSym("(")) {
      w->args = callArgs();
      w->hasArgs = true;
    }
    if (w->fallback)
      pos_ = end;
    return w;
  }
  return resolveOutside(id, false);
}

ExprPtr Compiler::resolveOutside(const Token &id, bool allowMissing) {
  const QString upper = id.text.toUpper();
  // A routine name without parentheses is a call with no arguments. Its arity is checked later in
  // `program`.
  if (Routine *r = p_.routineByName(upper)) {
    usedVariable_ = true;
    auto call = at(std::make_unique<CallScriptExpr>(), id);
    call->name = r->name;
    call->routine = r;
    if (isSym("("))
      call->args = callArgs();
    pending_.emplace_back(call.get(), id);
    return call;
  }
  if (auto it = rt_.builtinIndex.constFind(upper); it != rt_.builtinIndex.cend()) {
    usedVariable_ = true;
    Builtin *b = rt_.builtins[static_cast<std::size_t>(*it)].get();
    auto call = at(std::make_unique<CallBuiltinExpr>(), id);
    call->builtin = b;
    if (isSym("("))
      call->args = callArgs();
    // Unlike script routines, builtins are checked for arity immediately.
    const int n = static_cast<int>(call->args.size());
    if (n < b->minArgs)
      error(QStringLiteral("Not enough actual parameters"), id);
    if (b->maxArgs >= 0 && n > b->maxArgs)
      error(QStringLiteral("Too many actual parameters"), id);
    // Bit i of `varMask` marks argument i as needing a variable, and only the first 32 arguments
    // are checked. For example, a mask of 2 requires the second argument to be assignable.
    for (int i = 0; i < n && i < 32; ++i)
      if ((b->varMask & (1u << i)) && !call->args[static_cast<std::size_t>(i)]->isLValue())
        error(QStringLiteral("Variable required"), id);
    return call;
  }
  if (auto it = rt_.constants.constFind(upper); it != rt_.constants.cend())
    return at(std::make_unique<ConstExpr>(*it), id);
  if (auto it = rt_.hostIndex.constFind(upper); it != rt_.hostIndex.cend()) {
    usedVariable_ = true;
    return at(std::make_unique<HostObjectExpr>(*it), id);
  }
  TypeSpec::Kind kind;
  if (isSym("(") && simpleType(upper, kind)) {
    auto cast = at(std::make_unique<CastExpr>(), id);
    // Date casts convert to float, and every string or char type converts to string.
    cast->kind = kind == TypeSpec::Int     ? CastExpr::ToInt
                 : kind == TypeSpec::Float ? CastExpr::ToFloat
                 : kind == TypeSpec::Bool  ? CastExpr::ToBool
                 : kind == TypeSpec::Date  ? CastExpr::ToFloat
                                           : CastExpr::ToString;
    // Consumes the "(" so the operand parses as a full expression.
    next();
    cast->operand = expression();
    expectSym(")");
    return cast;
  }
  // `TFoo.Create(...)` applies when the runtime or the class registry knows the class, and it
  // takes at most one argument.
  if (isSym(".") && peek(1).kind == Tok::Ident &&
      peek(1).text.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0 &&
      (rt_.classes.contains(upper) || vcl::ClassRegistry::instance().contains(id.text))) {
    next();
    next();
    usedVariable_ = true;
    auto e = at(std::make_unique<ClassCreateExpr>(), id);
    e->className = id.text;
    if (isSym("("))
      e->args = callArgs();
    if (e->args.size() > 1)
      error(QStringLiteral("Too many actual parameters"), id);
    return e;
  }
  // Any name starting with E followed by `.Create` builds an error object, as in
  // `EMyError.Create('msg')`. The message argument is optional.
  if (isSym(".") && peek(1).kind == Tok::Ident &&
      peek(1).text.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0 &&
      (upper == QLatin1String("EXCEPTION") || upper.startsWith(QLatin1Char('E')))) {
    next();
    next();
    auto e = at(std::make_unique<ErrorCreateExpr>(), id);
    e->className = id.text;
    if (isSym("(")) {
      std::vector<ExprPtr> args = callArgs();
      if (args.size() > 1)
        error(QStringLiteral("Too many actual parameters"), id);
      if (!args.empty())
        e->message = std::move(args.front());
    }
    return e;
  }
  // This cast applies only without a scope object. With a scope, named child components are tried
  // first and the cast comes last.
  if (isSym("(") && upper.startsWith(QLatin1Char('T')) && !rt_.scope) {
    // A class type cast such as TButton(Sender): the value as it is.
    auto cast = at(std::make_unique<CastExpr>(), id);
    next();
    cast->operand = expression();
    expectSym(")");
    return cast;
  }
  // With a scope object, the order is Self, then a child component with that name, then a member
  // of the scope itself, and finally a T-prefixed cast.
  if (QObject *scope = rt_.scope) {
    if (upper == QLatin1String("SELF")) {
      usedVariable_ = true;
      return at(std::make_unique<ScopeObjectExpr>(), id);
    }
    if (vcl::FindComponent(scope, id.text)) {
      usedVariable_ = true;
      return at(std::make_unique<ScopeChildExpr>(id.text), id);
    }
    // A bare member name of the scope becomes `Self.Name`, with any call arguments.
    if (host::has(scope, id.text)) {
      usedVariable_ = true;
      auto m = at(std::make_unique<MemberExpr>(), id);
      m->object = at(std::make_unique<ScopeObjectExpr>(), id);
      m->name = id.text;
      if (isSym("(")) {
        m->args = callArgs();
        m->hasArgs = true;
      }
      return m;
    }
    if (isSym("(") && upper.startsWith(QLatin1Char('T'))) {
      auto cast = at(std::make_unique<CastExpr>(), id);
      next();
      cast->operand = expression();
      expectSym(")");
      return cast;
    }
  }
  // The with-name fallback asks for null here instead of an error.
  if (allowMissing)
    return nullptr;
  error(QStringLiteral("Undeclared identifier: '%1'").arg(id.text), id);
}

} // namespace

// Each call makes a new `Program` and, through `program`, replaces `rt.globals`.
std::unique_ptr<Program> compileProgram(Runtime &rt, const QString &source) {
  auto p = std::make_unique<Program>();
  Compiler c(rt, *p, tokenize(source));
  c.program();
  return p;
}

// Compiles into an existing program: any types it parses are appended to that program, and its
// calls are never checked against `pending_`.
ExprPtr compileExpression(Runtime &rt, Program &program, Routine *scope, int withCount,
                          const QString &text) {
  Compiler c(rt, program, tokenize(text));
  return c.expressionOnly(scope, withCount);
}

} // namespace script::detail
