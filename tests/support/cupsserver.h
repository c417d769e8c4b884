#pragma once
// A private CUPS scheduler for one test executable, in a temporary folder,
// listening only on its own local socket; CUPS_SERVER and HOME point at it
// while the object lives, so libcups, lpadmin and Qt's print support use it.
// Queues are raw (no model) with a socket:// device on a loopback port, where
// a CaptureListener reads the exact bytes of each job.
//
//   testsupport::CupsServer cups;           // in initTestCase
//   QVERIFY2(cups.ok(), qPrintable(cups.error()));
//   testsupport::CaptureListener printer;   // listens before the job is sent
//   QVERIFY(cups.addRawQueue("Q", printer.port()));
//   ... print on "Q" ...
//   QByteArray bytes = printer.nextJob();

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

namespace testsupport {

class CupsServer {
public:
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer &) = delete;
  CupsServer &operator=(const CupsServer &) = delete;

  // False (with the reason in error()) when cupsd is missing or did not start.
  bool ok() const { return ok_; }
  QString error() const { return error_; }
  QString socketPath() const;

  bool addRawQueue(const QString &name, quint16 port);
  bool setDefault(const QString &name);
  bool removeQueue(const QString &name);
  // Runs lpadmin (or another CUPS client) with the arguments; false with
  // its output in error() on failure.
  bool runClient(const QString &program, const QStringList &arguments);

private:
  bool start();
  bool waitUntilListening();

  QTemporaryDir dir_;
  QProcess cupsd_;
  QByteArray oldServer_, oldHome_;
  bool ok_ = false;
  QString error_;
};

// A printer on a loopback TCP port: every connection is one job, complete
// when the backend closes it.
class CaptureListener : public QObject {
public:
  CaptureListener();
  quint16 port() const { return server_.serverPort(); }
  // The bytes of the next complete job, waiting up to timeoutMs; empty when
  // none arrived.
  QByteArray nextJob(int timeoutMs = 20000);
  // True when no job arrives within waitMs.
  bool noJob(int waitMs = 3000);

private:
  QTcpServer server_;
  QList<QByteArray> done_;
};

} // namespace testsupport
