#pragma once
// Hooks the form launcher fills for the forms below it: through them the
// multi-language form base removes its tab and opens the rights form, and the
// translation opens its editor, without knowing the launcher (which includes
// them). data::RegisterPresenters fills both.

#include "platform/vcl/hooks.h"

#include <QString>

namespace data {

// Removes the tab of a closing form from the main window's tab bar.
extern vcl::Hook<void(const QString &formName)> FormTabRemover;

// Opens a form of the class registry modally with a list filter (the
// launcher's OpenForm).
extern vcl::Hook<void(const QString &className, const QString &filter)> ModalFormOpener;

} // namespace data
