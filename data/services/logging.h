#pragma once
// The audit rows the program writes itself (table LOG).

#include <QString>

namespace data {

// A LOG row on DB, whether or not a user is signed in.
void WriteLog(const QString &tableName, const QString &recordNo, const QString &operation,
              const QString &changeText);

} // namespace data
