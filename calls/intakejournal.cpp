/*
 * Appends intake text to one file per day through a raw descriptor opened for appending, forcing
 * each write to disk, and reads the files back by packed positions. A position is the day count
 * since firstDay shifted left by OffsetBits, OR-ed with the byte offset in that day's file. append
 * and end reopen for the current date, so a day change moves writing to a new file and size_
 * follows the open file's length. files, after and the line searches take only names with a valid
 * date, sorted by name, which is date order. JournalPosition keeps one row per host name with a
 * file name and an offset, converted to and from positions.
 */
#include "calls/intakejournal.h"

#include "platform/db/connection.h"
#include "platform/vcl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace calls {

namespace {

const QString filePrefix = QStringLiteral("Giris_");
const QString fileSuffix = QStringLiteral(".jrn");

// Takes the eight characters after the prefix; a name without a readable yyyyMMdd gives an invalid
// date, which files() uses to drop it.
QDate dayOfFile(const QString &name) {
  return QDate::fromString(name.mid(filePrefix.size(), 8), QStringLiteral("yyyyMMdd"));
}

// An open or seek failure gives an empty result, so after() treats that file as holding nothing.
QByteArray readFrom(const QString &path, qint64 offset) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || (offset > 0 && !file.seek(offset)))
    return {};
  return file.readAll();
}

} // namespace

IntakeJournal::IntakeJournal(const QString &folder) : folder_(folder) { QDir().mkpath(folder_); }

IntakeJournal::~IntakeJournal() {
  if (fd_ >= 0)
    ::close(fd_);
}

const QDate &IntakeJournal::firstDay() {
  static const QDate day(2000, 1, 1);
  return day;
}

qint64 IntakeJournal::position(const QDate &day, qint64 offset) {
  // Example: 2000-01-03 with offset 5 gives (2 << 40) | 5 = 2199023255557. Days before firstDay
  // count as day 0, and the offset must stay below 2^40 or it runs into the day bits.
  return (qMax(qint64(0), firstDay().daysTo(day)) << OffsetBits) | offset;
}

QDate IntakeJournal::dayOf(qint64 position) { return firstDay().addDays(position >> OffsetBits); }

QString IntakeJournal::fileName(const QDate &day) {
  return filePrefix + day.toString(QStringLiteral("yyyyMMdd")) + fileSuffix;
}

void IntakeJournal::openFor(const QDate &day) {
  // An already open descriptor for the same day is reused; only a new day closes and reopens.
  if (fd_ >= 0 && day == day_)
    return;
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  const QByteArray path = QFile::encodeName(QDir(folder_).filePath(fileName(day)));
  // O_APPEND puts every write at the file's current end, and O_CREAT starts a new day's file
  // empty.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
  if (fd < 0)
    throw vcl::Exception(QStringLiteral("Giriş günlüğü açılamadı: ") +
                         QString::fromLocal8Bit(path) + QStringLiteral(" (") +
                         QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char(')'));
  fd_ = fd;
  day_ = day;
  // The existing length is the offset where the next text will start; a failed lseek counts as
  // zero.
  size_ = ::lseek(fd_, 0, SEEK_END);
  if (size_ < 0)
    size_ = 0;
}

qint64 IntakeJournal::append(const QString &text) {
  openFor(QDate::currentDate());
  const QByteArray bytes = text.toUtf8();
  // The offset before the write becomes the returned position of the text's first character.
  const qint64 start = size_;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
    // A write interrupted by a signal is simply tried again without counting any bytes.
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      const QString reason = QString::fromLocal8Bit(std::strerror(errno));
      // Whatever part was written is cut off again: the file ends on whole text.
      if (done > 0 && ::ftruncate(fd_, start) != 0) {
        // the next append follows the part; the intake reads both again
      }
      // The length is read again after the truncation, so the next position agrees with the file
      // whether or not the cut succeeded.
      size_ = ::lseek(fd_, 0, SEEK_END);
      throw vcl::Exception(QStringLiteral("Giriş günlüğüne yazılamadı: ") + reason);
    }
    done += n;
  }
  // Only after the data reaches the disk is the text counted as written and its position returned.
  if (::fdatasync(fd_) != 0)
    throw vcl::Exception(QStringLiteral("Giriş günlüğü diske yazılamadı: ") +
                         QString::fromLocal8Bit(std::strerror(errno)));
  size_ = start + bytes.size();
  return position(day_, start);
}

qint64 IntakeJournal::end() {
  openFor(QDate::currentDate());
  return position(day_, size_);
}

QStringList IntakeJournal::files() const {
  QStringList names = QDir(folder_).entryList({filePrefix + QStringLiteral("*") + fileSuffix},
                                              QDir::Files, QDir::Name);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString &n) { return !dayOfFile(n).isValid(); }),
              names.end());
  return names;
}

QList<IntakeJournal::Piece> IntakeJournal::after(qint64 from) const {
  QList<Piece> pieces;
  const QDate fromDay = dayOf(from);
  for (const QString &name : files()) {
    const QDate day = dayOfFile(name);
    if (day < fromDay)
      continue;
    // The file of the starting day is read from the stored offset, later files from their start,
    // and earlier files are skipped.
    const qint64 offset = day == fromDay ? offsetOf(from) : 0;
    const QByteArray bytes = readFrom(QDir(folder_).filePath(name), offset);
    if (!bytes.isEmpty())
      pieces.append(Piece{position(day, offset), QString::fromUtf8(bytes)});
  }
  return pieces;
}

QString IntakeJournal::lastLineStartingWith(const QString &prefix) const {
  const QStringList names = files();
  static const QRegularExpression lineEnds(QStringLiteral("[\r\n]"));
  // Files are searched newest first, and the lines of each file last first, so the most recent
  // match wins.
  for (auto it = names.crbegin(); it != names.crend(); ++it) {
    const QStringList lines =
        QString::fromUtf8(readFrom(QDir(folder_).filePath(*it), 0)).split(lineEnds);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
      if (line->startsWith(prefix))
        return line->mid(prefix.size());
  }
  return {};
}

bool IntakeJournal::holdsLine(const QString &wanted, int days) const {
  const QStringList names = files();
  static const QRegularExpression lineEnds(QStringLiteral("[\r\n]"));
  int seen = 0;
  // days counts journal files, not calendar days: with days = 3 the three newest files are
  // searched, however far apart their dates are.
  for (auto it = names.crbegin(); it != names.crend() && seen < days; ++it, ++seen) {
    const QStringList lines =
        QString::fromUtf8(readFrom(QDir(folder_).filePath(*it), 0)).split(lineEnds);
    if (lines.contains(wanted))
      return true;
  }
  return false;
}

// ---- position in the company database ---------------------------------------------------

QString JournalPosition::key() { return QSysInfo::machineHostName().left(100); }

void JournalPosition::ensureTable(db::Connection &connection) {
  // A table that has no columns is taken as missing.
  if (!connection.columns(Table).isEmpty())
    return;
  connection.exec(QStringLiteral("CREATE TABLE ") + Table +
                  QStringLiteral(" (KAYNAK NVARCHAR(100) NOT NULL PRIMARY KEY, DOSYA "
                                 "NVARCHAR(50), KONUM FLOAT)"));
}

qint64 JournalPosition::read(db::Connection &connection, qint64 initial) {
  ensureTable(connection);
  QSqlQuery q = connection.exec(QStringLiteral("SELECT DOSYA, KONUM FROM ") + Table +
                                    QStringLiteral(" WHERE KAYNAK=?"),
                                {key()});
  if (q.next()) {
    const QDate day = dayOfFile(q.value(0).toString());
    // KONUM is a FLOAT column; a double holds whole numbers exactly up to 2^53, so any offset
    // below 2^40 comes back unchanged.
    const qint64 offset = qint64(q.value(1).toDouble());
    if (day.isValid() && offset >= 0)
      return IntakeJournal::position(day, offset);
  }
  // A missing or unreadable row is deleted and written again with initial, so read always leaves
  // exactly one row for this host.
  q.finish();
  connection.exec(QStringLiteral("DELETE FROM ") + Table + QStringLiteral(" WHERE KAYNAK=?"),
                  {key()});
  connection.exec(QStringLiteral("INSERT INTO ") + Table +
                      QStringLiteral(" (KAYNAK, DOSYA, KONUM) VALUES (?, ?, ?)"),
                  {key(), IntakeJournal::fileName(IntakeJournal::dayOf(initial)),
                   double(IntakeJournal::offsetOf(initial))});
  return initial;
}

void JournalPosition::write(db::Connection &connection, qint64 position) {
  // Updates the row that read() made; it inserts nothing itself.
  connection.exec(QStringLiteral("UPDATE ") + Table +
                      QStringLiteral(" SET DOSYA=?, KONUM=? WHERE KAYNAK=?"),
                  {IntakeJournal::fileName(IntakeJournal::dayOf(position)),
                   double(IntakeJournal::offsetOf(position)), key()});
}

} // namespace calls
