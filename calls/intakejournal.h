#pragma once
// The intake journal: every piece of text taken from an input (port, Karel
// file or handshake, Telesis rows) is appended here and flushed to disk
// before the intake processes it, so that a call that reached the program is
// never lost to a crash, a power cut or a database that cannot be written.
//
// One file per calendar day, "Giris_yyyyMMdd.jrn" in the journal folder,
// holding the text exactly as the call view received it (UTF-8). A position
// in the journal is one number: the day (counted from 2000-01-01) in the high
// bits and the byte offset in that day's file in the low bits, so positions
// of later days are larger. Positions from NoJournal on are not in any file
// (text the intake took while the journal could not be written).
//
// How far the journal has been processed is a row of the company database
// (table SANTRALGIRIS, one row per workstation), written in the transaction
// that stores a call, so that the stored calls and the position never
// disagree. At start the intake processes what the journal holds past it.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace calls {

class IntakeJournal {
public:
  static constexpr int OffsetBits = 40;
  static constexpr qint64 NoJournal = qint64(1) << 60;

  // Files go into folder (made when missing).
  explicit IntakeJournal(const QString &folder);
  ~IntakeJournal();
  IntakeJournal(const IntakeJournal &) = delete;
  IntakeJournal &operator=(const IntakeJournal &) = delete;

  QString folder() const { return folder_; }

  // Appends the text to today's file and flushes it to disk; returns the
  // position of its first character. Throws vcl::Exception when the text
  // could not be written whole.
  qint64 append(const QString &text);
  // The position after the last text written (of today's file when none).
  qint64 end();

  static qint64 position(const QDate &day, qint64 offset);
  static QDate dayOf(qint64 position);
  static qint64 offsetOf(qint64 position) { return position & ((qint64(1) << OffsetBits) - 1); }
  static QString fileName(const QDate &day);
  static const QDate &firstDay();

  // What the journal holds after a position, file by file in order.
  struct Piece {
    qint64 position; // of the piece's first character
    QString text;
  };
  QList<Piece> after(qint64 position) const;

  // The last line of the journal that begins with prefix (searched from the
  // newest file back), without the prefix; empty when there is none.
  QString lastLineStartingWith(const QString &prefix) const;
  // Whether some line of the journal of the last days equals line.
  bool holdsLine(const QString &line, int days = 3) const;

  // The journal files, oldest first.
  QStringList files() const;

private:
  void openFor(const QDate &day);

  QString folder_;
  QDate day_;
  int fd_ = -1;
  qint64 size_ = 0;
};

// The processed position of this workstation's journal in the company
// database: read (the row is made, at the journal's end, when missing) and
// written by the call path inside the transaction of each line.
struct JournalPosition {
  static inline const QString Table = QStringLiteral("SANTRALGIRIS");
  // The key of this workstation's row (its host name).
  static QString key();
  // Creates the table when missing.
  static void ensureTable(db::Connection &connection);
  // The stored position; when there is none, stores initial and returns it.
  static qint64 read(db::Connection &connection, qint64 initial);
  static void write(db::Connection &connection, qint64 position);
};

} // namespace calls
