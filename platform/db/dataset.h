#pragma once
// A dataset over one SQL command on a db::Connection, with the TDataSet
// behaviour the program relies on: states, a cursor over the rows read into
// memory, fields, editing with generated INSERT/UPDATE/DELETE statements,
// events (virtual hooks that emit signals), bookmarks, Locate, master-detail
// parameters, a read-only mode and cached updates.

#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/vcl/exceptions.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace db {

class DataSource;

// Abort() throws the silent EAbort that cancels an operation.
using vcl::Abort;
using vcl::EAbort;

// A dataset error with a message for the user.
class DatasetError : public vcl::Exception {
public:
  using vcl::Exception::Exception;
};

// What a number field says of a text that is not a number, before the text.
inline const QString NotANumberMessage = QStringLiteral("Sayısal bir değer giriniz : ");

// What follows a required field's display label when a post finds it empty.
inline const QString RequiredFieldMessage =
    QStringLiteral(" Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz");

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };

enum LocateOption : unsigned { loCaseInsensitive = 1u << 0, loPartialKey = 1u << 1 };
using LocateOptions = unsigned;

using Bookmark = qint64; // 0 is no bookmark

class Dataset : public QObject {
  Q_OBJECT
public:
  explicit Dataset(QObject *parent = nullptr);
  ~Dataset() override;

  Connection *connection() const { return connection_; }
  void setConnection(Connection *connection);
  QString commandText() const { return commandText_; }
  void setCommandText(const QString &sql);

  // The table changes are written to; empty means the table after FROM.
  QString updateTable() const { return updateTable_; }
  void setUpdateTable(const QString &table) { updateTable_ = table; }

  void open();
  void close();
  bool active() const { return state_ != DatasetState::Inactive; }
  void setActive(bool on);
  DatasetState state() const { return state_; }
  // In edit or insert state (a record pending).
  bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
  // Reads the rows again with the same command text; the cursor keeps its
  // record number where it can.
  void requery();
  void refresh() { requery(); }
  // Closes, takes another command text and opens again. The data-aware
  // controls hear of it once, with the new rows: a grid is not emptied and
  // filled again (its columns and scroll position stay where they can).
  void reopenWith(const QString &sql);

  // Cursor.
  void first();
  void last();
  void next();
  void prior();
  int moveBy(int distance);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool isEmpty() const { return rows_.empty(); }
  int recordCount() const { return static_cast<int>(rows_.size()); }
  int recNo() const; // 1-based, 0 when empty
  void setRecNo(int recNo);

  // Fields. Fields added before the first open are persistent: they stay
  // when the dataset closes and only they are shown; otherwise a field per
  // column is made at open and dropped at close.
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  Field *field(int index) const { return fields_.at(index).get(); }
  Field *findField(const QString &name) const;
  Field *fieldByName(const QString &name) const; // throws DatasetError
  QStringList fieldNames() const;
  Field *addField(const QString &name, FieldType type, int size = 0,
                  FieldKind kind = FieldKind::Data);
  // Display labels by field name (any case): given to the fields there now
  // and to the fields made at every later open.
  void setDisplayLabels(const QHash<QString, QString> &labels);
  void removeField(Field *field);
  bool hasPersistentFields() const;

  // Editing.
  void edit();
  void insert();
  void append();
  void post();
  void cancel();
  void deleteRecord();
  // Posts a pending edit or insert that has changes, cancels one without.
  void checkBrowseMode();
  // Leaving the record as a grid leaves its row: a changed edit or insert
  // is posted, an untouched one cancelled.
  void leaveRecord();
  bool modified() const { return modified_; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool canModify() const { return !readOnly_; }

  // Cached updates: posts and deletes stay in memory until updateBatch()
  // writes them all in one transaction.
  bool cachedUpdates() const { return cachedUpdates_; }
  void setCachedUpdates(bool on);
  bool updatesPending() const;
  void updateBatch();
  void cancelBatch();

  Bookmark bookmark() const;
  Bookmark bookmarkAt(int row) const; // of a stored row (0-based); 0 outside
  bool bookmarkValid(Bookmark bookmark) const;
  void gotoBookmark(Bookmark bookmark); // throws DatasetError when gone

  // Moves to the first row whose fields ("A;B") equal the values (a list
  // for several fields); returns false and stays when none matches.
  bool locate(const QString &keyFields, const QVariant &values, LocateOptions options = 0);
  // The result fields' value(s) of the first matching row, without moving.
  QVariant lookup(const QString &keyFields, const QVariant &values,
                  const QString &resultFields) const;

  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return disableCount_ > 0; }

  // Master-detail: ":NAME" markers in the command text are bound from the
  // master's field NAME (else from setParamValue) and the rows are read
  // again when the master moves to another record.
  DataSource *masterSource() const;
  void setMasterSource(DataSource *source);
  // Reads the rows again for the master's current record when the master
  // moved while its notifications were held back (controls disabled).
  void syncToMaster() { masterChanged(); }
  void setParamValue(const QString &name, const QVariant &value);
  QVariant paramValue(const QString &name) const;
  // Off: the command text has no ":NAME" markers, a colon is taken
  // literally (on by default).
  bool paramCheck() const { return paramCheck_; }
  void setParamCheck(bool on) { paramCheck_ = on; }

  // Field master link: with master fields ("A;B") and a master source, the
  // rows are read once and only those whose index fields ("C;D"; empty: the
  // master fields' names) equal the master's fields of its current record
  // are shown; moving the master shows its rows without reading again.
  QString masterFields() const { return masterFields_; }
  void setMasterFields(const QString &fields);
  QString indexFieldNames() const { return indexFieldNames_; }
  void setIndexFieldNames(const QString &fields);
  bool hasFieldLink() const;

  // The stored value of a row (0-based) and field, for table models.
  QVariant valueAt(int row, int fieldIndex) const;
  // While inserting: the 0-based row the new record will take; else -1.
  int insertPosition() const;
  // Counts the changes of the rows themselves (not moves of the cursor), so
  // that views can tell a scroll from new data.
  quint64 rowsGeneration() const { return rowsGeneration_; }

  // The engine of the connection (SQLite when there is none).
  Engine engine() const;

signals:
  void beforeOpen(db::Dataset *dataset);
  void afterOpen(db::Dataset *dataset);
  void beforeClose(db::Dataset *dataset);
  void afterClose(db::Dataset *dataset);
  void beforeEdit(db::Dataset *dataset);
  void afterEdit(db::Dataset *dataset);
  void beforeInsert(db::Dataset *dataset);
  void afterInsert(db::Dataset *dataset);
  // A post (or the leaving of a record) is about to start: data-aware
  // controls write the edit they hold into the record first (not while
  // controls are disabled).
  void updateRecord(db::Dataset *dataset);
  void beforePost(db::Dataset *dataset);
  void afterPost(db::Dataset *dataset);
  void beforeCancel(db::Dataset *dataset);
  void afterCancel(db::Dataset *dataset);
  void beforeDelete(db::Dataset *dataset);
  void afterDelete(db::Dataset *dataset);
  void newRecord(db::Dataset *dataset);
  void calcFields(db::Dataset *dataset);
  void beforeScroll(db::Dataset *dataset);
  void afterScroll(db::Dataset *dataset);

  // Notifications for data-aware controls (held back while controls are
  // disabled): the rows or the current record changed, the state changed,
  // a field of the current record changed.
  void dataChanged();
  void stateChanged();
  void fieldChanged(db::Field *field);

protected:
  // Event hooks; each emits its signal. Overrides call the base where the
  // handlers should run. Throwing EAbort from a Before hook cancels.
  virtual void doBeforeOpen() { emit beforeOpen(this); }
  virtual void doAfterOpen() { emit afterOpen(this); }
  virtual void doBeforeClose() { emit beforeClose(this); }
  virtual void doAfterClose() { emit afterClose(this); }
  virtual void doBeforeEdit() { emit beforeEdit(this); }
  virtual void doAfterEdit() { emit afterEdit(this); }
  virtual void doBeforeInsert() { emit beforeInsert(this); }
  virtual void doAfterInsert() { emit afterInsert(this); }
  virtual void doBeforePost() { emit beforePost(this); }
  virtual void doAfterPost() { emit afterPost(this); }
  virtual void doBeforeCancel() { emit beforeCancel(this); }
  virtual void doAfterCancel() { emit afterCancel(this); }
  virtual void doBeforeDelete() { emit beforeDelete(this); }
  virtual void doAfterDelete() { emit afterDelete(this); }
  virtual void doOnNewRecord() { emit newRecord(this); }
  virtual void doOnCalcFields() { emit calcFields(this); }
  virtual void doBeforeScroll() { emit beforeScroll(this); }
  virtual void doAfterScroll() { emit afterScroll(this); }

  // Writes the record being posted, or the current record being deleted, to
  // the database (or to the cache). Overrides may wrap them.
  virtual void internalPost();
  virtual void internalDelete();

private:
  // The controls write what is being typed into the record (updateRecord);
  // false when no edit is pending, or that ended it.
  bool gatherOpenEdits();
  friend class Field;
  struct Row;
  struct TableInfo;

  QVariant currentValue(const Field *field) const;
  QVariant currentOldValue(const Field *field) const;
  void setCurrentValue(Field *field, const QVariant &value);

  void openCursor();
  void releaseRows(); // empties rows_, a large list freed aside
  void readRows(QSqlQuery &query, const std::vector<int> &columns);
  void bindFields(const QSqlQuery &query, std::vector<int> &columns);
  void loadTableInfo();
  QString preparedCommand(QVariantList &params) const;
  QStringList paramNames() const;
  void calculate(Row &row);
  QVariant lookupValue(const Field *field, const std::vector<QVariant> &values) const;
  Row *currentRow() const;
  int findRow(Bookmark bookmark) const;
  void setCursor(int index, bool notify = true);
  void setState(DatasetState state);
  void notifyData(bool rowsChanged = true);
  void checkActive() const;
  void checkEditable() const;
  void checkRequired() const;
  void startInsert(bool append);
  void writeInsert(Row &row);
  void writeUpdate(const Row &before, const Row &after);
  void writeDelete(const Row &row);
  // The WHERE clause that finds the row as it was read; byKey tells whether
  // it names the whole primary key (so that it can match one row only).
  QString whereClause(const Row &row, QVariantList &params, bool &byKey) const;
  // Runs an UPDATE or DELETE of one row: refused, and undone, when it
  // changes no row or more than one.
  void writeOneRow(const QString &sql, const QVariantList &params, bool byKey);
  QVariant storageValue(const Field *field, const QVariant &value) const;
  bool isTableField(const Field *field) const;
  void masterChanged();
  QVariantList masterValues() const;
  std::vector<int> fieldIndexes(const QString &names) const;
  bool rowMatches(const std::vector<QVariant> &values, const std::vector<int> &fields,
                  const QVariantList &keys, LocateOptions options) const;
  // The field master link (datasetlink section of dataset.cpp).
  QVariantList linkMasterValues() const;
  void applyFieldLink();
  void followFieldLink();
  void dropFieldLink();

  QPointer<Connection> connection_;
  QString commandText_;
  QString updateTable_;
  DatasetState state_ = DatasetState::Inactive;
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<std::unique_ptr<Row>> rows_;
  std::vector<std::unique_ptr<Row>> deletedRows_; // cached deletes
  std::unique_ptr<Row> editRow_;                  // the record being edited or inserted
  Row *calcRow_ = nullptr;                        // the row OnCalcFields fills
  int cursor_ = -1;
  int insertAt_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool readOnly_ = false;
  bool cachedUpdates_ = false;
  bool hasCalculated_ = false;
  int disableCount_ = 0;
  bool pendingNotify_ = false;
  qint64 nextRowId_ = 1;
  quint64 rowsGeneration_ = 0;
  std::unique_ptr<TableInfo> table_;
  std::vector<char> inTable_; // per field: a column of the base table
  std::vector<int> insertColumns_;
  QString insertSql_;
  QPointer<QObject> masterSource_; // a DataSource
  QVariantList masterKey_;
  QHash<QString, QVariant> params_;
  bool paramCheck_ = true;
  QHash<QString, QString> labels_; // upper-cased field name -> display label
  QString masterFields_;
  QString indexFieldNames_;
  QVariantList linkKey_;
  std::vector<std::unique_ptr<Row>> linkHidden_; // rows of other master records
};

} // namespace db
