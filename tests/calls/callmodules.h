#pragma once
// The shared and the call data module on a fresh company database: the
// common part of the call tests' fixtures.

#include "calls/callpathsettings.h"
#include "calls/fdm.h"
#include "tests/support/moduledb.h"

namespace callstest {

enum EngineRow { SQLite = 0, PostgreSQL = 1 };

struct CallModules : testsupport::ModuleDb {
  std::unique_ptr<TFDM> fdm;

  explicit CallModules(int engineRow) : ModuleDb(engineRow) {
    data::UserLevel = 0;
    data::ReportQueryActive = false;
    calls::CallPath = calls::CallPathSettings{};
    if (open())
      fdm = std::make_unique<TFDM>();
  }
  ~CallModules() {
    fdm.reset();
    calls::ClearCallPathState();
  }

  // The columns of a field in section "SANTRAL ALANLAR".
  void setColumns(const QString &field, int first, int last) {
    set("SANTRAL ALANLAR", field + " Bas Kolon No", QString::number(first));
    set("SANTRAL ALANLAR", field + " Bitis Kolon No", QString::number(last));
  }
};

} // namespace callstest
