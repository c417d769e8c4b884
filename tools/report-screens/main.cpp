// The report outputs on a sample call report, on a fresh SQLite company
// database in a temporary program folder:
//   report-screens --shots DIR     the viewer, the printer choice and the
//                                  settings dialog as PNG files in DIR
//   report-screens --print QUEUE   the report printed raw and through the
//                                  system printer on the CUPS queue
//   report-screens --fr3 DIR       a call list template converted to a band
//                                  report (its first page in the preview) and
//                                  the report chooser, as PNG files in DIR
#include "app/scratchprogram.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "platform/db/dataset.h"
#include "platform/print/printdialogs.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/vcl/component.h"
#include "reports/fcikti.h"
#include "reports/ffastreport3.h"
#include "reports/fprnsetup.h"
#include "reports/fr3run.h"
#include "reports/fraporsec.h"
#include "reports/rawprint.h"
#include "reports/textreport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// The report has six heading lines, sixty call rows and two total lines. Index 4 is the column
// heading and index 5 the dash rule, which the raw print uses as its page header.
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
  // A negative width left-justifies. For i 7: extension 100, time 09:49 (8 + 7/6 and 49 % 60),
  // numbers[3], duration 00:10, pulses 8 and amount 24,50.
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
  // The totals are fixed text, not summed from the rows.
  lines << QStringLiteral(" ======= ========== ====== ================ ====== ======= ==========")
        << QStringLiteral(" Toplam                                               300     900,00");
  return lines;
}

// A call list template over SANTRAL with a few calls.
void convertedReportShots(TFSDM &module, const QString &dir) {
  module.DB->exec(QStringLiteral(
      "CREATE TABLE [CAGRI] ([DAHILI] NVARCHAR(10), [TARIH] DATETIME, [SAAT] DATETIME, "
      "[ARANAN] NVARCHAR(20), [SURE] INT, [TUTAR] FLOAT)"));
  const char *numbers[] = {"02125550000", "05321234567", "00441234567", "03124445566"};
  // For i 13: DAHILI 101, SAAT 10:31 (8 + 13/6 and 91 % 60), SURE 173 and TUTAR 5 × 3.5 = 17.5.
  for (int i = 0; i < 40; ++i)
    module.DB->exec(QStringLiteral("INSERT INTO [CAGRI] VALUES (?, ?, ?, ?, ?, ?)"),
                    {QString::number(100 + i % 4), QStringLiteral("2026-12-16 00:00:00"),
                     QStringLiteral("1899-12-30 %1:%2:00")
                         .arg(8 + i / 6, 2, 10, QLatin1Char('0'))
                         .arg(i * 7 % 60, 2, 10, QLatin1Char('0')),
                     QString::fromLatin1(numbers[i % 4]), 30 + i * 11, (i % 9 + 1) * 3.5});
  const QString tsr = data::AppSubFolder(QStringLiteral("Tsr"));
  // The template goes into the program's Tsr folder as UTF-8 with CRLF line ends. The braced line
  // holds the per-record fields in bracketed columns.
  QFile file(tsr + QStringLiteral("CAGRI.LST"));
  if (file.open(QIODevice::WriteOnly))
    file.write(
        QStringLiteral("                DAHİLİ GÖRÜŞME LİSTESİ\r\n\r\n"
                       " Dahili   Tarih      Saat   Aranan             Süre     Tutar \r\n"
                       " -------- ---------- ------ ---------------- ------ ---------\r\n"
                       "{[^DAHILI][TARIH    ][SAAT ][ARANAN         ][>SURE][~2TUTAR  ]}\r\n")
            .toUtf8());
  file.close();
  db::Dataset calls;
  calls.setConnection(module.DB);
  // One query, ordered by extension and time, serves as both the header and the band dataset.
  calls.setCommandText(QStringLiteral("SELECT * FROM CAGRI ORDER BY DAHILI, SAAT"));
  calls.open();
  // The conditions text is set before the conversion runs.
  data::ReportConditions = QStringLiteral("Tarih : 16.12.2026 - 16.12.2026");
  {
    // While the hook object lives in this block, the preview the conversion opens is shown,
    // grabbed and closed without waiting for a user.
    const vcl::HookReplacement shot(report::PreviewPresenter, [dir](report::Report &r) {
      report::PreviewDialog preview(r);
      preview.resize(900, 1000);
      preview.show();
      QApplication::processEvents();
      preview.grab().save(dir + QStringLiteral("/fr3-preview.png"));
    });
    reports::TextReportRun run;
    run.templateName = QStringLiteral("CAGRI.LST");
    run.header = &calls;
    run.band = &calls;
    reports::ConvertToFr3Output(run);
  }

  const QString folder = data::RprTsrFolder() + QStringLiteral("FGORUSME/");
  QDir().mkpath(folder);
  // Three empty reports are saved, so the chooser has files to list.
  for (const char *name : {"Fatura.fr3", "Gorusme Listesi.fr3", "Oda Ozeti.fr3"}) {
    report::Report r;
    r.saveToFile(folder + QString::fromLatin1(name));
  }
  reports::TFFastReport3 holder;
  reports::TFRaporSec chooser;
  // Holder and Folder are set before refreshList reads the folder.
  chooser.Holder = &holder;
  chooser.Folder = folder;
  chooser.setPrinters({QStringLiteral("RAPORQ"), QStringLiteral("MUHASEBE")});
  chooser.refreshList();
  chooser.show();
  chooser.FormShow();
  QApplication::processEvents();
  chooser.grab().save(dir + QStringLiteral("/report-chooser.png"));
}

} // namespace

int main(int argc, char *argv[]) {
  vcl::Application app(argc, argv);
  QCommandLineParser parser;
  parser.addOption({QStringLiteral("shots"), QStringLiteral("PNG folder"), QStringLiteral("DIR")});
  parser.addOption(
      {QStringLiteral("print"), QStringLiteral("CUPS queue"), QStringLiteral("QUEUE")});
  parser.addOption({QStringLiteral("fr3"), QStringLiteral("PNG folder"), QStringLiteral("DIR")});
  parser.addHelpOption();
  parser.process(app);

  // All modes share the one scratch database, and without it the tool ends with 1.
  startup::ScratchProgram scratch;
  if (!scratch.ok())
    return 1;
  TFSDM &module = scratch.module();
  QTextStream out(stdout), err(stderr);

  // The options are independent and may be combined. They always run in the order shots, fr3,
  // print, whatever their order on the command line.
  if (parser.isSet(QStringLiteral("shots"))) {
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    reports::TFCikti viewer;
    viewer.setLines(sampleReport());
    // The viewer is put in the normal window state, so the resize sets the size that is grabbed.
    viewer.setWindowState(Qt::WindowNoState);
    viewer.resize(1100, 650);
    viewer.show();
    // FormShow is called by hand after show.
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

  if (parser.isSet(QStringLiteral("fr3"))) {
    const QString dir = parser.value(QStringLiteral("fr3"));
    QDir().mkpath(dir);
    convertedReportShots(module, dir);
    out << "screens saved in " << dir << Qt::endl;
  }

  if (parser.isSet(QStringLiteral("print"))) {
    const QString queue = parser.value(QStringLiteral("print"));
    reports::TFDosCikti choice;
    // The global printer choice points at this local object while the jobs are sent.
    reports::FDosCikti = &choice;
    // An unknown queue ends with 1 before any job is sent.
    if (!choice.SelectPrinter(queue)) {
      err << queue << ": no such CUPS destination" << Qt::endl;
      return 1;
    }
    QStringList lines = sampleReport();
    // The first job is raw text, with the column heading and dash rule as its header.
    reports::PrintRawText(lines, lines[4], lines[5]);
    out << "raw job sent to " << queue << Qt::endl;
    // The second job goes through the shared system printer, set to the same queue.
    print::applyPrinterChoice(print::sharedPrinter(), queue);
    reports::TFCikti viewer;
    // FormShow runs without the viewer being shown, before the text is printed through it.
    viewer.FormShow();
    viewer.PrintTextWindows(sampleReport());
    out << "system print job sent to " << queue << Qt::endl;
  }
  return 0;
}
