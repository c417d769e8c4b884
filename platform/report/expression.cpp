/*
 * Compiles report memo expressions into trees of Node objects and evaluates them against a
 * RunState. Parser keeps one token of lookahead from advance() and descends through or, and, not,
 * comparison, additive, multiplicative, unary and primary levels. While it builds the tree it asks
 * the NameResolver for datasets, variables and SUM totals. Field and special nodes read live state
 * at eval time, and SumNode only reads a total that Aggregate::add builds up when the engine calls
 * it. MemoText splits a memo at balanced brackets into literal and compiled parts, and evaluate
 * joins them through formatValue.
 */
#include "platform/report/expression.h"

#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/quotedtext.h"
#include "platform/vcl/strutils.h"
#include "platform/vcl/textorder.h"
#include "platform/vcl/variants.h"

#include <cmath>

namespace report {

namespace {

// compareValues uses this to compare dates and times by their numeric serials instead of by their
// text.
bool isDateLike(const QVariant &v) {
  return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
         v.typeId() == QMetaType::QTime;
}

// A number from a value: numbers as they are, text through StrToFloat, dates
// as Delphi serials; anything else 0.
double toNumber(const QVariant &v) {
  // A missing or null value counts as 0, so an empty field adds nothing to a sum.
  if (!v.isValid() || v.isNull())
    return 0;
  if (vcl::isNumberOrBool(v))
    return v.toDouble();
  if (v.typeId() == QMetaType::QDateTime)
    return vcl::toDelphiDateTime(v.toDateTime());
  if (v.typeId() == QMetaType::QDate)
    return vcl::toDelphiDateTime(v.toDate().startOfDay());
  double d = 0;
  // The text is trimmed first, so " 12.5 " gives 12.5; text that does not parse, such as "abc",
  // falls through to 0.
  if (vcl::TryStrToFloat(v.toString().trimmed(), d))
    return d;
  return 0;
}

// The format shows a time of day: h, n, s, z or t outside quoted text.
bool showsTime(const QString &format) {
  // The letter test is case-insensitive, so "HH:nn" counts as showing time, while "dd.mm.yyyy" has
  // none of the letters and gives false.
  return vcl::findOutsideQuotes(format, [&format](qsizetype i) {
           return QStringLiteral("hnszt").contains(format[i].toLower());
         }) >= 0;
}

// This is true for numbers, bools and text that parses as a number, such as "12". Dates are never
// numeric-like here.
bool numericLike(const QVariant &v) {
  if (vcl::isNumberOrBool(v))
    return true;
  double d = 0;
  return v.typeId() == QMetaType::QString && vcl::TryStrToFloat(v.toString().trimmed(), d);
}

// ---- nodes ---------------------------------------------------------------------

class ConstNode : public Node {
public:
  // The value is fixed when the expression is compiled and is returned unchanged on every eval.
  explicit ConstNode(QVariant v) : v_(std::move(v)) {}
  QVariant eval(const RunState &) const override { return v_; }

private:
  QVariant v_;
};

// Reads the named field of the dataset's current row on each eval, so the same node follows the
// cursor from row to row.
class FieldNode : public Node {
public:
  FieldNode(db::Dataset *ds, QString name) : ds_(ds), name_(std::move(name)) {}
  QVariant eval(const RunState &) const override {
    // An inactive or empty dataset gives an invalid QVariant, which prints as empty text and
    // counts as 0 or false.
    if (!ds_->active() || ds_->isEmpty())
      return {};
    const db::Field *f = nullptr;
    // Fields are made again when a detail dataset reads its rows anew.
    if (index_ >= 0 && index_ < ds_->fieldCount() && ds_->field(index_)->fieldName() == name_)
      f = ds_->field(index_);
    else if ((f = ds_->findField(name_)))
      index_ = f->index();
    // A secret field is treated like a missing one and yields an empty value.
    if (!f || f->secret())
      return {};
    // A date field's value is a date: it prints without a time.
    if (f->dataType() == db::FieldType::Date && !f->isNull())
      return db::toDateTime(f->value()).date();
    return f->value();
  }

private:
  db::Dataset *ds_;
  QString name_;
  // This is mutable because eval is const; it is only a cache of where the field was last found.
  mutable int index_ = -1;
};

enum class Special { Date, Time, Page, Line };

class SpecialNode : public Node {
public:
  explicit SpecialNode(Special s) : s_(s) {}
  // The values come from the RunState at each eval, so Page# and Line# change as the engine
  // advances.
  QVariant eval(const RunState &st) const override {
    switch (s_) {
    case Special::Date:
      return st.date;
    case Special::Time:
      return st.time;
    case Special::Page:
      return st.page;
    case Special::Line:
      return st.line;
    }
    return {};
  }

private:
  Special s_;
};

// Owns the summed expression, while the Aggregate keeps only a raw pointer to it. The Aggregate
// must therefore not call add after this node is destroyed.
class SumNode : public Node {
public:
  SumNode(NodePtr expr, Aggregate *agg) : expr_(std::move(expr)), agg_(agg) {
    // This links the expression so Aggregate::add can evaluate it per row; eval itself never runs
    // expr_ and only returns the running sum.
    agg_->expr = expr_.get();
  }
  QVariant eval(const RunState &) const override { return agg_->sum; }

private:
  NodePtr expr_;
  Aggregate *agg_;
};

enum class Op { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Le, Gt, Ge, And, Or };

// The checks run in order: numbers first, then dates, then text. For example, "10" against 9 is
// numeric-like on both sides and gives 1, where text order would put "10" before "9". Text such as
// "abc" against a date counts as 0.
int compareValues(const QVariant &a, const QVariant &b) {
  if (numericLike(a) && numericLike(b)) {
    const double x = toNumber(a), y = toNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (isDateLike(a) || isDateLike(b)) {
    const double x = toNumber(a), y = toNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return vcl::compareText(valueText(a), valueText(b));
}

class BinaryNode : public Node {
public:
  BinaryNode(Op op, NodePtr l, NodePtr r) : op_(op), l_(std::move(l)), r_(std::move(r)) {}
  QVariant eval(const RunState &st) const override {
    const QVariant a = l_->eval(st);
    // And and Or stop after the left side when it decides the result, so the right side is never
    // evaluated and cannot throw, for example on a division by zero.
    if (op_ == Op::And && !isTrue(a))
      return false;
    if (op_ == Op::Or && isTrue(a))
      return true;
    const QVariant b = r_->eval(st);
    switch (op_) {
    case Op::Add:
      // Text is joined only when one side is a QString and the two sides are not both
      // numeric-like. For example, 'A' + 1 gives "A1", but '2' + 3 gives 5. A date plus a number
      // has no QString side and adds serials.
      if (!(numericLike(a) && numericLike(b)) &&
          (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString))
        return valueText(a) + valueText(b);
      return toNumber(a) + toNumber(b);
    case Op::Sub:
      return toNumber(a) - toNumber(b);
    case Op::Mul:
      return toNumber(a) * toNumber(b);
    case Op::Div: {
      const double d = toNumber(b);
      // A zero divisor throws ReportError instead of giving an infinite result.
      if (d == 0)
        throw ReportError(QStringLiteral("Sıfıra bölme"));
      return toNumber(a) / d;
    }
    case Op::IntDiv:
    case Op::Mod: {
      // Both sides are truncated toward zero before the integer operation. For example, 7.9 div 2
      // is 7 / 2 = 3, and -7 mod 2 is -1 because the C++ remainder takes the sign of the dividend.
      const qint64 x = static_cast<qint64>(std::trunc(toNumber(a)));
      const qint64 y = static_cast<qint64>(std::trunc(toNumber(b)));
      if (y == 0)
        throw ReportError(QStringLiteral("Sıfıra bölme"));
      return op_ == Op::Mod ? x % y : x / y;
    }
    case Op::Eq:
      return compareValues(a, b) == 0;
    case Op::Ne:
      return compareValues(a, b) != 0;
    case Op::Lt:
      return compareValues(a, b) < 0;
    case Op::Le:
      return compareValues(a, b) <= 0;
    case Op::Gt:
      return compareValues(a, b) > 0;
    case Op::Ge:
      return compareValues(a, b) >= 0;
    case Op::And:
    case Op::Or:
      // The right side decides here, and isTrue turns it into a plain bool.
      return isTrue(b);
    }
    return {};
  }

private:
  Op op_;
  NodePtr l_, r_;
};

class UnaryNode : public Node {
public:
  UnaryNode(bool negate, NodePtr e) : negate_(negate), e_(std::move(e)) {}
  QVariant eval(const RunState &st) const override {
    const QVariant v = e_->eval(st);
    // Unary minus is numeric, so -'5' gives -5. Otherwise this is logical not, where a null value
    // gives true.
    if (negate_)
      return -toNumber(v);
    return !isTrue(v);
  }

private:
  bool negate_;
  NodePtr e_;
};

// ---- parser ----------------------------------------------------------------------

enum class Tok { End, Number, String, QuotedName, Ident, Symbol };

struct Token {
  Tok kind = Tok::End;
  QString text;
  // This is the source index of the token's first character; syntax() reports it 1-based.
  qsizetype pos = 0;
};

class Parser {
public:
  // Reading the first token here means tok_ always holds the current lookahead before any parse
  // level runs.
  Parser(const QString &text, NameResolver &names) : src_(text), names_(names) { advance(); }

  NodePtr parse() {
    NodePtr e = parseOr();
    // Anything left after a full expression is an error. For example, "1 2" fails at position 3.
    if (tok_.kind != Tok::End)
      syntax();
    return e;
  }

private:
  [[noreturn]] void syntax() {
    throw ReportError(QStringLiteral("İfade hatası: %1 (konum %2)").arg(src_).arg(tok_.pos + 1));
  }

  void advance() {
    const qsizetype n = src_.size();
    while (pos_ < n && src_[pos_].isSpace())
      ++pos_;
    // The End token keeps the position after trailing spaces, so an error at the end points just
    // past the text.
    tok_ = Token{Tok::End, {}, pos_};
    if (pos_ >= n)
      return;
    const QChar c = src_[pos_];
    if (c.isDigit()) {
      qsizetype e = pos_;
      while (e < n && (src_[e].isDigit() || src_[e] == QLatin1Char('.')))
        ++e;
      tok_ = Token{Tok::Number, src_.mid(pos_, e - pos_), pos_};
      pos_ = e;
      return;
    }
    // A doubled quote inside stands for one, so 'it''s' reads as it's. Single quotes make a string
    // literal, double quotes a quoted name, and a missing closing quote is a syntax error.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      QString s;
      qsizetype e = pos_ + 1;
      for (;;) {
        if (e >= n)
          syntax();
        if (src_[e] == c) {
          if (e + 1 < n && src_[e + 1] == c) {
            s += c;
            e += 2;
            continue;
          }
          break;
        }
        s += src_[e++];
      }
      tok_ = Token{c == QLatin1Char('\'') ? Tok::String : Tok::QuotedName, s, pos_};
      // This steps past the closing quote.
      pos_ = e + 1;
      return;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      qsizetype e = pos_;
      // '#' may follow the first character, so Page# and Line# lex as single names; a name cannot
      // start with '#'.
      while (e < n && (src_[e].isLetterOrNumber() || src_[e] == QLatin1Char('_') ||
                       src_[e] == QLatin1Char('#')))
        ++e;
      tok_ = Token{Tok::Ident, src_.mid(pos_, e - pos_), pos_};
      pos_ = e;
      return;
    }
    // Two-character operators are tried before single characters, so "<=" is not split into "<"
    // and "=".
    static const QStringList twoChar{QStringLiteral("<="), QStringLiteral(">="),
                                     QStringLiteral("<>")};
    const QString two = src_.mid(pos_, 2);
    if (twoChar.contains(two)) {
      tok_ = Token{Tok::Symbol, two, pos_};
      pos_ += 2;
      return;
    }
    if (QStringLiteral("+-*/()<>=,.").contains(c)) {
      tok_ = Token{Tok::Symbol, QString(c), pos_};
      ++pos_;
      return;
    }
    // Any other character, such as '&', is a syntax error at its own position.
    syntax();
  }

  bool isSymbol(const char *s) const {
    return tok_.kind == Tok::Symbol && tok_.text == QLatin1String(s);
  }
  bool isKeyword(const char *s) const {
    // Keywords match in any case, so "OR", "Or" and "or" are the same operator.
    return tok_.kind == Tok::Ident && tok_.text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
  }
  void expect(const char *s) {
    if (!isSymbol(s))
      syntax();
    advance();
  }

  // Precedence runs from lowest to highest: or, and, not, comparison, + and -, then * / mod div,
  // unary minus and primaries. The loops make binary operators left-associative.
  NodePtr parseOr() {
    NodePtr l = parseAnd();
    while (isKeyword("or")) {
      advance();
      l = std::make_unique<BinaryNode>(Op::Or, std::move(l), parseAnd());
    }
    return l;
  }
  NodePtr parseAnd() {
    NodePtr l = parseNot();
    while (isKeyword("and")) {
      advance();
      l = std::make_unique<BinaryNode>(Op::And, std::move(l), parseNot());
    }
    return l;
  }
  // not binds looser than comparison, so "not a = b" means not (a = b).
  NodePtr parseNot() {
    if (isKeyword("not")) {
      advance();
      return std::make_unique<UnaryNode>(false, parseNot());
    }
    return parseComparison();
  }
  NodePtr parseComparison() {
    NodePtr l = parseAdditive();
    static const std::pair<const char *, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne},
                                                      {"<=", Op::Le}, {">=", Op::Ge},
                                                      {"<", Op::Lt},  {">", Op::Gt}};
    // Only one comparison is taken. In "a < b < c" the second "<" is left over, and parse()
    // rejects it.
    for (const auto &[s, op] : ops)
      if (isSymbol(s)) {
        advance();
        return std::make_unique<BinaryNode>(op, std::move(l), parseAdditive());
      }
    return l;
  }
  NodePtr parseAdditive() {
    NodePtr l = parseMultiplicative();
    for (;;) {
      if (isSymbol("+") || isSymbol("-")) {
        const Op op = isSymbol("+") ? Op::Add : Op::Sub;
        advance();
        // Left association builds "10 - 3 - 2" as (10 - 3) - 2 = 5.
        l = std::make_unique<BinaryNode>(op, std::move(l), parseMultiplicative());
      } else {
        return l;
      }
    }
  }
  NodePtr parseMultiplicative() {
    NodePtr l = parseUnary();
    for (;;) {
      Op op;
      // mod and div are keywords on the same level as * and /.
      if (isSymbol("*"))
        op = Op::Mul;
      else if (isSymbol("/"))
        op = Op::Div;
      else if (isKeyword("mod"))
        op = Op::Mod;
      else if (isKeyword("div"))
        op = Op::IntDiv;
      else
        return l;
      advance();
      l = std::make_unique<BinaryNode>(op, std::move(l), parseUnary());
    }
  }
  NodePtr parseUnary() {
    if (isSymbol("-")) {
      advance();
      // Negations nest, so "--5" gives 5. A unary plus is dropped without creating a node.
      return std::make_unique<UnaryNode>(true, parseUnary());
    }
    if (isSymbol("+")) {
      advance();
      return parseUnary();
    }
    return parsePrimary();
  }
  NodePtr parsePrimary() {
    switch (tok_.kind) {
    case Tok::Number: {
      bool ok = false;
      const double d = tok_.text.toDouble(&ok);
      if (!ok)
        syntax();
      advance();
      // A whole number below 2e9 in size fits in an int and is stored as one, so it prints without
      // a fraction. For example, "3" and "3.0" become int 3, while "2.5" stays a double.
      if (d == std::trunc(d) && std::abs(d) < 2e9)
        return std::make_unique<ConstNode>(static_cast<int>(d));
      return std::make_unique<ConstNode>(d);
    }
    case Tok::String: {
      QString s = tok_.text;
      advance();
      return std::make_unique<ConstNode>(s);
    }
    case Tok::Ident:
      return parseName();
    case Tok::Symbol:
      if (isSymbol("(")) {
        advance();
        NodePtr e = parseOr();
        expect(")");
        return e;
      }
      // A "<" can only open a name here, because a comparison "<" is consumed after an operand in
      // parseComparison. The bracketed name is parsed like a bare one.
      if (isSymbol("<")) { // <frDB."F">, <Line#>
        advance();
        if (tok_.kind != Tok::Ident)
          syntax();
        NodePtr e = parseName();
        expect(">");
        return e;
      }
      break;
    default:
      break;
    }
    syntax();
  }

  NodePtr parseName() {
    const QString name = tok_.text;
    advance();
    // The dataset.field form accepts either a quoted or a bare field name after the dot.
    if (isSymbol(".")) {
      advance();
      if (tok_.kind != Tok::QuotedName && tok_.kind != Tok::Ident)
        syntax();
      const QString field = tok_.text;
      advance();
      return fieldNode(name, field);
    }
    // A name followed by "(" is a function call, and functionNode accepts only SUM.
    if (isSymbol("("))
      return functionNode(name);
    static const std::pair<const char *, Special> specials[] = {{"Date", Special::Date},
                                                                {"Time", Special::Time},
                                                                {"Page#", Special::Page},
                                                                {"Line#", Special::Line}};
    // The special names are checked before variables, so a variable named Date or Page# is never
    // reached.
    for (const auto &[s, kind] : specials)
      if (name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
        return std::make_unique<SpecialNode>(kind);
    QString value;
    // The variable's text is captured now as a constant, so later changes to it do not reach this
    // compiled expression. Numeric text like "5" still works in arithmetic through numericLike.
    if (names_.variable(name, value))
      return std::make_unique<ConstNode>(value);
    throw ReportError(QStringLiteral("Bilinmeyen ad: %1").arg(name));
  }

  NodePtr fieldNode(const QString &datasetName, const QString &field) {
    db::Dataset *ds = names_.dataset(datasetName);
    if (!ds)
      throw ReportError(QStringLiteral("Bilinmeyen veri kümesi: %1").arg(datasetName));
    // A closed dataset has no rows; its fields are only known when open.
    if (ds->active() && !ds->findField(field))
      throw ReportError(QStringLiteral("Bilinmeyen alan: %1.\"%2\"").arg(datasetName, field));
    // The field name is stored upper-cased for the lookups FieldNode makes at eval time.
    return std::make_unique<FieldNode>(ds, field.toUpper());
  }

  NodePtr functionNode(const QString &name) {
    if (name.compare(QLatin1String("SUM"), Qt::CaseInsensitive) != 0)
      throw ReportError(QStringLiteral("Bilinmeyen işlev: %1").arg(name));
    // The form is SUM(expr, Band), where the band must be a bare identifier. The resolver supplies
    // a new Aggregate, and SumNode links the expression into it.
    expect("(");
    NodePtr e = parseOr();
    expect(",");
    if (tok_.kind != Tok::Ident)
      syntax();
    const QString band = tok_.text;
    advance();
    expect(")");
    Aggregate *agg = names_.aggregate(band);
    if (!agg)
      throw ReportError(QStringLiteral("SUM: bilinmeyen veri bandı: %1").arg(band));
    return std::make_unique<SumNode>(std::move(e), agg);
  }

  QString src_;
  NameResolver &names_;
  qsizetype pos_ = 0;
  Token tok_;
};

// The end of the bracketed expression starting at open ('['), or -1.
qsizetype closingBracket(const QString &text, qsizetype open) {
  int depth = 0;
  return vcl::findOutsideQuotes(
      text,
      [&](qsizetype i) {
        if (text[i] == QLatin1Char('['))
          ++depth;
        return text[i] == QLatin1Char(']') && --depth == 0;
      },
      open);
}

} // namespace

void Aggregate::add(const RunState &state) {
  // This does nothing until a SumNode links expr. Null or non-numeric rows add 0 through toNumber.
  if (expr)
    sum += toNumber(expr->eval(state));
}

NodePtr compileExpression(const QString &text, NameResolver &names) {
  // Each call uses a fresh Parser. The tree keeps Dataset and Aggregate pointers from the resolver
  // but nothing from the parser.
  return Parser(text, names).parse();
}

// The checks run in order: null, bool, number, then text. Because of that, the text "1" is false
// while the number 1 is true, and "TRUE" in any case is true.
bool isTrue(const QVariant &value) {
  if (!value.isValid() || value.isNull())
    return false;
  if (value.typeId() == QMetaType::Bool)
    return value.toBool();
  if (vcl::isNumberOrBool(value))
    return value.toDouble() != 0;
  return value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Bools print as True and False, which isTrue reads back as true and false. Ints and strings go
// through toString.
QString valueText(const QVariant &value) {
  if (!value.isValid() || value.isNull())
    return {};
  switch (value.typeId()) {
  case QMetaType::Double:
  case QMetaType::Float:
    return vcl::FloatToStr(value.toDouble());
  case QMetaType::QDateTime:
    return vcl::DateTimeToStr(value.toDateTime());
  case QMetaType::QDate:
    return vcl::DateToStr(value.toDate());
  case QMetaType::QTime:
    return vcl::TimeToStr(value.toTime());
  case QMetaType::Bool:
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  default:
    return value.toString();
  }
}

QString formatValue(const QVariant &value, const DisplayFormat &format) {
  // A value whose kind does not fit the format, such as text "abc" under a Number format, falls
  // through to valueText.
  if (!value.isValid() || value.isNull())
    return {};
  switch (format.kind) {
  case FormatKind::Number:
    // Numeric-like text such as "12" is formatted as the number 12.
    if (numericLike(value))
      return vcl::Format(format.format, QVariantList{toNumber(value)});
    break;
  case FormatKind::DateTime:
    if (value.typeId() == QMetaType::QDateTime)
      return vcl::FormatDateTime(format.format, value.toDateTime());
    // When the format shows a time, a plain date prints through DateToStr without it. Otherwise
    // the date is formatted at midnight.
    if (value.typeId() == QMetaType::QDate)
      return showsTime(format.format)
                 ? vcl::DateToStr(value.toDate())
                 : vcl::FormatDateTime(format.format, value.toDate().startOfDay());
    if (value.typeId() == QMetaType::QTime)
      return vcl::FormatDateTime(format.format, QDateTime(QDate(1899, 12, 30), value.toTime()));
    break;
  case FormatKind::None:
    break;
  }
  return valueText(value);
}

MemoText::MemoText(const QString &text, bool expressions, NameResolver &names) {
  if (!expressions) {
    parts_.push_back(Part{text, nullptr});
    return;
  }
  qsizetype from = 0;
  while (from < text.size()) {
    const qsizetype open = text.indexOf(QLatin1Char('['), from);
    const qsizetype close = open < 0 ? -1 : closingBracket(text, open);
    // With no "[" or no matching "]", the rest stays literal, so "Total [x" is kept whole.
    if (close < 0) {
      parts_.push_back(Part{text.mid(from), nullptr});
      break;
    }
    if (open > from)
      parts_.push_back(Part{text.mid(from, open - from), nullptr});
    // The text between the brackets is compiled now, so an error in it throws from this
    // constructor. The brackets themselves are dropped.
    parts_.push_back(Part{{}, compileExpression(text.mid(open + 1, close - open - 1), names)});
    from = close + 1;
  }
}

QString MemoText::evaluate(const RunState &state, const DisplayFormat &format) const {
  // A single part is returned directly without building a string. Every expression part in the
  // memo uses the same display format.
  if (parts_.size() == 1)
    return parts_[0].expr ? formatValue(parts_[0].expr->eval(state), format) : parts_[0].literal;
  QString out;
  for (const Part &p : parts_)
    out += p.expr ? formatValue(p.expr->eval(state), format) : p.literal;
  return out;
}

} // namespace report
