/*
 * Converts script values between their types and to and from Qt variants. A Value is a tagged
 * union: scalars live inline, while objects, errors, arrays and strings sit in reference-counted
 * boxes. dropBox frees a box when its last holder lets go, and mutableArray and mutableString copy
 * a shared box before a write. Ref values forward each conversion here to the value they refer to.
 * Conversions that cannot be made throw a ScriptError of class EVariantTypeCastError.
 */
#include "platform/script/value.h"

#include "platform/script/scripterror.h"
#include "platform/vcl/formatsettings.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace script {

namespace {

// The message names both types, e.g. "Could not convert variant of type (String) into type
// (Integer)".
[[noreturn]] void cannotConvert(const Value &v, const char *to) {
  throw ScriptError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                        .arg(v.typeName(), QLatin1String(to)),
                    ScriptError::Kind::Runtime, QStringLiteral("EVariantTypeCastError"));
}

bool tryInt(const QString &s, std::int64_t &out) {
  qint64 v = 0;
  if (!vcl::TryStrToInt64(s, v))
    return false;
  out = v;
  return true;
}

} // namespace

// A null pointer makes nil rather than an object value; a non-null pointer is put in a new
// ObjectBox.
Value::Value(QObject *o) : t_(Type::Nil) {
  u_.i = 0;
  if (o) {
    t_ = Type::Object;
    u_.box = new ObjectBox(o);
  }
}

Value Value::error(const QString &className, const QString &message) {
  Value v;
  v.t_ = Type::Error;
  v.u_.box = new ErrorBox(className, message);
  return v;
}

Value Value::array(std::int64_t low, std::vector<Value> items) {
  auto *box = new ArrayBox;
  box->low = low;
  box->items = std::move(items);
  Value v;
  v.t_ = Type::Array;
  v.u_.box = box;
  return v;
}

// Floats and dates are rounded by vcl::Round. Non-finite values and magnitudes above 9.2e18 are
// refused, which keeps results inside the int64 range of about 9.22e18. Strings try an integer
// first, then a float under the same limit that is rounded. True gives -1.
std::int64_t Value::toInt() const {
  switch (t_) {
  case Type::Nil:
    return 0;
  case Type::Bool:
    return u_.b ? -1 : 0;
  case Type::Int:
    return u_.i;
  case Type::Float:
  case Type::Date:
    if (!std::isfinite(u_.d) || std::fabs(u_.d) > 9.2e18)
      cannotConvert(*this, "Integer");
    return vcl::Round(u_.d);
  case Type::String: {
    std::int64_t i = 0;
    if (tryInt(rawString(), i))
      return i;
    double d = 0;
    if (vcl::TryStrToFloat(rawString(), d) && std::isfinite(d) && std::fabs(d) <= 9.2e18)
      return vcl::Round(d);
    cannotConvert(*this, "Integer");
  }
  case Type::Ref:
    return u_.ref->toInt();
  default:
    cannotConvert(*this, "Integer");
  }
}

// A string must parse as a float or the conversion throws; Booleans give -1 or 0, as in toInt.
double Value::toFloat() const {
  switch (t_) {
  case Type::Nil:
    return 0;
  case Type::Bool:
    return u_.b ? -1 : 0;
  case Type::Int:
    return static_cast<double>(u_.i);
  case Type::Float:
  case Type::Date:
    return u_.d;
  case Type::String: {
    double d = 0;
    if (vcl::TryStrToFloat(rawString(), d))
      return d;
    cannotConvert(*this, "Double");
  }
  case Type::Ref:
    return u_.ref->toFloat();
  default:
    cannotConvert(*this, "Double");
  }
}

// Strings accept "true" or "false" in any case, then any number, where nonzero is true; any other
// text, e.g. "yes", throws.
bool Value::toBool() const {
  switch (t_) {
  case Type::Nil:
    return false;
  case Type::Bool:
    return u_.b;
  case Type::Int:
    return u_.i != 0;
  case Type::Float:
  case Type::Date:
    return u_.d != 0;
  case Type::String: {
    const QString &s = rawString();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      return false;
    double d = 0;
    if (vcl::TryStrToFloat(s, d))
      return d != 0;
    cannotConvert(*this, "Boolean");
  }
  case Type::Ref:
    return u_.ref->toBool();
  default:
    cannotConvert(*this, "Boolean");
  }
}

// An object converts to its objectName, and a date is formatted through DateTimeToStr.
QString Value::toString() const {
  switch (t_) {
  case Type::Nil:
    return {};
  case Type::Bool:
    return u_.b ? QStringLiteral("True") : QStringLiteral("False");
  case Type::Int:
    return QString::number(u_.i);
  case Type::Float:
    return vcl::FloatToStr(u_.d);
  case Type::Date:
    return vcl::DateTimeToStr(vcl::fromDelphiDateTime(u_.d));
  case Type::String:
    return rawString();
  case Type::Ref:
    return u_.ref->toString();
  case Type::Error:
    return rawError()->message;
  case Type::Object:
    if (QObject *o = rawObject())
      return o->objectName();
    return {};
  default:
    cannotConvert(*this, "String");
  }
}

// Only nil, objects and refs to them convert; a string or a number throws.
QObject *Value::toObject() const {
  if (t_ == Type::Nil)
    return nullptr;
  if (t_ == Type::Object)
    return rawObject();
  if (t_ == Type::Ref)
    return u_.ref->toObject();
  cannotConvert(*this, "Object");
}

// May only be called on a boxed type; the box is deleted when its count reaches zero.
void Value::dropBox() noexcept {
  if (--u_.box->refs == 0)
    delete u_.box;
}

ArrayBox *Value::mutableArray() {
  ArrayBox *a = rawArray();
  // When the box has other holders, its items are copied into a new box and this value drops its
  // share of the old one, so writes through the returned pointer stay unseen by the other holders.
  if (a->refs > 1) {
    auto *copy = new ArrayBox;
    copy->low = a->low;
    copy->items = a->items;
    --a->refs;
    u_.box = copy;
    a = copy;
  }
  return a;
}

QString &Value::mutableString() {
  auto *s = static_cast<StringBox *>(u_.box);
  if (s->refs > 1) {
    --s->refs;
    s = new StringBox(s->s);
    u_.box = s;
  }
  return s->s;
}

// Arrays become a QVariantList element by element and dates become QDateTime; routines have no
// variant form and give an invalid QVariant.
QVariant Value::toVariant() const {
  switch (t_) {
  case Type::Nil:
    return {};
  case Type::Bool:
    return u_.b;
  case Type::Int:
    return QVariant::fromValue<qlonglong>(u_.i);
  case Type::Float:
    return u_.d;
  case Type::Date:
    return fromDateTimeValue(u_.d);
  case Type::String:
    return rawString();
  case Type::Ref:
    return u_.ref->toVariant();
  case Type::Object:
    return QVariant::fromValue(rawObject());
  case Type::Array: {
    QVariantList list;
    for (const Value &v : rawArray()->items)
      list.append(v.toVariant());
    return list;
  }
  case Type::Error:
    return rawError()->message;
  case Type::Routine:
    return {};
  }
  return {};
}

Value Value::fromVariant(const QVariant &v) {
  // Checks run in order: null, QObject pointers, enums as integers, then the type id. A QVariant
  // wrapping a QVariant is unwrapped. Anything else that converts to QString becomes a string;
  // otherwise the result is nil.
  if (!v.isValid() || v.isNull())
    return {};
  const QMetaType mt = v.metaType();
  if (mt.flags() & QMetaType::PointerToQObject)
    return Value(v.value<QObject *>());
  if (mt.flags() & QMetaType::IsEnumeration)
    return Value(v.toLongLong());
  switch (mt.id()) {
  case QMetaType::Bool:
    return Value(v.toBool());
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::LongLong:
  case QMetaType::ULong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return Value(static_cast<std::int64_t>(v.toLongLong()));
  case QMetaType::Double:
  case QMetaType::Float:
    return Value(v.toDouble());
  case QMetaType::QString:
  case QMetaType::QByteArray:
  case QMetaType::QChar:
    return Value(v.toString());
  case QMetaType::QDateTime:
    return date(toDateTimeValue(v.toDateTime()));
  case QMetaType::QDate:
    // A QDate becomes midnight of that day.
    return date(toDateTimeValue(v.toDate().startOfDay()));
  case QMetaType::QTime:
    // A QTime becomes a fraction of a day with no date part, so 12:00 gives 0.5.
    return date(static_cast<double>(v.toTime().msecsSinceStartOfDay()) / 86400000.0);
  case QMetaType::QStringList:
  case QMetaType::QVariantList: {
    std::vector<Value> items;
    for (const QVariant &e : v.toList())
      items.push_back(fromVariant(e));
    return array(0, std::move(items));
  }
  default:
    break;
  }
  if (mt.id() == qMetaTypeId<QVariant>())
    return fromVariant(v.value<QVariant>());
  if (v.canConvert<QString>())
    return Value(v.toString());
  return {};
}

QString Value::typeName() const {
  switch (t_) {
  case Type::Nil:
    return QStringLiteral("Unassigned");
  case Type::Bool:
    return QStringLiteral("Boolean");
  case Type::Int:
    return QStringLiteral("Integer");
  case Type::Float:
    return QStringLiteral("Double");
  case Type::Date:
    return QStringLiteral("Date");
  case Type::String:
    return QStringLiteral("String");
  case Type::Array:
    return QStringLiteral("Array");
  case Type::Object:
    return QStringLiteral("Object");
  case Type::Error:
    return QStringLiteral("Exception");
  case Type::Routine:
    return QStringLiteral("Routine");
  case Type::Ref:
    return u_.ref->typeName();
  }
  return {};
}

double toDateTimeValue(const QDateTime &dt) {
  // An invalid QDateTime maps to day 0 instead of failing.
  return dt.isValid() ? vcl::toDelphiDateTime(dt) : 0.0;
}

QDateTime fromDateTimeValue(double days) { return vcl::fromDelphiDateTime(days); }

} // namespace script
