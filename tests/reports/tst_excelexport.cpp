// The Excel and CSV exports: written files read back, on both engines.
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/workstation.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/excel/scexcelexport.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "reports/excelexport.h"
#include "tests/support/moduledb.h"
#include "tests/support/xlsxread.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <sys/stat.h>

using namespace reports::excelexport;
using testsupport::XlsxSheet;

namespace {

// A company database with the table EX of 20 rows: text (one with a
// quote, one with Turkish letters), an amount (NULL in row 4), a date (with
// a time in even rows), a count and a password.
struct ExportDb : testsupport::ModuleDb {
  // If the open fails, nothing is created and the company title is left as it was.
  explicit ExportDb(int engineRow) : ModuleDb(engineRow) {
    if (!open())
      return;
    exec("CREATE TABLE [EX] ([ID] INT, [ADI] NVARCHAR(40), [TUTAR] FLOAT, [TARIH] DATETIME, "
         "[ADET] INT, [SIFRE] NVARCHAR(20))");
    for (int i = 1; i <= 20; ++i) {
      // Row 2 carries a double quote, which tests CSV quoting. Row 3 carries non-ASCII letters.
      // Every other row is named AD followed by its number.
      const QString name = i == 2   ? QStringLiteral("a\"b")
                           : i == 3 ? QStringLiteral("Işıl Çağrı Öğe Şükrü")
                                    : QStringLiteral("AD%1").arg(i);
      // Row 4 gets the SQL NULL literal. Every other amount is i*1.5, so the amounts total
      // 1.5*(210-4) = 309.
      const QString amount = i == 4 ? QStringLiteral("NULL") : QString::number(i * 1.5);
      // The day is the zero-padded row number. Odd rows sit at midnight and even rows at 10:30,
      // which lets the exports show both the date-only format and the date-time format.
      const QString date = QStringLiteral("'2026-12-%1 %2'")
                               .arg(i, 2, 10, QChar('0'))
                               .arg(i % 2 ? "00:00:00" : "10:30:00");
      // %1 appears three times, so ID and ADET both equal i and the password is the fixed prefix
      // plus i. Single quotes in the name are doubled before it is spliced in.
      exec(QStringLiteral("INSERT INTO [EX] VALUES (%1, '%2', %3, %4, %1, 'GIZLI%1')")
               .arg(i)
               .arg(QString(name).replace("'", "''"), amount, date));
    }
    data::CompanyTitle1 = QStringLiteral("KORVANE OTEL");
  }
  // While the fixture lives, the shell-open lookup returns the opener() script, so a shown export
  // logs the call instead of starting a desktop program.
  const vcl::HookReplacement<decltype(data::ShellOpenProgramLookup)> shellOpen{
      data::ShellOpenProgramLookup, [this] { return opener(); }};

  // ADI, TUTAR and TARIH visible; ADET hidden; SIFRE hidden and secret.
  std::unique_ptr<db::Dataset> rows(const QString &where = {}) {
    auto d = std::make_unique<db::Dataset>();
    d->setConnection(module.DB);
    d->setCommandText("SELECT ADI, TUTAR, TARIH, ADET, SIFRE FROM [EX] " + where + " ORDER BY ID");
    d->open();
    d->fieldByName("ADET")->setVisible(false);
    d->fieldByName("SIFRE")->setVisible(false);
    d->fieldByName("SIFRE")->setSecret(true);
    return d;
  }

  // A program standing in for the desktop's opener: appends its folder and
  // argument to a log.
  QString opener() {
    const QString script = folder.filePath("open.sh");
    // The script is written once per fixture folder. It needs the owner execute bit to be run as a
    // program.
    if (!QFile::exists(script)) {
      QFile f(script);
      f.open(QIODevice::WriteOnly);
      // The log path is embedded in single quotes. Each invocation appends "working
      // directory|first argument" as one line.
      f.write(QString("#!/bin/sh\necho \"$PWD|$1\" >> '%1'\n").arg(openLog()).toUtf8());
      f.close();
      f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return script;
  }
  QString openLog() const { return folder.filePath("opened.log"); }
  QStringList opened() const {
    QFile f(openLog());
    if (!f.open(QIODevice::ReadOnly))
      return {};
    // A missing log means nothing was opened. SkipEmptyParts drops the empty piece after the final
    // newline.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  XlsxSheet read(const QString &fileName) {
    QString error;
    const QJsonObject book = testsupport::readXlsx(fileName, &error);
    // An empty book means the file could not be read. The warning prints the reason before the
    // cell assertions fail.
    if (book.isEmpty())
      qWarning("%s", qPrintable(error));
    return testsupport::firstSheet(book);
  }
};

// Adds the engine column with one row per engine, for the data-driven tests.
void engines() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// Passes when no override cursor is left, or when the remaining one is the arrow. In both cases
// any busy cursor has been restored.
bool cursorIsNormal() {
  return !QApplication::overrideCursor() ||
         QApplication::overrideCursor()->shape() == Qt::ArrowCursor;
}

QString csvText(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestExcelExport : public QObject {
  Q_OBJECT
private slots:
  void columnLetter_data();
  void columnLetter();
  void sheetName_data();
  void sheetName();
  void hiddenExport_data() { engines(); }
  void hiddenExport();
  void shownExportOpensTheFile_data() { engines(); }
  void shownExportOpensTheFile();
  void noRowsNoFormula();
  void trialBalanceSumsLevelOne();
  void oleExport_data() { engines(); }
  void oleExport();
  void oleExportClosesQueryOnFailure();
  void csvFromTenthRecord_data() { engines(); }
  void csvFromTenthRecord();
  void csvThroughExportToExcel();
  void csvUnwritableFolder();
  void cellTypes();
};

void TestExcelExport::columnLetter_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("letter");
  // Columns are 1-based, and both 0 and 1 give A. 27 is the first two-letter column. The result
  // stops at ZZ (702), so 703 and 10000 also give ZZ.
  const std::pair<int, const char *> rows[] = {{0, "A"},    {1, "A"},    {26, "Z"},
                                               {27, "AA"},  {52, "AZ"},  {53, "BA"},
                                               {702, "ZZ"}, {703, "ZZ"}, {10000, "ZZ"}};
  for (const auto &[n, letter] : rows)
    QTest::addRow("%d", n) << n << QString(letter);
}

void TestExcelExport::columnLetter() {
  QFETCH(int, n);
  QFETCH(QString, letter);
  QCOMPARE(ColumnLetter(n), letter);
}

void TestExcelExport::sheetName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("sheet");
  QTest::newRow("report file") << "TGGGL.RPR"
                               << "TGGGL.RPR";
  QTest::newRow("caption") << "Görüşmeler (Tümü)"
                           << "Görüşmeler Tümü";
  // The name is cut to 30 characters. The listed punctuation is removed and every other character,
  // including spaces, is kept.
  QTest::newRow("forty characters") << QString(40, 'X') << QString(30, 'X');
  QTest::newRow("every removed character") << "a,b\\c/d*e[f]g?h(i)j:k\"l'm"
                                           << "abcdefghijklm";
}

void TestExcelExport::sheetName() {
  QFETCH(QString, name);
  QFETCH(QString, sheet);
  QCOMPARE(SheetName(name), sheet);
}

// Hidden: TEST.xlsx with the title block, typed rows and the summary row;
// neither the hidden nor the secret field is written.
void TestExcelExport::hiddenExport() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ExportDb, db, engine);
  // This option makes the export write TEST.xlsx without opening it, which is why opened() must
  // stay empty.
  data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
  auto rows = db.rows();
  // The current record is moved to 7 so the test can check that the export restores it.
  rows->setRecNo(7);
  ExportToExcel(rows.get(), "  Görüşmeler (Tümü) ");
  QCOMPARE(rows->recNo(), 7);
  QVERIFY(cursorIsNormal());
  QVERIFY(db.opened().isEmpty());
  QVERIFY(!FSDM->ExcelRpr->connected());

  const XlsxSheet s = db.read(data::ExportFolder() + "TEST.xlsx");
  // The sheet name has its parentheses removed but keeps the surrounding spaces, while the A3
  // title is trimmed.
  QCOMPARE(s.name(), QString("  Görüşmeler Tümü ")); // cleaned, not trimmed
  QCOMPARE(s.value("A1").toString(), QString("Korvane"));
  QCOMPARE(s.font("A1").value("size").toDouble(), 8.0);
  QCOMPARE(s.value("A2").toString(), QString("KORVANE OTEL"));
  QCOMPARE(s.font("A2").value("size").toDouble(), 8.0);
  // C1 holds today's date and C2 the time, each with its own number format and right alignment.
  QCOMPARE(s.cell("C1").value("date").toString().left(10),
           QDate::currentDate().toString(Qt::ISODate));
  QCOMPARE(s.cell("C1").value("numFmt").toString(), QString("dd.mm.yyyy"));
  QCOMPARE(s.cell("C2").value("numFmt").toString(), QString("hh:mm:ss"));
  QCOMPARE(s.align("C1"), QString("right"));
  QCOMPARE(s.align("C2"), QString("right"));

  // The title is merged across columns A to C, which is the width of the three visible fields.
  QCOMPARE(s.merges(), QStringList{"A3:C3"});
  QCOMPARE(s.value("A3").toString(), QString("Görüşmeler (Tümü)"));
  QCOMPARE(s.align("A3"), QString("center"));
  QCOMPARE(s.font("A3").value("size").toDouble(), 14.0);
  QCOMPARE(s.font("A3").value("color").toString(), QString("000080"));

  // Row 5 holds one header for each visible field. ADET is hidden, so D5 does not exist.
  const char *titles[] = {"ADI", "TUTAR", "TARIH"};
  for (int c = 0; c < 3; ++c) {
    const QString at = QString(QChar('A' + c)) + "5";
    QCOMPARE(s.value(at).toString(), QString(titles[c]));
    QCOMPARE(s.fill(at), QString("004080"));
    QCOMPARE(s.font(at).value("color").toString(), QString("FFFFFF"));
    QVERIFY(s.font(at).value("bold").toBool());
  }
  QVERIFY(!s.has("D5"));

  // Data starts in row 6, so record i sits in row 5+i. The third record lands in A8, the NULL
  // amount of record 4 in B9, and record 20 in A25.
  QCOMPARE(s.value("A6").toString(), QString("AD1"));
  QCOMPARE(s.value("A8").toString(), QString("Işıl Çağrı Öğe Şükrü"));
  QCOMPARE(s.value("B6").toDouble(), 1.5);
  QCOMPARE(s.cell("B6").value("type").toString(), QString("n"));
  QVERIFY(s.value("B9").isNull()); // NULL amount: an empty cell
  // The midnight row gets the date-only format, and the 10:30 row gets the date-time format.
  QCOMPARE(s.cell("C6").value("date").toString(), QString("2026-12-01T00:00:00"));
  QCOMPARE(s.cell("C6").value("numFmt").toString(), QString("dd.mm.yyyy"));
  QCOMPARE(s.cell("C7").value("date").toString(), QString("2026-12-02T10:30:00"));
  QCOMPARE(s.cell("C7").value("numFmt").toString(), QString("dd.mm.yyyy hh:mm:ss"));
  QCOMPARE(s.value("A25").toString(), QString("AD20"));
  QCOMPARE(s.fill("A6"), QString("FFFFCC"));
  QCOMPARE(s.border("A6"), QString("thin"));
  QCOMPARE(s.font("A6").value("size").toDouble(), 8.0);

  // The summary row comes directly after the last data row (row 26). Only the numeric TUTAR column
  // gets a SUM, which evaluates to 309 because row 4 is NULL.
  QCOMPARE(s.formula("B26"), QString("=SUM(B6:B25)"));
  QCOMPARE(s.value("B26").toDouble(), 309.0);
  for (const char *at : {"A26", "C26"})
    QVERIFY2(s.formula(at).isEmpty(), at);
  for (const char *at : {"A26", "B26", "C26"}) {
    QCOMPARE(s.fill(at), QString("800040"));
    QCOMPARE(s.border(at), QString("double"));
    QCOMPARE(s.font(at).value("size").toDouble(), 11.0);
    QVERIFY(s.font(at).value("bold").toBool());
  }
  QVERIFY(!s.has("A27"));
  // Every text in the sheet is scanned to show that neither hidden field's name nor any password
  // value was written.
  const QStringList texts = s.texts();
  for (const QString &t : texts)
    QVERIFY2(!t.contains("GIZLI") && t != "SIFRE" && t != "ADET", qPrintable(t));
}

// Shown: the file named after the sheet, opened once in the export folder.
void TestExcelExport::shownExportOpensTheFile() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ExportDb, db, engine);
  auto rows = db.rows();
  ExportToExcel(rows.get(), "TGGGL.RPR");
  // Without the no-open option, the file is named after the caption plus .xlsx, and no TEST.xlsx
  // is produced.
  const QString file = data::ExportFolder() + "TGGGL.RPR.xlsx";
  QVERIFY(QFile::exists(file));
  QVERIFY(!QFile::exists(data::ExportFolder() + "TEST.xlsx"));
  // QTRY waits for the opener's log line. That line records the directory it ran in, which is
  // compared in canonical form.
  QTRY_COMPARE(db.opened().size(), 1);
  const QString folder = QDir(data::ExportFolder()).canonicalPath();
  QCOMPARE(db.opened().first(), folder + "|" + file);
  QCOMPARE(db.read(file).name(), QString("TGGGL.RPR"));
}

void TestExcelExport::noRowsNoFormula() {
  SANTRAL_MODULE_DB(ExportDb, db, 0);
  data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
  // No rows match here. The headers are still written in row 5, but row 6 gets neither a formula
  // nor a value.
  auto rows = db.rows("WHERE ID < 0");
  ExportToExcel(rows.get(), "Bos");
  const XlsxSheet s = db.read(data::ExportFolder() + "TEST.xlsx");
  QCOMPARE(s.value("B5").toString(), QString("TUTAR"));
  QVERIFY(s.formula("B6").isEmpty());
  QVERIFY(s.value("B6").isNull());
}

// The trial-balance sheets sum each column over the rows whose SEVIYE is 1.
void TestExcelExport::trialBalanceSumsLevelOne() {
  SANTRAL_MODULE_DB(ExportDb, db, 0);
  data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
  // There are two level-1 rows (10 and 7) and one level-2 row (4). The SUMIF over column C adds
  // only the level-1 rows, giving 17 in row 9, directly after data rows 6 to 8.
  db.exec("CREATE TABLE [MZ] ([KODU] NVARCHAR(10), [BORC] FLOAT, [SEVIYE] INT)");
  db.exec("INSERT INTO [MZ] VALUES ('100', 10, 1)");
  db.exec("INSERT INTO [MZ] VALUES ('100.01', 4, 2)");
  db.exec("INSERT INTO [MZ] VALUES ('120', 7, 1)");
  db::Dataset d;
  d.setConnection(db.module.DB);
  d.setCommandText("SELECT KODU, BORC, SEVIYE FROM [MZ] ORDER BY KODU");
  d.open();
  // This is exported under a trial-balance list name, and the sheet keeps that name unchanged.
  ExportToExcel(&d, "FMizan0.lst");
  const XlsxSheet s = db.read(data::ExportFolder() + "TEST.xlsx");
  QCOMPARE(s.name(), QString("FMizan0.lst"));
  QCOMPARE(s.formula("B9"), QString("=SUMIF(C6:C8,1,B6:B8)"));
  QCOMPARE(s.value("B9").toDouble(), 17.0);
  QVERIFY(s.formula("A9").isEmpty());
}

// ExportToExcelOle: sheet "Korvane"; all fields until an ExportToExcel has
// set the visible-fields-only mode, which it then keeps; FSDM->q closed.
void TestExcelExport::oleExport() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ExportDb, db, engine);
  // The no-open option is set both through db.set and through the PC configuration.
  db.set("Excel", "Exceli Açmadan Kaydet", "1");
  data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
  const QString file = data::ExportFolder() + "TEST.xlsx";
  // The shared query is reopened before each OLE export, because the export closes it (checked at
  // 519). Here ADET is hidden, and SIFRE is only secret, not hidden.
  auto openShared = [&] {
    FSDM->q->close();
    FSDM->q->setCommandText("SELECT ADI, TUTAR, TARIH, ADET, SIFRE FROM [EX] ORDER BY ID");
    FSDM->q->open();
    FSDM->q->fieldByName("ADET")->setVisible(false);
    FSDM->q->fieldByName("SIFRE")->setSecret(true);
  };
  openShared();
  ExportToExcelOle(FSDM->q, "Liste");
  QVERIFY(!FSDM->q->active());
  XlsxSheet s = db.read(file);
  QCOMPARE(s.name(), QString("Korvane"));
  // The first OLE export writes every field except the secret one. ADET is in D5, the merge spans
  // A to D, and D26 sums ADET over 1 to 20, giving 210.
  QCOMPARE(s.value("D5").toString(), QString("ADET"));
  QVERIFY(!s.has("E5"));
  QCOMPARE(s.merges(), QStringList{"A3:D3"});
  QCOMPARE(s.formula("D26"), QString("=SUM(D6:D25)"));
  QCOMPARE(s.value("D26").toDouble(), 210.0);

  // One ExportToExcel call turns on visible-fields-only mode. The OLE export then keeps that mode
  // and drops ADET, leaving TARIH as the last header, in C5.
  auto rows = db.rows();
  ExportToExcel(rows.get(), "Ara");
  openShared();
  ExportToExcelOle(FSDM->q, "Liste");
  s = db.read(file);
  QCOMPARE(s.name(), QString("Korvane"));
  QCOMPARE(s.value("C5").toString(), QString("TARIH"));
  QVERIFY(!s.has("D5"));
  QVERIFY(cursorIsNormal());
  QVERIFY(db.opened().isEmpty());
}

void TestExcelExport::oleExportClosesQueryOnFailure() {
  SANTRAL_MODULE_DB(ExportDb, db, 0);
  // The query is opened beforehand so the test can see that a failing OLE export still leaves
  // FSDM->q inactive, restores the cursor and disconnects ExcelRpr.
  db.module.q->setCommandText("SELECT ADI FROM [EX]");
  db.module.q->open();
  db::Dataset closed;
  // A dataset that was never opened makes the export throw.
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, ExportToExcelOle(&closed, "Liste"));
  QVERIFY(!FSDM->q->active());
  QVERIFY(cursorIsNormal());
  QVERIFY(!FSDM->ExcelRpr->connected());
}

// Every row from the first, whatever the current one, which stays current.
void TestExcelExport::csvFromTenthRecord() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ExportDb, db, engine);
  auto rows = db.rows();
  // The current record is set to 10. The CSV must still begin at the first record and leave record
  // 10 current.
  rows->setRecNo(10);
  // The name is given in lower case with an .rpr extension. The file written is upper case with
  // .csv, in the export folder.
  ExportCsv(data::ExportFolder() + "tggGL.rpr", rows.get());
  QCOMPARE(rows->recNo(), 10);
  const QString text = csvText(data::ExportFolder() + "TGGGL.csv");
  const QStringList lines = text.split("\r\n");
  QCOMPARE(lines.size(), 22); // header, 20 rows, the empty rest after the last CRLF
  QVERIFY(lines.last().isEmpty());
  // Fields are separated by semicolons, every value is quoted, and every line ends with a
  // separator. Hidden ADET is included, but secret SIFRE is not.
  QCOMPARE(lines[0], QString("\"ADI\";\"TUTAR\";\"TARIH\";\"ADET\";"));
  // Amounts use a decimal comma. A midnight value prints as a date only, and the 10:30 row in the
  // next line adds the time.
  QCOMPARE(lines[1], QString("\"AD1\";\"1,5\";\"01.12.2026\";\"1\";"));
  // The embedded quote is doubled inside the quoted field.
  QCOMPARE(lines[2], QString("\"a\"\"b\";\"3\";\"02.12.2026 10:30:00\";\"2\";"));
  QCOMPARE(lines[3].section(';', 0, 0), QString("\"Işıl Çağrı Öğe Şükrü\""));
  // The NULL amount becomes an empty quoted field.
  QCOMPARE(lines[4], QString("\"AD4\";\"\";\"04.12.2026 10:30:00\";\"4\";"));
  QCOMPARE(lines[20].left(7), QString("\"AD20\";"));
  QVERIFY(!text.contains("GIZLI") && !text.contains("SIFRE"));
}

// "CSV formatinda kaydet": the CSV file in the export folder, named in
// upper case without the report extension, then opened.
void TestExcelExport::csvThroughExportToExcel() {
  SANTRAL_MODULE_DB(ExportDb, db, 0);
  // The first option replaces the xlsx output with CSV. The second makes the export open the CSV
  // afterwards.
  data::WritePcConfig("Excel", "CSV formatinda kaydet", "1");
  data::WritePcConfig("Excel", "CSV formatini Open Office ile ac", "1");
  auto rows = db.rows();
  ExportToExcel(rows.get(), "tgggl.RPR");
  const QString file = data::ExportFolder() + "TGGGL.csv";
  QVERIFY(csvText(file).startsWith("\"ADI\";"));
  QVERIFY(!QFile::exists(data::ExportFolder() + "TEST.xlsx"));
  QTRY_COMPARE(db.opened().size(), 1);
  // The part of the log line after "|" is the argument the opener received, which is the CSV path.
  QCOMPARE(db.opened().first().section('|', 1), file);
}

// A folder that cannot be written: an error, and the earlier file stays.
void TestExcelExport::csvUnwritableFolder() {
  SANTRAL_MODULE_DB(ExportDb, db, 0);
  auto rows = db.rows();
  const QString folder = db.folder.filePath("RO");
  QDir().mkpath(folder);
  // An earlier file is placed first. The folder is then made read-only, and its parent is left
  // traversable.
  vcl::writeTextFile(folder + "/TGGGL.csv", "earlier");
  ::chmod(QFile::encodeName(db.folder.path()).constData(), 0755);
  ::chmod(QFile::encodeName(folder).constData(), 0555);
  // The code runs without privileges so the folder mode takes effect. It returns 0 when the
  // exception names the CSV file, 2 for any other message, and 1 when nothing is thrown.
  const int result = testsupport::runWithoutPrivileges([&] {
    try {
      ExportCsv(folder + "/TGGGL.RPR", rows.get());
    } catch (const vcl::Exception &e) {
      return e.message().contains("TGGGL.csv") ? 0 : 2;
    }
    return 1;
  });
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  QCOMPARE(result, 0);
  // The failed export left the earlier file's content unchanged.
  QCOMPARE(csvText(folder + "/TGGGL.csv"), QString("earlier"));
}

// Boolean, integer, text beyond Excel's limit and an empty value.
void TestExcelExport::cellTypes() {
  SANTRAL_MODULE_DB(ExportDb, db, 0);
  data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
  db.exec("CREATE TABLE [TY] ([AKTIF] BIT, [SAYI] BIGINT, [METIN] NTEXT)");
  // The 40000-character text is longer than a cell can hold, and the export cuts it to 32767
  // characters.
  db.exec("INSERT INTO [TY] VALUES (1, 5000000000, '" + QString(40000, 'x') + "')");
  db.exec("INSERT INTO [TY] VALUES (0, NULL, NULL)");
  db::Dataset d;
  d.setConnection(db.module.DB);
  d.setCommandText("SELECT AKTIF, SAYI, METIN FROM [TY]");
  d.open();
  ExportToExcel(&d, "Tipler");
  const XlsxSheet s = db.read(data::ExportFolder() + "TEST.xlsx");
  // BIT is exported as the boolean cell type. BIGINT keeps 5e9 as a number. NULLs become empty
  // cells.
  QCOMPARE(s.cell("A6").value("type").toString(), QString("b"));
  QCOMPARE(s.value("A6").toBool(), true);
  QCOMPARE(s.value("A7").toBool(), false);
  QCOMPARE(s.value("B6").toDouble(), 5000000000.0);
  QVERIFY(s.value("B7").isNull());
  QCOMPARE(s.value("C6").toString().size(), 32767);
  QVERIFY(s.value("C7").isNull());
  // The summary row follows the two data rows. Only the BIGINT column is checked for its SUM.
  QCOMPARE(s.formula("B8"), QString("=SUM(B6:B7)"));
}

QTEST_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
