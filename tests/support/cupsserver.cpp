#include "tests/support/cupsserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

namespace testsupport {

namespace {

bool writeFile(const QString &path, const QString &text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

const QFileDevice::Permissions kOpenFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

} // namespace

CupsServer::CupsServer()
    : dir_(QDir::tempPath() + QStringLiteral("/santral-cups.XXXXXX")),
      oldServer_(qgetenv("CUPS_SERVER")), oldHome_(qgetenv("HOME")) {
  ok_ = start();
}

CupsServer::~CupsServer() {
  if (cupsd_.state() != QProcess::NotRunning) {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(5000);
    }
  }
  qputenv("CUPS_SERVER", oldServer_);
  qputenv("HOME", oldHome_);
}

QString CupsServer::socketPath() const { return dir_.filePath(QStringLiteral("cups.sock")); }

bool CupsServer::start() {
  const QString cupsd = QStandardPaths::findExecutable(
      QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  if (cupsd.isEmpty()) {
    error_ = QStringLiteral("cupsd is not installed (scripts/install-deps installs cups)");
    return false;
  }
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder for cupsd");
    return false;
  }
  // Run as root, cupsd runs its backends as lp: every folder they pass must be open to it.
  const QString root = dir_.path();
  QFile::setPermissions(root, kOpenFolder);
  for (const char *sub : {"cache", "spool", "spool/tmp", "log", "state", "ppd", "home"}) {
    const QString path = root + QLatin1Char('/') + QLatin1String(sub);
    QDir().mkpath(path);
    QFile::setPermissions(path, kOpenFolder);
  }
  const QString conf = QStringLiteral("Listen %1\n"
                                      "WebInterface No\n"
                                      "Browsing Off\n"
                                      "DefaultAuthType None\n"
                                      "LogLevel warn\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                                      "    Allow all\n  </Limit>\n</Policy>\n")
                           .arg(socketPath());
  const QString files = QStringLiteral("ServerRoot %1\n"
                                       "CacheDir %1/cache\n"
                                       "StateDir %1/state\n"
                                       "RequestRoot %1/spool\n"
                                       "TempDir %1/spool/tmp\n"
                                       "ServerBin /usr/lib/cups\n"
                                       "DataDir /usr/share/cups\n"
                                       "AccessLog %1/log/access_log\n"
                                       "ErrorLog %1/log/error_log\n"
                                       "PageLog %1/log/page_log\n")
                            .arg(root);
  if (!writeFile(root + QStringLiteral("/cupsd.conf"), conf) ||
      !writeFile(root + QStringLiteral("/cups-files.conf"), files)) {
    error_ = QStringLiteral("cannot write the cupsd configuration in ") + root;
    return false;
  }
  qputenv("CUPS_SERVER", socketPath().toUtf8());
  qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
  cupsd_.setProgram(cupsd);
  cupsd_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                       root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                       root + QStringLiteral("/cups-files.conf")});
  cupsd_.setStandardInputFile(QProcess::nullDevice());
  cupsd_.setProcessChannelMode(QProcess::MergedChannels);
  cupsd_.start();
  if (!cupsd_.waitForStarted(10000)) {
    error_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
    return false;
  }
  return waitUntilListening();
}

bool CupsServer::waitUntilListening() {
  QDeadlineTimer deadline(15000);
  while (!deadline.hasExpired()) {
    if (cupsd_.state() == QProcess::NotRunning) {
      QFile log(dir_.filePath(QStringLiteral("log/error_log")));
      log.open(QIODevice::ReadOnly);
      error_ = QStringLiteral("cupsd ended: ") + QString::fromUtf8(cupsd_.readAll()) +
               QString::fromUtf8(log.readAll());
      return false;
    }
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    if (probe.waitForConnected(200))
      return true;
    QTest::qWait(100);
  }
  error_ = QStringLiteral("cupsd does not listen on ") + socketPath();
  return false;
}

bool CupsServer::runClient(const QString &program, const QStringList &arguments) {
  QProcess client;
  client.setStandardInputFile(QProcess::nullDevice());
  client.setProcessChannelMode(QProcess::MergedChannels);
  client.start(program, arguments);
  if (!client.waitForFinished(30000) || client.exitStatus() != QProcess::NormalExit ||
      client.exitCode() != 0) {
    error_ = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
             QString::fromUtf8(client.readAll()) + client.errorString();
    return false;
  }
  return true;
}

bool CupsServer::addRawQueue(const QString &name, quint16 port) {
  return runClient(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("socket://127.0.0.1:%1").arg(port)});
}

bool CupsServer::setDefault(const QString &name) {
  return runClient(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool CupsServer::removeQueue(const QString &name) {
  return runClient(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

CaptureListener::CaptureListener() {
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
      auto *bytes = new QByteArray;
      connect(socket, &QTcpSocket::readyRead, socket,
              [socket, bytes] { *bytes += socket->readAll(); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket, bytes] {
        *bytes += socket->readAll();
        done_.append(*bytes);
        delete bytes;
        socket->deleteLater();
      });
    }
  });
  server_.listen(QHostAddress::LocalHost, 0);
}

QByteArray CaptureListener::nextJob(int timeoutMs) {
  if (!QTest::qWaitFor([this] { return !done_.isEmpty(); }, timeoutMs))
    return {};
  return done_.takeFirst();
}

bool CaptureListener::noJob(int waitMs) {
  QTest::qWait(waitMs);
  return done_.isEmpty();
}

} // namespace testsupport
