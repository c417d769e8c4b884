#include "platform/vcl/inifile.h"

#include "platform/vcl/encoding.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vcl {

namespace {
// A value must stay on its line.
QString oneLine(const QString &value) {
  QString v = value;
  v.replace(QLatin1String("\r\n"), QLatin1String(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}
} // namespace

IniFile::IniFile(const QString &fileName) : fileName_(fileName) {}

// Names match without regard to case, and the four Turkish i's (i ı I İ) are
// one letter: equal under Windows' neutral rules or under its Turkish ones.
QString IniFile::fold(const QString &s) {
  QString out = AnsiUpperCase(s.trimmed());
  out.replace(QChar(0x0130), QLatin1Char('I'));
  return out;
}

QString IniFile::entryLine(const Entry &e) {
  return e.key.isEmpty() ? e.raw : e.key + QLatin1Char('=') + e.value;
}

void IniFile::Section::reindex() {
  index.clear();
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (!entries[i].key.isEmpty())
      index.insert(fold(entries[i].key), i);
}

void IniFile::rememberFileState() {
  const QFileInfo info(fileName_);
  knownSize_ = info.exists() ? info.size() : -1;
  knownTime_ = info.exists() ? info.fileTime(QFileDevice::FileModificationTime) : QDateTime();
}

bool IniFile::fileChanged() const {
  const QFileInfo info(fileName_);
  const qint64 size = info.exists() ? info.size() : -1;
  return size != knownSize_ ||
         (info.exists() && info.fileTime(QFileDevice::FileModificationTime) != knownTime_);
}

void IniFile::ensureLoaded() {
  if (!loaded_ || fileChanged())
    load();
}

void IniFile::load() {
  sections_.clear();
  sectionIndex_.clear();
  utf8OnDisk_ = true;
  QFile file(fileName_);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    utf8OnDisk_ = isValidUtf8(bytes);
    const QString text = decodeText(bytes);
    Section *current = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
      if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
      const QString trimmed = line.trimmed();
      if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
        const QString name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
        const QString key = fold(name);
        if (sectionIndex_.contains(key)) {
          current = &sections_[sectionIndex_.value(key)]; // a repeated section continues the first
        } else {
          sections_.append(Section{name, {}, {}});
          sectionIndex_.insert(key, sections_.size() - 1);
          current = &sections_.last();
        }
        continue;
      }
      if (!current) {
        sections_.append(Section{QString(), {}, {}});
        current = &sections_.last();
      }
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      Entry e;
      if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !line.left(eq).trimmed().isEmpty()) {
        e.key = line.left(eq).trimmed();
        e.value = line.mid(eq + 1).trimmed();
        const QString k = fold(e.key);
        if (current->index.contains(k))
          continue; // the first of repeated keys is the one read
        current->entries.append(e);
        current->index.insert(k, current->entries.size() - 1);
      } else {
        e.raw = line;
        current->entries.append(e);
      }
    }
    // The split leaves one empty piece after the final line break.
    if (!sections_.isEmpty()) {
      auto &last = sections_.last().entries;
      if (!last.isEmpty() && last.last().key.isEmpty() && last.last().raw.isEmpty())
        last.removeLast();
    }
  }
  rememberFileState();
  loaded_ = true;
}

IniFile::Section *IniFile::findSection(const QString &name) {
  const auto it = sectionIndex_.constFind(fold(name));
  return it == sectionIndex_.constEnd() ? nullptr : &sections_[it.value()];
}

qsizetype IniFile::findEntry(Section &section, const QString &key) const {
  return section.index.value(fold(key), -1);
}

void IniFile::save() {
  QString text;
  for (const Section &s : sections_) {
    if (!s.name.isEmpty() || &s != &sections_.first())
      text += QLatin1Char('[') + s.name + QLatin1String("]\n");
    for (const Entry &e : s.entries)
      text += entryLine(e) + QLatin1Char('\n');
  }
  QSaveFile file(fileName_);
  file.setDirectWriteFallback(true);
  lastWriteOk_ = file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
  utf8OnDisk_ = true;
  rememberFileState();
}

bool IniFile::appendLine(const QString &text) {
  QFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    return false;
  // Keep the new line on its own when the file does not end with a line break.
  QByteArray bytes = text.toUtf8();
  if (file.size() > 0) {
    QFile probe(fileName_);
    if (probe.open(QIODevice::ReadOnly) && probe.seek(file.size() - 1) &&
        probe.read(1) != QByteArray("\n"))
      bytes.prepend('\n');
  }
  lastWriteOk_ = file.write(bytes) == bytes.size();
  file.close();
  rememberFileState();
  return lastWriteOk_;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) {
  ensureLoaded();
  Section *s = findSection(section);
  if (!s)
    return def;
  const qsizetype i = findEntry(*s, key);
  return i < 0 ? def : s->entries[i].value;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  ensureLoaded();
  const QString k = key.trimmed();
  const QString v = oneLine(value).trimmed();
  Section *s = findSection(section);
  const bool isLastSection = s && !sections_.isEmpty() && s == &sections_.last();
  if (!s) {
    sections_.append(Section{section.trimmed(), {}, {}});
    sectionIndex_.insert(fold(section), sections_.size() - 1);
    s = &sections_.last();
    s->entries.append(Entry{k, v, {}});
    s->index.insert(fold(k), 0);
    // A new section goes at the end: append it unless the file must be re-encoded.
    if (!utf8OnDisk_ || !appendLine(QLatin1Char('[') + s->name + QLatin1String("]\n") + k +
                                    QLatin1Char('=') + v + QLatin1Char('\n')))
      save();
    return;
  }
  const qsizetype i = findEntry(*s, k);
  if (i >= 0) {
    if (s->entries[i].value == v && !fileChanged())
      return;
    s->entries[i].value = v;
    save();
    return;
  }
  s->entries.append(Entry{k, v, {}});
  s->index.insert(fold(k), s->entries.size() - 1);
  // A new key of the last section is appended to the file; anything else rewrites it.
  if (isLastSection && utf8OnDisk_ && appendLine(k + QLatin1Char('=') + v + QLatin1Char('\n')))
    return;
  save();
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

QDateTime IniFile::ReadDateTime(const QString &section, const QString &key, const QDateTime &def) {
  const QString text = ReadString(section, key);
  return text.isEmpty() ? def : StrToDateTimeDef(text, def);
}

void IniFile::WriteDateTime(const QString &section, const QString &key, const QDateTime &value) {
  WriteString(section, key, DateTimeToStr(value));
}

QStringList IniFile::ReadSection(const QString &section) {
  ensureLoaded();
  QStringList keys;
  if (Section *s = findSection(section))
    for (const Entry &e : s->entries)
      if (!e.key.isEmpty())
        keys.append(e.key);
  return keys;
}

QStringList IniFile::ReadSections() {
  ensureLoaded();
  QStringList names;
  for (const Section &s : sections_)
    if (!s.name.isEmpty() || &s != &sections_.first())
      names.append(s.name);
  return names;
}

QStringList IniFile::ReadSectionValues(const QString &section) {
  ensureLoaded();
  QStringList lines;
  if (Section *s = findSection(section))
    for (const Entry &e : s->entries)
      if (!e.key.isEmpty())
        lines.append(e.key + QLatin1Char('=') + e.value);
  return lines;
}

void IniFile::EraseSection(const QString &section) {
  ensureLoaded();
  const auto it = sectionIndex_.constFind(fold(section));
  if (it == sectionIndex_.constEnd())
    return;
  const qsizetype at = it.value();
  // The nameless part before the first section has no header to erase.
  if (sections_[at].name.isEmpty() && at == 0 && !section.trimmed().isEmpty())
    return;
  sections_.removeAt(at);
  sectionIndex_.clear();
  for (qsizetype i = 0; i < sections_.size(); ++i)
    if (!sections_[i].name.isEmpty() || i != 0)
      sectionIndex_.insert(fold(sections_[i].name), i);
  save();
}

void IniFile::DeleteKey(const QString &section, const QString &key) {
  ensureLoaded();
  Section *s = findSection(section);
  if (!s)
    return;
  const qsizetype i = findEntry(*s, key);
  if (i < 0)
    return;
  s->entries.removeAt(i);
  s->reindex();
  save();
}

bool IniFile::SectionExists(const QString &section) {
  ensureLoaded();
  return findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString &section, const QString &key) {
  ensureLoaded();
  Section *s = findSection(section);
  return s && findEntry(*s, key) >= 0;
}

} // namespace vcl
