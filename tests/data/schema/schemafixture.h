#pragma once
// The shared data module on a fresh company database in a temporary program
// folder, with the server values the server connection is built from.

#include "tests/support/moduledb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace schematest {

enum EngineRow { SQLite = 0, PostgreSQL = 1 };

struct ModuleDb : testsupport::ModuleDb {
  QStringList executed; // every statement DB ran, as the program wrote it

  explicit ModuleDb(int engine) : testsupport::ModuleDb(engine) {
    data::ModuleNo = 4;
    data::ReportQueryActive = false;
    data::LongSqlLogOn = false;
    data::SqlServerName = company.server();
    data::SqlLoginName = company.user();
    data::SqlPassword = company.password();
    data::DatabaseName = company.databaseName();
    if (!open())
      return;
    QObject::connect(module.DB, &db::Connection::willExecute, &module,
                     [this](const QString &sql) { executed << sql; });
  }

  // The marker's stored value; empty when the key is not in CONFIG.
  QString marker(const QString &section, const QString &key) {
    QSqlQuery q = module.DB->exec(
        QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND "
                       "KEYNAME = ?"),
        {data::ProgName, section, key});
    return q.next() ? q.value(0).toString() : QString();
  }

  // The statements run since the last call that change the schema.
  QStringList takeDdl() {
    static const QRegularExpression ddl(QStringLiteral(R"(\b(CREATE|ALTER|DROP)\s)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString &sql : executed)
      if (ddl.match(sql).hasMatch())
        found << sql;
    executed.clear();
    return found;
  }

  bool hasColumn(const QString &table, const QString &column) {
    for (const db::ColumnInfo &c : module.DB->columns(table))
      if (c.name == column)
        return true;
    return false;
  }
  db::ColumnInfo column(const QString &table, const QString &column) {
    for (const db::ColumnInfo &c : module.DB->columns(table))
      if (c.name == column)
        return c;
    return {};
  }
};

} // namespace schematest

#define SCHEMA_MODULE(name, engine) SANTRAL_MODULE_DB(schematest::ModuleDb, name, engine)
