#pragma once
// The guard of the secret columns in what a statement reads: the user and
// rights tables and the settings.

#include <QString>
#include <QStringList>

namespace data {

// Whether a statement names a table whose name holds USER or CONFIG (the user
// and rights tables, the settings); literals do not count. An unreadable
// statement counts as naming them.
bool NamesGuardedTable(const QString &sql);
// The columns whose values are secrets in what sql reads: SIFRESI when it
// names USER, VALUESTR (the settings' values) when it names CONFIG.
QStringList SecretColumnsRead(const QString &sql);
// The names of the result fields that carry a secret column (by what each
// select item reads, so an alias does not hide it); "*" when it cannot tell
// which (an unnamed expression, a derived table that reads one).
QStringList SecretResultFields(const QString &sql);

} // namespace data
