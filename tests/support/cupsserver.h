#pragma once
// A private CUPS scheduler for one test executable: its own configuration
// folder and socket (CUPS_SERVER points at it while the object lives), a raw
// queue whose device is socket://127.0.0.1:PORT, and a listener on that port
// that keeps the bytes of each job. Create it before anything in the process
// talks to CUPS (the client library keeps the server it first used).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class CupsServer {
public:
  explicit CupsServer(const QString &queue = QStringLiteral("santral-test"));
  ~CupsServer();
  CupsServer(const CupsServer &) = delete;
  CupsServer &operator=(const CupsServer &) = delete;

  // False with the reason when the scheduler or the queue could not start.
  bool ok() const { return error_.isEmpty(); }
  QString error() const { return error_; }
  QString queue() const { return queue_; }
  QString socketPath() const;

  // The bytes of the next job the queue delivers, or empty after timeoutMs.
  QByteArray waitForJob(int timeoutMs = 30000);
  // Jobs delivered so far and not yet taken by waitForJob.
  int pendingJobs();

private:
  bool start();
  bool startListener();
  void listen();
  bool run(const QString &program, const QStringList &args, QString *output = nullptr);

  QString queue_;
  QTemporaryDir dir_;
  QProcess cupsd_;
  QString error_;
  QByteArray oldServer_;
  bool hadServer_ = false;

  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread listener_;
  std::mutex mutex_;
  std::condition_variable delivered_;
  std::vector<QByteArray> jobs_;
};

} // namespace testsupport
