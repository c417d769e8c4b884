/*
 * Builds a dialog that edits a filter list as table rows, one per condition, each holding a column
 * combo, an operator combo and two line edits for the value and the BETWEEN upper end. The
 * constructor turns each plain condition of the given criteria into a row through addCondition and
 * sets nested lists aside in nested_. criteria() reads the rows back, parsing the texts through
 * the view's parseValue, and appends the nested lists after them. The AND/OR combo's index is cast
 * to and from FilterBoolOperator, so its item order has to follow that enum.
 */
#include "platform/grid/filterbuilder.h"

#include "platform/grid/gridtexts.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/formatsettings.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace grid {

namespace {

// The operators the operator combo offers; addCondition selects an operator by its int value, so
// one missing here would leave the combo with nothing selected.
constexpr FilterOperator kOperators[] = {
    FilterOperator::Equal,      FilterOperator::NotEqual, FilterOperator::Less,
    FilterOperator::LessEqual,  FilterOperator::Greater,  FilterOperator::GreaterEqual,
    FilterOperator::Like,       FilterOperator::NotLike,  FilterOperator::Between,
    FilterOperator::NotBetween,
};

// Turns a stored value into the text of a line edit: null gives an empty text, a double goes
// through FloatToStr and a date-time shows its date.
QString shownValue(const QVariant &v) {
  if (!v.isValid() || v.isNull())
    return {};
  if (v.typeId() == QMetaType::Double)
    return vcl::FloatToStr(v.toDouble());
  if (v.typeId() == QMetaType::QDateTime)
    return vcl::DateToStr(v.toDateTime().date());
  return v.toString();
}

} // namespace

FilterBuilderDialog::FilterBuilderDialog(GridView *view, const FilterList &criteria,
                                         QWidget *parent)
    : QDialog(parent), view_(view) {
  setObjectName(QStringLiteral("FilterBuilder"));
  setWindowTitle(gridText(GridText::FilterBuilderCaption));
  resize(620, 320);
  auto *layout = new QVBoxLayout(this);
  boolOperator_ = new QComboBox(this);
  boolOperator_->setObjectName(QStringLiteral("BoolOperator"));
  boolOperator_->addItems({QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT AND"),
                           QStringLiteral("NOT OR")});
  boolOperator_->setCurrentIndex(static_cast<int>(criteria.boolOperator));
  layout->addWidget(boolOperator_, 0, Qt::AlignLeft);
  rows_ = new QTableWidget(0, 4, this);
  rows_->setObjectName(QStringLiteral("Conditions"));
  rows_->horizontalHeader()->setStretchLastSection(true);
  rows_->verticalHeader()->hide();
  rows_->setHorizontalHeaderLabels({QString(), QString(), QString(), QString()});
  layout->addWidget(rows_, 1);
  auto *edit = new QHBoxLayout;
  auto *add = new QPushButton(gridText(GridText::AddCondition), this);
  auto *remove = new QPushButton(gridText(GridText::RemoveCondition), this);
  edit->addWidget(add);
  edit->addWidget(remove);
  edit->addStretch();
  layout->addLayout(edit);
  auto *buttons = new QDialogButtonBox(this);
  auto *apply = buttons->addButton(gridText(GridText::ApplyFilter), QDialogButtonBox::AcceptRole);
  apply->setObjectName(QStringLiteral("ApplyFilter"));
  buttons->addButton(gridText(GridText::Cancel), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(add, &QPushButton::clicked, this, [this] { addCondition(); });
  // Removes only the current row; with no current row (-1) the click does nothing.
  connect(remove, &QPushButton::clicked, this, [this] {
    if (rows_->currentRow() >= 0)
      rows_->removeRow(rows_->currentRow());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Conditions become rows; nested lists have no row form and wait in nested_ for criteria() to
  // append them.
  for (const FilterItem &item : criteria.items) {
    if (item.isList())
      nested_.items.push_back(item);
    else
      addCondition(item.fieldName, item.op, shownValue(item.value), shownValue(item.value2));
  }
}

void FilterBuilderDialog::addCondition(const QString &fieldName, FilterOperator op,
                                       const QString &value, const QString &value2) {
  const int row = rows_->rowCount();
  rows_->insertRow(row);
  auto *field = new QComboBox(rows_);
  for (GridColumn *c : view_->visibleColumns())
    field->addItem(c->caption(), c->fieldName());
  // MatchFixedString compares the field name without regard to case; when no visible column has
  // it, the combo keeps its first column selected.
  const int at = field->findData(fieldName, Qt::UserRole, Qt::MatchFixedString);
  if (at >= 0)
    field->setCurrentIndex(at);
  auto *ops = new QComboBox(rows_);
  for (FilterOperator o : kOperators)
    ops->addItem(operatorText(o), static_cast<int>(o));
  ops->setCurrentIndex(ops->findData(static_cast<int>(op)));
  rows_->setCellWidget(row, 0, field);
  rows_->setCellWidget(row, 1, ops);
  rows_->setCellWidget(row, 2, new QLineEdit(value, rows_));
  rows_->setCellWidget(row, 3, new QLineEdit(value2, rows_));
}

FilterList FilterBuilderDialog::criteria() const {
  FilterList out(static_cast<FilterBoolOperator>(boolOperator_->currentIndex()));
  for (int row = 0; row < rows_->rowCount(); ++row) {
    const auto *field = qobject_cast<QComboBox *>(rows_->cellWidget(row, 0));
    const auto *ops = qobject_cast<QComboBox *>(rows_->cellWidget(row, 1));
    const auto *v1 = qobject_cast<QLineEdit *>(rows_->cellWidget(row, 2));
    const auto *v2 = qobject_cast<QLineEdit *>(rows_->cellWidget(row, 3));
    // A row whose chosen field the view maps to no column is dropped.
    GridColumn *column = view_->columnByFieldName(field->currentData().toString());
    if (!column)
      continue;
    const auto op = static_cast<FilterOperator>(ops->currentData().toInt());
    QVariant value, value2;
    const bool like = op == FilterOperator::Like || op == FilterOperator::NotLike;
    // LIKE keeps the raw text as its pattern, and an empty edit gives a null value, so the
    // condition writes no text and passes every row. Other operators need the text parsed for the
    // column, and a row that fails is left out.
    if (like) {
      value = v1->text().isEmpty() ? QVariant() : QVariant(v1->text());
    } else if (!view_->parseValue(column, v1->text(), value)) {
      continue;
    }
    // A range row also needs a parsed, non-null upper end, else it is left out.
    if (isRangeOperator(op) && (!view_->parseValue(column, v2->text(), value2) || value2.isNull()))
      continue;
    out.addItem(column->fieldName(), op, value, value2);
  }
  // The nested lists land behind all row conditions, whatever their place in the criteria the
  // dialog was opened with.
  for (const FilterItem &item : nested_.items)
    out.items.push_back(item);
  return out;
}

} // namespace grid
