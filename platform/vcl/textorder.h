#pragma once
// The program's one order of texts and cell values: the Turkish alphabet with
// case ignored by the Turkish pairs (I/ı, İ/i). SQLite's TURKISH collation
// runs on compareTextUtf8, and everything the program sorts, groups or
// compares in memory runs on compareText or compareCellValues, so that a
// list ordered in memory reads as the database's ORDER BY gives it.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace vcl {

// Turkish case folding: I to ı, İ to i, any other letter to its lower case.
// Texts that fold equal compare equal under the Turkish rules of both engines.
char32_t turkishFoldChar(char32_t c);
QString turkishFold(const QString &text);

// -1, 0 or 1: the texts in the Turkish alphabet's order (Ç after C, Ğ after
// G, I (ı) before İ (i), Ö after O, Ş after S, Ü after U), case ignored;
// digits and signs before letters, other characters by code point after.
int compareText(QStringView a, QStringView b);
// The same order over UTF-8 bytes (the collation of the SQLite connections).
int compareTextUtf8(const char *a, qsizetype lenA, const char *b, qsizetype lenB);
inline bool textLess(const QString &a, const QString &b) { return compareText(a, b) < 0; }
// Sorts a list of texts in that order (equal texts keep their order).
void sortTexts(QStringList &texts);

// -1, 0 or 1: two cell values as the databases order them. NULL first;
// numbers (and texts that read as numbers beside a number) by value; dates
// and times by value; anything else as text by compareText. Case-sensitive,
// texts the order holds equal are told apart by their characters.
int compareCellValues(const QVariant &a, const QVariant &b,
                      Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace vcl
