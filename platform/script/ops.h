#pragma once
// Operators of the script language over variants (Delphi variant rules:
// a string meets a number as a number; Booleans are evaluated completely).

#include "platform/script/value.h"

namespace script::detail {

enum class Op {
  Add,
  Sub,
  Mul,
  FDiv,
  IDiv,
  Mod,
  And,
  Or,
  Xor,
  Shl,
  Shr,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
};

Value applySlow(Op op, const Value &a, const Value &b);
Value negate(const Value &a);
Value logicalNot(const Value &a);
bool valuesEqual(const Value &a, const Value &b);
int compareValues(const Value &a, const Value &b);

inline std::int64_t wrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int64_t wrapSub(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
inline std::int64_t wrapMul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

constexpr bool isComparison(Op op) {
  return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt ||
         op == Op::Ge;
}

// An operator that can fail on two integers (division by zero).
constexpr bool intOpCanFail(Op op) { return op == Op::IDiv || op == Op::Mod; }

template <Op op> inline bool compareInts(std::int64_t x, std::int64_t y) {
  static_assert(isComparison(op));
  if constexpr (op == Op::Eq)
    return x == y;
  else if constexpr (op == Op::Ne)
    return x != y;
  else if constexpr (op == Op::Lt)
    return x < y;
  else if constexpr (op == Op::Le)
    return x <= y;
  else if constexpr (op == Op::Gt)
    return x > y;
  else
    return x >= y;
}

template <Op op> inline Value apply(const Value &a, const Value &b) {
  if (a.isInt() && b.isInt()) {
    const std::int64_t x = a.rawInt();
    const std::int64_t y = b.rawInt();
    if constexpr (op == Op::Add)
      return Value(wrapAdd(x, y));
    else if constexpr (op == Op::Sub)
      return Value(wrapSub(x, y));
    else if constexpr (op == Op::Mul)
      return Value(wrapMul(x, y));
    else if constexpr (op == Op::IDiv || op == Op::Mod) {
      if (y != 0 && y != -1) // division by zero and the overflow of -x take the general path
        return Value(op == Op::IDiv ? x / y : x % y);
    } else if constexpr (isComparison(op))
      return Value(compareInts<op>(x, y));
  }
  return applySlow(op, a, b);
}

} // namespace script::detail
