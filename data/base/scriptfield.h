#pragma once
// A dataset field as scripts see it: the object FieldByName returns, with the
// read-write property Value. The adapter names its field and finds it anew at
// every access (fields of a dataset without persistent fields come and go
// with each open); one adapter per field name is kept as a child of the
// dataset and handed out again, so walking a dataset in a script makes no
// new objects.
//
// Value by field type: integers as integers, float, currency and BCD as
// floats, dates and times as dates, Boolean, anything else as text; NULL
// reads as Unassigned. The password column SIFRESI reads as ''.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace data {

class ScriptField : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant Value READ Value WRITE setValue)
  Q_PROPERTY(QString AsString READ AsString WRITE setAsString)
  Q_PROPERTY(bool IsNull READ IsNull)
  Q_PROPERTY(QString FieldName READ FieldName)
public:
  // The adapter of the dataset's field of that name; raises the dataset's
  // error when it has no such field.
  static ScriptField *of(db::Dataset *dataset, const QString &fieldName);

  QVariant Value() const;
  void setValue(const QVariant &value);
  QString AsString() const;
  void setAsString(const QString &text);
  bool IsNull() const;
  QString FieldName() const { return fieldName_; }

private:
  ScriptField(db::Dataset *dataset, const QString &fieldName);
  db::Field *field() const;

  QPointer<db::Dataset> dataset_;
  QString fieldName_;
};

} // namespace data
