/*
 * Exports a dataset to a workbook or to CSV text, then saves the result and, where the settings
 * ask for it, opens it. ExportToExcel and ExportToExcelOle both fill in the shared export
 * component from the shared data module and set SummaryFormula as its summary rule.
 * exportWithTitle then runs the export, writes the title block above the data, saves through
 * saveWorkbook and disconnects the component. When the CSV setting is on, ExportToExcel writes
 * ExportCsv's text instead. SaveDatasetWorkbook builds a workbook on its own, without the
 * component: a bold row of labels, then one row per record.
 */
#include "reports/excelexport.h"

#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/workstation.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/excel/workbook.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/formatsettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace reports::excelexport {

namespace {

// Every export shares this one component of the shared data module. If the module or the component
// is missing, this throws instead of returning.
excel::TscExcelExport &component() {
  if (!FSDM || !FSDM->ExcelRpr)
    throw vcl::Exception(QStringLiteral("The shared data module does not exist"));
  return *FSDM->ExcelRpr;
}

// Names are compared exactly, case included.
bool isTrialBalanceSheet(const QString &name) {
  return name == QLatin1String("FMizan0.lst") || name == QLatin1String("FMizan1.lst") ||
         name == QLatin1String("FMizan2.lst");
}

// row and column are 1-based and are made 0-based for the lookup. A missing cell, a formula cell
// or a non-number value gives no number, so such cells are left out of a computed summary.
std::optional<double> numberAt(const excel::Worksheet &sheet, int row, int column) {
  const excel::Cell *cell = sheet.findCell(row - 1, column - 1);
  if (!cell || !cell->formula.isEmpty())
    return std::nullopt;
  switch (cell->value.typeId()) {
  case QMetaType::Double:
  case QMetaType::Int:
  case QMetaType::LongLong:
    return cell->value.toDouble();
  default:
    return std::nullopt;
  }
}

QString cellRange(int column, int firstRow, int lastRow) {
  return excel::cellName(firstRow - 1, column - 1) + QLatin1Char(':') +
         excel::cellName(lastRow - 1, column - 1);
}

// The title block above the titles: "Korvane", the company, today's date
// and time in column n, the title merged over columns 1 to n in row 3.
void writeTitleBlock(excel::Worksheet &sheet, int n, const QString &title) {
  sheet.cell(QStringLiteral("A1")).value = QStringLiteral("Korvane");
  sheet.cell(QStringLiteral("A2")).value = data::CompanyTitle1;
  const QString column = ColumnLetter(n);
  const QDateTime now = QDateTime::currentDateTime();
  excel::Cell &date = sheet.cell(column + QLatin1Char('1'));
  date.value = now.date();
  date.style.numberFormat = QStringLiteral("dd.mm.yyyy");
  excel::Cell &time = sheet.cell(column + QLatin1Char('2'));
  // A time on its own is stored on 30 December 1899 with the current time, the same day
  // cellDateTime uses for a time alone.
  time.value = QDateTime(QDate(1899, 12, 30), now.time());
  time.style.numberFormat = QStringLiteral("hh:mm:ss");
  sheet.range(column + QLatin1Char('1'), column + QLatin1Char('1'))
      .setHorizontalAlignment(excel::xlHAlignRight);
  sheet.range(column + QLatin1Char('2'), column + QLatin1Char('2'))
      .setHorizontalAlignment(excel::xlHAlignRight);
  // Font sizes cover columns A to Z whatever n is, while the date, the time and the merged title
  // follow column n.
  sheet.range(QStringLiteral("A1"), QStringLiteral("Z1")).setFontSize(8);
  sheet.range(QStringLiteral("A2"), QStringLiteral("Z2")).setFontSize(8);
  excel::Range merged = sheet.range(QStringLiteral("A3"), column + QLatin1Char('3'));
  merged.merge();
  merged.setHorizontalAlignment(excel::xlHAlignCenter);
  sheet.cell(QStringLiteral("A3")).value = title;
  excel::Range titleRow = sheet.range(QStringLiteral("A3"), QStringLiteral("Z3"));
  titleRow.setFontSize(14);
  titleRow.setFontColor(excel::colorFromBgr(8388608));
}

QString SavedButNotOpenedText(const QString &path) {
  return QStringLiteral("Excel dosyası kaydedildi: ") + QDir::toNativeSeparators(path) +
         QStringLiteral("\nBu bilgisayarda dosyayı açabilecek bir program bulunamadı; dosyayı "
                        "bir tablo programıyla açabilirsiniz.");
}

// Saves the exported workbook: hidden to the fixed file, shown to a file
// named after the sheet, which is then opened.
void saveWorkbook(excel::TscExcelExport &e) {
  const QString folder = data::ExportFolder();
  // A hidden export always writes the same TEST.xlsx, with its name joined directly to the folder
  // text, and nothing is opened.
  if (!e.ExcelVisible) {
    e.SaveAs(folder + QStringLiteral("TEST.xlsx"));
    return;
  }
  const QString path = folder + e.worksheet()->name() + QStringLiteral(".xlsx");
  e.SaveAs(path);
  OpenSavedWorkbook(path, folder);
}

// Runs one export with the title block; the component is disconnected on
// every path.
void exportWithTitle(excel::TscExcelExport &e, const QString &sheetName, const QString &title) {
  try {
    e.ExportDataset();
    excel::Worksheet *sheet = e.worksheet();
    sheet->setName(sheetName);
    // The count of exported fields gives the last column of the title block.
    writeTitleBlock(*sheet, int(e.exportedFields().size()), title);
    saveWorkbook(e);
  } catch (...) {
    // The component is disconnected before the original exception is rethrown, and again after a
    // normal finish.
    e.Disconnect();
    throw;
  }
  e.Disconnect();
}

// Doubles inner quotes and ends every value with a semicolon, the last value of a row included:
// a"b becomes "a""b";.
QString quoted(const QString &text) {
  QString doubled = text;
  doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + doubled + QStringLiteral("\";");
}

} // namespace

// Gives 1-based column numbers as letters, clamped to A to ZZ. For example, 27 gives AA. A
// multiple of 26 borrows from the first letter: 52 gives 52/26 - 1 = 1, then Z, so AZ, and 702
// gives ZZ.
QString ColumnLetter(int n) {
  auto letter = [](int i) { return QString(QChar('A' + i - 1)); };
  if (n <= 0)
    return QStringLiteral("A");
  if (n >= 703)
    return QStringLiteral("ZZ");
  if (n <= 26)
    return letter(n);
  const int rest = n % 26;
  return letter(n / 26 - (rest == 0 ? 1 : 0)) + (rest == 0 ? QStringLiteral("Z") : letter(rest));
}

// Drops the characters a sheet name may not hold and keeps the first 30. For example,
// "Sales/Returns (Q1)" becomes "SalesReturns Q1".
QString SheetName(const QString &name) {
  static const QString removed = QStringLiteral(",\\/*[]?():\"'");
  QString cleaned;
  for (QChar ch : name)
    if (!removed.contains(ch))
      cleaned += ch;
  return cleaned.left(30);
}

// Gives a summary cell its formula together with a precomputed value over rows firstRow to
// lastRow, inclusive. On the listed trial-balance sheets whose last field is SEVIYE, that last
// column holds the level, and only rows at level 1 are summed, written as SUMIF over the two
// ranges. Otherwise it works over the column's number cells only, with 0 when there are none.
std::optional<excel::SummaryFormula> SummaryFormula(const excel::SummaryCell &cell) {
  const excel::Worksheet &sheet = *cell.sheet;
  const int levelColumn = int(cell.fieldNames.size());
  if (isTrialBalanceSheet(sheet.name()) && !cell.fieldNames.isEmpty() &&
      cell.fieldNames.last().compare(QLatin1String("SEVIYE"), Qt::CaseInsensitive) == 0) {
    double sum = 0;
    for (int r = cell.firstRow; r <= cell.lastRow; ++r)
      if (numberAt(sheet, r, levelColumn) == 1.0)
        sum += numberAt(sheet, r, cell.column).value_or(0);
    return excel::SummaryFormula{QStringLiteral("=SUMIF(%1,1,%2)")
                                     .arg(cellRange(levelColumn, cell.firstRow, cell.lastRow),
                                          cellRange(cell.column, cell.firstRow, cell.lastRow)),
                                 sum};
  }
  std::optional<double> result;
  for (int r = cell.firstRow; r <= cell.lastRow; ++r) {
    const std::optional<double> v = numberAt(sheet, r, cell.column);
    if (!v)
      continue;
    if (!result)
      result = *v;
    else if (cell.calculation == excel::SummaryCalculation::Sum)
      *result += *v;
    else if (cell.calculation == excel::SummaryCalculation::Min)
      result = std::min(*result, *v);
    else
      result = std::max(*result, *v);
  }
  const char *function = cell.calculation == excel::SummaryCalculation::Min   ? "MIN"
                         : cell.calculation == excel::SummaryCalculation::Max ? "MAX"
                                                                              : "SUM";
  return excel::SummaryFormula{
      QStringLiteral("=%1(%2)").arg(QLatin1String(function),
                                    cellRange(cell.column, cell.firstRow, cell.lastRow)),
      result.value_or(0)};
}

void ExportToExcel(db::Dataset *dataset, const QString &name) {
  const QString sheetName = SheetName(name);
  // With the CSV setting on, the dataset goes to a CSV file named after the sheet in the export
  // folder, and no workbook is made.
  if (data::PcSettingOn(data::cfg::SaveCsv)) {
    ExportCsv(data::ExportFolder() + sheetName, dataset);
    return;
  }
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  excel::TscExcelExport &e = component();
  e.Dataset = dataset;
  e.WorksheetName = sheetName;
  e.connectTo = excel::ConnectTo::NewExcel;
  e.styleColumnWidth = excel::StyleColumnWidth::AutoFit;
  // The export is shown, and so saved under the sheet's name and opened, only when the setting
  // reads "0".
  e.ExcelVisible = data::ReadPcSetting(data::cfg::SaveExcelUnopened) == QLatin1String("0");
  e.VisibleFieldsOnly = true;
  e.summaryRule = SummaryFormula;
  exportWithTitle(e, sheetName, name.trimmed());
}

void ExportToExcelOle(db::Dataset *dataset, const QString &title) {
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  // Closes the shared module's q on every exit from this function, exceptions included.
  struct CloseShared {
    ~CloseShared() {
      if (FSDM && FSDM->q)
        FSDM->q->close();
    }
  } closeShared;
  excel::TscExcelExport &e = component();
  e.Dataset = dataset;
  e.WorksheetName = QStringLiteral("Korvane");
  e.connectTo = excel::ConnectTo::NewExcel;
  e.ExcelVisible = data::ReadSetting(data::cfg::SaveExcelOleUnopened) == QLatin1String("0");
  e.summaryRule = SummaryFormula;
  exportWithTitle(e, e.WorksheetName, title.trimmed());
}

// Upper-cases the name, removes every ".XLS" and ".RPR" and adds ".csv", keeping the folder only
// when one was given: "reports/Stok.xls" gives "reports/STOK.csv", and "Stok.rpr" gives
// "STOK.csv".
QString CsvFileName(const QString &fileName) {
  const QFileInfo info(QDir::fromNativeSeparators(fileName));
  QString name = info.fileName().toUpper();
  name.remove(QStringLiteral(".XLS")).remove(QStringLiteral(".RPR"));
  const QString folder = QDir::fromNativeSeparators(fileName).contains(QLatin1Char('/'))
                             ? info.path() + QLatin1Char('/')
                             : QString();
  return folder + name + QStringLiteral(".csv");
}

void SaveDatasetWorkbook(db::Dataset *dataset, const QString &fileName) {
  if (!dataset)
    throw vcl::Exception(fileName + QStringLiteral(" : kaydedilecek veri kümesi yok"));
  // Secret fields are left out of both the label row and the data rows.
  QList<const db::Field *> fields;
  for (int i = 0; i < dataset->fieldCount(); ++i)
    if (!dataset->field(i)->secret())
      fields << dataset->field(i);
  excel::Workbook book;
  excel::Worksheet *sheet = book.addWorksheet(SheetName(QFileInfo(fileName).completeBaseName()));
  excel::CellStyle head;
  head.bold = true;
  for (int c = 0; c < fields.size(); ++c)
    sheet->write(0, c, fields.at(c)->displayLabel(), head);
  int row = 1;
  {
    excel::KeepPosition keep(dataset);
    for (dataset->first(); !dataset->eof(); dataset->next(), ++row)
      for (int c = 0; c < fields.size(); ++c) {
        excel::CellStyle style;
        const QVariant value = excel::cellValueOf(fields.at(c), style);
        sheet->write(row, c, value, style);
      }
  }
  // row - 1 is the last row written, which is 0 when the dataset is empty and only the labels
  // exist.
  sheet->autofitColumns(0, row - 1);
  book.save(fileName);
}

void OpenSavedWorkbook(const QString &path, const QString &folder) {
  // The export is done once the file is written; a machine without a
  // program for workbooks only learns where it is.
  if (!data::ShellOpen(path, folder))
    data::ShowInfo(SavedButNotOpenedText(path));
}

// Writes the non-secret field names, then each record's texts, as UTF-8, with every value quoted
// and ended by a semicolon and every row ended by CR LF.
void ExportCsv(const QString &fileName, db::Dataset *dataset) {
  const QString path = CsvFileName(fileName);
  QList<db::Field *> fields;
  for (int i = 0; i < dataset->fieldCount(); ++i)
    if (!dataset->field(i)->secret())
      fields << dataset->field(i);

  QString text;
  for (const db::Field *f : std::as_const(fields))
    text += quoted(f->fieldName());
  text += QStringLiteral("\r\n");
  {
    excel::KeepPosition keep(dataset);
    for (dataset->first(); !dataset->eof(); dataset->next()) {
      for (const db::Field *f : std::as_const(fields))
        text += quoted(f->text());
      text += QStringLiteral("\r\n");
    }
  }

  // QSaveFile writes to a temporary file and replaces the target only on commit. A failure at any
  // step therefore leaves an existing file as it was, and the exception carries the file's error
  // text.
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  if (!file.open(QIODevice::WriteOnly) || !vcl::KeepFilePrivate(file) ||
      file.write(bytes) != bytes.size() || !file.commit())
    throw vcl::Exception(vcl::CannotCreateFileText(path) + QStringLiteral(". ") +
                         file.errorString());

  // Whether the file actually opened is not checked.
  if (data::PcSettingOn(data::cfg::CsvWithOpenOffice))
    data::ShellOpen(path, QFileInfo(path).absolutePath());
}

} // namespace reports::excelexport
