#pragma once
// Settings in table CONFIG, scoped by program name, with an in-memory cache;
// the program's sub-folders; per-form INI files; the form caption list.

#include <QString>

namespace data {

QString ReadConfig(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &progName = {});
inline QString ReadConfigValue(const QString &section, const QString &key,
                               const QString &defaultValue, const QString &progName = {}) {
  return ReadConfig(section, key, defaultValue, progName);
}
void WriteConfig(const QString &section, const QString &key, const QString &value);
void WriteConfigRow(const QString &section, const QString &key, const QString &value,
                    const QString &progName = {});
QString ReadPcConfig(const QString &section, const QString &key, const QString &defaultValue);
void WritePcConfig(const QString &section, const QString &key, const QString &value);

// The settings cache: entries per program (ProgName when none is given),
// section and key, matched without regard to case. CacheGet is false while
// ParameterCacheOn is off; CachePut leaves an existing entry unchanged.
bool CacheGet(const QString &section, const QString &key, QString &value,
              const QString &progName = {});
void CachePut(const QString &section, const QString &key, const QString &value,
              const QString &progName = {});
void CacheRemove(const QString &section, const QString &key, const QString &progName = {});
bool CacheClear();

QString ReadTnm(const QString &fileName, const QString &section, const QString &key,
                const QString &defaultValue);
void RecordFormName(const QString &caption);
QString ComputerName();

// Program sub-folders, created on first request; paths end with a separator.
QString AppSubFolder(const QString &name);
QString RprFolder();
QString Fr3Folder();
QString FrfFolder();
QString TsrFolder();
QString RprTsrFolder();
QString LangFolder();
QString DbSqlFolder();
QString ExportFolder();
QString UserFolder();
inline QString UserFolderPath; // set by UserFolder()

} // namespace data
