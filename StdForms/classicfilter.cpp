// The filter-row condition of the classic forms: what is typed in a column's
// filter edit becomes one SQL condition on that column, by the field's type.

#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"

#include "data/services/sqlfunctions.h"
#include "platform/db/field.h"
#include "platform/db/translator.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

namespace stdforms {

namespace {

bool isWholeNumberType(db::FieldType t) {
  using db::FieldType;
  return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word ||
         t == FieldType::Boolean || t == FieldType::Float || t == FieldType::Currency;
}

} // namespace

QString FilterCondition(const db::Field *field, const QString &entry, const ConditionRules &rules) {
  if (!field || entry.isEmpty())
    return {};
  QString text = entry;
  QString op;
  for (const char *two : {">=", "<=", "<>"})
    if (text.startsWith(QLatin1String(two))) {
      op = QLatin1Char(' ') + QLatin1String(two) + QLatin1Char(' ');
      text = text.mid(2);
      break;
    }
  for (const char *one : {"<", "=", ">"})
    if (text.startsWith(QLatin1String(one))) {
      op = QLatin1Char(' ') + QLatin1String(one) + QLatin1Char(' ');
      text = text.mid(1);
      break;
    }

  // The column the condition tests.
  QString column;
  const bool lookup = field->fieldKind() == db::FieldKind::Lookup;
  if (field->isDataField())
    column = field->fieldName();
  else if (lookup)
    column = field->lookupResultField();
  else if (rules.twin == Twin::Ado &&
           field->fieldName().compare(QLatin1String("HESAPKODU"), Qt::CaseInsensitive) == 0)
    column = QStringLiteral("KODU");
  else
    return {};

  const db::FieldType type = field->dataType();
  const bool numberOrDate = isWholeNumberType(type) || isDateType(type);
  if (op.isEmpty())
    op = numberOrDate ? QStringLiteral(" = ") : QStringLiteral(" LIKE ");

  QString condition;
  if (isWholeNumberType(type)) {
    // A number as typed, grouped or not ("1.250,00"); anything else is
    // refused rather than dropped, so the list never looks filtered when it is not.
    qint64 whole = 0;
    double number = 0;
    QString value;
    if (vcl::TryStrToInt64(text, whole))
      value = QString::number(whole);
    else if (vcl::TryStrToGroupedFloat(text, number))
      value = data::FloatToSql(number);
    else
      throw vcl::Exception(db::NotANumberMessage + entry);
    condition = QLatin1Char('[') + column + QStringLiteral("] ") + op + value;
  } else if (isDateType(type)) {
    if (text.size() <= 5) {
      QDateTime when;
      if (!vcl::TryStrToDateTime(text, when))
        return {};
      // "17.12" is that day of this year at midnight, "12:30" the time on
      // day zero (30.12.1899); either as a server date-time literal, which
      // the dialect translation gives every engine.
      condition = QLatin1Char('[') + column + QStringLiteral("] ") + op +
                  data::QuoteSql(vcl::FormatDateTime(QStringLiteral("mm.dd.yyyy hh:nn"), when));
    } else {
      QDate date;
      if (!vcl::TryStrToDate(text, date))
        return {};
      if (rules.datePart)
        condition =
            (rules.serverEngine ? QStringLiteral("CAST(CONVERT(NVARCHAR(10),[") + column +
                                      QStringLiteral("],126) AS DATETIME) ")
                                : QStringLiteral("CDate(Int([") + column + QStringLiteral("])) ")) +
            op + data::SqlDate(date);
      else
        condition = QLatin1Char('[') + column + QStringLiteral("] ") + op + data::SqlDate(date);
    }
  } else if (rules.madiBoth &&
             field->fieldName().compare(QLatin1String("MADI1"), Qt::CaseInsensitive) == 0) {
    const QString like = data::QuoteSql(QLatin1Char('%') + text + QLatin1Char('%'));
    condition = QStringLiteral("(([MADI1] LIKE ") + like + QStringLiteral(") OR ([MADI2] LIKE ") +
                like + QStringLiteral("))");
  } else {
    const bool isLike = op == QLatin1String(" LIKE ");
    condition = QLatin1Char('[') + column + QLatin1Char(']') + op +
                data::QuoteSql(isLike ? text + QLatin1Char('%') : text);
  }

  if (lookup)
    return QLatin1Char('(') +
           QString(field->keyFields()).replace(QLatin1Char(';'), QLatin1Char(',')) +
           QStringLiteral(" IN (SELECT ") +
           QString(field->lookupKeyFields()).replace(QLatin1Char(';'), QLatin1Char(',')) +
           QStringLiteral(" FROM ") + data::QuoteTableName(rules.lookupTable) +
           QStringLiteral(" WHERE ") + condition + QStringLiteral("))");
  return condition;
}

bool IsSingleCondition(const QString &condition) { return db::isEnclosedCondition(condition); }

} // namespace stdforms
