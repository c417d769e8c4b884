#pragma once
// An in-memory workbook written as .xlsx by libxlsxwriter. Cells are named
// as in the spreadsheet ("A1", "C26"); a range of two cell names takes a
// value, an alignment, a font size and colour, and can be merged, as an
// Excel range does. The file is written at save, through a temporary file
// beside the target that replaces it only when complete.

#include <QColor>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace excel {

enum class HAlign { General, Left, Center, Right };
enum class BorderLine { None, Thin, Double };

// Excel's values for the horizontal alignment of a range.
inline constexpr int xlHAlignRight = -4152;
inline constexpr int xlHAlignCenter = -4108;

// A colour given as Excel or Delphi give it: 0x00BBGGRR.
QColor colorFromBgr(int bgr);

struct CellStyle {
  QString fontName = QStringLiteral("Arial");
  double fontSize = 10;
  QColor fontColor; // invalid: automatic
  bool bold = false;
  bool wrap = false;
  QColor fill; // invalid: none
  BorderLine border = BorderLine::None;
  HAlign align = HAlign::General;
  QString numberFormat; // empty: General
  bool operator==(const CellStyle &other) const = default;
};

struct Cell {
  // Number (double or integer), QString, bool, QDateTime or QDate; invalid
  // is an empty cell that may still carry a style.
  QVariant value;
  QString formula; // "=SUM(C6:C25)"; value then holds the cached result
  CellStyle style;
};

// Zero-based row and column from a cell name ("A1" is 0,0); false for a
// text that is no cell name.
bool parseCellName(const QString &name, int &row, int &column);
// The cell name of a zero-based row and column.
QString cellName(int row, int column);
// The column letters of a zero-based column ("A", "Z", "AA", ...).
QString columnName(int column);

class Worksheet;

// A rectangle of cells named by two corners.
class Range {
public:
  Range(Worksheet *sheet, int row1, int column1, int row2, int column2);
  void setValue(const QVariant &value);
  void setHorizontalAlignment(HAlign align);
  void setHorizontalAlignment(int xlAlignment); // xlHAlignRight, xlHAlignCenter
  void setFontSize(double size);
  void setFontColor(const QColor &color);
  void setStyle(const CellStyle &style);
  void merge();
  int firstRow() const { return row1_; }
  int firstColumn() const { return column1_; }
  int lastRow() const { return row2_; }
  int lastColumn() const { return column2_; }

private:
  template <typename F> void each(F f);
  Worksheet *sheet_;
  int row1_, column1_, row2_, column2_;
};

class Worksheet {
public:
  explicit Worksheet(const QString &name);
  QString name() const { return name_; }
  // Throws vcl::Exception for a name Excel refuses (empty, over 31
  // characters, one of []:*?/\ or an apostrophe at either end).
  void setName(const QString &name);

  Cell &cell(int row, int column);
  Cell &cell(const QString &name); // throws for a bad name
  const Cell *findCell(int row, int column) const;
  Range range(const QString &from, const QString &to); // throws for a bad name
  Range range(int row1, int column1, int row2, int column2);

  // Value and style of a cell; text is cut to Excel's 32,767 characters.
  void write(int row, int column, const QVariant &value, const CellStyle &style);
  void writeFormula(int row, int column, const QString &formula, double cachedResult,
                    const CellStyle &style);

  void merge(int row1, int column1, int row2, int column2);
  const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> &merges() const {
    return merges_;
  }

  void setColumnWidth(int column, double width);
  // Each column of the given rows as wide as its longest text (a little
  // room beside it), at least minWidth.
  void autofitColumns(int firstRow, int lastRow, double minWidth = 4);

  const std::map<std::pair<int, int>, Cell> &cells() const { return cells_; }
  const std::map<int, double> &columnWidths() const { return widths_; }

  // The text Excel would show for a cell's value (for widths).
  static QString displayText(const Cell &cell);

private:
  QString name_;
  std::map<std::pair<int, int>, Cell> cells_;
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> merges_;
  std::map<int, double> widths_;
};

class Workbook {
public:
  Worksheet *addWorksheet(const QString &name);
  Worksheet *worksheet(int index) const;
  int worksheetCount() const { return static_cast<int>(sheets_.size()); }
  // Writes the workbook; throws vcl::Exception naming the file on failure,
  // leaving any earlier file of that name as it was.
  void save(const QString &fileName) const;

private:
  std::vector<std::unique_ptr<Worksheet>> sheets_;
};

} // namespace excel
