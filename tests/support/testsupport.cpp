#include "tests/support/testsupport.h"

#include "platform/vcl/inifile.h"

#include <QFile>

namespace testsupport {

QString pgConnInfo() { return qEnvironmentVariable("SANTRAL_TEST_PG"); }

TempProgramFolder::TempProgramFolder()
    : oldHome_(qgetenv("SANTRAL_HOME")), oldWindir_(qgetenv("SANTRAL_WINDIR")),
      hadHome_(qEnvironmentVariableIsSet("SANTRAL_HOME")),
      hadWindir_(qEnvironmentVariableIsSet("SANTRAL_WINDIR")) {
  qputenv("SANTRAL_HOME", dir_.path().toUtf8());
  qputenv("SANTRAL_WINDIR", dir_.path().toUtf8());
}

TempProgramFolder::~TempProgramFolder() {
  if (hadHome_)
    qputenv("SANTRAL_HOME", oldHome_);
  else
    qunsetenv("SANTRAL_HOME");
  if (hadWindir_)
    qputenv("SANTRAL_WINDIR", oldWindir_);
  else
    qunsetenv("SANTRAL_WINDIR");
}

QStringList TempProgramFolder::actionLines(const QString &name) const {
  const QString path = filePath(QStringLiteral("Actions/") + name);
  if (!QFile::exists(path))
    return {};
  QStringList values;
  vcl::IniFile ini(path);
  for (const QString &entry : ini.ReadSectionValues(QStringLiteral("Liste")))
    values << entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
  return values;
}

} // namespace testsupport
