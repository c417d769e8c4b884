#pragma once
// The standard form's link to the run-time designer (component
// "SefroDesigner"): the form script, its routines and the stored design.
// The link here has no scripter and loads nothing; the designer installs a
// factory that makes its own link for every form.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace db {
class Connection;
}
namespace script {
class ScriptEngine;
}

namespace stdforms {

class TKorvaneDesigner : public QObject {
  Q_OBJECT
public:
  explicit TKorvaneDesigner(QObject *owner = nullptr);

  // The form's script engine, made when missing; nullptr when the link has
  // none.
  virtual script::ScriptEngine *CreateScripter() { return nullptr; }
  virtual script::ScriptEngine *scripter() const { return nullptr; }
  // True once the link has a script to run routines of.
  virtual bool hasScripter() const { return scripter() != nullptr; }
  // The design root and the connection the designed controls use.
  virtual void SetDesignRoot(QWidget *root, db::Connection *connection);
  // Loads the form's stored design and script.
  virtual void LoadDesign() {}
  // True when the compiled script declares the routine.
  virtual bool DeclaresRoutine(const QString &name) const;
  // Runs a routine without arguments; errors are thrown.
  virtual void RunRoutine(const QString &name);

  QWidget *designRoot() const { return root_; }

private:
  QWidget *root_ = nullptr;
};

// Makes the link of a form (named "SefroDesigner" by the form).
using DesignerLinkFactory = std::function<TKorvaneDesigner *(QObject *owner)>;
// An empty factory restores the link that does nothing.
void setDesignerLinkFactory(DesignerLinkFactory factory);
TKorvaneDesigner *CreateDesignerLink(QObject *owner);

} // namespace stdforms
