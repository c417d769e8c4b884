#pragma once
// Helpers shared by the test executables.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace testsupport {

// The libpq connection string of the test PostgreSQL server, or empty.
QString pgConnInfo();

// A fresh program folder for one test: SANTRAL_HOME and SANTRAL_WINDIR point
// at it while the object lives.
class TempProgramFolder {
public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder &) = delete;
  TempProgramFolder &operator=(const TempProgramFolder &) = delete;
  QString path() const { return dir_.path(); }
  QString filePath(const QString &name) const { return dir_.filePath(name); }

  // The values of the "Liste" section of action file name (folder Actions),
  // in order; empty when the file is missing.
  QStringList actionLines(const QString &name) const;

private:
  QTemporaryDir dir_;
  QByteArray oldHome_, oldWindir_;
  bool hadHome_, hadWindir_;
};

} // namespace testsupport

// Skips the current test when no PostgreSQL test server is configured.
#define SANTRAL_REQUIRE_PG()                                                                       \
  do {                                                                                             \
    if (testsupport::pgConnInfo().isEmpty())                                                       \
      QSKIP("SANTRAL_TEST_PG is not set: PostgreSQL test skipped");                                \
  } while (false)
