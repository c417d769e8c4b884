#include "platform/db/tablemodel.h"

#include "platform/db/datasource.h"
#include "platform/db/valuetext.h"

namespace db {

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

DatasetModel::DatasetModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent) {
  setDataSource(source);
}

void DatasetModel::setDataSource(DataSource *source) {
  if (source_)
    disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source) {
    connect(source, &DataSource::dataChanged, this, &DatasetModel::reset);
    connect(source, &DataSource::datasetChanged, this, &DatasetModel::reset);
    connect(source, &DataSource::fieldChanged, this, &DatasetModel::fieldChanged);
  }
  reset();
}

Dataset *DatasetModel::dataset() const { return source_ ? source_->dataset() : nullptr; }

void DatasetModel::reset() {
  beginResetModel();
  columns_.clear();
  if (Dataset *ds = dataset(); ds && ds->active()) {
    for (int i = 0; i < ds->fieldCount(); ++i)
      if (ds->field(i)->visible())
        columns_.push_back(i);
  }
  endResetModel();
}

void DatasetModel::fieldChanged(Field *field) {
  Dataset *ds = dataset();
  if (!ds || ds->recNo() <= 0)
    return;
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (columns_[c] == field->index()) {
      const QModelIndex at = index(ds->recNo() - 1, static_cast<int>(c));
      emit dataChanged(at, at);
    }
  }
}

Field *DatasetModel::fieldAt(int column) const {
  Dataset *ds = dataset();
  if (!ds || column < 0 || column >= static_cast<int>(columns_.size()))
    return nullptr;
  return ds->field(columns_[column]);
}

int DatasetModel::rowCount(const QModelIndex &parent) const {
  Dataset *ds = dataset();
  if (parent.isValid() || !ds || !ds->active())
    return 0;
  return ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
  Field *f = fieldAt(index.column());
  if (!f)
    return {};
  const QVariant v = dataset()->valueAt(index.row(), f->index());
  switch (role) {
  case Qt::DisplayRole:
    if (f->isBlob())
      return f->dataType() == FieldType::Memo ? valueText(f->dataType(), v).left(255)
                                              : QStringLiteral("(BLOB)");
    return formattedText(f->dataType(), v, f->displayFormat());
  case Qt::EditRole:
    return v;
  case Qt::TextAlignmentRole:
    return f->isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  default:
    return {};
  }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  Field *f = fieldAt(index.column());
  if (!f || role != Qt::EditRole)
    return false;
  Dataset *ds = dataset();
  ds->setRecNo(index.row() + 1);
  ds->edit();
  if (value.typeId() == QMetaType::QString)
    f->setAsString(value.toString());
  else
    f->setValue(value);
  ds->post();
  return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  Field *f = fieldAt(section);
  return f ? QVariant(f->displayLabel()) : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const {
  Field *f = fieldAt(index.column());
  if (!f)
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (!dataset()->readOnly() && !f->readOnly() && f->fieldKind() == FieldKind::Data &&
      !f->isAutoIncrement())
    flags |= Qt::ItemIsEditable;
  return flags;
}

} // namespace db
