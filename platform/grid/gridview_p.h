#pragma once
// The parts of a grid view: the tree it draws with, the header with the
// filter row and the proxy that filters and sorts in memory.

#include "platform/grid/gridview.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <vector>

namespace grid {

// A one-line label that never widens its window: a text longer than the
// label's width is drawn cut with "…" and shown whole as the tool tip.
class ElidedLabel : public QLabel {
public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override { return minimumSizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
};

// The header: sections drawn in the header style with the sort order of
// every sorted column, and one filter editor per section under it.
class FilterHeader : public QHeaderView {
  Q_OBJECT
public:
  explicit FilterHeader(GridView *view, QWidget *parent);

  bool filterRowVisible() const { return filterVisible_; }
  void setFilterRowVisible(bool on);
  // Makes one editor per section again (after a model reset).
  void rebuildEditors();
  QWidget *editorAt(int logical) const;
  int editorSection(const QObject *editor) const;
  Qt::KeyboardModifiers lastClickModifiers() const { return clickModifiers_; }

  QSize sizeHint() const override;

protected:
  void updateGeometries() override;
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  int editorHeight() const;
  void placeEditors();
  GridView *view_;
  std::vector<QWidget *> editors_;
  bool filterVisible_ = false;
  Qt::KeyboardModifiers clickModifiers_;
};

class GridTree : public QTreeView {
  Q_OBJECT
public:
  explicit GridTree(GridView *view);
  bool editorOpen() const { return state() == QAbstractItemView::EditingState; }
  using QTreeView::edit;
  // Lays the rows out again before they are next looked at: rows laid out
  // while no column showed have no height.
  void relayoutRows() { scheduleDelayedItemsLayout(); }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
  GridView *view_;
};

// Outside grid mode: the rows the criteria pass, in the view's sort order.
class GridProxy : public QSortFilterProxyModel {
  Q_OBJECT
public:
  explicit GridProxy(GridView *view);
  void refilter() { invalidateFilter(); }
  void resort();
  // A lookup column is edited through its key fields.
  Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
  bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
  GridView *view_;
};

} // namespace grid
