// The proxy of a grid view outside grid mode: the rows the filter passes, in
// the view's sort order; lookup columns editable through their key fields.

#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/gridview_p.h"
#include "platform/vcl/textorder.h"

#include <algorithm>

namespace grid {

// With dynamic sorting off, the rows change only when resort is called.
GridProxy::GridProxy(GridView *view) : QSortFilterProxyModel(view), view_(view) {
  setDynamicSortFilter(false);
}

void GridProxy::resort() {
  // In grid mode or without sort keys, sort(-1) returns to source order. Otherwise sort(0) only
  // starts sorting: lessThan ignores the column and uses the view's sort keys.
  if (view_->gridMode_ || view_->sorting().isEmpty()) {
    sort(-1);
    invalidate();
  } else {
    invalidate();
    sort(0);
  }
}

Qt::ItemFlags GridProxy::flags(const QModelIndex &index) const {
  Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
  const db::Field *f = view_->model_->fieldAt(mapToSource(index).column());
  if (!f || f->fieldKind() != db::FieldKind::Lookup || f->dataset()->readOnly())
    return flags;
  // A lookup column is editable only when it has key fields, split on ';', and every one names a
  // writable data field.
  const QStringList keys = f->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  const bool editable =
      !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [f](const QString &k) {
        const db::Field *kf = f->dataset()->findField(k.trimmed());
        return kf && kf->isDataField() && !kf->readOnly();
      });
  return editable ? flags | Qt::ItemIsEditable : flags;
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
  if (view_->gridMode_ || view_->filter_.isEmpty())
    return true;
  // The row of record 0 always passes so it stays visible while edited.
  if (view_->model_->recordOfRow(sourceRow) == 0)
    return true; // the record being inserted
  return view_->filter_.matches(
      [this, sourceRow](const QString &name) { return view_->rowValue(sourceRow, name); },
      view_->caseInsensitive_);
}

bool GridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
  // Keys are compared in order, the first difference decides and descending flips it; equal rows
  // keep source order.
  for (const SortEntry &entry : view_->sorting()) {
    const int c = vcl::compareCellValues(view_->rowValue(left.row(), entry.fieldName),
                                         view_->rowValue(right.row(), entry.fieldName));
    if (c != 0)
      return entry.order == Qt::AscendingOrder ? c < 0 : c > 0;
  }
  return left.row() < right.row();
}

} // namespace grid
