#pragma once
// Settings in table CONFIG, scoped by program name, with an in-memory cache;
// the program's sub-folders; per-form INI files; the form caption list.

#include "data/services/settingkeys.h"

#include <QString>

namespace data {

// A setting of the table in settingkeys.h: ReadConfig with its default.
QString ReadSetting(const SettingKey &setting);
// True when that setting is "1".
bool SettingOn(const SettingKey &setting);
// A key of a family (its section and default; the key built by the caller).
QString ReadSetting(const SettingKey &family, const QString &key);
// The same per PC (ReadPcConfig).
QString ReadPcSetting(const SettingKey &setting);
bool PcSettingOn(const SettingKey &setting);
// The default itself, for values that hold before anything is read.
QString SettingDefault(const SettingKey &setting);
// A create-once marker: set once its value is no longer "0" (a missing key
// is added as "0"). SetMarker writes "1".
bool MarkerSet(const QString &section, const QString &key);
void SetMarker(const QString &section, const QString &key);
bool MarkerSet(const SettingKey &marker);
void SetMarker(const SettingKey &marker);

// The value of a key for the program (ProgName when none is given). The
// first read of a missing key inserts it with the default. Served from the
// cache while ParameterCacheOn is set; a read that failed is shown, gives the
// default and is not cached. Without the shared module: the default.
QString ReadConfig(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &progName = {});
// Replaces the key's row (delete and insert in one transaction) and drops
// the key from the cache; an error is shown in the information message.
void WriteConfig(const QString &section, const QString &key, const QString &value);
void WriteConfigRow(const QString &section, const QString &key, const QString &value,
                    const QString &progName = {});
// A switch (its default "1") that holds without a database: when the link
// is gone and cannot be made again the default stands (so errors are still
// reported).
bool ReadSwitchDefaultOn(const SettingKey &setting);
// False while "Tasarim" / "Form Tasarimi Aktif" (default "1") is "0": the
// forms then link no designer and run-time design is refused.
bool FormDesignActive();
// The same under the section ComputerName() + "-" + section.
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

// A value of Tnm/<fileName>.Tnm beside the program; an empty section or key
// is "XXX"; an empty or missing value gives the default, written at once. A
// file name that is not a plain name gives the default and touches nothing.
QString ReadTnm(const QString &fileName, const QString &section, const QString &key,
                const QString &defaultValue);
// While FormNameMode is on: the caption appended to Users.Cfg beside the
// program unless listed already (any case).
void RecordFormName(const QString &caption);
// The host name (up to 49 characters, else empty).
QString ComputerName();

// Program sub-folders, created on first request; paths end with a separator.
// AppSubFolder("") is the program folder itself. UserFolder() is Users/ and
// the signed-in user's code below it (Users/ alone without a user or for a
// code that is not a plain file name).
QString AppSubFolder(const QString &name);
QString RprFolder();
QString Fr3Folder();
QString FrfFolder();
QString TsrFolder();
QString RprTsrFolder();
QString LangFolder();
// A form's language notes file, Lng/<form name>.Lng beside the program
// (found without regard to case); empty for a name that is no plain file name.
QString FormLanguageNotesFile(const QString &formName);
QString DbSqlFolder();
QString ExportFolder();
QString UserFolder();
inline QString UserFolderPath; // set by UserFolder()

} // namespace data
