#pragma once
// A small FTP client over libcurl for the update client: one control
// connection kept open between operations, passive mode, binary (image)
// transfers, a read time-out, detailed listings and FTP over explicit TLS.
//
// Remote paths are relative to the folder the account logs in to and use
// "/" between their parts; an empty path is the log-in folder itself. A path
// holding a line break or a NUL is refused before anything is sent.
//
// The password is handed to libcurl at connect time and kept nowhere else;
// error texts and server replies never contain it (only the server's reply
// lines are recorded, never the commands sent).

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace data {

struct FtpLogin {
  QString host;
  int port = 21;
  QString user;
  QString password;
  bool explicitTls = false; // AUTH TLS on the control and data connections
  QString caFile;           // certificates to trust for TLS; empty: the system's
};

struct FtpListItem {
  QString name;
  bool isFolder = false;
};

class FtpClient : public QObject {
  Q_OBJECT

public:
  explicit FtpClient(QObject *parent = nullptr);
  ~FtpClient() override;
  FtpClient(const FtpClient &) = delete;
  FtpClient &operator=(const FtpClient &) = delete;

  // Time-out of a reply or of a stalled transfer, in milliseconds.
  int readTimeout() const { return readTimeoutMs_; }
  void setReadTimeout(int ms) { readTimeoutMs_ = ms; }

  // Connects and logs in; false with errorString() on failure.
  bool connectToHost(const FtpLogin &login);
  bool isConnected() const { return connected_; }
  // Sends QUIT and closes the connection (nothing happens when not connected).
  void disconnectFromHost();

  // The bound of one download in bytes (0: none). A file beyond it fails,
  // with downloadLimitHit(), whether the server announces its size or not.
  qint64 maxDownloadBytes() const { return maxDownloadBytes_; }
  void setMaxDownloadBytes(qint64 bytes) { maxDownloadBytes_ = bytes; }
  // Downloads remotePath into localFile (created or truncated). After a
  // failure localFile may hold part of the file.
  bool get(const QString &remotePath, const QString &localFile);
  // The last download failed because the file went beyond the bound.
  bool downloadLimitHit() const { return downloadLimitHit_; }
  // Uploads localFile to remotePath (replacing a file of that name).
  bool put(const QString &localFile, const QString &remotePath);
  bool rename(const QString &from, const QString &to);
  bool makeFolder(const QString &path);
  // Bounds of one listing: a longer one fails, with listingLimitHit().
  static constexpr qsizetype MaxListingBytes = 4 * 1024 * 1024;
  static constexpr int MaxListingEntries = 5000;
  // The entries of a folder, without "." and "..".
  bool list(const QString &folder, QList<FtpListItem> &items);
  // The last listing failed because it went beyond a bound.
  bool listingLimitHit() const { return listingLimitHit_; }

  // Called now and then (at most every 100 ms) while a transfer waits, so
  // that the caller can keep its window painted.
  void setProgressHandler(std::function<void()> handler);
  void progressTick();

  // The last error: libcurl's description and the server's last reply line.
  QString errorString() const { return error_; }
  // The last failure was a file or folder the server does not have.
  bool notFound() const { return notFound_; }

private:
  struct Request;
  bool perform(Request &request);
  QString urlFor(const QString &path, bool folder) const;
  static bool safeRemotePath(const QString &path);

  void *curl_ = nullptr;
  QString baseUrl_;
  bool connected_ = false;
  int readTimeoutMs_ = 15000;
  QString error_;
  bool notFound_ = false;
  bool listingLimitHit_ = false;
  qint64 maxDownloadBytes_ = 0;
  bool downloadLimitHit_ = false;
  int lastCode_ = 0; // libcurl's result of the last transfer
  QList<QByteArray> replies_;
  std::function<void()> progressHandler_;
  QElapsedTimer progressClock_;
};

} // namespace data
