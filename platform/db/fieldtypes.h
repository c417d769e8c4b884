#pragma once
// Field types from the declared column types of each engine, the columns
// and primary key of a table, and the key an insert generated.

#include "platform/db/field.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QString>

#include <vector>

namespace db {

class Connection;
enum class Engine;

struct TableColumn {
  QString name;     // upper-cased
  QString declared; // the declared type as the catalog gives it
  FieldType type = FieldType::Unknown;
  int size = 0;
  bool notNull = false;
  bool hasDefault = false;
  bool primaryKey = false;
  bool autoIncrement = false;
};

// The field type of a declared column type such as "NVARCHAR(50)", "MONEY",
// "INTEGER" or "DATETIME"; size is the length of text types, the scale of
// exact decimals.
FieldType typeOfDeclared(const QString &declared, int &size);
// The field type of a PostgreSQL type name and type modifier.
FieldType typeOfPostgres(const QString &typeName, int typmod, int &size);
// For a result column that is no column of the base table.
void typeOfResultColumn(const QSqlField &field, Engine engine, FieldType &type, int &size);

// The columns of a table in their order (empty when there is no such table).
std::vector<TableColumn> tableColumns(Connection &connection, const QString &table);

// The key the last INSERT on the connection generated.
QVariant lastInsertedKey(Connection &connection, const QSqlQuery &insert);

} // namespace db
