// The tree a grid view draws its rows with: the view sees its keys first,
// and an empty list shows the view's empty text.

#include "platform/grid/gridview_p.h"

#include <QKeyEvent>
#include <QPainter>

namespace grid {

GridTree::GridTree(GridView *view) : QTreeView(view), view_(view) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
}

void GridTree::keyPressEvent(QKeyEvent *event) {
  if (view_->handleViewKey(event))
    return;
  QTreeView::keyPressEvent(event);
}

void GridTree::paintEvent(QPaintEvent *event) {
  QTreeView::paintEvent(event);
  if (model() && model()->rowCount() == 0 && !view_->emptyText_.isEmpty()) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     view_->emptyText_);
  }
}

void GridTree::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTreeView::currentChanged(current, previous);
  view_->viewCurrentChanged(current, previous);
}

} // namespace grid
