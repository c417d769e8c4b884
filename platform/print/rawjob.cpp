/*
 * Wraps libcups to list destinations and to send one raw document per job. Both list functions
 * fetch the whole destination array with cupsGetDests2 and free it before returning, so the names
 * returned are copies. A RawJob is driven as open, start, any number of writes, then finish or
 * cancel. documentOpen_ and jobId_ record how far the job got, and cancel and the destructor use
 * them to close the open request before cancelling. Each libcups failure stores its error text
 * through takeError.
 */
#include "platform/print/rawjob.h"

#include <cups/cups.h>

namespace print {

namespace {

// The scheduler libcups connects to by default (CUPS_HTTP_DEFAULT).
http_t *const kDefaultServer = nullptr;

// A destination with an instance becomes "name/instance", the same form that RawJob's constructor
// splits again.
QString destinationName(const cups_dest_t &dest) {
  QString name = QString::fromUtf8(dest.name);
  if (dest.instance)
    name += QLatin1Char('/') + QString::fromUtf8(dest.instance);
  return name;
}

} // namespace

QStringList rawPrinterNames() {
  cups_dest_t *dests = nullptr;
  const int count = cupsGetDests2(kDefaultServer, &dests);
  QStringList names;
  for (int i = 0; i < count; ++i)
    names << destinationName(dests[i]);
  cupsFreeDests(count, dests);
  return names;
}

QString defaultPrinterName() {
  cups_dest_t *dests = nullptr;
  const int count = cupsGetDests2(kDefaultServer, &dests);
  QString name;
  if (cups_dest_t *dest = cupsGetDest(nullptr, nullptr, count, dests))
    name = destinationName(*dest);
  cupsFreeDests(count, dests);
  return name;
}

// Splits at the first slash. "lp/draft" gives name_ "lp" and instance_ "draft"; "lp" gives name_
// "lp" and an empty instance_.
RawJob::RawJob(QString printerName) : printer_(std::move(printerName)) {
  const qsizetype slash = printer_.indexOf(QLatin1Char('/'));
  name_ = printer_.left(slash < 0 ? printer_.size() : slash).toUtf8();
  if (slash >= 0)
    instance_ = printer_.mid(slash + 1).toUtf8();
}

RawJob::~RawJob() {
  if (jobId_ > 0 && documentOpen_)
    cancel();
}

// cupsLastErrorString can be empty, so a fixed text keeps errorText() non-empty after any failure.
void RawJob::takeError() {
  error_ = QString::fromUtf8(cupsLastErrorString());
  if (error_.isEmpty())
    error_ = QStringLiteral("CUPS");
}

bool RawJob::open() {
  if (name_.isEmpty()) {
    error_ = QStringLiteral("No printer name");
    return false;
  }
  // Only checks that the destination exists; the copy found is freed at once.
  cups_dest_t *dest = cupsGetNamedDest(kDefaultServer, name_.constData(),
                                       instance_.isEmpty() ? nullptr : instance_.constData());
  if (!dest) {
    takeError();
    return false;
  }
  cupsFreeDests(1, dest);
  return true;
}

bool RawJob::start(const QString &title) {
  const QByteArray name = title.toUtf8();
  jobId_ = cupsCreateJob(kDefaultServer, name_.constData(), name.constData(), 0, nullptr);
  if (jobId_ <= 0) {
    takeError();
    return false;
  }
  // A failed document start still leaves a created job on the server, so that job is cancelled.
  if (cupsStartDocument(kDefaultServer, name_.constData(), jobId_, name.constData(),
                        CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    takeError();
    cancel();
    return false;
  }
  documentOpen_ = true;
  return true;
}

bool RawJob::write(const QByteArray &bytes) {
  if (!documentOpen_) {
    error_ = QStringLiteral("No document started");
    return false;
  }
  if (bytes.isEmpty())
    return true;
  if (cupsWriteRequestData(kDefaultServer, bytes.constData(), std::size_t(bytes.size())) !=
      HTTP_STATUS_CONTINUE) {
    takeError();
    return false;
  }
  return true;
}

bool RawJob::finish() {
  if (!documentOpen_) {
    error_ = QStringLiteral("No document started");
    return false;
  }
  // Cleared before the call, so a failed finish is not finished a second time by cancel or the
  // destructor.
  documentOpen_ = false;
  if (cupsFinishDocument(kDefaultServer, name_.constData()) != IPP_STATUS_OK) {
    takeError();
    return false;
  }
  return true;
}

void RawJob::cancel() {
  if (documentOpen_) {
    // The open request is ended before the cancel request can be sent.
    cupsFinishDocument(kDefaultServer, name_.constData());
    documentOpen_ = false;
  }
  if (jobId_ > 0)
    cupsCancelJob2(kDefaultServer, name_.constData(), jobId_, 0);
}

} // namespace print
