/*
 * Turns a visual query design into SQL SELECT text. QueryModel holds three lists: tables in the
 * order added, links between table fields, and a grid of columns. Removing a table also drops its
 * links and columns, so the three lists stay consistent. sql() walks the columns once and sorts
 * each column's pieces into select, where, group-by, having and order-by lists. It then asks
 * fromClause() to chain the tables, each joined through its links to the tables added before it,
 * with table and field names written inside square brackets by bracketed().
 */
#include "platform/querybuilder/querymodel.h"

#include <QRegularExpression>

#include <algorithm>

namespace querybuilder {

namespace {

// A condition that begins with its own operator; anything else means "= value".
bool hasOperator(const QString &condition) {
  // Matches an operator after optional leading spaces, in any letter case. The word operators need
  // a word boundary, so "IS NULL" counts as an operator, while a value such as "ISTANBUL" does not
  // and becomes "= ISTANBUL".
  static const QRegularExpression op(
      QStringLiteral("^\\s*(=|<>|<=|>=|<|>|!=|(LIKE|NOT|IN|IS|BETWEEN)\\b)"),
      QRegularExpression::CaseInsensitiveOption);
  return op.match(condition).hasMatch();
}

QString condition(const QString &expression, const QString &where) {
  const QString text = where.trimmed();
  // The trimmed condition follows the expression: "> 0" over [T].[F] gives "[T].[F] > 0", and "5"
  // gives "[T].[F] = 5".
  return expression + (hasOperator(text) ? QStringLiteral(" ") : QStringLiteral(" = ")) + text;
}

// The bare column with no function; GROUP BY lists this form even when the column carries a
// function.
QString plainColumn(const QueryColumn &c) { return bracketed(c.table) + '.' + bracketed(c.field); }

} // namespace

// Index 0 is the empty entry, meaning no aggregate.
QStringList functionNames() {
  return {QString(),
          QStringLiteral("SUM"),
          QStringLiteral("COUNT"),
          QStringLiteral("MIN"),
          QStringLiteral("MAX"),
          QStringLiteral("AVG")};
}

// The positions line up with the SortOrder values None, Ascending, Descending.
QStringList sortNames() {
  return {QString(), QStringLiteral("Ascending"), QStringLiteral("Descending")};
}

QString bracketed(const QString &name) { return '[' + name + ']'; }

QString QueryColumn::expression() const {
  return function.isEmpty() ? plainColumn(*this) : function + '(' + plainColumn(*this) + ')';
}

// With function SUM and field AMOUNT this is SUM_AMOUNT; sql() only asks for it when a function is
// set.
QString QueryColumn::alias() const { return function + '_' + field; }

bool QueryLink::joins(const QString &a, const QString &b) const {
  return (leftTable == a && rightTable == b) || (leftTable == b && rightTable == a);
}

QString QueryLink::text() const {
  return leftTable + '.' + leftField + QStringLiteral(" = ") + rightTable + '.' + rightField;
}

bool QueryModel::addTable(const QString &table) {
  if (table.isEmpty() || hasTable(table))
    return false;
  tables_ << table;
  return true;
}

void QueryModel::removeTable(const QString &table) {
  tables_.removeAll(table);
  std::erase_if(links_,
                [&](const QueryLink &l) { return l.leftTable == table || l.rightTable == table; });
  std::erase_if(columns_, [&](const QueryColumn &c) { return c.table == table; });
}

bool QueryModel::hasTable(const QString &table) const { return tables_.contains(table); }

bool QueryModel::addLink(const QueryLink &link) {
  if (link.leftTable == link.rightTable || !hasTable(link.leftTable) ||
      !hasTable(link.rightTable) || link.leftField.isEmpty() || link.rightField.isEmpty())
    return false;
  // A link is a duplicate when it matches an existing one either as written or with its two sides
  // swapped, so A.ID = B.AID and B.AID = A.ID count as one.
  const bool exists = std::any_of(links_.begin(), links_.end(), [&](const QueryLink &l) {
    return l == link || (l.leftTable == link.rightTable && l.leftField == link.rightField &&
                         l.rightTable == link.leftTable && l.rightField == link.leftField);
  });
  if (exists)
    return false;
  links_.push_back(link);
  return true;
}

void QueryModel::removeLink(int index) {
  if (index >= 0 && index < static_cast<int>(links_.size()))
    links_.erase(links_.begin() + index);
}

int QueryModel::columnIndex(const QString &table, const QString &field) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].table == table && columns_[i].field == field)
      return static_cast<int>(i);
  return -1;
}

int QueryModel::addColumn(const QString &table, const QString &field) {
  const int at = columnIndex(table, field);
  if (at >= 0)
    return at;
  QueryColumn c;
  c.table = table;
  c.field = field;
  columns_.push_back(c);
  return static_cast<int>(columns_.size()) - 1;
}

void QueryModel::removeColumn(int index) {
  if (index >= 0 && index < static_cast<int>(columns_.size()))
    columns_.erase(columns_.begin() + index);
}

// The first table, then every other in the order added: joined on its links
// to the tables before it, else crossed.
QString QueryModel::fromClause() const {
  // Reads the first table without a check; sql() returns before calling this when there are no
  // tables.
  QStringList lines{QStringLiteral("FROM ") + bracketed(tables_.first())};
  for (int i = 1; i < tables_.size(); ++i) {
    const QString &table = tables_.at(i);
    QStringList on;
    // Each link between this table and any earlier one adds one ON term, in the link's own
    // left-to-right order. With tables A, B, C and a link A.ID = C.AID, B gets CROSS JOIN and C
    // gets INNER JOIN [C] ON [A].[ID] = [C].[AID].
    for (const QueryLink &l : links_)
      for (int before = 0; before < i; ++before)
        if (l.joins(table, tables_.at(before)))
          on << bracketed(l.leftTable) + '.' + bracketed(l.leftField) + QStringLiteral(" = ") +
                    bracketed(l.rightTable) + '.' + bracketed(l.rightField);
    if (on.isEmpty())
      lines << QStringLiteral("CROSS JOIN ") + bracketed(table);
    else
      lines << QStringLiteral("INNER JOIN ") + bracketed(table) + QStringLiteral(" ON ") +
                   on.join(QStringLiteral(" AND "));
  }
  return lines.join('\n');
}

QString QueryModel::sql() const {
  if (tables_.isEmpty())
    return {};
  QStringList select, where, groupBy, having, orderBy;
  for (const QueryColumn &c : columns_) {
    // A hidden column still adds its condition, grouping and sort.
    if (c.visible)
      select << (c.function.isEmpty()
                     ? c.expression()
                     : c.expression() + QStringLiteral(" AS ") + bracketed(c.alias()));
    if (!c.where.trimmed().isEmpty())
      (c.function.isEmpty() ? where : having) << condition(c.expression(), c.where);
    if (c.group)
      groupBy << plainColumn(c);
    if (c.sort != SortOrder::None)
      orderBy << c.expression() +
                     (c.sort == SortOrder::Descending ? QStringLiteral(" DESC") : QString());
  }
  QStringList lines;
  // With no visible column the query selects *.
  lines << QStringLiteral("SELECT ") +
               (select.isEmpty() ? QStringLiteral("*") : select.join(QStringLiteral(", ")));
  lines << fromClause();
  if (!where.isEmpty())
    lines << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
  if (!groupBy.isEmpty())
    lines << QStringLiteral("GROUP BY ") + groupBy.join(QStringLiteral(", "));
  if (!having.isEmpty())
    lines << QStringLiteral("HAVING ") + having.join(QStringLiteral(" AND "));
  if (!orderBy.isEmpty())
    lines << QStringLiteral("ORDER BY ") + orderBy.join(QStringLiteral(", "));
  return lines.join('\n');
}

} // namespace querybuilder
