#include "data/base/secretcolumns.h"

#include "platform/db/translator.h"

#include <algorithm>

namespace data {

namespace {

bool readsAny(const QStringList &reads, const QStringList &secrets) {
  return std::any_of(reads.begin(), reads.end(),
                     [&](const QString &r) { return secrets.contains(r, Qt::CaseInsensitive); });
}

} // namespace

bool NamesGuardedTable(const QString &sql) {
  try {
    // A table whose name holds USER or CONFIG (USERD, USERS ...) is refused
    // too, as the text search before it did; literals no longer count.
    for (const QString &table : db::tableNames(sql))
      if (table.contains(QLatin1String("USER"), Qt::CaseInsensitive) ||
          table.contains(QLatin1String("CONFIG"), Qt::CaseInsensitive))
        return true;
    return false;
  } catch (const std::exception &) {
    return true;
  }
}

QStringList SecretColumnsRead(const QString &sql) {
  QStringList tables;
  try {
    tables = db::tableNames(sql);
  } catch (const std::exception &) {
    return {};
  }
  QStringList secrets;
  if (tables.contains(QLatin1String("USER"), Qt::CaseInsensitive))
    secrets << QStringLiteral("SIFRESI");
  if (tables.contains(QLatin1String("CONFIG"), Qt::CaseInsensitive))
    secrets << QStringLiteral("VALUESTR");
  return secrets;
}

QStringList SecretResultFields(const QString &sql) {
  const QStringList secrets = SecretColumnsRead(sql);
  if (secrets.isEmpty())
    return {};
  const db::SelectList list = db::selectList(sql);
  if (readsAny(list.derivedReads, secrets))
    return {QStringLiteral("*")};
  QStringList fields = secrets; // as "*" passes them on under their own names
  for (const db::SelectItem &item : list.items) {
    if (item.star || !readsAny(item.reads, secrets))
      continue;
    if (item.name.isEmpty())
      return {QStringLiteral("*")};
    fields << item.name;
  }
  return fields;
}

} // namespace data
