/*
 * Groups a grid view's rows by its grouped columns and shows them in a tree of groups that takes
 * the place of the flat rows. groupRows builds the nested RowGroup levels, and GridGrouping turns
 * them into a QStandardItemModel shown in its own QTreeView, with group heads, leaf rows and
 * optional group footer rows. Every change to rows, columns, filter, sorting or summaries calls
 * refresh(), which rebuilds the group-by box and the tree, swaps which tree is visible and keeps
 * the footer right under it. A header section dragged down out of the header, or dropped on the
 * box, groups by its column; clicking a leaf moves the dataset to that record.
 */
#include "platform/grid/grouping.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/footer.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"
#include "platform/vcl/textorder.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace grid {

namespace {

// The drag format between the header viewport (eventFilter) and the box (dropEvent); the payload
// is the column's field name in UTF-8.
const char ColumnMime[] = "application/x-santral-grid-column";
// Set only on leaf cells, so heads and footer rows read back an invalid value and leafActivated
// ignores them.
constexpr int ModelRowRole = Qt::UserRole + 1;

// The box above the rows: the grouped columns as buttons (a click ungroups),
// a hint while empty, and the drop target for header drags.
class GroupByBox : public QFrame {
public:
  explicit GroupByBox(GridGrouping *grouping, QWidget *parent)
      : QFrame(parent), grouping_(grouping) {
    setObjectName(QStringLiteral("GroupByBox"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    // Dark background with bright text sets the box apart from the rows below it.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    p.setColor(QPalette::WindowText, p.color(QPalette::BrightText));
    setPalette(p);
    // The layout is owned by the frame; rebuildBox reaches it through layout() and empties and
    // refills it on each refresh.
    new QHBoxLayout(this);
    layout()->setContentsMargins(6, 4, 6, 4);
  }

protected:
  // Only drags carrying a column name are accepted, so other drops never reach dropEvent.
  void dragEnterEvent(QDragEnterEvent *event) override {
    if (event->mimeData()->hasFormat(QString::fromLatin1(ColumnMime)))
      event->acceptProposedAction();
  }
  void dropEvent(QDropEvent *event) override;

private:
  GridGrouping *grouping_;
};

} // namespace

// Recurses one grouped column per level: "by" empty gives no groups, which is how the deepest
// level ends up with no subgroups, and empty modelRows also gives no groups.
std::vector<RowGroup> groupRows(const GridView *view, const QList<GridColumn *> &by,
                                const QList<int> &modelRows) {
  std::vector<RowGroup> groups;
  if (by.isEmpty())
    return groups;
  GridColumn *column = by.first();
  // The rows sorted by their value (each keeps its place among its equals):
  // every run of equal values is a group, the groups in that order.
  std::vector<std::pair<QVariant, int>> cells;
  cells.reserve(size_t(modelRows.size()));
  for (int row : modelRows)
    cells.emplace_back(view->cellValue(row, column), row);
  // Stable, so rows with equal values keep their view order. Example: rows 4, 1, 7 with values B,
  // A, B sort to (A,1), (B,4), (B,7), giving groups A: [1] and B: [4, 7].
  std::stable_sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
    return vcl::compareCellValues(a.first, b.first) < 0;
  });
  for (const auto &[value, row] : cells) {
    // A new group starts whenever the value differs from the previous group's value; because the
    // cells are sorted, each distinct value makes exactly one group.
    if (groups.empty() || vcl::compareCellValues(groups.back().value, value) != 0) {
      RowGroup group;
      group.column = column;
      group.value = value;
      // The shown text is taken from the first row of the run; later rows with an equal value do
      // not change it.
      group.text = view->cellText(row, column);
      groups.push_back(std::move(group));
    }
    groups.back().rows << row;
  }
  const QList<GridColumn *> rest = by.mid(1);
  for (RowGroup &group : groups)
    group.groups = groupRows(view, rest, group.rows);
  return groups;
}

QString groupCaption(const RowGroup &group) {
  // A group without a column still gets the " : " separator before its text.
  return (group.column ? group.column->caption() : QString()) + QStringLiteral(" : ") + group.text +
         QStringLiteral(" (") + QString::number(group.rows.size()) + QLatin1Char(')');
}

namespace {

// The view is found as the grouping's parent; a name that matches no column leaves the drop
// unaccepted.
void GroupByBox::dropEvent(QDropEvent *event) {
  const QString name = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(ColumnMime)));
  auto *view = qobject_cast<GridView *>(grouping_->parent());
  if (GridColumn *column = view ? view->columnByFieldName(name) : nullptr) {
    grouping_->groupBy(column);
    event->acceptProposedAction();
  }
}

} // namespace

GridGrouping::GridGrouping(GridView *view) : QObject(view), view_(view) {
  setObjectName(QStringLiteral("Grouping"));
  // Made first so the footer exists before the box and grouped tree are put into the layout and
  // the summariesChanged connection below.
  GridFooter *footer = GridFooter::of(view); // the grouped rows go above it
  auto *layout = qobject_cast<QVBoxLayout *>(view->layout());
  box_ = new GroupByBox(this, view);
  box_->hide();
  // The box goes on top of the view's layout and the grouped tree right after the flat tree, so
  // the two trees take the same place.
  layout->insertWidget(0, box_);
  tree_ = new QTreeView(view);
  tree_->setObjectName(QStringLiteral("GroupedRows"));
  model_ = new QStandardItemModel(this);
  tree_->setModel(model_);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree_->setAlternatingRowColors(true);
  tree_->hide();
  layout->insertWidget(layout->indexOf(view->treeView()) + 1, tree_);
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex &i) { leafActivated(i); });
  connect(tree_, &QTreeView::activated, this, [this](const QModelIndex &i) { leafActivated(i); });

  // Every change that can move rows between groups or change a caption, count or summary rebuilds
  // everything; refreshing_ stops the nested calls this can cause.
  auto again = [this] { refresh(); };
  db::DatasetModel *rows = view->datasetModel();
  connect(rows, &QAbstractItemModel::modelReset, this, again);
  connect(rows, &QAbstractItemModel::dataChanged, this, again);
  connect(rows, &QAbstractItemModel::rowsInserted, this, again);
  connect(rows, &QAbstractItemModel::rowsRemoved, this, again);
  connect(view, &GridView::columnsChanged, this, again);
  connect(view, &GridView::filterChanged, this, again);
  connect(view, &GridView::sortingChanged, this, again);
  connect(footer, &GridFooter::summariesChanged, this, again);

  view->addHeaderMenuHook([this](QMenu &menu, GridColumn *column) {
    menu.addSeparator();
    // Only a column not yet grouped offers the group action; the box toggle is always offered.
    if (column && column->groupIndex() < 0)
      menu.addAction(QStringLiteral("Bu kolona göre grupla"), this,
                     [this, column] { groupBy(column); });
    menu.addAction(QStringLiteral("Gruplama kutusu"), this,
                   [this] { setBoxVisible(!boxVisible()); });
  });
  // Watching the header's viewport lets eventFilter see presses and moves on the header sections.
  view->treeView()->header()->viewport()->installEventFilter(this);
  refresh();
}

GridGrouping *GridGrouping::find(const GridView *view) {
  // Direct children only, matching the constructor, which makes the grouping a direct child of the
  // view.
  return view ? view->findChild<GridGrouping *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

GridGrouping *GridGrouping::of(GridView *view) {
  if (GridGrouping *grouping = find(view))
    return grouping;
  return new GridGrouping(view);
}

bool GridGrouping::boxVisible() const { return !box_->isHidden(); }

void GridGrouping::setBoxVisible(bool on) { box_->setVisible(on); }

// Scans every column of the view; the stable sort by groupIndex gives the level order, with
// ungrouped columns (index below 0) left out.
QList<GridColumn *> GridGrouping::groupedColumns() const {
  QList<GridColumn *> grouped;
  for (int i = 0; i < view_->columnCount(); ++i)
    if (GridColumn *c = view_->column(i); c->groupIndex() >= 0)
      grouped << c;
  std::stable_sort(grouped.begin(), grouped.end(),
                   [](GridColumn *a, GridColumn *b) { return a->groupIndex() < b->groupIndex(); });
  return grouped;
}

void GridGrouping::groupBy(GridColumn *column) {
  if (!column || column->groupIndex() >= 0)
    return;
  // The new index equals the current count, so the column becomes the deepest level; null or
  // already grouped columns are ignored above.
  column->setGroupIndex(int(groupedColumns().size()));
  column->setVisible(false); // refreshes through columnsChanged
  refresh();
  emit groupingChanged();
}

void GridGrouping::ungroup(GridColumn *column) {
  if (!column || column->groupIndex() < 0)
    return;
  column->setGroupIndex(-1);
  // Renumbers the remaining columns to 0..n-1 in their old order; e.g. indices 0, 1, 2 with 1
  // ungrouped become 0 and 1, so groupBy's count-based index stays free of gaps.
  int i = 0;
  for (GridColumn *c : groupedColumns())
    c->setGroupIndex(i++);
  column->setVisible(true);
  refresh();
  emit groupingChanged();
}

void GridGrouping::clearGrouping() {
  const QList<GridColumn *> grouped = groupedColumns();
  // All indices are cleared before any column is shown, so a refresh set off by a visibility
  // change already sees no grouping.
  for (GridColumn *c : grouped)
    c->setGroupIndex(-1);
  for (GridColumn *c : grouped)
    c->setVisible(true);
  refresh();
  emit groupingChanged();
}

std::vector<RowGroup> GridGrouping::groups() const {
  return groupRows(view_, groupedColumns(), view_->modelRowsInViewOrder());
}

void GridGrouping::refresh() {
  // Re-entrant calls (from signals raised while rebuilding or showing widgets) return at once; the
  // outer call finishes the work.
  if (refreshing_)
    return;
  refreshing_ = true;
  rebuildBox();
  rebuildTree();
  const bool grouped = active();
  view_->treeView()->setVisible(!grouped);
  tree_->setVisible(grouped);
  GridFooter *footer = GridFooter::of(view_);
  // The footer aligns its cells to the grouped tree's header while grouped and drops that
  // alignment otherwise.
  footer->setAlignedHeader(grouped ? tree_->header() : nullptr);
  // The footer stays right under the rows shown.
  auto *layout = qobject_cast<QVBoxLayout *>(view_->layout());
  QWidget *rows = grouped ? static_cast<QWidget *>(tree_) : view_->treeView();
  // The footer is moved only when it is not already directly after the visible rows, which avoids
  // needless layout churn.
  if (layout->indexOf(footer) != layout->indexOf(rows) + 1) {
    layout->removeWidget(footer);
    layout->insertWidget(layout->indexOf(rows) + 1, footer);
  }
  refreshing_ = false;
}

void GridGrouping::rebuildBox() {
  QLayout *layout = box_->layout();
  // Takes every item, the trailing stretch included; the button or hint widget of each is deleted
  // with it (a spacer has no widget).
  while (QLayoutItem *item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QList<GridColumn *> grouped = groupedColumns();
  if (grouped.isEmpty()) {
    auto *hint = new QLabel(QStringLiteral("Gruplamak istediğiniz kolonun başlığını buraya "
                                           "sürükleyiniz"),
                            box_);
    hint->setObjectName(QStringLiteral("GroupByHint"));
    layout->addWidget(hint);
    return;
  }
  for (GridColumn *c : grouped) {
    auto *button = new QToolButton(box_);
    button->setObjectName(QStringLiteral("Group_") + c->fieldName());
    button->setText(c->caption() + QStringLiteral("  \u2715"));
    button->setToolTip(QStringLiteral("Gruplamayı kaldır"));
    // Each button captures its column, so a click ungroups exactly that column, which triggers a
    // refresh that deletes this button.
    connect(button, &QToolButton::clicked, this, [this, c] { ungroup(c); });
    layout->addWidget(button);
  }
  // The stretch keeps the buttons packed to the left.
  static_cast<QHBoxLayout *>(layout)->addStretch();
}

void GridGrouping::rebuildTree() {
  // clear() drops columns and headers too, so an ungrouped view leaves an empty model.
  model_->clear();
  if (!active())
    return;
  const QList<GridColumn *> shown = view_->visibleColumns();
  model_->setColumnCount(int(shown.size()));
  for (int i = 0; i < shown.size(); ++i) {
    model_->setHeaderData(i, Qt::Horizontal, shown[i]->caption());
    // The field name under UserRole lets code reading the grouped header tell columns apart
    // without relying on captions.
    model_->setHeaderData(i, Qt::Horizontal, shown[i]->fieldName(), Qt::UserRole);
  }
  GridFooter *footer = GridFooter::of(view_);
  QFont bold = tree_->font();
  bold.setBold(true);
  // Named std::function so the lambda can call itself for nested levels; it captures locals by
  // reference and is used only within this call.
  std::function<void(QStandardItem *, const std::vector<RowGroup> &)> add =
      [&](QStandardItem *parent, const std::vector<RowGroup> &groups) {
        for (const RowGroup &group : groups) {
          auto *head = new QStandardItem(groupCaption(group));
          head->setFont(bold);
          // A head row fills every column so the row has the model's full width; the spanning
          // below makes its caption cover them.
          QList<QStandardItem *> headRow{head};
          for (int i = 1; i < shown.size(); ++i)
            headRow << new QStandardItem();
          parent->appendRow(headRow);
          // Only the deepest groups hold leaf rows; groups with subgroups hold just their
          // subgroups and the footer row.
          if (!group.groups.empty())
            add(head, group.groups);
          else
            for (int row : group.rows) {
              QList<QStandardItem *> cells;
              for (GridColumn *c : shown) {
                // A check box stays a check box, not the field's "True"/"False".
                const QVariant check = view_->cellCheckState(row, c);
                auto *cell =
                    new QStandardItem(check.isValid() ? QString() : view_->cellText(row, c));
                if (check.isValid()) {
                  cell->setData(check, Qt::CheckStateRole);
                  // The check shows the field's state but is not user-checkable, since edits here
                  // would not reach the dataset.
                  cell->setFlags(cell->flags() & ~Qt::ItemIsUserCheckable);
                }
                cell->setData(row, ModelRowRole);
                cells << cell;
              }
              head->appendRow(cells);
            }
          if (footer->groupFootersVisible()) {
            QList<QStandardItem *> cells;
            bool any = false;
            for (GridColumn *c : shown) {
              // The summary is worked out over this group's rows only, per the footer's kind for
              // each column.
              const QString text = summaryText(
                  footer->summaryKind(c), summarize(view_, c, footer->summaryKind(c), group.rows));
              any = any || !text.isEmpty();
              auto *cell = new QStandardItem(text);
              cell->setFont(bold);
              cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
              cells << cell;
            }
            // A footer row is added only when at least one column has a summary text, so groups
            // without summaries get no blank row.
            if (any)
              head->appendRow(cells);
          }
        }
      };
  add(model_->invisibleRootItem(), groups());
  // Expanded before spanning; the span pass walks every level from the root.
  tree_->expandAll();
  std::function<void(const QModelIndex &)> span = [&](const QModelIndex &parent) {
    for (int r = 0; r < model_->rowCount(parent); ++r) {
      const QModelIndex index = model_->index(r, 0, parent);
      // Rows with children are group heads, so only they span the first column; leaves and footer
      // rows have no children and keep their cells.
      if (model_->hasChildren(index)) {
        tree_->setFirstColumnSpanned(r, parent, true);
        span(index);
      }
    }
  };
  span({});
  // Section widths follow the view's column widths, which keeps the footer aligned with this
  // header.
  for (int i = 0; i < shown.size(); ++i)
    tree_->header()->resizeSection(i, shown[i]->width());
}

void GridGrouping::leafActivated(const QModelIndex &index) {
  const QVariant row = index.data(ModelRowRole);
  db::Dataset *ds = view_->dataset();
  // Heads and footer rows have no model row, and nothing happens without an active dataset.
  if (!row.isValid() || !ds || !ds->active())
    return;
  vcl::guarded([&] {
    const int record = view_->recordOfModelRow(row.toInt());
    // A record of 0 or less, or the current record, leaves the dataset where it is;
    // checkBrowseMode runs before the move so any pending edit is settled first.
    if (record > 0 && record != ds->recNo()) {
      ds->checkBrowseMode();
      ds->setRecNo(record);
    }
  });
}

bool GridGrouping::eventFilter(QObject *watched, QEvent *event) {
  if (view_->tearingDown())
    return false;
  // A header dragged out of the header onto the box groups by its column.
  QHeaderView *header = view_->treeView()->header();
  // Only the header's viewport is handled, and only while the box is shown; otherwise the header
  // keeps its usual mouse handling.
  if (watched != header->viewport() || !boxVisible())
    return false;
  if (event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Any press clears a drag-in-progress that was not a left button, since pressed_ is set from
    // this button.
    pressed_ = mouse->button() == Qt::LeftButton;
    pressPos_ = mouse->position().toPoint();
  } else if (event->type() == QEvent::MouseButtonRelease) {
    pressed_ = false;
  } else if (event->type() == QEvent::MouseMove && pressed_) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint pos = mouse->position().toPoint();
    // Moves inside the header's height are passed on, so dragging sideways still moves or resizes
    // sections; a drag starts only once the pointer leaves the header band.
    if (pos.y() >= 0 && pos.y() < header->height())
      return false;
    pressed_ = false;
    // The section is taken at the press point, not the current point, and mapped to its dataset
    // field and then to the view's column; no match ends here without a drag.
    const int logical = header->logicalIndexAt(pressPos_);
    const db::Field *f = view_->datasetModel()->fieldAt(logical);
    GridColumn *column = f ? view_->columnByFieldName(f->fieldName()) : nullptr;
    if (!column)
      return false;
    auto *drag = new QDrag(header);
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(ColumnMime), column->fieldName().toUtf8());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    // The move is consumed so the header does not also act on it once the drag has begun.
    return true;
  }
  return false;
}

} // namespace grid
