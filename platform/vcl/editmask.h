#pragma once
// Delphi edit masks ("!99/99/0000;1;_") as Qt input masks ("00/00/9999;_").
//
// Delphi's mask characters differ from Qt's: a required digit is 0 in
// Delphi and 9 in Qt, an optional digit 9 in Delphi and 0 in Qt; letters
// (L, l), alphanumerics (A, a) and any character (C, c) map to Qt's A, a,
// N, n, X, x. The leading "!" (trim leading blanks) has no Qt counterpart and
// is dropped; the second part (save literals) does not change the input; the
// third gives the blank character. "/" and ":" stand for the date and time
// separators of the format settings, as in Delphi. Literal characters that are special in Qt
// are escaped.

#include <QString>

namespace vcl {

QString QtInputMask(const QString &delphiMask);

} // namespace vcl
