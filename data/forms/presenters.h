#pragma once
// The one registration of what the services reach above them: the dialogs
// of the prompt service (messages, password entry, database choice), the
// launcher's hooks of the form base, the password change form, the demo
// database's creation and the sentence translator. The program's start-up
// and the test programs' start-up call it before anything else runs.

namespace data {

void RegisterPresenters();

} // namespace data
