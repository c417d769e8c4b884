/*
 * Builds the list-mover dialog and moves items between SrcList and DstList. The constructor places
 * the two lists in a grid around a column of buttons, and wires each button to one of the header's
 * click slots, which call moveSelected, moveAll or shiftChosen. Every move and every reload ends
 * in SetButtons, so the four move buttons follow whether their source list has items. Items cross
 * lists by text only: a new item is added to the target list, and the old item is deleted from the
 * source.
 */
#include "data/forms/listmover.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace data {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template <typename T> T *named(T *widget, const QString &name) {
  widget->setObjectName(name);
  return widget;
}

// Walks the rows from top to bottom, so the indices come out ascending; moveSelected relies on
// that order when it removes items.
QList<int> selectedRows(const QListWidget *list) {
  QList<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected())
      rows << i;
  return rows;
}

} // namespace

TListMover::TListMover(QWidget *parent) : data::TFormML(parent) {
  body = new QWidget(this);
  auto *grid = new QGridLayout(body);
  grid->addWidget(new QLabel(QStringLiteral("Alan Seçenekleri"), body), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Seçilenler"), body), 0, 2);
  SrcList = named(new QListWidget(body), QStringLiteral("SrcList"));
  DstList = named(new QListWidget(body), QStringLiteral("DstList"));
  for (QListWidget *list : {SrcList, DstList})
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->addWidget(SrcList, 1, 0);
  grid->addWidget(DstList, 1, 2);
  auto *buttons = new QVBoxLayout;
  // Each button is fixed at 40 px and added in call order, so the stretches added before and after
  // centre the column.
  auto button = [&](const QString &name, const QString &text, void (TListMover::*slot)()) {
    auto *b = named(new QPushButton(text, body), name);
    b->setFixedWidth(40);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  buttons->addStretch();
  IncludeBtn =
      button(QStringLiteral("IncludeBtn"), QStringLiteral(">"), &TListMover::IncludeBtnClick);
  IncAllBtn =
      button(QStringLiteral("IncAllBtn"), QStringLiteral(">>"), &TListMover::IncAllBtnClick);
  ExcludeBtn =
      button(QStringLiteral("ExcludeBtn"), QStringLiteral("<"), &TListMover::ExcludeBtnClick);
  ExAllBtn = button(QStringLiteral("ExAllBtn"), QStringLiteral("<<"), &TListMover::ExAllBtnClick);
  buttons->addSpacing(12);
  UpBtn = button(QStringLiteral("UpBtn"), QStringLiteral("^"), &TListMover::UpBtnClick);
  DownBtn = button(QStringLiteral("DownBtn"), QStringLiteral("v"), &TListMover::DownBtnClick);
  buttons->addStretch();
  grid->addLayout(buttons, 1, 1);
  connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] { IncludeBtnClick(); });
  connect(DstList, &QListWidget::itemDoubleClicked, this, [this] { ExcludeBtnClick(); });

  // OK and Cancel are children of the form, not of body, so rows that descendants add to body stay
  // above them.
  OkBtn = named(new QPushButton(QStringLiteral("&Aktar"), this), QStringLiteral("OkBtn"));
  CancelBtn = named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("CancelBtn"));
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(body, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(OkBtn);
  bottom->addWidget(CancelBtn);
  outer->addLayout(bottom);
  // Both lists are empty at this point, so all four move buttons start disabled.
  SetButtons();
}

QStringList TListMover::items(const QListWidget *list) const {
  QStringList result;
  for (int i = 0; i < list->count(); ++i)
    result << list->item(i)->text();
  return result;
}

void TListMover::setSourceItems(const QStringList &names) {
  // The chosen list is cleared as well, so earlier choices are dropped along with the old source
  // items.
  SrcList->clear();
  DstList->clear();
  SrcList->addItems(names);
  SetButtons();
}

void TListMover::SetButtons() {
  // UpBtn and DownBtn are never disabled here; shiftChosen itself ignores a click when nothing is
  // selected.
  const bool source = SrcList->count() > 0, chosen = DstList->count() > 0;
  IncludeBtn->setEnabled(source);
  IncAllBtn->setEnabled(source);
  ExcludeBtn->setEnabled(chosen);
  ExAllBtn->setEnabled(chosen);
}

void TListMover::moveSelected(QListWidget *from, QListWidget *to) {
  const QList<int> rows = selectedRows(from);
  const int first = rows.isEmpty() ? -1 : rows.first();
  for (int row : rows)
    to->addItem(from->item(row)->text());
  // Removes from the highest row down, so taking an item does not shift rows still waiting to be
  // removed; for rows 1 and 3, row 3 goes first.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it)
    delete from->takeItem(*it);
  SetButtons();
  if (from->count() == 0)
    return;
  from->clearSelection();
  // The selection lands where the first moved item was, clamped to the last row: with 5 items and
  // rows 3 and 4 moved, 3 remain, so next = min(3, 2) = 2. With nothing selected, first is -1 and
  // row 0 gets selected.
  const int next = first < 0 ? 0 : std::min(first, from->count() - 1);
  from->setCurrentRow(next);
  from->item(next)->setSelected(true);
  from->setFocus();
}

void TListMover::moveAll(QListWidget *from, QListWidget *to) {
  // Keeps the source order and appends after the items already in the target.
  to->addItems(items(from));
  from->clear();
  SetButtons();
}

void TListMover::shiftChosen(int step) {
  // Only the first selected row moves, by one step.
  const QList<int> rows = selectedRows(DstList);
  if (rows.isEmpty())
    return;
  const int row = rows.first(), target = row + step;
  // A move past either end is ignored; for example row 0 with step -1 gives target -1.
  if (target < 0 || target >= DstList->count())
    return;
  // The take shifts later rows up: for A B C D with B at row 1 and step +1, taking B leaves A C D,
  // and inserting at 2 gives A C B D.
  QListWidgetItem *item = DstList->takeItem(row);
  DstList->insertItem(target, item);
  DstList->clearSelection();
  DstList->setCurrentRow(target);
  item->setSelected(true);
}

} // namespace data
