#pragma once
// A table model over a dataset for grids: one row per record, one column
// per visible field. Editing a cell edits and posts the record.

#include "platform/db/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace db {

class DataSource;

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit DatasetModel(QObject *parent = nullptr);
  explicit DatasetModel(DataSource *source, QObject *parent = nullptr);

  DataSource *dataSource() const { return source_; }
  void setDataSource(DataSource *source);
  Dataset *dataset() const;
  // The field shown in a column (nullptr outside).
  Field *fieldAt(int column) const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  void reset();
  void fieldChanged(Field *field);
  QPointer<DataSource> source_;
  std::vector<int> columns_; // field indexes of the visible fields
};

} // namespace db
