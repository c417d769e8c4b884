#pragma once
// What kind of value a variant holds.

#include <QVariant>

namespace vcl {

// A variant of a number type: the integer and floating types, long and
// unsigned long among them; Bool and the character types are not.
bool isNumber(const QVariant &v);
// A number, or a Bool (True counts as 1).
inline bool isNumberOrBool(const QVariant &v) {
  return v.typeId() == QMetaType::Bool || isNumber(v);
}

} // namespace vcl
