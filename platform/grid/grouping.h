#pragma once
// Grouping of a grid view's rows: the group-by box above the rows (a column
// header dragged onto it, or "Bu kolona göre grupla" from the header menu,
// groups by that column), group rows with their row counts, and group
// footers with the summaries the footer's columns carry. A grouped column is
// hidden from the rows; clearing the grouping shows it again. While grouped,
// the rows are shown in a tree of groups in place of the flat rows.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

class QFrame;
class QStandardItemModel;
class QTreeView;

namespace grid {

class GridColumn;
class GridView;

// One group: the column and value its rows share, its rows (model rows in
// the view's order) and, below the last grouped column, no further groups.
struct RowGroup {
  GridColumn *column = nullptr;
  QVariant value;
  QString text;
  QList<int> rows;
  std::vector<RowGroup> groups;
};

// Rows grouped by the columns in order, each level sorted by its value.
std::vector<RowGroup> groupRows(const GridView *view, const QList<GridColumn *> &by,
                                const QList<int> &modelRows);
// "ADI : Ali (2)".
QString groupCaption(const RowGroup &group);

class GridGrouping : public QObject {
  Q_OBJECT
public:
  // The grouping of a view, made on first use (the box hidden).
  static GridGrouping *of(GridView *view);
  // The grouping when the view has one; nullptr otherwise.
  static GridGrouping *find(const GridView *view);

  bool boxVisible() const;
  void setBoxVisible(bool on);
  // The grouped columns in their group order.
  QList<GridColumn *> groupedColumns() const;
  bool active() const { return !groupedColumns().isEmpty(); }
  // Groups by a column (last level), hiding it from the rows.
  void groupBy(GridColumn *column);
  void ungroup(GridColumn *column);
  // Every grouped column visible again, no grouping left.
  void clearGrouping();
  std::vector<RowGroup> groups() const;
  // The tree the grouped rows are shown in, and its model.
  QTreeView *groupedTree() const { return tree_; }
  QStandardItemModel *groupedModel() const { return model_; }
  QFrame *box() const { return box_; }
  // Builds the grouped rows again (done on every change of rows or columns).
  void refresh();

signals:
  void groupingChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  explicit GridGrouping(GridView *view);
  void rebuildBox();
  void rebuildTree();
  void leafActivated(const QModelIndex &index);
  GridView *view_;
  QFrame *box_ = nullptr;
  QTreeView *tree_ = nullptr;
  QStandardItemModel *model_ = nullptr;
  QPoint pressPos_;
  bool pressed_ = false;
  bool refreshing_ = false;
};

} // namespace grid
