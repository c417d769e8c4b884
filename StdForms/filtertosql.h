#pragma once
// The list grid's filter criteria as an SQL condition for the list dataset's
// user filter. Values go in as literals of their field's kind: texts quoted
// (a "=" or LIKE text with "%" appended), float and currency numbers with a
// decimal point unquoted, other numbers quoted, dates through SqlDate,
// Booleans as "(F = 1 OR F = -1)" or "F = 0". Numbers may be typed grouped
// ("1.250,00"); a number that does not read as one (nan, inf included), or a
// name that is not a plain identifier, is refused (vcl::Exception).

#include "platform/db/field.h"
#include "platform/grid/filtercriteria.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Dataset;
}

namespace stdforms {

// What the SQL of one filter item needs to know of its field.
struct FilterField {
  QString name;
  db::FieldType type = db::FieldType::String;
  QString displayFormat;
  // Look-up fields: the key fields of this dataset, the look-up table, its
  // key fields and the result field compared with the value.
  bool lookup = false;
  QString keyFields, lookupTable, lookupKeyFields, lookupResultField;
};

// The field of a name (none: the item adds nothing).
using FilterFieldInfo = std::function<std::optional<FilterField>(const QString &name)>;
// The fields of a dataset (its look-up tables by TableNameFind).
FilterFieldInfo FieldsOf(db::Dataset *dataset);

// The items of a list in order, joined by AND or OR; a nested list in
// brackets, "NOT (...)" when negated.
QString FilterToSql(const grid::FilterList &criteria, const FilterFieldInfo &fields);
// The whole grid filter: FilterToSql of the root, "NOT (...)" for a negated
// root; empty for empty criteria.
QString GridFilterToSql(const grid::FilterList &criteria, const FilterFieldInfo &fields);

} // namespace stdforms
