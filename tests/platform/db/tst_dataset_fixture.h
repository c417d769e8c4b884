#pragma once
// Databases for the dataset tests: a fresh SQLite file per test, or a
// database of its own on the PostgreSQL test server per test executable.
// The engine comes from the global test data row ("sqlite" or "pg").

#include "platform/db/connection.h"
#include "tests/support/testsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace dstest {

inline QString pgPart(const QString &key) {
  for (const QString &part : testsupport::pgConnInfo().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (part.section(QLatin1Char('='), 0, 0) == key)
      return part.section(QLatin1Char('='), 1);
  return {};
}

// Creates (again) the PostgreSQL database of one test executable.
inline void recreatePgDatabase(const QString &name) {
  {
    QSqlDatabase admin =
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
    admin.setHostName(pgPart(QStringLiteral("host")));
    admin.setPort(pgPart(QStringLiteral("port")).toInt());
    admin.setUserName(pgPart(QStringLiteral("user")));
    admin.setPassword(pgPart(QStringLiteral("password")));
    admin.setDatabaseName(QStringLiteral("postgres"));
    QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
    QSqlQuery q(admin);
    QVERIFY2(q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)),
             qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)),
             qPrintable(q.lastError().text()));
    admin.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

inline QString pgConnectionString(const QString &database) {
  return QStringLiteral("Provider=SQLOLEDB;User ID=%1;Password=%2;Initial Catalog=%3;"
                        "Data Source=%4,%5")
      .arg(pgPart(QStringLiteral("user")), pgPart(QStringLiteral("password")), database,
           pgPart(QStringLiteral("host")), pgPart(QStringLiteral("port")));
}

inline QString sqliteConnectionString(const QString &file) {
  return QStringLiteral(
             "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
      .arg(file);
}

// Adds the engine rows to initTestCase_data().
inline void engineRows() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("sqlite") << QStringLiteral("sqlite");
  QTest::newRow("pg") << QStringLiteral("pg");
}

inline bool isPg() {
  QFETCH_GLOBAL(QString, engine);
  return engine == QLatin1String("pg");
}

// Opens the connection on the current engine's database; the SQLite file is
// new for each call. init() skips PostgreSQL rows without a test server.
#define DSTEST_CONNECT(connection, dir, pgDatabase)                                                \
  do {                                                                                             \
    if (dstest::isPg()) {                                                                          \
      (connection).setConnectionString(dstest::pgConnectionString(pgDatabase));                    \
    } else {                                                                                       \
      (connection)                                                                                 \
          .setConnectionString(dstest::sqliteConnectionString(                                     \
              (dir).filePath(QString::number(++dstest::fileCounter()) + QStringLiteral(".mdb")))); \
    }                                                                                              \
    (connection).setCreateIfMissing(true);                                                         \
    (connection).open();                                                                           \
  } while (false)

inline int &fileCounter() {
  static int n = 0;
  return n;
}

// Drops a test table directly on the handle and creates it with the
// program's DDL through the connection.
inline void recreateTable(db::Connection &connection, const QString &table, const QString &ddl) {
  QSqlQuery q(connection.database());
  const QString name = connection.engine() == db::Engine::PostgreSQL
                           ? QLatin1Char('"') + table.toLower() + QLatin1Char('"')
                           : QLatin1Char('"') + table + QLatin1Char('"');
  q.exec(QStringLiteral("DROP TABLE IF EXISTS %1%2")
             .arg(name, connection.engine() == db::Engine::PostgreSQL ? QStringLiteral(" CASCADE")
                                                                      : QString()));
  connection.exec(ddl);
}

inline QVariant scalar(db::Connection &connection, const QString &sql,
                       const QVariantList &params = {}) {
  QSqlQuery q = connection.exec(sql, params);
  return q.next() ? q.value(0) : QVariant();
}

} // namespace dstest
