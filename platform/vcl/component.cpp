#include "platform/vcl/component.h"

#include "platform/vcl/exceptions.h"
#include "platform/vcl/prompts.h"

#include <QList>

namespace vcl {

QObject *FindComponent(QObject *owner, const QString &name) {
  if (!owner || name.isEmpty())
    return nullptr;
  QList<QObject *> level = owner->children();
  while (!level.isEmpty()) {
    QList<QObject *> next;
    for (QObject *child : level) {
      if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return child;
      next.append(child->children());
    }
    level = std::move(next);
  }
  return nullptr;
}

ClassRegistry &ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::registerClass(const QString &name, Factory factory) {
  items_.insert(name.toCaseFolded(), Item{name, std::move(factory)});
}

bool ClassRegistry::contains(const QString &name) const {
  return items_.contains(name.toCaseFolded());
}

QObject *ClassRegistry::create(const QString &name, QObject *parent) const {
  const auto it = items_.constFind(name.toCaseFolded());
  if (it == items_.constEnd() || !it->factory)
    return nullptr;
  return it->factory(parent);
}

QStringList ClassRegistry::names() const {
  QStringList out;
  for (const Item &item : items_)
    out.append(item.name);
  return out;
}

void showException(const std::exception &e) {
  if (dynamic_cast<const EAbort *>(&e))
    return;
  PromptRequest request;
  request.kind = PromptKind::Message;
  request.type = MessageType::Error;
  request.buttons = mbOK;
  request.title = QCoreApplication::applicationName();
  request.text = exceptionMessage(e);
  prompt(request);
}

void showCurrentException() {
  try {
    throw;
  } catch (const std::exception &e) {
    showException(e);
  } catch (...) {
    showException(Exception(QStringLiteral("Unknown error")));
  }
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    showCurrentException();
    return false;
  }
}

} // namespace vcl
