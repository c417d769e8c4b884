#pragma once
// The shared data module on a fresh company database, and on PostgreSQL a
// second fresh database as its set-up database (LANGSENT, LANGSENTD and
// SAYACLAR come with the company script), dropped again at the end.

#include "data/config.h"
#include "data/fsdm.h"
#include "data/globals.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <optional>

namespace translationtest {

struct ModuleDb {
  testsupport::TempProgramFolder folder;
  testsupport::CompanyDb company;
  std::optional<testsupport::CompanyDb> setup;
  TFSDM module;

  explicit ModuleDb(bool server)
      : company(server ? testsupport::CompanyDb::Engine::PostgreSQL
                       : testsupport::CompanyDb::Engine::SQLite) {
    data::SqlServerMode = server;
    data::ProgName = QStringLiteral("SANTRAL");
    if (!company.ok())
      return;
    module.DB->setConnectionString(company.connectionString());
    module.DB->open();
    if (server) {
      setup.emplace(testsupport::CompanyDb::Engine::PostgreSQL);
      if (setup->ok())
        module.DBSetup->setConnectionString(setup->connectionString());
    }
    data::CacheClear();
  }
  ~ModuleDb() {
    module.DBSetup->close();
    module.DB->close();
  }

  bool ok() const { return company.ok() && (!setup || setup->ok()); }
  QString error() const {
    if (!company.ok())
      return company.error();
    return setup && !setup->ok() ? setup->error() : QString();
  }

  // The first column of the first row on the set-up (or company) database.
  QVariant setupValue(const QString &sql) {
    QSqlQuery q = module.DBSetup->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  QVariant companyValue(const QString &sql) {
    QSqlQuery q = module.DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
};

// The active language for a test.
inline void useLanguage(const QString &code) {
  data::LanguageCode = code;
  data::ForeignLanguage = code.compare(QStringLiteral("tr"), Qt::CaseInsensitive) != 0;
}

} // namespace translationtest

#define TRANSLATION_MODULE(name, server)                                                           \
  if (server)                                                                                      \
    SANTRAL_REQUIRE_PG();                                                                          \
  auto name##Holder = std::make_unique<translationtest::ModuleDb>(server);                         \
  QVERIFY2(name##Holder->ok(), qPrintable(name##Holder->error()));                                 \
  translationtest::ModuleDb &name = *name##Holder
