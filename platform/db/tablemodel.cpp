#include "platform/db/tablemodel.h"

#include "platform/db/datasource.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/component.h"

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
    connect(source, &DataSource::dataChanged, this, &DatasetModel::datasetData);
    connect(source, &DataSource::stateChanged, this, &DatasetModel::datasetData);
    connect(source, &DataSource::datasetChanged, this, &DatasetModel::reset);
    connect(source, &DataSource::fieldChanged, this, &DatasetModel::fieldChanged);
  }
  reset();
}

void DatasetModel::setAllFields(bool on) {
  if (allFields_ == on)
    return;
  allFields_ = on;
  reset();
}

void DatasetModel::setShowInsertRow(bool on) {
  if (showInsertRow_ == on)
    return;
  showInsertRow_ = on;
  reset();
}

void DatasetModel::setEditing(bool on) {
  if (editing_ == on)
    return;
  editing_ = on;
  if (rows_ > 0 && !columns_.empty())
    emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
}

bool DatasetModel::showsCheckBox(const Field *field) {
  return field && field->dataType() == FieldType::Boolean && field->displayValues().isEmpty();
}

Dataset *DatasetModel::dataset() const { return source_ ? source_->dataset() : nullptr; }

std::vector<int> DatasetModel::shownFields() const {
  std::vector<int> shown;
  Dataset *ds = dataset();
  if (!ds || !ds->active())
    return shown;
  for (int i = 0; i < ds->fieldCount(); ++i) {
    const Field *f = ds->field(i);
    if (!f->secret() && (allFields_ || f->visible()))
      shown.push_back(i);
  }
  return shown;
}

void DatasetModel::reset() {
  beginResetModel();
  columns_ = shownFields();
  Dataset *ds = dataset();
  if (ds != postWatched_.data()) {
    disconnect(postWatch_);
    postWatched_ = ds;
    if (ds)
      postWatch_ = connect(ds, &Dataset::updateRecord, this, &DatasetModel::recordAboutToPost);
  }
  const bool open = ds && ds->active();
  insertRow_ = open && showInsertRow_ ? ds->insertPosition() : -1;
  rows_ = open ? ds->recordCount() + (insertRow_ >= 0 ? 1 : 0) : 0;
  generation_ = ds ? ds->rowsGeneration() : 0;
  datasetSeen_ = ds;
  endResetModel();
}

// A change of the rows keeps the view's selection and current cell where
// the row count allows it: the same count repaints, the insert row coming is
// one row inserted, anything else (the insert row cancelled too) resets.
void DatasetModel::datasetData() {
  Dataset *ds = dataset();
  if (!ds || !ds->active() || ds != datasetSeen_ || shownFields() != columns_) {
    reset();
    return;
  }
  const int insertRow = showInsertRow_ ? ds->insertPosition() : -1;
  const int rows = ds->recordCount() + (insertRow >= 0 ? 1 : 0);
  if (ds->rowsGeneration() == generation_ && insertRow == insertRow_) {
    emit currentRecordMoved();
    return;
  }
  generation_ = ds->rowsGeneration();
  if (rows == rows_ && insertRow == insertRow_) {
    if (rows > 0 && !columns_.empty())
      emit dataChanged(index(0, 0), index(rows - 1, static_cast<int>(columns_.size()) - 1));
  } else if (insertRow >= 0 && insertRow_ < 0 && rows == rows_ + 1) {
    beginInsertRows({}, insertRow, insertRow);
    insertRow_ = insertRow;
    rows_ = rows;
    endInsertRows();
  } else if (insertRow < 0 && insertRow_ >= 0 && rows == rows_ - 1) {
    // A cancelled insert: the model starts afresh. Removing the row in
    // place crashed a sorting proxy above the model while it moved its
    // persistent indexes.
    reset();
    return;
  } else if (insertRow < 0 && insertRow_ >= 0 && rows == rows_) {
    // The insert row became a stored row at the same place.
    insertRow_ = -1;
    if (!columns_.empty())
      emit dataChanged(index(0, 0), index(rows - 1, static_cast<int>(columns_.size()) - 1));
  } else {
    reset();
    return;
  }
  emit currentRecordMoved();
}

void DatasetModel::fieldChanged(Field *field) {
  const int row = currentRow();
  const int column = columnOf(field);
  if (row >= 0 && column >= 0) {
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at);
  }
}

Field *DatasetModel::fieldAt(int column) const {
  Dataset *ds = dataset();
  if (!ds || column < 0 || column >= static_cast<int>(columns_.size()) ||
      columns_[column] >= ds->fieldCount())
    return nullptr;
  return ds->field(columns_[column]);
}

int DatasetModel::columnOf(const Field *field) const {
  if (!field)
    return -1;
  for (size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c] == field->index())
      return static_cast<int>(c);
  return -1;
}

int DatasetModel::rowOfRecord(int recNo) const {
  if (recNo <= 0)
    return -1;
  const int row = recNo - 1;
  return insertRow_ >= 0 && row >= insertRow_ ? row + 1 : row;
}

int DatasetModel::recordOfRow(int row) const {
  if (row < 0 || row >= rows_)
    return -1;
  if (insertRow_ >= 0) {
    if (row == insertRow_)
      return 0;
    if (row > insertRow_)
      return row;
  }
  return row + 1;
}

int DatasetModel::currentRow() const {
  Dataset *ds = dataset();
  if (!ds || !ds->active())
    return -1;
  if (ds->state() == DatasetState::Insert)
    return insertRow_;
  return rowOfRecord(ds->recNo());
}

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::valueAt(int row, int column) const {
  Field *f = fieldAt(column);
  const int record = recordOfRow(row);
  if (!f || record < 0)
    return {};
  if (record == 0)
    return f->value(); // the record being inserted is the current one
  return dataset()->valueAt(record - 1, f->index());
}

QString DatasetModel::displayTextAt(int row, int column) const {
  Field *f = fieldAt(column);
  if (!f)
    return {};
  const QVariant v = valueAt(row, column);
  if (f->isBlob())
    return f->dataType() == FieldType::Memo ? valueText(f->dataType(), v).left(255)
                                            : QStringLiteral("(BLOB)");
  return f->displayTextOf(v);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
  // Views read this as they paint: a value that cannot be shown (a
  // calculation that fails) is an empty cell, not an exception in Qt's code.
  try {
    return cellData(index, role);
  } catch (const std::exception &) {
    return {};
  }
}

QVariant DatasetModel::cellData(const QModelIndex &index, int role) const {
  Field *f = fieldAt(index.column());
  if (!f)
    return {};
  switch (role) {
  case Qt::DisplayRole:
    return showsCheckBox(f) ? QVariant() : QVariant(displayTextAt(index.row(), index.column()));
  case Qt::CheckStateRole: {
    if (!showsCheckBox(f))
      return {};
    const QVariant v = valueAt(index.row(), index.column());
    return v.isValid() && !v.isNull() && f->coerce(v).toBool() ? Qt::Checked : Qt::Unchecked;
  }
  case Qt::EditRole:
    return valueAt(index.row(), index.column());
  case Qt::TextAlignmentRole:
    return f->isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  default:
    return {};
  }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  Field *f = fieldAt(index.column());
  const int record = recordOfRow(index.row());
  const bool check = role == Qt::CheckStateRole && showsCheckBox(f);
  if (!f || (role != Qt::EditRole && !check) || record < 0)
    return false;
  Dataset *ds = dataset();
  if (record == 0 && ds->state() != DatasetState::Insert)
    return false;
  // Qt's views call this in the middle of their own work (a view committing
  // an editor): an error is shown here and the value is not taken.
  return vcl::guarded([&] { writeCell(f, record, value, check); });
}

void DatasetModel::writeCell(Field *f, int record, const QVariant &value, bool check) {
  Dataset *ds = dataset();
  if (record > 0 && (ds->state() != DatasetState::Edit || ds->recNo() != record)) {
    // Another record pending (the one being inserted, or another row's
    // edit) is left first; the row's record is found again by its
    // bookmark, as a post or cancel may move the rows.
    const Bookmark target = ds->bookmarkAt(record - 1);
    ds->leaveRecord();
    if (ds->bookmark() != target)
      ds->gotoBookmark(target);
    ds->edit();
  }
  if (check)
    f->setValue(value.toInt() == Qt::Checked ? 1 : 0);
  else if (value.typeId() == QMetaType::QString)
    f->setAsString(value.toString());
  else
    f->setValue(value);
  // The record being inserted stays pending until its row is left.
  if (postOnEdit_ && record > 0)
    ds->post();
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
      !f->isAutoIncrement()) {
    flags |= Qt::ItemIsEditable;
    if (editing_ && showsCheckBox(f))
      flags |= Qt::ItemIsUserCheckable;
  }
  return flags;
}

} // namespace db
