/*
 * Rebuilds a form's stored design from the database and runs its scripts. LoadDesign calls
 * loadRows, which reads the form's FORMDETAY rows, creates any missing design-class component,
 * binds its data field and lookup list, and places it. It then calls loadScript, which compiles
 * the script in the form's FORMLAR row and binds its events. Parents are applied only after every
 * row has been placed. There are two engines: a form scripter, owned by and scoped to the owner
 * form, and a command engine owned by the link. The design-mode methods only forward to the hooks.
 */
#include "data/services/korvanedesigner.h"

#include "data/base/korvanedb.h"
#include "data/base/scriptapi.h"
#include "data/base/sqltext.h"
#include "data/services/messages.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/designer/controlrecord.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/script/engine.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/exceptions.h"

#include <QRegularExpression>
#include <QWidget>

#include <vector>

namespace data {

namespace {

// Returns the trimmed text of the named column, or an empty string when the dataset has no such
// column.
QString text(const db::Dataset &ds, const char *name) {
  const db::Field *f = ds.findField(QLatin1String(name));
  return f ? f->asString().trimmed() : QString();
}

// Returns 0 for a missing column and for a null value, so a row without UST or SOL is placed at
// 0,0.
int number(const db::Dataset &ds, const char *name) {
  const db::Field *f = ds.findField(QLatin1String(name));
  return f && !f->isNull() ? f->asInteger() : 0;
}

// Maps one FORMDETAY row onto a ControlRecord. Only a present, non-null GORUNUR of 0 hides the
// control. CAPTION is set only when the column holds a value, and it is not trimmed, unlike the
// text() columns.
designer::ControlRecord recordOf(const db::Dataset &ds) {
  designer::ControlRecord r;
  r.name = text(ds, "OBJEADI");
  r.className = text(ds, "CLASSNAME");
  r.parent = text(ds, "PARENT");
  r.top = number(ds, "UST");
  r.left = number(ds, "SOL");
  r.height = number(ds, "YUKSEKLIK");
  r.width = number(ds, "GENISLIK");
  const db::Field *visible = ds.findField(QStringLiteral("GORUNUR"));
  r.visible = !visible || visible->isNull() || visible->asInteger() != 0;
  r.tabOrder = number(ds, "SIRALAMA");
  if (const db::Field *caption = ds.findField(QStringLiteral("CAPTION"));
      caption && !caption->isNull())
    r.caption = caption->asString();
  return r;
}

// Binds a new data-aware editor to the row's data source and field; adds
// the field to a dataset with design-time fields that lacks it.
void bindData(QObject *component, QWidget *form, const db::Dataset &row) {
  // Components without a published DataBinding property are not data-aware and are left unbound.
  if (!vcl::HasPublishedProperty(component, QStringLiteral("DataBinding")))
    return;
  auto *binding = component->property("DataBinding").value<QObject *>();
  if (!binding)
    return;
  const QString fieldName = text(row, "ALANADI");
  // DataField is set even when no data source is found below, so the binding still keeps ALANADI.
  binding->setProperty("DataField", fieldName);
  const QString sourceName = text(row, "TABLOADI");
  auto *source =
      sourceName.isEmpty() ? nullptr : vcl::FindComponentAs<db::DataSource>(form, sourceName);
  if (!source)
    return;
  db::Dataset *ds = source->dataset();
  // Only a dataset with persistent fields gets the missing field, made from ALANTIPI and
  // ALANUZUNLUK. A type class that fieldTypeOfClass does not know adds nothing.
  if (ds && ds->hasPersistentFields() && !fieldName.isEmpty() && !ds->findField(fieldName)) {
    const db::FieldType type = db::fieldTypeOfClass(text(row, "ALANTIPI"));
    if (type != db::FieldType::Unknown) {
      db::Field *f = ds->addField(fieldName, type, number(row, "ALANUZUNLUK"));
      f->setDisplayLabel(text(row, "ALANETIKETI"));
    }
  }
  // DataSource is attached last, after the field it names has been added to the dataset.
  binding->setProperty("DataSource", QVariant::fromValue<QObject *>(source));
}

// A lookup list's text must be one SELECT statement.
void checkLookupSql(const QString &sql) {
  if (!IsSingleSelect(sql))
    throw vcl::Exception(QStringLiteral("LTABLOSQL tek bir SELECT cümlesi olmalıdır : ") + sql);
}

// Class names are compared case-insensitively, so "tcxdbcombobox" also counts.
bool isClass(const QObject *component, const char *className) {
  return vcl::ClassNameOf(component).compare(QLatin1String(className), Qt::CaseInsensitive) == 0;
}

} // namespace

// Trims the text, drops one trailing ';', then needs SELECT plus whitespace at the start and no
// other ';'. The appended space lets a bare "SELECT" match. For example, "select * from T;" is
// true, "SELECT 1; DELETE FROM T" is false and "SELECTX" is false.
bool IsSingleSelect(const QString &sql) {
  static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString body = sql.trimmed();
  if (body.endsWith(QLatin1Char(';')))
    body.chop(1);
  return select.match(body + QLatin1Char(' ')).hasMatch() && !body.contains(QLatin1Char(';'));
}

vcl::Hook<void(TKorvaneDesigner *link, bool show)> StartDesign("data::StartDesign");
// If no design mode is installed, closing the tool form does nothing and IsDesigning answers
// false.
vcl::Hook<void()> CloseDesignToolForm("data::CloseDesignToolForm", [] {});
vcl::Hook<bool(const TKorvaneDesigner *link)>
    IsDesigning("data::IsDesigning", [](const TKorvaneDesigner *) { return false; });

TKorvaneDesigner::TKorvaneDesigner(QObject *owner) : QObject(owner) {}

TKorvaneDesigner::~TKorvaneDesigner() = default;

void TKorvaneDesigner::RegisterDesignClasses() {
  vcl::registerControlClasses();
  grid::registerDataEditorClasses();
  grid::registerDataControlClasses();
}

// Each engine is created only while its pointer is empty. scripter_ is a QPointer owned by the
// form, so it becomes empty again if the form deletes it. No form scripter is made when the owner
// is not a widget.
void TKorvaneDesigner::CreateScripters() {
  auto *form = qobject_cast<QWidget *>(parent());
  if (!scripter_ && form) {
    scripter_ = new script::ScriptEngine(form);
    scripter_->setObjectName(QStringLiteral("Scripter"));
    scripter_->setScopeObject(form);
    RegisterSharedScriptApi(*scripter_);
  }
  if (!command_) {
    command_ = std::make_unique<script::ScriptEngine>();
    command_->setObjectName(QStringLiteral("CommandScripter"));
    RegisterSharedScriptApi(*command_);
  }
}

// Connection and Root are stored only after the open check, so a closed connection leaves the link
// unchanged.
void TKorvaneDesigner::LinkDesign(db::Connection *connection, QWidget *root) {
  // Without an open company database there is no stored design to restore.
  if (!connection || !connection->isOpen())
    return;
  CreateScripters();
  Connection = connection;
  Root = root;
  // A stored design or script that fails is shown; the form still opens.
  vcl::guarded([this] { LoadDesign(); });
}

// Classes are registered before the rows are read, so isDesignClass knows them. Rows load before
// the script, so the event bindings find the components the rows created.
void TKorvaneDesigner::LoadDesign() {
  if (!Connection) {
    ShowInfo(QStringLiteral("Connection not defined."));
    return;
  }
  auto *form = qobject_cast<QWidget *>(parent());
  if (!form)
    return;
  RegisterDesignClasses();
  CreateScripters();
  loadRows(form);
  loadScript(form);
}

void TKorvaneDesigner::loadRows(QWidget *form) {
  db::Dataset rows;
  rows.setConnection(Connection);
  rows.setCommandText(QStringLiteral("SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = ") +
                      QuoteSql(form->objectName()));
  rows.open();
  // Held as QPointer, so a control deleted before the parent pass is skipped instead of being
  // used.
  std::vector<std::pair<designer::ControlRecord, QPointer<QWidget>>> placed;
  for (rows.first(); !rows.eof(); rows.next()) {
    vcl::guarded([&] {
      // A return inside this lambda ends only the current row; the loop goes on to the next one.
      const designer::ControlRecord r = recordOf(rows);
      vcl::CheckComponentName(r.name);
      // An existing component with the row's name is reused: it gets placement only, with no data
      // or lookup binding.
      QObject *component = vcl::FindComponent(form, r.name);
      if (!component) {
        if (!vcl::ClassRegistry::instance().isDesignClass(r.className))
          return; // rows create design classes only
        // The unique_ptr deletes the new component if a binding step throws. release() hands it to
        // the form only after both bindings have succeeded.
        std::unique_ptr<QObject> created(vcl::ClassRegistry::instance().create(r.className, form));
        created->setObjectName(r.name);
        bindData(created.get(), form, rows);
        bindLookup(created.get(), form, rows); // a failing row leaves no component
        component = created.release();
      }
      // The form itself and non-widget components are not placed or reparented.
      if (auto *control = qobject_cast<QWidget *>(component); control && control != form) {
        r.applyPlacement(control);
        placed.emplace_back(r, control);
      }
    });
  }
  // Parents are applied in a second pass, so a row may name a parent that a later row creates.
  for (const auto &[r, control] : placed)
    if (control)
      r.applyParent(control, form);
}

// A combo box's items, and a lookup's list: the form's data source named
// LVERIKAYNAGI, else a dataset and data source of the link's own over
// LTABLOSQL.
void TKorvaneDesigner::bindLookup(QObject *component, QWidget *form, const db::Dataset &row) {
  // Components without a Properties object have no list to fill.
  auto *properties = component->property("Properties").value<QObject *>();
  if (!properties)
    return;
  if (isClass(component, "TcxDBComboBox")) {
    const db::Field *items = row.findField(QStringLiteral("SECIMLISTESI"));
    if (items && !items->isNull())
      properties->setProperty(
          "Items", items->asString().split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r"))));
    return;
  }
  if (!isClass(component, "TcxDBLookupComboBox"))
    return;
  const QString sourceName = row.fieldByName(QStringLiteral("LVERIKAYNAGI"))->asString().trimmed();
  // A data source on the form named by LVERIKAYNAGI takes precedence, and LTABLOSQL is then
  // ignored.
  auto *source =
      sourceName.isEmpty() ? nullptr : vcl::FindComponentAs<db::DataSource>(form, sourceName);
  const QString sql = text(row, "LTABLOSQL");
  // The SQL is checked before any dataset is made, so a rejected text throws and leaves nothing
  // behind.
  if (!source && !sql.isEmpty()) {
    checkLookupSql(sql);
    // The dataset and its data source are owned by the link and named uniquely within it. The
    // unique_ptr frees the dataset if open() throws.
    auto list = std::make_unique<db::Dataset>(this);
    list->setObjectName(vcl::UniqueComponentName(this, QStringLiteral("TADODataSet")));
    list->setConnection(Connection);
    list->setCommandText(sql);
    list->open();
    source = new db::DataSource(list.get(), this);
    source->setObjectName(vcl::UniqueComponentName(this, QStringLiteral("TDataSource")));
    list.release();
  }
  if (!source)
    return;
  properties->setProperty("ListSource", QVariant::fromValue<QObject *>(source));
  // List and key field names are set only when the source has a dataset behind it.
  if (source->dataset()) {
    properties->setProperty("ListFieldNames", text(row, "LLISTEALANI"));
    properties->setProperty("KeyFieldNames", text(row, "LKEYALANI"));
  }
}

void TKorvaneDesigner::loadScript(QWidget *form) {
  db::Dataset row;
  row.setConnection(Connection);
  row.setCommandText(QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") +
                     QuoteSql(form->objectName()));
  row.open();
  // Nothing is done when the form has no FORMLAR row or no form scripter.
  if (row.isEmpty() || !scripter_)
    return;
  // A missing FSCRIPT column counts as an empty script.
  const QString source = row.findField(QStringLiteral("FSCRIPT"))
                             ? row.fieldByName(QStringLiteral("FSCRIPT"))->asString()
                             : QString();
  // A blank script is not compiled, but SCRIPTEVENTS are still bound.
  if (!source.trimmed().isEmpty()) {
    scripter_->setSource(source);
    scripter_->compile();
  }
  const QString events = text(row, "SCRIPTEVENTS");
  if (!events.isEmpty())
    BindScriptEvents(form, events, *scripter_);
}

void TKorvaneDesigner::RunScriptText(const QString &text) {
  // While the command engine is running, for example when a script calls back into this method,
  // the text runs on a temporary engine. This avoids replacing the source that is still executing.
  if (command_ && command_->isRunning()) {
    script::ScriptEngine nested;
    RegisterSharedScriptApi(nested);
    nested.runText(text);
    return;
  }
  CreateScripters();
  command_->setSource(text);
  command_->execute();
}

void TKorvaneDesigner::RunScriptEvent(const QString &routine) {
  // A form opened while another script runs skips its script events.
  if (!scripter_ || !scripter_->isCompiled() || !scripter_->hasRoutine(routine) ||
      script::ScriptEngine::scriptsHeld())
    return;
  scripter_->call(routine);
}

void TKorvaneDesigner::RunScriptEventShown(const QString &routine) {
  vcl::guarded([&] { RunScriptEvent(routine); });
}

// Forwards to the design-mode hook and passes this link.
void TKorvaneDesigner::StartDesign(bool show) { data::StartDesign(this, show); }

void TKorvaneDesigner::CloseToolForm() { CloseDesignToolForm(); }

bool TKorvaneDesigner::IsDesigning() const { return data::IsDesigning(this); }

void BindScriptEvents(QObject *form, const QString &bindings, script::ScriptEngine &scripter) {
  scripter.bindEvents(form, bindings);
}

} // namespace data
