#pragma once
// The object inspector window of design mode: the property grid with the
// tabs "Propertys" and "Events", and the data-binding help around it: the
// drop-down lists of data sources and fields, "<Yeni Veri Kaynağı>" (a new
// dataset and data source from an SQL text) and "<Yeni Alan>" (a new field
// that is also added to the database table).
//
// Data sources and datasets made here carry the dynamic property
// "NewInDesign" (true): they live only while the form is open, so the store
// can name the editors bound to them.

#include "platform/designer/propertygrid.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTabBar;

namespace db {
class Connection;
class DataSource;
} // namespace db

namespace stdforms {

class TFDebugForm;

extern const QString kNewDataSourceEntry; // "<Yeni Veri Kaynağı>"
extern const QString kNewFieldEntry;      // "<Yeni Alan>"
// The dynamic property marking data sources and datasets made in design mode.
extern const char *const kNewInDesign;

// The data source components of a designed form in component order (those
// of its designer link's own lookups left out); exact: only objects whose
// class is the data source class itself.
QList<db::DataSource *> DesignDataSources(QObject *form, bool exact = false);

class TFObjectInspector : public QWidget {
  Q_OBJECT
public:
  explicit TFObjectInspector(QWidget *parent = nullptr);
  ~TFObjectInspector() override;

  QTabBar *tbc1;
  designer::PropertyGrid *Inspector;
  db::Connection *Connection = nullptr; // new datasets and columns

  // The form being designed: its components are offered and own new ones.
  void setDesignedForm(QWidget *form);
  QWidget *designedForm() const { return form_; }
  // The script editor the events page writes routines into.
  void setScriptEditor(TFDebugForm *editor);
  // Called for every control a value was changed on.
  std::function<void(QObject *changed)> changed;
  // The designer's selection (empty: the designed form).
  void inspect(const QList<QObject *> &selection);

  // Handlers.
  void tbc1Change(int index);
  void InspectorUpdate();
  void InspectorGetButtonType(int index, designer::ButtonType &type);
  void InspectorGetValuesList(int index, QStringList &values);
  void InspectorSetValue(int index, QString &value);

  // The OK of "<Yeni Veri Kaynağı>": a new dataset on Connection with the SQL
  // and a data source over it, both owned by the designed form and uniquely
  // named. Only a SELECT is taken (vcl::Exception otherwise). When the
  // dataset does not open, the error goes on and it stays without a data
  // source.
  db::DataSource *CreateDataSource(const QString &sql);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void newDataSource(QString &value, const QString &current);
  void newField(int index, QString &value);

  QPointer<QWidget> form_;
  QPointer<TFDebugForm> editor_;
};

} // namespace stdforms
