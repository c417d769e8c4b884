/*
 * Runs a private cupsd on a configuration written into a temporary folder and adds one raw queue
 * whose device is a TCP port served by this object's thread. start() works in order: it writes the
 * configuration, opens the listener so its port is known, starts cupsd, waits for its socket file,
 * points CUPS_SERVER at it and adds the queue with lpadmin. The listener thread stores each
 * connection's bytes as one job in jobs_ under mutex_ and signals delivered_. waitForJob and
 * pendingJobs read that list from the test's thread.
 */
#include "tests/support/cupsserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// True when the file opened and the write did not fail. An empty text counts as written.
bool writeText(const QString &path, const QString &text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace

CupsServer::CupsServer(const QString &queue)
    : queue_(queue), oldServer_(qgetenv("CUPS_SERVER")),
      hadServer_(qEnvironmentVariableIsSet("CUPS_SERVER")) {
  // The fallback covers failures that leave no reason, such as an invalid temporary folder.
  if (!start() && error_.isEmpty())
    error_ = QStringLiteral("the private CUPS server did not start");
}

CupsServer::~CupsServer() {
  // SIGTERM first, then kill if cupsd has not ended within ten seconds.
  if (cupsd_.state() != QProcess::NotRunning) {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(5000);
    }
  }
  if (listener_.joinable()) {
    // The byte is never read, so the pipe stays readable and wakes whichever poll in listen() is
    // blocked. Descriptors are closed only after the join, so the thread never polls a closed one.
    const char stop = 1;
    [[maybe_unused]] const auto n = ::write(stopPipe_[1], &stop, 1);
    listener_.join();
  }
  for (int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0)
      ::close(fd);
  // Restores CUPS_SERVER to its value, or its absence, from before construction.
  if (hadServer_)
    qputenv("CUPS_SERVER", oldServer_);
  else
    qunsetenv("CUPS_SERVER");
}

QString CupsServer::socketPath() const { return dir_.filePath(QStringLiteral("cups.sock")); }

bool CupsServer::run(const QString &program, const QStringList &args, QString *output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  // A timeout, a crash or a nonzero exit sets error_ together with the program's merged output.
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    error_ = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
    return false;
  }
  if (output)
    *output = QString::fromLocal8Bit(p.readAll());
  return true;
}

bool CupsServer::start() {
  const QString cupsd =
      QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
  const QString lpadmin =
      QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
  if (cupsd.isEmpty() || lpadmin.isEmpty()) {
    error_ = QStringLiteral("cupsd or lpadmin is missing: scripts/install-deps installs cups");
    return false;
  }
  if (!dir_.isValid())
    return false;
  // The scheduler runs backends as its own user, who must reach the folder.
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
  const QDir root(dir_.path());
  // The folders that cups-files.conf names below.
  for (const char *sub : {"state", "cache", "spool", "tmp", "log", "ppd"})
    root.mkpath(QString::fromLatin1(sub));
  const QString d = dir_.path();
  // Listen gets the socket path, so cupsd serves clients on a Unix socket inside the folder. Every
  // %1 in the second file becomes the folder.
  const bool written =
      writeText(root.filePath(QStringLiteral("cupsd.conf")),
                QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                               "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                               "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                               "    Order deny,allow\n  </Limit>\n</Policy>\n")
                    .arg(socketPath())) &&
      writeText(root.filePath(QStringLiteral("cups-files.conf")),
                QStringLiteral("ServerRoot %1\nStateDir %1/state\nCacheDir %1/cache\n"
                               "RequestRoot %1/spool\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                               "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                               "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                               "Sandboxing Relaxed\n")
                    .arg(d));
  if (!written) {
    error_ = QStringLiteral("cannot write the CUPS configuration in %1").arg(d);
    return false;
  }
  if (!startListener())
    return false;

  cupsd_.setProcessChannelMode(QProcess::MergedChannels);
  // -f keeps cupsd in the foreground so QProcess can track and stop it. -c and -s name the two
  // files.
  cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                       root.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                       root.filePath(QStringLiteral("cups-files.conf"))});
  if (!cupsd_.waitForStarted(10000)) {
    error_ = QStringLiteral("cupsd did not start: %1").arg(cupsd_.errorString());
    return false;
  }
  QElapsedTimer waited;
  waited.start();
  // Polls every 50 ms for up to 15 seconds and stops early when cupsd has exited, reporting its
  // output.
  while (!QFile::exists(socketPath())) {
    if (cupsd_.state() == QProcess::NotRunning || waited.elapsed() > 15000) {
      error_ = QStringLiteral("cupsd did not open its socket: %1")
                   .arg(QString::fromLocal8Bit(cupsd_.readAll()));
      return false;
    }
    QThread::msleep(50);
  }
  // Set only once the socket exists. lpadmin also gets the socket through -h, and -E enables the
  // queue so it accepts jobs.
  qputenv("CUPS_SERVER", socketPath().toUtf8());
  return run(lpadmin, {QStringLiteral("-h"), socketPath(), QStringLiteral("-p"), queue_,
                       QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("socket://127.0.0.1:%1").arg(port_)});
}

bool CupsServer::startListener() {
  // Port 0 lets the kernel pick a free port, which getsockname reads back. On any failure the
  // descriptors made so far stay in the fields, where the destructor closes them.
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 4) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0 ||
      ::pipe(stopPipe_) != 0) {
    error_ = QStringLiteral("cannot listen on 127.0.0.1 for the print queue");
    return false;
  }
  port_ = ntohs(addr.sin_port);
  // The thread starts only after the socket and the stop pipe are both open.
  listener_ = std::thread([this] { listen(); });
  return true;
}

void CupsServer::listen() {
  for (;;) {
    // Waits with no timeout. A poll error such as an interrupt just retries. The stop pipe is
    // checked before a pending connection is accepted.
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0)
      continue;
    if (fds[1].revents)
      return;
    const int conn = ::accept(listenFd_, nullptr, nullptr);
    if (conn < 0)
      continue;
    QByteArray job;
    char buf[65536];
    for (;;) {
      pollfd in[2] = {{conn, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      if (::poll(in, 2, -1) < 0)
        continue;
      if (in[1].revents) {
        ::close(conn);
        return;
      }
      // A read of 0 means the peer closed, which ends one job. A stop during a job drops its
      // bytes.
      const ssize_t n = ::read(conn, buf, sizeof buf);
      if (n <= 0)
        break;
      job.append(buf, static_cast<qsizetype>(n));
    }
    ::close(conn);
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    delivered_.notify_all();
  }
}

QByteArray CupsServer::waitForJob(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // The predicate also counts jobs that arrived before the call and ignores spurious wakeups. Jobs
  // come out in arrival order.
  if (!delivered_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !jobs_.empty(); }))
    return {};
  QByteArray job = std::move(jobs_.front());
  jobs_.erase(jobs_.begin());
  return job;
}

int CupsServer::pendingJobs() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(jobs_.size());
}

} // namespace testsupport
