// Printing a report to a real CUPS queue: a private scheduler with a raw
// queue whose device is a listener of this test.

#include "platform/report/report.h"
#include "tests/platform/report/reportfixture.h"
#include "tests/support/cupsserver.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

using namespace report;

// All tests share one scheduler, queue, listener and opened dataset, built once in initTestCase;
// each test only creates its own Report and reads what the listener received.
class TestReportPrint : public QObject {
  Q_OBJECT

  // Started before anything in the process talks to CUPS.
  std::unique_ptr<testsupport::CupsServer> cups_;
  // Receives whatever the raw queue sends to its port; tests take the next job from it or check
  // that no job arrives within the given wait.
  std::unique_ptr<testsupport::CaptureListener> printer_;
  const QString queue_ = QStringLiteral("santral-test");
  std::unique_ptr<reporttest::CallsDb> db_;
  std::unique_ptr<db::Dataset> calls_;
  QTemporaryDir dir_;

  // Gives a Report the call-list design and the shared calls dataset under the name frDB, so every
  // test prints the same content.
  void bind(Report &r) {
    r.design() = reporttest::callListDesign();
    r.setDataset("frDB", calls_.get(), false);
  }

  // The page count of a job's bytes (Qt sends a PDF).
  int jobPages(const QByteArray &job, const QString &name) {
    // Returns -1 when the file cannot be written, which makes any page-count comparison fail; the
    // file stays in dir_ so other helpers can read it by name.
    const QString file = dir_.filePath(name);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
      return -1;
    f.write(job);
    f.close();
    return reporttest::pdfPages(file);
  }

private slots:
  // The queue is added before QPrinterInfo is asked, so the check below shows that Qt sees the
  // private scheduler's queue.
  void initTestCase() {
    cups_ = std::make_unique<testsupport::CupsServer>();
    QVERIFY2(cups_->ok(), qPrintable(cups_->error()));
    printer_ = std::make_unique<testsupport::CaptureListener>();
    QVERIFY2(cups_->addRawQueue(queue_, printer_->port()), qPrintable(cups_->error()));
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(queue_));
    db_ = std::make_unique<reporttest::CallsDb>();
    calls_ = db_->dataset(reporttest::kCallsSql, "calls");
    calls_->open();
  }

  void printsToTheQueue() {
    Report r;
    bind(r);
    r.print(queue_, false);
    const QByteArray job = printer_->nextJob(30000);
    QVERIFY2(job.startsWith("%PDF"), job.left(40).constData());
    // The call-list design over the calls data is expected to fill 3 pages; the text check then
    // reads the same job.pdf written here.
    QCOMPARE(jobPages(job, "job.pdf"), 3);
    QVERIFY(reporttest::pdfText(dir_.filePath("job.pdf")).contains(reporttest::noteOf(130)));
  }

  void printDialogDecides_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("printed") << true;
    QTest::newRow("cancelled") << false;
  }

  void printDialogDecides() {
    QFETCH(bool, accept);
    Report r;
    bind(r);
    QString offered;
    // Replaces the print dialog: it records the printer the dialog was offered and answers with
    // this row's accept value.
    const vcl::HookReplacement printDialog(PrintDialogPresenter, [&](Report &, QPrinter &printer) {
      offered = printer.printerName();
      return accept;
    });
    r.print(queue_, true);
    QCOMPARE(offered, queue_);
    if (accept)
      QVERIFY(!printer_->nextJob(30000).isEmpty());
    else
      QVERIFY(printer_->noJob(2000));
  }

  // An unknown queue name must raise ReportError naming that printer, and nothing may reach the
  // listener.
  void unknownPrinterSendsNothing() {
    Report r;
    bind(r);
    try {
      r.print(QStringLiteral("YOK_YAZICI"), false);
      QFAIL("printed to a printer that does not exist");
    } catch (const ReportError &e) {
      QCOMPARE(e.message(), QStringLiteral("Yazıcı bulunamadı: YOK_YAZICI"));
    }
    QVERIFY(printer_->noJob(2000));
  }
};

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
