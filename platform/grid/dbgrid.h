#pragma once
// The plain data grid of the classic forms (a TDBGrid): a table view over a
// db::DatasetModel with a column collection of its own.
//
// Columns are kept by field name, in the grid's order, whatever the fields'
// visibility; a column whose field the open dataset lacks stays in the
// collection and is not shown. Each column has a title (text, colour, font
// and font colour, alignment), a cell colour, a width and a read-only flag.
//
// A click on a title only reports it (titleClick); the grid never sorts.
// Cells are drawn through a hook that learns the record number and whether
// the row is selected. The current record follows the dataset's cursor and
// moves it. The indicator column on the left shows the row numbers: at least
// IndicatorWidth (or the minimum set) wide, sized to the widest number
// whenever the rows change;
// columnLeft() gives where a column starts, for controls placed over it.
//
// Cells edit and post the record (the classic grids' way) unless the grid
// or the column is read-only. The record being inserted is a row of its own
// (at its place, the last row after an append) that the grid moves to: its
// cells fill it without a post, and leaving the row posts it, or cancels it
// when nothing was typed; a post that fails keeps the grid on the row.

#include "platform/db/dataset.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class DatasetModel;
class Field;
} // namespace db

namespace grid {

class DBGrid;

class DBGridColumn {
public:
  DBGridColumn(DBGrid *grid, const QString &fieldName) : grid_(grid), fieldName_(fieldName) {}

  DBGrid *grid() const { return grid_; }
  QString fieldName() const { return fieldName_; }
  // The bound field (nullptr while the dataset lacks it; persistent fields
  // are there while it is closed).
  db::Field *field() const;
  int index() const;

  // The title text; empty shows the field's display label.
  QString title() const { return title_; }
  void setTitle(const QString &title);
  QString shownTitle() const;
  QColor titleColor() const { return titleColor_; } // invalid: the button face
  void setTitleColor(const QColor &color);
  QFont titleFont() const { return titleFont_; }
  void setTitleFont(const QFont &font);
  QColor titleFontColor() const { return titleFontColor_; } // invalid: the window text
  void setTitleFontColor(const QColor &color);
  Qt::Alignment titleAlignment() const { return titleAlignment_; }
  void setTitleAlignment(Qt::Alignment alignment);
  // The cell colour; invalid is the window colour.
  QColor color() const { return color_; }
  void setColor(const QColor &color);
  int width() const { return width_; }
  void setWidth(int width);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  // An ellipsis button in the cell editor (reported by editButtonClick).
  bool ellipsisButton() const { return ellipsis_; }
  void setEllipsisButton(bool on) { ellipsis_ = on; }

private:
  friend class DBGrid;
  DBGrid *grid_;
  QString fieldName_, title_;
  QColor titleColor_, titleFontColor_, color_;
  QFont titleFont_;
  Qt::Alignment titleAlignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  int width_ = 64;
  bool readOnly_ = false;
  bool ellipsis_ = false;
};

// What the cell-draw hook learns about a cell.
struct DBGridCell {
  int recordNumber = 0; // 1-based
  bool selected = false;
  bool current = false;
  DBGridColumn *column = nullptr;
  // The paint the cell is drawn in (0 outside a paint): the data do not
  // change within one, so a hook may work a row out once for its cells.
  quint64 paintPass = 0;
};

class DBGrid : public QTableView {
  Q_OBJECT
  Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
public:
  static constexpr int IndicatorWidth = 12; // the narrowest indicator

  explicit DBGrid(QWidget *parent = nullptr);
  ~DBGrid() override;

  db::DataSource *dataSource() const;
  void setDataSource(db::DataSource *source);
  db::Dataset *dataset() const;
  db::DatasetModel *datasetModel() const { return model_; }

  // ---- columns -------------------------------------------------------------
  int columnCount() const { return static_cast<int>(columns_.size()); }
  DBGridColumn *column(int index) const;
  DBGridColumn *columnByFieldName(const QString &fieldName) const; // any case
  DBGridColumn *addColumn(const QString &fieldName);
  void clearColumns();
  // One column per visible field of the open dataset (the default columns
  // of a grid without columns of its own).
  void createDefaultColumns();
  // The columns are the dataset's default ones (no explicit columns yet).
  bool defaultColumns() const { return defaultColumns_; }
  // The width a default column of field gets, titled title: room for the
  // title in bold and for the field's display width in characters (at most
  // 40), each at least PrintCharWidth pixels, so the list print, which counts
  // a column's characters in that cell, shows the value whole as well.
  static constexpr int PrintCharWidth = 8;
  int fittingWidth(const db::Field *field, const QString &title) const;
  // The width of the indicator column now.
  int indicatorWidth() const { return indicatorWidth_; }
  // The indicator is never narrower than width (a control placed over it).
  void setMinimumIndicatorWidth(int width);
  // The x position of a column's left edge in the grid's coordinates: the
  // frame, the indicator, then the columns before it that are drawn (their
  // field exists) each with its width and a grid line.
  int columnLeft(int index) const;
  // Whether a column's field is shown in the grid now.
  bool columnShown(int index) const;

  // ---- state ---------------------------------------------------------------
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  // The column of the current cell (-1 without one).
  int selectedIndex() const;
  void setSelectedIndex(int index);
  DBGridColumn *selectedColumn() const { return column(selectedIndex()); }
  // Bookmarks of the selected rows (multi-select keeps several).
  bool multiSelect() const { return multiSelect_; }
  void setMultiSelect(bool on);
  QList<db::Bookmark> selectedBookmarks() const;
  bool isSelectedRecord(int recordNumber) const;
  void selectCurrentRecord(bool on);
  void clearSelectedRecords();
  // Deletes the selected rows, positioning the dataset on each from the last
  // to the first; the count deleted. An error stops at the row that failed.
  int deleteSelectedRecords();

  // ---- editing -------------------------------------------------------------
  // The field of the current cell (nullptr without one).
  db::Field *selectedField() const;
  // Moves to the next shown column; false when the current one is the last.
  bool selectNextColumn();
  // Appends a row and selects the first column; the cell being typed is
  // written first, and the row left as the grid leaves a row.
  void appendRecord();
  // Writes the open cell editor's text to its field and closes it.
  void commitEditor();
  // The cell editor open now (nullptr without one).
  QWidget *openEditor() const;
  // Whether the open cell editor's text may be written (a number cell's
  // text that is no number is refused with a message; the editor stays).
  bool editorAccepted();
  // Escape in the grid: the open editor is closed unwritten, and the
  // record being inserted or edited is cancelled; false when there was
  // neither.
  bool cancelRecord();
  // Opens the drop-down list of the current cell's lookup field (in an
  // editor over the lookup dataset); false when the cell has none or the
  // grid is read-only.
  bool openLookupList();
  // Called with the wheel's delta before the grid scrolls; true takes the
  // wheel from the grid.
  using WheelHook = std::function<bool(int delta)>;
  void setWheelHook(WheelHook hook) { wheelHook_ = std::move(hook); }

  // ---- drawing -------------------------------------------------------------
  // Called for every cell before it is drawn; may change the background
  // (option.backgroundBrush), the text colour and the font.
  using DrawCellHook = std::function<void(const DBGridCell &cell, QStyleOptionViewItem &option)>;
  void setDrawCellHook(DrawCellHook hook);
  bool hasDrawCellHook() const { return static_cast<bool>(drawHook_); }

  // Internal: used by the delegate and the header.
  void prepareCell(const QModelIndex &index, QStyleOptionViewItem &option) const;
  DBGridColumn *columnAtSection(int logical) const;

signals:
  // The indicator column took a new width (the rows' numbers grew or shrank).
  void indicatorResized(int width);
  void titleClick(grid::DBGridColumn *column);
  void cellClick(grid::DBGridColumn *column);
  void dblClick();
  void enter();
  void exit();
  void colEnter();
  void editButtonClick(grid::DBGridColumn *column);

protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void paintEvent(QPaintEvent *event) override;

private:
  friend class DBGridColumn;
  void paintGridLines(const QRegion &region);
  void applyColumns();
  void modelReset();
  void sizeIndicator();
  void syncFromDataset();
  void moveDatasetToRow(int row, int section);
  void writeEditorBeforePost();
  int sectionOf(const DBGridColumn *column) const;

  db::DatasetModel *model_ = nullptr;
  std::vector<std::unique_ptr<DBGridColumn>> columns_;
  DrawCellHook drawHook_;
  quint64 paintPass_ = 0;
  bool painting_ = false;
  WheelHook wheelHook_;
  QList<db::Bookmark> selected_;
  bool readOnly_ = false;
  bool multiSelect_ = false;
  bool defaultColumns_ = true;
  bool syncing_ = false;
  bool applying_ = false;
  int indicatorWidth_ = IndicatorWidth;
  int minimumIndicatorWidth_ = IndicatorWidth;
  int lastColumn_ = -1;
};

} // namespace grid

Q_DECLARE_METATYPE(grid::DBGridColumn *)
