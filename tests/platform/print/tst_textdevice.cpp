// The printer as a text device, printing into PDF files read back with
// pdftotext: form feeds, full pages and control characters.
#include "platform/print/textdevice.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList pdfPages(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
    pages.removeLast();
  return pages;
}

// Lines printed into the PDF file with a 10-point fixed font.
bool printLines(const QString &pdf, const QStringList &lines, int *pageCount = nullptr) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  print::TextDevice device(printer);
  device.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
  if (!device.begin(QStringLiteral("test")))
    return false;
  for (const QString &line : lines)
    device.writeLine(line);
  if (pageCount)
    *pageCount = device.pageCount();
  return device.end();
}

} // namespace

class TestTextDevice : public QObject {
  Q_OBJECT
private slots:
  void pages_data();
  void pages();
  void controlCharacters();

private:
  QTemporaryDir dir;
};

void TestTextDevice::pages_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("pages"); // the words of each page
  QTest::newRow("form feed ends the page")
      << QStringList{"A1", "A2\f", "B1"} << QStringList{"A1 A2", "B1"};
  QTest::newRow("text after the form feed starts the next page")
      << QStringList{"A1\fB1", "B2"} << QStringList{"A1", "B1 B2"};
  QTest::newRow("a closing form feed leaves no empty page")
      << QStringList{"A1", "\f"} << QStringList{"A1"};
  QStringList many;
  for (int i = 0; i < 200; ++i)
    many << QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
  QTest::newRow("a full page goes on by itself") << many << QStringList{};
}

void TestTextDevice::pages() {
  QFETCH(QStringList, lines);
  QFETCH(QStringList, pages);
  const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
  int pageCount = 0;
  QVERIFY(printLines(pdf, lines, &pageCount));
  const QStringList read = pdfPages(pdf);
  if (pages.isEmpty()) {
    // 200 lines of 10 points do not fit one A4 page: every line is printed once, in order.
    QVERIFY(read.size() >= 3);
    QCOMPARE(pageCount, read.size());
    QStringList words = read.join(QLatin1Char(' ')).simplified().split(QLatin1Char(' '));
    QCOMPARE(words, lines);
    return;
  }
  QCOMPARE(read.size(), pages.size());
  for (qsizetype i = 0; i < pages.size(); ++i)
    QCOMPARE(read[i].simplified(), pages[i]);
}

void TestTextDevice::controlCharacters() {
  QCOMPARE(print::printableText(QStringLiteral("\x1b\x0f"
                                               "AB\tC\fD\r")),
           QStringLiteral("ABC\fD"));
  const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
  QVERIFY(printLines(pdf, {QStringLiteral("\x1b\x0fXY"), QStringLiteral("XY")}));
  // The codes take no room: both lines start in the same column.
  const QStringList rows = pdfPages(pdf).first().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(rows.mid(0, 2), (QStringList{"XY", "XY"}));
}

QTEST_MAIN(TestTextDevice)
#include "tst_textdevice.moc"
