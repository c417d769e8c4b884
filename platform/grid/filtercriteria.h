#pragma once
// The filter criteria of a grid view: a tree of lists (AND, OR, NOT AND,
// NOT OR) whose entries are conditions on a field or nested lists. The
// filter row and the filter builder produce it; the view filters with it in
// memory, or hands it to its owner, who turns it into SQL.

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace grid {

enum class FilterOperator {
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Like,
  NotLike,
  Between,
  NotBetween,
};

enum class FilterBoolOperator { And, Or, NotAnd, NotOr };

// The operator as SQL writes it ("=", "<>", "LIKE", "NOT BETWEEN", ...).
QString operatorText(FilterOperator op);
// "AND" or "OR" (the negated lists join like their plain twins).
QString boolOperatorText(FilterBoolOperator op);
bool isNegated(FilterBoolOperator op);
bool isRangeOperator(FilterOperator op);

class FilterList;

// The value of a field of the row being tested (an invalid QVariant is NULL).
using FilterValueGetter = std::function<QVariant(const QString &fieldName)>;

// One entry of a list: a condition, or a nested list when `list` is set.
struct FilterItem {
  QString fieldName;
  FilterOperator op = FilterOperator::Equal;
  QVariant value;  // null: the IS NULL / IS NOT NULL test for = and <>
  QVariant value2; // the upper end of BETWEEN
  std::shared_ptr<FilterList> list;

  bool isList() const { return static_cast<bool>(list); }
  bool isNullValue() const { return !value.isValid() || value.isNull(); }
  QString text() const;
  bool matches(const FilterValueGetter &get, bool caseInsensitive = true) const;
};

class FilterList {
public:
  explicit FilterList(FilterBoolOperator op = FilterBoolOperator::And) : boolOperator(op) {}

  FilterBoolOperator boolOperator;
  std::vector<FilterItem> items;

  FilterItem &addItem(const QString &fieldName, FilterOperator op, const QVariant &value,
                      const QVariant &value2 = {});
  FilterList &addList(FilterBoolOperator op);
  bool isEmpty() const;
  void clear() { items.clear(); }
  // Removes the top-level conditions on a field.
  void removeField(const QString &fieldName);
  // The conditions of a field at the top level (nullptr when none).
  const FilterItem *itemFor(const QString &fieldName) const;

  // "(ADI LIKE 'ab%') AND (YAS = 5)"; a negated list is "NOT (...)".
  QString text() const;
  // True when the row passes (an empty list passes every row). LIKE takes %
  // and _ and compares without regard to case; a pattern without a trailing
  // % matches as a prefix, as the owner's SQL gets it.
  bool matches(const FilterValueGetter &get, bool caseInsensitive = true) const;
};

// LIKE with % (any run) and _ (one character).
bool likeMatches(const QString &text, const QString &pattern, bool caseInsensitive = true);

} // namespace grid
