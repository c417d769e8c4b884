/*
 * Offers the fields of one table for the text-report designer and turns the choice into a SELECT.
 * FormShow reads the table's field names through a dataset filtered to no rows. It fills the list
 * mover's source list with them, and the order combo too, with an empty first entry. OkBtnClick
 * builds Sql from the chosen fields, the all-fields box and the order field, then closes with
 * result 1. TableName must be set before the form is shown.
 */
#include "reports/falansec.h"

#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/exceptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace reports {

namespace {

// Sets the object name and hands the same widget back, so a widget can be created and named in one
// expression.
template <typename T> T *named(T *widget, const QString &name) {
  widget->setObjectName(name);
  return widget;
}

} // namespace

// ---- the field chooser -------------------------------------------------------

TFAlanSec::TFAlanSec(QWidget *parent) : TListMover(parent) {
  setObjectName(QStringLiteral("FAlanSec"));
  setWindowTitle(QStringLiteral("Alan Seçimi"));
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Sıra"), this));
  SiraCB = named(new QComboBox(this), QStringLiteral("SiraCB"));
  SiraCB->setMinimumWidth(160);
  row->addWidget(SiraCB);
  row->addStretch();
  CBHepsi =
      named(new QCheckBox(QStringLiteral("Tüm Alanları Seç (*)"), this), QStringLiteral("CBHepsi"));
  row->addWidget(CBHepsi);
  // Puts the order row second in the base form's layout, which is cast to a vertical layout here.
  static_cast<QVBoxLayout *>(layout())->insertLayout(1, row);
  connect(OkBtn, &QPushButton::clicked, this, &TFAlanSec::OkBtnClick);
  resize(520, 420);
}

void TFAlanSec::FormShow() {
  TListMover::FormShow();
  // TableName goes straight into the SQL text, so a name that isn't a plain identifier is refused
  // before any query runs.
  if (!data::IsPlainIdentifier(TableName))
    throw vcl::Exception(QStringLiteral("Geçersiz tablo adı: ") + TableName);
  TDDSet fields;
  if (FSDM)
    fields.setConnection(FSDM->DB);
  fields.setETableName(TableName);
  fields.setEFilter(QStringLiteral("1=0"));
  fields.open();
  const QStringList names = fields.fieldNames();
  fields.close();
  setSourceItems(names);
  // The empty first entry stands for no ordering: BuildSelect adds ORDER BY only for a non-empty
  // order field.
  SiraCB->clear();
  SiraCB->addItem(QString());
  SiraCB->addItems(names);
}

QString TFAlanSec::BuildSelect(const QStringList &fields, bool allFields, const QString &table,
                               const QString &orderField) {
  // allFields wins over the list. For fields A,B, table T and order field A this gives "SELECT A,B
  // FROM T WHERE 1=1  ORDER BY A".
  QString list;
  if (allFields)
    list = QStringLiteral("*");
  else if (!fields.isEmpty())
    list = fields.join(QLatin1Char(',')) + QLatin1Char(' ');
  QString sql = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + table +
                QStringLiteral(" WHERE 1=1 ");
  if (!orderField.isEmpty())
    sql += QStringLiteral(" ORDER BY ") + orderField;
  return sql;
}

void TFAlanSec::OkBtnClick() {
  // The fields come in their order in the destination list.
  Sql = BuildSelect(items(DstList), CBHepsi->isChecked(), TableName, SiraCB->currentText());
  done(1);
}

} // namespace reports
