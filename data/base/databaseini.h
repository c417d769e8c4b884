#pragma once
// Database.ini beside the program, read anew on every call; the protected
// form of the server password kept in it; the installation's file in the
// Windows folder that tells the local server instance and its settings.
//
// Database.ini ("DataMuh.Ini" for module number 64) is read through
// vcl::IniFile. A key that is missing returns the caller's default and the
// default is written into the file at once; a key that is present but empty
// stays empty and is not rewritten.
//
// The server password ("SQL Server Params", "Numeric Pswd Encrypted") is
// stored as "SBX1:" + base64(nonce + ciphertext), sealed with libsodium's
// crypto_secretbox under the key file "Database.Key" in the program folder
// (made on first use, mode 0600). A value without that prefix (older files)
// is the password itself. An empty password is stored empty.
//
// The local server file "SefroSql.ini" in the Windows folder is written by
// an installation of the standard server instance; without it there is no
// local default server and no preset password:
//   [SQL Server]
//   Client Installed=1            ; a server client is installed
//   Installed Instances=SEFROSQL  ; instance names, separated by commas
//   [SEFROSQL]
//   Password=...                  ; the preset password of the standard instance
//   Host=localhost                ; optional: the host of the default server name
//                                 ; (else the computer name)
//   Port=5432                     ; the instance's PostgreSQL port (any instance section)

#include <QList>
#include <QString>
#include <QStringList>

namespace data {

// Section and key names of Database.ini.
inline const QString IniSectionDatabase = QStringLiteral("Database");
inline const QString IniKeyServerMode = QStringLiteral("SQL Server 2000");
inline const QString IniSectionSqlParams = QStringLiteral("SQL Server Params");
inline const QString IniKeyServerName = QStringLiteral("Server Name");
inline const QString IniKeyPassword = QStringLiteral("Numeric Pswd Encrypted");
inline const QString IniKeyLoginName = QStringLiteral("Login Name");
inline const QString IniKeyDatabaseName = QStringLiteral("Database Name");
inline const QString IniSectionOtel = QStringLiteral("Otel");
inline const QString IniKeyProgramDate =
    QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin");
inline const QString IniKeyDatabaseFile = QStringLiteral("Veri Tabanı Dosyası");
inline const QString IniSectionReportDesign = QStringLiteral("Rapor Tasarim");
inline const QString IniKeyCompanyTitle2 = QStringLiteral("Raporda Standart Unvan2");

// The full path of Database.ini in the program folder (an existing file is
// found without regard to case; a new one gets this spelling).
QString DatabaseIniFileName();

// Why the existing Database.ini cannot be read (the file's name and the
// reason); empty when it was read or does not exist. Such a file is never
// written.
QString DatabaseIniReadError();

// Reads a key; a missing key gives defaultValue and is written with it (a
// default that cannot be written is still returned). Throws vcl::Exception
// when the file exists but cannot be read.
QString ReadDatabaseIni(const QString &section, const QString &key,
                        const QString &defaultValue = {});
// Writes a key at once; throws vcl::Exception (naming the file and the
// reason) when it cannot be stored.
void WriteDatabaseIni(const QString &section, const QString &key, const QString &value);
// Writes several keys with one write of the file: all or none (throws as above).
struct DatabaseIniValue {
  QString section, key, value;
  bool secret = false; // stored protected
};
void WriteDatabaseIniValues(const QList<DatabaseIniValue> &values);

// The same for a secret: stored protected, returned in clear. A missing key
// is written with the protected default; when it cannot be sealed (no key
// file) nothing is written, the default is returned and the user is told
// once.
QString ReadDatabaseIniSecret(const QString &section, const QString &key,
                              const QString &defaultValue = {});
void WriteDatabaseIniSecret(const QString &section, const QString &key, const QString &value);

// A password found in clear in Database.ini ("SQL Server Params", "Numeric
// Pswd Encrypted") is stored sealed; when that cannot be done the user is
// told once and the file is left as it is. Run after a good connect.
void SealClearTextPassword();

// Tightens the mode of a file this user owns to at most mode (the bits of
// others are dropped); nothing for a file of another owner or a missing one.
void TightenFileMode(const QString &path, unsigned mode);
// Mode of the files that hold secrets: owner only; the company database file
// also lets its group read and write.
inline constexpr unsigned SecretFileMode = 0600;
inline constexpr unsigned DatabaseFileMode = 0660;

// The protected form of a secret (empty stays empty); throws vcl::Exception
// when the key file cannot be made or read.
QString ProtectSecret(const QString &plain);
// The secret in clear: a value without the protected prefix is returned as it
// stands; a protected value that does not open under the key file gives an
// empty text.
QString UnprotectSecret(const QString &stored);
bool IsProtectedSecret(const QString &stored);
// The key file beside the program.
QString SecretKeyFileName();

// The installation's local server file in the Windows folder.
QString LocalServerIniFileName();
// "Client Installed" is "1".
bool SqlClientInstalled();
// Fills list with "Installed Instances" (empty when the file or key is
// missing); true when one of the names is exactly "SEFROSQL".
bool ReadInstalledInstances(QStringList &list);

// The standard instance of the local server ("SEFROSQL").
inline const QString StandardInstanceName = QStringLiteral("SEFROSQL");
// The preset password of the standard instance; empty when not installed.
QString StandardInstancePassword();
// "Host" of the standard instance's section; empty when unset.
QString StandardInstanceHost();
// The PostgreSQL port of an instance ("Port" of its section); 0 when unset.
int InstancePortSetting(const QString &instance);

} // namespace data
