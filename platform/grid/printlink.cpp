/*
 * Prints a grid view's rows on pages under a centred report title, with the column captions
 * repeated at the top of each page. printLines flattens the rows into lines, turning group heads
 * into headings and indenting each level when the view is grouped. print lays out columns in
 * proportion to their widths across the page, starts a new page when a line would fall past the
 * last row slot, and returns the page count. The preview goes through the PrintPreview hook, whose
 * default shows the standard preview dialog over print.
 */
#include "platform/grid/printlink.h"

#include "platform/db/field.h"
#include "platform/grid/gridview.h"
#include "platform/grid/grouping.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>
#include <iostream>

namespace grid {

namespace {

// One printed line: a group heading when groupText is set (modelRow -1), otherwise a data row;
// level sets the indent.
struct PrintLine {
  int level = 0;
  QString groupText; // a group heading when set
  int modelRow = -1;
};

std::vector<PrintLine> printLines(const GridView *view) {
  std::vector<PrintLine> lines;
  GridGrouping *grouping = GridGrouping::find(view);
  // Without a view grouping, or while it has no grouped columns, every row prints at level 0 in
  // view order.
  if (!grouping || !grouping->active()) {
    for (int row : view->modelRowsInViewOrder())
      lines.push_back({0, QString(), row});
    return lines;
  }
  std::function<void(const std::vector<RowGroup> &, int)> walk =
      [&](const std::vector<RowGroup> &level, int depth) {
        for (const RowGroup &group : level) {
          // Leaf rows print one level deeper than the heading of the deepest group that holds
          // them.
          lines.push_back({depth, groupCaption(group), -1});
          if (group.groups.empty())
            for (int row : group.rows)
              lines.push_back({depth + 1, QString(), row});
          else
            walk(group.groups, depth + 1);
        }
      };
  walk(grouping->groups(), 0);
  return lines;
}

} // namespace

// Defaults: a 14-point title font and an A4 portrait page with 12 mm margins.
PrintLink::PrintLink(QObject *parent)
    : QObject(parent), titleFont_(QStringLiteral("Arial"), 14),
      layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
              QPageLayout::Millimeter) {}

vcl::Hook<void(PrintLink &link, QWidget *parent)>
    PrintPreview("grid::PrintPreview",
                 [](PrintLink &link, QWidget *parent) { link.showPreviewDialog(parent); });

// Goes through the hook, so whatever is set there decides what a preview does.
void PrintLink::preview(QWidget *parent) { PrintPreview(*this, parent); }

void PrintLink::showPreviewDialog(QWidget *parent) {
  // An unattended run writes only the title to standard error and shows no dialog.
  if (qEnvironmentVariableIntValue("SANTRAL_UNATTENDED") == 1) {
    std::cerr << "print preview: " << title_.toStdString() << '\n';
    return;
  }
  QPrinter printer;
  printer.setPageLayout(layout_);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(title_);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter *target) { print(target); });
  dialog.exec();
}

// Returns 0 with no view or when painting cannot begin on the printer; otherwise at least 1.
int PrintLink::print(QPrinter *printer) const {
  if (!component_)
    return 0;
  printer->setPageLayout(layout_);
  printer->setDocName(title_);
  QList<GridColumn *> columns = component_->visibleColumns();
  // Columns with no field or a secret field are left off the page.
  columns.removeIf([](GridColumn *c) {
    const db::Field *f = c->field();
    return !f || f->secret();
  });
  QPainter painter;
  if (!painter.begin(printer))
    return 0;
  const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
  const qreal width = page.width();
  int total = 0;
  for (GridColumn *c : columns)
    total += std::max(c->width(), 20);
  QList<qreal> lefts;
  qreal x = 0;
  for (GridColumn *c : columns) {
    lefts << x;
    x += total > 0 ? width * std::max(c->width(), 20) / total : 0;
  }
  // The extra right edge lets lefts[i + 1] be read for the last column too.
  lefts << width;
  QFont body(QStringLiteral("Arial"), 9);
  QFont bold = body;
  bold.setBold(true);
  painter.setFont(body);
  const qreal rowHeight = QFontMetricsF(body, printer).height() * 1.3;
  // One row of room is kept at the foot; once y passes this, the next line goes on a new page
  // whose captions start at the top with no title.
  const qreal bottom = page.height() - rowHeight;
  int pages = 1;
  qreal y = 0;
  auto drawCaptions = [&] {
    painter.setFont(bold);
    for (int i = 0; i < columns.size(); ++i)
      painter.drawText(QRectF(lefts[i] + 2, y, lefts[i + 1] - lefts[i] - 4, rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       painter.fontMetrics().elidedText(columns[i]->caption(), Qt::ElideRight,
                                                        int(lefts[i + 1] - lefts[i] - 4)));
    y += rowHeight;
    painter.drawLine(QPointF(0, y), QPointF(width, y));
    painter.setFont(body);
  };
  painter.setFont(titleFont_);
  const qreal titleHeight = QFontMetricsF(titleFont_, printer).height() * 1.5;
  painter.drawText(QRectF(0, 0, width, titleHeight), Qt::AlignCenter, title_);
  y = titleHeight;
  drawCaptions();
  for (const PrintLine &line : printLines(component_)) {
    if (y > bottom) {
      printer->newPage();
      ++pages;
      y = 0;
      drawCaptions();
    }
    const qreal indent = line.level * rowHeight;
    if (!line.groupText.isEmpty()) {
      painter.setFont(bold);
      painter.drawText(QRectF(indent + 2, y, width - indent, rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, line.groupText);
      painter.setFont(body);
    } else {
      for (int i = 0; i < columns.size(); ++i) {
        // Only the first column takes the level indent, and its width shrinks by it.
        const qreal left = lefts[i] + (i == 0 ? indent : 0);
        const int room = int(lefts[i + 1] - left - 4);
        painter.drawText(
            QRectF(left + 2, y, room, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(component_->cellText(line.modelRow, columns[i]),
                                             Qt::ElideRight, room));
      }
    }
    y += rowHeight;
  }
  painter.end();
  return pages;
}

} // namespace grid
