#pragma once
// A form's script (FORMLAR.FSCRIPT) and its event bindings (SCRIPTEVENTS)
// run with the program's rights on every workstation that opens the form, so
// writing them needs the right of run-time design, whichever screen writes
// them: design mode, the form list, a paste into a list, the undo of a
// logged deletion.

#include "platform/vcl/hooks.h"

#include <QString>
#include <QStringList>

namespace data {

// The right of run-time design: the system password (refused: the
// no-permission message and false), the services' check that
// RegisterPresenters puts into the hook.
extern vcl::Hook<bool()> DesignRightCheck;
bool AskDesignRight();

// Whether a write to the tables (a statement's or a dataset's table names)
// can write a form's script: whether its columns need to be looked at.
bool WritesFormTable(const QStringList &tables);

// Whether a write of the columns to the tables (a statement's or a
// dataset's table names) writes a form's script.
bool WritesFormScript(const QStringList &tables, const QStringList &columns);

// True when the write writes no form script or the design right is given.
bool FormScriptWriteAllowed(const QStringList &tables, const QStringList &columns);

} // namespace data
