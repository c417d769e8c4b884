#pragma once
// Component events raised around the form's own handlers.
//
// A form's code connects a component's event to its own handler through
// connectEvent; the event's relay (one per component and event) calls
// RaiseEvent, which hands the event to the dispatcher of the component's form
// (the form script's engine) or, without one, runs the own handler alone.
//
//   vcl::connectEvent(BtnPost, "OnClick", [this] { BtnPostClick(); });
//   vcl::setEventDispatcher(form, [](QObject *c, const QString &e, auto &own, auto &args) {...});

#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace vcl {

using OwnHandler = std::function<void()>;
// The event's arguments (OnKeyPress: the component and the key as text); the dispatcher may
// change them.
using EventArgs = QVariantList;
// Runs what is bound to the component's event around own; returns whether
// something was bound (own ran only when the binding let it).
using EventDispatcher = std::function<bool(QObject *component, const QString &event,
                                           const OwnHandler &own, EventArgs &args)>;

// Installs the form's dispatcher; an empty one removes it.
void setEventDispatcher(QObject *form, EventDispatcher dispatcher);
// Raises the event through the dispatcher of the nearest of the component
// and its ancestors that has one; without any, own runs alone. Returns
// whether a dispatcher took a binding for it.
bool RaiseEvent(QObject *component, const QString &event, const OwnHandler &own = {},
                EventArgs *args = nullptr);

// The event names the component can raise through a relay: OnClick,
// OnDblClick and OnChange where it has the usual signal, and for widgets
// OnEnter, OnExit and OnKeyPress.
QStringList eventsOf(QObject *component);
// The usual signal of an event (OnClick: clicked/triggered, OnChange:
// textChanged/currentIndexChanged/valueChanged/toggled/dateChanged,
// OnDblClick: doubleClicked, OnTimer: timeout); invalid when it has none.
QMetaMethod eventSignal(QObject *component, const QString &event);
// Makes the component's relay for the event when it has none, so that the
// event raises RaiseEvent; own, when given, becomes the event's own handler.
// Returns false when the component has no such event.
bool connectEvent(QObject *component, const QString &event, OwnHandler own = {});

} // namespace vcl
