#pragma once
// Real database outages for tests. The file engine loses its database when
// the file is removed; the server engine when its server stops, so a test of
// the server engine runs on a throwaway PostgreSQL cluster of its own
// (scripts/pg-test-server), never on the shared test server.
//
//   testsupport::OutageServer server;              // PostgreSQL rows only
//   testsupport::UsePgServer use(server.connInfo()); // while the fixture is made
//   ... make the fixture, check, then testsupport::CutDatabase(...)

#include "platform/db/connection.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

// A PostgreSQL cluster in a temporary folder, stopped and removed at the end.
class OutageServer {
public:
  OutageServer() {
    script_ = QStringLiteral(SANTRAL_SOURCE_DIR "/scripts/pg-test-server");
    folder_ = dir_.filePath(QStringLiteral("cluster"));
    // Run as root, the script hands the cluster to the user "postgres",
    // who must be able to reach it.
    QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFile::ExeGroup |
                                           QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther);
  }
  ~OutageServer() { stop(); }
  OutageServer(const OutageServer &) = delete;
  OutageServer &operator=(const OutageServer &) = delete;

  // Empty on success, else why the cluster did not start.
  QString start() {
    if (!QFile::exists(script_))
      return QStringLiteral("no pg-test-server script at ") + script_;
    QProcess p;
    p.start(script_, {QStringLiteral("start"), folder_});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
      return QString::fromLocal8Bit(p.readAllStandardError());
    connInfo_ = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    running_ = !connInfo_.isEmpty();
    return running_ ? QString() : QStringLiteral("pg-test-server printed no address");
  }
  // Stops the server at once (an outage, not a shutdown the clients hear of).
  void stop() {
    if (!running_)
      return;
    running_ = false;
    QProcess p;
    p.start(script_, {QStringLiteral("stop"), folder_});
    p.waitForFinished(60000);
  }
  QString connInfo() const { return connInfo_; }

private:
  QTemporaryDir dir_;
  QString script_, folder_, connInfo_;
  bool running_ = false;
};

// Points SANTRAL_TEST_PG at a server while it lives (CompanyDb reads it).
class UsePgServer {
public:
  explicit UsePgServer(const QString &connInfo)
      : old_(qgetenv("SANTRAL_TEST_PG")), had_(qEnvironmentVariableIsSet("SANTRAL_TEST_PG")) {
    qputenv("SANTRAL_TEST_PG", connInfo.toUtf8());
  }
  ~UsePgServer() {
    if (had_)
      qputenv("SANTRAL_TEST_PG", old_);
    else
      qunsetenv("SANTRAL_TEST_PG");
  }
  UsePgServer(const UsePgServer &) = delete;
  UsePgServer &operator=(const UsePgServer &) = delete;

private:
  QByteArray old_;
  bool had_;
};

// Takes the database away: the server stops, or the file (with its
// write-ahead files) is removed. An open SQLite handle keeps reading a
// removed file, so the file engine's outage shows at the next connect: the
// connection is dropped as a lost link drops it.
inline void CutDatabase(const CompanyDb &company, db::Connection *connection,
                        OutageServer *server) {
  if (company.engine() == CompanyDb::Engine::PostgreSQL) {
    if (server)
      server->stop();
    return;
  }
  for (const char *suffix : {"", "-wal", "-shm"})
    QFile::remove(company.databaseName() + QLatin1String(suffix));
  if (connection)
    connection->close();
}

} // namespace testsupport
