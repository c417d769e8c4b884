#pragma once
// The field class names of stored designs ("TStringField", "TIntegerField"
// ...) and the field types they stand for.

#include "platform/db/field.h"

#include <QString>

namespace db {

// The field type of a field class name (case ignored); Unknown for a name
// that is no field class.
FieldType fieldTypeOfClass(const QString &className);
// The class name of a field type ("TStringField" for String).
QString fieldClassOf(FieldType type);

} // namespace db
