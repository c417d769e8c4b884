#include "data/forms/formhooks.h"

#include "data/services/messages.h"
#include "platform/vcl/component.h"

#include <QDialog>

#include <utility>

namespace data {

namespace {

FormTabRemover &tabRemover() {
  static FormTabRemover remover;
  return remover;
}
ModalFormOpener &modalOpener() {
  static ModalFormOpener opener;
  return opener;
}

} // namespace

void setFormTabRemover(FormTabRemover remover) { tabRemover() = std::move(remover); }

void RemoveFormTabOf(const QString &formName) {
  if (tabRemover())
    tabRemover()(formName);
}

void setModalFormOpener(ModalFormOpener opener) { modalOpener() = std::move(opener); }

void OpenFormModal(const QString &className, const QString &filter, QWidget *parent) {
  if (modalOpener()) {
    modalOpener()(className, filter);
    return;
  }
  if (!vcl::ClassRegistry::instance().contains(className)) {
    SetStatusText(className + QStringLiteral(" yok"), 0);
    return;
  }
  QObject *made = vcl::ClassRegistry::instance().create(className, parent);
  made->setProperty("Filter", filter);
  if (auto *dialog = qobject_cast<QDialog *>(made))
    dialog->exec();
  delete made;
}

} // namespace data
