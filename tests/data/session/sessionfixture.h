#pragma once
// The shared module on a fresh company database of one engine, in a
// temporary program folder, with the user handlers installed. On the server
// engine the set-up connection uses the company database too (it holds
// LANGCODE).

#include "data/services/connectionsetup.h"
#include "data/services/rights.h"
#include "data/services/session.h"
#include "tests/support/moduledb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace sessiontest {

struct SessionDb : testsupport::ModuleDb {
  int programEnds = 0;
  vcl::HookReplacement<decltype(data::ProgramEndHandler)> programEnd{data::ProgramEndHandler,
                                                                     [this] { ++programEnds; }};

  explicit SessionDb(int engine) : ModuleDb(engine) {
    data::ModuleNo = 4;
    data::UserLevel = 0;
    data::RightsOn = true;
    data::SetSessionLanguage(QStringLiteral("tr"));
    data::HostName = QStringLiteral("PC7");
    data::AllowedBranches.clear();
    module.DBSetup->setConnectionString(company.connectionString());
    if (open())
      data::InstallUserHandlers(&module);
  }
  ~SessionDb() {
    data::SetSessionLanguage(QStringLiteral("tr"));
    data::UserLevel = 0;
  }

  int count(const QString &sql) { return value(sql).toInt(); }
};

} // namespace sessiontest

#define SESSION_DB(name, engine) SANTRAL_MODULE_DB(sessiontest::SessionDb, name, engine)
