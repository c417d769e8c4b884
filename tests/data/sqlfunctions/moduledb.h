#pragma once
// The shared data module on a fresh company database of one engine, in a
// temporary program folder, with the SQL trace connected.

#include "data/config.h"
#include "data/fsdm.h"
#include "data/globals.h"
#include "data/sqltrace.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace sqltest {

enum EngineRow { SQLite = 0, PostgreSQL = 1 };

inline testsupport::CompanyDb::Engine companyEngine(int engine) {
  return engine == PostgreSQL ? testsupport::CompanyDb::Engine::PostgreSQL
                              : testsupport::CompanyDb::Engine::SQLite;
}

struct ModuleDb {
  testsupport::TempProgramFolder folder;
  testsupport::CompanyDb company;
  TFSDM module;

  explicit ModuleDb(int engine) : company(companyEngine(engine)) {
    data::SqlServerMode = engine == PostgreSQL;
    data::ProgName = QStringLiteral("SANTRAL");
    data::ReportQueryActive = false;
    data::LongSqlLogOn = false;
    data::UserLevel = 0;
    module.UserCode = QStringLiteral("ADMIN");
    if (!company.ok())
      return;
    module.DB->setConnectionString(company.connectionString());
    module.DB->open();
    data::CacheClear();
    data::ConnectSqlTrace(&module);
  }

  // The value of the first column of the first row (an invalid QVariant without a row).
  QVariant value(const QString &sql) {
    QSqlQuery q = module.DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
};

// Fails the test when the database could not be made.
#define SQLTEST_MODULE(name, engine)                                                               \
  if ((engine) == sqltest::PostgreSQL)                                                             \
    SANTRAL_REQUIRE_PG();                                                                          \
  auto name##Holder = std::make_unique<sqltest::ModuleDb>(engine);                                 \
  QVERIFY2(name##Holder->company.ok(), qPrintable(name##Holder->company.error()));                 \
  sqltest::ModuleDb &name = *name##Holder

} // namespace sqltest
