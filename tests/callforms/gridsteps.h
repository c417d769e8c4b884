#pragma once
// The steps of a user's journey through the lists of the started program:
// the list grid of a classic form, a row's cell found by its field, typing
// into a cell with the mouse and the keys, a button clicked with the mouse,
// and a new row started with "Ekle".

#include "StdForms/classiccore.h"
#include "StdForms/classicforms.h"
#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/dbgrid.h"
#include "tests/callforms/journeysteps.h"

#include <QPushButton>

namespace journey {

// The classic form's list grid, the form activated so that keys reach it.
inline grid::DBGrid *listGrid(QWidget *w) {
  auto *form = qobject_cast<stdforms::TFStdDao *>(w);
  if (!form)
    return nullptr;
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form))
    return nullptr;
  return form->core()->DBG;
}

// The cell of a field in a row of a grid.
inline QModelIndex cellOf(QAbstractItemView *view, const db::DatasetModel *model, int row,
                          const char *field) {
  const int column = model->columnOf(model->dataset()->findField(QString::fromLatin1(field)));
  return view->model()->index(row, column);
}

// The row of a grid's model that shows the record whose field has the value.
inline int rowOf(const db::DatasetModel *model, const char *field, const QString &value) {
  const int column = model->columnOf(model->dataset()->findField(QString::fromLatin1(field)));
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->valueAt(row, column).toString() == value)
      return row;
  return -1;
}

// The row of a classic grid that shows the record whose field has the value.
inline int rowWith(grid::DBGrid *grid, const char *field, const QString &value) {
  return rowOf(grid->datasetModel(), field, value);
}

// Typing into a row's cell of a classic grid: a click on it, the keys, Enter.
inline void typeIntoCell(grid::DBGrid *grid, int row, const char *field, const QString &text) {
  clickCell(grid, cellOf(grid, grid->datasetModel(), row, field));
  QCOMPARE(grid->selectedField()->fieldName(), QString::fromLatin1(field));
  typeIntoCurrentCell(grid, text);
  QTest::keyClick(grid->indexWidget(grid->currentIndex()), Qt::Key_Return);
}

// A click on a button with the mouse (the focus moves to it, as a user's does).
inline void clickButton(QWidget *form, const char *name) {
  auto *button = form->findChild<QPushButton *>(QString::fromLatin1(name));
  QVERIFY2(button, name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// A dataset that is neither inserting nor editing (open or closed).
inline bool settled(const db::Dataset *ds) {
  return ds->state() != db::DatasetState::Insert && ds->state() != db::DatasetState::Edit;
}

// The new row of a classic grid after "Ekle": the last row, current, inserting.
inline void pressEkle(QWidget *form, grid::DBGrid *grid) {
  press(form, "NewRec");
  QCOMPARE(grid->dataset()->state(), db::DatasetState::Insert);
  QCOMPARE(grid->currentIndex().row(), grid->model()->rowCount() - 1);
  QCOMPARE(grid->datasetModel()->recordOfRow(grid->currentIndex().row()), 0);
}

} // namespace journey
