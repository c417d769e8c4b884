/*
 * Reads and writes Database.ini through vcl::IniFile, parsing it afresh on each call, and seals
 * secret values with libsodium's crypto_secretbox under a key file kept beside the program. A read
 * of a missing key writes the default back into the file, while every write goes through
 * WriteDatabaseIniValues, which turns all values into their stored form before one write of the
 * file. Once a password is stored, the file is narrowed to owner read and write. The key is read
 * from the key file or created with O_EXCL, so a process that loses the race to create it reads
 * the other's key. A second group of readers takes the instance list, password, host and port from
 * the local server file in the Windows folder.
 */
#include "data/base/databaseini.h"

#include "data/base/globals.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QByteArray>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

// Marks a sealed value; UnprotectSecret returns any text without it unchanged as clear text.
const QString protectedPrefix = QStringLiteral("SBX1:");
const QString localServerSection = QStringLiteral("SQL Server");

// Only the server password key is checked; callers pass secretWritten for any other secret they
// are writing.
bool holdsPassword(vcl::IniFile &ini) {
  return !ini.ReadString(IniSectionSqlParams, IniKeyPassword).isEmpty();
}

// Written with the owner's mode only once the file holds a password.
void guardSecretFile(vcl::IniFile &ini, bool secretWritten) {
  // Both the ini object's write mode and the file on disk are narrowed to owner read and write; a
  // file with no password and no secret being written keeps its mode.
  if (secretWritten || holdsPassword(ini)) {
    ini.setWriteMode(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TightenFileMode(ini.FileName(), SecretFileMode);
  }
}

vcl::IniFile databaseIni() {
  vcl::IniFile ini(DatabaseIniFileName());
  ini.Refresh(); // never trust an earlier parse: another program may have changed it
  // Throwing here keeps every caller from writing over a file that exists but failed to parse.
  const QString error = ini.readError();
  if (!error.isEmpty())
    throw vcl::Exception(error);
  return ini;
}

// Turns a failed write into vcl::Exception carrying the ini's own reason.
void checkWritten(vcl::IniFile &ini) {
  if (!ini.lastWriteOk())
    throw vcl::Exception(ini.lastWriteError());
}

// Tells once per run that a password could not be stored sealed.
void tellNotSealed(const QString &reason) {
  // Static for the whole process: after the first message, later failures pass silently whatever
  // their reason.
  static bool told = false;
  if (told)
    return;
  told = true;
  vcl::showMessage(
      QStringLiteral("Şifre şifreli olarak saklanamadı; bağlantı bellekteki şifre ile kuruluyor.\n"
                     "The password could not be stored sealed; the connection uses the password "
                     "in memory.\n") +
      reason);
}

// Unlike databaseIni, no read error is checked here, so callers just get the readers' defaults.
vcl::IniFile localServerIni() {
  vcl::IniFile ini(LocalServerIniFileName());
  ini.Refresh();
  return ini;
}

// sodium_init may be called repeatedly; only a negative result means the library cannot be used.
void initSodium() {
  if (sodium_init() < 0)
    throw vcl::Exception(QStringLiteral("The encryption library could not be initialised"));
}

// Reads one byte more than a key so that a longer file shows up as the wrong size in secretKey; a
// file that cannot be opened gives an empty array.
QByteArray readKeyFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.read(crypto_secretbox_KEYBYTES + 1);
}

// Creates the key file with fresh random bytes, readable only by this user.
// Another process that made it first wins; its key is read.
QByteArray makeKeyFile(const QString &path) {
  const QByteArray native = QFile::encodeName(path);
  // O_EXCL makes creation atomic, and mode 0600 applies from the moment the file exists, before
  // any key byte is written.
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST)
      return readKeyFile(path);
    return {};
  }
  QByteArray key(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(key.data(), static_cast<size_t>(key.size()));
  const ssize_t written = ::write(fd, key.constData(), static_cast<size_t>(key.size()));
  // fsync makes the key durable before it seals anything; a short write or failed sync removes the
  // file so no truncated key stays behind.
  const bool ok = written == key.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    QFile::remove(path);
    return {};
  }
  return key;
}

// With create false (the unsealing path) a missing or wrong-sized key gives an empty array instead
// of throwing; with create true, a file of the wrong size, such as one byte too long, throws
// rather than being replaced.
QByteArray secretKey(bool create) {
  initSodium();
  const QString path = SecretKeyFileName();
  QByteArray key = readKeyFile(path);
  // An existing but empty or unreadable file is not recreated; it then fails the size check below.
  if (key.isEmpty() && create && !QFile::exists(path))
    key = makeKeyFile(path);
  if (key.size() != static_cast<qsizetype>(crypto_secretbox_KEYBYTES)) {
    if (!create)
      return {};
    throw vcl::Exception(QStringLiteral("The key file %1 cannot be made or read").arg(path));
  }
  return key;
}

} // namespace

// Module number 64 uses its own file name; every other module shares Database.Ini.
QString DatabaseIniFileName() {
  const QString name =
      ModuleNo == 64 ? QStringLiteral("DataMuh.Ini") : QStringLiteral("Database.Ini");
  return vcl::ProgramFilePath(name);
}

// Uses a fresh IniFile and returns the reason instead of throwing, so callers can show it before
// any read or write.
QString DatabaseIniReadError() {
  vcl::IniFile ini(DatabaseIniFileName());
  ini.Refresh();
  return ini.readError();
}

// guardSecretFile runs before the default is written so that a file already holding a password
// stays owner-only after the rewrite.
QString ReadDatabaseIni(const QString &section, const QString &key, const QString &defaultValue) {
  vcl::IniFile ini = databaseIni();
  if (ini.ValueExists(section, key))
    return ini.ReadString(section, key, defaultValue);
  guardSecretFile(ini, false);
  ini.WriteString(section, key, defaultValue); // a read-only file keeps the default in memory
  return defaultValue;
}

void WriteDatabaseIni(const QString &section, const QString &key, const QString &value) {
  WriteDatabaseIniValues({DatabaseIniValue{section, key, value}});
}

void WriteDatabaseIniValues(const QList<DatabaseIniValue> &values) {
  vcl::IniFile ini = databaseIni();
  QList<vcl::IniFile::Value> stored;
  bool secret = false;
  for (const DatabaseIniValue &v : values) {
    // Sealed first: when the key file cannot be made, nothing is written.
    stored.append({v.section, v.key, v.secret ? ProtectSecret(v.value) : v.value});
    // Only a non-empty secret counts, since ProtectSecret stores an empty one as empty text.
    secret = secret || (v.secret && !v.value.isEmpty());
  }
  guardSecretFile(ini, secret);
  ini.WriteValues(stored);
  checkWritten(ini);
}

// A stored value that fails to open returns an empty text, not the default; an empty default seals
// to empty text and is written without tightening the mode.
QString ReadDatabaseIniSecret(const QString &section, const QString &key,
                              const QString &defaultValue) {
  vcl::IniFile ini = databaseIni();
  if (ini.ValueExists(section, key))
    return UnprotectSecret(ini.ReadString(section, key));
  QString sealed;
  // When sealing throws, the default is returned without a write, so this default never reaches
  // the file in clear.
  try {
    sealed = ProtectSecret(defaultValue);
  } catch (const vcl::Exception &e) {
    tellNotSealed(e.message());
    return defaultValue;
  }
  guardSecretFile(ini, !sealed.isEmpty());
  ini.WriteString(section, key, sealed);
  return defaultValue;
}

void WriteDatabaseIniSecret(const QString &section, const QString &key, const QString &value) {
  WriteDatabaseIniValues({DatabaseIniValue{section, key, value, true}});
}

// Empty or already sealed values are left alone, so this can run after every connect without
// rewriting the file; any exception is shown once through tellNotSealed and not rethrown.
void SealClearTextPassword() {
  try {
    vcl::IniFile ini = databaseIni();
    const QString stored = ini.ReadString(IniSectionSqlParams, IniKeyPassword);
    if (stored.isEmpty() || IsProtectedSecret(stored))
      return;
    WriteDatabaseIniSecret(IniSectionSqlParams, IniKeyPassword, stored);
  } catch (const vcl::Exception &e) {
    tellNotSealed(e.message());
  }
}

// Bits can only be removed: with mode 0600 a file at 0644 becomes 0600 (0644 & 0600), while one at
// 0400 stays 0400. A file stat cannot see, or one owned by another user, is skipped.
void TightenFileMode(const QString &path, unsigned mode) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0 || st.st_uid != ::geteuid())
    return;
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
  // st_mode.
  const mode_t current = st.st_mode & 07777;
  const mode_t wanted = current & static_cast<mode_t>(mode);
  if (wanted != current)
    ::chmod(native.constData(), wanted);
}

bool IsProtectedSecret(const QString &stored) { return stored.startsWith(protectedPrefix); }

// The box holds the nonce, then the MAC and ciphertext written by crypto_secretbox_easy; a fresh
// random nonce each call means sealing the same password twice gives different texts.
QString ProtectSecret(const QString &plain) {
  if (plain.isEmpty())
    return {};
  const QByteArray key = secretKey(true);
  const QByteArray message = plain.toUtf8();
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
  auto *nonce = reinterpret_cast<unsigned char *>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char *>(message.constData()),
                        static_cast<unsigned long long>(message.size()), nonce,
                        reinterpret_cast<const unsigned char *>(key.constData()));
  // Base64 is plain ASCII, so the Latin-1 conversion keeps it intact.
  return protectedPrefix + QString::fromLatin1(box.toBase64());
}

QString UnprotectSecret(const QString &stored) {
  if (!IsProtectedSecret(stored))
    return stored;
  // Every failure below (too short, no key, failed authentication) gives an empty text rather than
  // the stored one, so a sealed text is never handed out as a password.
  const QByteArray box = QByteArray::fromBase64(stored.mid(protectedPrefix.size()).toLatin1());
  const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (box.size() < overhead)
    return {};
  QByteArray key;
  try {
    // create false: unsealing never makes a key file, since a new key could not open values sealed
    // under an earlier one.
    key = secretKey(false);
  } catch (const vcl::Exception &) {
    return {};
  }
  if (key.isEmpty())
    return {};
  const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
  QByteArray message(box.size() - overhead, '\0');
  // The ciphertext starts after the nonce and includes the MAC, hence box.size() - NONCEBYTES as
  // its length; the opened message is MACBYTES shorter than that.
  if (crypto_secretbox_open_easy(
          reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
          static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
          reinterpret_cast<const unsigned char *>(key.constData())) != 0)
    return {};
  return QString::fromUtf8(message);
}

QString SecretKeyFileName() { return vcl::ProgramFilePath(QStringLiteral("Database.Key")); }

QString LocalServerIniFileName() {
  // The path is matched against existing files without regard to case.
  const QString path = vcl::WindowsFolder() + QStringLiteral("/SefroSql.ini");
  return vcl::FindFileCaseInsensitive(path);
}

bool SqlClientInstalled() {
  return localServerIni().ReadString(localServerSection, QStringLiteral("Client Installed")) ==
         QStringLiteral("1");
}

// Names are trimmed and empty parts dropped: "SEFROSQL, OTHER,," gives ["SEFROSQL", "OTHER"] and
// true; the match is case-sensitive, so "sefrosql" fills the list but returns false.
bool ReadInstalledInstances(QStringList &list) {
  list.clear();
  const QString value =
      localServerIni().ReadString(localServerSection, QStringLiteral("Installed Instances"));
  for (const QString &part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString name = part.trimmed();
    if (!name.isEmpty())
      list.append(name);
  }
  return list.contains(StandardInstanceName, Qt::CaseSensitive);
}

QString StandardInstancePassword() {
  return localServerIni().ReadString(StandardInstanceName, QStringLiteral("Password"));
}

QString StandardInstanceHost() {
  return localServerIni().ReadString(StandardInstanceName, QStringLiteral("Host")).trimmed();
}

// The instance name is trimmed before it is used as a section; a missing port or one outside
// 1..65535 gives 0.
int InstancePortSetting(const QString &instance) {
  if (instance.trimmed().isEmpty())
    return 0;
  const int port = localServerIni().ReadInteger(instance.trimmed(), QStringLiteral("Port"), 0);
  return port > 0 && port <= 65535 ? port : 0;
}

} // namespace data
