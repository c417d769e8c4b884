// Linked into every test program over the data layer: it starts as the
// program does, with the dialogs, hooks and translator the services use
// registered once the application object exists.

#include "data/forms/presenters.h"

#include <QCoreApplication>

namespace {

void registerAtStart() { data::RegisterPresenters(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerAtStart)
