#pragma once
// The in-place editors of a grid view and the painting of its cells: a
// delegate that makes the editor of a column's kind (text or mask with the
// field's size, number with the decimal comma, nullable date, check box,
// lookup combo, combo with items, ellipsis button; memo edited as text) and
// draws each cell in its style (through the grids' cell painter).

#include "platform/grid/cellpainter.h"

class QLineEdit;

namespace db {
class Field;
}

namespace grid {

// A text, memo or look-up field: what is typed is taken as it is.
bool isTextField(const db::Field *f);

// The text typed into a cell (or a filter) as a value of the field: null for
// an empty text; false when a number, date or Boolean field cannot take it.
bool ParseCellText(const db::Field *f, const QString &text, QVariant &value);

// The editor of a number or date cell in both grids: one plain line edit,
// whatever the value (NULL or not), the keys as in a text cell; a number is
// right-aligned. What is typed is checked when it is written.
QLineEdit *CreateValueEditor(const db::Field *f, QWidget *parent);
// What a line editor of a cell holds (a mask's separators alone: nothing).
QString CellEditorText(const QLineEdit *line);

// Whether a cell editor's text may be written into its field. A text that
// is not a value of the field is refused with a message ("Sayısal bir değer
// giriniz" for a number) and the editor keeps the focus, open.
bool EditorTextAccepted(QWidget *editor);
// For a delegate's event filter: true for an event that would take a text
// that is no value out of its editor (Return, Tab, losing the focus), once
// it was refused; the editor stays open.
bool RefusesEditorText(QObject *editor, QEvent *event);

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
  QWidget *makeEditor(QWidget *parent, const QModelIndex &index) const;
  GridView *view_;
};

// The filter-row editor of a column: a line edit, or a list for lookup,
// combo and check-box columns. Its text is what the filter row reads.
QWidget *createFilterEditor(GridColumn *column, QWidget *parent);
QString filterEditorText(const QWidget *editor);
void setFilterEditorText(QWidget *editor, const QString &text);

} // namespace grid
