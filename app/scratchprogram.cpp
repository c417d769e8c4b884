/*
 * Builds a throwaway program: the temporary folder becomes the program's home, a file database is
 * made from the built-in script, the program is registered, and the shared module opens as user
 * "S".
 */
#include "app/scratchprogram.h"

#include "app/dbinit.h"
#include "data/base/globals.h"
#include "data/services/fsdm.h"

#include <QDir>
#include <QTextStream>

namespace startup {

ScratchProgram::ScratchProgram() {
  // Each early return leaves program_ null, which ok() reports.
  if (!home_.isValid())
    return;
  // Both variables point at the temporary folder.
  qputenv("SANTRAL_HOME", home_.path().toUtf8());
  qputenv("SANTRAL_WINDIR", home_.path().toUtf8());
  QDir(home_.path()).mkpath(QStringLiteral("DB"));
  databaseFile_ = home_.filePath(QStringLiteral("DB/KORVANE.MDB"));
  QTextStream out(stdout), err(stderr);
  if (!dbinit::createFileDatabase(databaseFile_, dbinit::builtInScript(), out, err))
    return;
  SetProgramNames();
  RegisterProgram();
  data::RightsOn = false;
  data::UserLevel = 7;
  auto program = std::make_unique<Program>();
  program->openSharedModule(dbinit::fileConnectionString(databaseFile_));
  program->module()->UserCode = QStringLiteral("S");
  program_ = std::move(program);
}

ScratchProgram::~ScratchProgram() = default;

} // namespace startup
