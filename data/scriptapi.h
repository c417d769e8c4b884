#pragma once
// Running script texts on the shared module: the command scripter link
// "KorvaneScripter" of FSDM, RunScript, and the routines of the script API
// that TFSDM::RegisterScriptApi publishes.

#include <QObject>
#include <QString>

#include <memory>

namespace script {
class ScriptEngine;
}

namespace data {

// The shared module's link to the command engine: one engine for the whole
// run, made at the first use; every run replaces its source.
class CommandScripter : public QObject {
  Q_OBJECT
public:
  explicit CommandScripter(QObject *owner = nullptr);
  ~CommandScripter() override;

  // The command engine, made when missing.
  script::ScriptEngine &CreateScripters();
  // The command engine; nullptr before the first CreateScripters.
  script::ScriptEngine *commandScripter() const { return engine_.get(); }
  // The text becomes the engine's source and its main block runs; throws
  // script::ScriptError.
  void RunScriptText(const QString &text);

private:
  std::unique_ptr<script::ScriptEngine> engine_;
};

// Runs a text of the script language on FSDM's command scripter with the
// script API registered. An error of the script is raised as
// "Error at line %d: %s".
void RunScript(const QString &text);

// Opens a form defined in FORMLAR: a row naming a registered class other
// than "TFStdDev" opens that class modally in the mode; a "TFStdDev" row, or
// none, opens the data-driven form. A class that is not registered raises
// the launcher's error naming it, and nothing opens.
void FCSR(const QString &formName, int mode);

} // namespace data
