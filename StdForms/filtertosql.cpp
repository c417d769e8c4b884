/*
 * Turns a grid filter tree into SQL condition text. FieldsOf wraps a dataset as the lookup that
 * describes each filtered field, FilterToSql walks the tree and joins the SQL of each item or
 * nested list with its bool operator, and GridFilterToSql adds the negation of the top list. An
 * item whose field is unknown, or whose operator has no SQL form here, yields empty text and is
 * left out of the join. Field names must be plain identifiers and bad values throw vcl::Exception.
 */
#include "StdForms/filtertosql.h"

#include "data/base/ddset.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace stdforms {

namespace {

// Appended to text values so "=" and LIKE match by prefix.
const QChar Wildcard = QLatin1Char('%');

bool isFloatType(db::FieldType type) {
  return type == db::FieldType::Float || type == db::FieldType::Currency ||
         type == db::FieldType::BCD;
}

// Anything not a date, number or Boolean is treated as text, which enables the LIKE handling.
bool isTextType(db::FieldType type) {
  return !db::isDateType(type) && !isFloatType(type) && !db::isIntegerType(type) &&
         type != db::FieldType::Boolean;
}

QString checkedName(const QString &name) {
  // Each ";"-separated part must be a plain identifier, so a name can be put into SQL unquoted;
  // the name is returned unchanged.
  for (const QString &part : name.split(QLatin1Char(';')))
    if (!data::IsPlainIdentifier(part.trimmed()))
      throw vcl::Exception(QStringLiteral("Geçersiz alan adı : ") + name);
  return name;
}

// "A;B" as SQL writes a list of names.
QString nameList(const QString &names) {
  // For example "A;B" becomes "A,B" after both parts pass the check.
  return checkedName(names).split(QLatin1Char(';')).join(QLatin1Char(','));
}

double numberOf(const QVariant &value) {
  bool ok = false;
  double number = 0;
  // Strings are parsed with digit grouping allowed; other types use QVariant's conversion.
  if (value.typeId() == QMetaType::QString)
    ok = vcl::TryStrToGroupedFloat(value.toString(), number);
  else
    number = value.toDouble(&ok);
  // Unparsable, infinite and NaN values are all rejected.
  if (!ok || !std::isfinite(number))
    throw vcl::Exception(db::NotANumberMessage + value.toString());
  return number;
}

QDate dateOf(const QVariant &value) {
  if (value.typeId() == QMetaType::QDate)
    return value.toDate();
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime().date();
  QDate date;
  // Text is trimmed and parsed as a date; QDate and QDateTime values skip parsing.
  if (!vcl::TryStrToDate(value.toString().trimmed(), date))
    throw vcl::Exception(QStringLiteral("Geçerli bir tarih giriniz : ") + value.toString());
  return date;
}

bool truthOf(const QVariant &value) {
  // A string is true only for TRUE, 1, -1 or EVET, ignoring case and surrounding spaces.
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed().toUpper();
    return text == QLatin1String("TRUE") || text == QLatin1String("1") ||
           text == QLatin1String("-1") || text == QLatin1String("EVET");
  }
  // Non-strings are true when their numeric value is non-zero or they convert to true.
  return value.toDouble() != 0 || value.toBool();
}

// The literal of one value of a non-date field.
QString literal(const FilterField &field, const QVariant &value) {
  // Floating-point values go in unquoted; integers go through the same conversion but quoted; all
  // others are quoted as text.
  if (isFloatType(field.type))
    return data::FloatToSql(numberOf(value));
  if (db::isIntegerType(field.type))
    return data::QuoteSql(data::FloatToSql(numberOf(value)));
  return data::QuoteSql(value.toString());
}

// The value part of a non-date item: literal, or two joined by AND; then ")".
QString valuePart(const FilterField &field, const grid::FilterItem &item, const QVariant &value) {
  QString text = literal(field, value);
  // A range operator adds the second value: "5 AND 10)".
  if (grid::isRangeOperator(item.op))
    text += QStringLiteral(" AND ") + literal(field, item.value2);
  // The ")" closes the parenthesis the caller opened before the field name.
  return text + QLatin1Char(')');
}

QString booleanItem(const QString &name, const grid::FilterItem &item) {
  bool truth = truthOf(item.value);
  // Not-equal inverts the truth so one SQL form serves both; other operators give empty text and
  // the item is dropped.
  if (item.op == grid::FilterOperator::NotEqual)
    truth = !truth;
  else if (item.op != grid::FilterOperator::Equal)
    return {};
  // True matches both 1 and -1.
  return truth ? QStringLiteral(" (") + name + QStringLiteral(" = 1 OR ") + name +
                     QStringLiteral(" = -1)")
               : QStringLiteral(" (") + name + QStringLiteral(" = 0)");
}

QString dateItem(const FilterField &field, const QString &op, const grid::FilterItem &item) {
  // A range compares the field against two dates joined by AND.
  if (grid::isRangeOperator(item.op))
    return QStringLiteral(" (") + field.name + QLatin1Char(' ') + op + QLatin1Char(' ') +
           data::SqlDate(dateOf(item.value)) + QStringLiteral(" AND ") +
           data::SqlDate(dateOf(item.value2)) + QLatin1Char(')');
  // A field shown as "HH:MM" compares only the hour and minute of its value.
  if (field.displayFormat.compare(QLatin1String("HH:MM"), Qt::CaseInsensitive) == 0) {
    QTime time = item.value.toTime();
    if (item.value.typeId() == QMetaType::QDateTime)
      time = item.value.toDateTime().time();
    else if (item.value.typeId() == QMetaType::QString)
      time = QTime::fromString(item.value.toString().trimmed(), QStringLiteral("H:mm"));
    if (!time.isValid())
      throw vcl::Exception(QStringLiteral("Geçerli bir saat giriniz : ") + item.value.toString());
    // Seconds are cut off so a time like 08:30:15 compares as 08:30.
    time = QTime(time.hour(), time.minute());
    // A time of 00:00 gives empty text, so the item adds no condition.
    if (time == QTime(0, 0))
      return {};
    // The first five characters of the style-8 conversion are compared against the time in "hh:nn"
    // form.
    return QStringLiteral(" ( SUBSTRING(CONVERT(NVARCHAR(10),") + field.name +
           QStringLiteral(",8),1,5)") + op + QLatin1Char(' ') +
           data::SqlTime(QStringLiteral("hh:nn"), time) + QLatin1Char(')');
  }
  return QStringLiteral(" (") + field.name + op + QLatin1Char(' ') +
         data::SqlDate(dateOf(item.value)) + QLatin1Char(')');
}

QString itemSql(const grid::FilterItem &item, const FilterFieldInfo &fields) {
  // Null-value items need only a valid name: "=" gives IS NULL, "<>" gives IS NOT NULL, and other
  // operators are dropped.
  if (item.isNullValue()) {
    const QString name = checkedName(item.fieldName);
    if (item.op == grid::FilterOperator::Equal)
      return QStringLiteral(" (") + name + QStringLiteral(" IS NULL)");
    if (item.op == grid::FilterOperator::NotEqual)
      return QStringLiteral(" (") + name + QStringLiteral(" IS NOT NULL)");
    return {};
  }
  // A field the lookup does not know, including a calculated one, drops the item.
  const std::optional<FilterField> found = fields(item.fieldName);
  if (!found)
    return {};
  FilterField field = *found;
  field.name = checkedName(field.name);
  // Lookup fields are filtered by their result text, so their values are treated as strings.
  const db::FieldType valueType = field.lookup ? db::FieldType::String : field.type;

  // "%" and LIKE only for a text compared by "=" or LIKE.
  QVariant value = item.value;
  QString op = grid::operatorText(item.op);
  const bool likeItem =
      item.op == grid::FilterOperator::Equal || item.op == grid::FilterOperator::Like;
  // For example "Ali" with "=" becomes "Ali%" compared by LIKE; an empty string gets no wildcard
  // and keeps its operator.
  if (isTextType(valueType) && likeItem && value.typeId() == QMetaType::QString) {
    QString text = value.toString();
    if (!text.isEmpty() && !text.endsWith(Wildcard))
      text += Wildcard;
    value = text;
    if (text.endsWith(Wildcard))
      op = QStringLiteral("LIKE");
  }

  // A lookup becomes a subquery: the key fields IN the lookup key fields of rows whose result
  // field matches the value.
  if (field.lookup) {
    FilterField result{
        checkedName(field.lookupResultField), db::FieldType::String, {}, false, {}, {}, {}, {}};
    return QLatin1Char('(') + nameList(field.keyFields) + QStringLiteral(" IN (SELECT ") +
           nameList(field.lookupKeyFields) + QStringLiteral(" FROM ") +
           data::QuoteTableName(field.lookupTable) + QStringLiteral(" WHERE  (") + result.name +
           QLatin1Char(' ') + op + QLatin1Char(' ') + valuePart(result, item, value) +
           QStringLiteral(" )) ");
  }
  // Booleans and dates use their own forms; the LIKE change above does not apply to them.
  if (field.type == db::FieldType::Boolean)
    return booleanItem(field.name, item);
  if (db::isDateType(field.type))
    return dateItem(field, op, item);
  return QStringLiteral(" (") + field.name + QLatin1Char(' ') + op + QLatin1Char(' ') +
         valuePart(field, item, value);
}

} // namespace

// A null dataset or an unknown name gives nullopt for every field.
FilterFieldInfo FieldsOf(db::Dataset *dataset) {
  return [dataset](const QString &name) -> std::optional<FilterField> {
    db::Field *field = dataset ? dataset->findField(name) : nullptr;
    if (!field)
      return std::nullopt;
    FilterField info;
    info.name = field->fieldName();
    info.type = field->dataType();
    info.displayFormat = field->displayFormat();
    if (field->fieldKind() == db::FieldKind::Lookup) {
      info.lookup = true;
      info.keyFields = field->keyFields();
      info.lookupKeyFields = field->lookupKeyFields();
      info.lookupResultField = field->lookupResultField();
      // The lookup table name comes from TableNameFind for a TDDSet, otherwise from the dataset's
      // update table.
      if (auto *table = qobject_cast<TDDSet *>(field->lookupDataset()))
        info.lookupTable = table->TableNameFind();
      else if (field->lookupDataset())
        info.lookupTable = field->lookupDataset()->updateTable();
    } else if (field->fieldKind() == db::FieldKind::Calculated) {
      return std::nullopt; // no column to compare
    }
    return info;
  };
}

QString FilterToSql(const grid::FilterList &criteria, const FilterFieldInfo &fields) {
  QStringList parts;
  for (const grid::FilterItem &item : criteria.items) {
    QString part;
    // A nested list is converted recursively; an empty result is dropped, and a negated list is
    // wrapped in NOT (...).
    if (item.isList()) {
      const QString inner = FilterToSql(*item.list, fields);
      if (!inner.trimmed().isEmpty())
        part = (grid::isNegated(item.list->boolOperator) ? QStringLiteral(" NOT (")
                                                         : QStringLiteral(" (")) +
               inner + QLatin1Char(')');
    } else {
      part = itemSql(item, fields);
    }
    if (!part.isEmpty())
      parts.append(part);
  }
  // Only non-empty parts are joined, so a dropped item leaves no dangling operator.
  return parts.join(QLatin1Char(' ') + grid::boolOperatorText(criteria.boolOperator) +
                    QLatin1Char(' '));
}

QString GridFilterToSql(const grid::FilterList &criteria, const FilterFieldInfo &fields) {
  // An empty filter gives an empty text without walking the items.
  if (criteria.isEmpty())
    return {};
  QString text = FilterToSql(criteria, fields);
  // FilterToSql negates only nested lists, so the top list's negation is applied here.
  if (!text.trimmed().isEmpty() && grid::isNegated(criteria.boolOperator))
    text = QStringLiteral("NOT") + QStringLiteral(" (") + text + QLatin1Char(')');
  return text;
}

} // namespace stdforms
