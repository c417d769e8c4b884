#include "calls/exchangeinputs.h"

#include "calls/callpathsettings.h"
#include "data/messages.h"
#include "data/sqlfunctions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace calls {

// ---- Karel ------------------------------------------------------------------------------

QString KarelLogFileName() {
  return Setting(KarelSection, QStringLiteral("Karelin Yazdığı Log Dosyası Adı"),
                 QStringLiteral("ds200_korvane.log"));
}

QString KarelTempFileName() {
  return Setting(KarelSection, QStringLiteral("Karelden Okunan Temp Dosyası Adı"),
                 QStringLiteral("SntTemp.Tmp"));
}

QString TakeOverKarelLog(const QString &logName, const QString &tempName) {
  // The temporary file holds the previous tick's records, already taken.
  if (QFile::exists(tempName) && !QFile::remove(tempName)) {
    data::SetStatusText(QStringLiteral("TempDosya Silinemedi"), 0);
    throw vcl::Exception(QStringLiteral("Dosya silinemedi: ") + tempName);
  }
  data::SetStatusText(QStringLiteral("TempDosya Silindi"), 0);

  // No log: the reader program wrote nothing since the last take-over.
  if (!QFile::exists(logName))
    return QString();
  // A rename is atomic: what the reader writes from now on goes into a new log.
  if (!QFile::rename(logName, tempName)) {
    data::SetStatusText(QStringLiteral("Karel Dosyası Rename Edilemedi"), 0);
    throw vcl::Exception(QStringLiteral("Dosya taşınamadı: ") + logName + QStringLiteral(" -> ") +
                         tempName);
  }
  data::SetStatusText(QStringLiteral("Karel Dosyası Rename Edildi"), 0);

  QFile temp(tempName);
  if (!temp.open(QIODevice::ReadOnly))
    throw vcl::Exception(QStringLiteral("Dosya açılamadı: ") + tempName + QStringLiteral(" (") +
                         temp.errorString() + QLatin1Char(')'));
  return vcl::decodeText(temp.readAll());
}

// ---- Telesis ----------------------------------------------------------------------------

TelesisNames ReadTelesisNames() {
  auto read = [](const char *key, const char *def) {
    return Setting(TelesisSection, QString::fromUtf8(key), QString::fromUtf8(def)).trimmed();
  };
  TelesisNames names;
  names.ichat = read("Ichat Field", "cport");
  names.dishat = read("Dıshat Field", "xdata");
  names.sure = read("Sure Field", "duration");
  names.kontur = read("Kontur Field", "rpuls");
  names.table = read("Okunacak Bilgi Tablosu", "CDATA");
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
  if (allowed_.isEmpty())
    return true;
  for (const QHostAddress &host : allowed_)
    if (host.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4))
      return true;
  return false;
}

void CheckSocket::acceptPending() {
  while (QTcpSocket *client = nextPendingConnection()) {
    if (idle_.size() >= MaxClients || !allowed(client->peerAddress())) {
      client->abort();
      client->deleteLater();
      continue;
    }
    serve(client);
  }
}

void CheckSocket::serve(QTcpSocket *client) {
  auto *idle = new QTimer(client);
  idle->setSingleShot(true);
  idle->setInterval(idleMs_);
  idle_.insert(client, idle);
  connect(idle, &QTimer::timeout, client, &QTcpSocket::abort);
  connect(client, &QTcpSocket::disconnected, this, [this, client] {
    idle_.remove(client);
    client->deleteLater();
  });
  connect(client, &QTcpSocket::readyRead, this, [this, client, idle] {
    idle->start();
    const QByteArray request = client->read(MaxRequest + 1);
    if (request.size() > MaxRequest) {
      client->write(QByteArrayLiteral("NO"));
      client->disconnectFromHost();
      return;
    }
    QByteArray answer;
    try {
      if (answer_)
        answer = answer_(request);
    } catch (...) {
      return; // errors are ignored
    }
    client->write(answer);
  });
  idle->start();
}

// ---- timers -----------------------------------------------------------------------------

void RunTickOnce(bool &running, const std::function<void()> &tick) {
  if (running)
    return;
  running = true;
  vcl::guarded(tick);
  running = false;
}

} // namespace calls
