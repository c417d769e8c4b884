// The report viewer: its keys, the settings dialog, and the printing through
// the system printer, read back from PDF files (pdftotext, pdfinfo,
// pdffonts) and, once, from a CUPS queue.
#include "reportfixture.h"

#include "platform/print/printdialogs.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "reports/fcikti.h"
#include "reports/fprnsetup.h"
#include "reports/rawprint.h"
#include "tests/support/cupsserver.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using testsupport::CaptureListener;
using testsupport::CupsServer;
using testsupport::ReportDb;

namespace {

// A timeout after 30 seconds or a non-zero exit yields "FAILED: " plus the program and its error
// output, so callers find no match instead of stopping the run.
QString run(const QString &program, const QStringList &arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    return QStringLiteral("FAILED: ") + program + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page.
QStringList pdfPages(const QString &pdf) {
  // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
  // page, which is removed to keep one entry per page.
  QStringList pages = run("pdftotext", {"-layout", pdf, "-"}).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
    pages.removeLast();
  return pages;
}

int pdfPageCount(const QString &pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run("pdfinfo", {pdf}));
  // -1 when the Pages line is absent, which includes a failed pdfinfo run.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The font names pdffonts lists.
QStringList pdfFonts(const QString &pdf) {
  QStringList names;
  const QStringList rows = run("pdffonts", {pdf}).split(QLatin1Char('\n'));
  // Rows 0 and 1 of the pdffonts listing are its column heading and dash rule; each later
  // non-blank row starts with the font name.
  for (qsizetype i = 2; i < rows.size(); ++i)
    if (!rows[i].trimmed().isEmpty())
      names << rows[i].section(QLatin1Char(' '), 0, 0);
  return names;
}

// The vertical position of the first word on a page (pdftotext -bbox).
double wordTop(const QString &pdf, int page, const QString &word) {
  // -bbox writes one element per word with its yMin; -f and -l keep the output to the one page.
  const QString html = run(
      "pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  // The word must be the element's whole text, so "Sayfa" does not match inside a longer word; the
  // first such word on the page wins.
  const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>") +
                              QRegularExpression::escape(word) + QStringLiteral("<"));
  const QRegularExpressionMatch m = re.match(html);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

QStringList reportLines(int count, int headerAt, int width = 40) {
  QStringList lines;
  for (int i = 0; i < count; ++i)
    lines << QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')).leftJustified(width, '.');
  // headerAt overwrites lines headerAt-1 and headerAt with a heading and a dash rule, so headerAt
  // 7 replaces R006 and R007; it must be below count.
  if (headerAt > 0) {
    lines[headerAt - 1] = QStringLiteral(" BASLIK KOLON");
    lines[headerAt] = QStringLiteral(" ------ -----");
  }
  return lines;
}

} // namespace

class TestReportViewer : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void saveAsksFirst();
  void fontIsRemembered();
  void openFile();
  void rawCopyWithHeaderLines();
  void hintMailAndClose();
  void settingsKey();
  void readOnlyWhileLocked_data();
  void readOnlyWhileLocked();
  void pageToolbarEstimate();

  void pageNumbers_data();
  void pageNumbers();
  void pagesWithHeader();
  void landscapePages();
  void orientationQuestions_data();
  void orientationQuestions();
  void noDashRule();
  void memoPrintsItself();
  void toCupsQueueAsPdf();

  void settingsDialog();

public slots:
  // Registered as the mailto handler, so links the viewer opens are collected here instead of
  // starting a mail program.
  void mailto(const QUrl &url) { urls << url; }

private:
  // Writes the value into the "Printer" section of the PC settings, which the viewer and the
  // printer setup read.
  void setPrinter(const char *key, const QString &value) {
    data::WritePcConfig(QStringLiteral("Printer"), QString::fromUtf8(key), value);
  }
  // F4 with the PDF chosen in the printer setup; the answers that follow are
  // given by more.
  QString printToPdf(const QStringList &lines, const char *name,
                     const std::function<void(vcl::ScriptedResponder &)> &more = {});
  void key(int k) { QTest::keyClick(viewer.get(), Qt::Key(k)); }

  // cups and listener live for the whole run; db and viewer are made fresh for every test in init.
  std::unique_ptr<CupsServer> cups;
  std::unique_ptr<CaptureListener> listener;
  std::unique_ptr<ReportDb> db;
  std::unique_ptr<reports::TFCikti> viewer;
  QList<QUrl> urls;
};

void TestReportViewer::initTestCase() {
  cups = std::make_unique<CupsServer>();
  QVERIFY2(cups->ok(), qPrintable(cups->error()));
  listener = std::make_unique<CaptureListener>();
  // Queue Q passes jobs unchanged to the listener's port, so whatever is printed to Q comes back
  // through nextJob.
  QVERIFY2(cups->addRawQueue("Q", listener->port()), qPrintable(cups->error()));
  // The slot name given here must match the public slot mailto.
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "mailto");
}

void TestReportViewer::cleanupTestCase() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  listener.reset();
  cups.reset();
}

void TestReportViewer::init() {
  db = std::make_unique<ReportDb>(0);
  QVERIFY(db->module.DB->isOpen());
  reports::RegisterReportViewerOutputs();
  // The printer is shared across tests, and landscapePages and orientationQuestions turn it, so
  // each test starts in portrait.
  print::sharedPrinter().setPageOrientation(QPageLayout::Portrait);
  viewer = std::make_unique<reports::TFCikti>();
  // Twenty lines without a heading; several tests check R019 or the count 20 against this.
  viewer->setLines(reportLines(20, 0));
  viewer->FormShow();
  urls.clear();
}

void TestReportViewer::cleanup() {
  // The viewer is destroyed before the database, the reverse of the order init creates them in.
  viewer.reset();
  db.reset();
}

void TestReportViewer::saveAsksFirst() {
  const QString path = db->folder.filePath("Text/rapor.txt");
  {
    vcl::ScriptedResponder prompts;
    prompts.expectFile(vcl::PromptKind::SaveFile, path);
    prompts.expectMessage(vcl::mrNo, QStringLiteral("Kaydedilsin mi ?"));
    // The file name is accepted but the question is answered No, so nothing may be written.
    key(Qt::Key_F1);
    QVERIFY(prompts.verifyDone());
    // The offered file name starts in the Text folder of the test folder.
    QVERIFY(prompts.requests().first().defaultValue.startsWith(db->folder.filePath("Text")));
  }
  QVERIFY(!QFile::exists(path));
  vcl::ScriptedResponder prompts;
  prompts.expectFile(vcl::PromptKind::SaveFile, path);
  prompts.expectMessage(vcl::mrYes, QStringLiteral("rapor.txt Kaydedilsin mi ?"));
  key(Qt::Key_F1);
  QVERIFY(prompts.verifyDone());
  // Saved lines end in CRLF, including the last one.
  QCOMPARE(vcl::readTextFile(path), reportLines(20, 0).join("\r\n") + "\r\n");
}

void TestReportViewer::fontIsRemembered() {
  QFont chosen(QStringLiteral("DejaVu Sans Mono"), 13);
  {
    vcl::ScriptedResponder prompts;
    // The font dialog's answer is the chosen font's toString form.
    prompts.expect(vcl::PromptKind::Message, vcl::mrOk, {}, chosen.toString());
    key(Qt::Key_F2);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(prompts.requests().first().dialogClass, QStringLiteral("FontDialog"));
  }
  QCOMPARE(viewer->M->font().pointSize(), 13);
  // A second viewer picks up the family and size the first one stored.
  reports::TFCikti next;
  next.FormShow();
  QCOMPARE(next.M->font().family(), QStringLiteral("DejaVu Sans Mono"));
  QCOMPARE(next.M->font().pointSize(), 13);
  // Cancelled: nothing changes.
  vcl::ScriptedResponder prompts;
  // Answering Cancel to the font dialog opened from the menu action must leave the size at 13.
  prompts.expectMessage(vcl::mrCancel);
  viewer->FontuDeitir1->trigger();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(viewer->M->font().pointSize(), 13);
}

void TestReportViewer::openFile() {
  const QString path = db->folder.filePath("eski.txt");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("BIR\r\n\xdd"
          "KI\r\n"); // Windows-1254 İ
  f.close();
  vcl::ScriptedResponder prompts;
  prompts.expectFile(vcl::PromptKind::OpenFile, path);
  key(Qt::Key_F3);
  QVERIFY(prompts.verifyDone());
  // Line ends are stripped and the byte is read as Windows-1254.
  QCOMPARE(viewer->lines(), (QStringList{"BIR", "İKI"}));
}

void TestReportViewer::rawCopyWithHeaderLines() {
  // Raw pages of 10 lines, with the narrow-print command turned off.
  setPrinter("DOS Çıktı Satır Sayısı", "10");
  setPrinter("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
  // These global heading lines are what repeats after each break of the raw copy.
  data::ReportHeaderLines[0] = QStringLiteral("KOLON");
  data::ReportHeaderLines[1] = QStringLiteral("-----");
  const QStringList before = viewer->lines();
  vcl::ScriptedResponder prompts;
  // The printer choice is answered with queue Q, so the raw bytes reach the listener.
  prompts.expect(vcl::PromptKind::Message, vcl::mrOk, QStringLiteral("Yazici Seçimi"), "Q");
  key(Qt::Key_F5);
  QVERIFY(prompts.verifyDone());
  const QByteArray bytes = listener->nextJob();
  QCOMPARE(bytes.count("KOLON\r\n-----\r\n"), 2); // breaks after lines 9 and 18 of 24
  QVERIFY(bytes.startsWith("R000"));
  QCOMPARE(viewer->lines(), before); // a copy was printed
  QVERIFY(!reports::FDosCikti);      // the dialog is freed
}

void TestReportViewer::hintMailAndClose() {
  {
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(
        vcl::mrOk, QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"));
    // F6 only shows a hint and sends nothing.
    key(Qt::Key_F6);
    QVERIFY(prompts.verifyDone());
  }
  // This button opens a bare mailto: link with no address or body.
  viewer->ToolButton11Click();
  QCOMPARE(urls.size(), 1);
  QCOMPARE(urls.first().toString(), QStringLiteral("mailto:"));
  // Shown modeless, the viewer frees itself when it closes.
  QPointer<reports::TFCikti> shown = viewer.release();
  shown->show();
  QVERIFY(QTest::qWaitForWindowExposed(shown));
  shown->activateWindow();
  QTest::keyClick(shown, Qt::Key_F7);
  QCOMPARE(urls.size(), 2);
  QCOMPARE(urls.last().scheme(), QStringLiteral("mailto"));
  shown->SendMail1->trigger();
  // The mail body carries the report text, down to its last line R019.
  QVERIFY(urls.last().query(QUrl::FullyDecoded).contains(QStringLiteral("R019")));
  QTest::keyClick(shown, Qt::Key_F9);
  // The deletion is deferred, so the check waits for it.
  QTRY_VERIFY(shown.isNull());
}

void TestReportViewer::settingsKey() {
  // The user level is set to 7 before F8 is pressed.
  data::UserLevel = 7;
  QString opened;
  // The zero timer runs only once the modal dialog opened by F8 spins its own event loop; closing
  // it lets keyClick return, and opened stays empty if no dialog came up.
  QTimer::singleShot(0, this, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != viewer.get()) {
      opened = QString::fromLatin1(modal->metaObject()->className());
      modal->close();
    }
  });
  key(Qt::Key_F8);
  QCOMPARE(opened, QStringLiteral("reports::TFPrnSetup"));
}

void TestReportViewer::readOnlyWhileLocked_data() {
  QTest::addColumn<bool>("locked");
  QTest::newRow("locked") << true;
  QTest::newRow("open") << false;
}

void TestReportViewer::readOnlyWhileLocked() {
  QFETCH(bool, locked);
  const bool before = data::ScreenOutputLocked;
  // The flag only matters while FormShow runs, so it is restored right after and the read-only
  // state must remain as FormShow left it.
  data::ScreenOutputLocked = locked;
  viewer->FormShow();
  data::ScreenOutputLocked = before;
  QCOMPARE(viewer->M->isReadOnly(), locked);
}

void TestReportViewer::pageToolbarEstimate() {
  setPrinter("DOS Çıktı Satır Sayısı", "7"); // 20 lines / 5 = 4 pages
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, QStringLiteral("Satir Sayisi:20  Yaklaşık Sayfa Sayısı:4"));
  // A double click on the toolbar shows the line count and the estimated page count.
  viewer->ToolBar1DblClick();
  QVERIFY(prompts.verifyDone());
}

QString TestReportViewer::printToPdf(const QStringList &lines, const char *name,
                                     const std::function<void(vcl::ScriptedResponder &)> &more) {
  const QString pdf = db->folder.filePath(QString::fromLatin1(name));
  viewer->setLines(lines);
  vcl::ScriptedResponder prompts;
  // Answering the printer prompt with the PDF path makes the print go to that file.
  prompts.expect(vcl::PromptKind::Message, vcl::mrOk, QStringLiteral("Yazıcı"), pdf);
  if (more)
    more(prompts);
  key(Qt::Key_F4);
  // An empty path on unmet prompts makes the later pdf tool calls fail and their checks miss.
  if (!prompts.verifyDone())
    return {};
  return pdf;
}

// Each footer of the laid-out lines as the report line printed before it
// and the page number it shows ("R074:1").
void TestReportViewer::pageNumbers_data() {
  QTest::addColumn<int>("count");
  // When headerAt is set, the heading occupies the line before it, per reportLines.
  QTest::addColumn<int>("headerAt"); // the dash rule's line (0: none)
  QTest::addColumn<int>("firstPage");
  QTest::addColumn<int>("laterPages");
  QTest::addColumn<QStringList>("footers");
  QTest::newRow("header on the first page")
      << 250 << 7 << 75 << 72 << QStringList{"R074:1", "R143:2", "R215:3", "R249:4"};
  QTest::newRow("header after the first page")
      << 40 << 15 << 12 << 9 << QStringList{"R023:2", "R026:3", "R035:4", "R039:5"};
  QTest::newRow("last page full") << 144 << 7 << 75 << 72 << QStringList{"R074:1", "R143:2"};
  QTest::newRow("one page") << 20 << 3 << 75 << 72 << QStringList{"R019:1"};
  // Without a dash rule, or with a first page length of 0, no footers are printed at all.
  QTest::newRow("no dash rule") << 50 << 0 << 20 << 17 << QStringList{};
  QTest::newRow("no page length") << 50 << 3 << 0 << -3 << QStringList{};
}

void TestReportViewer::pageNumbers() {
  QFETCH(int, count);
  QFETCH(int, headerAt);
  QFETCH(int, firstPage);
  QFETCH(int, laterPages);
  QFETCH(QStringList, footers);
  QStringList found;
  QString lastReportLine;
  for (const reports::PrintedLine &line :
       reports::WindowsPrintLines(reportLines(count, headerAt), firstPage, laterPages)) {
    // Report lines begin with R and the heading lines with a space, so lastReportLine holds the
    // last report line before each footer.
    if (line.text.startsWith(QLatin1Char('R')))
      lastReportLine = line.text.left(4);
    else if (line.text.startsWith(QStringLiteral(" Sayfa : "))) {
      QVERIFY(line.bold);
      // mid(9) skips " Sayfa : " and the first word left is the page number.
      found << lastReportLine + QLatin1Char(':') + line.text.mid(9).section(QLatin1Char(' '), 0, 0);
    }
  }
  QCOMPARE(found, footers);
}

void TestReportViewer::pagesWithHeader() {
  // ESS and EFB take the printer line count and font size, as settingsDialog shows when the setup
  // writes 60 and 11 into them.
  viewer->ESS->setText(QStringLiteral("75"));
  viewer->EFB->setText(QStringLiteral("7"));
  const QString pdf = printToPdf(reportLines(250, 7), "pages.pdf");
  QCOMPARE(pdfPageCount(pdf), 4);
  const QStringList pages = pdfPages(pdf);
  QCOMPARE(pages.size(), 4);
  // Page ends before lines 75, 144 and 216; each later page starts with the header.
  const int ends[] = {0, 75, 144, 216, 250};
  for (int p = 0; p < 4; ++p) {
    const QString &page = pages[p];
    QVERIFY2(page.contains(QStringLiteral("Sayfa : %1").arg(p + 1)), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("___________")));
    for (int i = ends[p]; i < ends[p + 1]; ++i)
      if (i != 6 && i != 7)
        QVERIFY2(page.contains(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'))),
                 qPrintable(QString::number(i)));
    // The first line of the next page must not appear on this one.
    QVERIFY(!page.contains(QStringLiteral("R%1").arg(ends[p + 1], 3, 10, QLatin1Char('0'))));
    if (p > 0) {
      QVERIFY(page.contains(QStringLiteral("BASLIK KOLON")));
      // Each later page opens with the repeated heading.
      QVERIFY(page.trimmed().startsWith(QStringLiteral("BASLIK KOLON")));
    }
  }
  // The last page's footer stands at the page foot, as on the full pages.
  const double first = wordTop(pdf, 1, QStringLiteral("Sayfa")),
               last = wordTop(pdf, 4, QStringLiteral("Sayfa"));
  QVERIFY(first > 0 && last > 0);
  // The short last page is padded so its footer sits within 25 units of the first page's.
  QVERIFY2(qAbs(first - last) < 25, qPrintable(QStringLiteral("%1 %2").arg(first).arg(last)));
  // Bold above the first dash rule and in the footers, normal below.
  QCOMPARE(pdfFonts(pdf).size(), 2);
}

void TestReportViewer::landscapePages() {
  viewer->ESS->setText(QStringLiteral("75"));
  viewer->EFB->setText(QStringLiteral("6"));
  const QString pdf =
      printToPdf(reportLines(120, 2, 120), "landscape.pdf", [](vcl::ScriptedResponder &p) {
        p.expectMessage(vcl::mrYes, QStringLiteral("120 : Rapor genişliği çok fazla"));
      });
  QCOMPARE(print::sharedPrinter().pageLayout().orientation(), QPageLayout::Landscape);
  // In landscape the page holds 53 lines, so page one ends at R052 and R053 opens page two.
  QCOMPARE(viewer->PageLineCount(), 53);
  const QStringList pages = pdfPages(pdf);
  QVERIFY(pages.size() >= 2);
  QVERIFY(pages[0].contains(QStringLiteral("R052")));
  QVERIFY(!pages[0].contains(QStringLiteral("R053")));
  QVERIFY(pages[1].contains(QStringLiteral("R053")));
  const QString info = run("pdfinfo", {pdf});
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
  // A landscape page is wider than it is tall.
  QVERIFY2(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble(),
           qPrintable(info));
}

void TestReportViewer::orientationQuestions_data() {
  QTest::addColumn<bool>("landscape");
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("fontSize");
  QTest::addColumn<QString>("question"); // empty: none
  QTest::addColumn<bool>("landscapeAfter");
  // Per these rows: in portrait 120 columns ask to turn and 105 do not; in landscape 90 columns at
  // font 9 ask to turn back, at font 10 they do not, and a font size that is not a number acts as
  // 9.
  QTest::newRow("wide in portrait") << false << 120 << "9"
                                    << "Rapor genişliği çok fazla" << true;
  QTest::newRow("at the limit in portrait") << false << 105 << "9"
                                            << "" << false;
  QTest::newRow("narrow in landscape") << true << 90 << "9"
                                       << "dikey baskı için uygun" << false;
  QTest::newRow("narrow in landscape, big font") << true << 90 << "10"
                                                 << "" << true;
  QTest::newRow("font not a number: 9") << true << 90 << "x"
                                        << "dikey baskı için uygun" << false;
}

void TestReportViewer::orientationQuestions() {
  QFETCH(bool, landscape);
  QFETCH(int, width);
  QFETCH(QString, fontSize);
  QFETCH(QString, question);
  QFETCH(bool, landscapeAfter);
  print::sharedPrinter().setPageOrientation(landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  viewer->EFB->setText(fontSize);
  QStringList lines = reportLines(20, 0, 10);
  lines[15] = QString(width, QLatin1Char('x'));
  lines[16] = QString(200, QLatin1Char('y')); // beyond the first 16 lines
  vcl::ScriptedResponder prompts;
  // The question must start with the measured width and " : "; its remaining text is checked once
  // the prompts are done.
  if (!question.isEmpty())
    prompts.expectMessage(vcl::mrYes, QString::number(width) + " : ");
  viewer->ChooseOrientation(lines);
  QVERIFY(prompts.verifyDone());
  if (!question.isEmpty())
    QVERIFY(prompts.requests().first().text.contains(question));
  QCOMPARE(print::sharedPrinter().pageLayout().orientation() == QPageLayout::Landscape,
           landscapeAfter);
}

void TestReportViewer::noDashRule() {
  viewer->ESS->setText(QStringLiteral("20"));
  // Without a dash rule every line is printed in bold.
  const QString pdf = printToPdf(reportLines(50, 0), "bold.pdf");
  const QString text = run("pdftotext", {pdf, "-"});
  QVERIFY(text.contains(QStringLiteral("R049")));
  QVERIFY(!text.contains(QStringLiteral("Sayfa")));
  const QStringList fonts = pdfFonts(pdf);
  QCOMPARE(fonts.size(), 1);
  // The single font used must be a bold one.
  QVERIFY2(fonts.first().contains(QStringLiteral("Bold")), qPrintable(fonts.first()));
}

void TestReportViewer::memoPrintsItself() {
  // With this setting the memo prints itself: no footers, even though the lines have a dash rule.
  setPrinter("Rich Editten Direk Yazdır", "1");
  viewer->ESS->setText(QStringLiteral("20"));
  const QString pdf = printToPdf(reportLines(50, 7), "memo.pdf");
  const QString text = run("pdftotext", {pdf, "-"});
  QVERIFY(text.contains(QStringLiteral("R049")));
  QVERIFY(!text.contains(QStringLiteral("Sayfa")));
  // pdfinfo's output must carry this name.
  QVERIFY(run("pdfinfo", {pdf}).contains(QStringLiteral("Ekrandan Yazıcıya")));
}

void TestReportViewer::toCupsQueueAsPdf() {
  viewer->setLines(reportLines(30, 4));
  vcl::ScriptedResponder prompts;
  prompts.expect(vcl::PromptKind::Message, vcl::mrOk, QStringLiteral("Yazıcı"), "Q");
  // Answering "Q" sends the job through the CUPS queue, and the raw queue passes it to the
  // listener unchanged.
  key(Qt::Key_F4);
  QVERIFY(prompts.verifyDone());
  // The wait is 30 seconds, since the job passes through the CUPS server first.
  const QByteArray job = listener->nextJob(30000);
  QVERIFY2(job.startsWith("%PDF"), job.left(40).constData());
  const QString pdf = db->folder.filePath("queue.pdf");
  // The job is written to a file so pdftotext can read it.
  QFile f(pdf);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(job);
  f.close();
  QVERIFY(run("pdftotext", {pdf, "-"}).contains(QStringLiteral("R029")));
  // The shared printer is pointed back at a file so later tests do not print to queue Q.
  print::applyPrinterChoice(print::sharedPrinter(), db->folder.filePath("x.pdf"));
}

void TestReportViewer::settingsDialog() {
  // OutputKind 1 must show as the second output button checked.
  data::OutputKind = 1;
  reports::TFPrnSetup setup;
  setup.FormShow();
  QCOMPARE(setup.WinSatS->currentText(), QStringLiteral("75"));
  // The viewer, shown first, stored its own default of the printer font size.
  QCOMPARE(setup.WinFontSize->currentText(), QStringLiteral("9"));
  QCOMPARE(setup.WinFontName->text(), QStringLiteral("Courier New"));
  QCOMPARE(setup.DosSatS->currentText(), QStringLiteral("55"));
  QCOMPARE(setup.EkranFontName->text(), QStringLiteral("Courier")); // the viewer's default
  QCOMPARE(setup.DosKoyu->text(), QStringLiteral("027014"));
  QCOMPARE(setup.DosDar->text(), QStringLiteral("027015"));
  QVERIFY(setup.RGCiktiItems[1]->isChecked());

  setup.WinSatS->setCurrentText(QStringLiteral("60"));
  setup.WinFontSize->setCurrentText(QStringLiteral("11"));
  setup.WinFontName->setText(QStringLiteral("DejaVu Sans Mono"));
  setup.EkranFontName->setText(QStringLiteral("DejaVu Sans Mono"));
  setup.EkranFontSize->setCurrentText(QStringLiteral("14"));
  setup.DosSatS->setCurrentText(QStringLiteral("47"));
  // Cleared fields are still written, as the empty value read back shows.
  setup.DosKoyu->clear(); // written although empty
  setup.DosDar->setText(QStringLiteral("027015027"));
  setup.RGCiktiItems[3]->setChecked(true);
  setup.BtnPostClick();

  // The fallback "?" shows whether a key was written at all, so an empty result proves DOS Çıktı
  // Koyu Yazı Komutu was saved as empty.
  const auto pc = [](const char *key) {
    return data::ReadPcConfig(QStringLiteral("Printer"), QString::fromUtf8(key),
                              QStringLiteral("?"));
  };
  QCOMPARE(pc("Windows Çıktısında Satır Sayısı"), QStringLiteral("60"));
  QCOMPARE(pc("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("11"));
  QCOMPARE(pc("Windows Çıktısındaki Font Adı"), QStringLiteral("DejaVu Sans Mono"));
  QCOMPARE(pc("Ekran Çıktı Font Adı"), QStringLiteral("DejaVu Sans Mono"));
  QCOMPARE(pc("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("14"));
  QCOMPARE(pc("DOS Çıktı Satır Sayısı"), QStringLiteral("47"));
  QCOMPARE(pc("DOS Çıktı Koyu Yazı Komutu"), QString());
  QCOMPARE(pc("DOS Çıktı Dar Yazı Modu"), QStringLiteral("027015027"));
  // The fourth output button stores kind 3.
  QCOMPARE(data::OutputKind, 3);
  // The open viewer follows.
  QCOMPARE(viewer->ESS->text(), QStringLiteral("60"));
  QCOMPARE(viewer->EFB->text(), QStringLiteral("11"));
  QCOMPARE(viewer->M->font().pointSize(), 14);
  QCOMPARE(viewer->M->font().family(), QStringLiteral("DejaVu Sans Mono"));

  // The font buttons fill the fields through the viewer's font dialog.
  vcl::ScriptedResponder prompts;
  // The button opens the viewer's font dialog, and the answered size 10 lands in the printer font
  // size box.
  prompts.expect(vcl::PromptKind::Message, vcl::mrOk, {}, QFont("DejaVu Sans Mono", 10).toString());
  setup.SpeedButton2->click();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(setup.WinFontSize->currentText(), QStringLiteral("10"));
}

QTEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
