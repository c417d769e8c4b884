#pragma once
// The grid view of the data forms: a widget over a tree view bound to a
// db::DataSource, with columns by field name, a filter row in the header, a
// filter box, sorting by header clicks, the focused row kept as the
// dataset's current record, multi-select, in-place editors by field kind,
// styles from a style sheet and layouts stored in an INI file.
//
// In grid mode the view leaves filtering and sorting to its owner: it
// reports the criteria (filterBeforeChange) and the sort (sortingChanged),
// and the owner queries the dataset again. Outside grid mode it filters and
// sorts the rows in memory.

#include "platform/db/datasource.h"
#include "platform/grid/filtercriteria.h"
#include "platform/grid/gridstyles.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;
class QTreeView;

namespace db {
class DatasetModel;
} // namespace db

namespace vcl {
class IniFile;
}

namespace grid {

class GridView;
class FilterHeader;
class GridTree;
class GridProxy;
class GridDelegate;

enum class EditorKind {
  Auto, // by the field: text, number, date, check box, lookup combo, memo
  Text,
  Mask,
  Number,
  Date,
  CheckBox,
  LookupCombo,
  Combo,
  ButtonEdit,
  Memo,
};

struct SortEntry {
  QString fieldName;
  Qt::SortOrder order = Qt::AscendingOrder;
  bool operator==(const SortEntry &) const = default;
};

class GridColumn : public QObject {
  Q_OBJECT
public:
  GridColumn(GridView *view, const QString &fieldName);

  GridView *view() const { return view_; }
  QString fieldName() const { return fieldName_; }
  // The bound field (nullptr while the dataset is closed or lacks it).
  db::Field *field() const;
  // The header text: the caption, else the field's display label.
  QString caption() const;
  void setCaption(const QString &caption);
  bool visible() const { return visible_; }
  void setVisible(bool on);
  int width() const { return width_; }
  void setWidth(int width);
  int index() const; // position among the view's columns
  void setIndex(int index);
  // Sorting: the order, and the column's place among the sorted columns.
  bool sorted() const { return sortIndex_ >= 0; }
  Qt::SortOrder sortOrder() const { return sortOrder_; }
  int sortIndex() const { return sortIndex_; }
  int groupIndex() const { return groupIndex_; } // kept for layouts; not drawn
  void setGroupIndex(int index) { groupIndex_ = index; }

  TcxStyle *contentStyle() const { return contentStyle_; }
  void setContentStyle(TcxStyle *style);

  // The in-place editor.
  EditorKind editorKind() const { return editorKind_; }
  void setEditorKind(EditorKind kind) { editorKind_ = kind; }
  // The kind the editor of a cell has (Auto resolved by the field).
  EditorKind effectiveEditorKind() const;
  QStringList comboItems() const { return comboItems_; }
  void setComboItems(const QStringList &items) { comboItems_ = items; }
  QString editMask() const { return editMask_; }
  void setEditMask(const QString &mask) { editMask_ = mask; }

  // The editor of the filter row: by default the cell editor's kind (a
  // lookup list for a lookup field); the hook may give another kind.
  using FilterEditorHook = std::function<EditorKind(GridColumn *column, EditorKind proposed)>;
  void setFilterEditorHook(FilterEditorHook hook);
  EditorKind filterEditorKind() const;

signals:
  // The ellipsis button of a button-edit editor was pressed.
  void buttonClicked(grid::GridColumn *column);

private:
  friend class GridView;
  GridView *view_;
  QString fieldName_, caption_;
  bool visible_ = true;
  int width_ = 100;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int sortIndex_ = -1;
  int groupIndex_ = -1;
  QPointer<TcxStyle> contentStyle_;
  EditorKind editorKind_ = EditorKind::Auto;
  QStringList comboItems_;
  QString editMask_;
  FilterEditorHook filterHook_;
};

class GridView : public QWidget {
  Q_OBJECT
public:
  explicit GridView(QWidget *parent = nullptr);
  ~GridView() override;
  // True while the destructor deletes the tree: helpers watching the tree's
  // widgets must leave their events alone.
  bool tearingDown() const { return tearingDown_; }

  // ---- data --------------------------------------------------------------
  db::DataSource *dataSource() const;
  void setDataSource(db::DataSource *source);
  db::Dataset *dataset() const;
  db::DatasetModel *datasetModel() const { return model_; }
  QTreeView *treeView() const;

  // ---- columns -----------------------------------------------------------
  int columnCount() const { return static_cast<int>(columns_.size()); }
  GridColumn *column(int index) const;
  GridColumn *columnByFieldName(const QString &fieldName) const;
  // A column for a field; nullptr for a secret field. Columns of fields the
  // dataset lacks stay until the dataset shows them.
  GridColumn *createColumn(const QString &fieldName);
  void removeColumn(GridColumn *column);
  void clearColumns();
  // One column per field of the open dataset (secret fields left out), each
  // visible as its field is.
  void createAllColumns();
  // Puts the dataset on the record of a model row in edit state, for an
  // editor that writes fields itself; false when the row has no record.
  bool beginCellEdit(int modelRow);
  // Columns are made for every field when the dataset opens and the view
  // has none (on by default).
  bool autoCreateColumns() const { return autoCreateColumns_; }
  void setAutoCreateColumns(bool on) { autoCreateColumns_ = on; }
  // The columns shown, in order.
  QList<GridColumn *> visibleColumns() const;

  // ---- options -----------------------------------------------------------
  bool gridMode() const { return gridMode_; }
  void setGridMode(bool on);
  bool filterRowVisible() const;
  void setFilterRowVisible(bool on);
  QString filterRowInfoText() const { return filterRowInfoText_; }
  void setFilterRowInfoText(const QString &text);
  // Applied at once on every change instead of on Enter or leaving.
  bool filterRowApplyImmediately() const { return filterApplyImmediately_; }
  void setFilterRowApplyImmediately(bool on) { filterApplyImmediately_ = on; }
  bool caseInsensitiveFilter() const { return caseInsensitive_; }
  void setCaseInsensitiveFilter(bool on);
  bool editing() const { return editing_; }
  void setEditing(bool on);
  bool inserting() const { return inserting_; }
  void setInserting(bool on) { inserting_ = on; }
  bool deleting() const { return deleting_; }
  void setDeleting(bool on) { deleting_ = on; }
  bool appending() const { return appending_; }
  void setAppending(bool on) { appending_ = on; }
  bool multiSelect() const { return multiSelect_; }
  void setMultiSelect(bool on);
  bool columnAutoWidth() const { return columnAutoWidth_; }
  void setColumnAutoWidth(bool on);
  bool columnHiding() const { return columnHiding_; }
  void setColumnHiding(bool on) { columnHiding_ = on; }
  bool quickCustomization() const { return quickCustomization_; }
  void setQuickCustomization(bool on) { quickCustomization_ = on; }
  bool navigatorVisible() const;
  void setNavigatorVisible(bool on);
  QString emptyText() const { return emptyText_; }
  void setEmptyText(const QString &text);
  // Kept only: the view has no new-item row of its own.
  QString newItemRowText() const { return newItemRowText_; }
  void setNewItemRowText(const QString &text) { newItemRowText_ = text; }
  // Kept only: bands are not drawn.
  QStringList bandCaptions() const { return bandCaptions_; }
  void setBandCaptions(const QStringList &captions) { bandCaptions_ = captions; }
  enum class FilterBoxVisible { Never, NonEmpty, Always };
  FilterBoxVisible filterBoxVisible() const { return filterBoxVisible_; }
  void setFilterBoxVisible(FilterBoxVisible when);

  // ---- filter ------------------------------------------------------------
  const FilterList &filter() const { return filter_; }
  // Replaces the criteria (the filter row shows the conditions it can).
  void setFilter(const FilterList &criteria);
  void clearFilter();
  // The text typed into a column's filter-row editor; applyFilterRow makes
  // the criteria from the texts. A text the column's kind cannot read ("x"
  // in a number column) gives no condition and keeps the old one.
  QString filterRowText(GridColumn *column) const;
  void setFilterRowText(GridColumn *column, const QString &text);
  void applyFilterRow();
  // The builder over the current criteria; true when it was applied.
  bool showFilterBuilder();
  QString filterBoxText() const;
  // The condition a filter-row text gives for a column: LIKE for text
  // columns, "=" for the others; false when the text is not a value of the
  // column's kind.
  bool filterItemFor(GridColumn *column, const QString &text, FilterItem &item) const;
  // A typed value read as the column's field kind (decimal comma, dd.mm.yyyy).
  bool parseValue(GridColumn *column, const QString &text, QVariant &value) const;

  // ---- sorting -----------------------------------------------------------
  QList<SortEntry> sorting() const;
  // Sorts by one column (adding = keep the other sorted columns, as a
  // shift-click does); Qt::AscendingOrder/DescendingOrder.
  void setColumnSort(GridColumn *column, Qt::SortOrder order, bool adding = false);
  void clearSorting();
  // A header click: the first click sorts ascending, the next ones switch.
  void headerClicked(GridColumn *column, bool shift);

  // ---- focus and sync ----------------------------------------------------
  // True while the view itself moves the dataset.
  bool providerLocked() const { return providerLocked_; }
  int rowCount() const;
  int focusedRowIndex() const;
  void setFocusedRowIndex(int row);
  GridColumn *focusedColumn() const;
  void setFocusedColumn(GridColumn *column);
  bool filterRowFocused() const;
  // Puts the focus on a column's filter-row editor (the first visible one
  // without a column).
  void focusFilterRow(GridColumn *column = nullptr);
  // Opens the editor of the focused cell (of the filter row when focused).
  void showEditor();
  bool editorOpen() const;
  // Closes the cell editor, writing its value.
  void postEditor();

  // ---- selection ---------------------------------------------------------
  int selectedCount() const;
  QList<db::Bookmark> selectedBookmarks() const;
  void selectAll();
  void clearSelection();
  // Marks the focused row selected.
  void selectFocused();
  // Deletes the selected records (the focused one when none is selected).
  void deleteSelection();
  // The selected rows, visible columns, tab-separated with a caption line.
  QString selectionText() const;
  void copyToClipboard() const;

  // ---- widths ------------------------------------------------------------
  void applyBestFit(GridColumn *column = nullptr); // nullptr: every column
  // The header context menu (sort, remove column, column chooser, best fit).
  void showHeaderMenu(GridColumn *column, const QPoint &globalPos);
  bool showColumnChooser();

  // ---- styles ------------------------------------------------------------
  TcxGridBandedTableViewStyleSheet *styles() const { return styleSheet_; }
  void setStyles(TcxGridBandedTableViewStyleSheet *sheet);
  // The content style every column of a lookup or calculated field gets.
  void setFieldKindStyles(TcxStyle *lookup, TcxStyle *calculated);
  // The style the cell of a row and column is drawn with (nullptr: none).
  TcxStyle *cellStyle(int row, GridColumn *column) const;

  // ---- layouts -----------------------------------------------------------
  // Section "<owner>.<view name>" of an INI file: the columns in order with
  // width, visibility, sort and group index (the filter is not stored).
  void storeLayout(vcl::IniFile &ini, const QString &ownerName) const;
  // Creates and drops columns as stored; a stored column whose field the
  // dataset lacks is dropped. False when the file has no layout of this view.
  bool restoreLayout(vcl::IniFile &ini, const QString &ownerName);
  QString layoutSection(const QString &ownerName) const;

  // ---- rows for grouping, footers, exports and printing --------------------
  // The model rows in the view's order, the row being inserted left out.
  QList<int> modelRowsInViewOrder() const;
  QVariant cellValue(int modelRow, const GridColumn *column) const;
  QString cellText(int modelRow, const GridColumn *column) const;
  // The check state of a check-box cell (a Boolean field); invalid for others.
  QVariant cellCheckState(int modelRow, const GridColumn *column) const;
  int recordOfModelRow(int modelRow) const;
  // Further entries of the header menu, added after the view's own.
  using HeaderMenuHook = std::function<void(QMenu &menu, GridColumn *column)>;
  void addHeaderMenuHook(HeaderMenuHook hook) { headerMenuHooks_.push_back(std::move(hook)); }

signals:
  void filterBeforeChange(const grid::FilterList &criteria, const QString &text);
  void filterChanged();
  void sortingChanged(const QList<grid::SortEntry> &sorting);
  void focusedRecordChanged(int previousRow, int row);
  void focusedItemChanged(grid::GridColumn *previous, grid::GridColumn *column);
  void cellDoubleClicked(int row, grid::GridColumn *column);
  // A key in a cell or filter-row editor; setting *consumed stops it.
  void editKeyDown(grid::GridColumn *column, QKeyEvent *event, bool *consumed);
  void columnsChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  friend class GridColumn;
  friend class GridTree;
  friend class GridProxy;
  friend class GridDelegate;
  friend class FilterHeader;

  int modelColumnOf(const QString &fieldName) const;
  GridColumn *columnAtSection(int logical) const;
  int viewRowOfModelRow(int modelRow) const;
  int modelRowOfViewRow(int viewRow) const;
  QVariant rowValue(int modelRow, const QString &fieldName) const;
  void modelReset();
  void applyColumns();
  void syncFocusFromDataset();
  void viewCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
  void applyCriteria(const FilterList &criteria);
  void applySortingInMemory();
  void updateFilterBox();
  void updateFilterEditors();
  void fitColumnsToWidth();
  bool handleViewKey(QKeyEvent *event);
  bool editorKey(GridColumn *column, QKeyEvent *event);
  void applySheetToViews();
  void rebuildFilterEditors();

  QPointer<db::DataSource> source_;
  db::DatasetModel *model_ = nullptr;
  GridProxy *proxy_ = nullptr;
  GridTree *tree_ = nullptr;
  bool tearingDown_ = false; // set while the destructor deletes the tree
  FilterHeader *header_ = nullptr;
  GridDelegate *delegate_ = nullptr;
  QWidget *filterBox_ = nullptr;
  QLabel *filterBoxLabel_ = nullptr;
  QWidget *navigator_ = nullptr;
  QLabel *emptyLabel_ = nullptr;
  std::vector<GridColumn *> columns_;
  QHash<QString, QString> filterTexts_;        // by upper-case field name
  QHash<QString, QString> refusedFilterTexts_; // the number texts last refused
  FilterList filter_;
  QPointer<TcxGridBandedTableViewStyleSheet> styleSheet_;
  QPointer<TcxStyle> lookupStyle_, calculatedStyle_;
  QString filterRowInfoText_, emptyText_, newItemRowText_;
  QStringList bandCaptions_;
  std::vector<HeaderMenuHook> headerMenuHooks_;
  FilterBoxVisible filterBoxVisible_ = FilterBoxVisible::NonEmpty;
  bool gridMode_ = false;
  bool filterApplyImmediately_ = false;
  bool caseInsensitive_ = true;
  bool editing_ = false;
  bool inserting_ = false;
  bool deleting_ = false;
  bool appending_ = false;
  bool multiSelect_ = false;
  bool columnAutoWidth_ = false;
  bool columnHiding_ = false;
  bool quickCustomization_ = false;
  bool autoCreateColumns_ = true;
  bool providerLocked_ = false;
  bool syncing_ = false;
  bool applyingColumns_ = false;
  bool fitting_ = false;
};

} // namespace grid
