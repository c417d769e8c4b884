/*
 * Style constructor: the owner passed becomes the QObject parent that frees it.
 */
#include "platform/grid/gridstyles.h"

TcxStyle::TcxStyle(QObject *owner) : QObject(owner) {}
