#pragma once
// The screen cursor: set as the screen's cursor, or held for the time a scope
// runs.

#include <Qt>

namespace vcl {

// Makes shape the screen cursor: replaces the top override cursor, or sets
// one when there is none; it does not stack. Nothing happens without a GUI
// application.
void SetScreenCursor(Qt::CursorShape shape);

// The wait cursor while it lives. It pushes an override cursor and pops it
// again, so nested scopes give their caller's cursor back. With
// After::Arrow the arrow becomes the screen cursor once the outermost wait
// cursor has ended (the screens that restore "the arrow at the end").
class WaitCursor {
public:
  enum class After { Restore, Arrow };
  explicit WaitCursor(After after = After::Restore);
  ~WaitCursor();
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;

private:
  After after_;
  bool pushed_;
};

} // namespace vcl
