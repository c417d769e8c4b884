#include "platform/vcl/inifile.h"

#include "platform/vcl/encoding.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSaveFile>
#include <QSet>

#include <optional>

#include <sys/stat.h>
#include <time.h>

namespace vcl {

namespace {

// Names match without regard to case, and the four Turkish i's (i ı I İ) are
// one letter: equal under Windows' neutral rules or under its Turkish ones.
QString fold(const QString &s) {
  QString out = AnsiUpperCase(s.trimmed());
  out.replace(QChar(0x0130), QLatin1Char('I'));
  return out;
}

// A value must stay on its line.
QString oneLine(const QString &value) {
  QString v = value;
  v.replace(QLatin1String("\r\n"), QLatin1String(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

struct Entry {
  QString key;   // empty for a line kept as it stands (comment, blank)
  QString value; // what a read gives: the text after "=", trimmed
  QString raw;   // the line (no key) or the text after "=" as it stands in the file
  static Entry keyed(const QString &key, const QString &text) {
    return Entry{key, text.trimmed(), text};
  }
  QString line() const { return key.isEmpty() ? raw : key + QLatin1Char('=') + raw; }
};

struct Section {
  QString name;
  bool header = true;    // false for the nameless part before the first section
  bool repeated = false; // a later header of a name met before: kept, not read
  QList<Entry> entries;
  QHash<QString, qsizetype> index; // folded key -> entry

  void reindex() {
    index.clear();
    for (qsizetype i = 0; i < entries.size(); ++i)
      if (!entries[i].key.isEmpty())
        index.insert(fold(entries[i].key), i);
  }
  qsizetype find(const QString &key) const { return index.value(fold(key), -1); }
};

} // namespace

struct IniFile::Data {
  QString fileName;
  QRecursiveMutex mutex;
  QList<Section> sections;
  QHash<QString, qsizetype> sectionIndex; // folded name -> section (headed ones)
  bool loaded = false;
  bool utf8OnDisk = true;
  bool lastWriteOk = true;
  QString lastWriteError;
  QString readError; // the file exists but could not be read
  std::optional<QFileDevice::Permissions> writeMode;
  std::optional<QFileDevice::Permissions> maxMode;
  // The file as last read or written: size, modification time (ns since
  // the epoch) and inode; -1 for a missing file.
  struct FileState {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileState &) const = default;
  };
  FileState known;
  QByteArray raw; // the file's bytes as last read or written
  // An append batch (AppendBatch): the file is checked once, and appended
  // keys wait in pending until the batch ends.
  int batchDepth = 0;
  bool batchChecked = false;
  QByteArray pending;

  static FileState stateOf(const QString &name) {
    struct stat st {};
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
      return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
  }
  void rememberFileState() { known = stateOf(fileName); }
  // Size, time and inode tell most changes. File times are coarse (a few
  // ms), so a file changed within the last seconds is also compared at its
  // head and tail: another program that rewrote it to the same size shows
  // there, and a log written line by line is not read whole at every line.
  bool fileChanged() const {
    const FileState now = stateOf(fileName);
    if (now != known)
      return true;
    if (now.size < 0)
      return false;
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const qint64 nowNs = qint64(clock.tv_sec) * 1000000000 + clock.tv_nsec;
    if (nowNs - now.mtimeNs > qint64(2000) * 1000000)
      return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
      return true;
    constexpr qint64 probe = 4096;
    if (now.size <= 2 * probe)
      return file.readAll() != raw;
    if (file.read(probe) != raw.left(probe))
      return true;
    return !file.seek(now.size - probe) || file.read(probe) != raw.right(probe);
  }
  void ensureLoaded() {
    const bool checked = batchDepth > 0 && batchChecked;
    if (!loaded || (!checked && fileChanged()))
      load();
    if (batchDepth > 0)
      batchChecked = true;
  }
  void reindexSections() {
    sectionIndex.clear();
    for (qsizetype i = 0; i < sections.size(); ++i)
      if (sections[i].header && !sections[i].repeated &&
          !sectionIndex.contains(fold(sections[i].name)))
        sectionIndex.insert(fold(sections[i].name), i);
  }
  Section *findSection(const QString &name) {
    const auto it = sectionIndex.constFind(fold(name));
    return it == sectionIndex.constEnd() ? nullptr : &sections[it.value()];
  }
  void load();
  void save();
  bool appendText(const QString &text);
  bool appendBytes(QByteArray bytes);
  void flushPending();
  // False (with the reason) when the file must not be written.
  bool writable() {
    if (readError.isEmpty())
      return true;
    lastWriteOk = false;
    lastWriteError = readError;
    return false;
  }
  void setValue(const QString &section, const QString &key, const QString &value);
  void applyMode(QFileDevice &file) {
    if (writeMode)
      file.setPermissions(*writeMode);
    else if (maxMode)
      file.setPermissions((QFileInfo::exists(fileName) ? QFile::permissions(fileName) : *maxMode) &
                          *maxMode);
  }
};

void IniFile::Data::load() {
  sections.clear();
  sectionIndex.clear();
  utf8OnDisk = true;
  raw.clear();
  readError.clear();
  QFile file(fileName);
  const bool exists = QFileInfo::exists(fileName);
  if (exists && !file.open(QIODevice::ReadOnly)) {
    readError = QStringLiteral("%1 okunamıyor: %2").arg(fileName, file.errorString());
  } else if (exists) {
    const QByteArray bytes = file.readAll();
    raw = bytes;
    utf8OnDisk = isValidUtf8(bytes);
    QStringList lines = decodeText(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
      lines.removeLast(); // the piece after the final line break
    qsizetype current = -1;
    for (QString &line : lines) {
      if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
      const QString trimmed = line.trimmed();
      if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
        const QString name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
        const bool again = sectionIndex.contains(fold(name));
        sections.append(Section{name, true, again, {}, {}});
        current = sections.size() - 1;
        if (!again)
          sectionIndex.insert(fold(name), current);
        continue;
      }
      if (current < 0) {
        sections.append(Section{QString(), false, false, {}, {}});
        current = 0;
      }
      Section &section = sections[current];
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      if (!section.repeated && eq > 0 && !trimmed.startsWith(QLatin1Char(';')) &&
          !line.left(eq).trimmed().isEmpty()) {
        const Entry e = Entry::keyed(line.left(eq).trimmed(), line.mid(eq + 1));
        const QString k = fold(e.key);
        if (section.index.contains(k))
          continue; // the first of repeated keys is the one read
        section.entries.append(e);
        section.index.insert(k, section.entries.size() - 1);
      } else {
        section.entries.append(Entry{{}, {}, line});
      }
    }
  }
  rememberFileState();
  loaded = true;
}

void IniFile::Data::save() {
  pending.clear(); // what waited to be appended is part of the whole file
  QString text;
  for (const Section &s : sections) {
    if (s.header)
      text += QLatin1Char('[') + s.name + QLatin1String("]\n");
    for (const Entry &e : s.entries)
      text += e.line() + QLatin1Char('\n');
  }
  if (!writable())
    return;
  QSaveFile file(fileName);
  file.setDirectWriteFallback(true);
  const QByteArray bytes = text.toUtf8();
  lastWriteOk = file.open(QIODevice::WriteOnly);
  if (lastWriteOk) {
    applyMode(file);
    lastWriteOk = file.write(bytes) >= 0 && file.commit();
  }
  if (!lastWriteOk) {
    lastWriteError = QStringLiteral("%1 cannot be written: %2").arg(fileName, file.errorString());
    // What is in memory follows the file again at the next call.
    loaded = false;
    return;
  }
  lastWriteError.clear();
  raw = bytes;
  utf8OnDisk = true;
  rememberFileState();
}

// Appends text to the end of the file, on a line of its own; in a batch it
// waits in pending.
bool IniFile::Data::appendText(const QString &text) {
  if (!readError.isEmpty())
    return false;
  QByteArray bytes = text.toUtf8();
  if (batchDepth == 0)
    return appendBytes(bytes);
  if (!pending.isEmpty() && !pending.endsWith('\n')) // the file's own end: appendBytes()
    bytes.prepend('\n');
  pending += bytes;
  return true;
}

bool IniFile::Data::appendBytes(QByteArray bytes) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
    return false;
  applyMode(file);
  if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != QByteArray("\n"))
    bytes.prepend('\n');
  lastWriteOk = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!lastWriteOk) {
    lastWriteError = QStringLiteral("%1 cannot be written: %2").arg(fileName, file.errorString());
    loaded = false;
    return false;
  }
  lastWriteError.clear();
  raw += bytes;
  rememberFileState();
  return lastWriteOk;
}

// The end of a batch: what waited is appended with one write. When another
// program changed the file meanwhile, it is read again at the next call.
void IniFile::Data::flushPending() {
  if (pending.isEmpty())
    return;
  const bool changed = fileChanged();
  if (!appendBytes(std::exchange(pending, {})))
    return;
  if (changed)
    loaded = false;
}

namespace {
// The parsed files of this process, by absolute path.
std::shared_ptr<IniFile::Data> sharedData(const QString &fileName) {
  static QMutex mutex;
  static QHash<QString, std::shared_ptr<IniFile::Data>> cache;
  const QString key = QFileInfo(fileName).absoluteFilePath();
  QMutexLocker lock(&mutex);
  auto &slot = cache[key];
  if (!slot) {
    if (cache.size() > 256) // forget files no object holds any more
      for (auto it = cache.begin(); it != cache.end();)
        it = it.value() && it.value().use_count() == 1 ? cache.erase(it) : std::next(it);
    auto &fresh = cache[key];
    fresh = std::make_shared<IniFile::Data>();
    fresh->fileName = fileName;
    return fresh;
  }
  return slot;
}
} // namespace

IniFile::IniFile(const QString &fileName) : fileName_(fileName), d_(sharedData(fileName)) {}

IniFile::AppendBatch::AppendBatch(const QString &fileName) : d_(sharedData(fileName)) {
  QMutexLocker lock(&d_->mutex);
  if (d_->batchDepth++ == 0)
    d_->batchChecked = false;
}

IniFile::AppendBatch::~AppendBatch() {
  QMutexLocker lock(&d_->mutex);
  if (--d_->batchDepth == 0)
    d_->flushPending();
}

void IniFile::Refresh() {
  QMutexLocker lock(&d_->mutex);
  d_->loaded = false;
}

bool IniFile::lastWriteOk() const {
  QMutexLocker lock(&d_->mutex);
  return d_->lastWriteOk;
}

QString IniFile::lastWriteError() const {
  QMutexLocker lock(&d_->mutex);
  return d_->lastWriteOk ? QString() : d_->lastWriteError;
}

QString IniFile::readError() {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  return d_->readError;
}

void IniFile::setWriteMode(QFileDevice::Permissions mode) {
  QMutexLocker lock(&d_->mutex);
  d_->writeMode = mode;
}

void IniFile::setMaxMode(QFileDevice::Permissions mode) {
  QMutexLocker lock(&d_->mutex);
  d_->maxMode = mode;
}

// Sets a value in memory only.
void IniFile::Data::setValue(const QString &section, const QString &key, const QString &value) {
  const QString k = oneLine(key).trimmed();
  const QString v = oneLine(value).trimmed();
  Section *s = findSection(section);
  if (!s) {
    Section added{oneLine(section).trimmed(), true, false, {Entry::keyed(k, v)}, {}};
    added.reindex();
    sections.append(added);
    reindexSections();
    return;
  }
  const qsizetype i = s->find(k);
  if (i >= 0) {
    s->entries[i] = Entry::keyed(s->entries[i].key, v);
    return;
  }
  s->entries.append(Entry::keyed(k, v));
  s->index.insert(fold(k), s->entries.size() - 1);
}

bool IniFile::WriteValues(const QList<Value> &values) {
  QMutexLocker lock(&d_->mutex);
  Data &d = *d_;
  d.ensureLoaded();
  if (!d.writable())
    return false;
  for (const Value &v : values)
    d.setValue(v.section, v.key, v.value);
  d.save();
  return d.lastWriteOk;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  const Section *s = d_->findSection(section);
  if (!s)
    return def;
  const qsizetype i = s->find(key);
  return i < 0 ? def : s->entries[i].value;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  write(section, key, oneLine(value).trimmed());
}

void IniFile::WriteVerbatim(const QString &section, const QString &key, const QString &value) {
  write(section, key, oneLine(value));
}

QString IniFile::ReadVerbatim(const QString &section, const QString &key, const QString &def) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  const Section *s = d_->findSection(section);
  if (!s)
    return def;
  const qsizetype i = s->find(key);
  return i < 0 ? def : s->entries[i].raw;
}

void IniFile::write(const QString &section, const QString &key, const QString &v) {
  QMutexLocker lock(&d_->mutex);
  Data &d = *d_;
  d.ensureLoaded();
  if (!d.writable())
    return;
  const QString k = oneLine(key).trimmed();
  Section *s = d.findSection(section);
  if (!s) {
    // A new section goes at the end of the file.
    Section added{oneLine(section).trimmed(), true, false, {Entry::keyed(k, v)}, {}};
    added.reindex();
    d.sections.append(added);
    d.reindexSections();
    if (!d.utf8OnDisk || !d.appendText(QLatin1Char('[') + added.name + QLatin1String("]\n") + k +
                                       QLatin1Char('=') + v + QLatin1Char('\n')))
      d.save();
    return;
  }
  const qsizetype i = s->find(k);
  if (i >= 0) {
    if (s->entries[i].raw != v) {
      s->entries[i] = Entry::keyed(s->entries[i].key, v);
      d.save();
    }
    return;
  }
  s->entries.append(Entry::keyed(k, v));
  s->index.insert(fold(k), s->entries.size() - 1);
  // A new key of the last section is appended to the file; anything else rewrites it.
  if (s == &d.sections.last() && d.utf8OnDisk && d.appendText(k + QLatin1Char('=') + v + '\n'))
    return;
  d.save();
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) {
  QString text = ReadString(section, key);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = QLatin1Char('$') + text.mid(2);
  return StrToIntDef(text, def);
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value) {
  WriteString(section, key, QString::number(value));
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double IniFile::ReadFloat(const QString &section, const QString &key, double def) {
  const QString text = ReadString(section, key);
  return text.isEmpty() ? def : StrToFloatDef(text, def);
}

void IniFile::WriteFloat(const QString &section, const QString &key, double value) {
  WriteString(section, key, FloatToStr(value));
}

QStringList IniFile::ReadSection(const QString &section) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  QStringList keys;
  if (const Section *s = d_->findSection(section))
    for (const Entry &e : s->entries)
      if (!e.key.isEmpty())
        keys.append(e.key);
  return keys;
}

QStringList IniFile::ReadSections() {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  QStringList names;
  for (const Section &s : d_->sections)
    if (s.header && !s.repeated)
      names.append(s.name);
  return names;
}

QStringList IniFile::ReadSectionValues(const QString &section) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  QStringList lines;
  if (const Section *s = d_->findSection(section))
    for (const Entry &e : s->entries)
      if (!e.key.isEmpty())
        lines.append(e.key + QLatin1Char('=') + e.value);
  return lines;
}

void IniFile::EraseSection(const QString &section) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  const auto it = d_->sectionIndex.constFind(fold(section));
  if (it == d_->sectionIndex.constEnd() || !d_->writable())
    return;
  d_->sections.removeAt(it.value());
  d_->reindexSections();
  d_->save();
}

void IniFile::DeleteKey(const QString &section, const QString &key) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  Section *s = d_->findSection(section);
  if (!s)
    return;
  const qsizetype i = s->find(key);
  if (i < 0 || !d_->writable())
    return;
  s->entries.removeAt(i);
  s->reindex();
  d_->save();
}

bool IniFile::SectionExists(const QString &section) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  return d_->findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString &section, const QString &key) {
  QMutexLocker lock(&d_->mutex);
  d_->ensureLoaded();
  const Section *s = d_->findSection(section);
  return s && s->find(key) >= 0;
}

// ---- logs: INI files that grow at their end ------------------------------------------

struct IniLog::Data {
  QString fileName;
  QMutex mutex;
  bool scanned = false;
  bool appendable = true; // UTF-8 and readable
  IniFile::Data::FileState known;
  bool endsWithLineBreak = true;
  QSet<QString> sections; // folded names of the headers
  QString lastSection;    // folded name of the last header; its first header when lastIsFirst
  bool lastIsFirst = false;
  QString prefix;               // the prefix of keysWithPrefix
  QSet<QString> keysWithPrefix; // folded
  int batchDepth = 0;
  bool batchChecked = false;
  QByteArray pending;
  std::optional<QFileDevice::Permissions> maxMode;

  // Reads the file line by line: headers, and the keys that begin with prefix.
  void scan() {
    sections.clear();
    keysWithPrefix.clear();
    lastSection.clear();
    lastIsFirst = false;
    endsWithLineBreak = true;
    appendable = true;
    QFile file(fileName);
    if (QFileInfo::exists(fileName)) {
      if (!file.open(QIODevice::ReadOnly)) {
        appendable = false;
      } else {
        const QByteArray keyStart = prefix.toUtf8();
        QByteArray rest;
        while (!file.atEnd()) {
          rest += file.read(64 * 1024);
          qsizetype from = 0;
          for (qsizetype end; (end = rest.indexOf('\n', from)) >= 0; from = end + 1)
            line(QByteArrayView(rest).sliced(from, end - from), keyStart);
          rest.remove(0, from);
        }
        if (!rest.isEmpty()) {
          line(rest, keyStart);
          endsWithLineBreak = false;
        }
      }
    }
    known = IniFile::Data::stateOf(fileName);
    scanned = true;
  }
  void line(QByteArrayView bytes, const QByteArray &keyStart) {
    if (!isValidUtf8(bytes.toByteArray()))
      appendable = false;
    const QByteArrayView trimmed = bytes.trimmed();
    if (trimmed.startsWith('[') && trimmed.contains(']')) {
      const QString name = fold(QString::fromUtf8(trimmed.sliced(1, trimmed.indexOf(']') - 1)));
      lastIsFirst = !sections.contains(name);
      lastSection = name;
      sections.insert(name);
      return;
    }
    const qsizetype eq = bytes.indexOf('=');
    if (!keyStart.isEmpty() && eq > 0 && trimmed.startsWith(keyStart))
      keysWithPrefix.insert(fold(QString::fromUtf8(bytes.first(eq))));
  }
  // Read again when another program changed the file (in a batch: checked once).
  void follow() {
    if (batchDepth > 0 && batchChecked)
      return;
    if (batchDepth > 0)
      batchChecked = true;
    if (!scanned || IniFile::Data::stateOf(fileName) != known)
      scan();
  }
  bool write(QByteArray bytes) {
    QFile file(fileName);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
      return false;
    if (maxMode)
      file.setPermissions((existed ? file.permissions() : *maxMode) & *maxMode);
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    known = IniFile::Data::stateOf(fileName);
    return ok;
  }
  void flushPending() {
    if (pending.isEmpty())
      return;
    const bool changed = IniFile::Data::stateOf(fileName) != known;
    write(std::exchange(pending, {}));
    if (changed)
      scanned = false; // another program wrote meanwhile
  }
};

namespace {
std::shared_ptr<IniLog::Data> sharedLog(const QString &fileName) {
  static QMutex mutex;
  static QHash<QString, std::shared_ptr<IniLog::Data>> logs;
  const QString key = QFileInfo(fileName).absoluteFilePath();
  QMutexLocker lock(&mutex);
  auto it = logs.find(key);
  if (it == logs.end()) {
    if (logs.size() >= 64) // files of other days: forget those no object holds
      for (auto old = logs.begin(); old != logs.end();)
        old = old.value().use_count() == 1 ? logs.erase(old) : std::next(old);
    it = logs.insert(key, std::make_shared<IniLog::Data>());
    it.value()->fileName = fileName;
  }
  return it.value();
}
} // namespace

IniLog::IniLog(const QString &fileName) : d_(sharedLog(fileName)) {}

void IniLog::setMaxMode(QFileDevice::Permissions mode) {
  QMutexLocker lock(&d_->mutex);
  d_->maxMode = mode;
}

bool IniLog::keyTaken(const QString &key, qsizetype prefixLength) {
  QMutexLocker lock(&d_->mutex);
  const QString k = oneLine(key).trimmed();
  const QString prefix = k.left(prefixLength);
  if (prefix != d_->prefix) {
    d_->prefix = prefix;
    d_->scanned = false;
  }
  d_->follow();
  return d_->keysWithPrefix.contains(fold(k));
}

bool IniLog::append(const QString &section, const QString &key, const QString &value) {
  QMutexLocker lock(&d_->mutex);
  Data &d = *d_;
  d.follow();
  if (!d.appendable)
    return false;
  const QString name = oneLine(section).trimmed(), k = oneLine(key).trimmed();
  const QString folded = fold(name);
  QString text;
  if (d.lastSection == folded && d.lastIsFirst) {
    text = k + QLatin1Char('=') + oneLine(value) + QLatin1Char('\n');
  } else if (!d.sections.contains(folded)) {
    text = QLatin1Char('[') + name + QLatin1String("]\n") + k + QLatin1Char('=') + oneLine(value) +
           QLatin1Char('\n');
    d.sections.insert(folded);
    d.lastSection = folded;
    d.lastIsFirst = true;
  } else {
    return false;
  }
  QByteArray bytes = text.toUtf8();
  if (!std::exchange(d.endsWithLineBreak, true))
    bytes.prepend('\n');
  if (!d.prefix.isEmpty() && k.startsWith(d.prefix))
    d.keysWithPrefix.insert(fold(k));
  if (d.batchDepth > 0) {
    d.pending += bytes;
    return true;
  }
  if (d.write(bytes))
    return true;
  d.scanned = false;
  return false;
}

IniLog::Batch::Batch(const QString &fileName) : d_(sharedLog(fileName)) {
  QMutexLocker lock(&d_->mutex);
  if (d_->batchDepth++ == 0)
    d_->batchChecked = false;
}

IniLog::Batch::~Batch() {
  QMutexLocker lock(&d_->mutex);
  if (--d_->batchDepth == 0)
    d_->flushPending();
}

} // namespace vcl
