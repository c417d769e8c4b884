#pragma once
// The filter builder: the conditions of a view's criteria as rows (column,
// operator, value and the second value of BETWEEN) under one AND/OR choice.
// Nested lists of the criteria are kept as they are.

#include "platform/grid/filtercriteria.h"

#include <QDialog>

class QComboBox;
class QTableWidget;

namespace grid {

class GridView;

class FilterBuilderDialog : public QDialog {
  Q_OBJECT
public:
  FilterBuilderDialog(GridView *view, const FilterList &criteria, QWidget *parent = nullptr);

  // The criteria of the rows; rows whose value the column cannot read are
  // left out.
  FilterList criteria() const;
  void addCondition(const QString &fieldName = {}, FilterOperator op = FilterOperator::Equal,
                    const QString &value = {}, const QString &value2 = {});

private:
  GridView *view_;
  FilterList nested_;
  QComboBox *boolOperator_;
  QTableWidget *rows_;
};

} // namespace grid
