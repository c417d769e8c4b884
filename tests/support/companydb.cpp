/*
 * Gives each CompanyDb a database of its own, copied from a template that is built from the
 * company script once per process for each engine. The constructor picks the engine. For SQLite it
 * copies a template file held in a process-wide temporary folder. For PostgreSQL it runs CREATE
 * DATABASE ... TEMPLATE against a template database on the startup server. The template's result
 * sits in a function-local static, so a failed template fails every later copy with the same log
 * and is never retried.
 */
#include "tests/support/companydb.h"

#include "app/dbinit.h"
#include "platform/db/connection.h"
#include "tests/support/testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

#include <functional>

namespace testsupport {

namespace {

// Splits on spaces and takes the text after the first '=', so "password=a=b" gives "a=b". A
// missing key gives an empty string.
QString pgValue(const QString &connInfo, const QString &key) {
  for (const QString &part : connInfo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (part.section(QLatin1Char('='), 0, 0) == key)
      return part.section(QLatin1Char('='), 1);
  return {};
}

// The process id keeps parallel test processes apart, and the counter keeps fixtures apart: pid
// 4321 gives santral_t4321_0, then santral_t4321_1.
QString uniqueDatabaseName() {
  static QAtomicInt serial;
  return QStringLiteral("santral_t%1_%2")
      .arg(QCoreApplication::applicationPid())
      .arg(serial.fetchAndAddRelaxed(1));
}

// Connects to "master" because a session cannot drop the database it is on. FORCE ends other
// sessions still on it. Failures only warn, since this runs from a destructor and a post routine.
void dropServerDatabase(const dbinit::ServerTarget &target) {
  try {
    db::Connection server;
    server.setConnectionString(dbinit::serverConnectionString(target, QStringLiteral("master")));
    server.open();
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(target.database));
  } catch (const std::exception &e) {
    qWarning("could not drop the test database %s: %s", qPrintable(target.database), e.what());
  }
}

// The company databases of one test process are copies of one made from the
// script at the first use, one for each engine: the script costs about half
// a second on the server and a tenth on the file engine, a copy a fraction of
// that. The template goes with the process.
struct Template {
  bool ok = false;
  QString log; // why it was not made
};

Template makeTemplate(const std::function<bool(QTextStream &)> &make) {
  Template t;
  QTextStream out(&t.log);
  t.ok = make(out);
  return t;
}

// A function-local static, so the argument-less post routine can find the template's server and
// name.
dbinit::ServerTarget &serverTemplateTarget() {
  static dbinit::ServerTarget target;
  return target;
}

void dropServerTemplate() { dropServerDatabase(serverTemplateTarget()); }

// The test server the process started with; a cluster a test starts of its
// own goes away before the process does and gets its databases made whole.
const QString startupServer = qEnvironmentVariable("SANTRAL_TEST_PG");

bool copyServerTemplate(const dbinit::ServerTarget &target, const QString &script, QString &log) {
  // When a test has pointed the connection info away from the server the process started with, the
  // script builds the target directly, because the template exists only on the startup server.
  if (pgConnInfo() != startupServer) {
    QTextStream out(&log);
    return dbinit::createServerDatabase(target, script, out, out);
  }
  // Built on the first call only. The template takes that call's server and credentials and is
  // named by process id. The drop is registered only when creation succeeded.
  static const Template made = makeTemplate([&](QTextStream &out) {
    dbinit::ServerTarget &tpl = serverTemplateTarget();
    tpl = target;
    tpl.database = QStringLiteral("santral_t%1_template").arg(QCoreApplication::applicationPid());
    if (!dbinit::createServerDatabase(tpl, script, out, out))
      return false;
    qAddPostRoutine(dropServerTemplate);
    return true;
  });
  if (!made.ok) {
    log = made.log;
    return false;
  }
  // Connection failures arrive as exceptions and become the log, as query errors do.
  try {
    db::Connection server;
    server.setConnectionString(dbinit::serverConnectionString(target, QStringLiteral("master")));
    server.open();
    // Past the translator, which writes every CREATE DATABASE from template0.
    QSqlQuery copy(server.database());
    if (!copy.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY")
                       .arg(target.database, serverTemplateTarget().database))) {
      log = copy.lastError().text();
      return false;
    }
  } catch (const std::exception &e) {
    log = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

bool copyFileTemplate(const QString &file, const QString &script, QString &log) {
  // Static, so the template file lasts until the process ends. tpl names the same file on every
  // call.
  static QTemporaryDir folder;
  const QString tpl = folder.filePath(QStringLiteral("KORVANE.MDB"));
  static const Template made = makeTemplate(
      [&](QTextStream &out) { return dbinit::createFileDatabase(tpl, script, out, out); });
  if (!made.ok) {
    log = made.log;
    return false;
  }
  // Makes the target's DB folder inside the fixture's temporary folder before copying.
  if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !QFile::copy(tpl, file)) {
    log = QStringLiteral("could not copy the template database to %1").arg(file);
    return false;
  }
  return true;
}

} // namespace

CompanyDb::CompanyDb(Engine engine) : engine_(engine) {
  QString log;
  const QString script = dbinit::builtInScript();
  // On this early return, and on a failed copy, ok_ stays false and error_ holds the reason.
  // connectionString_ is still set after a failed copy.
  if (script.isEmpty()) {
    error_ = QStringLiteral("the company database script is missing");
    return;
  }
  if (engine == Engine::SQLite) {
    databaseName_ = dir_.filePath(QStringLiteral("DB/KORVANE.MDB"));
    ok_ = copyFileTemplate(databaseName_, script, log);
    connectionString_ = dbinit::fileConnectionString(databaseName_);
  } else {
    const QString info = pgConnInfo();
    if (info.isEmpty()) {
      error_ = QStringLiteral("SANTRAL_TEST_PG is not set");
      return;
    }
    dbinit::ServerTarget target;
    // "host=localhost port=5433" gives "localhost,5433". A missing port leaves "localhost,".
    target.server = pgValue(info, QStringLiteral("host")) + QLatin1Char(',') +
                    pgValue(info, QStringLiteral("port"));
    target.user = pgValue(info, QStringLiteral("user"));
    target.password = pgValue(info, QStringLiteral("password"));
    target.database = uniqueDatabaseName();
    // Kept so the destructor can rebuild the target.
    server_ = target.server;
    user_ = target.user;
    password_ = target.password;
    databaseName_ = target.database;
    ok_ = copyServerTemplate(target, script, log);
    connectionString_ = dbinit::serverConnectionString(target, target.database);
  }
  if (!ok_)
    error_ = log;
}

CompanyDb::~CompanyDb() {
  // Only a server database that was made is dropped. The SQLite file goes with dir_.
  if (engine_ == Engine::PostgreSQL && ok_)
    dropServerDatabase({server_, user_, password_, databaseName_});
}

void addEngineRows() {
  // Rows carry the enum as an int, which engineOfRow and currentEngine turn back into an Engine.
  QTest::newRow("sqlite") << int(CompanyDb::Engine::SQLite);
  if (!pgConnInfo().isEmpty())
    QTest::newRow("postgresql") << int(CompanyDb::Engine::PostgreSQL);
}

} // namespace testsupport
