/*
 * Writes an open dataset to a file in ADO's XML persistence layout: an outer xml element declaring
 * the format's namespaces, a schema describing each field, then one empty z:row element per
 * record. The small helpers turn each field into its schema type, its long-data flag, its
 * attribute name and its text value. The schema and the rows share one list of attribute names, so
 * a field keeps the same name in both. The dataset is walked from its first row with its controls
 * disabled, and the current record is restored afterwards. Output goes through QSaveFile, so the
 * target is replaced only once the whole document has been written.
 */
#include "platform/db/adoxml.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/vcl/filemode.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace db {

namespace {

// The pair of type attributes written into a field's s:datatype element; an empty dbType means no
// rs:dbtype attribute is written.
struct XmlType {
  QString type;   // dt:type
  QString dbType; // rs:dbtype, when ADO writes one
};

// Maps the field's data type to its schema type; every unlisted type, strings and memos included,
// is written as "string". Currency and BCD share "number" and differ only in rs:dbtype, and date,
// time and date-time all become a dateTime timestamp.
XmlType xmlType(const Field &f) {
  switch (f.dataType()) {
  case FieldType::SmallInt:
    return {QStringLiteral("i2"), {}};
  case FieldType::Integer:
    return {QStringLiteral("int"), {}};
  case FieldType::Word:
    return {QStringLiteral("ui2"), {}};
  case FieldType::LargeInt:
    return {QStringLiteral("i8"), {}};
  case FieldType::Boolean:
    return {QStringLiteral("boolean"), {}};
  case FieldType::Float:
    return {QStringLiteral("float"), {}};
  case FieldType::Currency:
    return {QStringLiteral("number"), QStringLiteral("currency")};
  case FieldType::BCD:
    return {QStringLiteral("number"), QStringLiteral("numeric")};
  case FieldType::Date:
  case FieldType::Time:
  case FieldType::DateTime:
    return {QStringLiteral("dateTime"), QStringLiteral("timestamp")};
  case FieldType::Blob:
  case FieldType::Graphic:
    return {QStringLiteral("bin.hex"), {}};
  default:
    return {QStringLiteral("string"), {}};
  }
}

// Long fields get the maximum length and rs:long in the schema instead of a declared size.
bool isLong(const Field &f) {
  return f.dataType() == FieldType::Memo || f.dataType() == FieldType::Blob ||
         f.dataType() == FieldType::Graphic;
}

// Renders one non-null value as attribute text. Booleans become True or False, and floats and
// currency use up to 15 significant digits, so 0.1 is written as "0.1" rather than with binary
// noise. Integers of every width go through asLargeInt. Date values are written to whole seconds
// with no zone, so milliseconds are dropped. Blobs become lowercase hex, so the bytes 0A FF are
// written as "0aff".
QString xmlValue(const Field &f) {
  const QVariant v = f.value();
  switch (f.dataType()) {
  case FieldType::Boolean:
    return f.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  case FieldType::Float:
  case FieldType::Currency:
    return QString::number(f.asFloat(), 'g', 15);
  case FieldType::SmallInt:
  case FieldType::Integer:
  case FieldType::Word:
  case FieldType::LargeInt:
    return QString::number(f.asLargeInt());
  case FieldType::Date:
  case FieldType::Time:
  case FieldType::DateTime:
    return f.asDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  case FieldType::Blob:
  case FieldType::Graphic:
    return QString::fromLatin1(f.asBytes().toHex());
  default:
    return v.toString();
  }
}

// ADO names a column whose name is no XML name "c" and its number, with
// the real name in rs:name.
QString attributeName(const Field &f, int index) {
  // A name must start with a letter or underscore and go on with letters, digits, underscores,
  // dots or hyphens. Given index 3, "Total Sum" fails this because of the space and becomes "c3".
  static const QRegularExpression xmlName(QStringLiteral(R"(^[\p{L}_][\p{L}\p{N}_.\-]*$)"));
  return xmlName.match(f.fieldName()).hasMatch() ? f.fieldName() : QStringLiteral("c%1").arg(index);
}

} // namespace

// Schema first, then rows; any error thrown before the commit leaves the existing file as it was.
void SaveAdoXml(Dataset &dataset, const QString &fileName) {
  if (!dataset.active())
    throw DatasetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  QSaveFile file(fileName);
  // The rows of a list: guests' and users' data.
  if (!file.open(QIODevice::WriteOnly) || !vcl::KeepFilePrivate(file))
    throw DatasetError(vcl::CannotCreateFileText(fileName) + QStringLiteral(". ") +
                       file.errorString());
  // A negative indent makes QXmlStreamWriter indent with tabs, here one tab per level.
  QXmlStreamWriter w(&file);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(-1);
  w.writeStartElement(QStringLiteral("xml"));
  // Namespace declarations the format's readers look for; the values are written exactly as given.
  w.writeAttribute(QStringLiteral("xmlns:s"),
                   QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"));
  w.writeAttribute(QStringLiteral("xmlns:dt"),
                   QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"));
  w.writeAttribute(QStringLiteral("xmlns:rs"), QStringLiteral("urn:schemas-microsoft-com:rowset"));
  w.writeAttribute(QStringLiteral("xmlns:z"), QStringLiteral("#RowsetSchema"));

  w.writeStartElement(QStringLiteral("s:Schema"));
  w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
  w.writeStartElement(QStringLiteral("s:ElementType"));
  w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
  w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
  // Filled while the schema is written and indexed by field position when the rows are written, so
  // the two stay in step.
  QStringList names;
  for (int i = 0; i < dataset.fieldCount(); ++i) {
    const Field &f = *dataset.field(i);
    // Schema numbers are 1-based, so the first field is rs:number 1 and, when renamed, "c1".
    names << attributeName(f, i + 1);
    w.writeStartElement(QStringLiteral("s:AttributeType"));
    w.writeAttribute(QStringLiteral("name"), names.last());
    if (names.last() != f.fieldName())
      w.writeAttribute(QStringLiteral("rs:name"), f.fieldName());
    w.writeAttribute(QStringLiteral("rs:number"), QString::number(i + 1));
    // Every column is declared nullable, because a NULL is written as a missing attribute.
    w.writeAttribute(QStringLiteral("rs:nullable"), QStringLiteral("true"));
    w.writeStartElement(QStringLiteral("s:datatype"));
    const XmlType t = xmlType(f);
    w.writeAttribute(QStringLiteral("dt:type"), t.type);
    if (!t.dbType.isEmpty())
      w.writeAttribute(QStringLiteral("rs:dbtype"), t.dbType);
    // Only sized strings get a declared length; a string of size 0 gets none.
    if (f.dataType() == FieldType::String && f.size() > 0)
      w.writeAttribute(QStringLiteral("dt:maxLength"), QString::number(f.size()));
    if (isLong(f)) {
      w.writeAttribute(QStringLiteral("dt:maxLength"), QStringLiteral("2147483647"));
      w.writeAttribute(QStringLiteral("rs:long"), QStringLiteral("true"));
    }
    w.writeEndElement(); // s:datatype
    w.writeEndElement(); // s:AttributeType
  }
  // Marks each row as extending the rowset base type, and closes the schema.
  w.writeEmptyElement(QStringLiteral("s:extends"));
  w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
  w.writeEndElement(); // s:ElementType
  w.writeEndElement(); // s:Schema

  w.writeStartElement(QStringLiteral("rs:data"));
  // The record number to go back to afterwards; 0 or less means there is none to restore.
  const int current = dataset.recNo();
  // Keeps bound controls from following each record while the loop moves through the dataset.
  dataset.disableControls();
  try {
    for (dataset.first(); !dataset.eof(); dataset.next()) {
      w.writeEmptyElement(QStringLiteral("z:row"));
      for (int i = 0; i < dataset.fieldCount(); ++i) {
        const Field &f = *dataset.field(i);
        // A NULL field is left out of its row instead of being written as an empty value.
        if (!f.isNull())
          w.writeAttribute(names[i], xmlValue(f));
      }
    }
  } catch (...) {
    // Restores the position and the controls before passing the error on, so that a failure part
    // way through leaves the dataset as the caller had it.
    if (current > 0)
      dataset.setRecNo(current);
    dataset.enableControls();
    throw;
  }
  if (current > 0)
    dataset.setRecNo(current);
  dataset.enableControls();
  w.writeEndElement(); // rs:data
  w.writeEndElement(); // xml
  w.writeEndDocument();
  // A writer error or a failed commit throws; the temporary file is then discarded and the old
  // file stays.
  if (w.hasError() || !file.commit())
    throw DatasetError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

} // namespace db
