#pragma once
// The values that describe the signed-in session beside the shared module's
// user fields, the session line of the status bar and the company title.

#include <QString>

#include <functional>

namespace data {

inline QString UserRole;
inline QString AllowedBranches; // comma list of branch codes; empty = all
inline QString BranchFilter = QStringLiteral("1=1");
inline QString BranchId;
inline QString BranchCode;
inline QString BranchName;

// "tr" for an empty code, "TR" and "TURKISH"; else the code as given.
QString NormalizedLanguageCode(const QString &code);
// Sets LanguageCode (normalized), ForeignLanguage and the report folder
// names (RPR, FR3, FRF, with "_" and the lower-case code in a foreign language).
void SetSessionLanguage(const QString &code);

// Rewrites the session line (status panel 1) and the main picture "MainImage".
void ShowLoginStatus();
// The session line ShowLoginStatus writes.
QString LoginStatusText();

// The company title; this program's module leaves it as it is.
void CompanyTitle(QString &text);

// Clears the signed-in user (FSDM's user fields and UserLevel).
void ClearSignedInUser();

// The password change dialog the sign-in opens for a temporary password
// and for the first user. requireNewPassword: an empty new password is
// refused. True when the password was changed. Tests replace the runner.
using PasswordChangeRunner = std::function<bool(bool requireNewPassword)>;
void setPasswordChangeRunner(PasswordChangeRunner runner); // empty restores the default
bool RunPasswordChange(bool requireNewPassword);

} // namespace data
