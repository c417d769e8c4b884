/*
 * Sets the override cursor, but only under a GUI application. Each WaitCursor pushes the wait
 * cursor when it is built and pops it when destroyed. waitDepth counts the live ones, so only the
 * outermost After::Arrow cursor puts the arrow back.
 */
#include "platform/vcl/cursor.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace vcl {

namespace {
bool hasGui() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()); }
int waitDepth = 0; // wait cursors alive (GUI thread only)
} // namespace

void SetScreenCursor(Qt::CursorShape shape) {
  if (!hasGui())
    return;
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(shape);
  else
    QGuiApplication::setOverrideCursor(shape);
}

WaitCursor::WaitCursor(After after) : after_(after), pushed_(hasGui()) {
  ++waitDepth;
  if (pushed_)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  --waitDepth;
  if (!pushed_ || !hasGui())
    return;
  QGuiApplication::restoreOverrideCursor();
  if (after_ == After::Arrow && waitDepth == 0)
    SetScreenCursor(Qt::ArrowCursor);
}

} // namespace vcl
