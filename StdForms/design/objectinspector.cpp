/*
 * Runs the object inspector tool window: a tab bar switches a property grid between properties and
 * events, and the grid's callbacks are routed to this class. Data-binding properties get drop-down
 * buttons and value lists built from the designed form's data sources and their datasets' fields.
 * A list entry at the top opens a dialog that creates a new data source or field; picking it puts
 * the created object's name in place of the entry text. setDesignedForm gives the grid its
 * component owner and setScriptEditor gives it access to the script text.
 */
#include "StdForms/design/objectinspector.h"

#include "StdForms/design/debugform.h"
#include "StdForms/design/newdatasource.h"
#include "StdForms/design/newfield.h"
#include "data/services/korvanedesigner.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace stdforms {

// Each entry is put first in a value list and recognised again by plain comparison in
// InspectorSetValue.
const QString kNewDataSourceEntry = QStringLiteral("<Yeni Veri Kaynağı>");
const QString kNewFieldEntry = QStringLiteral("<Yeni Alan>");
// Name of the dynamic property set to true on every dataset and data source CreateDataSource
// makes.
const char *const kNewInDesign = "NewInDesign";

namespace {

// Names compare case-insensitively, so "datafield" matches "DataField".
bool isOneOf(const QString &name, std::initializer_list<const char *> names) {
  for (const char *n : names)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The data source a data-field or list-field row takes its fields from: the
// DataSource (or ListSource) beside it on the same object.
db::DataSource *sourceBeside(const designer::PropertyGrid &grid, int index,
                             const char *sourceName) {
  // For "DataBinding.DataField" the short name "DataField" is chopped off, so the lookup is
  // "DataBinding." plus the given source name, e.g. "DataBinding.DataSource".
  QString path = grid.propertyFullName(index);
  path.chop(grid.propertyName(index).size());
  const int at = grid.indexOfProperty(path + QLatin1String(sourceName));
  // Null when the object has no such property or its value is not a data source.
  return at < 0 ? nullptr : qobject_cast<db::DataSource *>(grid.objectValue(at));
}

QStringList fieldNamesOf(db::DataSource *source) {
  return source && source->dataset() ? source->dataset()->fieldNames() : QStringList();
}

} // namespace

QList<db::DataSource *> DesignDataSources(QObject *form, bool exact) {
  QList<db::DataSource *> out;
  if (!form)
    return out;
  for (db::DataSource *s : form->findChildren<db::DataSource *>()) {
    // Unnamed sources and those whose parent is a TKorvaneDesigner are left out of the lists.
    if (s->objectName().isEmpty() || qobject_cast<data::TKorvaneDesigner *>(s->parent()))
      continue;
    // With exact set, subclasses of db::DataSource are skipped too.
    if (exact && s->metaObject() != &db::DataSource::staticMetaObject)
      continue;
    out << s;
  }
  return out;
}

TFObjectInspector::TFObjectInspector(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), tbc1(new QTabBar(this)),
      Inspector(new designer::PropertyGrid(this)) {
  setObjectName(QStringLiteral("FObjectInspector"));
  setWindowTitle(QStringLiteral("Object Inspector"));
  tbc1->setObjectName(QStringLiteral("tbc1"));
  tbc1->addTab(QStringLiteral("Propertys"));
  tbc1->addTab(QStringLiteral("Events"));
  tbc1->setExpanding(false);
  Inspector->setObjectName(QStringLiteral("Inspector"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  layout->addWidget(tbc1);
  layout->addWidget(Inspector, 1);
  resize(290, 480);

  connect(tbc1, &QTabBar::currentChanged, this, [this](int index) { tbc1Change(index); });
  Inspector->onUpdate = [this] { InspectorUpdate(); };
  Inspector->onGetButtonType = [this](int i, designer::ButtonType &t) {
    InspectorGetButtonType(i, t);
  };
  Inspector->onGetValuesList = [this](int i, QStringList &v) { InspectorGetValuesList(i, v); };
  Inspector->onSetValue = [this](int i, QString &v) { InspectorSetValue(i, v); };
  // The change is passed on only when a changed handler has been set.
  Inspector->onChanged = [this](QObject *o) {
    if (changed)
      changed(o);
  };
}

TFObjectInspector::~TFObjectInspector() = default;

void TFObjectInspector::setDesignedForm(QWidget *form) {
  form_ = form;
  Inspector->setComponentOwner(form);
}

void TFObjectInspector::setScriptEditor(TFDebugForm *editor) {
  editor_ = editor;
  designer::ScriptEditorAccess access;
  // A null editor leaves the access default-constructed.
  if (editor) {
    access.text = [this] {
      // Each callback tests editor_ when it runs; text falls back to the scripter's source when no
      // editor is there.
      return editor_ ? editor_->scriptText() : Inspector->scripter()->source();
    };
    access.setText = [this](const QString &t) {
      if (editor_)
        editor_->setScriptText(t);
    };
    access.showLine = [this](int line) {
      if (!editor_)
        return;
      editor_->show();
      editor_->raise();
      editor_->setCaretLine(line);
    };
  }
  Inspector->setEditor(access);
}

void TFObjectInspector::inspect(const QList<QObject *> &selection) {
  // An empty selection shows the designed form itself, when there is one.
  if (selection.isEmpty() && form_)
    Inspector->setInstances({form_.data()});
  else
    Inspector->setInstances(selection);
}

void TFObjectInspector::tbc1Change(int index) {
  // The mode switch is wrapped in begin and end update.
  Inspector->beginUpdate();
  Inspector->setMode(index);
  Inspector->endUpdate();
}

void TFObjectInspector::InspectorUpdate() { Inspector->refreshValues(); }

void TFObjectInspector::InspectorGetButtonType(int index, designer::ButtonType &type) {
  // Only field-name properties get a drop-down button; other properties keep the type the grid
  // chose.
  if (isOneOf(Inspector->propertyFullName(index),
              {"DataBinding.DataField", "DataField", "Properties.ListFieldNames",
               "Properties.KeyFieldNames", "ListFieldNames", "KeyFieldNames"}))
    type = designer::ButtonType::DropDown;
}

void TFObjectInspector::InspectorGetValuesList(int index, QStringList &values) {
  const QString name = Inspector->propertyFullName(index);
  if (isOneOf(name,
              {"DataBinding.DataSource", "DataSource", "Properties.ListSource", "ListSource"})) {
    // The new-source entry comes first, then the name of each data source on the form.
    values = {kNewDataSourceEntry};
    for (db::DataSource *s : DesignDataSources(form_))
      values << s->objectName();
  } else if (isOneOf(name, {"DataBinding.DataField", "DataField"})) {
    db::DataSource *source = sourceBeside(*Inspector, index, "DataSource");
    if (source && source->dataset())
      values = QStringList{kNewFieldEntry} + fieldNamesOf(source);
  } else if (isOneOf(name, {"Properties.ListFieldNames", "Properties.KeyFieldNames",
                            "ListFieldNames", "KeyFieldNames"})) {
    db::DataSource *source = sourceBeside(*Inspector, index, "ListSource");
    if (source && source->dataset())
      values = fieldNamesOf(source);
  }
}

void TFObjectInspector::InspectorSetValue(int index, QString &value) {
  const QString shortName = Inspector->propertyName(index);
  // The short name is tested, so nested DataSource and ListSource rows qualify; a typed name of an
  // existing component is set as the object and the entry checks are skipped.
  if (isOneOf(shortName, {"DataSource", "ListSource"}) && form_ && !value.trimmed().isEmpty()) {
    if (QObject *component = vcl::FindComponent(form_, value.trimmed())) {
      Inspector->setObjectValue(index, component);
      return;
    }
  }
  if (value == kNewDataSourceEntry)
    newDataSource(value, Inspector->valueText(index));
  else if (value == kNewFieldEntry)
    newField(index, value);
}

void TFObjectInspector::newDataSource(QString &value, const QString &current) {
  // The value is first put back to the current text, so a cancelled dialog or a failed creation
  // leaves the property as it was.
  value = current;
  TfrmNewDataSource dialog(this);
  if (vcl::execFormAsPrompt(dialog, QStringLiteral("TfrmNewDataSource")) != vcl::mrOk)
    return;
  const QString sql = dialog.sql();
  db::DataSource *source = nullptr;
  // When CreateDataSource throws, guarded returns false and the restored value stays.
  if (!vcl::guarded([&] { source = CreateDataSource(sql); }))
    return;
  value = source->objectName();
}

db::DataSource *TFObjectInspector::CreateDataSource(const QString &sql) {
  if (!data::IsSingleSelect(sql))
    throw vcl::Exception(QStringLiteral("Yalnızca bir SELECT cümlesi veri kaynağı olabilir."));
  if (!Connection || !form_)
    throw vcl::Exception(QStringLiteral("Connection not defined"));
  // The dataset and its source are owned by the form and get names unique on it, built from
  // "TADODataSet" and "TDataSource".
  auto *dataset = new db::Dataset(form_);
  dataset->setObjectName(vcl::UniqueDescendantName(form_, QStringLiteral("TADODataSet")));
  dataset->setProperty(kNewInDesign, true);
  dataset->setConnection(Connection);
  dataset->setCommandText(sql);
  // A failing open throws after the dataset already sits on the form, before any source is made.
  dataset->open();
  auto *source = new db::DataSource(dataset, form_);
  source->setObjectName(vcl::UniqueDescendantName(form_, QStringLiteral("TDataSource")));
  source->setProperty(kNewInDesign, true);
  return source;
}

void TFObjectInspector::newField(int index, QString &value) {
  // The data source is taken from the row right after the field row; without one there, nothing
  // happens.
  auto *source = index + 1 < Inspector->propertyCount()
                     ? qobject_cast<db::DataSource *>(Inspector->objectValue(index + 1))
                     : nullptr;
  if (!source || !source->dataset())
    return;
  TfrmNewField dialog(this);
  if (vcl::execFormAsPrompt(dialog, QStringLiteral("TfrmNewField")) != vcl::mrOk) {
    // Unlike the data-source case, a cancelled field dialog clears the value.
    value.clear();
    return;
  }
  if (!Connection)
    throw vcl::Exception(QStringLiteral("Connection not defined"));
  const QString name = dialog.txtName->text().trimmed();
  db::Field *field =
      AddNewField(*source->dataset(), *Connection, name, dialog.txtFieldType->currentIndex());
  // The typed name is used when the reopened dataset has no such field.
  value = field ? field->fieldName() : name;
}

void TFObjectInspector::closeEvent(QCloseEvent *event) {
  // The tool window goes on using the grid; closing only hides the window.
  hide();
  event->ignore();
}

} // namespace stdforms
