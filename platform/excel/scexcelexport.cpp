/*
 * Exports a dataset to a worksheet. ExportDataset checks the dataset, makes or reuses a workbook,
 * adds a sheet, picks the fields and then writes the titles, the rows and the summary in that
 * order: writeSummary depends on fields_ from selectFields and on records_ from writeRows. The row
 * settings are 1-based and are turned 0-based for the sheet calls. cellValueOf gives each cell its
 * value and number format. KeepPosition keeps the dataset's controls disabled during the walk and
 * restores the current record.
 */
#include "platform/excel/scexcelexport.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/exceptions.h"

namespace excel {

namespace {

// A DateTime exactly at midnight counts as a date without a time.
bool holdsTime(const QDateTime &value) { return value.time().msecsSinceStartOfDay() != 0; }

} // namespace

QVariant cellValueOf(const db::Field *field, CellStyle &style) {
  if (field->isNull())
    return {};
  const db::FieldType type = field->dataType();
  switch (type) {
  case db::FieldType::Boolean:
    return field->asBoolean();
  case db::FieldType::Date:
  case db::FieldType::DateTime: {
    const QDateTime value = field->asDateTime();
    // A Date field always gets the date-only format. A DateTime at 00:00:00 also gets it, while
    // one with any other time gets the full format.
    style.numberFormat = holdsTime(value) && type == db::FieldType::DateTime
                             ? QStringLiteral("dd.mm.yyyy hh:mm:ss")
                             : QStringLiteral("dd.mm.yyyy");
    return value;
  }
  case db::FieldType::Time:
    style.numberFormat = QStringLiteral("hh:mm:ss");
    return field->asDateTime();
  case db::FieldType::Blob:
  case db::FieldType::Graphic:
    // Blob and Graphic fields leave the cell empty, as NULL does.
    return {};
  default:
    break;
  }
  // Integer types are read through asLargeInt and written as a double.
  if (db::isIntegerType(type))
    return double(field->asLargeInt());
  if (db::isNumericType(type))
    return field->asFloat();
  return field->asString();
}

// The record number is taken before the controls are disabled, so the destructor can return to it.
KeepPosition::KeepPosition(db::Dataset *dataset) : dataset_(dataset), recNo_(dataset->recNo()) {
  dataset_->disableControls();
}

KeepPosition::~KeepPosition() {
  try {
    // A record number of 0 or less is not restored; the controls are re-enabled in every case.
    if (recNo_ > 0)
      dataset_->setRecNo(recNo_);
  } catch (...) {
    // A dataset that cannot move back stays where the walk left it.
  }
  dataset_->enableControls();
}

TscExcelExport::TscExcelExport(QObject *parent) : QObject(parent) {}

TscExcelExport::~TscExcelExport() = default;

CellStyle TscExcelExport::styleOf(const ExportFont &font, const ExportBorder &border) {
  CellStyle style;
  style.fontName = font.name;
  style.fontSize = font.size;
  style.fontColor = font.color;
  style.bold = font.bold;
  style.wrap = font.wrap;
  style.fill = border.backColor;
  style.border = border.line;
  return style;
}

QList<db::Field *> TscExcelExport::selectFields() const {
  QList<db::Field *> fields;
  for (int i = 0; i < Dataset->fieldCount(); ++i) {
    db::Field *f = Dataset->field(i);
    if (!f->secret() && (!VisibleFieldsOnly || f->visible()))
      fields << f;
  }
  return fields;
}

void TscExcelExport::ExportDataset() {
  if (!Dataset)
    throw vcl::Exception(QStringLiteral("Dataset atanmamış"));
  if (!Dataset->active())
    throw vcl::Exception(QStringLiteral("Dataset kapalı"));
  // With ConnectTo::NewWorksheet an existing workbook is kept and gets one more sheet.
  if (connectTo == ConnectTo::NewExcel || !book_)
    book_ = std::make_unique<Workbook>();
  // With no name given, a workbook that already holds two sheets gets "Sheet3".
  const QString name = WorksheetName.isEmpty()
                           ? QStringLiteral("Sheet%1").arg(book_->worksheetCount() + 1)
                           : WorksheetName;
  sheet_ = book_->addWorksheet(name);
  fields_ = selectFields();
  writeTitles();
  writeRows();
  writeSummary();
  // With BeginRowTitles 5, BeginRowData 6 and 10 records, the summary is row 16, so the autofit
  // covers 0-based rows 4 to 15.
  const int lastRow = BeginRowData + records_; // the summary row, 1-based
  if (styleColumnWidth == StyleColumnWidth::AutoFit)
    sheet_->autofitColumns(BeginRowTitles - 1, lastRow - 1);
  else if (ColumnWidth > 0)
    for (int c = 0; c < fields_.size(); ++c)
      sheet_->setColumnWidth(c, ColumnWidth);
}

void TscExcelExport::writeTitles() {
  const CellStyle style = styleOf(FontTitles, BorderTitles);
  for (int c = 0; c < fields_.size(); ++c)
    sheet_->write(BeginRowTitles - 1, c, fields_[c]->displayLabel(), style);
}

void TscExcelExport::writeRows() {
  records_ = 0;
  const CellStyle base = styleOf(FontData, BorderData);
  KeepPosition keep(Dataset);
  for (Dataset->first(); !Dataset->eof(); Dataset->next()) {
    // The first record goes to 0-based row BeginRowData - 1, and each record moves one row down.
    const int row = BeginRowData - 1 + records_;
    for (int c = 0; c < fields_.size(); ++c) {
      CellStyle style = base;
      const QVariant value = cellValueOf(fields_[c], style);
      sheet_->write(row, c, value, style);
    }
    ++records_;
  }
}

bool TscExcelExport::summarised(const db::Field *field) const {
  switch (summarySelection) {
  case SummarySelection::Values:
    return db::isNumericType(field->dataType());
  case SummarySelection::Given:
    // SummaryFields holds upper-case names, so the field name is upper-cased before the lookup.
    return SummaryFields.contains(field->fieldName().toUpper());
  case SummarySelection::None:
    break;
  }
  return false;
}

void TscExcelExport::writeSummary() {
  if (fields_.isEmpty())
    return;
  const int row = BeginRowData + records_; // 1-based
  const CellStyle style = styleOf(FontSummary, BorderSummary);
  // The summary row is styled across all exported columns even when no formula follows.
  sheet_->range(row - 1, 0, row - 1, int(fields_.size()) - 1).setStyle(style);
  if (records_ == 0 || !summaryRule)
    return;
  SummaryCell cell;
  cell.sheet = sheet_;
  cell.row = row;
  cell.firstRow = BeginRowData;
  // With 10 records from row 6, the rule sees the data rows 6 to 15 and summary row 16.
  cell.lastRow = row - 1;
  cell.calculation = summaryCalculation;
  for (const db::Field *f : std::as_const(fields_))
    cell.fieldNames << f->fieldName();
  for (int c = 0; c < fields_.size(); ++c) {
    if (!summarised(fields_[c]))
      continue;
    cell.column = c + 1;
    // A rule that returns no formula leaves that cell styled but empty.
    if (const std::optional<SummaryFormula> formula = summaryRule(cell))
      sheet_->writeFormula(row - 1, c, formula->text, formula->cachedResult, style);
  }
}

void TscExcelExport::SaveAs(const QString &fileName) {
  if (!book_)
    throw vcl::Exception(QStringLiteral("Excel bağlı değil"));
  book_->save(fileName);
}

void TscExcelExport::Disconnect() {
  // After this, SaveAs throws and the next ExportDataset starts a new workbook.
  sheet_ = nullptr;
  book_.reset();
}

} // namespace excel
