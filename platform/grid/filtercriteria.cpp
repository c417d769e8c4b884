/*
 * Renders filter lists as SQL-like text and tests rows against them in memory. FilterList::text
 * and FilterList::matches walk the items, and each FilterItem either recurses into its nested list
 * or handles one condition. For a condition, text goes through operatorText and valueText, and
 * matching goes through compareCells for ordered operators and likeAt for LIKE. Field values reach
 * matching only through the getter. An item with a null value counts only for = and <>, as IS NULL
 * and IS NOT NULL; under any other operator it yields no text and passes every row.
 */
#include "platform/grid/filtercriteria.h"

#include "platform/vcl/formatsettings.h"
#include "platform/vcl/textorder.h"
#include "platform/vcl/variants.h"

#include <QDateTime>

#include <algorithm>

namespace grid {

QString operatorText(FilterOperator op) {
  switch (op) {
  case FilterOperator::Equal:
    return QStringLiteral("=");
  case FilterOperator::NotEqual:
    return QStringLiteral("<>");
  case FilterOperator::Less:
    return QStringLiteral("<");
  case FilterOperator::LessEqual:
    return QStringLiteral("<=");
  case FilterOperator::Greater:
    return QStringLiteral(">");
  case FilterOperator::GreaterEqual:
    return QStringLiteral(">=");
  case FilterOperator::Like:
    return QStringLiteral("LIKE");
  case FilterOperator::NotLike:
    return QStringLiteral("NOT LIKE");
  case FilterOperator::Between:
    return QStringLiteral("BETWEEN");
  case FilterOperator::NotBetween:
    return QStringLiteral("NOT BETWEEN");
  }
  return {};
}

QString boolOperatorText(FilterBoolOperator op) {
  // Negated lists join with their plain word; FilterList::text puts the NOT around the whole list.
  return op == FilterBoolOperator::And || op == FilterBoolOperator::NotAnd ? QStringLiteral("AND")
                                                                           : QStringLiteral("OR");
}

bool isNegated(FilterBoolOperator op) {
  return op == FilterBoolOperator::NotAnd || op == FilterBoolOperator::NotOr;
}

bool isRangeOperator(FilterOperator op) {
  return op == FilterOperator::Between || op == FilterOperator::NotBetween;
}

namespace {

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Writes a value as a literal: NULL, True/False, numbers bare (floats through FloatToStr), dates
// and all else in single quotes with inner quotes doubled, so O'Neil becomes 'O''Neil'.
QString valueText(const QVariant &v) {
  if (isNull(v))
    return QStringLiteral("NULL");
  if (v.typeId() == QMetaType::Bool)
    return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (vcl::isNumberOrBool(v))
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
               ? vcl::FloatToStr(v.toDouble())
               : v.toString();
  if (v.typeId() == QMetaType::QDate)
    return QLatin1Char('\'') + vcl::DateToStr(v.toDate()) + QLatin1Char('\'');
  if (v.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = v.toDateTime();
    // A date-time at exactly midnight is written as a bare date, any other time with seconds.
    return QLatin1Char('\'') +
           (dt.time() == QTime(0, 0)
                ? vcl::DateToStr(dt.date())
                : vcl::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), dt)) +
           QLatin1Char('\'');
  }
  QString text = v.toString();
  text.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

int compareCells(const QVariant &a, const QVariant &b, bool caseInsensitive) {
  return vcl::compareCellValues(a, b, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Matches pattern from p against text from t. A run of % is collapsed, then each start k up to and
// including the text's end is tried recursively; _ takes one character, others must be equal.
// Example: a%c against abc matches a, then tries c against bc (fails) and against c (succeeds).
// Without a trailing %, the text must end where the pattern does.
bool likeAt(const QString &text, qsizetype t, const QString &pattern, qsizetype p) {
  while (p < pattern.size()) {
    const QChar c = pattern.at(p);
    if (c == QLatin1Char('%')) {
      while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
      if (p == pattern.size())
        return true;
      for (qsizetype k = t; k <= text.size(); ++k)
        if (likeAt(text, k, pattern, p))
          return true;
      return false;
    }
    if (t >= text.size())
      return false;
    if (c != QLatin1Char('_') && c != text.at(t))
      return false;
    ++t;
    ++p;
  }
  return t == text.size();
}

} // namespace

bool likeMatches(const QString &text, const QString &pattern, bool caseInsensitive) {
  if (caseInsensitive)
    return likeAt(vcl::turkishFold(text), 0, vcl::turkishFold(pattern), 0);
  return likeAt(text, 0, pattern, 0);
}

QString FilterItem::text() const {
  if (list)
    return QLatin1Char('(') + list->text() + QLatin1Char(')');
  if (isNullValue()) {
    if (op == FilterOperator::Equal)
      return fieldName + QStringLiteral(" IS NULL");
    if (op == FilterOperator::NotEqual)
      return fieldName + QStringLiteral(" IS NOT NULL");
    return {};
  }
  QString out =
      fieldName + QLatin1Char(' ') + operatorText(op) + QLatin1Char(' ') + valueText(value);
  if (isRangeOperator(op))
    out += QStringLiteral(" AND ") + valueText(value2);
  return out;
}

bool FilterItem::matches(const FilterValueGetter &get, bool caseInsensitive) const {
  if (list)
    return list->matches(get, caseInsensitive);
  const QVariant v = get(fieldName);
  if (isNullValue()) {
    if (op == FilterOperator::Equal)
      return isNull(v);
    if (op == FilterOperator::NotEqual)
      return !isNull(v);
    return true; // no condition
  }
  // Once the item has a value, a NULL field value fails every operator, <> and NOT LIKE included.
  if (isNull(v))
    return false;
  switch (op) {
  case FilterOperator::Like:
  case FilterOperator::NotLike: {
    QString pattern = value.toString();
    // A non-empty pattern without a trailing % gets one, so ab matches abc as a prefix; an empty
    // pattern stays empty and matches only an empty text.
    if (!pattern.isEmpty() && !pattern.endsWith(QLatin1Char('%')))
      pattern += QLatin1Char('%');
    QString text = v.toString();
    // Doubles are matched on their FloatToStr text.
    if (v.typeId() == QMetaType::Double)
      text = vcl::FloatToStr(v.toDouble());
    const bool like = likeMatches(text, pattern, caseInsensitive);
    return op == FilterOperator::Like ? like : !like;
  }
  case FilterOperator::Between:
  case FilterOperator::NotBetween: {
    // Both ends are inclusive: with 1 and 5, the values 1 and 5 are in. A null upper end fails
    // both BETWEEN and NOT BETWEEN.
    if (isNull(value2))
      return false;
    const bool in = compareCells(v, value, caseInsensitive) >= 0 &&
                    compareCells(v, value2, caseInsensitive) <= 0;
    return op == FilterOperator::Between ? in : !in;
  }
  default:
    break;
  }
  const int c = compareCells(v, value, caseInsensitive);
  switch (op) {
  case FilterOperator::Equal:
    return c == 0;
  case FilterOperator::NotEqual:
    return c != 0;
  case FilterOperator::Less:
    return c < 0;
  case FilterOperator::LessEqual:
    return c <= 0;
  case FilterOperator::Greater:
    return c > 0;
  case FilterOperator::GreaterEqual:
    return c >= 0;
  default:
    return false;
  }
}

FilterItem &FilterList::addItem(const QString &fieldName, FilterOperator op, const QVariant &value,
                                const QVariant &value2) {
  FilterItem item;
  item.fieldName = fieldName;
  item.op = op;
  item.value = value;
  item.value2 = value2;
  items.push_back(std::move(item));
  // The returned reference holds only until the next push into items, as the vector may
  // reallocate.
  return items.back();
}

FilterList &FilterList::addList(FilterBoolOperator op) {
  FilterItem item;
  // The nested list lives behind a shared_ptr, so the returned reference outlives later pushes,
  // and copies of the item share one list.
  item.list = std::make_shared<FilterList>(op);
  items.push_back(item);
  return *items.back().list;
}

bool FilterList::isEmpty() const {
  // Empty when every item is an empty nested list; no items at all also gives true.
  return std::all_of(items.begin(), items.end(),
                     [](const FilterItem &i) { return i.list && i.list->isEmpty(); });
}

void FilterList::removeField(const QString &fieldName) {
  std::erase_if(items, [&](const FilterItem &i) {
    // Only top-level conditions go, matched without regard to case.
    return !i.list && i.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
  });
}

const FilterItem *FilterList::itemFor(const QString &fieldName) const {
  for (const FilterItem &i : items)
    if (!i.list && i.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
      return &i;
  return nullptr;
}

QString FilterList::text() const {
  QStringList parts;
  for (const FilterItem &i : items) {
    // Each condition is wrapped in parentheses, while a nested list's text already has its own.
    // Items with empty text are skipped.
    if (i.list && i.list->isEmpty())
      continue;
    const QString t = i.text();
    if (!t.isEmpty())
      parts << (i.list ? t : QLatin1Char('(') + t + QLatin1Char(')'));
  }
  const QString joined =
      parts.join(QLatin1Char(' ') + boolOperatorText(boolOperator) + QLatin1Char(' '));
  if (isNegated(boolOperator) && !joined.isEmpty())
    return QStringLiteral("NOT (") + joined + QLatin1Char(')');
  return joined;
}

bool FilterList::matches(const FilterValueGetter &get, bool caseInsensitive) const {
  // result starts as the identity of the join (true for AND, false for OR), and the loop stops at
  // the first item that decides it. When only empty sublists are seen, the list passes before
  // negation applies, so NOT AND over nothing passes too.
  bool any = false;
  bool result =
      boolOperator == FilterBoolOperator::And || boolOperator == FilterBoolOperator::NotAnd;
  const bool isAnd = result;
  for (const FilterItem &i : items) {
    if (i.list && i.list->isEmpty())
      continue;
    any = true;
    const bool m = i.matches(get, caseInsensitive);
    if (isAnd && !m) {
      result = false;
      break;
    }
    if (!isAnd && m) {
      result = true;
      break;
    }
  }
  if (!any)
    return true;
  return isNegated(boolOperator) ? !result : result;
}

} // namespace grid
