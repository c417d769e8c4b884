#pragma once
// Hooks the form launcher installs for the forms below it: through them the
// multi-language form base removes its tab and opens the rights form, and the
// translation opens its editor, without knowing the launcher.

#include <QString>

#include <functional>

class QWidget;

namespace data {

// Removes the tab of a closing form from the main window's tab bar.
using FormTabRemover = std::function<void(const QString &formName)>;
void setFormTabRemover(FormTabRemover remover);
void RemoveFormTabOf(const QString &formName);

// Opens a registered form modally with a list filter (the launcher's
// OpenForm); without a hook the class is made from vcl::ClassRegistry, its
// property "Filter" set and, when it is a dialog, executed.
using ModalFormOpener = std::function<void(const QString &className, const QString &filter)>;
void setModalFormOpener(ModalFormOpener opener);
void OpenFormModal(const QString &className, const QString &filter, QWidget *parent = nullptr);

} // namespace data
