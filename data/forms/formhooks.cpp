/*
 * Defines the two launcher hooks, each given its qualified name as a string.
 */
#include "data/forms/formhooks.h"

namespace data {

vcl::Hook<void(const QString &formName)> FormTabRemover("data::FormTabRemover");
vcl::Hook<void(const QString &className, const QString &filter)>
    ModalFormOpener("data::ModalFormOpener");

} // namespace data
