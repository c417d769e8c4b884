// A column of a grid view: its field, caption, width, place and style, and
// the editor its cells and its filter-row cell get.

#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/gridview_p.h"

#include <algorithm>

namespace grid {

GridColumn::GridColumn(GridView *view, const QString &fieldName)
    : QObject(view), view_(view), fieldName_(fieldName) {
  setObjectName(view->objectName() + fieldName);
}

db::Field *GridColumn::field() const {
  db::Dataset *ds = view_->dataset();
  return ds && ds->active() ? ds->findField(fieldName_) : nullptr;
}

QString GridColumn::caption() const {
  if (!caption_.isEmpty())
    return caption_;
  const db::Field *f = field();
  return f ? f->displayLabel() : fieldName_;
}

void GridColumn::setCaption(const QString &caption) {
  caption_ = caption;
  view_->header_->viewport()->update();
}

void GridColumn::setVisible(bool on) {
  if (visible_ == on)
    return;
  visible_ = on;
  view_->applyColumns();
  emit view_->columnsChanged();
}

void GridColumn::setWidth(int width) {
  width_ = std::max(width, 10);
  view_->applyColumns();
}

int GridColumn::index() const {
  const auto it = std::find(view_->columns_.begin(), view_->columns_.end(), this);
  return it == view_->columns_.end() ? -1 : static_cast<int>(it - view_->columns_.begin());
}

void GridColumn::setIndex(int index) {
  auto &cols = view_->columns_;
  const int from = this->index();
  index = std::clamp(index, 0, static_cast<int>(cols.size()) - 1);
  if (from < 0 || from == index)
    return;
  cols.erase(cols.begin() + from);
  cols.insert(cols.begin() + index, this);
  view_->applyColumns();
  emit view_->columnsChanged();
}

void GridColumn::setContentStyle(TcxStyle *style) {
  contentStyle_ = style;
  view_->tree_->viewport()->update();
}

EditorKind GridColumn::effectiveEditorKind() const {
  if (editorKind_ != EditorKind::Auto)
    return editorKind_;
  const db::Field *f = field();
  if (!f)
    return EditorKind::Text;
  if (f->fieldKind() == db::FieldKind::Lookup)
    return EditorKind::LookupCombo;
  switch (f->dataType()) {
  case db::FieldType::SmallInt:
  case db::FieldType::Integer:
  case db::FieldType::Word:
  case db::FieldType::LargeInt:
  case db::FieldType::Float:
  case db::FieldType::Currency:
  case db::FieldType::BCD:
    return EditorKind::Number;
  case db::FieldType::Date:
  case db::FieldType::DateTime:
    return EditorKind::Date;
  case db::FieldType::Boolean:
    return EditorKind::CheckBox;
  case db::FieldType::Memo:
    return EditorKind::Memo;
  default:
    return editMask_.isEmpty() ? EditorKind::Text : EditorKind::Mask;
  }
}

void GridColumn::setFilterEditorHook(FilterEditorHook hook) {
  filterHook_ = std::move(hook);
  view_->rebuildFilterEditors();
}

EditorKind GridColumn::filterEditorKind() const {
  const EditorKind proposed = effectiveEditorKind();
  if (filterHook_)
    return filterHook_(const_cast<GridColumn *>(this), proposed);
  return proposed;
}

} // namespace grid
