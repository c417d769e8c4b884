#pragma once
// Raw print jobs and the printer list over libcups. A printer name is a CUPS
// destination ("name" or "name/instance"); the server is the one libcups
// finds (CUPS_SERVER, the client configuration, the local scheduler).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace print {

// The destinations the server knows, in its order.
QStringList rawPrinterNames();
// The default destination; empty when there is none.
QString defaultPrinterName();

// One raw job: open() finds the destination, start() creates the job and
// its one document (application/vnd.cups-raw), write() sends bytes,
// finish() ends the document and is true when the server accepted the job.
// A started job that is neither finished nor cancelled is cancelled by the
// destructor. errorText() holds the server's reason of the last failure.
class RawJob {
public:
  explicit RawJob(QString printerName);
  ~RawJob();
  RawJob(const RawJob &) = delete;
  RawJob &operator=(const RawJob &) = delete;

  bool open();
  bool start(const QString &title);
  bool write(const QByteArray &bytes);
  bool finish();
  void cancel();

  int jobId() const { return jobId_; }
  QString errorText() const { return error_; }

private:
  void takeError();

  QString printer_;
  QByteArray name_, instance_;
  int jobId_ = 0;
  bool documentOpen_ = false;
  QString error_;
};

} // namespace print
