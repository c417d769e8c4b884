#pragma once
// The "<Yeni Veri Kaynağı>" dialog of the object inspector: an SQL text, a
// preview of its rows ("Çalıştır") and OK / Cancel.

#include "data/base/ddset.h"

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace db {
class DataSource;
class DatasetModel;
} // namespace db

namespace stdforms {

class TfrmNewDataSource : public QDialog {
  Q_OBJECT
public:
  explicit TfrmNewDataSource(QWidget *parent = nullptr);

  QPlainTextEdit *cxMemo1;
  QTableView *cxGrid1; // its view is named "Grid"
  db::DataSource *DataSource1;
  QPushButton *BtnCalistir, *BtnTamam, *BtnIptal;

  QString sql() const;
  // "Çalıştır": the SQL opens on a new dataset of the dialog over the shared
  // module's connection and the preview shows its rows. Only a SELECT runs.
  void BtnCalistirClick();
  // The dataset of the last run (nullptr before one).
  TDDSet *preview() const { return preview_; }

private:
  db::DatasetModel *model_;
  QPointer<TDDSet> preview_;
};

} // namespace stdforms
