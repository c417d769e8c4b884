// The header of a grid view: the sections in the header style with the sort
// marks, and the filter row's editors under them.

#include "platform/grid/editors/celleditors.h"
#include "platform/grid/gridstyles.h"
#include "platform/grid/gridview_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace grid {

FilterHeader::FilterHeader(GridView *view, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), view_(view) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setStretchLastSection(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
  connect(this, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
  connect(this, &QHeaderView::sectionCountChanged, this, [this] { rebuildEditors(); });
}

void FilterHeader::setFilterRowVisible(bool on) {
  if (filterVisible_ == on)
    return;
  filterVisible_ = on;
  rebuildEditors();
  updateGeometry();
  updateGeometries();
}

int FilterHeader::editorHeight() const {
  return filterVisible_ ? QLineEdit().sizeHint().height() : 0;
}

QSize FilterHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(size.height() + editorHeight());
  return size;
}

void FilterHeader::rebuildEditors() {
  // The rebuild may run inside an editor's own focus-out or Enter (the owner
  // queries again when the filter changes): the old editors are silenced and
  // hidden now and freed once that event has returned.
  for (QWidget *e : editors_) {
    if (!e)
      continue; // a column without a filter box
    e->disconnect();
    e->removeEventFilter(view_);
    e->hide();
    e->deleteLater();
  }
  editors_.clear();
  if (!filterVisible_) {
    updateGeometries();
    return;
  }
  for (int logical = 0; logical < count(); ++logical) {
    GridColumn *column = view_->columnAtSection(logical);
    QWidget *editor = column ? createFilterEditor(column, this) : nullptr;
    if (editor) {
      setFilterEditorText(editor, view_->filterTexts_.value(column->fieldName().toUpper()));
      editor->installEventFilter(view_);
      if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        connect(line, &QLineEdit::returnPressed, view_, [this] { view_->applyFilterRow(); });
        connect(line, &QLineEdit::editingFinished, view_, [this] { view_->applyFilterRow(); });
        connect(line, &QLineEdit::textEdited, view_, [this, column](const QString &text) {
          view_->filterTexts_.insert(column->fieldName().toUpper(), text);
          if (view_->filterApplyImmediately_)
            view_->applyFilterRow();
        });
      } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        connect(combo, &QComboBox::currentTextChanged, view_, [this, column](const QString &text) {
          view_->filterTexts_.insert(column->fieldName().toUpper(), text);
          view_->applyFilterRow();
        });
      } else if (auto *box = qobject_cast<QCheckBox *>(editor)) {
        connect(box, &QCheckBox::stateChanged, view_, [this, column, box] {
          view_->filterTexts_.insert(column->fieldName().toUpper(), filterEditorText(box));
          view_->applyFilterRow();
        });
      }
    }
    editors_.push_back(editor);
  }
  view_->updateFilterEditors();
  placeEditors();
}

QWidget *FilterHeader::editorAt(int logical) const {
  return logical >= 0 && logical < static_cast<int>(editors_.size()) ? editors_[logical] : nullptr;
}

int FilterHeader::editorSection(const QObject *editor) const {
  for (size_t i = 0; i < editors_.size(); ++i)
    if (editors_[i] &&
        (editors_[i] == editor || editors_[i]->isAncestorOf(qobject_cast<const QWidget *>(editor))))
      return static_cast<int>(i);
  return -1;
}

void FilterHeader::updateGeometries() {
  setViewportMargins(0, 0, 0, editorHeight());
  QHeaderView::updateGeometries();
  placeEditors();
}

void FilterHeader::placeEditors() {
  const int h = editorHeight();
  const int y = QHeaderView::sizeHint().height();
  for (int logical = 0; logical < static_cast<int>(editors_.size()); ++logical) {
    QWidget *editor = editors_[logical];
    if (!editor)
      continue;
    if (isSectionHidden(logical) || logical >= count()) {
      editor->hide();
      continue;
    }
    editor->setGeometry(sectionViewportPosition(logical), y, sectionSize(logical), h);
    editor->show();
  }
}

void FilterHeader::mousePressEvent(QMouseEvent *event) {
  clickModifiers_ = event->modifiers();
  QHeaderView::mousePressEvent(event);
}

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
  TcxGridBandedTableViewStyleSheet *sheet = view_->styles();
  TcxStyle *style = sheet ? sheet->Header : nullptr;
  GridColumn *column = view_->columnAtSection(logicalIndex);
  const QString caption = column ? column->caption() : QString();
  if (style && style->Color().isValid()) {
    painter->save();
    painter->fillRect(rect, style->Color());
    painter->setPen(style->Color().darker(150));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(style->TextColor().isValid() ? style->TextColor()
                                                 : palette().color(QPalette::ButtonText));
    if (style->hasFont())
      painter->setFont(style->Font());
    painter->drawText(
        rect.adjusted(4, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft,
        painter->fontMetrics().elidedText(caption, Qt::ElideRight, std::max(rect.width() - 22, 0)));
    painter->restore();
  } else {
    QHeaderView::paintSection(painter, rect, logicalIndex);
  }
  if (!column || !column->sorted())
    return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QColor ink = style && style->TextColor().isValid() ? style->TextColor()
                                                           : palette().color(QPalette::ButtonText);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ink);
  const int cx = rect.right() - 9, cy = rect.center().y();
  QPolygon arrow;
  if (column->sortOrder() == Qt::AscendingOrder)
    arrow << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
  else
    arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
  painter->drawPolygon(arrow);
  if (view_->sorting().size() > 1) {
    QFont small = painter->font();
    small.setPointSizeF(std::max(small.pointSizeF() * 0.7, 5.0));
    painter->setFont(small);
    painter->setPen(ink);
    painter->drawText(QRect(cx + 3, rect.top(), 10, rect.height() / 2), Qt::AlignCenter,
                      QString::number(column->sortIndex() + 1));
  }
  painter->restore();
}

} // namespace grid
