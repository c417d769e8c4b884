#pragma once
// The shared module on a fresh company database of one engine, in a
// temporary program folder, with the user handlers installed. On the server
// engine the set-up connection uses the company database too (it holds
// LANGCODE).

#include "data/config.h"
#include "data/connectionsetup.h"
#include "data/fsdm.h"
#include "data/globals.h"
#include "data/rights.h"
#include "data/session.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace sessiontest {

inline testsupport::CompanyDb::Engine companyEngine(int engine) {
  return engine == int(testsupport::CompanyDb::Engine::PostgreSQL)
             ? testsupport::CompanyDb::Engine::PostgreSQL
             : testsupport::CompanyDb::Engine::SQLite;
}

struct SessionDb {
  testsupport::TempProgramFolder folder;
  testsupport::CompanyDb company;
  TFSDM module;
  int programEnds = 0;

  explicit SessionDb(int engine) : company(companyEngine(engine)) {
    data::SqlServerMode = engine == int(testsupport::CompanyDb::Engine::PostgreSQL);
    data::ProgName = QStringLiteral("SANTRAL");
    data::ModuleNo = 4;
    data::UserLevel = 0;
    data::RightsOn = true;
    data::SetSessionLanguage(QStringLiteral("tr"));
    data::HostName = QStringLiteral("PC7");
    data::AllowedBranches.clear();
    data::setProgramEndHandler([this] { ++programEnds; });
    if (!company.ok())
      return;
    module.DB->setConnectionString(company.connectionString());
    module.DBSetup->setConnectionString(company.connectionString());
    module.DB->open();
    data::CacheClear();
    data::InstallUserHandlers(&module);
  }
  ~SessionDb() {
    data::setProgramEndHandler({});
    data::SetSessionLanguage(QStringLiteral("tr"));
    data::UserLevel = 0;
  }

  void exec(const QString &sql) { module.DB->exec(sql); }
  QVariant value(const QString &sql) {
    QSqlQuery q = module.DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  int count(const QString &sql) { return value(sql).toInt(); }
};

} // namespace sessiontest

// Fails the test when the database could not be made.
#define SESSION_DB(name, engine)                                                                   \
  if ((engine) == int(testsupport::CompanyDb::Engine::PostgreSQL))                                 \
    SANTRAL_REQUIRE_PG();                                                                          \
  auto name##Holder = std::make_unique<sessiontest::SessionDb>(engine);                            \
  QVERIFY2(name##Holder->company.ok(), qPrintable(name##Holder->company.error()));                 \
  sessiontest::SessionDb &name = *name##Holder
