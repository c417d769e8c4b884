/*
 * The constructor of the program's connection class; its properties and Execute are defined in the
 * header.
 */
#include "data/base/korvanedb.h"

TKorvaneDB::TKorvaneDB(QObject *owner) : db::Connection(owner) {}
