/*
 * Routes component events to a form-wide dispatcher. A form's dispatcher lives in a
 * DispatcherHolder child. connectEvent gives each component one EventRelay per event name,
 * connected either to the signal eventSignal finds or, for focus and key events, installed as an
 * event filter. When a relay fires, RaiseEvent walks up the parents to the nearest dispatcher, or
 * calls the own handler when there is none; exceptions are caught at the relay.
 */
#include "platform/vcl/events.h"

#include "platform/vcl/component.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>

namespace vcl {

namespace {

// The dispatcher of a form, kept as its child so that it goes with it.
class DispatcherHolder : public QObject {
  Q_OBJECT
public:
  DispatcherHolder(QObject *form, EventDispatcher d) : QObject(form), dispatcher(std::move(d)) {}
  EventDispatcher dispatcher;
};

DispatcherHolder *holderOf(QObject *o) {
  return o->findChild<DispatcherHolder *>(QString(), Qt::FindDirectChildrenOnly);
}

bool sameEvent(const QString &a, const QString &b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isWidgetEvent(const QString &event) {
  return sameEvent(event, QLatin1String("OnEnter")) || sameEvent(event, QLatin1String("OnExit")) ||
         sameEvent(event, QLatin1String("OnKeyPress"));
}

// Raises one event of one component: from its signal or from its focus and
// key events.
class EventRelay : public QObject {
  Q_OBJECT
public:
  EventRelay(QObject *component, QString name) : QObject(component), event(std::move(name)) {}

  QString event;
  OwnHandler own;

public slots:
  void fire() {
    // guarded stops a throwing handler here, before the emitter or Qt's frames see the exception.
    guarded([this] { RaiseEvent(parent(), event, own); });
  }

protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    // Returning false lets the event go on to the component; only a swallowed key is held back.
    if (watched != parent())
      return false;
    if ((e->type() == QEvent::FocusIn && sameEvent(event, QLatin1String("OnEnter"))) ||
        (e->type() == QEvent::FocusOut && sameEvent(event, QLatin1String("OnExit")))) {
      fire();
      return false;
    }
    if (e->type() == QEvent::KeyPress && sameEvent(event, QLatin1String("OnKeyPress"))) {
      const QString key = static_cast<QKeyEvent *>(e)->text();
      // Keys without text, such as arrows or modifiers, raise nothing.
      if (key.isEmpty())
        return false;
      // The handler gets the component and the key and may rewrite the key; if it is set to empty
      // or NUL, the key is swallowed. A throwing handler leaves swallowed false, so the key still
      // reaches the component.
      EventArgs args{QVariant::fromValue(parent()), key};
      bool swallowed = false;
      guarded([&] {
        RaiseEvent(parent(), event, own, &args);
        const QString after = args.value(1).toString();
        swallowed = after.isEmpty() || after == QString(QChar(0));
      });
      return swallowed;
    }
    return false;
  }
};

EventRelay *relayOf(QObject *component, const QString &event) {
  for (EventRelay *r : component->findChildren<EventRelay *>(QString(), Qt::FindDirectChildrenOnly))
    if (sameEvent(r->event, event))
      return r;
  return nullptr;
}

} // namespace

void setEventDispatcher(QObject *form, EventDispatcher dispatcher) {
  if (!form)
    return;
  // A form has at most one holder: the old one is deleted first, and a null dispatcher only
  // removes it.
  delete holderOf(form);
  if (dispatcher)
    new DispatcherHolder(form, std::move(dispatcher));
}

bool RaiseEvent(QObject *component, const QString &event, const OwnHandler &own, EventArgs *args) {
  // The nearest dispatcher, looking up from the component itself, handles the event and decides
  // whether to call own; its result is returned. With no dispatcher, own runs and false is
  // returned.
  for (QObject *o = component; o; o = o->parent())
    if (DispatcherHolder *h = holderOf(o)) {
      EventArgs none;
      return h->dispatcher(component, event, own, args ? *args : none);
    }
  if (own)
    own();
  return false;
}

QMetaMethod eventSignal(QObject *component, const QString &event) {
  static const QHash<QString, QStringList> names = {
      {QStringLiteral("ONCLICK"), {QStringLiteral("clicked"), QStringLiteral("triggered")}},
      {QStringLiteral("ONCHANGE"),
       {QStringLiteral("textChanged"), QStringLiteral("currentIndexChanged"),
        QStringLiteral("valueChanged"), QStringLiteral("toggled"), QStringLiteral("dateChanged")}},
      {QStringLiteral("ONDBLCLICK"), {QStringLiteral("doubleClicked")}},
      {QStringLiteral("ONTIMER"), {QStringLiteral("timeout")}},
  };
  if (!component)
    return {};
  const QMetaObject *mo = component->metaObject();
  // toUpper() makes event names match case-insensitively. Candidate signal names are tried in
  // order, and the first one the class declares wins.
  for (const QString &name : names.value(event.toUpper())) {
    QMetaMethod best;
    for (int i = 0; i < mo->methodCount(); ++i) {
      const QMetaMethod m = mo->method(i);
      if (m.methodType() != QMetaMethod::Signal || QLatin1String(m.name()) != name)
        continue;
      // Among overloads, the one with the fewest parameters wins: a default argument yields both
      // clicked(bool) and clicked(), and clicked() is chosen.
      if (!best.isValid() || m.parameterCount() < best.parameterCount())
        best = m;
    }
    if (best.isValid())
      return best;
  }
  return {};
}

QStringList eventsOf(QObject *component) {
  QStringList out;
  for (const char *e : {"OnClick", "OnDblClick", "OnChange"})
    if (eventSignal(component, QLatin1String(e)).isValid())
      out << QLatin1String(e);
  if (qobject_cast<QWidget *>(component))
    out << QStringLiteral("OnEnter") << QStringLiteral("OnExit") << QStringLiteral("OnKeyPress");
  return out;
}

bool connectEvent(QObject *component, const QString &event, OwnHandler own) {
  if (!component)
    return false;
  // There is one relay per component and event. Connecting again reuses it, so fire() is never
  // connected twice, and an empty own keeps the earlier handler.
  EventRelay *relay = relayOf(component, event);
  if (!relay) {
    // Focus and key events need a widget. For any other object such a name falls to the signal
    // lookup, which has no entry for it, so false is returned.
    const bool widgetEvent = isWidgetEvent(event) && qobject_cast<QWidget *>(component);
    const QMetaMethod sig = widgetEvent ? QMetaMethod() : eventSignal(component, event);
    if (!widgetEvent && !sig.isValid())
      return false;
    relay = new EventRelay(component, event);
    if (widgetEvent) {
      component->installEventFilter(relay);
    } else {
      const QMetaMethod slot =
          relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()"));
      QObject::connect(component, sig, relay, slot);
    }
  }
  if (own)
    relay->own = std::move(own);
  return true;
}

} // namespace vcl

#include "events.moc"
