#include "tests/support/companydb.h"

#include "app/dbinit.h"
#include "platform/db/connection.h"
#include "tests/support/testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QTextStream>
#include <QtTest>

namespace testsupport {

namespace {

QString pgValue(const QString &connInfo, const QString &key) {
  for (const QString &part : connInfo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (part.section(QLatin1Char('='), 0, 0) == key)
      return part.section(QLatin1Char('='), 1);
  return {};
}

QString uniqueDatabaseName() {
  static QAtomicInt serial;
  return QStringLiteral("santral_t%1_%2")
      .arg(QCoreApplication::applicationPid())
      .arg(serial.fetchAndAddRelaxed(1));
}

} // namespace

CompanyDb::CompanyDb(Engine engine) : engine_(engine) {
  QString log;
  QTextStream out(&log), err(&log);
  const QString script = dbinit::builtInScript();
  if (script.isEmpty()) {
    error_ = QStringLiteral("the company database script is missing");
    return;
  }
  if (engine == Engine::SQLite) {
    databaseName_ = dir_.filePath(QStringLiteral("DB/KORVANE.MDB"));
    ok_ = dbinit::createFileDatabase(databaseName_, script, out, err);
    connectionString_ = dbinit::fileConnectionString(databaseName_);
  } else {
    const QString info = pgConnInfo();
    if (info.isEmpty()) {
      error_ = QStringLiteral("SANTRAL_TEST_PG is not set");
      return;
    }
    dbinit::ServerTarget target;
    target.server = pgValue(info, QStringLiteral("host")) + QLatin1Char(',') +
                    pgValue(info, QStringLiteral("port"));
    target.user = pgValue(info, QStringLiteral("user"));
    target.password = pgValue(info, QStringLiteral("password"));
    target.database = uniqueDatabaseName();
    server_ = target.server;
    user_ = target.user;
    password_ = target.password;
    databaseName_ = target.database;
    ok_ = dbinit::createServerDatabase(target, script, out, err);
    connectionString_ = dbinit::serverConnectionString(target, target.database);
  }
  out.flush();
  if (!ok_)
    error_ = log;
}

CompanyDb::~CompanyDb() {
  if (engine_ != Engine::PostgreSQL || !ok_)
    return;
  try {
    db::Connection server;
    dbinit::ServerTarget target{server_, user_, password_, databaseName_};
    server.setConnectionString(dbinit::serverConnectionString(target, QStringLiteral("master")));
    server.open();
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(databaseName_));
  } catch (const std::exception &e) {
    qWarning("could not drop the test database %s: %s", qPrintable(databaseName_), e.what());
  }
}

void addEngineRows() {
  QTest::newRow("sqlite") << int(CompanyDb::Engine::SQLite);
  if (!pgConnInfo().isEmpty())
    QTest::newRow("postgresql") << int(CompanyDb::Engine::PostgreSQL);
}

} // namespace testsupport
