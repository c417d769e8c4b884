#pragma once
// A pyftpdlib server (python3-pyftpdlib) on loopback with one account over
// a temporary root, for the tests of the update client and of report files.
// Header-only.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

inline const char *FtpServerScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

inline QString python() {
  return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                           : QStringLiteral("python3");
}

// A pyftpdlib server with one account over a temporary root.
class FtpServer {
public:
  static constexpr const char *User = "guncelleme";
  static constexpr const char *Password = "s3cret-Sifre";

  ~FtpServer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // Empty on success, else why the server did not start.
  QString start() {
    const QString script = scratch_.filePath(QStringLiteral("ftpserver.py"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(FtpServerScript) < 0)
      return QStringLiteral("cannot write the server script");
    f.close();
    QDir().mkpath(root());
    process_.start(python(), QStringList{script, root(), User, Password});
    if (!process_.waitForStarted(10000))
      return QStringLiteral("python3 did not start");
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    bool ok = false;
    port_ = process_.readLine().trimmed().toInt(&ok);
    if (!ok)
      return QStringLiteral("pyftpdlib did not start: ") +
             QString::fromLocal8Bit(process_.readAllStandardError());
    return {};
  }

  QString root() const { return scratch_.filePath(QStringLiteral("root")); }
  QString scratch(const QString &name) const { return scratch_.filePath(name); }
  int port() const { return port_; }

private:
  QTemporaryDir scratch_;
  QProcess process_;
  int port_ = 0;
};

} // namespace testsupport
