#pragma once
// TTranPrn: prints a file byte for byte, untouched, on a printer (a raw job
// through CUPS). Errors go to the matching error event or, when it is not
// assigned and DefaultMessage is on, to a message box.

#include <QObject>
#include <QString>

#include <functional>

namespace print {

class TTranPrn : public QObject {
  Q_OBJECT
public:
  using NotifyEvent = std::function<void(QObject *sender)>;

  explicit TTranPrn(QObject *owner = nullptr) : QObject(owner) {}

  QString FileName;
  QString PrinterName;  // a CUPS destination
  QString DocumentName; // the job's name; the file name when empty
  bool DefaultMessage = true;

  NotifyEvent OnBeforePrint, OnAfterPrint;
  // Raised for every byte sent, only while it is assigned.
  NotifyEvent OnAfterReadByte;
  NotifyEvent OnOpenPrinterError, OnOpenFileError, OnStartDocPrinterError;
  NotifyEvent OnWritePrinterError; // also the end-of-document error

  // True when the server accepted the whole job. The bytes go in blocks,
  // with the application's events processed between blocks.
  bool PrintFile();
  // The error event when assigned, else the text in a message box while
  // DefaultMessage is on.
  void ReportError(const QString &text, const NotifyEvent &event);

  // The error text and the server's reason of the last failed PrintFile.
  QString LastError, LastReason;
  // Bytes per block.
  static constexpr qsizetype kBlockSize = 4096;
};

} // namespace print
