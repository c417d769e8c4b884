// Outputs of a prepared report: PDF files read back with poppler, printing
// through QPrinter, the preview window and page images.

#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/platform/report/reportfixture.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace report;

namespace {

// The width and height in points pdfinfo gives for the first page.
QSizeF pageSizePts(const QString &pdf) {
  // Captures the two numbers before "pts"; with no match pageSizePts returns an empty size, which
  // then fails the A4 check in pdf().
  static const QRegularExpression re(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"));
  const auto m = re.match(reporttest::pdfPageSize(pdf));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

} // namespace

class TestReportOutput : public QObject {
  Q_OBJECT

  std::unique_ptr<reporttest::CallsDb> db_;
  // Opened once in initTestCase; bind hands it to each report as frDB.
  std::unique_ptr<db::Dataset> calls_;
  QTemporaryDir dir_;

  // Each test gets the same call-list design afresh; only the first page's orientation changes.
  void bind(Report &r, bool landscape = false) {
    r.design() = reporttest::callListDesign();
    r.design().pages[0].landscape = landscape;
    r.setDataset("frDB", calls_.get(), false);
  }

private slots:
  void initTestCase() {
    db_ = std::make_unique<reporttest::CallsDb>();
    calls_ = db_->dataset(reporttest::kCallsSql, "calls");
    calls_->open();
  }

  void pdf_data() {
    QTest::addColumn<bool>("landscape");
    QTest::newRow("portrait") << false;
    QTest::newRow("landscape") << true;
  }

  void pdf() {
    QFETCH(bool, landscape);
    Report r;
    bind(r, landscape);
    const QString file = dir_.filePath(QStringLiteral("calls-%1.pdf").arg(landscape));
    r.exportPdf(file);
    // Portrait must give exactly 3 pages; for landscape only a lower bound is checked.
    QVERIFY(r.pageCount() >= 3);
    if (!landscape)
      QCOMPARE(r.pageCount(), 3);
    QCOMPARE(reporttest::pdfPages(file), r.pageCount());
    const QSizeF size = pageSizePts(file);
    // A4 is 595 x 842 points; comparing the shorter and longer sides accepts either orientation,
    // which the next check then tells apart.
    QVERIFY2(std::abs(std::min(size.width(), size.height()) - 595) < 1 &&
                 std::abs(std::max(size.width(), size.height()) - 842) < 1,
             qPrintable(reporttest::pdfPageSize(file)));
    QCOMPARE(size.width() > size.height(), landscape);

    const QString text = reporttest::pdfText(file);
    QVERIFY2(text.contains(QStringLiteral("ÇAĞRI LİSTESİ")), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("Açıklama")));
    // The notes of records 1 and 130 must both be in the text, so rows far apart in the dataset
    // reached the PDF.
    QVERIFY(text.contains(reporttest::noteOf(1)));
    QVERIFY(text.contains(reporttest::noteOf(130)));
    QVERIFY(text.contains(QStringLiteral("12,50")));
  }

  void printThroughQPrinter() {
    Report r;
    bind(r);
    // Printing to a PDF file lets the QPrinter path be checked by reading the file back.
    QPrinter printer(QPrinter::HighResolution);
    const QString file = dir_.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    r.printTo(printer);
    QCOMPARE(reporttest::pdfPages(file), 3);
    QVERIFY(reporttest::pdfText(file).contains(reporttest::noteOf(77)));
  }

  void previewWindow() {
    Report r;
    bind(r);
    QString error;
    QVERIFY2(r.prepare(&error), qPrintable(error));
    PreviewDialog dialog(r);
    dialog.show();
    QPrintPreviewWidget *preview = dialog.previewWidget();
    // QTRY_COMPARE keeps processing events and retrying until the preview reports 3 pages or the
    // timeout passes.
    QTRY_COMPARE(preview->pageCount(), 3);
    QVERIFY(dialog.isModal());
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("PageLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Sayfa 1 / 3"));
    dialog.lastPageAction()->trigger();
    // currentPage counts from 1, so the last of 3 pages is 3.
    QCOMPARE(preview->currentPage(), 3);
    dialog.previousPageAction()->trigger();
    QCOMPARE(preview->currentPage(), 2);
    QCOMPARE(label->text(), QStringLiteral("Sayfa 2 / 3"));
    const qreal zoom = preview->zoomFactor();
    dialog.zoomInAction()->trigger();
    QVERIFY(preview->zoomFactor() > zoom);

    const QString file = dir_.filePath(QStringLiteral("from-preview.pdf"));
    // The responder answers the save prompt with this file; verifyDone confirms the prompt was
    // actually asked.
    vcl::ScriptedResponder prompts;
    prompts.expectFile(vcl::PromptKind::SaveFile, file, QStringLiteral("PDF"));
    dialog.pdfAction()->trigger();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(reporttest::pdfPages(file), 3);
  }

  void pageImageShowsFill() {
    Report r;
    bind(r);
    QString error;
    QVERIFY2(r.prepare(&error), qPrintable(error));
    const QSizeF paper = r.preparedPage(0).paperPx;
    QImage image(paper.toSize(), QImage::Format_RGB32);
    // Prefilled white, so any area the page does not paint compares as white.
    image.fill(Qt::white);
    {
      QPainter p(&image);
      // The painter's scope ends before pixels are read, so painting is finished.
      r.renderPage(0, p, QRectF(QPointF(0, 0), paper));
    }
    // The title's style fills its rectangle navy; the margin stays white.
    const QRectF title = r.design().pages[0].contentRectPx().adjusted(0, 0, 0, 0);
    // 4 px inside the content's top-left corner must be navy (0, 0, 128), and 4 px above it, in
    // the margin, white.
    QCOMPARE(image.pixelColor(QPoint(int(title.left()) + 4, int(title.top()) + 4)),
             QColor(0, 0, 128));
    QCOMPARE(image.pixelColor(QPoint(int(title.left()) + 4, int(title.top()) - 4)),
             QColor(Qt::white));
    // The zebra fill lies under the first data row's right edge.
    for (const PreparedItem &i : r.preparedPage(0).items)
      if (i.objectName == "DLine" && i.text == "1") {
        // Samples 2 px inside the right edge, at the vertical centre of the DLine item whose text
        // is "1".
        QCOMPARE(image.pixelColor(QPoint(int(i.rect.right()) - 2, int(i.rect.center().y()))),
                 QColor(230, 230, 230));
        return;
      }
    // Reached only when no item matched.
    QFAIL("no first data row");
  }

  void windowsThroughPresenters() {
    Report r;
    bind(r);
    int shown = 0;
    // While this object lives, showReport calls the lambda instead of opening a window, and the
    // lambda records the page count.
    const vcl::HookReplacement preview(PreviewPresenter,
                                       [&](Report &rep) { shown = rep.pageCount(); });
    r.showReport();
    QCOMPARE(shown, 3);

    r.saveToFile(dir_.filePath(QStringLiteral("Fatura.xml")));
    try {
      // With no designer hook, designReport throws a ReportError naming the saved file, here
      // "Fatura".
      r.designReport();
      QFAIL("a design window opened");
    } catch (const ReportError &e) {
      QVERIFY2(e.message().contains(QStringLiteral("Fatura")), qPrintable(e.message()));
    }
    bool designed = false;
    const vcl::HookReplacement designer(DesignerPresenter, [&](Report &) { designed = true; });
    r.designReport();
    QVERIFY(designed);
  }

  void unattendedShowsNothing() {
    Report r;
    bind(r);
    r.saveToFile(dir_.filePath(QStringLiteral("Gunluk.xml")));
    const QString log = dir_.filePath(QStringLiteral("stderr.txt"));
    // With this variable set, showReport and designReport write one line each to stderr; stderr is
    // flushed, duplicated and pointed at the log file, then restored afterwards.
    qputenv("SANTRAL_UNATTENDED", "1");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(log.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    r.showReport();
    r.designReport();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    // Unset so later tests do not run unattended.
    qunsetenv("SANTRAL_UNATTENDED");
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // Lines starting with "QStandardPaths" are dropped, so only the report's own lines are
    // compared.
    lines.removeIf([](const QString &l) { return l.startsWith("QStandardPaths"); });
    // Each line names the saved file's base name; the preview line also gives the page count, 3.
    QCOMPARE(lines, (QStringList{"Rapor önizleme: Gunluk (3 sayfa)",
                                 "Rapor tasarımı: Gunluk (tasarım penceresi gösterilmedi)"}));
  }
};

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
