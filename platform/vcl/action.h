#pragma once
// An action of an action list: a QAction whose enabled state comes from an
// update handler (OnUpdate) and whose execute() runs the handler (OnExecute)
// only while the action is enabled. A menu item, a button or a shortcut that
// triggers the QAction goes through execute(). ActionList::updateAll() runs
// every update handler; the form calls it after state, scroll, selection and
// page changes.
//
//   auto *a = list->add("AEkle", "&Ekle ");
//   a->setOnExecute([this] { AEkleExecute(); });
//   a->setOnUpdate([this](vcl::Action &a) { a.setEnabled(canAdd()); });

#include <QAction>
#include <QList>
#include <QObject>

#include <functional>

namespace vcl {

class Action : public QAction {
  Q_OBJECT
public:
  using Handler = std::function<void()>;
  using UpdateHandler = std::function<void(Action &action)>;

  explicit Action(QObject *parent = nullptr);

  void setOnExecute(Handler handler) { onExecute_ = std::move(handler); }
  void setOnUpdate(UpdateHandler handler) { onUpdate_ = std::move(handler); }
  // Runs the update handler (the state stays as it is without one).
  void update();
  // Updates, then runs the execute handler when enabled; true when it ran.
  // Exceptions of the handler reach the caller.
  bool execute();

private:
  Handler onExecute_;
  UpdateHandler onUpdate_;
  bool executing_ = false;
};

// The actions of a form (objectName "StdActList" and the like).
class ActionList : public QObject {
  Q_OBJECT
public:
  explicit ActionList(QObject *parent = nullptr);
  // A new action named name with the caption and an optional shortcut.
  Action *add(const QString &name, const QString &caption, const QKeySequence &shortcut = {});
  Action *find(const QString &name) const; // without regard to case
  QList<Action *> actions() const { return actions_; }
  void updateAll();

private:
  QList<Action *> actions_;
};

} // namespace vcl
