#pragma once
// The shared data module on a fresh company database in a temporary program
// folder, with the server values the server connection is built from.

#include "data/config.h"
#include "data/fsdm.h"
#include "data/globals.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace schematest {

enum EngineRow { SQLite = 0, PostgreSQL = 1 };

struct ModuleDb {
  testsupport::TempProgramFolder folder;
  testsupport::CompanyDb company;
  TFSDM module;
  QStringList executed; // every statement DB ran, as the program wrote it

  explicit ModuleDb(int engine)
      : company(engine == PostgreSQL ? testsupport::CompanyDb::Engine::PostgreSQL
                                     : testsupport::CompanyDb::Engine::SQLite) {
    data::SqlServerMode = engine == PostgreSQL;
    data::ProgName = QStringLiteral("SANTRAL");
    data::ModuleNo = 4;
    data::ReportQueryActive = false;
    data::LongSqlLogOn = false;
    data::SqlServerName = company.server();
    data::SqlLoginName = company.user();
    data::SqlPassword = company.password();
    data::DatabaseName = company.databaseName();
    if (!company.ok())
      return;
    module.DB->setConnectionString(company.connectionString());
    module.DB->open();
    data::CacheClear();
    QObject::connect(module.DB, &db::Connection::willExecute, &module,
                     [this](const QString &sql) { executed << sql; });
  }

  QVariant value(const QString &sql) {
    QSqlQuery q = module.DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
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

// Fails the test when the database could not be made.
#define SCHEMA_MODULE(name, engine)                                                                \
  if ((engine) == schematest::PostgreSQL)                                                          \
    SANTRAL_REQUIRE_PG();                                                                          \
  auto name##Holder = std::make_unique<schematest::ModuleDb>(engine);                              \
  QVERIFY2(name##Holder->company.ok(), qPrintable(name##Holder->company.error()));                 \
  schematest::ModuleDb &name = *name##Holder

} // namespace schematest
