/*
 * Builds a SELECT visually. QueryBuilder owns the QueryModel and keeps three views in step with
 * it: the table boxes on a TableArea, the link list and the column grid. Each user action goes
 * through a QueryBuilder method that changes the model first, then rebuilds the affected view with
 * refreshLinks or refreshGrid, then emits changed(). Dragging a field from one box's FieldList
 * onto a field of another box emits fieldDropped, which becomes a link. Ticking a field adds a
 * grid row, and grid edits write back into the matching QueryColumn.
 */
#include "platform/querybuilder/querybuilder.h"

#include "platform/db/connection.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace querybuilder {

namespace {

// Each box is created at 170×240, and addTable places the boxes in a row 230 px apart (the width
// plus the gap).
constexpr int kBoxWidth = 170;
constexpr int kBoxHeight = 240;
constexpr int kBoxGap = 60;

// Returns the parts of "TABLE\tFIELD". A payload with extra tabs gives more than two parts, and
// acceptsDrag refuses it.
QStringList splitField(const QMimeData *mime) {
  return QString::fromUtf8(mime->data(QString::fromLatin1(kFieldMimeType))).split('\t');
}

} // namespace

// ---- FieldList ---------------------------------------------------------------------

FieldList::FieldList(const QString &table, QWidget *parent) : QListWidget(parent), table_(table) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // Drops are offered as links, so the source list keeps its item after a drop onto another box.
  setDefaultDropAction(Qt::LinkAction);
}

QMimeData *FieldList::fieldMimeData(const QString &field) const {
  auto *mime = new QMimeData;
  mime->setData(QString::fromLatin1(kFieldMimeType), (table_ + '\t' + field).toUtf8());
  return mime;
}

QStringList FieldList::mimeTypes() const { return {QString::fromLatin1(kFieldMimeType)}; }

// Only the first selected item is dragged, so one drag carries one field.
QMimeData *FieldList::mimeData(const QList<QListWidgetItem *> &items) const {
  return items.isEmpty() ? nullptr : fieldMimeData(items.first()->text());
}

// Refuses other formats, malformed payloads and fields of this box's own table, so a table cannot
// be linked to itself.
bool FieldList::acceptsDrag(const QMimeData *mime) const {
  if (!mime || !mime->hasFormat(QString::fromLatin1(kFieldMimeType)))
    return false;
  const QStringList parts = splitField(mime);
  return parts.size() == 2 && parts.first() != table_;
}

void FieldList::dragEnterEvent(QDragEnterEvent *event) {
  if (acceptsDrag(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void FieldList::dragMoveEvent(QDragMoveEvent *event) {
  // A drop is offered only over a field row; empty space below the items refuses it.
  if (acceptsDrag(event->mimeData()) && itemAt(event->position().toPoint()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void FieldList::dropEvent(QDropEvent *event) {
  QListWidgetItem *target = itemAt(event->position().toPoint());
  if (!acceptsDrag(event->mimeData()) || !target) {
    event->ignore();
    return;
  }
  const QStringList parts = splitField(event->mimeData());
  event->setDropAction(Qt::LinkAction);
  event->accept();
  // The target table is not sent; the connection made in addTable supplies it from the box's own
  // table.
  emit fieldDropped(parts.at(0), parts.at(1), target->text());
}

// ---- TableBox ----------------------------------------------------------------------

TableBox::TableBox(const QString &table, const QStringList &fields, QWidget *parent)
    : QFrame(parent), table_(table) {
  setObjectName(table);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(1);
  auto *head = new QHBoxLayout;
  title_ = new QLabel(table, this);
  title_->setStyleSheet(
      QStringLiteral("background:#2d5c8a;color:white;padding:2px;font-weight:bold"));
  title_->setCursor(Qt::SizeAllCursor);
  // The box watches its title's mouse events in eventFilter so that it can move itself.
  title_->installEventFilter(this);
  auto *close = new QToolButton(this);
  close->setText(QStringLiteral("x"));
  close->setAutoRaise(true);
  // The box only asks to close; QueryBuilder::removeTable deletes it.
  connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(table_); });
  head->addWidget(title_, 1);
  head->addWidget(close);
  layout->addLayout(head);
  fields_ = new FieldList(table, this);
  for (const QString &f : fields) {
    auto *item = new QListWidgetItem(f, fields_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(fields_);
  // Scrolling the field list shifts the anchors of its rows, so the scroll is reported as a move
  // and the links are redrawn.
  connect(fields_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TableBox::moved);
  resize(kBoxWidth, kBoxHeight);
}

QPoint TableBox::fieldAnchor(const QString &field) const {
  const QList<QListWidgetItem *> found = fields_->findItems(field, Qt::MatchExactly);
  // A field that is not in the list anchors at the centre of the box.
  if (found.isEmpty())
    return geometry().center();
  QRect r = fields_->visualItemRect(found.first());
  const int top = 0, bottom = fields_->viewport()->height();
  // A row scrolled out of view is held at the list's top or bottom edge, so a row centre at y -40
  // is drawn from y 0.
  const int y = std::clamp(r.center().y(), top, bottom);
  return fields_->viewport()->mapTo(parentWidget(), QPoint(r.center().x(), y));
}

bool TableBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == title_) {
    if (event->type() == QEvent::MouseButtonPress) {
      // Remembers where in the title the press hit, in title coordinates, so the box follows the
      // mouse without jumping.
      grab_ = static_cast<QMouseEvent *>(event)->position().toPoint();
      raise();
      return true;
    }
    if (event->type() == QEvent::MouseMove &&
        (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
      // The new top-left in the parent is the cursor minus the grab point, mapped from title to
      // box to parent. It is then held at x and y of 0 or more, so a box cannot be dragged off the
      // top or left.
      const QPoint at = mapToParent(
          title_->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint() - grab_));
      move(QPoint(std::max(0, at.x()), std::max(0, at.y())));
      emit moved();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

// ---- TableArea ---------------------------------------------------------------------

TableArea::TableArea(QWidget *parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf0));
  setPalette(p);
  setMinimumSize(400, kBoxHeight + 20);
}

void TableArea::setLinks(std::vector<QueryLink> links) {
  links_ = std::move(links);
  update();
}

// A linear search over the direct child boxes. A box that was hidden and handed to deleteLater is
// still found until it is deleted.
TableBox *TableArea::box(const QString &table) const {
  for (TableBox *b : findChildren<TableBox *>(QString(), Qt::FindDirectChildrenOnly))
    if (b->table() == table)
      return b;
  return nullptr;
}

void TableArea::fitToBoxes() {
  // Starts from the base 400×260 size so the area never shrinks below it, then adds each box's
  // rectangle plus a 20 px margin. A box at x 470 that is 170 wide gives a width of 660.
  QRect all(0, 0, 400, kBoxHeight + 20);
  for (TableBox *b : findChildren<TableBox *>(QString(), Qt::FindDirectChildrenOnly))
    all = all.united(b->geometry().adjusted(0, 0, 20, 20));
  setMinimumSize(all.size());
  update();
}

void TableArea::paintEvent(QPaintEvent *event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x2d, 0x5c, 0x8a), 2));
  for (const QueryLink &l : links_) {
    TableBox *a = box(l.leftTable), *b = box(l.rightTable);
    // Links whose tables have no box are skipped. The y of each end comes from fieldAnchor.
    if (!a || !b)
      continue;
    QPoint from = a->fieldAnchor(l.leftField), to = b->fieldAnchor(l.rightField);
    // Leave each box on the side facing the other.
    const bool leftFirst = a->geometry().center().x() <= b->geometry().center().x();
    // When both centres are equal, the first box counts as the left one.
    from.setX(leftFirst ? a->geometry().right() : a->geometry().left());
    to.setX(leftFirst ? b->geometry().left() : b->geometry().right());
    painter.drawLine(from, to);
    painter.drawEllipse(from, 3, 3);
    painter.drawEllipse(to, 3, 3);
  }
}

// ---- QueryBuilder ------------------------------------------------------------------

QueryBuilder::QueryBuilder(QWidget *parent) : QWidget(parent) {
  auto *outer = new QVBoxLayout(this);
  auto *split = new QSplitter(Qt::Vertical, this);
  auto *top = new QWidget(split);
  auto *topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);

  auto *side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Tablolar"), top));
  tableList_ = new QListWidget(top);
  tableList_->setObjectName(QStringLiteral("tableList"));
  tableList_->setMaximumWidth(200);
  connect(tableList_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem *item) { addTable(item->text()); });
  side->addWidget(tableList_, 2);
  auto *add = new QPushButton(QStringLiteral("Tablo Ekle"), top);
  add->setObjectName(QStringLiteral("BTabloEkle"));
  connect(add, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem *item = tableList_->currentItem())
      addTable(item->text());
  });
  side->addWidget(add);
  side->addWidget(new QLabel(QStringLiteral("Bağlantılar"), top));
  linkList_ = new QListWidget(top);
  linkList_->setObjectName(QStringLiteral("linkList"));
  linkList_->setMaximumWidth(200);
  side->addWidget(linkList_, 1);
  auto *unlink = new QPushButton(QStringLiteral("Bağlantıyı Kaldır"), top);
  unlink->setObjectName(QStringLiteral("BBaglantiKaldir"));
  connect(unlink, &QPushButton::clicked, this, [this] { removeLink(linkList_->currentRow()); });
  side->addWidget(unlink);
  topLayout->addLayout(side);

  auto *scroll = new QScrollArea(top);
  area_ = new TableArea(scroll);
  area_->setObjectName(QStringLiteral("tableArea"));
  scroll->setWidget(area_);
  scroll->setWidgetResizable(true);
  topLayout->addWidget(scroll, 1);

  // Six columns in the order of GridColumn; the enum values serve as the column indexes in the
  // code below.
  grid_ = new QTableWidget(0, 6, split);
  grid_->setObjectName(QStringLiteral("columnGrid"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("Collumn"), QStringLiteral("Visible"),
                                    QStringLiteral("Where"), QStringLiteral("Sort"),
                                    QStringLiteral("Function"), QStringLiteral("Group")});
  grid_->horizontalHeader()->setSectionResizeMode(ColColumn, QHeaderView::Stretch);
  grid_->horizontalHeader()->setSectionResizeMode(ColWhere, QHeaderView::Stretch);
  grid_->verticalHeader()->setDefaultSectionSize(24);
  // cellChanged also fires while refreshGrid fills the grid, and gridEdited ignores it then
  // through filling_.
  connect(grid_, &QTableWidget::cellChanged, this, &QueryBuilder::gridEdited);
  split->addWidget(top);
  split->addWidget(grid_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  outer->addWidget(split);
}

// The table list is refilled on each call, while boxes already on the area stay.
void QueryBuilder::setConnection(db::Connection *connection) {
  connection_ = connection;
  tableList_->clear();
  if (connection)
    tableList_->addItems(connection->tableNames());
}

QStringList QueryBuilder::fieldNames(const QString &table) const {
  QStringList names;
  // With no connection, or with one that has been destroyed (the QPointer turns null), there are
  // no fields.
  if (!connection_)
    return names;
  // WHERE 1=0 returns no rows but still gives the column record, so only the field names are read.
  QSqlQuery q = connection_->exec(QStringLiteral("SELECT * FROM ") + bracketed(table) +
                                  QStringLiteral(" WHERE 1=0"));
  const QSqlRecord record = db::Connection::programRecord(q.record());
  for (int i = 0; i < record.count(); ++i)
    names << record.fieldName(i);
  return names;
}

void QueryBuilder::addTable(const QString &table) {
  // A table already in the model is ignored, so there is at most one box per table.
  if (model_.hasTable(table))
    return;
  const QStringList fields = fieldNames(table);
  model_.addTable(table);
  auto *box = new TableBox(table, fields, area_);
  // Boxes are placed in a row by count. The second table (n 1) lands at (240, 30) and the third (n
  // 2) at (470, 10), so every other box sits 20 px lower.
  const int n = static_cast<int>(model_.tables().size()) - 1;
  box->move(10 + n * (kBoxWidth + kBoxGap), 10 + (n % 2) * 20);
  box->show();
  connect(box, &TableBox::closeRequested, this, &QueryBuilder::removeTable);
  connect(box, &TableBox::moved, area_, [this] { area_->fitToBoxes(); });
  connect(box->fields(), &QListWidget::itemChanged, this, &QueryBuilder::fieldToggled);
  // The box's own table is captured as the link's right side, and the dragged field's table
  // becomes the left side.
  connect(box->fields(), &FieldList::fieldDropped, this,
          [this, table](const QString &sourceTable, const QString &sourceField,
                        const QString &targetField) {
            addLink(QueryLink{sourceTable, sourceField, table, targetField});
          });
  area_->fitToBoxes();
  emitChanged();
}

void QueryBuilder::removeTable(const QString &table) {
  model_.removeTable(table);
  if (TableBox *box = area_->box(table)) {
    box->hide();
    // The box is hidden at once but deleted later, because the request can come from its own close
    // button while that button's signal is still running.
    box->deleteLater();
  }
  refreshLinks();
  refreshGrid();
  emitChanged();
}

bool QueryBuilder::addLink(const QueryLink &link) {
  // A link the model refuses leaves the views and the signal untouched.
  if (!model_.addLink(link))
    return false;
  refreshLinks();
  emitChanged();
  return true;
}

void QueryBuilder::removeLink(int index) {
  // An index out of range, including -1 from currentRow when nothing is selected, is ignored.
  if (index < 0 || index >= static_cast<int>(model_.links().size()))
    return;
  model_.removeLink(index);
  refreshLinks();
  emitChanged();
}

void QueryBuilder::setFieldChecked(const QString &table, const QString &field, bool checked) {
  TableBox *box = area_->box(table);
  if (!box)
    return;
  for (QListWidgetItem *item : box->fields()->findItems(field, Qt::MatchExactly))
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void QueryBuilder::fieldToggled(QListWidgetItem *item) {
  auto *list = qobject_cast<FieldList *>(item->listWidget());
  if (!list)
    return;
  // itemChanged fires for any change to an item. The column is added or removed only when the
  // check state and the model disagree, so text changes and repeated signals change nothing.
  const int at = model_.columnIndex(list->table(), item->text());
  if (item->checkState() == Qt::Checked && at < 0)
    model_.addColumn(list->table(), item->text());
  else if (item->checkState() != Qt::Checked && at >= 0)
    model_.removeColumn(at);
  else
    return;
  refreshGrid();
  emitChanged();
}

void QueryBuilder::refreshLinks() {
  linkList_->clear();
  for (const QueryLink &l : model_.links())
    linkList_->addItem(l.text());
  // The area keeps its own copy of the links to paint.
  area_->setLinks(model_.links());
}

void QueryBuilder::refreshGrid() {
  filling_ = true;
  // Setting the row count to 0 first drops all old items and combo widgets before the rows are
  // rebuilt.
  grid_->setRowCount(0);
  const auto &columns = model_.columns();
  grid_->setRowCount(static_cast<int>(columns.size()));
  for (int row = 0; row < grid_->rowCount(); ++row) {
    const QueryColumn &c = columns.at(static_cast<size_t>(row));
    auto *name = new QTableWidgetItem(c.table + '.' + c.field);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(row, ColColumn, name);
    auto check = [&](int column, bool on) {
      auto *item = new QTableWidgetItem;
      item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
      item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      grid_->setItem(row, column, item);
    };
    check(ColVisible, c.visible);
    grid_->setItem(row, ColWhere, new QTableWidgetItem(c.where));
    auto combo = [&](int column, const QStringList &items, int current) {
      auto *box = new QComboBox(grid_);
      box->addItems(items);
      // The initial index is set before the signal is connected, so building the grid sends
      // nothing to gridEdited.
      box->setCurrentIndex(current);
      // Looks up the combo's current row when the signal fires, instead of keeping the row it was
      // built in.
      connect(box, &QComboBox::currentIndexChanged, this, [this, box, column] {
        for (int r = 0; r < grid_->rowCount(); ++r)
          if (grid_->cellWidget(r, column) == box)
            gridEdited(r, column);
      });
      grid_->setCellWidget(row, column, box);
    };
    combo(ColSort, sortNames(), static_cast<int>(c.sort));
    // A function not found in functionNames() (indexOf gives -1) shows the first entry.
    combo(ColFunction, functionNames(),
          std::max(0, static_cast<int>(functionNames().indexOf(c.function))));
    check(ColGroup, c.group);
  }
  filling_ = false;
}

void QueryBuilder::gridEdited(int row, int column) {
  // Also rejects rows that the model no longer has.
  if (filling_ || row < 0 || row >= static_cast<int>(model_.columns().size()))
    return;
  QueryColumn &c = model_.column(row);
  switch (column) {
  case ColVisible:
    c.visible = grid_->item(row, column)->checkState() == Qt::Checked;
    break;
  case ColWhere:
    c.where = grid_->item(row, column)->text();
    break;
  case ColSort:
    // The combo's index is taken directly as the SortOrder value, so sortNames() must list the
    // orders in enum order.
    c.sort = static_cast<SortOrder>(
        qobject_cast<QComboBox *>(grid_->cellWidget(row, column))->currentIndex());
    break;
  case ColFunction:
    c.function = qobject_cast<QComboBox *>(grid_->cellWidget(row, column))->currentText();
    break;
  case ColGroup:
    c.group = grid_->item(row, column)->checkState() == Qt::Checked;
    break;
  // The Column cell is read-only, so any other column changes nothing and emits nothing.
  default:
    return;
  }
  emitChanged();
}

void QueryBuilder::emitChanged() { emit changed(); }

} // namespace querybuilder
