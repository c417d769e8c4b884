#pragma once
// A table model over a dataset for grids: one row per record, one column
// per field shown. Secret fields are never columns.
//
// A Boolean column shows a check box (no text) unless its field has display
// texts; checking it writes 1, clearing it 0.
//
// The default mode is that of the classic grids: the visible fields only,
// and editing a cell of a stored row edits and posts the record; the record
// being inserted, when shown as a row, takes its cells without a post until
// the view leaves the row. The grid views of the data forms use the
// all-fields mode (they hide columns themselves), show the record being
// inserted as a row and leave every cell edit pending until the view moves
// to another row (edit without post). A cell edit of a row while another
// record is pending leaves that one first (Dataset::leaveRecord).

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
  // The column of a field, -1 when it is not shown.
  int columnOf(const Field *field) const;

  // Every field but the secret ones becomes a column, whatever its visibility.
  bool allFields() const { return allFields_; }
  void setAllFields(bool on);
  // The record being inserted is shown as a row of its own.
  bool showInsertRow() const { return showInsertRow_; }
  void setShowInsertRow(bool on);
  // A cell edit puts the dataset into edit state without posting it.
  bool postOnEdit() const { return postOnEdit_; }
  void setPostOnEdit(bool on) { postOnEdit_ = on; }
  // The view lets its cells be edited: a check box cell toggles only then.
  bool editing() const { return editing_; }
  void setEditing(bool on);
  // A Boolean field without display texts of its own shows a check box.
  static bool showsCheckBox(const Field *field);

  // The model row of a record (1-based record number) and back; with the
  // insert row shown the rows after it move down by one.
  int rowOfRecord(int recNo) const;
  int recordOfRow(int row) const; // 0 for the insert row
  // The row of the dataset's current record (the insert row while
  // inserting), -1 when there is none.
  int currentRow() const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  // The value of a cell (a stored row, or the record being inserted).
  QVariant valueAt(int row, int column) const;
  // The text a cell shows.
  QString displayTextAt(int row, int column) const;

signals:
  // The dataset's cursor moved without a change of the rows.
  void currentRecordMoved();
  // The dataset is about to post or leave its record (Dataset::updateRecord,
  // before its BeforePost): a view writes the cell being typed in that
  // record first, as a data-aware control writes its pending edit.
  void recordAboutToPost();

private:
  void writeCell(Field *f, int record, const QVariant &value, bool check);
  QVariant cellData(const QModelIndex &index, int role) const;
  void reset();
  void datasetData();
  void fieldChanged(Field *field);
  std::vector<int> shownFields() const;
  QPointer<DataSource> source_;
  std::vector<int> columns_; // field indexes shown
  int rows_ = 0;             // rows last reported
  int insertRow_ = -1;       // the insert row last reported
  quint64 generation_ = 0;
  const void *datasetSeen_ = nullptr;
  QPointer<Dataset> postWatched_; // the dataset whose posts recordAboutToPost announces
  QMetaObject::Connection postWatch_;
  bool allFields_ = false;
  bool showInsertRow_ = false;
  bool postOnEdit_ = true;
  bool editing_ = true;
};

} // namespace db
