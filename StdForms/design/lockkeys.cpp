#include "StdForms/design/lockkeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace stdforms {

namespace {

// One connection to the X server for the program's run; nullptr without one.
Display *display() {
  static Display *const d =
      QGuiApplication::platformName() == QLatin1String("xcb") ? XOpenDisplay(nullptr) : nullptr;
  return d;
}

// The indicators' usual names; their bits differ between keyboard maps.
bool indicator(Display *d, const char *name) {
  const Atom atom = XInternAtom(d, name, True);
  Bool on = False;
  return atom != None && XkbGetNamedIndicator(d, atom, nullptr, &on, nullptr, nullptr) && on;
}

} // namespace

LockKeys lockKeyState() {
  LockKeys keys;
  Display *d = display();
  if (!d)
    return keys;
  keys.num = indicator(d, "Num Lock");
  keys.caps = indicator(d, "Caps Lock");
  keys.scroll = indicator(d, "Scroll Lock");
  return keys;
}

} // namespace stdforms
