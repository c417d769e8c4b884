/*
 * Lays out items left to right at their size hints and wraps to a new row when the next item would
 * pass the right edge. setGeometry and heightForWidth share arrange, which either places the items
 * or only measures them. sizeHint assumes one row and minimumSize the widest item. The layout owns
 * the items added to it.
 */
#include "platform/vcl/flowlayout.h"

#include <QWidget>

#include <algorithm>

namespace vcl {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

// takeAt returns null once the list is empty, which ends the loop after every owned item is
// deleted.
FlowLayout::~FlowLayout() {
  while (QLayoutItem *item = takeAt(0))
    delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { items_.append(item); }

QLayoutItem *FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem *FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  // The widest item decides the narrowest the layout can be.
  QSize size;
  for (const QLayoutItem *item : items_)
    size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // All items on one row.
  int width = 0, height = 0;
  for (const QLayoutItem *item : items_) {
    if (item->isEmpty())
      continue;
    if (width > 0)
      width += spacing();
    width += item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x(), y = area.y(), rowHeight = 0;
  // The items of the row being filled, placed once its height is known
  // (each centred on the row).
  QList<QPair<QLayoutItem *, QPoint>> row;
  auto finishRow = [&] {
    if (place)
      for (const auto &[item, at] : row) {
        const QSize size = item->sizeHint();
        // Each item is centred vertically in its row: a row height of 30 and an item height of 20
        // put it 5 pixels below the row's top.
        item->setGeometry(QRect(QPoint(at.x(), at.y() + (rowHeight - size.height()) / 2), size));
      }
    row.clear();
  };
  for (QLayoutItem *item : items_) {
    if (item->isEmpty())
      continue;
    const QSize size = item->sizeHint();
    // A row's first item is placed even when it is wider than the area, so no row stays empty.
    // QRect's right() is one less than x plus width, hence the +1.
    if (x > area.x() && x + size.width() > area.right() + 1) {
      finishRow();
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    row.append({item, QPoint(x, y)});
    x += size.width() + spacing();
    rowHeight = std::max(rowHeight, size.height());
  }
  finishRow();
  // The height from rect's top through the last row, plus the bottom margin; heightForWidth passes
  // a rect at y 0.
  return y + rowHeight - rect.y() + contentsMargins().bottom();
}

} // namespace vcl
