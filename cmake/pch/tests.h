// Precompiled for every test program: the library set and all of QtCore,
// which the QtTest header brings in whole.
#include "common.h"
#include <QtCore>
