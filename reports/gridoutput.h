#pragma once
// The rows a grid shows (its visible columns, in order, after the filter
// row and sorting) written as an HTML page or a workbook, and printed with
// the title centred above every page.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QPrinter;

namespace grid {
class GridView;
}

namespace reports {

struct GridRows {
  QStringList captions;
  QList<int> widths;          // pixels, as the grid shows them
  QList<QVariantList> values; // per row, per column: the field's value
  QList<QStringList> texts;   // per row, per column: the text the grid shows
};

GridRows ShownGridRows(const grid::GridView &view);

// Both throw vcl::Exception naming the file when it cannot be written.
void SaveGridHtml(const GridRows &rows, const QString &title, const QString &fileName);
void SaveGridExcel(const GridRows &rows, const QString &sheetName, const QString &fileName);

// Pages of the title (12 pt, centred), the captions and the rows; columns
// keep their proportions across the page width.
void PrintGridRows(const GridRows &rows, const QString &title, QPrinter &printer);
// The print preview of those pages (modal); unattended runs write one line
// to standard error instead.
void PreviewGridRows(const GridRows &rows, const QString &title);

} // namespace reports
