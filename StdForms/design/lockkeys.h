#pragma once
// The state of the keyboard's lock keys, read from the X server; all off on
// a platform without one (offscreen, Wayland without X).

namespace stdforms {

struct LockKeys {
  bool num = false;
  bool caps = false;
  bool scroll = false;
};

LockKeys lockKeyState();

} // namespace stdforms
