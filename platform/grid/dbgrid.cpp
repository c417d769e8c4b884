/*
 * Shows a dataset's fields in a QTableView through a db::DatasetModel, with the columns described
 * by DBGridColumn, and keeps the dataset's current record and the view's current row in step.
 * Columns are either default ones, rebuilt from the visible fields at every model reset, or ones
 * added by name. applyColumns maps them onto header sections by hiding, moving and resizing those
 * sections, and the applying_ flag keeps the resize signal from writing widths back meanwhile.
 * syncFromDataset moves the view to the dataset's row and currentChanged moves the dataset to the
 * view's row; the syncing_ flag stops either one from setting off the other. The delegate chooses
 * and writes editors, the headers keep their measures, the grid lines are painted as fills, and
 * multi-selection is kept as bookmarks.
 */
#include "platform/grid/dbgrid.h"

#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/db/valuetext.h"
#include "platform/grid/cellpainter.h"
#include "platform/grid/editors/celleditors.h"
#include "platform/vcl/component.h"
#include "platform/vcl/editmask.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <tuple>

namespace grid {

namespace {

// Qt's size hint of a header measures up to 200 of its sections, text and
// style, at every relayout of the table (several per reopening of a list,
// and a reopening resets the header, which drops Qt's own kept hint). The
// grid's headers keep their measures until the font or the style changes.
class MeasuredHeader : public QHeaderView {
public:
  using QHeaderView::QHeaderView;

protected:
  // The measures are dropped before the base class handles the event, so any measure taken while
  // it is handled is made afresh.
  virtual void forgetMeasures() const = 0;
  void changeEvent(QEvent *event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
      forgetMeasures();
    QHeaderView::changeEvent(event);
  }
};

// The indicator column down the left: the row numbers 1 to the row count.
// The numbers depend on the count alone, so the measure is kept per count.
class DBGridIndicator : public MeasuredHeader {
public:
  explicit DBGridIndicator(QWidget *parent) : MeasuredHeader(Qt::Vertical, parent) {
    setSectionsClickable(true); // as the table's own vertical header
  }
  QSize sizeHint() const override {
    // Keyed by section count and row height, for example 120 rows of 20 pixels. The 65th key
    // clears every kept measure.
    const auto key = std::pair{count(), defaultSectionSize()};
    if (const auto it = measured_.find(key); it != measured_.end())
      return it->second;
    if (measured_.size() >= 64)
      measured_.clear();
    return measured_[key] = QHeaderView::sizeHint();
  }

protected:
  void forgetMeasures() const override { measured_.clear(); }

private:
  mutable std::map<std::pair<int, int>, QSize> measured_;
};

// Titles drawn with each column's colours, font and alignment. A title's
// measure depends on its text and its column's title font alone (the model
// gives the text and nothing else), so it is kept per text and font.
class DBGridHeader : public MeasuredHeader {
public:
  // A minimum of 1 pixel lets a column of width 0 keep its section of width + 1.
  DBGridHeader(DBGrid *grid) : MeasuredHeader(Qt::Horizontal, grid), grid_(grid) {
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(1);
  }

protected:
  void paintSection(QPainter *painter, const QRect &rect, int logical) const override {
    // Sections with no grid column are painted by Qt. The others get the column's title colour (or
    // the button colour), mid-colour lines on the right and bottom, and the title text inset 2
    // pixels on the left and 3 on the right.
    DBGridColumn *column = grid_->columnAtSection(logical);
    if (!column) {
      QHeaderView::paintSection(painter, rect, logical);
      return;
    }
    painter->save();
    const QColor face =
        column->titleColor().isValid() ? column->titleColor() : palette().color(QPalette::Button);
    painter->fillRect(rect, face);
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setFont(column->titleFont());
    painter->setPen(column->titleFontColor().isValid() ? column->titleFontColor()
                                                       : palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(2, 0, -3, 0), int(column->titleAlignment()),
                      column->shownTitle());
    painter->restore();
  }

  QSize sectionSizeFromContents(int logical) const override {
    DBGridColumn *column = grid_->columnAtSection(logical);
    // Keyed by the model's header text, the title font and whether the sort indicator shows. The
    // height is at least the title font's height plus 6. The 257th entry clears the cache.
    const auto key =
        std::tuple{model() ? model()->headerData(logical, orientation()).toString() : QString(),
                   column ? column->titleFont() : QFont(), isSortIndicatorShown()};
    if (const auto it = measured_.find(key); it != measured_.end())
      return it->second;
    QSize size = QHeaderView::sectionSizeFromContents(logical);
    if (column)
      size.setHeight(std::max(size.height(), QFontMetrics(column->titleFont()).height() + 6));
    if (measured_.size() >= 256)
      measured_.clear();
    return measured_[key] = size;
  }
  void forgetMeasures() const override { measured_.clear(); }

private:
  DBGrid *grid_;
  mutable std::map<std::tuple<QString, QFont, bool>, QSize> measured_;
};

// A number or date field: its cell takes only a value of its type.
bool isValueField(const db::Field *f) {
  // A null field is no value field.
  return f && (db::isNumericType(f->dataType()) || db::isDateType(f->dataType()));
}

class DBGridDelegate : public CellDelegate {
public:
  DBGridDelegate(DBGrid *grid) : CellDelegate(grid), grid_(grid) {}

  // A check box cell of a read-only column does not toggle.
  bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
    // Returning false leaves the event unhandled, so a click does not toggle the check box of a
    // read-only column.
    DBGridColumn *column = grid_->columnAtSection(index.column());
    if (column && column->readOnly() && index.data(Qt::CheckStateRole).isValid())
      return false;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    // Qt asks for the editor: an error (a lookup list that cannot be read)
    // is shown here and no editor opens.
    QWidget *editor = nullptr;
    // When the block throws, editor stays null, so Qt opens no editor and opened records none.
    vcl::guarded([&] { editor = makeEditor(parent, option, index); });
    return opened(editor);
  }

  QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const {
    // The editor is chosen in this order: none for a read-only grid or column; a combo for a
    // lookup field with a lookup dataset; a line edit with the input mask for a masked field (the
    // value editor when it is a number or date); the value editor for a number or date; a plain
    // line edit for any field that is not boolean; Qt's own editor for a boolean field or a
    // section with no field.
    DBGridColumn *column = grid_->columnAtSection(index.column());
    if (grid_->readOnly() || (column && column->readOnly()))
      return nullptr;
    db::Field *field = column ? column->field() : nullptr;
    if (field && field->fieldKind() == db::FieldKind::Lookup && field->lookupDataset())
      return lookupEditor(parent, field);
    const bool value = isValueField(field);
    if (field && !field->editMask().isEmpty()) {
      // A masked field edits its text in a line edit, as a TDBGrid does.
      QLineEdit *line = value ? CreateValueEditor(field, parent) : new QLineEdit(parent);
      line->setInputMask(vcl::QtInputMask(field->editMask()));
      return line;
    }
    if (value)
      return CreateValueEditor(field, parent);
    if (field && field->dataType() != db::FieldType::Boolean)
      return new QLineEdit(parent);
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

  // The lookup rows by their result text, each holding its key value.
  QWidget *lookupEditor(QWidget *parent, db::Field *field) const {
    auto *combo = new QComboBox(parent);
    db::Dataset *lookup = field->lookupDataset();
    // A closed lookup dataset is opened here, and it stays open. When the key or result field is
    // not found, the combo stays empty.
    if (!lookup->active())
      lookup->open();
    db::Field *key = lookup->findField(field->lookupKeyFields());
    db::Field *result = lookup->findField(field->lookupResultField());
    if (key && result)
      for (int r = 0; r < lookup->recordCount(); ++r)
        combo->addItem(lookup->valueAt(r, result->index()).toString(),
                       lookup->valueAt(r, key->index()));
    // Kept so openLookupList can reach the combo that openPersistentEditor made through
    // createEditor.
    lastLookupEditor = combo;
    return combo;
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    // The entry whose data equals the current value of the field's key field is selected; no match
    // selects nothing (−1).
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      db::Field *field = fieldOf(index);
      db::Field *key = field ? field->dataset()->findField(field->keyFields()) : nullptr;
      combo->setCurrentIndex(key ? combo->findData(key->value()) : -1);
      return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
      DBGridColumn *column = grid_->columnAtSection(index.column());
      db::Field *field = column ? column->field() : nullptr;
      if (field && field->dataset()) {
        // The line edit starts from the field's own text rather than the model's display data.
        line->setText(field->text());
        return;
      }
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override {
    // Writing keeps writingEditor() true during the write. A post that the write sets off then
    // reaches writeEditorBeforePost, which skips committing this same editor a second time.
    const Writing writing(this);
    vcl::guarded([&] { writeEditor(editor, model, index); });
  }

  void writeEditor(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      db::Field *field = fieldOf(index);
      db::Field *key = field ? field->dataset()->findField(field->keyFields()) : nullptr;
      // The combo writes the key field itself, first putting a browsing dataset into edit. With no
      // entry chosen, nothing is written.
      if (key && combo->currentIndex() >= 0) {
        if (key->dataset()->state() == db::DatasetState::Browse)
          key->dataset()->edit();
        key->setValue(combo->currentData());
      }
      return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
      db::Field *field = fieldOf(index);
      const QString text = CellEditorText(line);
      QVariant value = text;
      if (isValueField(field) && !ParseCellText(field, text, value))
        return; // not a value (refused where it was typed): the cell keeps its value
      // If the text is unchanged, setData is skipped, so entering and leaving a cell leaves the
      // record untouched.
      if (field && field->text() == text)
        return; // nothing typed
      model->setData(index, value, Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  bool eventFilter(QObject *editor, QEvent *event) override {
    // RefusesEditorText comes first, so the base filter sees only the events it lets pass.
    return RefusesEditorText(editor, event) || QStyledItemDelegate::eventFilter(editor, event);
  }

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    // The grid adjusts the option after the base has filled it: column colour, then the draw hook.
    QStyledItemDelegate::initStyleOption(option, index);
    grid_->prepareCell(index, *option);
  }

public:
  // Public so openLookupList can read it. The QPointer becomes null if the combo is destroyed.
  mutable QPointer<QComboBox> lastLookupEditor;

private:
  db::Field *fieldOf(const QModelIndex &index) const {
    DBGridColumn *column = grid_->columnAtSection(index.column());
    return column ? column->field() : nullptr;
  }
  DBGrid *grid_;
};

} // namespace

// ---- DBGridColumn -------------------------------------------------------------

db::Field *DBGridColumn::field() const {
  // The field is looked up by name on each call, so this is null while the dataset is closed or
  // lacks the field.
  db::Dataset *ds = grid_->dataset();
  return ds ? ds->findField(fieldName_) : nullptr;
}

int DBGridColumn::index() const {
  // A linear search; −1 for a column the grid does not list.
  for (int i = 0; i < grid_->columnCount(); ++i)
    if (grid_->column(i) == this)
      return i;
  return -1;
}

QString DBGridColumn::shownTitle() const {
  // The title when set, else the field's display label, else the field name when the field is not
  // found.
  if (!title_.isEmpty())
    return title_;
  db::Field *f = field();
  return f ? f->displayLabel() : fieldName_;
}

void DBGridColumn::setTitle(const QString &title) {
  // Each title setter repaints the header only; kept section measures are not dropped.
  title_ = title;
  grid_->horizontalHeader()->viewport()->update();
}

void DBGridColumn::setTitleColor(const QColor &color) {
  titleColor_ = color;
  grid_->horizontalHeader()->viewport()->update();
}

void DBGridColumn::setTitleFont(const QFont &font) {
  titleFont_ = font;
  grid_->horizontalHeader()->viewport()->update();
}

void DBGridColumn::setTitleFontColor(const QColor &color) {
  titleFontColor_ = color;
  grid_->horizontalHeader()->viewport()->update();
}

void DBGridColumn::setTitleAlignment(Qt::Alignment alignment) {
  titleAlignment_ = alignment;
  grid_->horizontalHeader()->viewport()->update();
}

void DBGridColumn::setColor(const QColor &color) {
  color_ = color;
  grid_->viewport()->update();
}

void DBGridColumn::setWidth(int width) {
  // The width excludes the one-pixel grid line, so the section is width + 1. The section is left
  // alone during applyColumns, which sizes sections itself, and for a column whose field has no
  // section.
  width_ = std::max(0, width);
  const int section = grid_->sectionOf(this);
  if (section >= 0 && !grid_->applying_)
    grid_->horizontalHeader()->resizeSection(section, width_ + 1);
}

// ---- DBGrid -------------------------------------------------------------------

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), model_(new db::DatasetModel(this)) {
  // The model shows every field and an insert row; the columns decide which sections stay visible.
  model_->setAllFields(true);
  model_->setShowInsertRow(true);
  setModel(model_);
  setHorizontalHeader(new DBGridHeader(this));
  setVerticalHeader(new DBGridIndicator(this));
  setItemDelegate(new DBGridDelegate(this));
  // The indicator starts at IndicatorWidth, and sizeIndicator widens it to fit the row numbers.
  verticalHeader()->setFixedWidth(IndicatorWidth);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are the font's height plus 4 pixels.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setHighlightSections(false);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Only a key opens an editor. A double click does not, because mouseDoubleClickEvent replaces
  // the base handling.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setFrameShadow(QFrame::Plain);
  // The grid draws its solid lines itself (paintGridLines).
  setGridStyle(Qt::NoPen);
  connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::modelReset);
  // Any move of the dataset's record, and any change to the model's data or rows, brings the
  // view's current cell back to the dataset's current row.
  connect(model_, &db::DatasetModel::currentRecordMoved, this, &DBGrid::syncFromDataset);
  // A post about to begin first takes in the text being typed in the current cell.
  connect(model_, &db::DatasetModel::recordAboutToPost, this, &DBGrid::writeEditorBeforePost);
  connect(model_, &QAbstractItemModel::dataChanged, this, &DBGrid::syncFromDataset);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &DBGrid::syncFromDataset);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &DBGrid::syncFromDataset);
  for (auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model_, rowsChanged, this, &DBGrid::sizeIndicator);
  connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::sizeIndicator);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
    if (DBGridColumn *c = columnAtSection(logical))
      emit titleClick(c);
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int size) {
            if (applying_)
              return;
            if (DBGridColumn *c = columnAtSection(logical))
              c->width_ = std::max(0, size - 1);
          });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
    if (DBGridColumn *c = columnAtSection(index.column()))
      emit cellClick(c);
  });
}

DBGrid::~DBGrid() = default;

db::DataSource *DBGrid::dataSource() const { return model_->dataSource(); }

void DBGrid::setDataSource(db::DataSource *source) {
  // The columns are rebuilt here directly, as well as on any reset the model signals.
  model_->setDataSource(source);
  modelReset();
}

db::Dataset *DBGrid::dataset() const { return model_->dataset(); }

DBGridColumn *DBGrid::column(int index) const {
  return index >= 0 && index < columnCount() ? columns_[size_t(index)].get() : nullptr;
}

DBGridColumn *DBGrid::columnByFieldName(const QString &fieldName) const {
  // Names are compared case-insensitively, and the first match wins.
  for (const auto &c : columns_)
    if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

DBGridColumn *DBGrid::addColumn(const QString &fieldName) {
  // The first column added by name drops the default columns, so from then on the grid shows only
  // named columns.
  if (defaultColumns_) {
    columns_.clear();
    defaultColumns_ = false;
  }
  columns_.push_back(std::make_unique<DBGridColumn>(this, fieldName));
  DBGridColumn *c = columns_.back().get();
  if (db::Field *f = c->field()) {
    // A numeric field's title is right-aligned. The title font starts as the grid's font.
    if (f->isNumeric())
      c->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  c->titleFont_ = font();
  applyColumns();
  return c;
}

void DBGrid::clearColumns() {
  // Leaves no columns and no default columns, so every section is hidden.
  columns_.clear();
  defaultColumns_ = false;
  applyColumns();
}

void DBGrid::createDefaultColumns() {
  // Only visible fields that are not secret get a column, with a width that fits them. A closed
  // dataset gives no columns, but defaultColumns_ stays true, so the next reset builds them.
  columns_.clear();
  defaultColumns_ = true;
  db::Dataset *ds = dataset();
  if (ds && ds->active()) {
    for (int i = 0; i < ds->fieldCount(); ++i) {
      db::Field *f = ds->field(i);
      if (!f->visible() || f->secret())
        continue;
      columns_.push_back(std::make_unique<DBGridColumn>(this, f->fieldName()));
      DBGridColumn *c = columns_.back().get();
      c->titleFont_ = font();
      c->width_ = fittingWidth(f, f->displayLabel());
    }
  }
  applyColumns();
}

int DBGrid::fittingWidth(const db::Field *field, const QString &title) const {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(font());
  // Example: with 7 pixels per character, a display width of 10 and a bold title 50 pixels wide,
  // the width is max(50, 70, 16) + 8 = 78. Display widths are capped at 40 characters.
  const int perChar = std::max(
      {PrintCharWidth, metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0'))});
  const int chars = field ? std::min(field->displayWidth(), 40) : 0;
  // The title's and the cell's text margins.
  const int margins = 8;
  return std::max({QFontMetrics(bold).horizontalAdvance(title), perChar * chars, 16}) + margins;
}

int DBGrid::sectionOf(const DBGridColumn *c) const {
  db::Field *f = c->field();
  // −1 when the column's field is not found, so the column has no section.
  return f ? model_->columnOf(f) : -1;
}

bool DBGrid::columnShown(int index) const {
  DBGridColumn *c = column(index);
  return c && sectionOf(c) >= 0;
}

DBGridColumn *DBGrid::columnAtSection(int logical) const {
  // The first column whose field name matches the section's field, case-insensitively. A second
  // column on the same field never maps.
  db::Field *f = model_->fieldAt(logical);
  if (!f)
    return nullptr;
  for (const auto &c : columns_)
    if (c->fieldName().compare(f->fieldName(), Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

int DBGrid::columnLeft(int index) const {
  // Frame, indicator, then each earlier column with a field at width + 1, minus the horizontal
  // scroll.
  int x = frameWidth() + indicatorWidth_;
  for (int i = 0; i < index && i < columnCount(); ++i)
    if (column(i)->field()) // a column whose field is missing is not drawn
      x += column(i)->width() + 1;
  return x - horizontalScrollBar()->value();
}

void DBGrid::setMinimumIndicatorWidth(int width) {
  // Never below IndicatorWidth.
  minimumIndicatorWidth_ = std::max(IndicatorWidth, width);
  sizeIndicator();
}

void DBGrid::sizeIndicator() {
  // A closed list shows no numbers: the column keeps its width for the
  // opening that follows (a list is closed and opened again to refresh it),
  // so the table is not laid out twice for nothing.
  if (db::Dataset *ds = dataset(); ds && !ds->active())
    return;
  // The header's own measure of its numbers, with room for the widest.
  const int digits = verticalHeader()->fontMetrics().horizontalAdvance(
      QString::number(std::max(1, model_->rowCount())));
  const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, verticalHeader());
  const int width = std::max(minimumIndicatorWidth_, digits + margins + 2);
  // Unchanged widths return early, so the table is laid out again only when the width really
  // changes.
  if (width == indicatorWidth_)
    return;
  indicatorWidth_ = width;
  verticalHeader()->setFixedWidth(width);
  // The cells start after the new width: the viewport's margin follows now,
  // not at the next resize, or the indicator would cover the first column.
  updateGeometries();
  emit indicatorResized(width);
}

void DBGrid::modelReset() {
  if (defaultColumns_)
    createDefaultColumns();
  else
    applyColumns();
  syncFromDataset();
}

// Columns take visual positions 0, 1, 2... in list order, and every section without a column is
// hidden. Example: columns on C and A, with sections A=0, B=1, C=2, put C first and A second, and
// hide B. A second column on a field already used is skipped.
void DBGrid::applyColumns() {
  applying_ = true;
  QHeaderView *header = horizontalHeader();
  const int sections = model_->columnCount();
  std::vector<bool> used(size_t(std::max(sections, 0)), false);
  int visual = 0;
  for (const auto &c : columns_) {
    const int section = sectionOf(c.get());
    if (section < 0 || used[size_t(section)])
      continue;
    used[size_t(section)] = true;
    header->setSectionHidden(section, false);
    const int from = header->visualIndex(section);
    if (from != visual)
      header->moveSection(from, visual);
    header->resizeSection(section, c->width() + 1);
    ++visual;
  }
  for (int s = 0; s < sections; ++s)
    if (!used[size_t(s)])
      header->setSectionHidden(s, true);
  applying_ = false;
  viewport()->update();
}

void DBGrid::syncFromDataset() {
  // A sync already running, or a model with no current row, leaves the view as it is.
  if (syncing_)
    return;
  const int row = model_->currentRow();
  if (row < 0)
    return;
  syncing_ = true;
  // The current column is kept when it is visible; otherwise the first visual section is used.
  int section = currentIndex().isValid() ? currentIndex().column() : -1;
  if (section < 0 || horizontalHeader()->isSectionHidden(section))
    section = horizontalHeader()->logicalIndex(0);
  if (section >= 0) {
    const QModelIndex target = model_->index(row, section);
    if (target != currentIndex())
      selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  }
  syncing_ = false;
}

void DBGrid::paintEvent(QPaintEvent *event) {
  // paintPass_ counts paints, and painting_ tells prepareCell that a paint is under way. The scope
  // guard clears painting_ even if painting throws.
  ++paintPass_;
  painting_ = true;
  const auto painted = qScopeGuard([this] { painting_ = false; });
  QTableView::paintEvent(event);
  // The lines are drawn after the cells, so they lie on top.
  if (showGrid() && gridStyle() == Qt::NoPen)
    paintGridLines(event->region());
}

// The solid grid lines where QTableView draws them (the bottom line of each
// row and the right line of each column, within the rows and columns, in
// the style's grid colour), as one-pixel fills: the table's own pen strokes
// cost a fifth of a list's paint, the fills next to nothing.
void DBGrid::paintGridLines(const QRegion &region) {
  // The last pixel of the columns and rows, in viewport coordinates, bounds each dirty rectangle
  // so no lines are drawn in the empty area beyond them. Right to left, the columns end at the
  // viewport's left side.
  QHeaderView *rows = verticalHeader();
  QHeaderView *columns = horizontalHeader();
  if (columns->count() == 0 || rows->count() == 0)
    return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QColor colour = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
  const bool rightToLeft = isRightToLeft();
  const int lastX = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
  const int lastY = rows->length() - rows->offset() - 1;
  QPainter painter(viewport());
  for (QRect dirty : region) {
    dirty.setBottom(std::min(dirty.bottom(), lastY));
    if (rightToLeft)
      dirty.setLeft(std::max(dirty.left(), viewport()->width() - lastX));
    else
      dirty.setRight(std::min(dirty.right(), lastX));
    if (!dirty.isValid())
      continue;
    int left = columns->visualIndexAt(dirty.left());
    int right = columns->visualIndexAt(dirty.right());
    if (rightToLeft)
      std::swap(left, right);
    // A visual index of −1 at an edge means that edge lies beyond the sections, so it becomes the
    // first or last section.
    if (left == -1)
      left = 0;
    if (right == -1)
      right = columns->count() - 1;
    int bottom = rows->visualIndexAt(dirty.bottom());
    if (bottom == -1)
      bottom = rows->count() - 1;
    const int top = rows->visualIndexAt(dirty.top());
    if (top == -1 || top > bottom)
      continue;
    // Trailing hidden rows are skipped so the last line lies under the last shown row.
    while (bottom > top && rows->isSectionHidden(rows->logicalIndex(bottom)))
      --bottom;
    for (int visual = top; visual <= bottom; ++visual) {
      const int row = rows->logicalIndex(visual);
      if (rows->isSectionHidden(row))
        continue;
      // Each row's line is its bottom pixel row. Each column's line is its right pixel column, or
      // its left one right to left.
      const int y = rowViewportPosition(row) + rowHeight(row) - 1;
      painter.fillRect(QRect(QPoint(dirty.left(), y), QPoint(dirty.right(), y)), colour);
    }
    for (int visual = left; visual <= right; ++visual) {
      const int column = columns->logicalIndex(visual);
      if (columns->isSectionHidden(column))
        continue;
      int x = columnViewportPosition(column);
      if (!rightToLeft)
        x += columnWidth(column) - 1;
      painter.fillRect(QRect(QPoint(x, dirty.top()), QPoint(x, dirty.bottom())), colour);
    }
  }
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableView::currentChanged(current, previous);
  // Only a move made in the view moves the dataset; a move made by syncing does not.
  if (!syncing_ && current.isValid())
    moveDatasetToRow(current.row(), current.column());
  const int index = selectedIndex();
  // colEnter fires when the grid column changes, not on every cell move.
  if (index != lastColumn_) {
    lastColumn_ = index;
    emit colEnter();
  }
  viewport()->update();
}

// The dataset follows the grid to another row. The record pending on the
// row left (an insert, an edit) is posted when changed and cancelled when
// untouched; a post that fails is shown and the grid goes back to that row.
void DBGrid::moveDatasetToRow(int row, int section) {
  db::Dataset *ds = dataset();
  // Record numbers start at 1, and bookmarkAt takes record − 1. A row of record 0 has no bookmark.
  // Moving to it does nothing while a record is being edited; otherwise it only leaves the record.
  const int record = model_->recordOfRow(row);
  if (!ds || !ds->active() || record < 0 || (record == 0 && ds->isEditing()))
    return;
  const db::Bookmark target = record > 0 ? ds->bookmarkAt(record - 1) : 0;
  const bool pending = ds->isEditing();
  // Staying on the same record with nothing pending changes nothing.
  if (!pending && ds->recNo() == record)
    return;
  syncing_ = true;
  // guarded is false when the block threw.
  const bool moved = vcl::guarded([&] {
    ds->leaveRecord(); // a cancelled insert starts the model afresh
    if (target && ds->bookmark() != target)
      ds->gotoBookmark(target);
  });
  syncing_ = false;
  if (!moved || pending) {
    // Back to the record still pending, or onto the row the user chose,
    // whose place the post or cancel may have moved.
    const int now = model_->currentRow();
    const QModelIndex at = now >= 0 ? model_->index(now, std::max(section, 0)) : QModelIndex();
    if (at.isValid() && at != currentIndex()) {
      syncing_ = true;
      selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
      syncing_ = false;
    }
  }
}

void DBGrid::setReadOnly(bool on) {
  // Read-only turns off the model's editing and every edit trigger. Turning it off again restores
  // the constructor's triggers.
  readOnly_ = on;
  model_->setEditing(!on);
  setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                     : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

int DBGrid::selectedIndex() const {
  // The grid column index of the current section, not the section number; −1 when there is none.
  DBGridColumn *c = currentIndex().isValid() ? columnAtSection(currentIndex().column()) : nullptr;
  return c ? c->index() : -1;
}

void DBGrid::setSelectedIndex(int index) {
  DBGridColumn *c = column(index);
  const int section = c ? sectionOf(c) : -1;
  if (section < 0)
    return;
  // The current row is kept (row 0 when there is none). A column that is not shown changes
  // nothing.
  const int row = std::max(0, currentIndex().row());
  setCurrentIndex(model_->index(row, section));
}

void DBGrid::setMultiSelect(bool on) {
  multiSelect_ = on;
  // Turning it off drops every selected bookmark.
  if (!on)
    selected_.clear();
  viewport()->update();
}

QList<db::Bookmark> DBGrid::selectedBookmarks() const {
  db::Dataset *ds = dataset();
  QList<db::Bookmark> out;
  // Bookmarks the dataset no longer holds are left out.
  for (db::Bookmark b : selected_)
    if (ds && ds->bookmarkValid(b))
      out.append(b);
  return out;
}

bool DBGrid::isSelectedRecord(int recordNumber) const {
  db::Dataset *ds = dataset();
  if (!ds || selected_.isEmpty())
    return false;
  // recordNumber starts at 1, as in moveDatasetToRow.
  return selected_.contains(ds->bookmarkAt(recordNumber - 1));
}

void DBGrid::selectCurrentRecord(bool on) {
  db::Dataset *ds = dataset();
  if (!ds || !ds->active() || ds->isEmpty())
    return;
  const db::Bookmark b = ds->bookmark();
  // Without multi-select, selecting replaces the selection. Deselecting removes every copy of the
  // bookmark.
  if (on && !selected_.contains(b)) {
    if (!multiSelect_)
      selected_.clear();
    selected_.append(b);
  } else if (!on) {
    selected_.removeAll(b);
  }
  viewport()->update();
}

void DBGrid::clearSelectedRecords() {
  selected_.clear();
  viewport()->update();
}

void DBGrid::setDrawCellHook(DrawCellHook hook) {
  drawHook_ = std::move(hook);
  viewport()->update();
}

void DBGrid::prepareCell(const QModelIndex &index, QStyleOptionViewItem &option) const {
  DBGridCell cell;
  cell.column = columnAtSection(index.column());
  cell.recordNumber = model_->recordOfRow(index.row());
  cell.current = index.row() == currentIndex().row();
  cell.paintPass = painting_ ? paintPass_ : 0;
  // A record in selected_ counts as selected, as does the view's own selection. A column colour is
  // used only when the record is not selected, so the highlight shows. paintPass is 0 outside a
  // paint. The hook runs last and can change anything set before it.
  cell.selected = isSelectedRecord(cell.recordNumber) || (option.state & QStyle::State_Selected);
  if (cell.column && cell.column->color().isValid() && !cell.selected)
    option.backgroundBrush = cell.column->color();
  if (drawHook_)
    drawHook_(cell, option);
}

void DBGrid::focusInEvent(QFocusEvent *event) {
  QTableView::focusInEvent(event);
  // Focus moving to or from a popup emits neither enter nor exit.
  if (event->reason() != Qt::PopupFocusReason)
    emit enter();
}

void DBGrid::focusOutEvent(QFocusEvent *event) {
  QTableView::focusOutEvent(event);
  // Focus moving into a child of the grid, such as its editor, is not an exit.
  if (event->reason() != Qt::PopupFocusReason && !isAncestorOf(QApplication::focusWidget()))
    emit exit();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event) {
  // The base handling is not called: a double click moves the current cell and emits dblClick, and
  // it opens no editor.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid())
    setCurrentIndex(index);
  emit dblClick();
  event->accept();
}

} // namespace grid

namespace grid {

int DBGrid::deleteSelectedRecords() {
  db::Dataset *ds = dataset();
  if (!ds || !ds->active())
    return 0;
  // Each selected record's number is read by visiting its bookmark. The records are then deleted
  // from the highest number down. The dataset ends on the position left by the last deletion. The
  // count of deletions is returned.
  std::vector<std::pair<int, db::Bookmark>> rows;
  for (db::Bookmark b : selectedBookmarks()) {
    ds->gotoBookmark(b);
    rows.emplace_back(ds->recNo(), b);
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto &a, const auto &b) { return a.first > b.first; });
  int deleted = 0;
  for (const auto &row : rows) {
    ds->gotoBookmark(row.second);
    ds->deleteRecord();
    selected_.removeAll(row.second);
    ++deleted;
  }
  viewport()->update();
  return deleted;
}

db::Field *DBGrid::selectedField() const {
  DBGridColumn *c = selectedColumn();
  return c ? c->field() : nullptr;
}

bool DBGrid::selectNextColumn() {
  // The next shown column after the current one; false when there is none.
  for (int i = selectedIndex() + 1; i < columnCount(); ++i)
    if (columnShown(i)) {
      setSelectedIndex(i);
      return true;
    }
  return false;
}

QWidget *DBGrid::openEditor() const {
  // The cast relies on the delegate the constructor installs.
  return static_cast<DBGridDelegate *>(itemDelegate())->openEditor();
}

bool DBGrid::editorAccepted() {
  QWidget *editor = openEditor();
  // With no editor open, the text counts as accepted.
  return !editor || EditorTextAccepted(editor);
}

bool DBGrid::cancelRecord() {
  // The editor is reverted before the record is cancelled. Returns false when there is neither an
  // editor nor a pending edit.
  db::Dataset *ds = dataset();
  QWidget *editor = openEditor();
  if (!editor && !(ds && ds->isEditing()))
    return false;
  if (editor)
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  if (ds && ds->isEditing())
    ds->cancel();
  return true;
}

void DBGrid::commitEditor() {
  if (QWidget *editor = openEditor()) {
    commitData(editor);
    // The write may have posted the row, which closed the editor already.
    if (openEditor() == editor)
      closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// The cell being typed in the record now posting is written into it (the
// post under way stores it: the cell posts nothing of its own).
void DBGrid::writeEditorBeforePost() {
  // Only when the view's current row is the record being posted, and the delegate is not already
  // writing that editor.
  if (!currentIndex().isValid() || currentIndex().row() != model_->currentRow() ||
      static_cast<DBGridDelegate *>(itemDelegate())->writingEditor())
    return;
  // postOnEdit is turned off while the editor writes, so the write does not start a second post
  // inside this one; it is then restored.
  const bool posts = model_->postOnEdit();
  model_->setPostOnEdit(false);
  commitEditor();
  model_->setPostOnEdit(posts);
}

void DBGrid::appendRecord() {
  commitEditor(); // the cell being typed belongs to the row it was typed in
  if (db::Dataset *ds = dataset()) {
    // The record being left is posted or cancelled before a new one is appended. The view then
    // moves to the first shown column.
    ds->leaveRecord();
    ds->append();
  }
  for (int i = 0; i < columnCount(); ++i)
    if (columnShown(i)) {
      setSelectedIndex(i);
      break;
    }
}

bool DBGrid::openLookupList() {
  db::Field *f = selectedField();
  if (readOnly() || !f || f->fieldKind() != db::FieldKind::Lookup || !f->lookupDataset() ||
      !currentIndex().isValid())
    return false;
  // The model keeps lookup cells read-only: the editor writes the key field.
  auto *delegate = static_cast<DBGridDelegate *>(itemDelegate());
  // A persistent index follows the cell if rows move while the popup is open.
  const QPersistentModelIndex index = currentIndex();
  openPersistentEditor(index);
  QPointer<QComboBox> combo = delegate->lastLookupEditor;
  // No combo is made when the lookup list could not be read.
  if (!combo)
    return false;
  // Choosing an entry writes the key through the delegate and closes the editor. combo is checked
  // because the combo may be gone by then.
  connect(combo, &QComboBox::activated, this, [this, delegate, combo, index] {
    if (combo && index.isValid())
      delegate->setModelData(combo, model(), index);
    closePersistentEditor(index);
  });
  combo->showPopup();
  return true;
}

void DBGrid::wheelEvent(QWheelEvent *event) {
  // A hook that returns true takes the wheel event; otherwise the table scrolls.
  if (wheelHook_ && wheelHook_(event->angleDelta().y())) {
    event->accept();
    return;
  }
  QTableView::wheelEvent(event);
}

} // namespace grid
