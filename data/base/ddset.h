#pragma once
// The program's dataset class. Without a command text of its own it builds
// its SELECT from the e-properties at each open and forgets it at close; it
// turns empty numbers into 0 before a post, numbers new records from
// SAYACLAR, fills SUBEID from the connection and writes audit rows to LOG.

#include "platform/db/dataset.h"

#include <QFlags>
#include <QString>

#include <optional>

class TKorvaneDB;

namespace db {
class DataSource;
}

class TDDSet : public db::Dataset {
  Q_OBJECT
public:
  enum FilterOption {
    foNotUseFilter = 1 << 0,
    foNotUseUserFilter = 1 << 1,
    foNotUseSubeFilter = 1 << 2,
  };
  Q_DECLARE_FLAGS(FilterOptions, FilterOption)
  Q_FLAG(FilterOptions)
  enum UpdateKind { ukModify = 1 << 0, ukInsert = 1 << 1, ukDelete = 1 << 2 };
  Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)
  Q_FLAG(UpdateKinds)

private:
  Q_PROPERTY(QString eTableName READ eTableName WRITE setETableName)
  Q_PROPERTY(FilterOptions eFilterOptions READ eFilterOptions WRITE setEFilterOptions)
  Q_PROPERTY(QString eFilter READ eFilter WRITE setEFilter)
  Q_PROPERTY(QString eFilterUser READ eFilterUser WRITE setEFilterUser)
  Q_PROPERTY(QString eFilterSube READ eFilterSube WRITE setEFilterSube)
  Q_PROPERTY(QString eOrder READ eOrder WRITE setEOrder)
  Q_PROPERTY(QString eTop READ eTop WRITE setETop)
  Q_PROPERTY(QString eColumns READ eColumns WRITE setEColumns)
  Q_PROPERTY(bool eNotClrCT READ eNotClrCT WRITE setENotClrCT)
  Q_PROPERTY(bool eDistinct READ eDistinct WRITE setEDistinct)
  Q_PROPERTY(bool eSubeZorunlu READ eSubeZorunlu WRITE setESubeZorunlu)
  Q_PROPERTY(bool eNotSetNumFZero READ eNotSetNumFZero WRITE setENotSetNumFZero)
  Q_PROPERTY(UpdateKinds eAllowedUpdateKinds READ eAllowedUpdateKinds WRITE setEAllowedUpdateKinds)
  // What scripts use to walk and change the dataset.
  Q_PROPERTY(bool Active READ active WRITE setActive)
  Q_PROPERTY(bool Eof READ eof)
  Q_PROPERTY(bool Bof READ bof)
  Q_PROPERTY(int RecordCount READ recordCount)
  Q_PROPERTY(QString CommandText READ commandText WRITE setCommandText)

public:
  explicit TDDSet(QObject *owner = nullptr);

  QString eTableName() const { return eTableName_; }
  void setETableName(const QString &name) { eTableName_ = name; }
  FilterOptions eFilterOptions() const { return eFilterOptions_; }
  void setEFilterOptions(FilterOptions options) { eFilterOptions_ = options; }
  QString eFilter() const { return eFilter_; }
  void setEFilter(const QString &filter) { eFilter_ = filter; }
  QString eFilterUser() const { return eFilterUser_; }
  void setEFilterUser(const QString &filter) { eFilterUser_ = filter; }
  QString eFilterSube() const { return eFilterSube_; }
  void setEFilterSube(const QString &filter) { eFilterSube_ = filter; }
  QString eOrder() const { return eOrder_; }
  void setEOrder(const QString &order) { eOrder_ = order; }
  QString eTop() const { return eTop_; }
  void setETop(const QString &top) { eTop_ = top; }
  QString eColumns() const { return eColumns_; }
  void setEColumns(const QString &columns) { eColumns_ = columns; }
  bool eNotClrCT() const { return eNotClrCT_; }
  void setENotClrCT(bool on) { eNotClrCT_ = on; }
  bool eDistinct() const { return eDistinct_; }
  void setEDistinct(bool on) { eDistinct_ = on; }
  bool eSubeZorunlu() const { return eSubeZorunlu_; }
  void setESubeZorunlu(bool on) { eSubeZorunlu_ = on; }
  bool eNotSetNumFZero() const { return eNotSetNumFZero_; }
  void setENotSetNumFZero(bool on) { eNotSetNumFZero_ = on; }
  UpdateKinds eAllowedUpdateKinds() const { return eAllowedUpdateKinds_; }
  void setEAllowedUpdateKinds(UpdateKinds kinds) { eAllowedUpdateKinds_ = kinds; }

  // The script surface: the field adapter (scriptfield.h) and the walk.
  Q_INVOKABLE QObject *FieldByName(const QString &name);
  Q_INVOKABLE void Open() { open(); }
  Q_INVOKABLE void Close() { close(); }
  Q_INVOKABLE void First() { first(); }
  Q_INVOKABLE void Next() { next(); }
  Q_INVOKABLE void Prior() { prior(); }
  Q_INVOKABLE void Last() { last(); }
  Q_INVOKABLE void Edit() { edit(); }
  Q_INVOKABLE void Append() { append(); }
  Q_INVOKABLE void Post() { post(); }
  Q_INVOKABLE void Cancel() { cancel(); }
  Q_INVOKABLE void Delete() { deleteRecord(); }

  // eTableName, else the word after the first "FROM " of the command text.
  Q_INVOKABLE QString TableNameFind() const;
  // The next number for the table from SAYACLAR (0 when it cannot be drawn).
  int NextSequence();

  // The SELECT the properties give (the text an open without command text runs).
  QString builtCommandText() const;

protected:
  void doAfterClose() override;
  void doAfterOpen() override;
  void doBeforeDelete() override;
  void doBeforeEdit() override;
  void doBeforeInsert() override;
  void doBeforeOpen() override;
  void doBeforePost() override;
  void doOnNewRecord() override;
  void internalPost() override;
  void internalDelete() override;

private:
  TKorvaneDB *korvaneConnection() const;
  void useMainConnection();
  std::optional<qint64> drawNumber();
  void setNullNumbersToZero();
  void fillSubeOnPost();
  bool editChangedSomething() const;
  // The data fields whose values the post changes (blobs only withBlobs).
  QStringList changedColumns(bool withBlobs) const;
  // The tables the dataset's statement names.
  QStringList statementTables() const;
  void writeAuditRow(const QString &operation);
  void finishAuditTransaction(bool succeeded);

  QString eTableName_;
  FilterOptions eFilterOptions_;
  QString eFilter_, eFilterUser_, eFilterSube_, eOrder_, eTop_, eColumns_;
  bool eNotClrCT_ = false;
  bool eDistinct_ = false;
  bool eSubeZorunlu_ = false;
  bool eNotSetNumFZero_ = false;
  UpdateKinds eAllowedUpdateKinds_;
  bool auditTransaction_ = false; // the audit row waits for the change in one transaction
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::FilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::UpdateKinds)

// The shared module's main connection: component "DB" of component "FSDM".
db::Connection *MainConnection();

// A dataset named name, owned by owner, on connection (none: null) for
// table, in order when given; and a data source named name over dataset.
TDDSet *CreateTableDataset(QObject *owner, const char *name, TKorvaneDB *connection,
                           const char *table, const char *order = nullptr);
db::DataSource *CreateDataSource(QObject *owner, const char *name, db::Dataset *dataset);

// Closes the dataset, lets it build its SELECT again and opens it.
void ReOpen(TDDSet *dataset);

// Adds to the dataset's table the columns its persistent fields expect and
// the table lacks, then opens the dataset.
void AddMissingFields(TDDSet *dataset);
