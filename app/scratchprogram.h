#pragma once
// The program on a fresh company database in a temporary program folder,
// signed in as the system user "S" with every right and the rights checks
// off: the screen tools and the benchmarks start from it. The folder goes
// with the object.

#include "app/startup.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace startup {

class ScratchProgram {
public:
  // Makes the folder and the database (the script's errors go to stderr),
  // registers the program and opens the shared module: check ok().
  ScratchProgram();
  ~ScratchProgram();
  ScratchProgram(const ScratchProgram &) = delete;
  ScratchProgram &operator=(const ScratchProgram &) = delete;

  bool ok() const { return program_ != nullptr; }
  // The SQLite file of the company database.
  QString databaseFile() const { return databaseFile_; }
  Program &program() { return *program_; }
  TFSDM &module() { return *program_->module(); }

private:
  QTemporaryDir home_;
  QString databaseFile_;
  std::unique_ptr<Program> program_;
};

} // namespace startup
