#pragma once
// The inputs besides the plain serial line: the log file of the Karel reader
// program, the handshake with a Karel exchange, the database of the Telesis
// program, and the check socket the front-office program asks whether the
// serial line is open. The main window's timers and socket drive them
// (TFMain::TKarelTimer, TFMain::TelesisTimer, TFMain::SSocketClientRead).

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QTcpSocket;
class QTimer;

namespace calls {

// ---- Karel ------------------------------------------------------------------------------

inline const QString KarelSection = QStringLiteral("Karel");
// The byte sent to the exchange at every handshake tick (ACK).
inline const QByteArray KarelHandshakeByte = QByteArray(1, '\x06');

// The reader program's log and the temporary file it is taken over through,
// from section Karel; names are used as they stand (relative to the working
// folder).
QString KarelLogFileName();
QString KarelTempFileName();

// Takes over what the reader program logged since the last call: deletes the
// temporary file, renames the log to it and returns its text. Each record is
// returned once. No log: nothing new, an empty text. Writes the steps into
// status panel 0. Throws vcl::Exception when the temporary file cannot be
// deleted, the log cannot be renamed or the renamed file cannot be read; the
// log then stays where it is for the next call.
QString TakeOverKarelLog(const QString &logName, const QString &tempName);

// ---- Telesis ----------------------------------------------------------------------------

inline const QString TelesisSection = QStringLiteral("Telesis");
// Shown when the connection settings (string, table or column names) do not work.
inline const QString TelesisSettingsMessage =
    QStringLiteral("Lütfen Konfig Tablosundan Telesis MDB Connection Stringi Belirleyiniz");
// KNO of rows taken by a poll and not yet marked read (NULL: unread, 0: read).
constexpr int TelesisClaimed = -1;
// Width of each field of a view line.
constexpr int TelesisFieldWidth = 15;

// The table and the four columns read, from section Telesis.
struct TelesisNames {
  QString table, ichat, dishat, sure, kontur;
  QStringList columns() const { return {ichat, dishat, sure, kontur}; }
};
// Reads them (each inserted with its default when missing). Throws
// vcl::Exception(TelesisSettingsMessage) when one is not a plain identifier.
TelesisNames ReadTelesisNames();

// Today's date and the time of reading, then the four values, each cut or
// padded with blanks to TelesisFieldWidth, then CR.
QString TelesisViewLine(const QDateTime &readAt, const QStringList &values);

// ---- check socket -----------------------------------------------------------------------

inline const QByteArray CheckRequest = QByteArrayLiteral("OnburoKontrol");

// "OK" when the request is exactly CheckRequest and the port is open, "NO" otherwise.
QByteArray CheckSocketAnswer(const QByteArray &request, bool portOpen);

// The check socket: answers each request as it arrives (no line end).
// Requests are at most MaxRequest bytes (a longer one is answered "NO" and
// its connection closed), a connection idle for idleMs() is closed, at most
// MaxClients are served at once and, when hosts are set, only those hosts are
// answered (others are closed at once).
class CheckSocket : public QTcpServer {
  Q_OBJECT
public:
  static constexpr qsizetype MaxRequest = 256;
  static constexpr int DefaultIdleMs = 30000;
  static constexpr int MaxClients = 16;

  explicit CheckSocket(QObject *parent = nullptr);

  // Turns a request into its answer; errors are ignored (nothing is sent).
  void setAnswer(std::function<QByteArray(const QByteArray &)> answer) {
    answer_ = std::move(answer);
  }
  int idleMs() const { return idleMs_; }
  void setIdleMs(int ms) { idleMs_ = ms; }
  // Hosts answered; empty: any.
  void setAllowedHosts(const QList<QHostAddress> &hosts) { allowed_ = hosts; }
  // The hosts of a setting: addresses separated by commas, semicolons or blanks.
  static QList<QHostAddress> parseHosts(const QString &text);
  int clientCount() const { return static_cast<int>(idle_.size()); }

private:
  void acceptPending();
  void serve(QTcpSocket *client);
  bool allowed(const QHostAddress &peer) const;

  std::function<QByteArray(const QByteArray &)> answer_;
  QList<QHostAddress> allowed_;
  int idleMs_ = DefaultIdleMs;
  QHash<QTcpSocket *, QTimer *> idle_;
};

// ---- timers -----------------------------------------------------------------------------

// Runs one tick unless the previous one is still running (an error shown by
// a tick runs a nested event loop in which the timer fires again). Errors are
// shown by the application's error handler.
void RunTickOnce(bool &running, const std::function<void()> &tick);

} // namespace calls
