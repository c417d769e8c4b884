#pragma once
// Exports of a grid view: every row the view shows, with all groups
// expanded (a group is a line of its own before its rows), in the visible
// columns' order. Secret fields never leave the program. HTML, XML and
// tab-separated text are written here, workbooks through the spreadsheet
// writer.

#include <QString>

namespace grid {

class GridView;

enum class ExportFormat { Xlsx, Html, Xml, Text };

// "xlsx", "html", "xml", "txt".
QString exportExtension(ExportFormat format);
// Writes the file through a temporary file beside it; throws vcl::Exception
// naming the file when it cannot be written.
void exportGrid(const GridView *view, ExportFormat format, const QString &fileName,
                const QString &title);

} // namespace grid
