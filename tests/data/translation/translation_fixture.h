#pragma once
// The shared data module on a fresh company database, and on PostgreSQL a
// second fresh database as its set-up database (LANGSENT, LANGSENTD and
// SAYACLAR come with the company script), dropped again at the end.

#include "tests/support/moduledb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <optional>

namespace translationtest {

struct ModuleDb : testsupport::ModuleDb {
  std::optional<testsupport::CompanyDb> setup;

  explicit ModuleDb(bool server)
      : testsupport::ModuleDb(int(server ? testsupport::CompanyDb::Engine::PostgreSQL
                                         : testsupport::CompanyDb::Engine::SQLite)) {
    if (!open() || !server)
      return;
    setup.emplace(testsupport::CompanyDb::Engine::PostgreSQL);
    if (setup->ok())
      module.DBSetup->setConnectionString(setup->connectionString());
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
  QVariant companyValue(const QString &sql) { return value(sql); }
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
