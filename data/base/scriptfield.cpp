/*
 * Adapts a dataset field for scripts. of() finds or makes one adapter per field name as a child of
 * the dataset. Each property access looks the field up again by name, and the readers convert or
 * blank the value.
 */
#include "data/base/scriptfield.h"

#include "platform/db/dataset.h"

namespace data {

namespace {

// A field is secret when it says so or when its name is SIFRESI in any case; Value and AsString
// then hide it.
bool isSecret(const db::Field *field) {
  return field->secret() ||
         field->fieldName().compare(QLatin1String("SIFRESI"), Qt::CaseInsensitive) == 0;
}

} // namespace

ScriptField::ScriptField(db::Dataset *dataset, const QString &fieldName)
    : QObject(dataset), dataset_(dataset), fieldName_(fieldName) {}

ScriptField *ScriptField::of(db::Dataset *dataset, const QString &fieldName) {
  if (!dataset)
    throw db::DatasetError(QStringLiteral("Dataset not defined"));
  const db::Field *field = dataset->fieldByName(fieldName);
  // Names are compared case-insensitively, so "adi" and "ADI" share one adapter.
  for (ScriptField *adapter : dataset->findChildren<ScriptField *>(Qt::FindDirectChildrenOnly))
    if (adapter->fieldName_.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
      return adapter;
  // Made under the dataset's own spelling of the name; the dataset, as parent, deletes it.
  return new ScriptField(dataset, field->fieldName());
}

db::Field *ScriptField::field() const {
  // The QPointer turns null once the dataset is destroyed, so a script that keeps an adapter gets
  // this error.
  if (!dataset_)
    throw db::DatasetError(QStringLiteral("Dataset of field '%1' is gone").arg(fieldName_));
  return dataset_->fieldByName(fieldName_);
}

QVariant ScriptField::Value() const {
  const db::Field *f = field();
  // A secret field reads as an empty string even when it is NULL.
  if (isSecret(f))
    return QStringLiteral("");
  if (f->isNull())
    return {};
  switch (f->dataType()) {
  case db::FieldType::SmallInt:
  case db::FieldType::Integer:
  case db::FieldType::Word:
  case db::FieldType::LargeInt:
    // Every integer width comes back as a 64-bit integer.
    return QVariant::fromValue<qlonglong>(f->asLargeInt());
  case db::FieldType::Float:
  case db::FieldType::Currency:
  case db::FieldType::BCD:
    return f->asFloat();
  case db::FieldType::Date:
  case db::FieldType::Time:
  case db::FieldType::DateTime:
    return f->asDateTime();
  case db::FieldType::Boolean:
    return f->asBoolean();
  default:
    return f->asString();
  }
}

void ScriptField::setValue(const QVariant &value) { field()->setValue(value); }

QString ScriptField::AsString() const {
  const db::Field *f = field();
  return isSecret(f) ? QString() : f->asString();
}

void ScriptField::setAsString(const QString &text) { field()->setAsString(text); }

bool ScriptField::IsNull() const { return field()->isNull(); }

} // namespace data
