/*
 * Shows a dataset as a grid. A DatasetModel wraps the dataset, a proxy holds the view's sort and
 * filter, and a GridTree with a FilterHeader draws the rows. A filter box and a navigator sit
 * beneath the tree. GridColumn objects are matched to model columns by field name, and
 * applyColumns copies their order, visibility and width into the header. Filter-row texts and
 * builder criteria become filter_, and sort indexes on the columns become the proxy's order; in
 * grid mode the proxy is neither refiltered nor resorted on these changes. The current row is
 * synced both ways: dataset moves go through syncFocusFromDataset, and view moves go through
 * viewCurrentChanged. providerLocked_ and syncing_ keep each direction from echoing back. Layouts
 * are stored to and restored from ini sections.
 */
#include "platform/grid/gridview.h"

#include "platform/db/datasource.h"
#include "platform/db/tablemodel.h"
#include "platform/db/valuetext.h"
#include "platform/grid/editors/celleditors.h"
#include "platform/grid/filterbuilder.h"
#include "platform/grid/gridstyles.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/gridview_p.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace grid {

// ---- GridView -----------------------------------------------------------------

GridView::GridView(QWidget *parent) : QWidget(parent) {
  // The model starts with the view's current editing flag. The proxy sits between it and the tree,
  // so view rows and model rows differ and must be mapped through viewRowOfModelRow and
  // modelRowOfViewRow.
  model_ = new db::DatasetModel(this);
  model_->setEditing(editing_);
  model_->setAllFields(true);
  model_->setShowInsertRow(true);
  model_->setPostOnEdit(false);
  proxy_ = new GridProxy(this);
  proxy_->setSourceModel(model_);

  tree_ = new GridTree(this);
  // The filter header replaces the tree's own header before the model is set, so its sections are
  // created for the proxy's columns.
  header_ = new FilterHeader(this, tree_);
  tree_->setHeader(header_);
  tree_->setModel(proxy_);
  header_->setSectionsClickable(true); // the tree made it unclickable without its own sorting
  delegate_ = new GridDelegate(this);
  tree_->setItemDelegate(delegate_);
  // The tree's key presses and the viewport's resizes both pass through eventFilter; resizes refit
  // the columns when auto width is on.
  tree_->installEventFilter(this);
  tree_->viewport()->installEventFilter(this); // auto width follows the viewport's size

  filterBox_ = new QWidget(this);
  auto *boxLayout = new QHBoxLayout(filterBox_);
  boxLayout->setContentsMargins(4, 2, 4, 2);
  auto *clear = new QToolButton(filterBox_);
  clear->setObjectName(QStringLiteral("FilterClear"));
  clear->setText(QStringLiteral("X"));
  clear->setAutoRaise(true);
  filterBoxLabel_ = new ElidedLabel(filterBox_);
  filterBoxLabel_->setObjectName(QStringLiteral("FilterText"));
  // The caption is read once here, so a later setGridText for Customize does not relabel an
  // existing view.
  auto *customize = new QPushButton(gridText(GridText::Customize), filterBox_);
  customize->setObjectName(QStringLiteral("FilterCustomize"));
  customize->setFlat(true);
  boxLayout->addWidget(clear);
  boxLayout->addWidget(filterBoxLabel_, 1);
  boxLayout->addWidget(customize);
  connect(clear, &QToolButton::clicked, this, &GridView::clearFilter);
  connect(customize, &QPushButton::clicked, this, vcl::guard([this] { showFilterBuilder(); }));

  navigator_ = new QWidget(this);
  auto *navLayout = new QHBoxLayout(navigator_);
  navLayout->setContentsMargins(2, 2, 2, 2);
  // One table drives all navigator buttons: object name, caption and the dataset action run on
  // click.
  struct NavButton {
    const char *name, *text;
    void (*run)(db::Dataset *);
  };
  static const NavButton buttons[] = {
      {"NavFirst", "|<", [](db::Dataset *d) { d->first(); }},
      {"NavPrior", "<", [](db::Dataset *d) { d->prior(); }},
      {"NavNext", ">", [](db::Dataset *d) { d->next(); }},
      {"NavLast", ">|", [](db::Dataset *d) { d->last(); }},
      {"NavInsert", "+", [](db::Dataset *d) { d->insert(); }},
      {"NavDelete", "-", [](db::Dataset *d) { d->deleteRecord(); }},
      {"NavPost", "\u2713", [](db::Dataset *d) { d->post(); }},
      {"NavCancel", "\u2717", [](db::Dataset *d) { d->cancel(); }},
  };
  for (const NavButton &b : buttons) {
    auto *button = new QToolButton(navigator_);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(QString::fromUtf8(b.text));
    button->setAutoRaise(true);
    navLayout->addWidget(button);
    // The function pointer is copied out of the entry so the lambda captures the action by value.
    auto run = b.run;
    connect(button, &QToolButton::clicked, this, vcl::guard([this, run] {
              // A click with no dataset, or an inactive one, does nothing.
              if (db::Dataset *ds = dataset(); ds && ds->active())
                run(ds);
            }));
  }
  navLayout->addStretch();
  // The navigator starts hidden until setNavigatorVisible turns it on.
  navigator_->hide();

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Only the tree stretches; the filter box and navigator keep their own heights beneath it.
  layout->addWidget(tree_, 1);
  layout->addWidget(filterBox_);
  layout->addWidget(navigator_);

  connect(model_, &QAbstractItemModel::modelReset, this, &GridView::modelReset);
  connect(model_, &db::DatasetModel::currentRecordMoved, this, &GridView::syncFocusFromDataset);
  // The cell being typed in the record now posting goes into the post.
  connect(model_, &db::DatasetModel::recordAboutToPost, this, [this] {
    // The open editor is committed only when the focused view row maps to the record being posted
    // and the delegate is not already in the middle of writing one.
    const QModelIndex current = tree_->currentIndex();
    if (current.isValid() && modelRowOfViewRow(current.row()) == model_->currentRow() &&
        !delegate_->writingEditor())
      postEditor();
  });
  // The proxy puts rows it is given later at its end: it is rebuilt in
  // the source's (or the sort's) order.
  auto rowsMoved = [this] {
    proxy_->resort();
    syncFocusFromDataset();
  };
  // Both insertions and removals resort the proxy and then put focus back on the dataset's current
  // row, since the view row of that record may have changed.
  connect(model_, &QAbstractItemModel::rowsInserted, this, rowsMoved);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
  connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
    // Shift held on the click adds the column to the existing multi-column sort instead of
    // replacing it; see headerClicked.
    if (GridColumn *c = columnAtSection(logical))
      headerClicked(c, header_->lastClickModifiers().testFlag(Qt::ShiftModifier));
  });
  connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    // A width the user sets is kept, also while the columns fill the view
    // (the fit then shares the room by the widths kept).
    if (applyingColumns_ || fitting_)
      return;
    if (GridColumn *c = columnAtSection(logical))
      c->width_ = size;
  });
  connect(header_, &QHeaderView::sectionMoved, this, [this] {
    if (applyingColumns_)
      return;
    // The user dragged a column: the view's order follows the header's.
    std::stable_sort(columns_.begin(), columns_.end(), [this](GridColumn *a, GridColumn *b) {
      // Columns are ordered by the header's visual position of their model column. A column with
      // no model column gets position -1 and moves to the front, and the stable sort keeps such
      // columns in their existing relative order.
      return header_->visualIndex(modelColumnOf(a->fieldName())) <
             header_->visualIndex(modelColumnOf(b->fieldName()));
    });
    emit columnsChanged();
  });
  connect(header_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    // When no column matches the clicked spot, the menu is shown without its per-column entries.
    showHeaderMenu(columnAtSection(header_->logicalIndexAt(pos)), header_->mapToGlobal(pos));
  });
  connect(tree_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    // The row reported is the view row, not the model row.
    emit cellDoubleClicked(index.row(), columnAtSection(index.column()));
  });
  updateFilterBox();
}

GridView::~GridView() {
  // The tree calls back into the view while it is torn down: it goes first,
  // while the columns still exist.
  disconnect(model_, nullptr, this, nullptr);
  // The tree's viewport, header and filter edits die after the tree is no
  // scroll area any more: the view's filter must not look at their last events.
  tearingDown_ = true;
  // The tree is deleted here, before the QObject children, so its callbacks during teardown still
  // find the columns; tree_ is then nulled for eventFilter's check.
  delete tree_;
  tree_ = nullptr;
}

db::DataSource *GridView::dataSource() const { return source_; }

void GridView::setDataSource(db::DataSource *source) {
  // The source is kept for dataSource(); the model reads the dataset from it.
  source_ = source;
  model_->setDataSource(source);
}

db::Dataset *GridView::dataset() const { return model_->dataset(); }

QTreeView *GridView::treeView() const { return tree_; }

// ---- columns --------------------------------------------------------------------

GridColumn *GridView::column(int index) const {
  // Out-of-range indexes, negative ones included, give null rather than failing.
  return index >= 0 && index < columnCount() ? columns_[index] : nullptr;
}

GridColumn *GridView::columnByFieldName(const QString &fieldName) const {
  // The field name is matched case-insensitively, and the first match wins.
  for (GridColumn *c : columns_)
    if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
      return c;
  return nullptr;
}

GridColumn *GridView::createColumn(const QString &fieldName) {
  // A secret field of an active dataset never gets a column; null is returned.
  if (db::Dataset *ds = dataset(); ds && ds->active())
    if (db::Field *f = ds->findField(fieldName); f && f->secret())
      return nullptr;
  // Asking twice for the same field returns the existing column, so columns_ never holds two
  // columns for one field.
  if (GridColumn *existing = columnByFieldName(fieldName))
    return existing;
  auto *column = new GridColumn(this, fieldName);
  if (db::Field *f = column->field()) {
    column->visible_ = f->visible();
    // Example: a display width of 10 characters at an average of 7 px gives 10*7+12 = 82 px. The
    // result is held between 40 and 400.
    if (f->displayWidth() > 0)
      column->width_ =
          std::clamp(f->displayWidth() * fontMetrics().averageCharWidth() + 12, 40, 400);
    // A lookup or calculated field takes the view's style for that kind, when one is set, as its
    // content style.
    if (f->fieldKind() == db::FieldKind::Lookup && lookupStyle_)
      column->contentStyle_ = lookupStyle_;
    else if (f->fieldKind() == db::FieldKind::Calculated && calculatedStyle_)
      column->contentStyle_ = calculatedStyle_;
  }
  columns_.push_back(column);
  // Each creation reapplies the whole header layout and rebuilds the filter editors, so adding
  // many columns this way costs one full pass per column.
  applyColumns();
  rebuildFilterEditors();
  emit columnsChanged();
  return column;
}

void GridView::removeColumn(GridColumn *column) {
  const auto it = std::find(columns_.begin(), columns_.end(), column);
  if (it == columns_.end())
    return;
  columns_.erase(it);
  // The column's filter-row text is dropped under its upper-cased key.
  filterTexts_.remove(column->fieldName().toUpper());
  const bool wasSorted = column->sorted();
  // deleteLater frees the column only once control returns to the event loop.
  column->deleteLater();
  column->view_ = this;
  // Sort indexes are renumbered without gaps. Example: sorted A=0, B=1, C=2 with B removed gives
  // A=0, C=1.
  if (wasSorted) {
    column->sortIndex_ = -1;
    int i = 0;
    for (GridColumn *c : columns_)
      if (c->sorted())
        c->sortIndex_ = i++;
  }
  applyColumns();
  rebuildFilterEditors();
  emit columnsChanged();
}

void GridView::clearColumns() {
  // Columns are freed later through the event loop, and every filter-row text goes with them.
  for (GridColumn *c : columns_)
    c->deleteLater();
  columns_.clear();
  filterTexts_.clear();
  applyColumns();
  rebuildFilterEditors();
  emit columnsChanged();
}

// Without an active dataset, no columns are made.
void GridView::createAllColumns() {
  db::Dataset *ds = dataset();
  if (!ds || !ds->active())
    return;
  for (int i = 0; i < ds->fieldCount(); ++i)
    if (!ds->field(i)->secret())
      createColumn(ds->field(i)->fieldName());
}

QList<GridColumn *> GridView::visibleColumns() const {
  QList<GridColumn *> shown;
  // Order is that of columns_. A visible column whose field is missing from the active dataset is
  // left out.
  for (GridColumn *c : columns_)
    if (c->visible() && modelColumnOf(c->fieldName()) >= 0)
      shown << c;
  return shown;
}

int GridView::modelColumnOf(const QString &fieldName) const {
  // Returns -1 without an active dataset, and this -1 is what most column lookups turn into
  // "nothing to do".
  db::Dataset *ds = dataset();
  if (!ds || !ds->active())
    return -1;
  return model_->columnOf(ds->findField(fieldName));
}

GridColumn *GridView::columnAtSection(int logical) const {
  // Maps a header section to its column through the field the model shows there; null when no
  // column has that field.
  const db::Field *f = model_->fieldAt(logical);
  return f ? columnByFieldName(f->fieldName()) : nullptr;
}

QVariant GridView::rowValue(int modelRow, const QString &fieldName) const {
  const int c = modelColumnOf(fieldName);
  return c >= 0 ? model_->valueAt(modelRow, c) : QVariant();
}

int GridView::viewRowOfModelRow(int modelRow) const {
  // Negative rows give -1 directly, so "no current row" passes through both mappings.
  if (modelRow < 0)
    return -1;
  return proxy_->mapFromSource(model_->index(modelRow, 0)).row();
}

int GridView::modelRowOfViewRow(int viewRow) const {
  if (viewRow < 0)
    return -1;
  return proxy_->mapToSource(proxy_->index(viewRow, 0)).row();
}

// Walks columns_ in order and moves each column's section to the next visual slot, so the header
// order follows columns_. Example: with 3 sections and columns [C on logical 2, A on logical 0], C
// goes to visual 0 and A to visual 1, and section 1, which has no column, is hidden.
void GridView::applyColumns() {
  // While set, the header's resize and move signals do not write back into the columns.
  applyingColumns_ = true;
  const int sections = header_->count();
  // Checked before changes: it shows whether every section was hidden on entry.
  const bool noneShown = header_->hiddenSectionCount() == sections;
  std::vector<char> shown(static_cast<size_t>(sections), 0);
  int visual = 0;
  for (GridColumn *c : columns_) {
    const int logical = modelColumnOf(c->fieldName());
    if (logical < 0)
      continue;
    shown[logical] = c->visible() ? 1 : 0;
    header_->setSectionHidden(logical, !c->visible());
    const int from = header_->visualIndex(logical);
    if (from != visual)
      header_->moveSection(from, visual);
    ++visual;
    // The stored width is applied even to hidden sections, so showing one later restores its
    // width.
    header_->resizeSection(logical, c->width());
  }
  for (int logical = 0; logical < sections; ++logical)
    if (!shown[logical])
      header_->setSectionHidden(logical, true);
  applyingColumns_ = false;
  // The tree is told to lay out its rows again only when this call brings sections back from none
  // shown.
  if (noneShown && header_->hiddenSectionCount() < sections)
    tree_->relayoutRows();
  // The fit runs after the widths are applied, so it shares out the view by the kept widths.
  if (columnAutoWidth_)
    fitColumnsToWidth();
  header_->viewport()->update();
}

void GridView::modelReset() {
  // A field that became a secret loses its column.
  std::erase_if(columns_, [](GridColumn *c) {
    const db::Field *f = c->field();
    if (f && f->secret()) {
      c->deleteLater();
      return true;
    }
    return false;
  });
  // Auto creation only fills an empty column list; existing columns survive a reset. The columns
  // are added directly, without createColumn's per-column reapply, and columnsChanged is emitted
  // once.
  if (autoCreateColumns_ && columns_.empty())
    if (db::Dataset *ds = dataset(); ds && ds->active()) {
      for (int i = 0; i < ds->fieldCount(); ++i)
        if (!ds->field(i)->secret()) {
          auto *column = new GridColumn(this, ds->field(i)->fieldName());
          columns_.push_back(column);
        }
      for (GridColumn *c : columns_)
        if (db::Field *f = c->field()) {
          c->visible_ = f->visible();
          if (f->fieldKind() == db::FieldKind::Lookup && lookupStyle_)
            c->contentStyle_ = lookupStyle_;
          else if (f->fieldKind() == db::FieldKind::Calculated && calculatedStyle_)
            c->contentStyle_ = calculatedStyle_;
        }
      emit columnsChanged();
    }
  applyColumns();
  rebuildFilterEditors();
  // Grid mode skips the resort; the focus is still brought back to the dataset's row.
  if (!gridMode_)
    proxy_->resort();
  syncFocusFromDataset();
}

void GridView::rebuildFilterEditors() {
  // Editors are only rebuilt while the filter row is visible.
  if (header_->filterRowVisible())
    header_->rebuildEditors();
}

void GridView::updateFilterEditors() {
  const QList<GridColumn *> shown = visibleColumns();
  for (int logical = 0; logical < header_->count(); ++logical) {
    if (auto *line = qobject_cast<QLineEdit *>(header_->editorAt(logical))) {
      GridColumn *c = columnAtSection(logical);
      // Only the first visible column's editor shows the info text as a placeholder; every editor
      // carries it as a tooltip.
      line->setPlaceholderText(!shown.isEmpty() && c == shown.first() ? filterRowInfoText_
                                                                      : QString());
      line->setToolTip(filterRowInfoText_);
    }
  }
}

// ---- options --------------------------------------------------------------------

void GridView::setGridMode(bool on) {
  // Switching the mode either way resorts the proxy and refocuses the dataset's current record.
  if (gridMode_ == on)
    return;
  gridMode_ = on;
  proxy_->resort();
  syncFocusFromDataset();
}

bool GridView::filterRowVisible() const { return header_->filterRowVisible(); }

void GridView::setFilterRowVisible(bool on) { header_->setFilterRowVisible(on); }

void GridView::setFilterRowInfoText(const QString &text) {
  filterRowInfoText_ = text;
  updateFilterEditors();
}

// The flag always changes, but the rows are refiltered at once only outside grid mode.
void GridView::setCaseInsensitiveFilter(bool on) {
  caseInsensitive_ = on;
  if (!gridMode_)
    proxy_->refilter();
}

void GridView::setEditing(bool on) {
  editing_ = on;
  model_->setEditing(on);
  // With editing on, a double-click, the edit key or any typed key opens a cell editor.
  tree_->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void GridView::setMultiSelect(bool on) {
  multiSelect_ = on;
  // Extended selection allows several rows; single mode keeps at most one.
  tree_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::SingleSelection);
}

void GridView::setColumnAutoWidth(bool on) {
  columnAutoWidth_ = on;
  // The last section no longer stretches on its own, so the fit alone decides its width.
  header_->setStretchLastSection(false);
  applyColumns();
}

// isHidden is used so the answer does not depend on whether the view's parent is shown.
bool GridView::navigatorVisible() const { return !navigator_->isHidden(); }

void GridView::setNavigatorVisible(bool on) { navigator_->setVisible(on); }

void GridView::setEmptyText(const QString &text) {
  emptyText_ = text;
  // Repainted so the empty-list text drawn by the tree appears or changes at once.
  tree_->viewport()->update();
}

void GridView::setFilterBoxVisible(FilterBoxVisible when) {
  filterBoxVisible_ = when;
  updateFilterBox();
}

// Shares the viewport width among the visible columns in proportion to their kept widths. Example:
// widths 100 and 300 with 800 px of room give 100*800/400 = 200 for the first column, and the last
// takes the rest, 800-200 = 600. The product is computed in 64 bits so it cannot overflow int.
void GridView::fitColumnsToWidth() {
  const QList<GridColumn *> shown = visibleColumns();
  if (shown.isEmpty())
    return;
  int total = 0;
  for (GridColumn *c : shown)
    total += c->width();
  const int room = tree_->viewport()->width();
  // Nothing is fitted before the viewport has a width or when every kept width is zero.
  if (total <= 0 || room <= 0)
    return;
  // Set so the resize signal does not store the fitted widths as the user's widths.
  fitting_ = true;
  int used = 0;
  for (int i = 0; i < shown.size(); ++i) {
    const int logical = modelColumnOf(shown[i]->fieldName());
    const int w = i + 1 == shown.size()
                      ? room - used
                      : static_cast<int>(static_cast<qint64>(shown[i]->width()) * room / total);
    // Each section is at least 10 px; the last column's share still counts the clamped widths used
    // before it.
    header_->resizeSection(logical, std::max(w, 10));
    used += std::max(w, 10);
  }
  fitting_ = false;
}

// ---- filter -----------------------------------------------------------------------

bool GridView::parseValue(GridColumn *column, const QString &text, QVariant &value) const {
  // A null column parses with no field.
  return ParseCellText(column ? column->field() : nullptr, text, value);
}

// Builds one filter condition from a filter-row text. A text field edited as typed text gives a
// Like condition on the raw text, and a lookup field gives Equal on the shown text. Any other
// field must parse to a value; false means the text is not a value of that column.
bool GridView::filterItemFor(GridColumn *column, const QString &text, FilterItem &item) const {
  if (!column)
    return false;
  const db::Field *f = column->field();
  const EditorKind kind = column->filterEditorKind();
  item = FilterItem();
  item.fieldName = column->fieldName();
  const bool typedText = kind == EditorKind::Text || kind == EditorKind::Mask ||
                         kind == EditorKind::Memo || kind == EditorKind::ButtonEdit;
  if (f && isTextField(f) && typedText) {
    item.op = FilterOperator::Like;
    item.value = text;
    return true;
  }
  item.op = FilterOperator::Equal;
  if (f && f->fieldKind() == db::FieldKind::Lookup) {
    item.value = text; // the lookup list gives the shown value
    return true;
  }
  return parseValue(column, text, item.value);
}

QString GridView::filterRowText(GridColumn *column) const {
  // Filter texts are keyed by upper-cased field name, so they match columns case-insensitively.
  return column ? filterTexts_.value(column->fieldName().toUpper()) : QString();
}

void GridView::setFilterRowText(GridColumn *column, const QString &text) {
  if (!column)
    return;
  filterTexts_.insert(column->fieldName().toUpper(), text);
  if (QWidget *editor = header_->editorAt(modelColumnOf(column->fieldName()))) {
    // Signals are blocked while the text is set, so the editor's own change handler does not apply
    // the filter a second time.
    const QSignalBlocker block(editor);
    setFilterEditorText(editor, text);
  }
  if (filterApplyImmediately_)
    applyFilterRow();
}

// Starts from the current filter_, so conditions set elsewhere, such as by the builder on other
// fields, are kept. For each column with a stored text: a blank text removes its condition, an
// unparsable one keeps the old condition, and a parsed one replaces it.
void GridView::applyFilterRow() {
  if (tearingDown_)
    return; // an edited box losing its focus as the view is freed
  FilterList criteria = filter_;
  for (GridColumn *c : columns_) {
    const QString key = c->fieldName().toUpper();
    if (!filterTexts_.contains(key))
      continue;
    const QString text = filterTexts_.value(key);
    if (text.trimmed().isEmpty()) {
      criteria.removeField(c->fieldName());
      continue;
    }
    FilterItem item;
    if (!filterItemFor(c, text, item)) {
      // Not a value of the column: the old condition stays, and a number
      // column says so once for the text (Enter and leaving both apply).
      const db::Field *f = c->field();
      // A numeric column warns once per refused text. Example: typing "12a" warns; pressing Enter
      // on "12a" again does not; changing it to "12b" warns again.
      if (f && db::isNumericType(f->dataType()) && refusedFilterTexts_.value(key) != text) {
        refusedFilterTexts_.insert(key, text);
        vcl::showMessage(db::NotANumberMessage + text);
      }
      continue;
    }
    // A valid text clears the refused memory, so a later return to a bad text warns again.
    refusedFilterTexts_.remove(key);
    criteria.removeField(c->fieldName());
    criteria.items.push_back(item);
  }
  // Nothing is applied or emitted when the resulting criteria text is unchanged.
  if (criteria.text() == filter_.text())
    return;
  applyCriteria(criteria);
}

void GridView::applyCriteria(const FilterList &criteria) {
  // Listeners see the new criteria and their text before filter_ takes them.
  emit filterBeforeChange(criteria, criteria.text());
  filter_ = criteria;
  // In grid mode the proxy is not refiltered; only the filter box and the signal follow the
  // change.
  if (!gridMode_) {
    proxy_->refilter();
    syncFocusFromDataset();
  }
  updateFilterBox();
  emit filterChanged();
}

void GridView::setFilter(const FilterList &criteria) {
  // The filter-row texts are rebuilt from the Like and Equal items only. List and null items, and
  // any other operator, stay in the criteria without a filter-row text.
  filterTexts_.clear();
  for (const FilterItem &i : criteria.items) {
    if (i.isList() || i.isNullValue())
      continue;
    GridColumn *c = columnByFieldName(i.fieldName);
    const bool likeItem = i.op == FilterOperator::Like;
    const bool equalItem = i.op == FilterOperator::Equal;
    if (c && (likeItem || equalItem)) {
      const QVariant v = i.value;
      // Doubles go through FloatToStr and date-times keep only their date, so the texts read back
      // the way a user would type them.
      QString text = v.typeId() == QMetaType::Double ? vcl::FloatToStr(v.toDouble()) : v.toString();
      if (v.typeId() == QMetaType::QDateTime)
        text = vcl::DateToStr(v.toDateTime().date());
      filterTexts_.insert(i.fieldName.toUpper(), text);
    }
  }
  rebuildFilterEditors();
  applyCriteria(criteria);
}

void GridView::clearFilter() {
  // Clearing an empty filter with no filter texts does nothing and emits nothing.
  if (filter_.isEmpty() && filterTexts_.isEmpty())
    return;
  // The new empty list keeps the current AND/OR operator.
  setFilter(FilterList(filter_.boolOperator));
}

QString GridView::filterBoxText() const {
  const QString text = filter_.text();
  return text.isEmpty() ? gridText(GridText::FilterIsEmpty) : text;
}

QSize ElidedLabel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  // The label can shrink to four ellipsis widths plus its margins, which lets a long filter text
  // be elided rather than widen the view.
  return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4 + m.left() + m.right(),
          fontMetrics().height() + m.top() + m.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect area = contentsRect();
  // The text is cut on the right to fit the current width at each paint.
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(area, int(alignment()) | Qt::TextSingleLine, shown);
}

void GridView::updateFilterBox() {
  filterBoxLabel_->setText(filterBoxText());
  filterBoxLabel_->setToolTip(filterBoxLabel_->text());
  // Always shows the box; NonEmpty shows it only while a filter is set; any other value hides it.
  const bool show = filterBoxVisible_ == FilterBoxVisible::Always ||
                    (filterBoxVisible_ == FilterBoxVisible::NonEmpty && !filter_.isEmpty());
  filterBox_->setVisible(show);
  // The background is changed only when the FilterBox style has a valid colour; otherwise a colour
  // applied earlier stays.
  if (styleSheet_ && styleSheet_->FilterBox && styleSheet_->FilterBox->Color().isValid()) {
    QPalette p = filterBox_->palette();
    p.setColor(QPalette::Window, styleSheet_->FilterBox->Color());
    filterBox_->setAutoFillBackground(true);
    filterBox_->setPalette(p);
  }
}

bool GridView::showFilterBuilder() {
  // The dialog starts from the current filter; cancelling leaves everything as it was.
  FilterBuilderDialog dialog(this, filter_, this);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  setFilter(dialog.criteria());
  return true;
}

// ---- sorting ----------------------------------------------------------------------

QList<SortEntry> GridView::sorting() const {
  // Sorted columns are listed by sort index, giving the order of the sort keys.
  std::vector<GridColumn *> sorted;
  for (GridColumn *c : columns_)
    if (c->sorted())
      sorted.push_back(c);
  std::sort(sorted.begin(), sorted.end(),
            [](GridColumn *a, GridColumn *b) { return a->sortIndex() < b->sortIndex(); });
  QList<SortEntry> out;
  for (GridColumn *c : sorted)
    out << SortEntry{c->fieldName(), c->sortOrder()};
  return out;
}

void GridView::setColumnSort(GridColumn *column, Qt::SortOrder order, bool adding) {
  if (!column)
    return;
  // Without adding, this column becomes the only sort key, at index 0.
  if (!adding) {
    for (GridColumn *c : columns_)
      if (c != column)
        c->sortIndex_ = -1;
    column->sortIndex_ = 0;
  } else if (!column->sorted()) {
    column->sortIndex_ = static_cast<int>(sorting().size());
  }
  column->sortOrder_ = order;
  // sortingChanged is emitted even in grid mode, where the proxy is not resorted.
  if (!gridMode_) {
    proxy_->resort();
    syncFocusFromDataset();
  }
  header_->viewport()->update();
  emit sortingChanged(sorting());
}

void GridView::clearSorting() {
  bool any = false;
  for (GridColumn *c : columns_) {
    // Every index is reset; the resort and signal happen only if some column was sorted.
    any = any || c->sorted();
    c->sortIndex_ = -1;
  }
  if (!any)
    return;
  if (!gridMode_)
    proxy_->resort();
  header_->viewport()->update();
  emit sortingChanged({});
}

void GridView::headerClicked(GridColumn *column, bool shift) {
  if (!column)
    return;
  const QList<SortEntry> now = sorting();
  const bool only = now.size() == 1 && column->sorted();
  // A sorted column flips its order when Shift is held or when it is the only key. Otherwise the
  // column sorts ascending: it is added to the sort with Shift held, and becomes the only key
  // without it. Example: with A and B both sorted, a plain click on B makes B the only key,
  // ascending.
  if (column->sorted() && (shift || only))
    setColumnSort(
        column,
        column->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder, true);
  else
    setColumnSort(column, Qt::AscendingOrder, shift);
}

// ---- focus and sync ------------------------------------------------------------------

int GridView::rowCount() const { return proxy_->rowCount(); }

// A view row, in the proxy's order.
int GridView::focusedRowIndex() const {
  const QModelIndex current = tree_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Out-of-range rows are ignored.
void GridView::setFocusedRowIndex(int row) {
  if (row < 0 || row >= rowCount())
    return;
  const QModelIndex current = tree_->currentIndex();
  // The current column is kept. Without one, the first visible column is used, or section 0 when
  // none is visible or it has no model column.
  int column = current.isValid() ? current.column() : -1;
  if (column < 0) {
    const QList<GridColumn *> shown = visibleColumns();
    column = shown.isEmpty() ? 0 : modelColumnOf(shown.first()->fieldName());
  }
  // A selection of several rows stays; otherwise the focused row is the selected one.
  const bool keep = multiSelect_ && tree_->selectionModel()->selectedRows().size() > 1;
  tree_->selectionModel()->setCurrentIndex(proxy_->index(row, std::max(column, 0)),
                                           keep ? QItemSelectionModel::NoUpdate
                                                : QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

// The column of the current cell, or null when there is no current cell or it shows no column.
GridColumn *GridView::focusedColumn() const {
  const QModelIndex current = tree_->currentIndex();
  return current.isValid() ? columnAtSection(current.column()) : nullptr;
}

void GridView::setFocusedColumn(GridColumn *column) {
  // A null column or one without a model column does nothing.
  const int logical = column ? modelColumnOf(column->fieldName()) : -1;
  if (logical < 0)
    return;
  // Without a focused row, row 0 is used; an empty view does nothing.
  const int row = std::max(focusedRowIndex(), 0);
  if (row >= rowCount())
    return;
  // Only the current cell moves; the selection is left unchanged.
  tree_->selectionModel()->setCurrentIndex(proxy_->index(row, logical),
                                           QItemSelectionModel::NoUpdate);
}

bool GridView::filterRowFocused() const {
  QWidget *focus = QApplication::focusWidget();
  // True when the focus widget is one of the header's filter editors.
  return focus && header_->editorSection(focus) >= 0;
}

void GridView::focusFilterRow(GridColumn *column) {
  if (!filterRowVisible())
    return;
  if (!column) {
    const QList<GridColumn *> shown = visibleColumns();
    if (shown.isEmpty())
      return;
    // Without a column, the first visible column's editor takes the focus.
    column = shown.first();
  }
  if (QWidget *editor = header_->editorAt(modelColumnOf(column->fieldName())))
    editor->setFocus(Qt::OtherFocusReason);
}

void GridView::showEditor() {
  if (filterRowFocused())
    return; // the filter-row editor is already open
  const QModelIndex current = tree_->currentIndex();
  // Opens the current cell's editor only when editing is on.
  if (current.isValid() && editing_)
    tree_->edit(current);
}

bool GridView::editorOpen() const { return tree_->editorOpen(); }

void GridView::postEditor() {
  if (!tree_->editorOpen())
    return;
  // The editor open, wherever the current cell went meanwhile.
  if (QWidget *editor = delegate_->openEditor()) {
    emit delegate_->commitData(editor);
    // The write may have posted the row, which closed the editor already.
    if (delegate_->openEditor() == editor)
      emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// Moves the view's focus to the dataset's current record. providerLocked_ stops this while the
// view itself is moving the dataset, so that move does not bounce back. syncing_ tells
// viewCurrentChanged not to push the new row back into the dataset.
void GridView::syncFocusFromDataset() {
  if (providerLocked_)
    return;
  const int modelRow = model_->currentRow();
  const int viewRow = viewRowOfModelRow(modelRow);
  // Records not shown in the view, and rows already focused, change nothing.
  if (viewRow < 0 || viewRow == focusedRowIndex())
    return;
  syncing_ = true;
  const int before = focusedRowIndex();
  setFocusedRowIndex(viewRow);
  syncing_ = false;
  emit focusedRecordChanged(before, viewRow);
}

void GridView::viewCurrentChanged(const QModelIndex &current, const QModelIndex &previous) {
  // The focused-item signal fires when the column changes or when there was no previous cell.
  if (current.column() != previous.column() || !previous.isValid())
    emit focusedItemChanged(columnAtSection(previous.column()), columnAtSection(current.column()));
  // Focus moves made by syncFocusFromDataset, and moves within the same row, stop here.
  if (syncing_ || current.row() == previous.row())
    return;
  db::Dataset *ds = dataset();
  if (ds && ds->active() && current.isValid()) {
    providerLocked_ = true;
    try {
      const int modelRow = modelRowOfViewRow(current.row());
      // A record of 0 leaves the dataset where it is.
      if (model_->recordOfRow(modelRow) != 0) {
        // A pending edit or insert is posted first (an untouched one is
        // cancelled); the record numbers are those after it.
        ds->leaveRecord();
        // Read again because leaving the record may have posted or cancelled a row, which
        // renumbers the records.
        const int record = model_->recordOfRow(modelRow);
        if (record > 0 && record != ds->recNo())
          ds->setRecNo(record);
      }
    } catch (const std::exception &e) {
      // A failed move unlocks, shows the error and puts the focus back on the dataset's actual
      // row.
      providerLocked_ = false;
      vcl::showException(e);
      syncFocusFromDataset();
      return;
    }
    providerLocked_ = false;
  }
  emit focusedRecordChanged(previous.row(), current.row());
}

// Puts the dataset into edit on a model row's record. A negative record or no active dataset gives
// false. Record 0 is editable only while the dataset is inserting. Otherwise the dataset moves to
// the record if needed and enters Edit, with focus sync locked; on failure the lock is released
// and the error passes on.
bool GridView::beginCellEdit(int modelRow) {
  db::Dataset *ds = dataset();
  const int record = model_->recordOfRow(modelRow);
  if (!ds || !ds->active() || record < 0)
    return false;
  if (record == 0)
    return ds->state() == db::DatasetState::Insert;
  if (ds->state() != db::DatasetState::Edit || ds->recNo() != record) {
    providerLocked_ = true;
    try {
      if (ds->recNo() != record)
        ds->setRecNo(record);
      ds->edit();
    } catch (...) {
      providerLocked_ = false;
      throw;
    }
    providerLocked_ = false;
  }
  return true;
}

bool GridView::handleViewKey(QKeyEvent *event) {
  db::Dataset *ds = dataset();
  const bool open = ds && ds->active();
  auto run = [&] {
    // Escape cancels a pending edit or insert before the tree sees the key.
    if (event->key() == Qt::Key_Escape && open &&
        (ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert)) {
      ds->cancel();
      return true;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && inserting_ &&
        open) {
      ds->insert();
      return true;
    }
    // Down on the last view row in Browse appends a record when appending is allowed.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && appending_ &&
        open && focusedRowIndex() == rowCount() - 1 && ds->state() == db::DatasetState::Browse) {
      ds->append();
      return true;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier && deleting_ &&
        open) {
      // Ctrl+Delete is consumed even when the user answers No.
      if (vcl::messageDlg(gridText(GridText::DeleteRecordQuestion), vcl::MessageType::Confirmation,
                          vcl::mbYes | vcl::mbNo) == vcl::mrYes)
        deleteSelection();
      return true;
    }
    if (event->matches(QKeySequence::Copy)) {
      copyToClipboard();
      return true;
    }
    return false;
  };
  bool handled = false;
  // When guarded reports failure the key still counts as handled, so the tree does not act on it
  // too.
  if (!vcl::guarded([&] { handled = run(); }))
    return true;
  return handled;
}

bool GridView::editorKey(GridColumn *column, QKeyEvent *event) {
  bool consumed = false;
  // Handlers set consumed through the pointer; false lets the key go on.
  emit editKeyDown(column, event, &consumed);
  return consumed;
}

bool GridView::eventFilter(QObject *watched, QEvent *event) {
  // Once teardown has started, no events are examined.
  if (tearingDown_)
    return false;
  if (tree_ && watched == tree_->viewport() && event->type() == QEvent::Resize && columnAutoWidth_)
    fitColumnsToWidth();
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // A key press counts only when it comes from a filter-row editor.
    const int section = header_->editorSection(watched);
    if (section >= 0) {
      if (editorKey(columnAtSection(section), key))
        return true;
      // Down in a filter editor that no handler consumed moves the focus from the filter row into
      // the rows.
      if (key->key() == Qt::Key_Down) {
        tree_->setFocus();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- selection ---------------------------------------------------------------------

int GridView::selectedCount() const {
  // Counts selected rows, not cells.
  return static_cast<int>(tree_->selectionModel()->selectedRows().size());
}

QList<db::Bookmark> GridView::selectedBookmarks() const {
  QList<db::Bookmark> marks;
  db::Dataset *ds = dataset();
  if (!ds || !ds->active())
    return marks;
  // Sorted by view row, so the bookmarks come in the order shown.
  QModelIndexList rows = tree_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  for (const QModelIndex &r : rows) {
    const int record = model_->recordOfRow(proxy_->mapToSource(r).row());
    // Records count from 1 and bookmarks from 0, so record 3 gives bookmarkAt(2); rows without a
    // positive record, such as record 0, give none.
    if (record > 0)
      marks << ds->bookmarkAt(record - 1);
  }
  return marks;
}

void GridView::selectAll() {
  // Ignored in single-selection mode.
  if (multiSelect_)
    tree_->selectAll();
}

void GridView::clearSelection() { tree_->clearSelection(); }

void GridView::selectFocused() {
  const QModelIndex current = tree_->currentIndex();
  if (current.isValid())
    tree_->selectionModel()->select(current,
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Deletes the selected records, or the current one when nothing is selected. With nothing selected
// and an insert pending, the insert is cancelled instead. All bookmarks are taken before the first
// delete, since deleting renumbers the records. Bookmarks that are no longer valid are skipped.
// Controls are disabled for the loop and re-enabled even when a delete throws, which then passes
// on.
void GridView::deleteSelection() {
  db::Dataset *ds = dataset();
  if (!ds || !ds->active())
    return;
  QList<db::Bookmark> marks = selectedBookmarks();
  if (marks.isEmpty() && ds->state() == db::DatasetState::Insert) {
    ds->cancel();
    return;
  }
  if (marks.isEmpty() && !ds->isEmpty())
    marks << ds->bookmark();
  ds->checkBrowseMode();
  tree_->clearSelection();
  ds->disableControls();
  try {
    for (db::Bookmark mark : marks) {
      if (!ds->bookmarkValid(mark))
        continue;
      ds->gotoBookmark(mark);
      ds->deleteRecord();
    }
  } catch (...) {
    ds->enableControls();
    throw;
  }
  ds->enableControls();
}

// Tab-separated text: a line of the visible captions, then one line per selected row in view
// order. Values of secret fields are left out.
QString GridView::selectionText() const {
  const QList<GridColumn *> shown = visibleColumns();
  QStringList lines;
  QStringList captions;
  for (GridColumn *c : shown)
    captions << c->caption();
  lines << captions.join(QLatin1Char('\t'));
  QModelIndexList rows = tree_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  for (const QModelIndex &r : rows) {
    const int modelRow = proxy_->mapToSource(r).row();
    QStringList values;
    for (GridColumn *c : shown) {
      const db::Field *f = c->field();
      if (f && f->secret())
        continue;
      values << model_->displayTextAt(modelRow, modelColumnOf(c->fieldName()));
    }
    lines << values.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

void GridView::copyToClipboard() const {
  // Nothing is copied when no row is selected.
  if (selectedCount() > 0)
    QApplication::clipboard()->setText(selectionText());
}

// ---- widths -------------------------------------------------------------------------

void GridView::applyBestFit(GridColumn *column) {
  // With no column given, every visible column is fitted.
  const QList<GridColumn *> targets = column ? QList<GridColumn *>{column} : visibleColumns();
  QFont cellFont = tree_->font();
  // Widths are measured with the style sheet's content and header fonts when those styles set a
  // font, so they match what is drawn.
  if (styleSheet_ && styleSheet_->Content && styleSheet_->Content->hasFont())
    cellFont = styleSheet_->Content->Font();
  QFont headerFont = header_->font();
  if (styleSheet_ && styleSheet_->Header && styleSheet_->Header->hasFont())
    headerFont = styleSheet_->Header->Font();
  const QFontMetrics cells(cellFont), heads(headerFont);
  // At most the first 5000 model rows are measured, in model order.
  const int rows = std::min(model_->rowCount(), 5000);
  for (GridColumn *c : targets) {
    const int logical = modelColumnOf(c->fieldName());
    if (logical < 0)
      continue;
    // Example: a caption 60 px wide gives 88; a longest cell text of 120 px raises that to 132.
    int w = heads.horizontalAdvance(c->caption()) + 28;
    for (int r = 0; r < rows; ++r)
      w = std::max(w, cells.horizontalAdvance(model_->displayTextAt(r, logical)) + 12);
    // The width is stored as the column's own, so a later fit shares room by it.
    c->width_ = w;
  }
  applyColumns();
}

void GridView::showHeaderMenu(GridColumn *column, const QPoint &globalPos) {
  QMenu menu(this);
  if (column) {
    menu.addAction(gridText(GridText::SortAscending), this,
                   [this, column] { setColumnSort(column, Qt::AscendingOrder); });
    menu.addAction(gridText(GridText::SortDescending), this,
                   [this, column] { setColumnSort(column, Qt::DescendingOrder); });
  }
  menu.addAction(gridText(GridText::ClearSorting), this, [this] { clearSorting(); });
  menu.addSeparator();
  // The hide entry appears only for a real column and only when column hiding is allowed.
  if (column && columnHiding_)
    menu.addAction(gridText(GridText::RemoveColumn), this, [column] { column->setVisible(false); });
  if (quickCustomization_ || columnHiding_)
    menu.addAction(gridText(GridText::ColumnChooser), this, [this] { showColumnChooser(); });
  menu.addSeparator();
  if (column)
    menu.addAction(gridText(GridText::BestFit), this, [this, column] { applyBestFit(column); });
  menu.addAction(gridText(GridText::BestFitAll), this, [this] { applyBestFit(); });
  // Each hook may add entries for the column, which can be null.
  for (const HeaderMenuHook &hook : headerMenuHooks_)
    hook(menu, column);
  menu.exec(globalPos);
}

bool GridView::showColumnChooser() {
  QDialog dialog(this);
  dialog.setWindowTitle(gridText(GridText::ColumnChooser));
  auto *layout = new QVBoxLayout(&dialog);
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("ColumnList"));
  // List rows follow columns_ by index, hidden columns included, so the check states can be
  // written back by position.
  for (GridColumn *c : columns_) {
    auto *item = new QListWidgetItem(c->caption(), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(c->visible() ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list);
  auto *buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(gridText(GridText::Ok), QDialogButtonBox::AcceptRole);
  buttons->addButton(gridText(GridText::Cancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The bounds check covers columns removed while the dialog was open.
  for (int i = 0; i < list->count() && i < columnCount(); ++i)
    columns_[i]->visible_ = list->item(i)->checkState() == Qt::Checked;
  applyColumns();
  rebuildFilterEditors();
  emit columnsChanged();
  return true;
}

// ---- styles -------------------------------------------------------------------------

void GridView::setStyles(TcxGridBandedTableViewStyleSheet *sheet) {
  styleSheet_ = sheet;
  applySheetToViews();
}

void GridView::applySheetToViews() {
  // The selection colours change only where the Selection style has valid colours.
  if (styleSheet_ && styleSheet_->Selection) {
    QPalette p = tree_->palette();
    if (styleSheet_->Selection->Color().isValid())
      p.setColor(QPalette::Highlight, styleSheet_->Selection->Color());
    if (styleSheet_->Selection->TextColor().isValid())
      p.setColor(QPalette::HighlightedText, styleSheet_->Selection->TextColor());
    tree_->setPalette(p);
  }
  // The header font changes only when the Header style sets one.
  if (styleSheet_ && styleSheet_->Header && styleSheet_->Header->hasFont())
    header_->setFont(styleSheet_->Header->Font());
  updateFilterBox();
  header_->viewport()->update();
  tree_->viewport()->update();
}

// Overwrites the content style of every lookup and calculated column; columns of other kinds keep
// theirs. A null style clears it for that kind.
void GridView::setFieldKindStyles(TcxStyle *lookup, TcxStyle *calculated) {
  lookupStyle_ = lookup;
  calculatedStyle_ = calculated;
  for (GridColumn *c : columns_) {
    const db::Field *f = c->field();
    if (!f)
      continue;
    if (f->fieldKind() == db::FieldKind::Lookup)
      c->contentStyle_ = lookup;
    else if (f->fieldKind() == db::FieldKind::Calculated)
      c->contentStyle_ = calculated;
  }
  tree_->viewport()->update();
}

TcxStyle *GridView::cellStyle(int row, GridColumn *column) const {
  // A column's own content style wins over the sheet's.
  if (column && column->contentStyle())
    return column->contentStyle();
  if (!styleSheet_)
    return nullptr;
  // Record numbers from 1: the odd rows take the odd style, the even rows the even one.
  TcxStyle *zebra = (row + 1) % 2 == 0 ? styleSheet_->ContentEven : styleSheet_->ContentOdd;
  return zebra ? zebra : styleSheet_->Content;
}

// ---- rows -----------------------------------------------------------------------------

QList<int> GridView::modelRowsInViewOrder() const {
  QList<int> rows;
  for (int r = 0; r < proxy_->rowCount(); ++r) {
    const int modelRow = modelRowOfViewRow(r);
    // Rows without a positive record, such as the insert row, are left out.
    if (model_->recordOfRow(modelRow) > 0)
      rows << modelRow;
  }
  return rows;
}

QVariant GridView::cellValue(int modelRow, const GridColumn *column) const {
  return column ? rowValue(modelRow, column->fieldName()) : QVariant();
}

QString GridView::cellText(int modelRow, const GridColumn *column) const {
  const int c = column ? modelColumnOf(column->fieldName()) : -1;
  return c >= 0 ? model_->displayTextAt(modelRow, c) : QString();
}

QVariant GridView::cellCheckState(int modelRow, const GridColumn *column) const {
  const int c = column ? modelColumnOf(column->fieldName()) : -1;
  return c >= 0 ? model_->data(model_->index(modelRow, c), Qt::CheckStateRole) : QVariant();
}

int GridView::recordOfModelRow(int modelRow) const { return model_->recordOfRow(modelRow); }

// ---- layouts ------------------------------------------------------------------------

QString GridView::layoutSection(const QString &ownerName) const {
  // The section name is the owner's name, a dot and this view's object name, so views with
  // different names keep separate layouts.
  return ownerName + QLatin1Char('.') + objectName();
}

void GridView::storeLayout(vcl::IniFile &ini, const QString &ownerName) const {
  const QString section = layoutSection(ownerName);
  // The section is erased first, so entries of columns removed since the last store do not linger.
  ini.EraseSection(section);
  ini.WriteInteger(section, QStringLiteral("ColumnCount"), columnCount());
  for (int i = 0; i < columnCount(); ++i) {
    const GridColumn *c = columns_[i];
    const QString sort = !c->sorted()                           ? QStringLiteral("-")
                         : c->sortOrder() == Qt::AscendingOrder ? QStringLiteral("A")
                                                                : QStringLiteral("D");
    // One entry per column: field, width, 1 or 0 for visible, A/D/- for the sort, sort index and
    // group index, joined by commas.
    ini.WriteString(section, QStringLiteral("Column%1").arg(i),
                    QStringList{c->fieldName(), QString::number(c->width()),
                                c->visible() ? QStringLiteral("1") : QStringLiteral("0"), sort,
                                QString::number(c->sortIndex()), QString::number(c->groupIndex())}
                        .join(QLatin1Char(',')));
  }
}

// Rebuilds columns_ from the stored entries; false when there is no section. Entries with fewer
// than six parts or no field name are skipped. With an active dataset, fields that are gone or
// secret are dropped, and a field named twice keeps its first entry. Existing columns are reused;
// the others are freed.
bool GridView::restoreLayout(vcl::IniFile &ini, const QString &ownerName) {
  const QString section = layoutSection(ownerName);
  if (!ini.SectionExists(section))
    return false;
  db::Dataset *ds = dataset();
  const bool known = ds && ds->active();
  const int count = ini.ReadInteger(section, QStringLiteral("ColumnCount"), 0);
  std::vector<GridColumn *> restored;
  for (int i = 0; i < count; ++i) {
    const QStringList parts =
        ini.ReadString(section, QStringLiteral("Column%1").arg(i)).split(QLatin1Char(','));
    if (parts.size() < 6 || parts[0].trimmed().isEmpty())
      continue;
    const QString name = parts[0].trimmed();
    if (known) {
      const db::Field *f = ds->findField(name);
      if (!f || f->secret())
        continue; // the field is gone: the column is dropped
    }
    if (std::any_of(restored.begin(), restored.end(), [&](GridColumn *c) {
          return c->fieldName().compare(name, Qt::CaseInsensitive) == 0;
        }))
      continue;
    GridColumn *c = columnByFieldName(name);
    if (!c)
      c = new GridColumn(this, name);
    // Stored widths below 10 px are raised to 10.
    c->width_ = std::max(parts[1].toInt(), 10);
    c->visible_ = parts[2] == QLatin1String("1");
    // A "-" means unsorted whatever index is stored.
    c->sortIndex_ = parts[3] == QLatin1String("-") ? -1 : parts[4].toInt();
    c->sortOrder_ = parts[3] == QLatin1String("D") ? Qt::DescendingOrder : Qt::AscendingOrder;
    c->groupIndex_ = parts[5].toInt();
    restored.push_back(c);
  }
  for (GridColumn *c : columns_)
    if (std::find(restored.begin(), restored.end(), c) == restored.end()) {
      // Columns not in the stored layout lose their filter-row text and are freed later.
      filterTexts_.remove(c->fieldName().toUpper());
      c->deleteLater();
    }
  columns_ = restored;
  // Sort indexes without gaps, in their stored order.
  std::vector<GridColumn *> sorted;
  for (GridColumn *c : columns_)
    if (c->sorted())
      sorted.push_back(c);
  // Example: stored sort indexes 2 and 5 become 0 and 1, keeping their order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](GridColumn *a, GridColumn *b) { return a->sortIndex_ < b->sortIndex_; });
  for (size_t i = 0; i < sorted.size(); ++i)
    sorted[i]->sortIndex_ = static_cast<int>(i);
  // The kind styles are reapplied because restored columns may be new.
  if (lookupStyle_ || calculatedStyle_)
    setFieldKindStyles(lookupStyle_, calculatedStyle_);
  applyColumns();
  rebuildFilterEditors();
  if (!gridMode_) {
    proxy_->resort();
    syncFocusFromDataset();
  }
  emit columnsChanged();
  // sortingChanged is emitted only when the restored layout sorts by some column.
  if (!sorted.empty())
    emit sortingChanged(sorting());
  return true;
}

} // namespace grid
