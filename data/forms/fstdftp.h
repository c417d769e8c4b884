#pragma once
// The transfer window of the update client: what arrived (mmGeldi), what
// failed and why (mmGelmedi), the status line (pnlStatus) and the FTP client
// (ftp). The operation that shows it (modeless) frees it; closing the window
// only hides it. Freeing disconnects and shows "İşlem Tamamlandı.".

#include "data/forms/formml.h"

#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace data {

class FtpClient;

class TFStdFtp : public TFormML {
  Q_OBJECT
public:
  explicit TFStdFtp(QWidget *parent = nullptr);
  ~TFStdFtp() override;

  QLabel *pnlStatus = nullptr;
  QPlainTextEdit *mmGeldi = nullptr;
  QPlainTextEdit *mmGelmedi = nullptr;
  FtpClient *ftp = nullptr; // read time-out 15000 ms

  // The status line, painted at once.
  void SetStatus(const QString &text);
  // A line of the done list.
  void AddDone(const QString &line);
  // A line of the failure list (a reason, or a follow-up of an earlier line).
  void AddFailure(const QString &line);
  // A file or folder that did not arrive, named by its path relative to the
  // bases: counted and named by the closing message.
  void MarkFailed(const QString &name);
  const QStringList &FailedNames() const { return failed_; }

  // Paints pending changes without taking user input.
  void Refresh();

protected:
  void showEvent(QShowEvent *event) override;

private:
  QStringList failed_;
};

} // namespace data
