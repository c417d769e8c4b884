#pragma once
// What the query builder holds: tables in the order they were added, links
// between their fields (inner joins), and the column grid. sql() writes the
// SELECT text with bracketed names.

#include <QString>
#include <QStringList>

#include <vector>

namespace querybuilder {

enum class SortOrder { None, Ascending, Descending };

// The aggregate functions of the column grid ("" is none).
QStringList functionNames();
// "", "Ascending", "Descending".
QStringList sortNames();

struct QueryColumn {
  QString table;
  QString field;
  bool visible = true;
  QString where; // "> 0", "LIKE 'A%'", or a value meaning "= value"
  SortOrder sort = SortOrder::None;
  QString function; // one of functionNames()
  bool group = false;

  // [TABLE].[FIELD], or the function over it.
  QString expression() const;
  // The name a function column gets: SUM_FIELD.
  QString alias() const;
  bool operator==(const QueryColumn &) const = default;
};

struct QueryLink {
  QString leftTable, leftField;
  QString rightTable, rightField;
  bool joins(const QString &a, const QString &b) const;
  QString text() const; // TABLE.FIELD = TABLE.FIELD
  bool operator==(const QueryLink &) const = default;
};

class QueryModel {
public:
  const QStringList &tables() const { return tables_; }
  const std::vector<QueryLink> &links() const { return links_; }
  const std::vector<QueryColumn> &columns() const { return columns_; }

  // False when the table is already there.
  bool addTable(const QString &table);
  // Removes the table with its links and columns.
  void removeTable(const QString &table);
  bool hasTable(const QString &table) const;

  // False for a link within one table, to a table not added, or one that exists.
  bool addLink(const QueryLink &link);
  void removeLink(int index);

  // A column of table.field; -1 when none.
  int columnIndex(const QString &table, const QString &field) const;
  // Appends the column unless it is there; gives its index.
  int addColumn(const QString &table, const QString &field);
  void removeColumn(int index);
  QueryColumn &column(int index) { return columns_.at(static_cast<size_t>(index)); }

  // The SELECT text, one clause a line; empty without tables.
  QString sql() const;

private:
  QString fromClause() const;

  QStringList tables_;
  std::vector<QueryLink> links_;
  std::vector<QueryColumn> columns_;
};

// [name] for a table or field name.
QString bracketed(const QString &name);

} // namespace querybuilder
