/*
 * Maps the field class names of stored designs to field types and back, using one table of name
 * and type pairs plus two names checked apart. fieldTypeOfClass ignores case and gives Unknown for
 * an unmatched name. fieldClassOf takes the first pair whose type matches and falls back to
 * TField.
 */
#include "platform/db/fieldclasses.h"

#include <array>
#include <utility>

namespace db {

namespace {

// Order matters to fieldClassOf: where two names share a type, the earlier one wins. String gives
// TStringField, never TWideStringField, and Integer gives TIntegerField, never TAutoIncField.
constexpr std::array<std::pair<const char *, FieldType>, 15> classes{{
    {"TStringField", FieldType::String},
    {"TWideStringField", FieldType::String},
    {"TSmallintField", FieldType::SmallInt},
    {"TIntegerField", FieldType::Integer},
    {"TAutoIncField", FieldType::Integer},
    {"TWordField", FieldType::Word},
    {"TLargeintField", FieldType::LargeInt},
    {"TBooleanField", FieldType::Boolean},
    {"TFloatField", FieldType::Float},
    {"TCurrencyField", FieldType::Currency},
    {"TBCDField", FieldType::BCD},
    {"TDateField", FieldType::Date},
    {"TTimeField", FieldType::Time},
    {"TDateTimeField", FieldType::DateTime},
    {"TMemoField", FieldType::Memo},
}};

} // namespace

FieldType fieldTypeOfClass(const QString &className) {
  for (const auto &[name, type] : classes)
    if (className.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return type;
  if (className.compare(QLatin1String("TBlobField"), Qt::CaseInsensitive) == 0)
    return FieldType::Blob;
  if (className.compare(QLatin1String("TGraphicField"), Qt::CaseInsensitive) == 0)
    return FieldType::Graphic;
  return FieldType::Unknown;
}

QString fieldClassOf(FieldType type) {
  switch (type) {
  case FieldType::Blob:
    return QStringLiteral("TBlobField");
  case FieldType::Graphic:
    return QStringLiteral("TGraphicField");
  case FieldType::Unknown:
    return QStringLiteral("TField");
  default:
    break;
  }
  for (const auto &[name, t] : classes)
    if (t == type)
      return QLatin1String(name);
  return QStringLiteral("TField");
}

} // namespace db
