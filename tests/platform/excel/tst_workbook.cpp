// The workbook writer: cell names, ranges and merges, and the save through a
// temporary file; files read back with tests/support/xlsxdump.py.
#include "platform/excel/workbook.h"
#include "platform/vcl/exceptions.h"
#include "tests/support/xlsxread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::XlsxSheet;

// Qt Test runs each _data slot to fill the rows of the slot with the same name, then runs that
// slot once per row.
class TestWorkbook : public QObject {
  Q_OBJECT
private slots:
  void cellNames_data();
  void cellNames();
  void badSheetNames_data();
  void badSheetNames();
  void rangeAndMerge();
  void saveReplacesAndLeavesNoTemporaryFile();
  void failedSaveKeepsEarlierFile();
};

// Rows and columns are zero-based, and columns count letters in bijective base 26. AA is column
// 26+1 = 27, index 26. ZZ is 26*26+26 = 702, index 701. AAA follows at index 702. A row of -1
// marks a name that must be rejected, such as row 0 or letters after the digits.
void TestWorkbook::cellNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::newRow("A1") << "A1" << 0 << 0;
  QTest::newRow("Z9") << "Z9" << 8 << 25;
  QTest::newRow("AA10") << "AA10" << 9 << 26;
  QTest::newRow("ZZ1") << "ZZ1" << 0 << 701;
  QTest::newRow("AAA3") << "AAA3" << 2 << 702;
  QTest::newRow("lower case") << "c26" << 25 << 2;
  QTest::newRow("no row") << "AB" << -1 << -1;
  QTest::newRow("no column") << "12" << -1 << -1;
  QTest::newRow("row 0") << "A0" << -1 << -1;
  QTest::newRow("letters after digits") << "A1B" << -1 << -1;
}

// A valid name must parse and come back from cellName in upper case ("c26" gives "C26"). An
// invalid one only has to return false; r and c are not checked.
void TestWorkbook::cellNames() {
  QFETCH(QString, name);
  QFETCH(int, row);
  QFETCH(int, column);
  int r = -1, c = -1;
  QCOMPARE(excel::parseCellName(name, r, c), row >= 0);
  if (row < 0)
    return;
  QCOMPARE(r, row);
  QCOMPARE(c, column);
  QCOMPARE(excel::cellName(r, c), name.toUpper());
}

// addWorksheet must refuse each of these names: empty, 32 characters long, containing a bracket or
// slash, or starting with an apostrophe.
void TestWorkbook::badSheetNames_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("empty") << "";
  QTest::newRow("32 characters") << QString(32, 'A');
  QTest::newRow("bracket") << "A[1]";
  QTest::newRow("slash") << "A/B";
  QTest::newRow("apostrophe first") << "'A";
}

void TestWorkbook::badSheetNames() {
  QFETCH(QString, name);
  excel::Workbook book;
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, book.addWorksheet(name));
}

// A range takes a value, alignment, font size and colour; a merge keeps the
// top-left value; a formula keeps its cached result.
void TestWorkbook::rangeAndMerge() {
  QTemporaryDir dir;
  excel::Workbook book;
  excel::Worksheet *sheet = book.addWorksheet("Sayfa");
  // The value is set on B2:D2 before B2:D3 is merged. After saving only B2 keeps it and C2 reads
  // null, while the alignment set on the merged range is found on D3.
  sheet->range("B2", "D2").setValue("x");
  excel::Range r = sheet->range("B2", "D3");
  r.merge();
  r.setHorizontalAlignment(excel::xlHAlignCenter);
  r.setFontSize(14);
  r.setFontColor(excel::colorFromBgr(8388608));
  // write takes a zero-based row and column, so (4,0) and (5,0) are A5 and A6. The formula at
  // (6,0) is A7, stored with the cached result 6.5 = 2.5 + 4.
  sheet->write(4, 0, 2.5, {});
  sheet->write(5, 0, 4, {});
  sheet->writeFormula(6, 0, "=SUM(A5:A6)", 6.5, {});
  book.save(dir.filePath("a.xlsx"));
  const XlsxSheet s = testsupport::firstSheet(testsupport::readXlsx(dir.filePath("a.xlsx")));
  QCOMPARE(s.merges(), QStringList{"B2:D3"});
  QCOMPARE(s.value("B2").toString(), QString("x"));
  QVERIFY(s.value("C2").isNull());
  QCOMPARE(s.align("D3"), QString("center"));
  QCOMPARE(s.font("B2").value("size").toDouble(), 14.0);
  QCOMPARE(s.font("B2").value("color").toString(), QString("000080"));
  QCOMPARE(s.formula("A7"), QString("=SUM(A5:A6)"));
  QCOMPARE(s.value("A7").toDouble(), 6.5);
}

// The save must replace a file that held other bytes and leave only TEST.xlsx in the folder,
// hidden files included, so no temporary file is left behind.
void TestWorkbook::saveReplacesAndLeavesNoTemporaryFile() {
  QTemporaryDir dir;
  const QString file = dir.filePath("TEST.xlsx");
  QFile earlier(file);
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("old");
  earlier.close();
  excel::Workbook book;
  book.addWorksheet("Yeni")->write(0, 0, "y", {});
  book.save(file);
  QCOMPARE(testsupport::firstSheet(testsupport::readXlsx(file)).name(), QString("Yeni"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TEST.xlsx"});
}

// A sheet name Excel refuses (set through a second sheet of the same name)
// and a folder that does not exist: errors, and the earlier file stays.
void TestWorkbook::failedSaveKeepsEarlierFile() {
  QTemporaryDir dir;
  const QString file = dir.filePath("TEST.xlsx");
  QFile earlier(file);
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("old");
  earlier.close();
  excel::Workbook book;
  book.addWorksheet("A");
  // A second sheet whose name differs only in case is refused.
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, book.addWorksheet("a"));
  // Saving into a folder that does not exist must throw, and the earlier TEST.xlsx must keep its
  // bytes with no other file beside it.
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, book.save(dir.filePath("missing/TEST.xlsx")));
  QFile again(file);
  QVERIFY(again.open(QIODevice::ReadOnly));
  QCOMPARE(again.readAll(), QByteArray("old"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TEST.xlsx"});
}

QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
