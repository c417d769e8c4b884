// Raw printing through a private CUPS server: the bytes read at the capture
// listener of a raw queue, the printer list and its preselection, the print
// file and the errors.
#include "reportfixture.h"

#include "platform/print/rawjob.h"
#include "platform/print/tranprn.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "reports/fcikti.h"
#include "reports/rawprint.h"
#include "tests/support/cupsserver.h"

#include <QComboBox>
#include <QFile>
#include <QScreen>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using testsupport::CaptureListener;
using testsupport::CupsServer;
using testsupport::ReportDb;

namespace {

const QByteArray FF("\f"), SI("\x0f"), CRLF("\r\n");

// Builds count lines of the prefix plus a three-digit zero-padded index: count 3 gives L000, L001,
// L002, and an index above 999 would get four digits.
QStringList numbered(int count, const char *prefix = "L") {
  QStringList lines;
  for (int i = 0; i < count; ++i)
    lines << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 3, 10, QLatin1Char('0'));
  return lines;
}

// The job's lines (CR LF removed); the bytes must end with CR LF.
QList<QByteArray> jobLines(const QByteArray &bytes) {
  // An empty list is returned for bytes without the final CR LF, so it never equals an expected
  // list and the comparison fails visibly.
  if (!bytes.endsWith(CRLF))
    return {};
  // Removing the final CR LF first keeps split from adding an empty last element; only LF splits
  // lines, so the CR left before it is stripped below, while an FF stays part of its line.
  QList<QByteArray> lines = bytes.chopped(2).split('\n');
  for (QByteArray &l : lines)
    if (l.endsWith('\r'))
      l.chop(1);
  return lines;
}

// The expected lines are plain ASCII, so Latin-1 gives the bytes the job should hold.
QList<QByteArray> latin(const QStringList &lines) {
  QList<QByteArray> out;
  for (const QString &l : lines)
    out << l.toLatin1();
  return out;
}

} // namespace

// Each private slot is a Qt Test case; init and cleanup run around every one, so each case gets a
// new report database and printer-choice dialog, while the CUPS server and its three capture
// listeners live for the whole run.
class TestRawPrint : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void paging_data();
  void paging();
  void headerFromDashRule_data();
  void headerFromDashRule();
  void turkishOnceInCp857();
  void shortPagesWithHeader();
  void printerCodesFromTemplate();
  void lockedPrintFileIsSkipped();
  void printFileIsNotWorldReadable();
  void printerChoiceIsCentred();
  void unknownQueue();
  void printerList();
  void preselection_data();
  void preselection();
  void cancelPrintsNothing();
  void tranPrnEvents_data();
  void tranPrnEvents();
  void tranPrnDefaultMessage();
  void unattended();

private:
  // Prints the lines on the queue through FDosCikti and returns the job's bytes.
  QByteArray printOn(const QString &queue, QStringList lines, const QString &h1 = {},
                     const QString &h2 = {});
  // Writes a key of the per-PC "Printer" section; paging, narrow print and form-feed behaviour are
  // switched through such keys before a print.
  void setPrinter(const char *key, const QString &value) {
    data::WritePcConfig(QStringLiteral("Printer"), QString::fromUtf8(key), value);
  }

  // Started once in initTestCase; its raw queues Q, KASA and KASA2 each forward to one of the
  // listeners below.
  std::unique_ptr<CupsServer> cups;
  // q receives the jobs of queue Q, kasa those of KASA, kasa2 those of KASA2.
  std::unique_ptr<CaptureListener> q, kasa, kasa2;
  std::unique_ptr<ReportDb> db;
  // Recreated for every case; its pointer is published through reports::FDosCikti.
  std::unique_ptr<reports::TFDosCikti> dialog;
};

void TestRawPrint::initTestCase() {
  cups = std::make_unique<CupsServer>();
  QVERIFY2(cups->ok(), qPrintable(cups->error()));
  q = std::make_unique<CaptureListener>();
  kasa = std::make_unique<CaptureListener>();
  kasa2 = std::make_unique<CaptureListener>();
  // Each queue gets the port of its own listener, so the listener a job reaches tells which queue
  // printed it.
  QVERIFY2(cups->addRawQueue("Q", q->port()), qPrintable(cups->error()));
  QVERIFY2(cups->addRawQueue("KASA", kasa->port()), qPrintable(cups->error()));
  QVERIFY2(cups->addRawQueue("KASA2", kasa2->port()), qPrintable(cups->error()));
  // KASA as the server's default is what printerList and the dialog's preselection expect.
  QVERIFY2(cups->setDefault("KASA"), qPrintable(cups->error()));
}

void TestRawPrint::cleanupTestCase() {
  // Torn down in reverse order of creation, the server last.
  dialog.reset();
  db.reset();
  cups.reset();
}

void TestRawPrint::init() {
  db = std::make_unique<ReportDb>(0);
  QVERIFY(db->module.DB->isOpen());
  db->useRealOutputs();
  reports::RegisterReportViewerOutputs();
  dialog = std::make_unique<reports::TFDosCikti>();
  // PrintRawText prints on the queue chosen in the dialog FDosCikti points at, so it must point at
  // this case's dialog.
  reports::FDosCikti = dialog.get();
}

void TestRawPrint::cleanup() {
  dialog.reset();
  db.reset();
}

QByteArray TestRawPrint::printOn(const QString &queue, QStringList lines, const QString &h1,
                                 const QString &h2) {
  // A queue missing from the list gives a marker text in place of the job, so the following
  // QCOMPARE prints the reason.
  if (!dialog->SelectPrinter(queue))
    return "no such queue in the list";
  reports::PrintRawText(lines, h1, h2);
  // Any queue name other than Q and KASA maps to kasa2's listener.
  CaptureListener *listener = queue == QLatin1String("Q")      ? q.get()
                              : queue == QLatin1String("KASA") ? kasa.get()
                                                               : kasa2.get();
  return listener->nextJob();
}

void TestRawPrint::paging_data() {
  QTest::addColumn<QString>("pageLength");
  QTest::addColumn<int>("count");
  QTest::addColumn<bool>("withHeader");
  QTest::addColumn<QList<QByteArray>>("expected");

  // n = 55: a form feed after lines 54 and 108 of the growing list, each
  // followed by the header copies; SI on line 1; the last form-feed line.
  QList<QByteArray> e = latin(numbered(120));
  e[0] += SI;
  e[54] += FF;
  e.insert(55, "H1");
  e.insert(56, "H2");
  e[108] += FF;
  e.insert(109, "H1");
  e.insert(110, "H2");
  e << FF;
  QTest::newRow("55 lines, header given") << "55" << 120 << true << e;

  // A single line gets SI and the closing FF line, with no break and so no header copies.
  QList<QByteArray> one = {"L000" + SI, FF};
  QTest::newRow("one line") << "55" << 1 << true << one;

  QList<QByteArray> flat = latin(numbered(120));
  flat[0] += SI;
  flat << FF;
  // Page lengths 0 and 1 and a non-numeric text all turn paging off: no FF inside the job and no
  // header copies, while SI and the closing FF line remain.
  QTest::newRow("n = 0: no paging") << "0" << 120 << true << flat;
  QTest::newRow("n = 1: no paging") << "1" << 120 << true << flat;
  QTest::newRow("not a number: no paging") << "abc" << 120 << true << flat;
}

void TestRawPrint::paging() {
  QFETCH(QString, pageLength);
  QFETCH(int, count);
  QFETCH(bool, withHeader);
  QFETCH(QList<QByteArray>, expected);
  // The page length is stored as text, so a row can try a value that is not a number.
  setPrinter("DOS Çıktı Satır Sayısı", pageLength);
  const QByteArray bytes =
      printOn("Q", numbered(count), withHeader ? "H1" : QString(), withHeader ? "H2" : QString());
  // Checked apart from the line comparison so a failure shows the first 200 bytes of the raw job.
  QVERIFY2(bytes.endsWith(CRLF), bytes.left(200).constData());
  QCOMPARE(jobLines(bytes), expected);
}

void TestRawPrint::headerFromDashRule_data() {
  // Only a dash rule on the fourth line (index 3) is taken as the header.
  QTest::addColumn<int>("ruleLine"); // 0-based
  QTest::addColumn<bool>("taken");
  QTest::newRow("fourth line") << 3 << true;
  QTest::newRow("third line") << 2 << false;
  QTest::newRow("first line") << 0 << false;
}

void TestRawPrint::headerFromDashRule() {
  QFETCH(int, ruleLine);
  QFETCH(bool, taken);
  setPrinter("DOS Çıktı Satır Sayısı", "5"); // pages of 4 lines after the first
  // With narrow print and the end-of-page command off, the expected lines carry no SI and no
  // closing FF line.
  setPrinter("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
  setPrinter("Sayfa Sonu Komutu Gonder", "0");
  QStringList lines = numbered(11);
  // The rule replaces one of the eleven numbered lines.
  lines[ruleLine] = QStringLiteral("----- -----");
  const QByteArray bytes = printOn("Q", lines);
  QList<QByteArray> expected = latin(lines);
  // The first page is indices 0 to 4 in every row.
  expected[4] += FF;
  // A taken header is the line above the rule plus the rule itself, inserted after each break;
  // eleven lines then give pages 0..4, 5..8, 9..12 and 13..16, each later page holding four lines
  // including the two copies.
  if (taken) {
    expected.insert(5, lines[ruleLine - 1].toLatin1());
    expected.insert(6, lines[ruleLine].toLatin1());
    expected[8] += FF; // list index 8: the lines after the copies
    expected.insert(9, lines[ruleLine - 1].toLatin1());
    expected.insert(10, lines[ruleLine].toLatin1());
    expected[12] += FF;
    expected.insert(13, lines[ruleLine - 1].toLatin1());
    expected.insert(14, lines[ruleLine].toLatin1());
  } else {
    // Without a header the breaks fall on indices 4 and 8, and indices 9 and 10 form the last
    // page.
    expected[8] += FF;
  }
  QCOMPARE(jobLines(bytes), expected);
}

void TestRawPrint::turkishOnceInCp857() {
  setPrinter("DOS Çıktı Satır Sayısı", "4"); // a break after every third line
  setPrinter("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
  setPrinter("Sayfa Sonu Komutu Gonder", "0");
  const QString turkish = QStringLiteral("ŞİĞÜÖÇ ışğüöç");
  const QByteArray cp857("\x9e\x98\xa6\x9a\x99\x80 \x8d\x9f\xa7\x81\x94\x87");
  // The first header and every line come out as the same bytes, while the second header "€" comes
  // out as "?"; the first page holds four lines, so FF is on index 3.
  const QByteArray bytes = printOn("Q", QStringList(5, turkish), turkish, QStringLiteral("€"));
  // The header copies after the break are converted like every other line, once.
  QCOMPARE(jobLines(bytes),
           (QList<QByteArray>{cp857, cp857, cp857, cp857 + FF, cp857, "?", cp857}));
}

void TestRawPrint::shortPagesWithHeader() {
  // Pages that the two header copies would fill alone get form feeds only.
  setPrinter("DOS Çıktı Satır Sayısı", "3");
  setPrinter("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
  setPrinter("Sayfa Sonu Komutu Gonder", "0");
  // Five lines with n = 3: the first page ends at L002, and a later page of n - 1 = 2 lines would
  // hold nothing but the two copies.
  const QByteArray bytes = printOn("Q", numbered(5), "H1", "H2");
  QCOMPARE(jobLines(bytes), (QList<QByteArray>{"L000", "L001", "L002" + FF, "L003", "L004"}));
}

void TestRawPrint::printerCodesFromTemplate() {
  // Narrow print on, so SI ends the converted line.
  setPrinter("DOS Çıktısında Dar Yazı Komutu Gönder", "1");
  QDir().mkpath(data::TsrFolder());
  // The template is written to the TSR folder, where PrintTextReport looks it up by file name.
  QVERIFY(vcl::writeTextFile(data::TsrFolder() + "KODLAR.RPR",
                             "<027015>DAR <027069>KOYU<027070> SON\r\n"));
  data::OutputKind = 9;
  // The last argument preselects queue Q, so no printer dialog appears.
  reports::PrintTextReport(QStringLiteral("KODLAR.RPR"), nullptr, nullptr, QStringLiteral("Q"));
  // The codes reach the printer as bytes; the engine keeps the groups' width in blanks.
  const QByteArray line = "\x1b\x0f" + QByteArray(8, ' ') +
                          "DAR \x1b"
                          "E" +
                          QByteArray(8, ' ') +
                          "KOYU\x1b"
                          "F" +
                          QByteArray(9, ' ') + "SON" + SI;
  // The job is the converted line followed by the closing FF line.
  QCOMPARE(jobLines(q->nextJob()), (QList<QByteArray>{line, FF}));
}

void TestRawPrint::lockedPrintFileIsSkipped() {
  const QString temp = data::AppSubFolder(QStringLiteral("Temp"));
  QFile busy(temp + "Dokum0.Txt");
  QVERIFY(busy.open(QIODevice::WriteOnly));
  busy.write("BUSY");
  busy.flush();
  // With LOCK_NB, flock returns 0 only when the exclusive lock is taken at once; it stays held
  // while busy's descriptor is open.
  QCOMPARE(::flock(busy.handle(), LOCK_EX | LOCK_NB), 0);
  // Default settings: SI on the only line, then the closing FF line.
  const QByteArray bytes = printOn("Q", {QStringLiteral("A")});
  QCOMPARE(bytes, "A" + SI + CRLF + FF + CRLF);
  // The locked Dokum0 is passed over for Dokum1, which holds exactly the job's bytes.
  QFile used(temp + "Dokum1.Txt");
  QVERIFY(used.open(QIODevice::ReadOnly));
  QCOMPARE(used.readAll(), bytes);
  // Dokum0 still holds its own text, so it was not written.
  QFile first(temp + "Dokum0.Txt");
  QVERIFY(first.open(QIODevice::ReadOnly));
  QCOMPARE(first.readAll(), QByteArray("BUSY"));
  // Closing the descriptor releases the flock lock.
  busy.close();
  // Released, Dokum0 is used again.
  QCOMPARE(printOn("Q", {QStringLiteral("B")}), "B" + SI + CRLF + FF + CRLF);
  QFile again(temp + "Dokum0.Txt");
  QVERIFY(again.open(QIODevice::ReadOnly));
  QCOMPARE(again.readAll(), "B" + SI + CRLF + FF + CRLF);
}

// The print file holds a report of calls or guests: 0640 at the most, a new
// one and one left by an earlier run with a wider mode alike.
void TestRawPrint::printFileIsNotWorldReadable() {
  const QString temp = data::AppSubFolder(QStringLiteral("Temp"));
  const QFileDevice::Permissions others =
      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Removing it first makes this print create the file.
  QFile::remove(temp + "Dokum0.Txt");
  QCOMPARE(printOn("Q", {QStringLiteral("A")}), "A" + SI + CRLF + FF + CRLF);
  // A newly created print file has no permission bit for others.
  QCOMPARE(QFile::permissions(temp + "Dokum0.Txt") & others, QFileDevice::Permissions());
  // 0x6666 in QFileDevice flags is read and write for owner, user, group and others, the wider
  // mode an earlier run could leave.
  QVERIFY(QFile::setPermissions(temp + "Dokum0.Txt", QFileDevice::Permissions(0x6666)));
  QCOMPARE(printOn("Q", {QStringLiteral("B")}), "B" + SI + CRLF + FF + CRLF);
  // After the next print the mode is exactly owner and user read-write plus group read, so the
  // existing file's wider mode is narrowed.
  QCOMPARE(QFile::permissions(temp + "Dokum0.Txt"),
           QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
               QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

// "Yazici Seçimi" opens centred on the screen, not over the window under it.
void TestRawPrint::printerChoiceIsCentred() {
  QWidget main;
  main.setGeometry(0, 0, 300, 200);
  main.show();
  // The dialog has main as parent yet must sit centred on the available area of main's screen.
  reports::TFDosCikti choice(&main);
  choice.show();
  const QPoint centre = main.screen()->availableGeometry().center();
  // Two pixels of slack allow for rounding of the two centre points.
  QVERIFY((choice.frameGeometry().center() - centre).manhattanLength() <= 2);
  QCOMPARE(choice.windowTitle(), QStringLiteral("Yazici Seçimi"));
  choice.close();
}

void TestRawPrint::unknownQueue() {
  // An editable combo lets a queue name be typed that is not in the list.
  dialog->PCB->setEditable(true);
  dialog->PCB->setEditText(QStringLiteral("YOK"));
  vcl::ScriptedResponder prompts;
  // The error box is answered with OK; its text names the queue.
  prompts.expectMessage(vcl::mrOk, QStringLiteral("Error:OpenPrinter! YOK"));
  QStringList lines = {QStringLiteral("X")};
  reports::PrintRawText(lines, {}, {});
  QVERIFY(prompts.verifyDone());
  // The rest of the message comes from the print system, so either wording is accepted.
  QVERIFY(
      prompts.requests().first().text.contains(QStringLiteral("not found"), Qt::CaseInsensitive) ||
      prompts.requests().first().text.contains(QStringLiteral("exist")));
  // The print file is written before the queue fails to open.
  QVERIFY(QFile::exists(data::AppSubFolder(QStringLiteral("Temp")) + "Dokum0.Txt"));
  // Waits 500 ms and expects nothing to have reached Q.
  QVERIFY(q->noJob(500));
}

// A list that also holds the entry the Windows spooler adds.
class WithRenderingEntry : public reports::TCustomPrnComboBox {
public:
  using TCustomPrnComboBox::TCustomPrnComboBox;
  // Returns the base list with the extra name in front; printerList checks that Loaded() drops it
  // again.
  void FillList(QStringList &list) override {
    TCustomPrnComboBox::FillList(list);
    list.prepend(QStringLiteral("Rendering Subsystem"));
  }
};

void TestRawPrint::printerList() {
  QStringList items;
  for (int i = 0; i < dialog->PCB->count(); ++i)
    items << dialog->PCB->itemText(i);
  // The queues come in name order, not in the order initTestCase added them.
  QCOMPARE(items, (QStringList{"KASA", "KASA2", "Q"}));
  QCOMPARE(dialog->PCB->currentText(), QStringLiteral("KASA")); // the server's default
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Yazici Seçimi"));

  QWidget parent;
  WithRenderingEntry box(&parent);
  // Loaded fills the box through FillList; the extra entry is filtered out, leaving the three
  // queues with the server's default selected.
  box.Loaded();
  QCOMPARE(box.findText(QStringLiteral("Rendering Subsystem")), -1);
  QCOMPARE(box.count(), 3);
  QCOMPARE(box.currentText(), QStringLiteral("KASA"));

  // A dialog built after the default changes selects the new default; KASA is restored for the
  // cases that follow.
  QVERIFY(cups->setDefault("Q"));
  reports::TFDosCikti other;
  QCOMPARE(other.PCB->currentText(), QStringLiteral("Q"));
  QVERIFY(cups->setDefault("KASA"));
}

void TestRawPrint::preselection_data() {
  QTest::addColumn<QString>("printerName");
  QTest::addColumn<QString>("queue");
  // An equal name wins; otherwise the last queue whose name contains the text, so "AS", found in
  // both KASA and KASA2, gives KASA2.
  QTest::newRow("equal") << "KASA"
                         << "KASA";
  QTest::newRow("last that contains") << "AS"
                                      << "KASA2";
  QTest::newRow("equal before contains") << "Q"
                                         << "Q";
}

void TestRawPrint::preselection() {
  QFETCH(QString, printerName);
  QFETCH(QString, queue);
  setPrinter("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
  QDir().mkpath(data::TsrFolder());
  QVERIFY(vcl::writeTextFile(data::TsrFolder() + "T.RPR", "ROW\r\n"));
  data::OutputKind = 9;
  // A responder with nothing expected: the preselected name must reach its queue without any
  // prompt.
  vcl::ScriptedResponder prompts; // no dialog
  reports::PrintTextReport(QStringLiteral("T.RPR"), nullptr, nullptr, printerName);
  CaptureListener *listener = queue == QLatin1String("Q")      ? q.get()
                              : queue == QLatin1String("KASA") ? kasa.get()
                                                               : kasa2.get();
  // Narrow print is off, so only ROW and the closing FF line arrive.
  QCOMPARE(listener->nextJob(), "ROW" + CRLF + FF + CRLF);
}

void TestRawPrint::cancelPrintsNothing() {
  QDir().mkpath(data::TsrFolder());
  QVERIFY(vcl::writeTextFile(data::TsrFolder() + "T.RPR", "ROW\r\n"));
  data::OutputKind = 9;
  {
    vcl::ScriptedResponder prompts;
    // An unknown preselected name brings a question containing "Yaziciyi"; cancelling it ends the
    // print.
    prompts.expectMessage(vcl::mrCancel, QStringLiteral("Yaziciyi"));
    reports::PrintTextReport(QStringLiteral("T.RPR"), nullptr, nullptr, QStringLiteral("YOK"));
    QVERIFY(prompts.verifyDone());
  }
  {
    vcl::ScriptedResponder prompts;
    // Without a preselected name the printer dialog opens; cancelling it prints nothing.
    prompts.expectMessage(vcl::mrCancel, QStringLiteral("Yazici Seçimi"));
    reports::PrintTextReport(QStringLiteral("T.RPR"), nullptr, nullptr);
    QVERIFY(prompts.verifyDone());
  }
  // The dialog's choice prints.
  {
    vcl::ScriptedResponder prompts;
    // Answering the dialog with OK and the text KASA2 chooses that queue.
    prompts.expect(vcl::PromptKind::Message, vcl::mrOk, QStringLiteral("Yazici Seçimi"), "KASA2");
    reports::PrintTextReport(QStringLiteral("T.RPR"), nullptr, nullptr);
    QVERIFY(prompts.verifyDone());
    QVERIFY(!kasa2->nextJob().isEmpty());
  }
  // Q is given a second to receive anything; KASA is then checked without waiting, since that time
  // has passed, so neither cancelled print reached Q or the default queue.
  QVERIFY(q->noJob(1000) && kasa->noJob(0));
}

void TestRawPrint::tranPrnEvents_data() {
  QTest::addColumn<QString>("printer");
  QTest::addColumn<bool>("fileExists");
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<bool>("result");
  // The four bytes of the file give four "byte" events between before and after.
  QTest::newRow("printed") << "Q" << true
                           << QStringList{"before", "byte", "byte", "byte", "byte", "after"}
                           << true;
  // With both the printer and the file bad, only the printer error is reported and PrintFile stops
  // there.
  QTest::newRow("unknown printer, missing file: the printer first")
      << "YOK" << false << QStringList{"before", "open printer"} << false;
  QTest::newRow("missing file") << "Q" << false << QStringList{"before", "open file"} << false;
}

void TestRawPrint::tranPrnEvents() {
  QFETCH(QString, printer);
  QFETCH(bool, fileExists);
  QFETCH(QStringList, events);
  QFETCH(bool, result);
  const QString path = db->folder.filePath("job.bin");
  if (fileExists) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Four bytes that the queue must receive unchanged.
    f.write("AB\x1b\x0f");
  }
  print::TTranPrn tranPrn;
  tranPrn.FileName = path;
  tranPrn.PrinterName = printer;
  QStringList seen;
  // note returns a handler that appends its name to seen; what points at a string literal, so it
  // outlives the handler.
  const auto note = [&seen](const char *what) {
    return [&seen, what](QObject *) { seen << QString::fromLatin1(what); };
  };
  tranPrn.OnBeforePrint = note("before");
  tranPrn.OnAfterPrint = note("after");
  tranPrn.OnAfterReadByte = note("byte");
  tranPrn.OnOpenPrinterError = note("open printer");
  tranPrn.OnOpenFileError = note("open file");
  tranPrn.OnStartDocPrinterError = note("start");
  tranPrn.OnWritePrinterError = note("write");
  // An empty responder: with the error handlers assigned, no message box may appear.
  vcl::ScriptedResponder prompts; // events assigned: no message box
  QCOMPARE(tranPrn.PrintFile(), result);
  QCOMPARE(seen, events);
  if (result)
    QCOMPARE(q->nextJob(), QByteArray("AB\x1b\x0f"));
  else
    QVERIFY(q->noJob(500));
}

void TestRawPrint::tranPrnDefaultMessage() {
  print::TTranPrn tranPrn;
  tranPrn.FileName = db->folder.filePath("none.bin");
  tranPrn.PrinterName = QStringLiteral("Q");
  {
    // A new TTranPrn shows its error text in a message box by default.
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, QStringLiteral("Error:OpenFile!"));
    QVERIFY(!tranPrn.PrintFile());
    QVERIFY(prompts.verifyDone());
  }
  // With DefaultMessage off nothing is shown, and the same text is left in LastError.
  tranPrn.DefaultMessage = false;
  vcl::ScriptedResponder silent;
  QVERIFY(!tranPrn.PrintFile());
  QCOMPARE(tranPrn.LastError, QStringLiteral("Error:OpenFile!"));
  // The data module's instance shows nothing.
  QVERIFY(!db->module.TranPrn1->DefaultMessage);
}

void TestRawPrint::unattended() {
  // Set before the prints and cleared before the final checks.
  qputenv("SANTRAL_UNATTENDED", "1");
  QDir().mkpath(data::TsrFolder());
  QVERIFY(vcl::writeTextFile(data::TsrFolder() + "T.RPR", "ROW\r\n"));
  setPrinter("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
  data::OutputKind = 9;
  // A preselected printer prints; without one the dialog is cancelled.
  reports::PrintTextReport(QStringLiteral("T.RPR"), nullptr, nullptr, QStringLiteral("KASA2"));
  QCOMPARE(kasa2->nextJob(), "ROW" + CRLF + FF + CRLF);
  // No preselected name and no responder: in unattended mode the dialog closes as cancelled
  // without a prompt, so the default KASA gets nothing.
  reports::PrintTextReport(QStringLiteral("T.RPR"), nullptr, nullptr);
  data::OutputKind = 0; // the viewer is not shown
  reports::PrintTextReport(QStringLiteral("T.RPR"), nullptr, nullptr);
  qunsetenv("SANTRAL_UNATTENDED");
  // KASA is given 1.5 s; the other queues are then checked without waiting.
  QVERIFY(kasa->noJob(1500) && kasa2->noJob(0) && q->noJob(0));
}

QTEST_MAIN(TestRawPrint)
#include "tst_rawprint.moc"
