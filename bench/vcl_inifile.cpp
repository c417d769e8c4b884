// Action-log writes through IniFile: a fresh object per line, as the call
// path writes its daily file, with the existence check of each new key.
#include "platform/vcl/inifile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const int lines = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 3000;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("15.03.2026.SNT"));
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < lines; ++i) {
    vcl::IniFile ini(path);
    const QString key = QStringLiteral("15.03.2026 10:20:30 (%1)").arg(i);
    if (!ini.ValueExists(QStringLiteral("Liste"), key))
      ini.WriteString(QStringLiteral("Liste"), key,
                      QStringLiteral("  201 05321234567      00:01:23 0004 ") + QString::number(i));
  }
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  QTextStream(stdout) << lines << " action lines in " << seconds << " s: " << lines / seconds
                      << " lines/s\n";
  return 0;
}
