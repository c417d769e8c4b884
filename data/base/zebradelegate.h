#pragma once
// Zebra rows for the classic data grids: odd records (1-based) in the window
// colour (the grid's Base), even ones in light grey #E6E6E6, text in the
// window text colour (the grid's Text);
// selected rows are drawn as the grid draws them.

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace data {

class ZebraDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Gives the grid the zebra delegate (owned by the grid).
void ZebraDrawColumnCell(QAbstractItemView *grid);

} // namespace data
