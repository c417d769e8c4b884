#pragma once
// The component model: components found by name, classes created by name,
// and the one place that catches exceptions escaping event handlers.

#include <QApplication>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace vcl {

// The descendant of owner whose objectName equals name without regard to
// case: direct children first, then each further level. nullptr when absent
// (or when owner is nullptr or name is empty).
QObject *FindComponent(QObject *owner, const QString &name);
// A new T owned by owner, named name (as a component placed on a form or module).
template <typename T> T *CreateComponent(QObject *owner, const char *name) {
  auto *component = new T(owner);
  component->setObjectName(QString::fromLatin1(name));
  return component;
}

template <typename T> T *FindComponentAs(QObject *owner, const QString &name) {
  return qobject_cast<T *>(FindComponent(owner, name));
}

// Whether name can name a component: a letter or "_", then letters, digits
// and "_" (ASCII).
bool IsValidComponentName(const QString &name);
// Raises "'name' geçerli bir bileşen adı değil" when it cannot.
void CheckComponentName(const QString &name);

// The component's class name: its "ClassName" property when set (a class the
// registry made under another name), else the meta-object's name without
// namespace.
QString ClassNameOf(const QObject *object);
// True when object is not nullptr and its class declares a Qt property of
// that name (case ignored); dynamic properties do not count.
bool HasPublishedProperty(const QObject *object, const QString &name);
// className without its first letter followed by the smallest number from 1
// up to 32768 that no direct child of owner has as its name ("TDataSource"
// -> "DataSource1"); empty when all are taken.
QString UniqueComponentName(const QObject *owner, const QString &className);
// The same among all descendants of owner (the components of a designed
// form, wherever they are placed).
QString UniqueDescendantName(QObject *owner, const QString &className);
// Gives the widget the position order in its parent's tab chain (0 first);
// siblings keep the order they were given before.
void SetTabOrder(QWidget *widget, int order);

// Class names to factories. Names compare without regard to case.
class ClassRegistry {
public:
  using Factory = std::function<QObject *(QObject *parent)>;
  static ClassRegistry &instance();

  void registerClass(const QString &name, Factory factory);
  template <typename T> void registerClass(const QString &name) {
    registerClass(name, [](QObject *parent) -> QObject * { return new T(parent); });
  }
  bool contains(const QString &name) const;
  // A widget class that stored form designs may create; the parent given to
  // create() becomes the widget's parent when it is a widget.
  template <typename T> void registerDesignClass(const QString &name) {
    registerClass(
        name, [](QObject *parent) -> QObject * { return new T(qobject_cast<QWidget *>(parent)); });
    markDesignClass(name);
  }
  // Design classes are the ones a stored form design may create.
  void markDesignClass(const QString &name);
  bool isDesignClass(const QString &name) const;
  // A new object of the class with the given parent; nullptr for an unknown name.
  QObject *create(const QString &name, QObject *parent = nullptr) const;
  // The registered names as they were spelled, in no particular order.
  QStringList names() const;

private:
  struct Item {
    QString name;
    Factory factory;
    bool design = false;
  };
  QHash<QString, Item> items_;
};

// Shows an exception in the application's error box (through the prompt
// service). EAbort is silent.
void showException(const std::exception &e);
// The same for the exception being handled (call inside a catch block).
void showCurrentException();

// Runs fn; an exception it throws is shown and swallowed. Returns whether fn
// finished without one. For code that Qt calls outside an event delivery.
template <typename Fn> bool guarded(Fn &&fn) {
  try {
    fn();
    return true;
  } catch (...) {
    showCurrentException();
    return false;
  }
}

// fn wrapped for connect(): each call runs guarded, so the exception is
// caught in the handler itself, before it reaches Qt's frames.
//   connect(button, &QPushButton::clicked, form, vcl::guard([form] { form->save(); }));
template <typename Fn> auto guard(Fn fn) {
  return [fn = std::move(fn)](
             auto &&...args) -> void requires std::invocable<const Fn &, decltype(args)...> {
    guarded([&] { fn(std::forward<decltype(args)>(args)...); });
  };
}

// While TZ is unset, the C library reads the zone file again at every
// local-time conversion (Qt makes one for every QDateTime of local time, a
// few for each call line): TZ set to the system's zone file has it read once.
// The zone the program runs in is the same; a change of the system's zone
// is seen at the next start.
void KeepLocalTimeZone();

// The program's application object: exceptions that escape a slot, timer or
// event handler are caught in notify() and shown, so none crosses the event
// loop. This is the last line; handlers that may throw use guard()/guarded().
// Its constructor runs KeepLocalTimeZone().
class Application : public QApplication {
  Q_OBJECT
public:
  Application(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace vcl
