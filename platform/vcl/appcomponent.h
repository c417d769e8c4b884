#pragma once
// Program-wide components found by name, as the application object's own
// look-up finds them.

#include <QObject>
#include <QString>

namespace vcl {

// A program-wide component by name, case ignored: a direct child of the
// application object (the data modules, which the start-up makes with the
// application as their owner), else a top-level window (the main window and
// the open forms). nullptr when there is none or no application object.
QObject *FindApplicationComponent(const QString &name);
template <typename T> T *FindApplicationComponentAs(const QString &name) {
  return qobject_cast<T *>(FindApplicationComponent(name));
}

} // namespace vcl
