#pragma once
// The data layer's registration of what the services reach above them: the
// dialogs of the prompt service (messages, password entry, database choice),
// the launcher's hooks of the form base, the service forms and the designer's
// control classes made by class name, the demo database's creation, the
// sentence translator, the check of the design right and the setting of
// server ports. The program's start-up (startup::RegisterProgram) and the
// test programs' start-up call it before anything else runs.

namespace data {

void RegisterPresenters();

} // namespace data
