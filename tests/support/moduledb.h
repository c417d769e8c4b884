#pragma once
// The shared data module on a fresh company database of one engine, in a
// temporary program folder: the common part of the fixtures of the data and
// call tests. Header-only: the tests that include it link the data layer.

#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace testsupport {

// The engine of an "engine" data row (see addEngineRows).
inline CompanyDb::Engine engineOfRow(int row) {
  return row == int(CompanyDb::Engine::PostgreSQL) ? CompanyDb::Engine::PostgreSQL
                                                   : CompanyDb::Engine::SQLite;
}

// A date-time column's value: SQLite gives text, PostgreSQL a QDateTime.
inline QDateTime dateTimeOf(const QVariant &v) {
  return v.typeId() == QMetaType::QString
             ? QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
             : v.toDateTime();
}

struct ModuleDb {
  TempProgramFolder folder;
  CompanyDb company;
  TFSDM module;

  // Makes the database; sets the program's name and the engine mode.
  explicit ModuleDb(int engineRow) : company(engineOfRow(engineRow)) {
    data::SqlServerMode = serverEngine();
    data::ProgName = QStringLiteral("SANTRAL");
  }

  bool serverEngine() const { return company.engine() == CompanyDb::Engine::PostgreSQL; }

  // Opens DB on the database and empties the settings cache; false when the
  // database could not be made.
  bool open() {
    if (!company.ok())
      return false;
    module.DB->setConnectionString(company.connectionString());
    module.DB->open();
    data::CacheClear();
    return true;
  }

  void exec(const QString &sql) { module.DB->exec(sql); }
  // The first column of the first row; an invalid QVariant without a row.
  QVariant value(const QString &sql) {
    QSqlQuery q = module.DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  void set(const QString &section, const QString &key, const QString &value) {
    data::WriteConfig(section, key, value);
  }
};

} // namespace testsupport

// A fixture of type Type (made from an "engine" row) named name; fails the
// test when the database could not be made and skips PostgreSQL without a
// test server.
#define SANTRAL_MODULE_DB(Type, name, engine)                                                      \
  if ((engine) == int(testsupport::CompanyDb::Engine::PostgreSQL))                                 \
    SANTRAL_REQUIRE_PG();                                                                          \
  auto name##Holder = std::make_unique<Type>(engine);                                              \
  QVERIFY2(name##Holder->company.ok(), qPrintable(name##Holder->company.error()));                 \
  Type &name = *name##Holder
