#pragma once
// Reaching host objects from scripts through Qt's meta-object system.
//
// A member name used by a script is looked up, without regard to case, as:
//  1. a Qt property the object's class declares (QWidget's own properties
//     excepted: visible, enabled, width ... give way to 2.);
//  2. a name of the script vocabulary that Qt spells differently or means
//     otherwise (the table in host.cpp: Caption, Text, Hint, ItemIndex, Name,
//     Tag, Visible, Enabled, Left, Top, Width, Height, Color, Items, Lines);
//  3. a Q_INVOKABLE method, slot or signal (the one whose parameter count
//     matches the arguments; QObject's own, such as deleteLater, are left out);
//  4. a dynamic property;
//  5. a child object with that objectName, searched breadth first (the
//     named components of a form or data module).

#include "platform/script/value.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>

namespace script::host {

struct MemberCache {
  const QMetaObject *mo = nullptr;
  int kind = 0;
  int index = -1;
  int argc = -1;
  QPointer<QObject> owner; // the last child found by name, and on whom
  QPointer<QObject> child;
};

Value get(QObject *o, const QString &name, MemberCache &cache);
Value call(QObject *o, const QString &name, const Value *args, int argc, MemberCache &cache);
void set(QObject *o, const QString &name, const Value &v, MemberCache &cache);
bool has(QObject *o, const QString &name);
bool hasMethod(QObject *o, const QString &name, int argc);

// The member names a script can use on the object (its class's properties,
// the vocabulary names that apply to it, its methods and slots, its dynamic
// properties), sorted without regard to case; for completion lists.
QStringList members(QObject *o);
// The properties an object inspector shows, sorted without regard to case:
// those the program's own classes declare (Qt's own classes' are left out,
// their meaning is reached through the vocabulary) and the vocabulary names
// that apply to the object.
QStringList publishedProperties(QObject *o);
// The events a binding may name on the object (OnClick ...).
QStringList events(QObject *o);

// True when the object's class or one of its bases has that name (case
// ignored), or the object's dynamic property "ClassName" holds it.
bool inheritsClass(QObject *o, const QString &className);

} // namespace script::host
