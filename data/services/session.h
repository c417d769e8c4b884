#pragma once
// The values that describe the signed-in session beside the shared module's
// user fields, the session line of the status bar, the company title and
// the access row of the signed-in user.

#include <QString>

namespace data {

inline QString UserRole;
inline QString AllowedBranches; // comma list of branch codes; empty = all
inline QString BranchFilter = QStringLiteral("1=1");
inline QString BranchId;
inline QString BranchCode;
inline QString BranchName;

// "tr" for an empty code, "TR" and "TURKISH"; else the code as given.
QString NormalizedLanguageCode(const QString &code);
// A language code that may name folders: after NormalizedLanguageCode, one
// to three ASCII letters (the width of LANGCODE). Codes from the user table
// or the language list that are not are refused.
bool IsPlainLanguageCode(const QString &code);
// Sets LanguageCode (normalized), ForeignLanguage and the report folder
// names (RPR, FR3, FRF, with "_" and the lower-case code in a foreign
// language). A code that is not plain raises vcl::Exception and changes
// nothing.
void SetSessionLanguage(const QString &code);

// Rewrites the session line (status panel 1) and the main picture "MainImage".
void ShowLoginStatus();
// The session line ShowLoginStatus writes.
QString LoginStatusText();

// The company title; this program's module leaves it as it is.
void CompanyTitle(QString &text);

// The signed-in user's row of ERISIM (server engine only): today's date,
// the time, the branch and the status given, while "Sistem" / "Erisimleri
// izle" is on. Errors are reported, never raised.
void TrackAccess(const QString &status);

// Clears the signed-in user (FSDM's user fields and UserLevel).
void ClearSignedInUser();

} // namespace data
