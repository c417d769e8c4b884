/*
 * Implements a field's access to its dataset's current record: reads go through the dataset's
 * currentValue, and writes go through setCurrentValue after coercion to the field type and cutting
 * to size. The typed getters (asLargeInt, asFloat, asDateTime, asBoolean) turn null into a zero,
 * empty or false result and convert stored text or dates as needed. The display helpers format
 * values with the field's display or edit format.
 */
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"

namespace db {

Field::Field(Dataset *dataset, const QString &name, FieldType type, int size, FieldKind kind)
    : dataset_(dataset), name_(name), type_(type), size_(size), kind_(kind),
      currency_(type == FieldType::Currency) {}

// An explicit display width wins; otherwise the width follows the type, e.g. a String of size 0
// gets 20.
int Field::displayWidth() const {
  if (displayWidth_ > 0)
    return displayWidth_;
  switch (type_) {
  case FieldType::String:
    return size_ > 0 ? size_ : 20;
  case FieldType::Date:
    return 10;
  case FieldType::DateTime:
    return 18;
  case FieldType::Time:
    return 8;
  case FieldType::Boolean:
    return 5;
  default:
    return 10;
  }
}

QVariant Field::value() const { return dataset_->currentValue(this); }

void Field::setValue(const QVariant &value) {
  // Coercion runs first, and only a result that is a QString is cut to size.
  dataset_->setCurrentValue(this, cutToSize(coerce(value)));
}

QVariant Field::cutToSize(const QVariant &value) const {
  // A text field takes at most its size and drops the rest, on every engine
  // (SQLite would store it whole, a citext column has no size of its own).
  if (type_ != FieldType::String || size_ <= 0 || value.typeId() != QMetaType::QString)
    return value;
  const QString text = value.toString();
  if (text.size() <= size_)
    return value;
  // Keeping a lone high surrogate would split a character: with size 5 and a surrogate pair at
  // indices 4 and 5, text.at(4) is the high half, so only 4 code units are kept.
  qsizetype keep = size_;
  if (text.at(keep - 1).isHighSurrogate())
    --keep;
  return text.left(keep);
}

QVariant Field::oldValue() const { return dataset_->currentOldValue(this); }

bool Field::isNull() const { return isNullValue(value()); }

QString Field::asString() const { return textOf(value()); }

void Field::setAsString(const QString &text) {
  // Empty text clears any field other than String and Memo instead of being parsed; those two
  // store the empty string.
  if (text.isEmpty() && type_ != FieldType::String && type_ != FieldType::Memo) {
    clear();
    return;
  }
  setValue(parseText(type_, text));
}

int Field::asInteger() const { return static_cast<int>(asLargeInt()); }

qint64 Field::asLargeInt() const {
  const QVariant v = value();
  if (isNullValue(v))
    return 0;
  // Stored text must parse as a whole integer after trimming, e.g. " 42 " gives 42 while "4.2"
  // throws DatasetError.
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
      throw DatasetError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return n;
  }
  // Doubles are rounded rather than truncated, e.g. 2.5 gives 3.
  if (v.typeId() == QMetaType::Double)
    return qRound64(v.toDouble());
  return v.toLongLong();
}

double Field::asFloat() const {
  const QVariant v = value();
  if (isNullValue(v))
    return 0;
  if (v.typeId() == QMetaType::QString)
    return parseText(FieldType::Float, v.toString()).toDouble();
  // Dates and times become the number dateTimeToFloat gives for them.
  if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
      v.typeId() == QMetaType::QTime)
    return dateTimeToFloat(toDateTime(v));
  return v.toDouble();
}

QDateTime Field::asDateTime() const {
  const QVariant v = value();
  if (isNullValue(v))
    return {};
  return toDateTime(coerceValue(FieldType::DateTime, v));
}

bool Field::asBoolean() const {
  const QVariant v = value();
  if (isNullValue(v))
    return false;
  return coerceValue(FieldType::Boolean, v).toBool();
}

QByteArray Field::asBytes() const {
  // Any other value is returned as its text in UTF-8, so a null value gives an empty array.
  const QVariant v = value();
  if (v.typeId() == QMetaType::QByteArray)
    return v.toByteArray();
  return v.toString().toUtf8();
}

QString Field::displayText() const {
  const QVariant v = value();
  // Memo, Blob and Graphic fields show a fixed marker instead of their content.
  if (type_ == FieldType::Memo)
    return QStringLiteral("(MEMO)");
  if (type_ == FieldType::Blob)
    return QStringLiteral("(BLOB)");
  if (type_ == FieldType::Graphic)
    return QStringLiteral("(GRAPHIC)");
  return displayTextOf(v);
}

QString Field::displayTextOf(const QVariant &value) const {
  // With display values set, a Boolean shows the part before the ';' for true and the part after
  // it for false, e.g. "Yes;No" shows "No" for false; null shows nothing.
  if (type_ == FieldType::Boolean && !displayValues_.isEmpty()) {
    if (!value.isValid() || value.isNull())
      return {};
    const int part = coerce(value).toBool() ? 0 : 1;
    return displayValues_.section(QLatin1Char(';'), part, part);
  }
  return formattedText(type_, value, displayFormat_);
}

// Uses the edit format, where displayText uses the display format.
QString Field::text() const { return formattedText(type_, value(), editFormat_); }

bool Field::isNumeric() const { return isNumericType(type_); }

bool Field::isBlob() const {
  return type_ == FieldType::Memo || type_ == FieldType::Blob || type_ == FieldType::Graphic;
}

QVariant Field::coerce(const QVariant &value) const { return coerceValue(type_, value); }

QString Field::textOf(const QVariant &value) const { return valueText(type_, value); }

QString fieldTypeName(FieldType type) {
  switch (type) {
  case FieldType::Unknown:
    return QStringLiteral("Unknown");
  case FieldType::String:
    return QStringLiteral("String");
  case FieldType::SmallInt:
    return QStringLiteral("SmallInt");
  case FieldType::Integer:
    return QStringLiteral("Integer");
  case FieldType::Word:
    return QStringLiteral("Word");
  case FieldType::LargeInt:
    return QStringLiteral("LargeInt");
  case FieldType::Boolean:
    return QStringLiteral("Boolean");
  case FieldType::Float:
    return QStringLiteral("Float");
  case FieldType::Currency:
    return QStringLiteral("Currency");
  case FieldType::BCD:
    return QStringLiteral("BCD");
  case FieldType::Date:
    return QStringLiteral("Date");
  case FieldType::Time:
    return QStringLiteral("Time");
  case FieldType::DateTime:
    return QStringLiteral("DateTime");
  case FieldType::Memo:
    return QStringLiteral("Memo");
  case FieldType::Blob:
    return QStringLiteral("Blob");
  case FieldType::Graphic:
    return QStringLiteral("Graphic");
  }
  // A value outside the listed enumerators gives an empty name.
  return {};
}

} // namespace db
