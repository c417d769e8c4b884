/*
 * Sends a file unchanged to a CUPS destination through RawJob, and reports each failed stage with
 * its own text and event. LastError and LastReason are cleared at each start. LastReason takes the
 * job's or the file's error text.
 */
#include "platform/print/tranprn.h"

#include "platform/print/rawjob.h"
#include "platform/vcl/prompts.h"

#include <QCoreApplication>
#include <QFile>

namespace print {

void TTranPrn::ReportError(const QString &text, const NotifyEvent &event) {
  LastError = text;
  if (event)
    event(this);
  else if (DefaultMessage)
    vcl::showMessage(text);
}

bool TTranPrn::PrintFile() {
  LastError.clear();
  LastReason.clear();
  if (OnBeforePrint)
    OnBeforePrint(this);
  RawJob job(PrinterName);
  // Copies the job's reason before reporting, so an error event handler can already read
  // LastReason.
  const auto fail = [&](const char *text, const NotifyEvent &event) {
    LastReason = job.errorText();
    ReportError(QString::fromLatin1(text), event);
    return false;
  };
  if (!job.open())
    return fail("Error:OpenPrinter!", OnOpenPrinterError);
  const QString title = DocumentName.isEmpty() ? FileName : DocumentName;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    LastReason = file.errorString();
    ReportError(QStringLiteral("Error:OpenFile!"), OnOpenFileError);
    return false;
  }
  if (!job.start(title))
    return fail("Error:StartDocPrinter!", OnStartDocPrinterError);
  while (!file.atEnd()) {
    // Keeps the interface responsive between the kBlockSize blocks.
    QCoreApplication::processEvents();
    const QByteArray block = file.read(kBlockSize);
    if (OnAfterReadByte)
      for (qsizetype i = 0; i < block.size(); ++i)
        OnAfterReadByte(this);
    if (!job.write(block)) {
      // The partly sent job is cancelled before the failure is reported.
      job.cancel();
      return fail("Error:WritePrinter!", OnWritePrinterError);
    }
  }
  file.close();
  if (!job.finish())
    return fail("Error:EndDocPrinter!", OnWritePrinterError);
  if (OnAfterPrint)
    OnAfterPrint(this);
  return true;
}

} // namespace print
