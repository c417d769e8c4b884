/*
 * Classifies settings keys as secret and turns a value into its stored form. SecretSettingKind
 * decides by the CaptionKey form of the section and key. SecretStoredValue then hashes or seals a
 * non-empty value unless it already has that form, so storing an already stored value again leaves
 * it unchanged.
 */
#include "data/forms/secretsettings.h"

#include "data/base/databaseini.h"
#include "data/forms/ftpupdate.h"
#include "data/services/config.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"

namespace data {

SecretKind SecretSettingKind(const QString &section, const QString &key) {
  // The FTP password is tested first, so it is sealed rather than hashed, whatever its key's
  // wording.
  if (CaptionKey(section) == CaptionKey(FtpSection) &&
      CaptionKey(key) == CaptionKey(FtpPasswordKey))
    return SecretKind::Sealed;
  const QString k = CaptionKey(key).trimmed();
  if (k.endsWith(QLatin1String("SIFRESI")) || k.endsWith(QLatin1String("SIFRENIZ")) ||
      k.endsWith(QLatin1String("SIFRE")) || k.contains(QLatin1String("PASSWORD")) ||
      k.contains(QLatin1String("PSWD")) || k == CaptionKey(SecurityCodeKey) ||
      k == QLatin1String("RAPOR UPLOAD KODU"))
    return SecretKind::Hashed;
  return SecretKind::None;
}

bool IsSecretSetting(const QString &section, const QString &key) {
  return SecretSettingKind(section, key) != SecretKind::None;
}

QString SecretStoredValue(const QString &section, const QString &key, const QString &value) {
  if (value.isEmpty())
    return value;
  switch (SecretSettingKind(section, key)) {
  case SecretKind::Hashed:
    // The IsPasswordHash test keeps a second save from hashing a hash.
    return IsPasswordHash(value) ? value : HashPassword(value);
  case SecretKind::Sealed:
    return IsProtectedSecret(value) ? value : ProtectSecret(value);
  case SecretKind::None:
    break;
  }
  return value;
}

} // namespace data
