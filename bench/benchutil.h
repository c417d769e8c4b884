#pragma once
// Helpers of the benchmarks: PostgreSQL connection strings from a libpq
// connection string, timing and medians.

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// A key of a libpq connection string ("host=... port=...").
inline QString pgPart(const QString &info, const QString &key) {
  for (const QString &part : info.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (part.section(QLatin1Char('='), 0, 0) == key)
      return part.section(QLatin1Char('='), 1);
  return {};
}

// The program's connection string for a database of that server.
inline QString pgAdo(const QString &info, const QString &catalog) {
  return QStringLiteral("Provider=SQLOLEDB;User ID=%1;Password=%2;Initial Catalog=%3;"
                        "Data Source=%4,%5")
      .arg(pgPart(info, QStringLiteral("user")), pgPart(info, QStringLiteral("password")), catalog,
           pgPart(info, QStringLiteral("host")), pgPart(info, QStringLiteral("port")));
}

// Reads every row of an executed query into memory, as a dataset does;
// the number of rows.
inline int readAllRows(QSqlQuery &q) {
  std::vector<std::vector<QVariant>> rows;
  const int n = q.record().count();
  while (q.next()) {
    std::vector<QVariant> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      row[static_cast<size_t>(i)] = q.value(i);
    rows.push_back(std::move(row));
  }
  return static_cast<int>(rows.size());
}

inline double seconds(const std::function<void()> &work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace bench
