#pragma once
// Passwords and codes kept in CONFIG (section "Sistem"): the system password,
// the passwords named after operations, the constant of the security code
// and the temporary password of new users. Stored values are salted slow
// hashes; a plain value found in an older database is accepted once and
// replaced by its hash.
//
// The password dialog is a prompt of the prompt service (kind Password,
// dialogClass "TFSifreGir", title = the dialog's caption), so tests answer it
// with vcl::ScriptedResponder.

#include <QString>

namespace data {

inline const QString PasswordSection = QStringLiteral("Sistem");
inline const QString SystemPasswordKey = QStringLiteral("Sistem Şifresi");
inline const QString SecurityCodeKey = QStringLiteral("Guvenlik Kodu Sabiti");
inline const QString TemporaryPasswordKey = QStringLiteral("Gecici Kullanici Sifresi");
inline const QString PasswordFreeUsersKey = QStringLiteral("Şifresiz Kullanıcılar");
inline const QString SecurityCodeDialog = QStringLiteral("TFGuvenlikKodu");
inline const QString NoPermissionText = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");

// A salted hash of the text (libsodium's password hash string).
QString HashPassword(const QString &text);
// True when the value is such a hash.
bool IsPasswordHash(const QString &stored);
// The entry against a stored value: a hash is verified, a plain value is
// compared exactly; an empty stored value is matched by an empty entry only.
bool PasswordMatches(const QString &stored, const QString &entry);
// The entry against the setting section/key (default when missing; a plain
// default is stored as its hash). A plain value that matched is written back
// as its hash.
bool CheckStoredPassword(const QString &section, const QString &key, const QString &entry,
                         const QString &defaultValue = {});

// Shows the password dialog with the caption; true when confirmed, with the
// entry in entered. The dialog's results also stay in SifreGirConfirmed and
// SifreGirText.
bool AskPassword(const QString &caption, QString &entered);
inline bool SifreGirConfirmed = false;
inline QString SifreGirText;

// The system password "Sistem Şifresi": true when the confirmed entry
// matches it; otherwise "Bu İşlemi Yapmak İçin Yetkiniz Yok !" and false.
bool AskSystemPassword();
// The password of the key name in "Sistem": an empty or missing one is free
// (no dialog; a missing key is added empty). Otherwise the dialog, titled
// name + " Giriniz", and the stored value read again after it.
bool AskNamedPassword(const QString &name);
// The challenge lock of the report-definition page: a random challenge is
// shown, the answer plus the challenge must give the constant kept in
// "Sistem", "Guvenlik Kodu Sabiti". An empty or non-numeric answer or cancel
// gives false. The box is an input prompt titled "Guvenlik Kodu:" and the
// challenge, shown by the presenter SecurityCodeDialog.
bool AskSecurityCode();

// User passwords (USER.SIFRESI) are kept in upper case, as the log-in and
// the password change type them, and compared exactly: every form that
// stores one stores UserPasswordText of what was typed.
QString UserPasswordText(const QString &typed);

// The temporary password given to new users ("Sistem",
// "Gecici Kullanici Sifresi", delivered as the hash of a three-digit code):
// true when the entry is that password; never for an empty entry.
bool IsTemporaryPassword(const QString &entry);

// Whether the user must have a password of his own: every user but those
// listed (comma list of codes) in "Sistem", "Şifresiz Kullanıcılar" (empty
// by default). A user who must and has none chooses one at sign-in.
bool PasswordRequired(const QString &userCode);

} // namespace data
