#pragma once
// Conversions of field values: to the form a field kind holds in memory, to
// text (Delphi's AsString results with the Turkish format settings), and to
// and from the form each engine stores.

#include "platform/db/field.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

enum class Engine;

bool isNullValue(const QVariant &value);
bool isNumericType(FieldType type);
bool isIntegerType(FieldType type);
// Date, date and time, or time of day.
bool isDateType(FieldType type);

// The value in the form a field of this type holds (NULL stays NULL).
// Throws DatasetError for text that is no value of the type.
QVariant coerceValue(FieldType type, const QVariant &value);
QVariant parseText(FieldType type, const QString &text);

// Delphi's text of a value: "12,5", "15.12.2026", "15.12.2026 10:04:00",
// "True"; NULL is empty.
QString valueText(FieldType type, const QVariant &value);
// The text with a display or edit format (empty format: valueText).
QString formattedText(FieldType type, const QVariant &value, const QString &format);

QDateTime toDateTime(const QVariant &value);
double dateTimeToFloat(const QDateTime &value);

// A value read from the engine, converted for the field type; date-time
// text is left for readValue() to convert when it is used.
QVariant fromStorage(FieldType type, const QVariant &stored);
// A value to bind for the engine: SQLite keeps date-times as
// 'YYYY-MM-DD HH:MM:SS' text and Booleans as 1/0.
QVariant toStorage(FieldType type, const QVariant &value, Engine engine);
// A value held in a row buffer, in the form the field type gives it.
inline QVariant readValue(FieldType type, const QVariant &held) {
  if (type == FieldType::DateTime && held.typeId() == QMetaType::QString)
    return coerceValue(type, held);
  return held;
}

} // namespace db
