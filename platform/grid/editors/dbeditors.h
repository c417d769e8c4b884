#pragma once
// The data-aware editors a form design may hold, under the class names the
// designs use. Each publishes DataBinding (its DataSource and DataField) and
// Properties (its kind's settings: Items of a radio group, EditMask of a mask
// edit). An editor shows the field of the current record and, when the user
// changes it, puts the dataset into edit mode (the source's AutoEdit) and
// writes the field.
//
//   auto *edit = new grid::TcxDBMaskEdit(form);
//   edit->dataBinding()->setDataSource(DSList);
//   edit->dataBinding()->setDataField("ADI");

#include "platform/db/datasource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QStringList>

#include <functional>

class QButtonGroup;

namespace grid {

class TcxDataBinding : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject *DataSource READ dataSourceObject WRITE setDataSourceObject)
  Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
  explicit TcxDataBinding(QObject *editor);

  db::DataSource *dataSource() const { return source_; }
  void setDataSource(db::DataSource *source);
  QString dataField() const { return field_; }
  void setDataField(const QString &name);
  // The bound field of the dataset; nullptr while unbound, closed or absent.
  db::Field *field() const;
  // Writes a value the user entered (edit mode first when allowed).
  void write(const QVariant &value);

  // Called with the field (or nullptr) whenever the editor must show it anew.
  std::function<void(db::Field *)> show;

private:
  QObject *dataSourceObject() const { return source_; }
  void setDataSourceObject(QObject *o) { setDataSource(qobject_cast<db::DataSource *>(o)); }
  void refresh();
  // Whether the bound field is a look-up field shown through changed (one
  // of its key fields).
  bool showsThrough(const db::Field *changed) const;

  QPointer<db::DataSource> source_;
  QString field_;
  QMetaObject::Connection links_[3];
  bool writing_ = false;
};

// The settings of an editor kind.
class TcxProperties : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ items WRITE setItems NOTIFY changed)
  Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask NOTIFY changed)
public:
  using QObject::QObject;
  QStringList items() const { return items_; }
  void setItems(const QStringList &items) {
    items_ = items;
    emit changed();
  }
  QString editMask() const { return editMask_; }
  void setEditMask(const QString &mask) {
    editMask_ = mask;
    emit changed();
  }
signals:
  void changed();

private:
  QStringList items_;
  QString editMask_;
};

#define SANTRAL_DB_EDITOR                                                                          \
  Q_PROPERTY(QObject *DataBinding READ dataBindingObject)                                          \
  Q_PROPERTY(QObject *Properties READ propertiesObject)                                            \
public:                                                                                            \
  TcxDataBinding *dataBinding() const { return binding_; }                                         \
  TcxProperties *properties() const { return properties_; }                                        \
                                                                                                   \
private:                                                                                           \
  QObject *dataBindingObject() const { return binding_; }                                          \
  QObject *propertiesObject() const { return properties_; }                                        \
  TcxDataBinding *binding_ = new TcxDataBinding(this);                                             \
  TcxProperties *properties_ = new TcxProperties(this);

class TcxDBLabel : public QLabel {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBLabel(QWidget *parent = nullptr);
};

class TcxDBMaskEdit : public QLineEdit {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBMaskEdit(QWidget *parent = nullptr);
};

class TcxDBDateEdit : public QDateEdit {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBDateEdit(QWidget *parent = nullptr);
};

class TcxDBCheckBox : public QCheckBox {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBCheckBox(QWidget *parent = nullptr);
};

// The items of Properties as radio buttons; the field holds the index of
// the checked one.
class TcxDBRadioGroup : public QGroupBox {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBRadioGroup(QWidget *parent = nullptr);
  int itemIndex() const;

private:
  void rebuild();
  QButtonGroup *group_;
};

class TcxDBCurrencyEdit : public QDoubleSpinBox {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBCurrencyEdit(QWidget *parent = nullptr);
};

class TcxDBSpinEdit : public QSpinBox {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBSpinEdit(QWidget *parent = nullptr);
};

// Registers the editors above by name as design classes.
void registerDataEditorClasses();

// ---- text, memo and combo editors -----------------------------------------------

// The field that takes an editor's value: for a look-up field its (first)
// key field, else the field itself.
db::Field *ValueField(db::Field *field);
// Puts the field's dataset into edit state when browsing and empties the
// field that takes the editor's value.
void ClearFieldValue(db::Field *field);

class TcxDBTextEdit : public QLineEdit {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBTextEdit(QWidget *parent = nullptr);
};

// Several lines; Enter makes a new line.
class TcxDBMemo : public QPlainTextEdit {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBMemo(QWidget *parent = nullptr);
};

// The Items of Properties to choose from, or free text; the field takes the text.
class TcxDBComboBox : public QComboBox {
  Q_OBJECT
  SANTRAL_DB_EDITOR
public:
  explicit TcxDBComboBox(QWidget *parent = nullptr);
  bool droppedDown() const;
  void dropDown() { showPopup(); }
};

// The rows of ListSource to choose from, shown by ListFieldNames (several
// names, separated by ";", are shown joined by " - "); the field takes the
// chosen row's KeyFieldNames value (a look-up field: its key field). A key
// that no row holds shows empty. The list follows the list dataset's
// opening, closing, posts and deletes.
class TcxDBLookupComboBox : public QComboBox {
  Q_OBJECT
  SANTRAL_DB_EDITOR
  Q_PROPERTY(QObject *ListSource READ listSourceObject WRITE setListSourceObject)
  Q_PROPERTY(QString KeyFieldNames READ keyFieldNames WRITE setKeyFieldNames)
  Q_PROPERTY(QString ListFieldNames READ listFieldNames WRITE setListFieldNames)
public:
  explicit TcxDBLookupComboBox(QWidget *parent = nullptr);
  db::DataSource *listSource() const { return listSource_; }
  void setListSource(db::DataSource *source);
  QString keyFieldNames() const { return keyFieldNames_; }
  void setKeyFieldNames(const QString &names);
  QString listFieldNames() const { return listFieldNames_; }
  void setListFieldNames(const QString &names);
  // The key of the shown row (invalid when none).
  QVariant keyValue() const { return key_; }
  void setKeyValue(const QVariant &key);
  bool droppedDown() const;
  void dropDown() { showPopup(); }
  // Fills the list from the list source's rows again.
  void reloadList();

private:
  QObject *listSourceObject() const { return listSource_; }
  void setListSourceObject(QObject *o) { setListSource(qobject_cast<db::DataSource *>(o)); }
  void showKey();
  void followListDataset();
  QPointer<db::DataSource> listSource_;
  QMetaObject::Connection listLinks_[4];
  QString keyFieldNames_, listFieldNames_;
  QVariant key_;
};

// ---- the plain data-aware controls --------------------------------------------

// The binding of the plain data-aware controls is published as their own
// DataSource and DataField properties (no DataBinding).
#define SANTRAL_DB_CONTROL                                                                         \
  Q_PROPERTY(QObject *DataSource READ dataSourceObject WRITE setDataSourceObject)                  \
  Q_PROPERTY(QString DataField READ dataField WRITE setDataField)                                  \
public:                                                                                            \
  TcxDataBinding *dataBinding() const { return binding_; }                                         \
  db::DataSource *dataSource() const { return binding_->dataSource(); }                            \
  void setDataSource(db::DataSource *source) { binding_->setDataSource(source); }                  \
  QString dataField() const { return binding_->dataField(); }                                      \
  void setDataField(const QString &name) { binding_->setDataField(name); }                         \
                                                                                                   \
private:                                                                                           \
  QObject *dataSourceObject() const { return binding_->dataSource(); }                             \
  void setDataSourceObject(QObject *o) { setDataSource(qobject_cast<db::DataSource *>(o)); }       \
  TcxDataBinding *binding_ = new TcxDataBinding(this);

class TDBEdit : public QLineEdit {
  Q_OBJECT
  SANTRAL_DB_CONTROL
  Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
public:
  explicit TDBEdit(QWidget *parent = nullptr);
};

class TDBMemo : public QPlainTextEdit {
  Q_OBJECT
  SANTRAL_DB_CONTROL
  Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
public:
  explicit TDBMemo(QWidget *parent = nullptr);
  bool wordWrap() const { return lineWrapMode() != NoWrap; }
  void setWordWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }
};

// A line editor of a text field takes at most the field's size, unless the
// editor has a length of its own.
void LimitToFieldSize(QLineEdit *edit, const db::Field *field);

// Registers the plain data-aware controls by name as design classes.
void registerDataControlClasses();

} // namespace grid
