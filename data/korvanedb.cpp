/*
 * A connection type that adds nothing to db::Connection.
 */
#include "data/korvanedb.h"

TKorvaneDB::TKorvaneDB(QObject *owner) : db::Connection(owner) {}
