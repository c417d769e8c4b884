#pragma once
// One blocking HTTP GET for the few places that ask an outside service (the
// web translation window). It runs a local event loop that takes no user
// input, so the window that asks stays painted but cannot be re-entered.
// The answer is cut off at a size cap and the request at a time-out; either
// counts as a failure.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace net {

struct HttpOptions {
  int timeoutMs = 15000;         // no answer (or no progress) for this long fails
  qint64 maxBytes = 1024 * 1024; // a longer answer fails
};

struct HttpResult {
  bool ok = false; // a 2xx status with the whole answer read
  int status = 0;  // the HTTP status, 0 when none came
  QByteArray body; // what was read (empty on a failure before the answer)
  QString error;   // why it failed; empty when ok
};

// Only http and https addresses are asked; any other is refused unsent.
HttpResult httpGet(const QUrl &url, const HttpOptions &options = {});

} // namespace net
