/*
 * Handles the inputs besides the serial line: intake of the Karel log and its temporary file,
 * Telesis setting names and view lines, a TCP check server, and a guard against re-entered timer
 * ticks. TakeKarelFiles takes a present temporary file whole and in preference to the log.
 * Otherwise it reads the log from the saved offset up to its last line end; the returned states go
 * into the journal so the next call resumes there. CheckSocket keeps a record per client with an
 * idle timer and a request timer, buffers a partial CheckRequest, and passes each request to the
 * answer callback.
 */
#include "calls/exchangeinputs.h"

#include "calls/callpathsettings.h"
#include "calls/lineintake.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

namespace calls {

// ---- Karel ------------------------------------------------------------------------------

QString KarelLogFileName() { return data::ReadSetting(data::cfg::KarelLogFile); }

QString KarelTempFileName() { return data::ReadSetting(data::cfg::KarelTempFile); }

QString KarelFileState::toText() const {
  return QStringLiteral("%1:%2:%3").arg(device).arg(inode).arg(offset);
}

// Anything other than three colon-separated parts gives the all-zero state; parts that are not
// numbers parse as 0, and a negative offset becomes 0.
KarelFileState KarelFileState::fromText(const QString &text) {
  const QStringList parts = text.trimmed().split(QLatin1Char(':'));
  KarelFileState state;
  if (parts.size() == 3) {
    state.device = parts[0].toULongLong();
    state.inode = parts[1].toULongLong();
    state.offset = qMax(qint64(0), parts[2].toLongLong());
  }
  return state;
}

std::optional<KarelFileState> KarelFileOf(const QString &name) {
  struct stat st {};
  // stat supplies the device and inode pair, so a file is recognised by identity rather than by
  // name; only regular files count.
  if (::stat(QFile::encodeName(name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return KarelFileState{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size)};
}

namespace {

QByteArray readKarelFile(const QString &name, qint64 from) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly) || (from > 0 && !file.seek(from)))
    throw vcl::Exception(QStringLiteral("Dosya açılamadı: ") + name + QStringLiteral(" (") +
                         file.errorString() + QLatin1Char(')'));
  return file.readAll();
}

} // namespace

KarelTake TakeKarelFiles(const QString &logName, const QString &tempName, const KarelFileState &log,
                         const KarelFileState &takenTemp) {
  KarelTake take;
  take.log = log;
  if (QFileInfo::exists(tempName)) {
    const std::optional<KarelFileState> temp = KarelFileOf(tempName);
    if (!temp)
      throw vcl::Exception(QStringLiteral("Dosya açılamadı: ") + tempName);
    take.temp = temp;
    // A temporary file with the journalled identity and size was taken already. Its text stays
    // empty, and only its state is returned so that it can be deleted.
    if (!(temp->sameFile(takenTemp) && temp->offset == takenTemp.offset)) {
      const QByteArray bytes = readKarelFile(tempName, 0);
      // The offset is the number of bytes actually read, not the size stat reported earlier.
      take.temp->offset = bytes.size();
      take.text = InputDecoder(InputCodePage()).decode(bytes);
    }
    return take;
  }
  const std::optional<KarelFileState> now = KarelFileOf(logName);
  if (!now)
    return take; // the reader program wrote nothing yet
  qint64 from = log.offset;
  // Example: the journal holds offset 500 for inode 7. If the log is now inode 9, or inode 7 with
  // only 300 bytes, reading starts at 0.
  if (!now->sameFile(log) || now->offset < log.offset)
    from = 0; // another log, or one started again
  const QByteArray bytes = readKarelFile(logName, from);
  qsizetype end = bytes.size();
  // Example: the bytes "A\r\nB" give end 3, so "B" stays unread and the offset moves on by 3 only.
  while (end > 0 && bytes.at(end - 1) != '\r' && bytes.at(end - 1) != '\n')
    --end; // a record still being written waits for its line end
  take.log = KarelFileState{now->device, now->inode, from + end};
  take.text = InputDecoder(InputCodePage()).decode(bytes.left(end));
  return take;
}

void DeleteKarelTemp(const QString &tempName) {
  // A missing temporary file counts as deleted and reports success.
  if (QFile::exists(tempName) && !QFile::remove(tempName)) {
    data::SetStatusText(QStringLiteral("TempDosya Silinemedi"), 0);
    throw vcl::Exception(QStringLiteral("Dosya silinemedi: ") + tempName);
  }
  data::SetStatusText(QStringLiteral("TempDosya Silindi"), 0);
}

// ---- Telesis ----------------------------------------------------------------------------

TelesisNames ReadTelesisNames() {
  auto read = [](const data::SettingKey &setting) { return data::ReadSetting(setting).trimmed(); };
  TelesisNames names;
  names.ichat = read(data::cfg::TelesisExtensionField);
  names.dishat = read(data::cfg::TelesisTrunkField);
  names.sure = read(data::cfg::TelesisDurationField);
  names.kontur = read(data::cfg::TelesisPulsesField);
  names.table = read(data::cfg::TelesisTable);
  // The names go into SQL text: only plain identifiers.
  const QStringList all = names.columns() << names.table;
  for (const QString &name : all)
    if (!data::IsPlainIdentifier(name))
      throw vcl::Exception(TelesisSettingsMessage);
  return names;
}

QString TelesisViewLine(const QDateTime &readAt, const QStringList &values) {
  auto field = [](const QString &text) { return vcl::PadRight(text, TelesisFieldWidth); };
  QString line = field(vcl::DateToStr(readAt.date())) + field(vcl::TimeToStr(readAt.time()));
  for (const QString &value : values)
    line += field(value);
  return line + QLatin1Char('\r');
}

// ---- check socket -----------------------------------------------------------------------

QByteArray CheckSocketAnswer(const QByteArray &request, bool portOpen) {
  return request == CheckRequest && portOpen ? QByteArrayLiteral("OK") : QByteArrayLiteral("NO");
}

CheckSocket::CheckSocket(QObject *parent) : QTcpServer(parent) {
  connect(this, &QTcpServer::newConnection, this, &CheckSocket::acceptPending);
}

QList<QHostAddress> CheckSocket::parseHosts(const QString &text) {
  QList<QHostAddress> hosts;
  static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
  for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
    QHostAddress address;
    if (address.setAddress(part))
      hosts << address;
  }
  return hosts;
}

bool CheckSocket::allowed(const QHostAddress &peer) const {
  // When no hosts are set, every peer is answered; an IPv4-mapped IPv6 peer matches its IPv4
  // address.
  if (allowed_.isEmpty())
    return true;
  for (const QHostAddress &host : allowed_)
    if (host.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4))
      return true;
  return false;
}

void CheckSocket::acceptPending() {
  while (QTcpSocket *client = nextPendingConnection()) {
    if (!allowed(client->peerAddress())) {
      client->abort();
      client->deleteLater();
      continue;
    }
    // At the limit the connection idle longest makes room: a flood of held
    // connections never keeps the front office from checking.
    if (clients_.size() >= MaxClients) {
      // lastActive is a running counter, so the smallest value belongs to the client accepted, or
      // last sending CheckRequest, longest ago.
      const auto oldest = std::min_element(
          clients_.cbegin(), clients_.cend(),
          [](const Client &a, const Client &b) { return a.lastActive < b.lastActive; });
      drop(oldest.key());
    }
    serve(client);
  }
}

void CheckSocket::drop(QTcpSocket *socket) {
  clients_.remove(socket);
  socket->abort();
  socket->deleteLater();
}

void CheckSocket::serve(QTcpSocket *client) {
  // Each timer is a child of the socket and is deleted with it; when it fires, it aborts the
  // connection.
  auto timer = [client](int ms) {
    auto *t = new QTimer(client);
    t->setSingleShot(true);
    t->setInterval(ms);
    connect(t, &QTimer::timeout, client, &QTcpSocket::abort);
    return t;
  };
  // operator[] creates the client's entry.
  Client &c = clients_[client];
  c.idle = timer(idleMs_);
  c.request = timer(requestTimeoutMs_);
  c.lastActive = ++activity_;
  connect(client, &QTcpSocket::disconnected, this, [this, client] {
    clients_.remove(client);
    client->deleteLater();
  });
  connect(client, &QTcpSocket::readyRead, this, [this, client] { read(client); });
  c.idle->start();
}

void CheckSocket::read(QTcpSocket *socket) {
  const auto found = clients_.find(socket);
  if (found == clients_.end())
    return;
  Client &c = *found;
  // At most one byte past the limit is read, which is enough to detect an over-long request. The
  // pending prefix is put in front, so a request split across reads is joined again.
  const QByteArray request = c.pending + socket->read(MaxRequest + 1);
  c.pending.clear();
  if (request.isEmpty())
    return;
  if (request.size() > MaxRequest) {
    socket->write(QByteArrayLiteral("NO"));
    socket->disconnectFromHost();
    return;
  }
  // A whole request stops the request timer, restarts the idle timer and marks the client as the
  // most recently active.
  if (request == CheckRequest) {
    c.request->stop();
    c.idle->start();
    c.lastActive = ++activity_;
  } else {
    // Text that is not (yet) the request does not keep the connection:
    // without a whole request soon, it is closed.
    if (!c.request->isActive())
      c.request->start();
    // Example: "Onburo" arriving alone is a prefix and is kept without an answer; "Kontrol"
    // arriving next completes the request.
    if (CheckRequest.startsWith(request)) {
      c.pending = request;
      return;
    }
  }
  // With no callback set, an empty answer is written.
  QByteArray answer;
  try {
    if (answer_)
      answer = answer_(request);
  } catch (...) {
    return; // errors are ignored
  }
  socket->write(answer);
}

// ---- timers -----------------------------------------------------------------------------

void RunTickOnce(bool &running, const std::function<void()> &tick) {
  if (running)
    return;
  // The flag stays set for the whole tick, so a call made during it returns at once.
  running = true;
  vcl::guarded(tick);
  running = false;
}

} // namespace calls
