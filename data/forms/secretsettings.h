#pragma once
// Settings that hold secrets (passwords, codes, account passwords): which
// keys they are, how they are stored (a slow hash where the program only
// compares, sealed where it must read the value back) and the mask shown in
// their place.

#include "data/base/secretcolumns.h"

#include <QString>
#include <QStringList>

namespace data {

enum class SecretKind { None, Hashed, Sealed };

// What is shown instead of a secret value.
inline const QString SecretMask = QStringLiteral("****");

// The kind of a setting: sealed for the FTP account's password, hashed for
// keys named as passwords ("...Şifresi", "...Şifreniz", "Password") and the
// codes the program checks ("Guvenlik Kodu Sabiti", "Rapor Upload Kodu");
// None for every other key (also "Şifresiz Kullanıcılar").
SecretKind SecretSettingKind(const QString &section, const QString &key);
bool IsSecretSetting(const QString &section, const QString &key);
// The stored form of a value of the setting: its hash or its sealed text
// (an empty value, or one already in that form, stays as it is).
QString SecretStoredValue(const QString &section, const QString &key, const QString &value);

} // namespace data
