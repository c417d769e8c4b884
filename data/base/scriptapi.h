#pragma once
// Running script texts on the shared module's designer link
// "KorvaneScripter" (its command engine), and the routines of the script API
// that TFSDM::RegisterScriptApi publishes.

#include <QString>

namespace script {
class ScriptEngine;
}

namespace data {

// Publishes the script API on a scripter through the shared module
// (TFSDM::RegisterScriptApi); does nothing while there is no module. The
// designer links call it for every engine they make.
void RegisterSharedScriptApi(script::ScriptEngine &scripter);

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
