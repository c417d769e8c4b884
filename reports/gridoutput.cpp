/*
 * Gathers the rows a grid view currently shows into parallel lists of captions, widths, raw values
 * and display texts, then writes that snapshot out as an HTML table, an Excel workbook or printed
 * A4 pages. ShownGridRows fills the GridRows that each output function reads, so it has to run
 * first. The HTML is written through QSaveFile, so the target file is replaced only when commit
 * succeeds. Printing scales the grid's pixel widths to the page width and repeats the title and
 * the captions on every page.
 */
#include "reports/gridoutput.h"

#include "platform/db/tablemodel.h"
#include "platform/excel/workbook.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/prompts.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTreeView>

#include <cstdio>

namespace reports {

// Visible columns whose field has no column in the dataset model are skipped, so captions, widths
// and each row's values and texts stay aligned by index.
GridRows ShownGridRows(const grid::GridView &view) {
  GridRows rows;
  QList<int> modelColumns;
  for (grid::GridColumn *c : view.visibleColumns()) {
    const int column = view.datasetModel()->columnOf(c->field());
    if (column < 0)
      continue;
    modelColumns << column;
    rows.captions << c->caption();
    rows.widths << c->width();
  }
  const QAbstractItemModel *model = view.treeView()->model();
  const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
  for (int r = 0; r < model->rowCount(); ++r) {
    // Values are read through the view's model, which may be a sorting or filtering proxy, but
    // displayTextAt takes a dataset row, so the row is mapped back to its source through column 0.
    const int sourceRow = proxy ? proxy->mapToSource(model->index(r, 0)).row() : r;
    QVariantList values;
    QStringList texts;
    for (int column : modelColumns) {
      values << model->data(model->index(r, column), Qt::EditRole);
      // The cell's text, a check box cell's value in words too.
      texts << view.datasetModel()->displayTextAt(sourceRow, column);
    }
    rows.values << values;
    rows.texts << texts;
  }
  return rows;
}

void SaveGridHtml(const GridRows &rows, const QString &title, const QString &fileName) {
  QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                 title.toHtmlEscaped() +
                 QStringLiteral("</title></head>\n<body>\n<table border=\"1\" cellspacing=\"0\" "
                                "cellpadding=\"2\">\n<tr>");
  for (const QString &caption : rows.captions)
    html += QStringLiteral("<th>") + caption.toHtmlEscaped() + QStringLiteral("</th>");
  html += QStringLiteral("</tr>\n");
  for (const QStringList &row : rows.texts) {
    html += QStringLiteral("<tr>");
    for (const QString &text : row)
      html += QStringLiteral("<td>") + text.toHtmlEscaped() + QStringLiteral("</td>");
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n</body></html>\n");
  QSaveFile file(fileName);
  // Any failing step (open, KeepFilePrivate, write or commit) throws, and without a commit
  // QSaveFile discards its temporary file, so an existing file keeps its old content.
  if (!file.open(QIODevice::WriteOnly) || !vcl::KeepFilePrivate(file) ||
      file.write(html.toUtf8()) < 0 || !file.commit())
    throw vcl::Exception(QStringLiteral("Dosya yazılamadı: ") + fileName);
}

void SaveGridExcel(const GridRows &rows, const QString &sheetName, const QString &fileName) {
  excel::Workbook book;
  excel::Worksheet *sheet = book.addWorksheet(sheetName);
  excel::CellStyle head;
  head.bold = true;
  for (int c = 0; c < rows.captions.size(); ++c)
    sheet->write(0, c, rows.captions.at(c), head);
  const excel::CellStyle plain;
  for (int r = 0; r < rows.values.size(); ++r)
    for (int c = 0; c < rows.values.at(r).size(); ++c)
      sheet->write(r + 1, c, rows.values.at(r).at(c), plain);
  sheet->autofitColumns(0, static_cast<int>(rows.values.size()));
  book.save(fileName);
}

void PrintGridRows(const GridRows &rows, const QString &title, QPrinter &printer) {
  QPainter painter;
  if (!painter.begin(&printer))
    throw vcl::Exception(QStringLiteral("Yazıcı açılamadı"));
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Only the printable size is kept, with its origin at zero, because all drawing is positioned
  // from the painter's origin.
  const QRectF area(0, 0, page.width(), page.height());
  QFont titleFont(QStringLiteral("Arial"), 12);
  titleFont.setBold(true);
  QFont headFont(QStringLiteral("Arial"), 9);
  headFont.setBold(true);
  const QFont bodyFont(QStringLiteral("Arial"), 9);
  painter.setFont(bodyFont);
  const double line = painter.fontMetrics().height() * 1.3;
  double total = 0;
  for (int w : rows.widths)
    total += std::max(w, 1);
  QList<double> widths;
  for (int w : rows.widths)
    widths << area.width() * std::max(w, 1) / std::max(total, 1.0);

  auto cells = [&](const QStringList &texts, double y) {
    // Each text is inset 2 px on each side of its column, and drawing stops at whichever list is
    // shorter, texts or widths.
    double x = 0;
    for (int c = 0; c < texts.size() && c < widths.size(); ++c) {
      painter.drawText(QRectF(x + 2, y, widths.at(c) - 4, line), Qt::AlignVCenter | Qt::AlignLeft,
                       texts.at(c));
      x += widths.at(c);
    }
  };
  auto pageTop = [&] {
    painter.setFont(titleFont);
    const double titleHeight = painter.fontMetrics().height() * 1.6;
    painter.drawText(QRectF(0, 0, area.width(), titleHeight), Qt::AlignCenter, title);
    painter.setFont(headFont);
    cells(rows.captions, titleHeight);
    painter.drawLine(QPointF(0, titleHeight + line), QPointF(area.width(), titleHeight + line));
    painter.setFont(bodyFont);
    // Body rows start below the title, the caption row and a 2 px gap under the rule.
    return titleHeight + line + 2;
  };
  double y = pageTop();
  for (const QStringList &row : rows.texts) {
    // A new page starts before any row that would cross the bottom edge, and that page gets the
    // title and captions again.
    if (y + line > area.height()) {
      printer.newPage();
      y = pageTop();
    }
    cells(row, y);
    y += line;
  }
  painter.end();
}

void PreviewGridRows(const GridRows &rows, const QString &title) {
  if (vcl::isUnattended()) {
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("Liste önizleme: %1 (%2 satır)")
                     .arg(title)
                     .arg(rows.texts.size())
                     .toLocal8Bit()
                     .constData());
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(title);
  QPrintPreviewDialog dialog(&printer);
  dialog.setWindowTitle(title);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   vcl::guard([&](QPrinter *p) { PrintGridRows(rows, title, *p); }));
  dialog.exec();
}

} // namespace reports
