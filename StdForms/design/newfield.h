#pragma once
// The "<Yeni Alan>" dialog of the object inspector and what its OK does: a
// field of the chosen type joins the data source's dataset and a column of
// the same name joins the table its SQL selects from.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace db {
class Connection;
class Dataset;
class Field;
} // namespace db

namespace stdforms {

class TfrmNewField : public QDialog {
  Q_OBJECT
public:
  explicit TfrmNewField(QWidget *parent = nullptr);

  QLineEdit *txtName;
  // Shown text "String" ... with the field class as value ("TStringField" ...).
  QComboBox *txtFieldType;
  QPushButton *BtnTamam, *BtnIptal;
};

// The table of a dataset's SQL: the text after the first "FROM " (case
// ignored) up to the next blank; empty when there is none.
QString TableOfSql(const QString &sql);
// The column type of the entry at that position of txtFieldType.
QString NewFieldSqlType(int entry);
// "ALTER TABLE t ADD [f] type"; throws vcl::Exception for a table or field
// name that is no plain identifier (a "]" would be written twice).
QString NewFieldAlterSql(const QString &table, const QString &field, int entry);
// Adds the column on the connection, then closes the dataset, gives it the
// field (when its fields are its own) and opens it again; the dataset that
// cannot open with the field opens without it and the error goes on. A
// failing ALTER changes nothing. Returns the field (nullptr when the reopened
// dataset does not select it).
db::Field *AddNewField(db::Dataset &dataset, db::Connection &connection, const QString &name,
                       int entry);

} // namespace stdforms
