/*
 * Paints unselected grid rows alternately in the grid's base colour and light grey by adjusting
 * each cell's style option after the default delegate has filled it.
 */
#include "data/base/zebradelegate.h"

#include <QAbstractItemView>
#include <QApplication>

namespace data {

void ZebraDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->state & QStyle::State_Selected)
    return;
  // The grid's own colours, not those a model's roles put into the option.
  const QPalette palette = option->widget ? option->widget->palette() : QApplication::palette();
  // Row 0 is record 1 (odd, Base colour); row 1 is record 2 (grey).
  const int recordNumber = index.row() + 1;
  option->backgroundBrush =
      recordNumber % 2 == 1 ? palette.color(QPalette::Base) : QColor(0xE6, 0xE6, 0xE6);
  option->palette.setColor(QPalette::Text, palette.color(QPalette::Text));
}

void ZebraDrawColumnCell(QAbstractItemView *grid) {
  if (grid)
    grid->setItemDelegate(new ZebraDelegate(grid));
}

} // namespace data
