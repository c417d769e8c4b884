/*
 * Evaluates the script's binary and unary operators on variants along the general path. The
 * header's inline apply handles two Ints and sends everything else here. applySlow reads through
 * Ref operands and then dispatches on the operator. Arithmetic goes through numeric, integer-only
 * operators through intOperand, and comparisons through valuesEqual and compareValues. Every error
 * is raised by fail with a script exception class name.
 */
#include "platform/script/ops.h"

#include "platform/script/runtime.h"

#include <cmath>

namespace script::detail {

namespace {

bool isStringLike(const Value &v) { return v.isString(); }

bool isBoolLike(const Value &v) { return v.type() == Type::Bool; }

Value numeric(Op op, const Value &a, const Value &b) {
  // The integer path takes Int, Nil or Bool on each side, but not two Bools. Two Bools are
  // computed as doubles.
  const bool bothInt = (a.isInt() || a.isNil() || a.type() == Type::Bool) &&
                       (b.isInt() || b.isNil() || b.type() == Type::Bool) &&
                       !(a.type() == Type::Bool && b.type() == Type::Bool);
  // A Date operand never qualifies for the integer path. Exactly one Date under Add or Sub keeps
  // the result a date, so date + 1 gives a date one unit later. Date - date gives a plain float.
  const bool dateResult =
      (a.type() == Type::Date) != (b.type() == Type::Date) && (op == Op::Add || op == Op::Sub);
  // Only Add, Sub and Mul stay integral. FDiv of two Ints falls through to doubles, so 7 / 2 gives
  // 3.5.
  if (bothInt) {
    const std::int64_t x = a.toInt();
    const std::int64_t y = b.toInt();
    switch (op) {
    case Op::Add:
      return Value(wrapAdd(x, y));
    case Op::Sub:
      return Value(wrapSub(x, y));
    case Op::Mul:
      return Value(wrapMul(x, y));
    default:
      break;
    }
  }
  const double x = a.toFloat();
  const double y = b.toFloat();
  double r = 0;
  switch (op) {
  case Op::Add:
    r = x + y;
    break;
  case Op::Sub:
    r = x - y;
    break;
  case Op::Mul:
    r = x * y;
    break;
  case Op::FDiv:
    // Any zero divisor raises, including 0/0, so FDiv never yields an infinity or NaN.
    if (y == 0)
      fail(QStringLiteral("Floating point division by zero"), "EZeroDivide");
    r = x / y;
    break;
  default:
    break;
  }
  return dateResult ? Value::date(r) : Value(r);
}

std::int64_t intOperand(const Value &v) {
  // Float and Date are refused rather than truncated, so 2.5 div 1 raises EVariantInvalidOpError.
  if (v.type() == Type::Float || v.type() == Type::Date)
    fail(QStringLiteral("Invalid variant operation"), "EVariantInvalidOpError");
  return v.toInt();
}

} // namespace

bool valuesEqual(const Value &a, const Value &b) {
  const Type ta = a.type();
  const Type tb = b.type();
  // Nil counts as a null object, so an Object equals Nil only when its pointer is null. An Error
  // equals only an Error with the same pointer.
  if (ta == Type::Object || tb == Type::Object || ta == Type::Error || tb == Type::Error) {
    const QObject *x = ta == Type::Object ? a.rawObject() : nullptr;
    const QObject *y = tb == Type::Object ? b.rawObject() : nullptr;
    if ((ta == Type::Object || ta == Type::Nil) && (tb == Type::Object || tb == Type::Nil))
      return x == y;
    if (ta == Type::Error && tb == Type::Error)
      return a.rawError() == b.rawError();
    return false;
  }
  if (ta == Type::Nil && tb == Type::Nil)
    return true;
  // Arrays equal only arrays of the same length whose items are equal pairwise, recursing into
  // nested arrays.
  if (ta == Type::Array || tb == Type::Array) {
    if (ta != tb)
      return false;
    const auto &x = a.rawArray()->items;
    const auto &y = b.rawArray()->items;
    if (x.size() != y.size())
      return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!valuesEqual(x[i], y[i]))
        return false;
    return true;
  }
  return compareValues(a, b) == 0;
}

int compareValues(const Value &a, const Value &b) {
  const Type ta = a.type();
  const Type tb = b.type();
  // Nil meets a string as text here. The result is clamped to -1, 0 or 1, like every branch.
  if ((ta == Type::String || ta == Type::Nil) && (tb == Type::String || tb == Type::Nil)) {
    const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (ta == Type::Bool && tb == Type::Bool)
    return static_cast<int>(a.rawBool()) - static_cast<int>(b.rawBool());
  // A Bool against any other type compares truthiness, with False below True.
  if (ta == Type::Bool || tb == Type::Bool) {
    const bool x = a.toBool();
    const bool y = b.toBool();
    return static_cast<int>(x) - static_cast<int>(y);
  }
  if (ta == Type::Int && tb == Type::Int)
    return a.rawInt() < b.rawInt() ? -1 : (a.rawInt() > b.rawInt() ? 1 : 0);
  if ((ta == Type::Int || ta == Type::Nil) && (tb == Type::Int || tb == Type::Nil)) {
    const std::int64_t x = a.toInt();
    const std::int64_t y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Depends on the Type enum's order: types after String, and Routine, have no ordering. The
  // remaining pairs (Float, Date, or a string against a number) compare as doubles.
  if (ta > Type::String || tb > Type::String || ta == Type::Routine || tb == Type::Routine)
    fail(QStringLiteral("Invalid variant operation"), "EVariantInvalidOpError");
  const double x = a.toFloat();
  const double y = b.toFloat();
  return x < y ? -1 : (x > y ? 1 : 0);
}

Value applySlow(Op op, const Value &a0, const Value &b0) {
  // Var parameters arrive as Refs; computing on the referenced value lets them act like their
  // targets.
  const Value &a = a0.type() == Type::Ref ? *a0.rawRef() : a0;
  const Value &b = b0.type() == Type::Ref ? *b0.rawRef() : b0;
  switch (op) {
  case Op::Add:
    // Concatenation needs a string with a string or with Nil. String + Int falls to numeric and
    // adds as numbers.
    if ((isStringLike(a) && (isStringLike(b) || b.isNil())) || (a.isNil() && isStringLike(b)))
      return Value(a.toString() + b.toString());
    if (a.isArray() || b.isArray() || a.isObject() || b.isObject())
      fail(QStringLiteral("Invalid variant operation"), "EVariantInvalidOpError");
    return numeric(op, a, b);
  case Op::Sub:
  case Op::Mul:
  case Op::FDiv:
    if (a.isArray() || b.isArray() || a.isObject() || b.isObject())
      fail(QStringLiteral("Invalid variant operation"), "EVariantInvalidOpError");
    return numeric(op, a, b);
  case Op::IDiv:
  case Op::Mod: {
    const std::int64_t x = intOperand(a);
    const std::int64_t y = intOperand(b);
    if (y == 0)
      fail(QStringLiteral("Division by zero"), "EDivByZero");
    // INT64_MIN div -1 would overflow in C++. wrapSub(0, x) wraps it back to INT64_MIN, and any
    // value mod -1 is 0.
    if (y == -1)
      return Value(op == Op::IDiv ? wrapSub(0, x) : std::int64_t{0});
    return Value(op == Op::IDiv ? x / y : x % y);
  }
  case Op::And:
  case Op::Or:
  case Op::Xor:
    // Bool or Nil on both sides gives a logical result. A single Bool makes the other side count
    // by truthiness. Otherwise the operands combine bitwise as integers.
    if ((isBoolLike(a) || a.isNil()) && (isBoolLike(b) || b.isNil())) {
      const bool x = a.toBool();
      const bool y = b.toBool();
      return Value(op == Op::And ? (x && y) : op == Op::Or ? (x || y) : (x != y));
    }
    if (isBoolLike(a) || isBoolLike(b)) {
      const bool x = a.toBool();
      const bool y = b.toBool();
      return Value(op == Op::And ? (x && y) : op == Op::Or ? (x || y) : (x != y));
    }
    {
      const std::int64_t x = intOperand(a);
      const std::int64_t y = intOperand(b);
      return Value(op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x ^ y));
    }
  case Op::Shl:
  case Op::Shr: {
    const auto x = static_cast<std::uint64_t>(intOperand(a));
    // The count is masked to 0..63, so shl 64 shifts by 0. Shifting the unsigned value makes shr
    // logical: -1 shr 60 gives 15.
    const std::int64_t y = intOperand(b) & 63;
    return Value(static_cast<std::int64_t>(op == Op::Shl ? x << y : x >> y));
  }
  case Op::Eq:
    return Value(valuesEqual(a, b));
  case Op::Ne:
    return Value(!valuesEqual(a, b));
  case Op::Lt:
    return Value(compareValues(a, b) < 0);
  case Op::Le:
    return Value(compareValues(a, b) <= 0);
  case Op::Gt:
    return Value(compareValues(a, b) > 0);
  case Op::Ge:
    return Value(compareValues(a, b) >= 0);
  }
  // Reached only by an op value outside the enum.
  return {};
}

Value negate(const Value &a) {
  switch (a.type()) {
  case Type::Int:
    // Wraps, so negating INT64_MIN gives INT64_MIN.
    return Value(wrapSub(0, a.rawInt()));
  case Type::Float:
    return Value(-a.rawFloat());
  case Type::Date:
    return Value::date(-a.rawFloat());
  case Type::Nil:
    return Value(std::int64_t{0});
  // A whole-numbered string becomes an Int: "3" gives -3, while "2.5" gives the Float -2.5.
  case Type::String: {
    std::int64_t i = 0;
    const double d = a.toFloat();
    i = static_cast<std::int64_t>(d);
    if (static_cast<double>(i) == d)
      return Value(-i);
    return Value(-d);
  }
  default:
    fail(QStringLiteral("Invalid variant operation"), "EVariantInvalidOpError");
  }
}

// Bool, Nil and String negate as booleans. Anything else takes the bitwise complement, so not 5
// gives -6, and Float or Date raise.
Value logicalNot(const Value &a) {
  if (a.type() == Type::Bool || a.isNil())
    return Value(!a.toBool());
  if (a.type() == Type::String)
    return Value(!a.toBool());
  return Value(~intOperand(a));
}

} // namespace script::detail
