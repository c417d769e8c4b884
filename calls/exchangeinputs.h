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
#include <optional>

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

// How far a file of the reader program was taken: its identity (device
// and inode) and the bytes taken. Written into the intake journal after the
// text it took (KarelLogMark, KarelTempMark), so that a restart goes on
// where the journal says.
struct KarelFileState {
  quint64 device = 0, inode = 0;
  qint64 offset = 0;
  QString toText() const;
  static KarelFileState fromText(const QString &text);
  bool sameFile(const KarelFileState &other) const {
    return device == other.device && inode == other.inode;
  }
};
inline const QString KarelLogMark = QStringLiteral(">>>Karel log okundu :");
inline const QString KarelTempMark = QStringLiteral(">>>Karel gecici dosya okundu :");

// The identity and size of a file; nullopt when it does not exist.
std::optional<KarelFileState> KarelFileOf(const QString &name);

// What is new for the intake, decoded with the inputs' code page. A
// temporary file left by an earlier run (the reader's log renamed to it) is
// taken first, whole (temp set), unless its identity and size equal
// takenTemp (its text is in the journal already: it is only deleted).
// Otherwise the log's records after `log`: from its start when the log is
// another file or shorter than before, up to its last line end, so that a
// record written in two halves is taken once, whole. The log is never
// renamed or changed, so a reader that keeps it open loses nothing. Throws
// vcl::Exception when a file cannot be read.
struct KarelTake {
  QString text;
  KarelFileState log;                 // the log's state after the text
  std::optional<KarelFileState> temp; // the temporary file the text came from
};
KarelTake TakeKarelFiles(const QString &logName, const QString &tempName, const KarelFileState &log,
                         const KarelFileState &takenTemp);
// Deletes the temporary file once its text is in the journal (status panel 0
// "TempDosya Silindi", or "TempDosya Silinemedi" and vcl::Exception).
void DeleteKarelTemp(const QString &tempName);

// ---- Telesis ----------------------------------------------------------------------------

inline const QString TelesisSection = QStringLiteral("Telesis");
// Shown when the connection settings (string, table or column names) do not work.
inline const QString TelesisSettingsMessage =
    QStringLiteral("Lütfen Konfig Tablosundan Telesis MDB Connection Stringi Belirleyiniz");
// KNO: NULL unread, 0 read, below 0 claimed by the poll of that number and
// not yet marked read. The journal holds this note and the number after the
// lines of a poll.
inline const QString TelesisReadMark = QStringLiteral(">>>Telesis okundu :");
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
// The start of CheckRequest waits for the rest of it; any other text is a
// request as it stands. Requests are at most MaxRequest bytes (a longer one
// is answered "NO" and its connection closed); a connection is closed when
// it is idle for idleMs() or when, after it sent text that was not
// CheckRequest, no CheckRequest came within requestTimeoutMs(). At most
// MaxClients are served at once and, when hosts are set, only those hosts
// are answered (others are closed at once).
class CheckSocket : public QTcpServer {
  Q_OBJECT
public:
  static constexpr qsizetype MaxRequest = 256;
  static constexpr int DefaultIdleMs = 30000;
  static constexpr int DefaultRequestTimeoutMs = 3000;
  static constexpr int MaxClients = 16;

  explicit CheckSocket(QObject *parent = nullptr);

  // Turns a request into its answer; errors are ignored (nothing is sent).
  void setAnswer(std::function<QByteArray(const QByteArray &)> answer) {
    answer_ = std::move(answer);
  }
  int idleMs() const { return idleMs_; }
  void setIdleMs(int ms) { idleMs_ = ms; }
  int requestTimeoutMs() const { return requestTimeoutMs_; }
  void setRequestTimeoutMs(int ms) { requestTimeoutMs_ = ms; }
  // Hosts answered; empty: any.
  void setAllowedHosts(const QList<QHostAddress> &hosts) { allowed_ = hosts; }
  // The hosts of a setting: addresses separated by commas, semicolons or blanks.
  static QList<QHostAddress> parseHosts(const QString &text);
  int clientCount() const { return static_cast<int>(clients_.size()); }

private:
  struct Client {
    QTimer *idle = nullptr;    // restarted by each CheckRequest
    QTimer *request = nullptr; // running while no CheckRequest followed other text
    QByteArray pending;        // the start of CheckRequest, waiting for the rest
    quint64 lastActive = 0;    // when it last sent CheckRequest (a running count)
  };
  void acceptPending();
  void serve(QTcpSocket *client);
  void read(QTcpSocket *socket);
  void drop(QTcpSocket *socket);
  bool allowed(const QHostAddress &peer) const;

  std::function<QByteArray(const QByteArray &)> answer_;
  QList<QHostAddress> allowed_;
  int idleMs_ = DefaultIdleMs;
  int requestTimeoutMs_ = DefaultRequestTimeoutMs;
  QHash<QTcpSocket *, Client> clients_;
  quint64 activity_ = 0;
};

// ---- timers -----------------------------------------------------------------------------

// Runs one tick unless the previous one is still running (an error shown by
// a tick runs a nested event loop in which the timer fires again). Errors are
// shown by the application's error handler.
void RunTickOnce(bool &running, const std::function<void()> &tick);

} // namespace calls
