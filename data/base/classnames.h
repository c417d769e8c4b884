#pragma once
// Classes known by name: a lower layer asks whether an object is one of a
// higher layer's forms ("TFUser", "TFSimple") by its class name, which the
// meta-object gives with its namespace ("stdforms::TFStdDev").

#include <QString>

class QObject;

namespace data {

// The class name without its namespaces: "stdforms::TFStdDev" gives "TFStdDev".
QString UnqualifiedName(const char *className);

// True when the object's class or one of its bases has the unqualified name
// className (for classes of higher layers, such as "TFUser" or "TFSimple").
bool InheritsClassNamed(const QObject *object, const char *className);

} // namespace data
