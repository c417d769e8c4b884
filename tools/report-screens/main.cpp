// The report outputs on a sample call report, on a fresh SQLite company
// database in a temporary program folder:
//   report-screens --shots DIR     the viewer, the printer choice and the
//                                  settings dialog as PNG files in DIR
//   report-screens --print QUEUE   the report printed raw and through the
//                                  system printer on the CUPS queue
#include "app/dbinit.h"
#include "data/config.h"
#include "data/fsdm.h"
#include "data/globals.h"
#include "platform/print/printdialogs.h"
#include "platform/vcl/component.h"
#include "reports/fcikti.h"
#include "reports/fprnsetup.h"
#include "reports/rawprint.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QStringList sampleReport() {
  QStringList lines = {
      QStringLiteral(
          " Korvane Bilisim                                           Tarih : 16.12.2026"),
      QStringLiteral(" KORVANE OTEL                                              Saat  : 10:15"),
      QStringLiteral(" Dahili Bazında Görüşmeler (Şubat)"),
      QString(),
      QStringLiteral(" Dahili  Tarih       Saat   Aranan Numara      Süre  Kontür      Tutar"),
      QStringLiteral(" ------- ---------- ------ ---------------- ------ ------- ----------")};
  const char *numbers[] = {"02125550000", "05321234567", "00441234567", "03124445566"};
  for (int i = 0; i < 60; ++i)
    lines << QStringLiteral(" %1 %2 %3 %4 %5 %6 %7")
                 .arg(100 + i % 7, -7)
                 .arg(QStringLiteral("16.12.2026"))
                 .arg(QStringLiteral("%1:%2")
                          .arg(8 + i / 6, 2, 10, QLatin1Char('0'))
                          .arg(i * 7 % 60, 2, 10, QLatin1Char('0')),
                      -6)
                 .arg(QString::fromLatin1(numbers[i % 4]), -16)
                 .arg(QStringLiteral("00:%1").arg(i % 50 + 3, 2, 10, QLatin1Char('0')), 6)
                 .arg(i % 9 + 1, 7)
                 .arg(QStringLiteral("%1,50").arg((i % 9 + 1) * 3), 10);
  lines << QStringLiteral(" ======= ========== ====== ================ ====== ======= ==========")
        << QStringLiteral(" Toplam                                               300     900,00");
  return lines;
}

} // namespace

int main(int argc, char *argv[]) {
  vcl::Application app(argc, argv);
  QCommandLineParser parser;
  parser.addOption({QStringLiteral("shots"), QStringLiteral("PNG folder"), QStringLiteral("DIR")});
  parser.addOption(
      {QStringLiteral("print"), QStringLiteral("CUPS queue"), QStringLiteral("QUEUE")});
  parser.addHelpOption();
  parser.process(app);

  QTemporaryDir home;
  qputenv("SANTRAL_HOME", home.path().toUtf8());
  qputenv("SANTRAL_WINDIR", home.path().toUtf8());
  QDir(home.path()).mkpath(QStringLiteral("DB"));
  const QString database = home.filePath(QStringLiteral("DB/KORVANE.MDB"));
  QTextStream out(stdout), err(stderr);
  if (!dbinit::createFileDatabase(database, dbinit::builtInScript(), out, err))
    return 1;
  data::ProgName = QStringLiteral("SANTRAL");
  TFSDM module;
  module.setObjectName(QStringLiteral("FSDM"));
  module.DB->setConnectionString(dbinit::fileConnectionString(database));
  module.DB->open();
  reports::RegisterReportViewerOutputs();
  data::UserLevel = 7;

  if (parser.isSet(QStringLiteral("shots"))) {
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    reports::TFCikti viewer;
    viewer.setLines(sampleReport());
    viewer.setWindowState(Qt::WindowNoState);
    viewer.resize(1100, 650);
    viewer.show();
    viewer.FormShow();
    QApplication::processEvents();
    viewer.grab().save(dir + QStringLiteral("/viewer.png"));

    reports::TFDosCikti choice;
    choice.show();
    QApplication::processEvents();
    choice.grab().save(dir + QStringLiteral("/printer-choice.png"));

    reports::TFPrnSetup setup;
    setup.show();
    setup.FormShow();
    QApplication::processEvents();
    setup.grab().save(dir + QStringLiteral("/printer-setup.png"));
    out << "screens saved in " << dir << Qt::endl;
  }

  if (parser.isSet(QStringLiteral("print"))) {
    const QString queue = parser.value(QStringLiteral("print"));
    reports::TFDosCikti choice;
    reports::FDosCikti = &choice;
    if (!choice.SelectPrinter(queue)) {
      err << queue << ": no such CUPS destination" << Qt::endl;
      return 1;
    }
    QStringList lines = sampleReport();
    reports::PrintRawText(lines, lines[4], lines[5]);
    out << "raw job sent to " << queue << Qt::endl;
    print::applyPrinterChoice(print::sharedPrinter(), queue);
    reports::TFCikti viewer;
    viewer.FormShow();
    viewer.PrintTextWindows(sampleReport());
    out << "system print job sent to " << queue << Qt::endl;
  }
  return 0;
}
