/*
 * Reads and writes program settings kept as rows of the CONFIG table, keyed by program, section
 * and key compared without regard to ASCII case. ReadConfig looks first in FSDM's SettingsCache,
 * then queries CONFIG through FSDM->qConfig. A missing row is inserted with the default under the
 * CONFIG table lock, and only values the table holds get cached. WriteConfigRow replaces the row
 * with a delete and an insert under the same lock, then drops the cached entry so the next read
 * goes to the table. Typed setting keys, per-computer sections, markers, .Tnm files, the Users.Cfg
 * caption list and the program subfolders build on these.
 */
#include "data/services/config.h"

#include "data/base/globals.h"
#include "data/base/sqltext.h"
#include "data/base/tablelock.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "platform/db/connection.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QSysInfo>

#include <optional>

namespace data {

namespace {

// SQL errors carry their own message text; any other exception falls back to the platform's
// generic message.
QString errorText(const std::exception &e) {
  if (const auto *sqlError = dynamic_cast<const db::SqlError *>(&e))
    return sqlError->message();
  return vcl::exceptionMessage(e);
}

QString programOrDefault(const QString &progName) {
  return progName.isEmpty() ? ProgName : progName;
}

// The cache key: program, section and key, matched without regard to case.
// Folded as configWhere() compares keys (ASCII case only).
QString cacheKey(const QString &section, const QString &key, const QString &progName) {
  // The buffer is sized exactly for the three parts and two spaces. Example: program "Otel",
  // section "Genel", key "Tarih" gives "otel genel tarih".
  const QString &prog = progName.isEmpty() ? ProgName : progName;
  // One allocation: the call path reads dozens of settings a line.
  QString text(prog.size() + section.size() + key.size() + 2, Qt::Uninitialized);
  QChar *out = text.data();
  auto put = [&out](const QString &part) {
    // Only A to Z are lowered, by adding 32; letters outside ASCII, such as Turkish ones, stay as
    // they are.
    for (const QChar c : part)
      *out++ = c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
  };
  put(prog);
  *out++ = QLatin1Char(' ');
  put(section);
  *out++ = QLatin1Char(' ');
  put(key);
  return text;
}

// Example: on computer "PC1", section "Yazici" becomes "PC1-Yazici"; with an over-long host name
// ComputerName is empty and the section becomes "-Yazici".
QString pcSection(const QString &section) { return ComputerName() + QLatin1Char('-') + section; }

QString withSeparator(const QString &folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Names of programs, sections and keys compare ignoring ASCII case only
// (santral_key on both engines): the program writes some keys upper-cased
// letter by letter ("TARIH" for "Tarih"), which the Turkish text rules would
// take for another key.
QString configWhere(const QString &progName, const QString &section, const QString &key) {
  // Each value goes through QuoteSql before it is spliced in; the same text serves the select, the
  // guarded insert and the delete.
  return QStringLiteral(" WHERE santral_key(PROGNAME)=santral_key(") + QuoteSql(progName) +
         QStringLiteral(") AND santral_key(SECTIONSTR)=santral_key(") + QuoteSql(section) +
         QStringLiteral(") AND santral_key(KEYNAME)=santral_key(") + QuoteSql(key) +
         QLatin1Char(')');
}

// Runs the delete and the insert of one write together.
void replaceConfigRow(db::Connection *conn, const QString &deleteSql, const QString &insertSql) {
  // Both statements run inside one WithTableLocked call, so the delete and the insert are one step
  // as far as that lock is concerned.
  WithTableLocked(conn, QStringLiteral("CONFIG"), [&] {
    conn->exec(deleteSql);
    conn->exec(insertSql);
  });
}

// The value of the key's row, when there is one.
std::optional<QString> storedValue(db::Connection *conn, const QString &where) {
  QSqlQuery q = conn->exec(QStringLiteral("SELECT VALUESTR FROM CONFIG") + where);
  // No row gives nullopt, which stays distinct from a row whose value is empty.
  if (!q.next())
    return std::nullopt;
  return q.value(0).toString();
}

// Inserts the default unless another workstation added the key meanwhile;
// gives the value the table holds afterwards.
QString insertIfAbsent(db::Connection *conn, const QString &prog, const QString &section,
                       const QString &key, const QString &defaultValue) {
  const QString where = configWhere(prog, section, key);
  QString value = defaultValue;
  try {
    WithTableLocked(conn, QStringLiteral("CONFIG"), [&] {
      // The row is checked again under the lock, because it may have appeared after the caller's
      // unlocked read found none.
      if (const auto there = storedValue(conn, where)) {
        value = *there;
        return;
      }
      conn->exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                                "VALUES (") +
                 QuoteSql(prog) + QLatin1Char(',') + QuoteSql(section) + QLatin1Char(',') +
                 QuoteSql(key) + QLatin1Char(',') + QuoteSql(defaultValue) + QLatin1Char(')'));
    });
  } catch (const db::SqlError &) {
    // The unique key refused a row another program added without the lock.
    if (const auto there = storedValue(conn, where))
      return *there;
    // With no row to fall back on, the SQL error goes up to ReadConfig, which reports it and
    // returns the default uncached.
    throw;
  }
  return value;
}

} // namespace

QString ReadConfig(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &progName) {
  // Without the data module there is no table and no cache, so the default comes back untouched.
  if (!FSDM)
    return defaultValue;
  QString value;
  // A hit skips the database entirely.
  if (CacheGet(section, key, value, progName))
    return value;

  const QString prog = programOrDefault(progName);
  TDDSet *qConfig = FSDM->qConfig;
  try {
    // The shared dataset is closed before its statement changes; a failure here returns the
    // default without caching it.
    qConfig->close();
    qConfig->setCommandText(QStringLiteral("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG") +
                            configWhere(prog, section, key));
  } catch (const std::exception &e) {
    SetStatusText(errorText(e), 0);
    return defaultValue;
  }

  value = defaultValue;
  bool known = false; // a value the table holds (or now holds): only such values are cached
  try {
    // A dataset reads its table's columns before its statement runs, which
    // needs the connection up.
    if (!FSDM->DB->isOpen())
      FSDM->DB->open();
    qConfig->open();
    // No row for this key: the default is inserted, or the value another workstation stored
    // meanwhile is taken.
    if (qConfig->isEmpty()) {
      try {
        value = insertIfAbsent(FSDM->DB, prog, section, key, defaultValue);
        known = true;
      } catch (const std::exception &e) {
        // If the insert fails, the default is still returned but not cached, so the next read
        // tries the table again.
        SetStatusText(QStringLiteral("Config tablosuna yazilamadi: ") + errorText(e), 0);
      }
    } else {
      value = qConfig->fieldByName(QStringLiteral("VALUESTR"))->asString();
      known = true;
    }
  } catch (const std::exception &e) {
    // A failure to open the connection or the query shows a message box; the value stays the
    // default and known stays false.
    vcl::showMessage(errorText(e));
  }
  if (known)
    CachePut(section, key, value, prog);
  try {
    // The dataset is closed on every path, including after a failed open.
    qConfig->close();
  } catch (const std::exception &) {
    // closing a dataset that failed to open has nothing to undo
  }
  return value;
}

void WriteConfig(const QString &section, const QString &key, const QString &value) {
  // Writes under the current program name, since progName is left empty.
  WriteConfigRow(section, key, value);
}

void WriteConfigRow(const QString &section, const QString &key, const QString &value,
                    const QString &progName) {
  if (!FSDM)
    return;
  const QString prog = programOrDefault(progName);
  try {
    // The delete removes every row its WHERE matches, so duplicate rows of the key end up as one.
    replaceConfigRow(
        FSDM->DB, QStringLiteral("DELETE FROM [CONFIG]") + configWhere(prog, section, key),
        QStringLiteral("INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                       "VALUES (") +
            QuoteSql(prog) + QStringLiteral(" , ") + QuoteSql(section) + QStringLiteral(", ") +
            QuoteSql(key) + QStringLiteral(", ") + QuoteSql(value) + QLatin1Char(')'));
  } catch (const std::exception &e) {
    // A failed write is only shown as information, and the cache entry is still removed below.
    ShowInfo(errorText(e));
  }
  // The entry is removed rather than updated, because CachePut never overwrites; the next
  // ReadConfig reloads what the table holds.
  CacheRemove(section, key, prog);
}

QString SettingDefault(const SettingKey &setting) { return QString::fromUtf8(setting.def); }

QString ReadSetting(const SettingKey &setting) {
  return ReadConfig(QString::fromUtf8(setting.section), QString::fromUtf8(setting.key),
                    SettingDefault(setting));
}

// Only the exact text "1" is on; "true", " 1" or any other value is off.
bool SettingOn(const SettingKey &setting) { return ReadSetting(setting) == QLatin1String("1"); }

QString ReadSetting(const SettingKey &family, const QString &key) {
  return ReadConfig(QString::fromUtf8(family.section), key, SettingDefault(family));
}

QString ReadPcSetting(const SettingKey &setting) {
  return ReadPcConfig(QString::fromUtf8(setting.section), QString::fromUtf8(setting.key),
                      SettingDefault(setting));
}

bool PcSettingOn(const SettingKey &setting) { return ReadPcSetting(setting) == QLatin1String("1"); }

bool MarkerSet(const QString &section, const QString &key) {
  // Any value other than "0", including an empty one, counts as set.
  return ReadConfig(section, key, QStringLiteral("0")) != QLatin1String("0");
}

void SetMarker(const QString &section, const QString &key) {
  WriteConfig(section, key, QStringLiteral("1"));
}

bool MarkerSet(const SettingKey &marker) {
  return MarkerSet(QString::fromUtf8(marker.section), QString::fromUtf8(marker.key));
}

void SetMarker(const SettingKey &marker) {
  SetMarker(QString::fromUtf8(marker.section), QString::fromUtf8(marker.key));
}

bool ReadSwitchDefaultOn(const SettingKey &setting) {
  // If the connection cannot be opened, the switch reads as on without a query; with no FSDM,
  // ReadConfig returns the setting's default.
  if (FSDM && !FSDM->DB->isOpen()) {
    try {
      FSDM->DB->open();
    } catch (const std::exception &) {
      return true;
    }
  }
  return SettingOn(setting);
}

// Unlike SettingOn, anything but "0" counts as on here.
bool FormDesignActive() { return ReadSetting(cfg::FormDesignOn) != QLatin1String("0"); }

QString ReadPcConfig(const QString &section, const QString &key, const QString &defaultValue) {
  return ReadConfig(pcSection(section), key, defaultValue);
}

void WritePcConfig(const QString &section, const QString &key, const QString &value) {
  WriteConfig(pcSection(section), key, value);
}

bool CacheGet(const QString &section, const QString &key, QString &value, const QString &progName) {
  // With ParameterCacheOn off every read goes to the table, although CachePut still fills the
  // cache.
  if (!ParameterCacheOn || !FSDM || !FSDM->SettingsCache)
    return false;
  const auto it = FSDM->SettingsCache->constFind(cacheKey(section, key, progName));
  if (it == FSDM->SettingsCache->constEnd())
    return false;
  value = it.value();
  return true;
}

void CachePut(const QString &section, const QString &key, const QString &value,
              const QString &progName) {
  if (!FSDM)
    return;
  // The cache is made on first use.
  if (!FSDM->SettingsCache)
    FSDM->SettingsCache = std::make_unique<QHash<QString, QString>>();
  const QString k = cacheKey(section, key, progName);
  // An existing entry is kept: the first value cached for a key stays until CacheRemove or
  // CacheClear.
  if (!FSDM->SettingsCache->contains(k))
    FSDM->SettingsCache->insert(k, value);
}

void CacheRemove(const QString &section, const QString &key, const QString &progName) {
  if (FSDM && FSDM->SettingsCache)
    FSDM->SettingsCache->remove(cacheKey(section, key, progName));
}

bool CacheClear() {
  // False when there was no cache to clear.
  if (!FSDM || !FSDM->SettingsCache)
    return false;
  FSDM->SettingsCache->clear();
  return true;
}

QString ReadTnm(const QString &fileName, const QString &section, const QString &key,
                const QString &defaultValue) {
  // An unsafe file name gives the default without touching the disk.
  if (!vcl::IsSafeFileName(fileName + QStringLiteral(".Tnm")))
    return defaultValue;
  // An empty section or key is read and written under "XXX".
  const QString s = section.isEmpty() ? QStringLiteral("XXX") : section;
  const QString k = key.isEmpty() ? QStringLiteral("XXX") : key;
  vcl::IniFile ini(AppSubFolder(QStringLiteral("Tnm")) + fileName + QStringLiteral(".Tnm"));
  const QString value = ini.ReadString(s, k);
  // An empty stored value counts as missing: the default is written into the file and returned.
  if (!value.isEmpty())
    return value;
  ini.WriteString(s, k, defaultValue);
  return defaultValue;
}

void RecordFormName(const QString &caption) {
  // Captions are collected only in form-name mode.
  if (!FormNameMode)
    return;
  const QString path = vcl::ProgramFilePath(QStringLiteral("Users.Cfg"));
  QStringList lines;
  if (QFileInfo::exists(path)) {
    // A trailing CR is dropped from each line, so files with CRLF and LF endings compare alike.
    lines = vcl::readTextFile(path).split(QLatin1Char('\n'));
    for (QString &line : lines)
      if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
  }
  // Captions compare as the rights checks compare them (Turkish letters folded).
  const QString wanted = CaptionKey(caption);
  for (const QString &line : std::as_const(lines))
    if (CaptionKey(line) == wanted)
      return;
  QFile file(path);
  if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
    return;
  // A newline goes first when the file's last line has no ending, so the caption starts its own
  // line; a file ending in a newline gives an empty last element and none is added.
  if (file.size() > 0 && !lines.isEmpty() && !lines.last().isEmpty())
    file.write("\n");
  file.write((caption + QLatin1Char('\n')).toUtf8());
}

QString ComputerName() {
  // A buffer of 50 characters holds a name of up to 49.
  const QString name = QSysInfo::machineHostName();
  // A name of 50 characters or more gives an empty name rather than a cut one.
  return name.size() < 50 ? name : QString();
}

QString AppSubFolder(const QString &name) {
  // An empty name gives the program folder itself.
  if (name.isEmpty())
    return withSeparator(vcl::ProgramFolder());
  return withSeparator(vcl::ProgramSubFolder(name, true));
}

QString RprFolder() { return AppSubFolder(RprFolderName); }
QString Fr3Folder() { return AppSubFolder(Fr3FolderName); }
QString FrfFolder() { return AppSubFolder(FrfFolderName); }
QString TsrFolder() { return AppSubFolder(QStringLiteral("TSR")); }
QString RprTsrFolder() { return AppSubFolder(QStringLiteral("RPRTSR")); }
QString LangFolder() { return AppSubFolder(QStringLiteral("LANG")); }

QString FormLanguageNotesFile(const QString &formName) {
  const QString fileName = formName + QStringLiteral(".Lng");
  // An empty form name, or one that is not a plain file name, gives an empty path.
  if (formName.isEmpty() || !vcl::IsSafeFileName(fileName))
    return {};
  return vcl::ProgramFilePath(QStringLiteral("Lng/") + fileName);
}
QString DbSqlFolder() { return AppSubFolder(QStringLiteral("DBSQL")); }
QString ExportFolder() { return AppSubFolder(QStringLiteral("EXPORT")); }

QString UserFolder() {
  // Every call also stores the result in UserFolderPath, so that global follows the current user
  // code.
  const QString users = AppSubFolder(QStringLiteral("Users"));
  const QString code = FSDM ? FSDM->UserCode : QString();
  // A user code that is not a plain file name stays in the folder Users.
  if (code.isEmpty() || !vcl::IsSafeFileName(code))
    UserFolderPath = users;
  else
    UserFolderPath = AppSubFolder(QStringLiteral("Users/") + code);
  return UserFolderPath;
}

} // namespace data
