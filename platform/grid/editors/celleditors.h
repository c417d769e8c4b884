#pragma once
// The in-place editors of a grid view and the painting of its cells: a
// delegate that makes the editor of a column's kind (text or mask with the
// field's size, number with the decimal comma, nullable date, check box,
// lookup combo, combo with items, ellipsis button; memo edited as text) and
// draws each cell in its style (through the grids' cell painter).

#include "platform/grid/cellpainter.h"

namespace grid {

class GridView;
class GridColumn;

class GridDelegate : public CellDelegate {
  Q_OBJECT
public:
  explicit GridDelegate(GridView *view);

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override;

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
  bool eventFilter(QObject *editor, QEvent *event) override;

private:
  GridColumn *columnOf(const QModelIndex &index) const;
  GridView *view_;
};

// The filter-row editor of a column: a line edit, or a list for lookup,
// combo and check-box columns. Its text is what the filter row reads.
QWidget *createFilterEditor(GridColumn *column, QWidget *parent);
QString filterEditorText(const QWidget *editor);
void setFilterEditorText(QWidget *editor, const QString &text);

} // namespace grid
