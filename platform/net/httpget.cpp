/*
 * Sends one blocking HTTP GET and returns status, body and an error text. After refusing bad
 * addresses, it runs a local event loop until the reply finishes, while a read handler enforces
 * the size cap and a single-shot timer aborts requests that overrun. The error is then chosen by
 * precedence, and a body is kept only when a status came.
 */
#include "platform/net/httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace net {

HttpResult httpGet(const QUrl &url, const HttpOptions &options) {
  HttpResult result;
  const QString scheme = url.scheme().toLower();
  // Invalid, hostless or non-http(s) addresses fail before anything is sent.
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    result.error = QStringLiteral("not an http or https address");
    return result;
  }

  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/html"));
  request.setRawHeader("Accept", "text/html, */*");
  request.setTransferTimeout(options.timeoutMs);
  QNetworkReply *reply = manager.get(request);

  QEventLoop loop;
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    // Checked before reading, so the body never grows past maxBytes; e.g. with a 1,048,576 cap,
    // 1,048,000 read and 1,000 more waiting aborts.
    if (reply->bytesAvailable() + result.body.size() > options.maxBytes) {
      tooLarge = true;
      reply->abort();
      return;
    }
    result.body += reply->readAll();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The transfer time-out restarts on every byte; this one bounds the whole
  // request, so a peer that trickles cannot hold the window forever.
  QTimer overall;
  overall.setSingleShot(true);
  QObject::connect(&overall, &QTimer::timeout, reply, &QNetworkReply::abort);
  // Twice the transfer time-out, so a steady but slow answer gets some room before the whole
  // request is cut.
  overall.start(options.timeoutMs * 2);
  // The loop is entered only while the reply is unfinished; finished quits it.
  if (!reply->isFinished())
    loop.exec(QEventLoop::ExcludeUserInputEvents);

  if (!tooLarge && reply->error() == QNetworkReply::NoError)
    result.body += reply->readAll();
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Size comes first because the abort also reports a cancellation; cancellation here means a
  // time-out, from the transfer limit or the overall timer.
  if (tooLarge)
    result.error = QStringLiteral("the answer is larger than %1 bytes").arg(options.maxBytes);
  else if (reply->error() == QNetworkReply::OperationCanceledError)
    result.error = QStringLiteral("no answer within %1 ms").arg(options.timeoutMs);
  else if (result.status != 0 && (result.status < 200 || result.status > 299))
    result.error = QStringLiteral("HTTP status %1").arg(result.status);
  else if (reply->error() != QNetworkReply::NoError)
    result.error = reply->errorString();
  else if (result.status == 0)
    result.error = QStringLiteral("no HTTP status in the answer");
  result.ok = result.error.isEmpty();
  if (!result.ok && result.status == 0)
    result.body.clear();
  // Deleted here, while the local manager that made it still exists.
  delete reply;
  return result;
}

} // namespace net
