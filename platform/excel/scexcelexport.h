#pragma once
// The dataset export component: writes the column titles, the rows and a
// summary row of a dataset to a new worksheet, with the fonts, borders and
// column widths of its settings, then leaves the worksheet for the caller to
// add to, save and disconnect. The formula of the summary row is the
// caller's (SummaryRule); without one the row is styled but left empty.
// Secret fields are never exported.

#include "platform/excel/workbook.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace excel {

enum class ConnectTo { NewWorksheet, NewExcel };
enum class StyleColumnWidth { AutoFit, Fixed };
enum class SummarySelection { None, Values, Given };
enum class SummaryCalculation { Sum, Min, Max };

struct ExportFont {
  QString name = QStringLiteral("Arial");
  double size = 8;
  QColor color; // invalid: automatic
  bool bold = false;
  bool wrap = false;
};

struct ExportBorder {
  QColor backColor; // invalid: no fill
  BorderLine line = BorderLine::Thin;
};

// One cell of the summary row, for the summary rule.
struct SummaryCell {
  Worksheet *sheet = nullptr;
  int column = 0;   // 1-based exported column
  int row = 0;      // 1-based row of the summary
  int firstRow = 0; // 1-based data rows
  int lastRow = 0;
  QStringList fieldNames; // the exported fields, in column order
  SummaryCalculation calculation = SummaryCalculation::Sum;
};
struct SummaryFormula {
  QString text;
  double cachedResult = 0;
};
using SummaryRule = std::function<std::optional<SummaryFormula>(const SummaryCell &cell)>;

class TscExcelExport : public QObject {
  Q_OBJECT
public:
  explicit TscExcelExport(QObject *parent = nullptr);
  ~TscExcelExport() override;

  db::Dataset *Dataset = nullptr;
  QString WorksheetName;
  ConnectTo connectTo = ConnectTo::NewWorksheet;
  StyleColumnWidth styleColumnWidth = StyleColumnWidth::AutoFit;
  double ColumnWidth = 0;
  bool ExcelVisible = true;
  bool VisibleFieldsOnly = false;
  ExportFont FontHeader, FontTitles, FontData, FontSummary;
  ExportBorder BorderTitles, BorderData, BorderSummary;
  SummarySelection summarySelection = SummarySelection::Values;
  SummaryCalculation summaryCalculation = SummaryCalculation::Sum;
  QStringList SummaryFields; // upper-case field names for SummarySelection::Given
  int BeginRowTitles = 5;    // 1-based
  int BeginRowData = 6;
  SummaryRule summaryRule;

  // Writes titles, rows (all of them; the current record is kept) and the
  // summary row to a new worksheet: a new workbook for ConnectTo::NewExcel,
  // else a sheet added to the connected one. Throws for no dataset, a closed
  // one or a sheet name Excel refuses.
  void ExportDataset();
  Worksheet *worksheet() const { return sheet_; }
  Workbook *workbook() const { return book_.get(); }
  bool connected() const { return book_ != nullptr; }
  // The fields the last export wrote, in column order, and its row count.
  const QList<db::Field *> &exportedFields() const { return fields_; }
  int exportedRecords() const { return records_; }
  void SaveAs(const QString &fileName);
  void Disconnect();

  // The style of a part of the sheet from its font and border.
  static CellStyle styleOf(const ExportFont &font, const ExportBorder &border);

signals:
  // Raised only for a custom data pipe, which this component does not have.
  void getFieldCount(int &count);

private:
  QList<db::Field *> selectFields() const;
  void writeTitles();
  void writeRows();
  void writeSummary();
  bool summarised(const db::Field *field) const;

  std::unique_ptr<Workbook> book_;
  Worksheet *sheet_ = nullptr;
  QList<db::Field *> fields_;
  int records_ = 0;
};

// Walks a dataset with its controls disabled and gives the current record
// back afterwards, also on failure.
class KeepPosition {
public:
  explicit KeepPosition(db::Dataset *dataset);
  ~KeepPosition();
  KeepPosition(const KeepPosition &) = delete;
  KeepPosition &operator=(const KeepPosition &) = delete;

private:
  db::Dataset *dataset_;
  int recNo_;
};

// The cell value of a field's current value: numbers numeric, dates as
// dates with their format, Boolean as Boolean, NULL empty, text as text.
QVariant cellValueOf(const db::Field *field, CellStyle &style);

} // namespace excel
