#pragma once
// SQL functions of the program's dialect that SQLite lacks, registered on
// each SQLite connection: the Jet date and time functions and the SQL Server
// functions the translator leaves in place.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace db {

// Registers datevalue, timevalue, now, date(), cdate, int, charindex,
// datediff, dateadd, santral_week, santral_round, object_id, objectproperty,
// santral_add, santral_number, santral_nocase_forms (turkishNocaseForms as a JSON array),
// Turkish upper/lower and LIKE, and the collation TURKISH
// (vcl::compareTextUtf8: case-insensitive, Turkish letters and order; the
// translator adds it to the statements' comparisons).
// Without turkishText the Turkish functions and collation are left out and
// SQLite's own upper, lower and LIKE stay (to measure the rules' cost).
void registerSqliteFunctions(sqlite3 *handle, bool turkishText = true);

// What an index in SQLite's NOCASE order (ASCII case ignored) must be asked
// for to find every text the Turkish rules hold equal to this one: each
// character stands for every character folding as it does ('ç' for 'Ç',
// 'i' for 'I' and 'ı', the Kelvin sign for 'K'). Empty when there would be
// more than turkishNocaseFormLimit forms.
inline constexpr qsizetype turkishNocaseFormLimit = 512;
// Whether a text (without blanks around it) reads as a decimal number:
// sign, digits with a point, an exponent.
bool numberText(QStringView text);
QStringList turkishNocaseForms(const QString &text);
// How many forms turkishNocaseForms gives; turkishNocaseFormLimit + 1 for
// more than the limit.
qsizetype turkishNocaseFormCount(const QString &text);

// Reads a date or date-time text: ISO ("2026-03-05[ 14:30[:00]]", also with
// "T") or day first as the Turkish short date ("5.3.2026", "05/03/26",
// "05-03-2026", optionally followed by a time). Two-digit years below 30 are
// in the 2000s. Empty when the text is not a valid date.
std::optional<QDateTime> parseDateText(const QString &text);
// Reads a time text "h:mm[:ss[.zzz]]", optionally after a date.
std::optional<QTime> parseTimeText(const QString &text);

// The stored form of date-times on SQLite: "YYYY-MM-DD HH:MM:SS"; a time
// alone lies on 30 December 1899.
QString sqliteDateTimeText(const QDateTime &value);

} // namespace db
