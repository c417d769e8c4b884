/*
 * Compares class names without their namespaces, walking an object's meta-object chain from its
 * own class up through every superclass until one matches.
 */
#include "data/base/classnames.h"

#include <QMetaObject>
#include <QObject>

namespace data {

QString UnqualifiedName(const char *className) {
  const QString name = QString::fromLatin1(className);
  const qsizetype at = name.lastIndexOf(QLatin1String("::"));
  // at + 2 skips both colons; a name without "::" is returned whole.
  return at < 0 ? name : name.mid(at + 2);
}

bool InheritsClassNamed(const QObject *object, const char *className) {
  if (!object)
    return false;
  const QString wanted = QString::fromLatin1(className);
  for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass())
    if (UnqualifiedName(mo->className()) == wanted)
      return true;
  return false;
}

} // namespace data
