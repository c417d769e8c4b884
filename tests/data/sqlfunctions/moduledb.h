#pragma once
// The shared data module on a fresh company database of one engine, in a
// temporary program folder, with the SQL trace connected.

#include "data/services/sqltrace.h"
#include "tests/support/moduledb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace sqltest {

enum EngineRow { SQLite = 0, PostgreSQL = 1 };

struct ModuleDb : testsupport::ModuleDb {
  explicit ModuleDb(int engine) : testsupport::ModuleDb(engine) {
    data::ReportQueryActive = false;
    data::LongSqlLogOn = false;
    data::UserLevel = 0;
    module.UserCode = QStringLiteral("ADMIN");
    if (open())
      data::ConnectSqlTrace(&module);
  }
};

} // namespace sqltest

#define SQLTEST_MODULE(name, engine) SANTRAL_MODULE_DB(sqltest::ModuleDb, name, engine)
