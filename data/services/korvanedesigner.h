#pragma once
// The designer link of a form: restores the controls stored in FORMDETAY and
// the form script with its event bindings stored in the form's FORMLAR row,
// and runs script texts on a command engine. A link whose owner is no form
// (the shared module's KorvaneScripter) has only the command engine.

#include "platform/script/engine.h"
#include "platform/vcl/hooks.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace data {

class TKorvaneDesigner;

// Design mode (the run-time designer's windows, filled by
// stdforms::RegisterDesignMode), which the link's StartDesign, CloseToolForm
// and IsDesigning call. Without design mode no tool form is open and nothing
// is being designed.
extern vcl::Hook<void(TKorvaneDesigner *link, bool show)> StartDesign;
extern vcl::Hook<void()> CloseDesignToolForm;
extern vcl::Hook<bool(const TKorvaneDesigner *link)> IsDesigning;

class TKorvaneDesigner : public QObject {
  Q_OBJECT
public:
  explicit TKorvaneDesigner(QObject *owner);
  ~TKorvaneDesigner() override;

  db::Connection *Connection = nullptr; // FORMDETAY, FORMLAR and lookup lists
  QPointer<QWidget> Root;               // the container design happens in

  // The form scripter (nullptr before CreateScripters or without a form).
  script::ScriptEngine *Scripter() const { return scripter_; }
  // The command engine (nullptr before CreateScripters).
  script::ScriptEngine *commandScripter() const { return command_.get(); }
  // Makes the form scripter (owned by the owner form, its scope the form)
  // when the owner is a form, and the command engine, each once; both get
  // the shared module's script API.
  void CreateScripters();
  // CreateScripters, then LoadDesign on the connection with the root; an
  // error is shown and goes no further. Does nothing while the connection is
  // not open. The forms link only while FormDesignActive (config.h).
  void LinkDesign(db::Connection *connection, QWidget *root);
  // Restores the owner form's stored controls, then its script and event
  // bindings. A failing row is shown and the next one loads; a script that
  // does not compile or a binding naming a missing routine throws.
  void LoadDesign();
  // Runs a text on the command engine; throws script::ScriptError. A run
  // started while the command engine runs gets a temporary engine.
  void RunScriptText(const QString &text);
  // Calls the form script's routine when the script declares it; throws
  // what it throws.
  void RunScriptEvent(const QString &routine);
  // RunScriptEvent with its error shown; the caller goes on.
  void RunScriptEventShown(const QString &routine);
  void StartDesign(bool show);
  void CloseToolForm();
  bool IsDesigning() const;

  // Registers the classes stored designs may create.
  static void RegisterDesignClasses();

private:
  void loadRows(QWidget *form);
  void bindLookup(QObject *component, QWidget *form, const db::Dataset &row);
  void loadScript(QWidget *form);

  QPointer<script::ScriptEngine> scripter_;
  std::unique_ptr<script::ScriptEngine> command_;
};

// Binds the "component,event,routine" lines of a SCRIPTEVENTS text on the
// form through the scripter; throws for a routine the script lacks (the
// lines after it stay unbound).
void BindScriptEvents(QObject *form, const QString &bindings, script::ScriptEngine &scripter);

// Whether an SQL text designed at run time is one SELECT statement (a
// trailing ";" allowed); lookup lists and new data sources take only these.
bool IsSingleSelect(const QString &sql);

} // namespace data
