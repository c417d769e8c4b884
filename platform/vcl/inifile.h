#pragma once
// INI files with TIniFile's behaviour: sections and keys without regard to
// case, raw values, keys that hold blanks, colons and parentheses, key order
// kept, every write stored on disk at once (within an AppendBatch, once for
// the batch). Written as UTF-8; a file whose bytes are not UTF-8 is read as
// Windows-1254. In names the Turkish i, ı, I and İ count as one letter.
//
// The parsed file stays in memory between calls, shared by the objects of the
// same path in this process (an action log opened for every entry costs no
// parse); it is read again when the file on disk changed (size or time).
//
// A section whose name comes again further down is Windows' way: the first
// one holds the keys (read and written there); the later ones are kept in the
// file as they stand and not read. A file that exists but cannot be read is
// never written: every write fails and says why (lastWriteError()).

#include <QDateTime>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace vcl {

class IniFile {
public:
  struct Data; // the parsed file, shared by every IniFile of the same path

  explicit IniFile(const QString &fileName);

  const QString &FileName() const { return fileName_; }

  QString ReadString(const QString &section, const QString &key, const QString &def = {});
  void WriteString(const QString &section, const QString &key, const QString &value);
  // A value kept letter for letter, blanks at either end included (a padded
  // log line); ReadVerbatim gives it back so, ReadString trimmed.
  void WriteVerbatim(const QString &section, const QString &key, const QString &value);
  QString ReadVerbatim(const QString &section, const QString &key, const QString &def = {});
  // Decimal, "$FF" or "0xFF"; def when missing or not a number.
  int ReadInteger(const QString &section, const QString &key, int def = 0);
  void WriteInteger(const QString &section, const QString &key, int value);
  // Any non-zero number is true; written as "1" / "0".
  bool ReadBool(const QString &section, const QString &key, bool def = false);
  void WriteBool(const QString &section, const QString &key, bool value);
  // With the global decimal separator.
  double ReadFloat(const QString &section, const QString &key, double def = 0);
  void WriteFloat(const QString &section, const QString &key, double value);
  // Key names of a section, in file order.
  QStringList ReadSection(const QString &section);
  // Section names, in file order.
  QStringList ReadSections();
  // "key=value" lines of a section, in file order.
  QStringList ReadSectionValues(const QString &section);
  void EraseSection(const QString &section);
  void DeleteKey(const QString &section, const QString &key);
  bool SectionExists(const QString &section);
  bool ValueExists(const QString &section, const QString &key);

  // Several values stored with one write of the file: all of them or none.
  struct Value {
    QString section, key, value;
  };
  bool WriteValues(const QList<Value> &values);

  // Re-reads the file on the next call.
  void Refresh();
  // False when the last write could not be stored; the reason (with the file's name).
  bool lastWriteOk() const;
  QString lastWriteError() const;
  // Why the existing file could not be read (empty when it was read or is missing).
  QString readError();
  // The mode the file gets at every write (for files that hold secrets);
  // kept for every object of the path in this process.
  void setWriteMode(QFileDevice::Permissions mode);
  // The widest mode the file may have after a write (for files that hold
  // personal data): a new file gets it, an existing one keeps its own mode
  // cut down to it. Kept for every object of the path in this process.
  void setMaxMode(QFileDevice::Permissions mode);

  // While one lives, new keys at the end of the file (a log written line by
  // line) are gathered and appended with one write when the last batch of
  // the path ends; the file is checked for others' changes once, at the
  // batch's first call. Reads in the meantime see the gathered keys; any
  // other write stores the whole file at once, as always.
  class AppendBatch {
  public:
    explicit AppendBatch(const QString &fileName);
    ~AppendBatch();
    AppendBatch(const AppendBatch &) = delete;
    AppendBatch &operator=(const AppendBatch &) = delete;

  private:
    std::shared_ptr<Data> d_;
  };

private:
  void write(const QString &section, const QString &key, const QString &text);

  QString fileName_;
  std::shared_ptr<Data> d_;
};

// An INI file that only grows by new keys at its end (a log written line by
// line), written without keeping the file in memory: what is kept is where
// the file ends, its section names, and the keys that begin with the prefix
// last asked about (the file is read again when that prefix changes or
// another program changed the file). Shared by the objects of the same path
// in this process.
class IniLog {
public:
  struct Data;

  explicit IniLog(const QString &fileName);

  // A file the log creates gets this mode, and an existing one keeps its own
  // mode no wider than this (as IniFile::setMaxMode); held for the path.
  void setMaxMode(QFileDevice::Permissions mode);

  // Whether the file holds the key in any section; the first prefixLength
  // characters of keys are compared as they are written (a time stamp).
  bool keyTaken(const QString &key, qsizetype prefixLength);
  // Appends key=value (the value verbatim) to the section: after the file's
  // last line when the file ends in the first header of that name, or under
  // a new header at the end when it has none. False, with nothing written,
  // when that cannot be done by an append (the section stands earlier in
  // the file, the file is not UTF-8 or cannot be read): IniFile writes it.
  bool append(const QString &section, const QString &key, const QString &value);

  // While one lives, the appended lines wait and are written with one write
  // when the last batch of the path ends; the file is checked for others'
  // changes once, at the batch's first call.
  class Batch {
  public:
    explicit Batch(const QString &fileName);
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

  private:
    std::shared_ptr<Data> d_;
  };

private:
  std::shared_ptr<Data> d_;
};

} // namespace vcl
