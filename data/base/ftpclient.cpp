/*
 * Wraps one libcurl easy handle so that several FTP operations share the same logged-in control
 * connection. connectToHost sets the options that hold for the whole session and then runs a
 * request without a body to log in. Each later operation fills a Request and hands it to perform,
 * which sets the options for that request, runs the transfer and turns a failure into error_ and
 * notFound_, using the reply lines collectReply gathers. Downloads and listings write into a
 * BoundedSink that stops the transfer at a size bound. list asks for MLSD first and falls back to
 * LIST; rename and makeFolder send only pre-transfer commands.
 */
#include "data/base/ftpclient.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace data {

namespace {

// libcurl's global init must run before any handle is made; call_once does it on the first client,
// even when clients are created on several threads.
void ensureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The header stores the handle as void*; this casts it back for the libcurl calls.
CURL *handle(void *p) { return static_cast<CURL *>(p); }

// A transfer's target, a file or a buffer, with an optional bound: the
// transfer aborts (overflow set) when it would go beyond it.
struct BoundedSink {
  QIODevice *device = nullptr;
  QByteArray *text = nullptr;
  qint64 written = 0;
  qint64 limit = -1; // -1: no bound
  bool overflow = false;
};

// The bound is checked before anything is written, so the target never grows past it. Returning 0
// makes libcurl abort the transfer. Example: limit 1000, written 900, a 200-byte chunk gives 1100
// > 1000, so overflow is set and none of the chunk is kept.
size_t writeToSink(char *data, size_t size, size_t count, void *userdata) {
  auto *sink = static_cast<BoundedSink *>(userdata);
  const qint64 n = qint64(size * count);
  if (sink->limit >= 0 && sink->written + n > sink->limit) {
    sink->overflow = true;
    return 0;
  }
  if (sink->device) {
    // A short write to the file also aborts, but leaves overflow unset, so get reports libcurl's
    // write error and not the size bound.
    if (sink->device->write(data, n) != n)
      return 0;
  } else {
    sink->text->append(data, qsizetype(n));
  }
  sink->written += n;
  return size * count;
}

// libcurl's progress callback: hands the wait to the client's handler, at
// most every 100 ms, so that a window stays painted during a long transfer.
int onProgress(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Returning 0 lets the transfer go on; a nonzero value would abort it.
  auto *client = static_cast<FtpClient *>(userdata);
  client->progressTick();
  return 0;
}

// Set for requests without a sink, such as the log-in and command-only requests, so that any body
// libcurl receives is dropped.
size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

size_t readFromDevice(char *buffer, size_t size, size_t count, void *userdata) {
  auto *device = static_cast<QIODevice *>(userdata);
  const qint64 n = device->read(buffer, qint64(size * count));
  // A read error aborts the upload; a read of 0 bytes tells libcurl the file has ended.
  return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Server replies arrive here line by line (only replies, never our commands).
size_t collectReply(char *data, size_t size, size_t count, void *userdata) {
  auto *replies = static_cast<QList<QByteArray> *>(userdata);
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  if (!line.isEmpty()) {
    replies->append(line);
    // Only the last 50 lines are kept; perform looks only at the final one.
    if (replies->size() > 50)
      replies->removeFirst();
  }
  return size * count;
}

// Folds the facts of an MLSD line into an item; false for "." and ".." and
// for entries that are neither files nor folders.
bool parseMlsdLine(const QString &line, FtpListItem &item) {
  // The facts come before the first space and the name after it, so a name with spaces survives.
  // Example: "type=file;size=10; a b.txt" gives the file "a b.txt". The "cdir" and "pdir" types
  // and any other type are rejected.
  const qsizetype space = line.indexOf(QLatin1Char(' '));
  if (space < 0)
    return false;
  QString type;
  for (const QString &fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (fact.startsWith(QLatin1String("type="), Qt::CaseInsensitive))
      type = fact.mid(5).toLower();
  item.name = line.mid(space + 1);
  if (type == QLatin1String("file"))
    item.isFolder = false;
  else if (type == QLatin1String("dir"))
    item.isFolder = true;
  else
    return false;
  return true;
}

// A line of a LIST reply in the Unix or the DOS layout.
bool parseListLine(const QString &line, FtpListItem &item) {
  // A leading d, l or - marks folder, link or file; after the permissions, seven fields are
  // skipped (links, owner, group, size, month, day, time or year). Example: "drwxr-xr-x 2 u g 4096
  // Jan 1 12:00 src" gives the folder "src". Other leading type letters do not match.
  static const QRegularExpression unixLine(QStringLiteral(R"(^([dl\-])\S*\s+(?:\S+\s+){7}(.+)$)"));
  // A date with a two- or four-digit year, a time, then "<DIR>" or a size, then the name, e.g.
  // "01-02-24 10:00AM <DIR> src".
  static const QRegularExpression dosLine(
      QStringLiteral(R"(^\d\d-\d\d-\d\d(?:\d\d)?\s+\S+\s+(<DIR>|\d+)\s+(.+)$)"),
      QRegularExpression::CaseInsensitiveOption);
  if (const auto m = unixLine.match(line); m.hasMatch()) {
    // Symbolic links are left out of the listing.
    if (m.captured(1) == QLatin1String("l"))
      return false;
    item.isFolder = m.captured(1) == QLatin1String("d");
    item.name = m.captured(2);
    return true;
  }
  if (const auto m = dosLine.match(line); m.hasMatch()) {
    item.isFolder = m.captured(1).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
    item.name = m.captured(2);
    return true;
  }
  return false;
}

// Example: ("/home/u", "a/b") gives "/home/u/a/b", and ("/", "x") gives "/x"; an empty side
// returns the other side unchanged.
QString joinRemote(const QString &base, const QString &path) {
  if (base.isEmpty())
    return path;
  if (path.isEmpty())
    return base;
  return base.endsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
}

} // namespace

struct FtpClient::Request {
  QByteArray url;
  bool noBody = false;
  BoundedSink *sink = nullptr; // a download's or a listing's target
  // 0 tells libcurl there is no bound.
  qint64 maxFileSize = 0;      // a size the server announces beyond it is refused
  QIODevice *source = nullptr; // an upload's source
  qint64 sourceSize = -1;
  QList<QByteArray> quote;  // commands before the transfer; "*" ignores a failure
  QByteArray customRequest; // a listing command in place of LIST
};

FtpClient::FtpClient(QObject *parent) : QObject(parent) { ensureCurlInitialised(); }

FtpClient::~FtpClient() { disconnectFromHost(); }

// A CR or LF would end the FTP command the path is sent in and start another one on the control
// connection.
bool FtpClient::safeRemotePath(const QString &path) {
  for (const QChar c : path)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
      return false;
  return true;
}

// Each part is percent-encoded, so spaces, '#', '?' or '%' in names reach the server as written.
// Empty parts are dropped, so "a//b/" becomes "a/b", and an empty path gives baseUrl_ itself.
// Example: "my docs/x.zip" becomes base + "my%20docs/x.zip". The trailing '/' marks a folder URL
// for a listing.
QString FtpClient::urlFor(const QString &path, bool folder) const {
  QStringList parts;
  for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
  QString url = baseUrl_ + parts.join(QLatin1Char('/'));
  if (folder && !parts.isEmpty())
    url += QLatin1Char('/');
  return url;
}

bool FtpClient::connectToHost(const FtpLogin &login) {
  disconnectFromHost();
  error_.clear();
  notFound_ = false;
  curl_ = curl_easy_init();
  if (!curl_) {
    error_ = QStringLiteral("libcurl could not be initialised");
    return false;
  }
  CURL *c = handle(curl_);
  // An IPv6 literal holds ':' and must be bracketed in a URL: "::1" becomes "[::1]".
  const QString host = login.host.contains(QLatin1Char(':')) && !login.host.startsWith('[')
                           ? QLatin1Char('[') + login.host + QLatin1Char(']')
                           : login.host;
  baseUrl_ = QStringLiteral("ftp://%1:%2/").arg(host).arg(login.port);
  // Milliseconds are rounded up to whole seconds, at least 1: 15000 gives 15, 1500 gives 2, 0
  // gives 1.
  const long seconds = std::max(1L, long((readTimeoutMs_ + 999) / 1000));

  // No protocol other than ftp is allowed, not even one reached through a redirect or another
  // scheme.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // An empty proxy together with NOPROXY "*" also overrides any proxy set in environment
  // variables.
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_USERNAME, login.user.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, login.password.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L); // passive: EPSV, then PASV
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L); // image type: exact byte copies
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
  // A transfer slower than 1 byte per second for the whole time-out is aborted, so a stalled data
  // connection ends as well as a silent server.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds);
  // The transfer-info callback is called only while progress reporting is switched on.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collectReply);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &replies_);
  if (login.explicitTls) {
    // CURLUSESSL_ALL makes the transfer fail rather than go on in the clear when the server
    // refuses TLS.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    if (!login.caFile.isEmpty())
      curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(login.caFile).constData());
  }

  // A request without a body on the log-in folder makes libcurl connect and log in without
  // transferring anything; the handle then keeps the connection for later requests.
  Request request;
  request.url = baseUrl_.toUtf8();
  request.noBody = true;
  if (!perform(request)) {
    // A failed log-in does not leave a half-set-up handle behind.
    disconnectFromHost();
    return false;
  }
  connected_ = true;
  return true;
}

void FtpClient::disconnectFromHost() {
  if (curl_)
    curl_easy_cleanup(handle(curl_)); // sends QUIT on a live connection
  curl_ = nullptr;
  connected_ = false;
}

bool FtpClient::perform(Request &request) {
  // Cleared first, so errorString() and notFound() describe only this request.
  error_.clear();
  notFound_ = false;
  replies_.clear();
  if (!curl_) {
    error_ = QStringLiteral("Not connected");
    return false;
  }
  CURL *c = handle(curl_);
  // The buffer lives on the stack; its pointer is removed from the handle after the transfer,
  // before the buffer goes out of scope.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_slist *quote = nullptr;
  for (const QByteArray &command : request.quote)
    quote = curl_slist_append(quote, command.constData());

  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
  curl_easy_setopt(c, CURLOPT_NOBODY, request.noBody ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_QUOTE, quote);
  // nullptr brings back libcurl's default command, LIST for a folder URL.
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST,
                   request.customRequest.isEmpty() ? nullptr : request.customRequest.constData());
  curl_easy_setopt(c, CURLOPT_UPLOAD, request.source ? 1L : 0L);
  if (request.source) {
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readFromDevice);
    curl_easy_setopt(c, CURLOPT_READDATA, request.source);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.sourceSize));
  }
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxFileSize));
  if (request.sink) {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, request.sink);
  } else {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
  }

  const CURLcode code = curl_easy_perform(c);
  lastCode_ = int(code);
  // The command list must stay valid for as long as the handle refers to it, so the option is
  // cleared before the list is freed.
  curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  curl_slist_free_all(quote);
  if (code == CURLE_OK)
    return true;

  // libcurl's detailed text when it wrote one, else the generic text for the code; a 4xx or 5xx
  // server reply is added after ": ".
  error_ = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
  const QByteArray lastReply = replies_.isEmpty() ? QByteArray() : replies_.last();
  if (!lastReply.isEmpty() && (lastReply.startsWith('4') || lastReply.startsWith('5')))
    error_ += QStringLiteral(": ") + QString::fromUtf8(lastReply);
  notFound_ =
      code == CURLE_REMOTE_FILE_NOT_FOUND || lastReply.contains("No such file or directory");
  return false;
}

namespace {

// An absolute path for commands sent before the transfer: such commands run
// in whatever folder the previous transfer left the connection in.
QByteArray commandPath(const QString &entryPath, const QString &path) {
  if (entryPath.isEmpty())
    return path.toUtf8();
  return joinRemote(entryPath, path).toUtf8();
}

// The folder libcurl recorded at log-in; empty when there is no handle or no path is known.
QString entryPathOf(void *curl) {
  char *entry = nullptr;
  if (curl && curl_easy_getinfo(handle(curl), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
    return QString::fromUtf8(entry);
  return {};
}

} // namespace

bool FtpClient::get(const QString &remotePath, const QString &localFile) {
  // Reset before any early return, so the flag describes only this call.
  downloadLimitHit_ = false;
  if (!safeRemotePath(remotePath)) {
    error_ = QStringLiteral("Invalid remote path");
    return false;
  }
  // The local file is truncated before the transfer, so even a failure replaces what it held.
  QFile file(localFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error_ = file.errorString();
    return false;
  }
  BoundedSink sink;
  sink.device = &file;
  // Two bounds: the sink stops files whose size the server does not announce, and MAXFILESIZE lets
  // libcurl refuse an announced size before receiving data.
  sink.limit = maxDownloadBytes_ > 0 ? maxDownloadBytes_ : -1;
  Request request;
  request.url = urlFor(remotePath, false).toUtf8();
  request.sink = &sink;
  request.maxFileSize = std::max<qint64>(maxDownloadBytes_, 0);
  const bool ok = perform(request);
  if (!ok && (sink.overflow || lastCode_ == CURLE_FILESIZE_EXCEEDED)) {
    downloadLimitHit_ = true;
    error_ = QStringLiteral("File larger than %1 bytes").arg(maxDownloadBytes_);
    return false;
  }
  // A flush error is reported only when the transfer itself succeeded; a failed transfer keeps its
  // own error.
  if (!file.flush() && ok) {
    error_ = file.errorString();
    return false;
  }
  return ok;
}

bool FtpClient::put(const QString &localFile, const QString &remotePath) {
  if (!safeRemotePath(remotePath)) {
    error_ = QStringLiteral("Invalid remote path");
    return false;
  }
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = file.errorString();
    return false;
  }
  Request request;
  request.url = urlFor(remotePath, false).toUtf8();
  request.source = &file;
  request.sourceSize = file.size();
  return perform(request);
}

bool FtpClient::rename(const QString &from, const QString &to) {
  if (!safeRemotePath(from) || !safeRemotePath(to)) {
    error_ = QStringLiteral("Invalid remote path");
    return false;
  }
  const QString entry = entryPathOf(curl_);
  Request request;
  request.url = baseUrl_.toUtf8();
  request.noBody = true;
  // Neither command carries "*", so a failure of either one fails the rename. No data is
  // transferred (no body).
  request.quote << "RNFR " + commandPath(entry, from) << "RNTO " + commandPath(entry, to);
  return perform(request);
}

bool FtpClient::makeFolder(const QString &path) {
  if (!safeRemotePath(path)) {
    error_ = QStringLiteral("Invalid remote path");
    return false;
  }
  const QString entry = entryPathOf(curl_);
  Request request;
  request.url = baseUrl_.toUtf8();
  request.noBody = true;
  // Every level in turn; a level that exists already answers with an error
  // that is ignored ("*").
  QString level;
  // Example: "a/b/c" sends MKD for "a", then "a/b", then "a/b/c", each made absolute with the
  // entry path.
  for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    level = joinRemote(level, part);
    request.quote << "*MKD " + commandPath(entry, level);
  }
  // An empty path sends nothing and succeeds without contacting the server.
  return request.quote.isEmpty() || perform(request);
}

bool FtpClient::list(const QString &folder, QList<FtpListItem> &items) {
  // Cleared first, so a failed call leaves no entries.
  items.clear();
  if (!safeRemotePath(folder)) {
    error_ = QStringLiteral("Invalid remote path");
    return false;
  }
  listingLimitHit_ = false;
  QByteArray text;
  BoundedSink sink;
  sink.text = &text;
  sink.limit = MaxListingBytes;
  Request request;
  request.url = urlFor(folder, true).toUtf8();
  request.sink = &sink;
  request.customRequest = "MLSD";
  const auto overLimit = [&] {
    listingLimitHit_ = true;
    error_ = QStringLiteral("Listing longer than %1 bytes").arg(MaxListingBytes);
    return false;
  };
  bool machineListing = perform(request);
  if (sink.overflow)
    return overLimit();
  if (!machineListing) {
    // Servers without MLSD answer 500/502; they get the plain LIST.
    const QByteArray lastReply = replies_.isEmpty() ? QByteArray() : replies_.last();
    // Only a 50x reply starts the fallback; any other failure is returned as it is.
    if (!lastReply.startsWith("50"))
      return false;
    text.clear();
    sink.written = 0;
    request.customRequest.clear();
    if (!perform(request))
      return sink.overflow ? overLimit() : false;
  }
  for (const QByteArray &raw : text.split('\n')) {
    // A '\r' is removed from each line, as the listing may use CRLF endings.
    const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
    if (line.isEmpty())
      continue;
    FtpListItem item;
    if (!(machineListing ? parseMlsdLine(line, item) : parseListLine(line, item)))
      continue;
    if (item.name == QLatin1String(".") || item.name == QLatin1String(".."))
      continue;
    // Exactly MaxListingEntries entries are accepted; one more clears the list and fails the call.
    if (items.size() == MaxListingEntries) {
      items.clear();
      listingLimitHit_ = true;
      error_ = QStringLiteral("Listing of more than %1 entries").arg(MaxListingEntries);
      return false;
    }
    items.append(item);
  }
  return true;
}

void FtpClient::setProgressHandler(std::function<void()> handler) {
  progressHandler_ = std::move(handler);
}

void FtpClient::progressTick() {
  // The first tick always calls the handler (the clock is not started yet); after that, calls come
  // at least 100 ms apart, timed from the last call.
  if (!progressHandler_ || (progressClock_.isValid() && progressClock_.elapsed() < 100))
    return;
  progressClock_.start();
  progressHandler_();
}

} // namespace data
