// One workstation for the concurrency tests: waits until the barrier file
// exists (so that two of them start together), then
//   settings_worker reads  <ado> <count>   reads <count> missing settings
//   settings_worker mixed  <ado> <count>   reads each and writes it at once
//   settings_worker startup <parameters>   runs the shared module's start-up
// Prompts are answered as in unattended runs (SANTRAL_UNATTENDED=1).

#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "platform/vcl/exceptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

void waitForBarrier() {
  const QString barrier = qEnvironmentVariable("SANTRAL_BARRIER");
  while (!barrier.isEmpty() && !QFileInfo::exists(barrier))
    QThread::usleep(500);
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: settings_worker reads|mixed|startup ...\n");
    return 2;
  }
  data::ModuleNo = 4;
  data::ProgName = QStringLiteral("SANTRAL");
  data::ProgramFamily = QStringLiteral("Hotel");
  try {
    const QString mode = args[0];
    if (mode == QLatin1String("startup")) {
      data::setCommandLineParameters(args.mid(1));
      TFSDM fsdm;
      waitForBarrier();
      fsdm.DataModuleCreate();
      return fsdm.DB->isOpen() ? 0 : 1;
    }
    data::SqlServerMode = !args[1].contains(QLatin1String("Jet"), Qt::CaseInsensitive);
    TFSDM fsdm;
    fsdm.DB->setConnectionString(args[1]);
    fsdm.DB->open();
    const int count = args.value(2).toInt();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    waitForBarrier();
    for (int i = 0; i < count; ++i) {
      const QString key = QStringLiteral("Anahtar %1").arg(i);
      data::ReadConfig(QStringLiteral("Yarış"), key, QStringLiteral("ilk"));
      data::ReadPcConfig(QStringLiteral("Yarış"), key, QStringLiteral("ilk"));
      if (mode == QLatin1String("mixed"))
        data::WriteConfig(QStringLiteral("Yarış"), key, pid);
    }
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "settings_worker: %s\n", qPrintable(vcl::exceptionMessage(e)));
    return 1;
  }
}
