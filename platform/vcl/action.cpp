/*
 * Action sends every QAction trigger through execute(), which refreshes the enabled state from the
 * update handler before running the execute handler. executing_ marks a run in progress, so a
 * trigger raised while the handler runs is ignored. ActionList makes its actions as its children
 * and finds them by name without regard to case.
 */
#include "platform/vcl/action.h"

#include "platform/vcl/component.h"

namespace vcl {

Action::Action(QObject *parent) : QAction(parent) {
  // A trigger from a menu, a button or a shortcut runs the execute path,
  // with its errors shown at this level.
  connect(this, &QAction::triggered, this, [this] {
    if (!executing_)
      guarded([this] { execute(); });
  });
}

void Action::update() {
  if (onUpdate_)
    onUpdate_(*this);
}

bool Action::execute() {
  update();
  if (!isEnabled() || !onExecute_)
    return false;
  executing_ = true;
  // The guard clears executing_ both on return and when the handler throws, so an exception does
  // not leave the action blocked.
  struct Reset {
    bool &flag;
    ~Reset() { flag = false; }
  } reset{executing_};
  onExecute_();
  return true;
}

ActionList::ActionList(QObject *parent) : QObject(parent) {}

Action *ActionList::add(const QString &name, const QString &caption, const QKeySequence &shortcut) {
  auto *action = new Action(this);
  action->setObjectName(name);
  action->setText(caption);
  if (!shortcut.isEmpty())
    action->setShortcut(shortcut);
  actions_.append(action);
  return action;
}

Action *ActionList::find(const QString &name) const {
  for (Action *action : actions_)
    if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return action;
  return nullptr;
}

void ActionList::updateAll() {
  for (Action *action : actions_)
    action->update();
}

} // namespace vcl
