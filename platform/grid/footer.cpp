/*
 * Computes per-column summaries over a grid view's rows and draws them in a strip under the rows,
 * each text right-aligned inside the header section of its column. The chosen summary kind is kept
 * per upper-case field name in GridFooter; summarize walks the model rows and summaryText formats
 * the result for painting. The footer repaints when the dataset model, the view's columns or
 * filter, or the aligned header's geometry change, so every paint recomputes the summaries.
 * GridFooter::of makes the single footer of a view on first use and puts it hidden into the view's
 * layout; kinds are picked from its own context menu or a submenu added to the header menu.
 */
#include "platform/grid/footer.h"

#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/variants.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace grid {

namespace {

// The order of the entries in both the footer's context menu and the header's "Alt Bilgi" submenu.
constexpr SummaryKind AllKinds[] = {SummaryKind::None, SummaryKind::Sum,   SummaryKind::Min,
                                    SummaryKind::Max,  SummaryKind::Count, SummaryKind::Average};

// None needs a caption of its own because summaryKindText returns an empty string for it.
QString kindCaption(SummaryKind kind) {
  return kind == SummaryKind::None ? QStringLiteral("Yok") : summaryKindText(kind);
}

bool numberOf(const QVariant &value, double &number) {
  if (!value.isValid() || value.isNull())
    return false;
  if (vcl::isNumber(value)) {
    number = value.toDouble();
    return true;
  }
  if (value.typeId() != QMetaType::QString)
    return false;
  bool ok = false;
  number = value.toString().toDouble(&ok);
  return ok;
}

} // namespace

// The return after the switch covers a value outside the listed enumerators.
QString summaryKindText(SummaryKind kind) {
  switch (kind) {
  case SummaryKind::None:
    return QString();
  case SummaryKind::Sum:
    return QStringLiteral("Toplam");
  case SummaryKind::Min:
    return QStringLiteral("En Küçük");
  case SummaryKind::Max:
    return QStringLiteral("En Büyük");
  case SummaryKind::Count:
    return QStringLiteral("Adet");
  case SummaryKind::Average:
    return QStringLiteral("Ortalama");
  }
  return QString();
}

QVariant summarize(const GridView *view, const GridColumn *column, SummaryKind kind,
                   const QList<int> &modelRows) {
  // A missing view or column, or the kind None, yields an invalid value, which summaryText turns
  // into an empty cell.
  if (!view || !column || kind == SummaryKind::None)
    return {};
  if (const db::Field *f = column->field(); f && f->secret())
    return {};
  int count = 0;
  double sum = 0, low = 0, high = 0;
  for (int row : modelRows) {
    const QVariant value = view->cellValue(row, column);
    // Count counts every non-null value of any type, so a text column can be counted even though
    // it cannot be summed.
    if (kind == SummaryKind::Count) {
      if (value.isValid() && !value.isNull())
        ++count;
      continue;
    }
    double number = 0;
    if (!numberOf(value, number))
      continue;
    // While count is 0 the first number seeds both bounds. Example: values 3, "7", null, 5 give
    // Sum 15, Min 3, Max 7, Average 5; Count over the same rows gives 3.
    low = count == 0 ? number : std::min(low, number);
    high = count == 0 ? number : std::max(high, number);
    sum += number;
    ++count;
  }
  // Count answers 0 on no rows; the other kinds give an invalid value when no number was read,
  // rather than 0.
  if (kind == SummaryKind::Count)
    return count;
  if (count == 0)
    return {};
  switch (kind) {
  case SummaryKind::Sum:
    return sum;
  case SummaryKind::Min:
    return low;
  case SummaryKind::Max:
    return high;
  case SummaryKind::Average:
    return sum / count;
  default:
    return {};
  }
}

QString summaryText(SummaryKind kind, const QVariant &value) {
  if (kind == SummaryKind::None || !value.isValid())
    return QString();
  // Count is shown as a whole number; the other kinds go through the "#,##0.##" pattern of
  // vcl::FormatFloat, so at most two decimals are shown.
  const QString number = kind == SummaryKind::Count
                             ? QString::number(value.toInt())
                             : vcl::FormatFloat(QStringLiteral("#,##0.##"), value.toDouble());
  return summaryKindText(kind) + QStringLiteral(": ") + number;
}

// The Window role takes the Button color so the strip matches the header. The footer is built
// hidden and its parent is the view.
GridFooter::GridFooter(GridView *view) : QWidget(view), view_(view) {
  setObjectName(QStringLiteral("Footer"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Button));
  setPalette(p);
  // header_ is still null here, so nothing is disconnected; this aligns the footer with the tree
  // view's own header.
  setAlignedHeader(nullptr);
  auto repaint = [this] { update(); };
  connect(view->datasetModel(), &QAbstractItemModel::modelReset, this, repaint);
  connect(view->datasetModel(), &QAbstractItemModel::dataChanged, this, repaint);
  connect(view->datasetModel(), &QAbstractItemModel::rowsInserted, this, repaint);
  connect(view->datasetModel(), &QAbstractItemModel::rowsRemoved, this, repaint);
  connect(view, &GridView::columnsChanged, this, repaint);
  connect(view, &GridView::filterChanged, this, repaint);
  // The submenu is added only for a column and only while the footer is shown, so a hidden footer
  // adds nothing to the header menu.
  view->addHeaderMenuHook([this](QMenu &menu, GridColumn *column) {
    if (!column || isHidden())
      return;
    QMenu *sub = menu.addMenu(QStringLiteral("Alt Bilgi"));
    for (SummaryKind kind : AllKinds)
      sub->addAction(kindCaption(kind), this,
                     [this, column, kind] { setSummaryKind(column, kind); });
  });
  hide();
}

// A view has at most one footer: an existing direct child is returned before a new one is made.
GridFooter *GridFooter::of(GridView *view) {
  if (auto *footer = view->findChild<GridFooter *>(QString(), Qt::FindDirectChildrenOnly))
    return footer;
  auto *footer = new GridFooter(view);
  auto *layout = qobject_cast<QVBoxLayout *>(view->layout());
  // Right under the rows, above the filter box and the navigator.
  layout->insertWidget(layout->indexOf(view->treeView()) + 1, footer);
  return footer;
}

SummaryKind GridFooter::summaryKind(const GridColumn *column) const {
  // A column with no stored kind, and a null column, both read as None.
  return column ? kinds_.value(column->fieldName().toUpper(), SummaryKind::None)
                : SummaryKind::None;
}

void GridFooter::setSummaryKind(const GridColumn *column, SummaryKind kind) {
  if (!column)
    return;
  // Keying by the upper-case field name lets columns whose names differ only in case share a kind;
  // choosing None stores it too rather than removing the key.
  kinds_.insert(column->fieldName().toUpper(), kind);
  update();
  emit summariesChanged();
}

QVariant GridFooter::summary(const GridColumn *column) const {
  // Recomputed on each call over the rows modelRowsInViewOrder returns, so nothing is cached
  // between paints.
  return summarize(view_, column, summaryKind(column), view_->modelRowsInViewOrder());
}

QString GridFooter::cellText(const GridColumn *column) const {
  return summaryText(summaryKind(column), summary(column));
}

// Only the signal is emitted; the footer strip itself does not draw group footers and so is not
// repainted here.
void GridFooter::setGroupFootersVisible(bool on) {
  if (groupFooters_ == on)
    return;
  groupFooters_ = on;
  emit summariesChanged();
}

void GridFooter::setAlignedHeader(QHeaderView *header) {
  // Signals from the previous header are dropped so it stops repainting this footer. header_ is a
  // QPointer, so it becomes null if that header is destroyed.
  if (header_)
    disconnect(header_, nullptr, this, nullptr);
  header_ = header ? header : view_->treeView()->header();
  auto repaint = [this] { update(); };
  connect(header_, &QHeaderView::sectionResized, this, repaint);
  connect(header_, &QHeaderView::sectionMoved, this, repaint);
  connect(header_, &QHeaderView::geometriesChanged, this, repaint);
  update();
}

// The height is one text line plus 8 pixels of padding; the width is only a nominal 100.
QSize GridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

GridColumn *GridFooter::columnOfSection(int logical) const {
  if (!header_ || logical < 0)
    return nullptr;
  // The grouped rows' header names its fields; the view's own is the dataset model's.
  const QString name =
      header_->model()->headerData(logical, Qt::Horizontal, Qt::UserRole).toString();
  if (!name.isEmpty())
    return view_->columnByFieldName(name);
  const db::Field *f = view_->datasetModel()->fieldAt(logical);
  return f ? view_->columnByFieldName(f->fieldName()) : nullptr;
}

int GridFooter::headerOrigin() const {
  // The horizontal offset of the header from the footer, both mapped into view coordinates.
  // Example: header at x 20, footer at x 0 gives 20, which shifts each section's position into
  // footer coordinates.
  return header_->mapTo(view_, QPoint(0, 0)).x() - mapTo(view_, QPoint(0, 0)).x();
}

void GridFooter::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, width(), 0);
  // Without a header only the top separator line is drawn.
  if (!header_)
    return;
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette().color(QPalette::WindowText));
  const int origin = headerOrigin();
  for (int logical = 0; logical < header_->count(); ++logical) {
    // Hidden sections and columns whose summary text is empty leave their place blank.
    if (header_->isSectionHidden(logical))
      continue;
    const QString text = cellText(columnOfSection(logical));
    if (text.isEmpty())
      continue;
    // sectionViewportPosition already follows scrolling and moved sections. The text rectangle
    // starts 2 pixels inside the section and ends 4 pixels before its right edge.
    const int x = origin + header_->sectionViewportPosition(logical);
    painter.drawText(QRect(x + 2, 2, header_->sectionSize(logical) - 6, height() - 4),
                     Qt::AlignRight | Qt::AlignVCenter, text);
  }
}

void GridFooter::showMenu(GridColumn *column, const QPoint &globalPos) {
  if (!column)
    return;
  QMenu menu(this);
  for (SummaryKind kind : AllKinds) {
    QAction *a = menu.addAction(kindCaption(kind));
    a->setCheckable(true);
    // The current kind of the column is shown checked; triggering any entry, even the checked one,
    // stores that kind again.
    a->setChecked(summaryKind(column) == kind);
    connect(a, &QAction::triggered, this, [this, column, kind] { setSummaryKind(column, kind); });
  }
  menu.exec(globalPos);
}

void GridFooter::contextMenuEvent(QContextMenuEvent *event) {
  if (header_)
    showMenu(columnOfSection(header_->logicalIndexAt(event->pos().x() - headerOrigin())),
             event->globalPos());
}

} // namespace grid
