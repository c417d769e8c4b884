#pragma once
// Text helpers with Delphi's semantics: 1-based, clamped positions, an empty
// needle is never found, an empty pattern replaces nothing.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstddef>

namespace vcl {

// Up to count characters from the 1-based index; an index below 1 counts as 1,
// past the end (or a negative count) gives "".
QString Copy(const QString &s, qsizetype index, qsizetype count);
// 1-based position of sub in s from the 1-based offset, 0 when absent or sub is empty.
qsizetype Pos(const QString &sub, const QString &s, qsizetype offset = 1);
// Deletes count characters from the 1-based index (clamped like Copy).
void Delete(QString &s, qsizetype index, qsizetype count);
// Inserts sub before the 1-based index (clamped to 1 .. length + 1).
void Insert(const QString &sub, QString &s, qsizetype index);

enum ReplaceFlag : unsigned { rfReplaceAll = 1u << 0, rfIgnoreCase = 1u << 1 };
using ReplaceFlags = unsigned;
// Replaces the first (or every) occurrence; an empty pattern changes nothing.
// rfIgnoreCase compares as AnsiUpperCase does.
QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                      ReplaceFlags flags = 0);

// Strip characters up to and including the blank (controls too).
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);

// ASCII letters only.
QString UpperCase(const QString &s);
QString LowerCase(const QString &s);
// Every letter, one character to one character. Turkish letters follow
// Windows' neutral mapping (as CharUpperBuff does even on a Turkish system):
// i -> I, ı -> I, İ -> i, I -> i; ç ğ ö ş ü fold to Ç Ğ Ö Ş Ü and back.
QString AnsiUpperCase(const QString &s);
QString AnsiLowerCase(const QString &s);
// ASCII-only case-insensitive equality.
bool SameText(const QString &a, const QString &b);
// Equality after AnsiUpperCase.
bool AnsiSameText(const QString &a, const QString &b);
// ASCII-only case-insensitive comparison (<0, 0, >0).
int CompareText(const QString &a, const QString &b);

// The first width characters of s, padded on the right with fill to exactly width.
QString PadRight(const QString &s, int width, QChar fill = QLatin1Char(' '));
// s padded on the left with fill to width; a longer s is returned whole.
QString PadLeft(const QString &s, int width, QChar fill = QLatin1Char(' '));

// The longest text a length, width, precision or digit count may ask for;
// CheckLength throws ERangeError "Invalid length (n)" for a value past it (or
// below 0).
constexpr qint64 MaxTextLength = 10000000;
void CheckLength(qint64 n);

QString IntToStr(qint64 value);
// Upper-case hexadecimal with at least digits digits (CheckLength).
QString IntToHex(qint64 value, qint64 digits);
// s in single quotes, inner quotes doubled.
QString QuotedStr(const QString &s);

// Delphi's Format: %[index:][-][width][.precision]type with the types
// d u x e f g n m p s and %%; width and precision may be "*". Numbers use the
// global format settings. Throws EConvertError on a bad format or argument,
// and CheckLength's error for a width or precision past MaxTextLength.
QString Format(const QString &format, const QVariantList &args);
namespace detail {
template <typename T> QVariant formatArg(const T &value) { return QVariant::fromValue(value); }
inline QVariant formatArg(const char *value) { return QString::fromUtf8(value); }
template <std::size_t N> QVariant formatArg(const char (&value)[N]) {
  return QString::fromUtf8(value);
}
} // namespace detail
template <typename... Args> QString Format(const QString &format, const Args &...args) {
  return Format(format, QVariantList{detail::formatArg(args)...});
}

} // namespace vcl
