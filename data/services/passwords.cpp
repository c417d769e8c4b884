/*
 * Checks passwords and codes kept in the configuration, stored as libsodium argon2 hash strings.
 * CheckStoredPassword is the common path: it reads the value, or a hashed default, verifies the
 * entry, and replaces a matching plain value with its hash. AskSystemPassword, AskNamedPassword
 * and AskSecurityCode prompt through the prompt service and then call it. The first two show the
 * no-permission message on a refusal. libsodium is initialised once, on first use.
 */
#include "data/services/passwords.h"

#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QRandomGenerator>

#include <sodium.h>

namespace data {

namespace {

// The delivered constant of the security code, kept only as its hash.
const QString deliveredSecurityCodeHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$/617CSrwiURiMbeHxoTK6Q$"
                   "OIUEosBBA1E58b+YpcRt7I8oQGqAPH4MYi6hGC6LAg0");

// The delivered temporary password of new users, kept only as its hash.
const QString deliveredTemporaryPasswordHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$9/7z61bYxclbBVsLh1tZNA$"
                   "+UgAbWLCgzKfrd/m/Tkh4mRBPF4WEW0DU3BlThQV7dM");

bool sodiumReady() {
  // The function-local static runs sodium_init once, and its result is kept, so a failed
  // initialisation is not retried.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void refuse() { ShowInfo(NoPermissionText); }

} // namespace

// Each call uses a fresh random salt, so two hashes of the same text differ. Stored hashes must be
// checked with PasswordMatches, not compared as strings.
QString HashPassword(const QString &text) {
  if (!sodiumReady())
    throw vcl::Exception(QStringLiteral("Şifre kütüphanesi başlatılamadı"));
  const QByteArray utf8 = text.toUtf8();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw vcl::Exception(QStringLiteral("Şifre saklanamadı (bellek yetersiz)"));
  // The hash string is plain ASCII, so the Latin-1 conversion keeps it intact.
  return QString::fromLatin1(hash);
}

bool IsPasswordHash(const QString &stored) {
  return stored.startsWith(QLatin1String("$argon2id$")) ||
         stored.startsWith(QLatin1String("$argon2i$"));
}

bool PasswordMatches(const QString &stored, const QString &entry) {
  // A plain stored value is compared exactly and case-sensitively, so an empty stored value
  // matches only an empty entry.
  if (!IsPasswordHash(stored))
    return stored == entry;
  // If the library cannot start, a stored hash never matches.
  if (!sodiumReady())
    return false;
  const QByteArray hash = stored.toLatin1();
  const QByteArray utf8 = entry.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                  static_cast<unsigned long long>(utf8.size())) == 0;
}

bool CheckStoredPassword(const QString &section, const QString &key, const QString &entry,
                         const QString &defaultValue) {
  // A missing key is added with its default: never a password in clear.
  const QString stored = ReadConfig(section, key,
                                    defaultValue.isEmpty() || IsPasswordHash(defaultValue)
                                        ? defaultValue
                                        : HashPassword(defaultValue));
  if (!PasswordMatches(stored, entry))
    return false;
  // A matching plain value, for example "1234", is rewritten as its hash, so later checks verify
  // the hash. An empty value is never rewritten.
  if (!stored.isEmpty() && !IsPasswordHash(stored))
    WriteConfig(section, key, HashPassword(stored));
  return true;
}

bool AskPassword(const QString &caption, QString &entered) {
  vcl::PromptRequest request;
  request.kind = vcl::PromptKind::Password;
  request.title = caption;
  request.text = caption;
  request.dialogClass = QStringLiteral("TFSifreGir");
  const vcl::PromptReply reply = vcl::prompt(request);
  // The globals are set on every call; a cancel leaves SifreGirText empty.
  SifreGirConfirmed = reply.result == vcl::mrOk;
  SifreGirText = SifreGirConfirmed ? reply.value : QString();
  entered = SifreGirText;
  return SifreGirConfirmed;
}

bool AskSystemPassword() {
  QString entry;
  if (AskPassword(QStringLiteral("Please Enter System Password"), entry) &&
      CheckStoredPassword(PasswordSection, SystemPasswordKey, entry))
    return true;
  // Reached on cancel and on a wrong entry alike.
  refuse();
  return false;
}

bool AskNamedPassword(const QString &name) {
  // A missing or empty password lets the operation through without showing any dialog.
  if (ReadConfig(PasswordSection, name, QString()).isEmpty())
    return true;
  QString entry;
  if (AskPassword(name + Translate(QStringLiteral(" Giriniz")), entry) &&
      CheckStoredPassword(PasswordSection, name, entry))
    return true;
  refuse();
  return false;
}

bool AskSecurityCode() {
  // bounded(99999) gives a challenge from 0 to 99998.
  const qint64 challenge = QRandomGenerator::global()->bounded(99999);
  vcl::PromptRequest request;
  request.kind = vcl::PromptKind::Input;
  request.title = Translate(QStringLiteral("Guvenlik Kodu:")) + QString::number(challenge);
  request.text = Translate(QStringLiteral("Lütfen Karşı Kodu Giriniz"));
  request.dialogClass = SecurityCodeDialog;
  const vcl::PromptReply reply = vcl::prompt(request);
  if (reply.result != vcl::mrOk)
    return false;
  const QString answer = reply.value;
  bool numeric = false;
  const qint64 number = answer.trimmed().toLongLong(&numeric);
  if (!numeric)
    return false;
  // The answer plus the challenge is checked as decimal text: a challenge of 41000 with an answer
  // of 1234 checks "42234".
  return CheckStoredPassword(PasswordSection, SecurityCodeKey, QString::number(number + challenge),
                             deliveredSecurityCodeHash);
}

QString UserPasswordText(const QString &typed) { return typed.toUpper(); }

bool IsTemporaryPassword(const QString &entry) {
  // An empty entry returns false before the configuration is read.
  return !entry.isEmpty() && CheckStoredPassword(PasswordSection, TemporaryPasswordKey, entry,
                                                 deliveredTemporaryPasswordHash);
}

bool PasswordRequired(const QString &userCode) {
  const QString list = ReadSetting(cfg::PasswordFreeUsers);
  // Commas are wrapped around both values so only whole codes match. With the list "AB,CD", the
  // code "A" still needs a password, while "cd" matches case-insensitively and needs none.
  return !(QLatin1Char(',') + list + QLatin1Char(','))
              .contains(QLatin1Char(',') + userCode + QLatin1Char(','), Qt::CaseInsensitive);
}

} // namespace data
