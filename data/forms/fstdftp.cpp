/*
 * Builds a window with a list of done lines, a list of failure lines and a status line, over an
 * FTP client with a 15-second read time-out. It also keeps the names of failed items. Each update
 * sets or appends text and then calls Refresh, which repaints and runs pending non-input events,
 * so the window stays current during blocking transfers. The destructor disconnects a client that
 * is still connected.
 */
#include "data/forms/fstdftp.h"

#include "data/base/ftpclient.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace data {

TFStdFtp::TFStdFtp(QWidget *parent) : TFormML(parent) {
  setObjectName(QStringLiteral("FStdFtp"));
  setWindowTitle(QStringLiteral("ftp bağlantısı"));
  resize(520, 360);

  mmGeldi = new QPlainTextEdit(this);
  mmGeldi->setObjectName(QStringLiteral("mmGeldi"));
  mmGeldi->setReadOnly(true);
  mmGeldi->setFixedHeight(120);
  mmGelmedi = new QPlainTextEdit(this);
  mmGelmedi->setObjectName(QStringLiteral("mmGelmedi"));
  mmGelmedi->setReadOnly(true);
  pnlStatus = new QLabel(this);
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  pnlStatus->setFrameShape(QFrame::Panel);
  pnlStatus->setFrameShadow(QFrame::Sunken);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mmGeldi);
  layout->addWidget(mmGelmedi, 1);
  layout->addWidget(pnlStatus);

  ftp = new FtpClient(this);
  ftp->setObjectName(QStringLiteral("ftp"));
  ftp->setReadTimeout(15000);
  // A long listing or transfer keeps the window painted.
  ftp->setProgressHandler([this] { Refresh(); });
}

TFStdFtp::~TFStdFtp() {
  if (ftp->isConnected())
    ftp->disconnectFromHost();
  pnlStatus->setText(QStringLiteral("İşlem Tamamlandı."));
}

void TFStdFtp::showEvent(QShowEvent *event) {
  TFormML::showEvent(event);
  // The operation that shows the window frees it; closing only hides it.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void TFStdFtp::SetStatus(const QString &text) {
  pnlStatus->setText(text);
  Refresh();
}

void TFStdFtp::AddDone(const QString &line) {
  mmGeldi->appendPlainText(line);
  Refresh();
}

void TFStdFtp::AddFailure(const QString &line) {
  mmGelmedi->appendPlainText(line);
  Refresh();
}

void TFStdFtp::MarkFailed(const QString &name) {
  // Each name is kept once, so the failure count in the closing message counts names, not
  // attempts.
  if (!failed_.contains(name))
    failed_ << name;
}

void TFStdFtp::Refresh() {
  if (isVisible())
    repaint();
  // User input is excluded, so clicks and keys cannot start other work in the middle of a
  // transfer.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace data
