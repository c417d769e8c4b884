/*
 * Builds an in-memory spreadsheet of cells, styles, merges and column widths, and writes it out as
 * an .xlsx file with libxlsxwriter. Cells live in a map keyed by zero-based (row, column).
 * Worksheet::cell creates a cell the first time it is touched, and every Range edit reaches its
 * cells that way. Merges and widths are only recorded until save. At save, writeSheet emits each
 * sheet in a fixed order: column widths, then merged areas, then every cell. One FormatCache is
 * shared by all sheets and turns each distinct CellStyle into a single libxlsxwriter format. The
 * file is first written under a temporary name beside the target and renamed onto the target only
 * after libxlsxwriter has closed it without error.
 */
#include "platform/excel/workbook.h"

#include "platform/vcl/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace excel {

namespace {

// Excel's limits: characters in one cell, rows and columns. write cuts text to the first;
// parseCellName refuses names beyond the other two.
constexpr int MaxCellText = 32767;
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// Every error in this file goes out through here as vcl::Exception, so callers catch one exception
// type.
[[noreturn]] void fail(const QString &message) { throw vcl::Exception(message); }

// QColor::rgb() puts alpha in the top byte; the mask leaves the 0xRRGGBB value libxlsxwriter
// takes, so opaque red 0xFFFF0000 becomes 0xFF0000.
lxw_color_t rgbOf(const QColor &color) { return color.rgb() & 0xFFFFFF; }

// Days since 30.12.1899 with the time as a fraction: Excel's date value.
double excelDate(const QDateTime &value) {
  // Worked example: 1.1.1900 is 2 days after the epoch, giving 2.0, and 12:00 adds 43,200,000 /
  // 86,400,000 = 0.5, giving 2.5. The date and time are used as the QDateTime holds them, with no
  // time zone conversion.
  static const QDate epoch(1899, 12, 30);
  return double(epoch.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

// One libxlsxwriter format per distinct style.
class FormatCache {
public:
  // The formats it hands out are created in book, so the cache serves only that workbook, and only
  // while it is open.
  explicit FormatCache(lxw_workbook *book) : book_(book) {}
  // The lookup is a linear search over the styles seen so far, using CellStyle's defaulted ==. A
  // sheet of many cells in a few styles therefore adds only a few formats. A new style always gets
  // its font name and size; every other property is set only when it differs from the default.
  lxw_format *of(const CellStyle &style) {
    for (const auto &[known, format] : formats_)
      if (known == style)
        return format;
    lxw_format *f = workbook_add_format(book_);
    format_set_font_name(f, style.fontName.toUtf8().constData());
    format_set_font_size(f, style.fontSize);
    // An invalid colour means automatic, so none is set. The same holds for fill below.
    if (style.fontColor.isValid())
      format_set_font_color(f, rgbOf(style.fontColor));
    if (style.bold)
      format_set_bold(f);
    if (style.wrap)
      format_set_text_wrap(f);
    // A fill is written as a solid pattern in the fill colour.
    if (style.fill.isValid()) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, rgbOf(style.fill));
    }
    // format_set_border sets all four sides, so the whole cell gets the line. Double gives double
    // lines; Thin gives thin ones.
    if (style.border != BorderLine::None)
      format_set_border(f,
                        style.border == BorderLine::Double ? LXW_BORDER_DOUBLE : LXW_BORDER_THIN);
    switch (style.align) {
    case HAlign::Left:
      format_set_align(f, LXW_ALIGN_LEFT);
      break;
    case HAlign::Center:
      format_set_align(f, LXW_ALIGN_CENTER);
      break;
    case HAlign::Right:
      format_set_align(f, LXW_ALIGN_RIGHT);
      break;
    // General sets no alignment and leaves Excel's own (text left, numbers right).
    case HAlign::General:
      break;
    }
    if (!style.numberFormat.isEmpty())
      format_set_num_format(f, style.numberFormat.toUtf8().constData());
    formats_.emplace_back(style, f);
    return f;
  }

private:
  lxw_workbook *book_;
  std::vector<std::pair<CellStyle, lxw_format *>> formats_;
};

lxw_error writeCell(lxw_worksheet *ws, int row, int column, const Cell &cell, lxw_format *f) {
  const auto r = lxw_row_t(row);
  const auto c = lxw_col_t(column);
  const QVariant &v = cell.value;
  if (!cell.formula.isEmpty())
    return worksheet_write_formula_num(ws, r, c, cell.formula.toUtf8().constData(), f,
                                       v.toDouble());
  switch (v.typeId()) {
  case QMetaType::UnknownType:
    return worksheet_write_blank(ws, r, c, f);
  case QMetaType::Bool:
    return worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, f);
  case QMetaType::QDateTime:
    return worksheet_write_number(ws, r, c, excelDate(v.toDateTime()), f);
  case QMetaType::QDate:
    // A QDate is taken at the start of its day, so its serial has no fraction. It shows as a date
    // only when the style carries a date number format.
    return worksheet_write_number(ws, r, c, excelDate(v.toDate().startOfDay()), f);
  case QMetaType::QString:
    return worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), f);
  default:
    return worksheet_write_number(ws, r, c, v.toDouble(), f);
  }
}

void writeSheet(lxw_workbook *book, FormatCache &formats, const Worksheet &sheet) {
  // libxlsxwriter returns null for a name it refuses, including one already used in the book.
  lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name().toUtf8().constData());
  if (!ws)
    fail(QStringLiteral("Geçersiz sayfa adı: ") + sheet.name());
  // Each width is set on a one-column range with no format, before any cell of the sheet is
  // written.
  for (const auto &[column, width] : sheet.columnWidths())
    worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr);
  // Merging writes blanks over the area; the cells' own values come after.
  for (const auto &[from, to] : sheet.merges()) {
    // The merged area takes the style of its top-left cell, or the default style when that cell
    // was never touched, so a fill or border covers the whole area.
    const Cell *first = sheet.findCell(from.first, from.second);
    worksheet_merge_range(ws, lxw_row_t(from.first), lxw_col_t(from.second), lxw_row_t(to.first),
                          lxw_col_t(to.second), "", formats.of(first ? first->style : CellStyle{}));
  }
  // The map yields cells row by row, left to right. The first cell libxlsxwriter refuses stops the
  // save with the cell's name (such as "B3") and libxlsxwriter's error text.
  for (const auto &[at, cell] : sheet.cells()) {
    const lxw_error error = writeCell(ws, at.first, at.second, cell, formats.of(cell.style));
    if (error != LXW_NO_ERROR)
      fail(QStringLiteral("%1: %2").arg(cellName(at.first, at.second),
                                        QString::fromUtf8(lxw_strerror(error))));
  }
}

} // namespace

// Example: 0x0000FF gives red 255, green 0, blue 0; 0xFF0000 gives blue.
QColor colorFromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Bijective base 26, worked through: column 0 gives n=1 and "A"; column 25 gives n=26, (25)%26=25
// and "Z"; column 26 gives n=27, first 'A' for (26)%26=0, then n=1 and another 'A', giving "AA". A
// negative column gives an empty string.
QString columnName(int column) {
  QString name;
  for (int n = column + 1; n > 0; n = (n - 1) / 26)
    name.prepend(QChar('A' + (n - 1) % 26));
  return name;
}

// Example: row 2, column 1 gives "B3".
QString cellName(int row, int column) { return columnName(column) + QString::number(row + 1); }

// Reads one to three letters as bijective base 26, then digits to the end. Example: "c26" becomes
// "C26", so c=3 and r=26, giving row 25 and column 2. The name fails when it has no letters, has
// only letters, or has anything but a digit right after the letters. The isDigit test refuses
// forms such as "A+1" that toInt would still parse. A fourth letter stops the loop and then fails
// that same test. "ZZZ" gives 18278, so the column limit still has to be checked.
bool parseCellName(const QString &name, int &row, int &column) {
  int i = 0;
  int c = 0;
  const QString upper = name.trimmed().toUpper();
  while (i < upper.size() && upper[i] >= 'A' && upper[i] <= 'Z' && i < 3)
    c = c * 26 + (upper[i++].unicode() - 'A' + 1);
  if (i == 0 || i == upper.size())
    return false;
  bool ok = false;
  const int r = upper.mid(i).toInt(&ok);
  if (!ok || r < 1 || r > MaxRows || c > MaxColumns || !upper[i].isDigit())
    return false;
  row = r - 1;
  column = c - 1;
  return true;
}

// The corners are put in order, so range "C5" to "A1" covers rows 0–4 and columns 0–2, the same as
// "A1" to "C5".
Range::Range(Worksheet *sheet, int row1, int column1, int row2, int column2)
    : sheet_(sheet), row1_(std::min(row1, row2)), column1_(std::min(column1, column2)),
      row2_(std::max(row1, row2)), column2_(std::max(column1, column2)) {}

// Visits the rectangle row by row. Worksheet::cell creates missing cells, so after any Range edit
// every cell in the rectangle exists and is written at save, as a blank when it has no value.
template <typename F> void Range::each(F f) {
  for (int r = row1_; r <= row2_; ++r)
    for (int c = column1_; c <= column2_; ++c)
      f(sheet_->cell(r, c));
}

// Clearing the formula keeps the cell from being written as a formula with this value as its
// cached result. Unlike Worksheet::write, the text is not cut to MaxCellText.
void Range::setValue(const QVariant &value) {
  each([&](Cell &cell) {
    cell.value = value;
    cell.formula.clear();
  });
}

void Range::setHorizontalAlignment(HAlign align) {
  each([&](Cell &cell) { cell.style.align = align; });
}

// Any value other than the two constants becomes General, including Excel's left value.
void Range::setHorizontalAlignment(int xlAlignment) {
  setHorizontalAlignment(xlAlignment == xlHAlignRight    ? HAlign::Right
                         : xlAlignment == xlHAlignCenter ? HAlign::Center
                                                         : HAlign::General);
}

void Range::setFontSize(double size) {
  each([&](Cell &cell) { cell.style.fontSize = size; });
}

void Range::setFontColor(const QColor &color) {
  each([&](Cell &cell) { cell.style.fontColor = color; });
}

void Range::setStyle(const CellStyle &style) {
  each([&](Cell &cell) { cell.style = style; });
}

// A merge of one cell records nothing. Merges are stored without checking them against each other.
void Range::merge() {
  // A merge keeps the top-left value only.
  for (int r = row1_; r <= row2_; ++r)
    for (int c = column1_; c <= column2_; ++c)
      if (r != row1_ || c != column1_) {
        Cell &cell = sheet_->cell(r, c);
        cell.value = QVariant();
        cell.formula.clear();
      }
  if (row1_ != row2_ || column1_ != column2_)
    sheet_->merge(row1_, column1_, row2_, column2_);
}

Worksheet::Worksheet(const QString &name) { setName(name); }

// The check runs before name_ changes, so a refused name keeps the old one. Through the
// constructor, a refused name means no Worksheet is made.
void Worksheet::setName(const QString &name) {
  static const QString forbidden = QStringLiteral("[]:*?/\\");
  const bool bad =
      name.isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) ||
      name.endsWith(QLatin1Char('\'')) ||
      std::any_of(name.begin(), name.end(), [](QChar ch) { return forbidden.contains(ch); });
  if (bad)
    fail(QStringLiteral("Geçersiz sayfa adı: ") + name);
  name_ = name;
}

// operator[] inserts a default Cell when none exists. Even a read through this method adds a cell
// that save writes as a blank with the default format.
Cell &Worksheet::cell(int row, int column) { return cells_[{row, column}]; }

Cell &Worksheet::cell(const QString &name) {
  int row = 0, column = 0;
  if (!parseCellName(name, row, column))
    fail(QStringLiteral("Geçersiz hücre adı: ") + name);
  return cell(row, column);
}

// Looks the cell up without inserting one; returns null for a cell never touched.
const Cell *Worksheet::findCell(int row, int column) const {
  const auto it = cells_.find({row, column});
  return it == cells_.end() ? nullptr : &it->second;
}

Range Worksheet::range(const QString &from, const QString &to) {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  // Both names must parse; either failing throws, with both names in the message.
  if (!parseCellName(from, r1, c1) || !parseCellName(to, r2, c2))
    fail(QStringLiteral("Geçersiz hücre aralığı: %1:%2").arg(from, to));
  return Range(this, r1, c1, r2, c2);
}

Range Worksheet::range(int row1, int column1, int row2, int column2) {
  return Range(this, row1, column1, row2, column2);
}

// Replaces value, formula and style together. Only QString values are cut, to their first 32,767
// characters.
void Worksheet::write(int row, int column, const QVariant &value, const CellStyle &style) {
  Cell &c = cell(row, column);
  c.value = value.typeId() == QMetaType::QString && value.toString().size() > MaxCellText
                ? QVariant(value.toString().left(MaxCellText))
                : value;
  c.formula.clear();
  c.style = style;
}

void Worksheet::writeFormula(int row, int column, const QString &formula, double cachedResult,
                             const CellStyle &style) {
  Cell &c = cell(row, column);
  // cachedResult is stored as the value, and writeCell passes it to libxlsxwriter as the formula's
  // result. The formula text goes out as given.
  c.value = cachedResult;
  c.formula = formula;
  c.style = style;
}

void Worksheet::merge(int row1, int column1, int row2, int column2) {
  // Stored as given: corners are not put in order and areas are not checked against each other.
  merges_.push_back({{row1, column1}, {row2, column2}});
}

// A later call, or autofitColumns, replaces the width.
void Worksheet::setColumnWidth(int column, double width) { widths_[column] = width; }

// The result stands in for the shown text only to estimate widths. A date returns its number
// format text (or "dd.mm.yyyy"), whose length is taken for the date's. A number gives up to 15
// significant digits, so 1234.5 gives "1234.5".
QString Worksheet::displayText(const Cell &cell) {
  const QVariant &v = cell.value;
  switch (v.typeId()) {
  case QMetaType::UnknownType:
    return {};
  case QMetaType::Bool:
    return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case QMetaType::QDate:
  case QMetaType::QDateTime:
    return cell.style.numberFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy")
                                             : cell.style.numberFormat;
  case QMetaType::QString:
    return v.toString();
  default:
    return QString::number(v.toDouble(), 'g', 15);
  }
}

// Each column holding a cell in rows firstRow..lastRow gets max(minWidth, min(length × fontSize/10
// × 1.1 + 2, 255)). A 10-character text at size 10 wants 13; at size 12 it wants 15.2. Columns
// with no cell in those rows keep their width. A fitted width replaces any width set earlier.
void Worksheet::autofitColumns(int firstRow, int lastRow, double minWidth) {
  std::map<int, double> longest;
  for (const auto &[at, c] : cells_) {
    if (at.first < firstRow || at.first > lastRow)
      continue;
    double &width = longest.try_emplace(at.second, minWidth).first->second;
    const double wanted = double(displayText(c).size()) * (c.style.fontSize / 10.0) * 1.1 + 2;
    width = std::max(width, std::min(wanted, 255.0));
  }
  for (const auto &[column, width] : longest)
    widths_[column] = width;
}

Worksheet *Workbook::addWorksheet(const QString &name) {
  // Names are compared case-insensitively, so "Data" after "DATA" throws. The Worksheet
  // constructor also throws, before anything is added, for a name setName refuses.
  for (const auto &s : sheets_)
    if (s->name().compare(name, Qt::CaseInsensitive) == 0)
      fail(QStringLiteral("Geçersiz sayfa adı: ") + name);
  // Sheets are held by unique_ptr, so a returned pointer stays valid as more sheets are added.
  sheets_.push_back(std::make_unique<Worksheet>(name));
  return sheets_.back().get();
}

Worksheet *Workbook::worksheet(int index) const {
  // Returns null for an index out of range.
  return index >= 0 && index < worksheetCount() ? sheets_[size_t(index)].get() : nullptr;
}

void Workbook::save(const QString &fileName) const {
  const QFileInfo target(fileName);
  // The temporary name is ".<target name>.XXXXXX" in the target's own folder, so the final rename
  // stays within one folder.
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open())
    fail(QStringLiteral("Dosya oluşturulamadı \"%1\". %2").arg(fileName, temp.errorString()));
  // The temporary file is opened only to reserve a unique name. It is closed so libxlsxwriter can
  // write to that path, and it stays on disk until temp is destroyed.
  temp.close();
  const QByteArray tempName = QFile::encodeName(temp.fileName());

  lxw_workbook *book = workbook_new(tempName.constData());
  if (!book)
    fail(QStringLiteral("Dosya oluşturulamadı \"%1\".").arg(fileName));
  try {
    // A throw while sheets are written still closes the workbook before rethrowing. temp then
    // removes the partial file when it goes out of scope.
    FormatCache formats(book);
    // A workbook with no sheets is written with one empty sheet named Sheet1.
    if (sheets_.empty())
      writeSheet(book, formats, Worksheet(QStringLiteral("Sheet1")));
    for (const auto &sheet : sheets_)
      writeSheet(book, formats, *sheet);
  } catch (...) {
    workbook_close(book);
    throw;
  }
  // libxlsxwriter writes the file at workbook_close, so most write errors appear here. The target
  // is untouched until this has succeeded.
  const lxw_error error = workbook_close(book);
  if (error != LXW_NO_ERROR)
    fail(QStringLiteral("Dosya yazılamadı \"%1\". %2")
             .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
  // If the rename fails, auto-removal is still on and the temporary file is deleted.
  if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
      0)
    fail(QStringLiteral("Dosya yazılamadı \"%1\".").arg(fileName));
  // After a successful rename the temporary path no longer holds the file, so temp's destructor is
  // kept from removing anything.
  temp.setAutoRemove(false);
}

} // namespace excel
