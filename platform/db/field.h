#pragma once
// A field of a dataset: one column of the current record, with its kind,
// size, captions and formats. Values are held in the dataset's row buffers;
// a field reads and writes the current record through its dataset.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Dataset;

// The data type of a field, told apart from the declared column type.
enum class FieldType {
  Unknown,
  String,   // text with a size
  SmallInt, // 16-bit integer
  Integer,  // 32-bit integer
  Word,     // unsigned 16-bit integer
  LargeInt, // 64-bit integer
  Boolean,
  Float,
  Currency,
  BCD, // exact decimal (NUMERIC/DECIMAL); values are held as decimal text
  Date,
  Time,
  DateTime,
  Memo, // text without a size
  Blob, // plain binary data
  Graphic,
};

enum class FieldKind { Data, Calculated, Lookup };

class Field {
public:
  Field(Dataset *dataset, const QString &name, FieldType type, int size = 0,
        FieldKind kind = FieldKind::Data);
  Field(const Field &) = delete;
  Field &operator=(const Field &) = delete;

  Dataset *dataset() const { return dataset_; }
  QString fieldName() const { return name_; }
  FieldType dataType() const { return type_; }
  int size() const { return size_; }
  FieldKind fieldKind() const { return kind_; }
  bool isDataField() const { return kind_ == FieldKind::Data; }
  int index() const { return index_; }

  QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
  void setDisplayLabel(const QString &label) { displayLabel_ = label; }
  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }
  bool required() const { return required_; }
  void setRequired(bool on) { required_ = on; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  QString displayFormat() const { return displayFormat_; }
  void setDisplayFormat(const QString &format) { displayFormat_ = format; }
  QString editFormat() const { return editFormat_; }
  void setEditFormat(const QString &format) { editFormat_ = format; }
  // The edit mask in Delphi's notation ("!99/99/0000;1;_"); editors convert
  // it (vcl::QtInputMask).
  QString editMask() const { return editMask_; }
  void setEditMask(const QString &mask) { editMask_ = mask; }
  // Boolean fields: the texts shown for true and false, "Evet;Hayır"; empty
  // shows the values as they are.
  QString displayValues() const { return displayValues_; }
  void setDisplayValues(const QString &values) { displayValues_ = values; }
  int displayWidth() const;
  void setDisplayWidth(int width) { displayWidth_ = width; }
  // The width was set (not the default of the field's type and size).
  bool hasDisplayWidth() const { return displayWidth_ > 0; }
  bool isAutoIncrement() const { return autoIncrement_; }
  void setAutoIncrement(bool on) { autoIncrement_ = on; }
  // Part of the key that identifies a row of the base table.
  bool isKey() const { return key_; }
  void setKey(bool on) { key_ = on; }
  // Shown as money (TFloatField.Currency); on by default for currency fields.
  bool currency() const { return currency_; }
  void setCurrency(bool on) { currency_ = on; }
  // A secret (a password column): never shown in a grid, copied or exported.
  bool secret() const { return secret_; }
  void setSecret(bool on) { secret_ = on; }

  // Look-up fields: the value of lookupResultField in lookupDataset at the
  // row whose lookupKeyFields equal this dataset's keyFields ("A;B" lists).
  Dataset *lookupDataset() const { return lookupDataset_; }
  void setLookupDataset(Dataset *dataset) { lookupDataset_ = dataset; }
  QString keyFields() const { return keyFields_; }
  void setKeyFields(const QString &names) { keyFields_ = names; }
  QString lookupKeyFields() const { return lookupKeyFields_; }
  void setLookupKeyFields(const QString &names) { lookupKeyFields_ = names; }
  QString lookupResultField() const { return lookupResultField_; }
  void setLookupResultField(const QString &name) { lookupResultField_ = name; }

  // The value of the current record (an invalid QVariant is NULL).
  QVariant value() const;
  // A text longer than the field's size is cut to it, as data-aware edits limit typing.
  void setValue(const QVariant &value);
  // The value before the current edit (the value as read or last written).
  QVariant oldValue() const;
  bool isNull() const;
  void clear() { setValue(QVariant()); }

  QString asString() const;
  void setAsString(const QString &text);
  int asInteger() const;
  void setAsInteger(int value) { setValue(value); }
  qint64 asLargeInt() const;
  void setAsLargeInt(qint64 value) { setValue(value); }
  double asFloat() const;
  void setAsFloat(double value) { setValue(value); }
  double asCurrency() const { return asFloat(); }
  void setAsCurrency(double value) { setValue(value); }
  QDateTime asDateTime() const;
  void setAsDateTime(const QDateTime &value) { setValue(value); }
  bool asBoolean() const;
  void setAsBoolean(bool value) { setValue(value); }
  QByteArray asBytes() const;

  // The text shown in a grid (display format applied) and the text to edit.
  QString displayText() const;
  // The text a value of this field shows (display format and values).
  QString displayTextOf(const QVariant &value) const;
  QString text() const;

  bool isNumeric() const;
  bool isBlob() const; // memo, graphic and plain blob

  // A value converted to the form this field holds (NULL stays NULL).
  QVariant coerce(const QVariant &value) const;
  // A text longer than the field's size cut to it (other values as given).
  QVariant cutToSize(const QVariant &value) const;
  // The text of a value of this field, as asString gives it.
  QString textOf(const QVariant &value) const;

private:
  friend class Dataset;
  Dataset *dataset_;
  QString name_;
  FieldType type_;
  int size_;
  FieldKind kind_;
  int index_ = -1;
  QString displayLabel_;
  bool visible_ = true;
  bool required_ = false;
  bool readOnly_ = false;
  int tag_ = 0;
  QString displayFormat_, editFormat_, editMask_, displayValues_;
  int displayWidth_ = 0;
  bool autoIncrement_ = false;
  bool key_ = false;
  bool currency_ = false;
  bool secret_ = false;
  bool persistent_ = false;
  Dataset *lookupDataset_ = nullptr;
  QString keyFields_, lookupKeyFields_, lookupResultField_;
};

// A readable name of a field type ("Integer", "String", ...).
QString fieldTypeName(FieldType type);

} // namespace db
