#pragma once
// SQL text of the program's statements: quoted literals, engine-aware dates
// and times, the checks on names and statements, and the folded caption
// match of the rights and translation tables.

#include <QDate>
#include <QString>
#include <QTime>

namespace data {

// Literals.
QString QuoteSql(const QString &text);
QString FloatToSql(double value);
QString SqlDate(const QDate &date);
QString SqlTime(const QString &format, const QTime &time);

// True for a plain identifier (a letter or "_", then letters, digits or
// "_"): names from settings or layouts go into SQL text only then.
bool IsPlainIdentifier(const QString &name);
// A table name as the statements write it: a plain identifier between
// brackets (the dialect translation quotes it for the engine, so a name the
// engine reserves, such as USER, stays a name); a bracketed or double-quoted
// name as it is. Anything else is refused (vcl::Exception).
QString QuoteTableName(const QString &name);

// True when the upper-case word SELECT begins at the text's 1st, 2nd or 3rd character.
bool IsSelectText(const QString &sql);

// True when an error message tells that the link to the database is gone (it
// holds "Bağlantı ").
bool IsConnectionLostText(const QString &message);

// The caption as the rights and translations compare it: Turkish letters
// folded to ASCII, upper-cased.
QString CaptionKey(const QString &caption);
// The SQL expression of a text column folded the same way.
QString CaptionFoldSql(const QString &column);
// "<folded column>=<quoted key>": a caption or sentence matched so.
QString CaptionMatchSql(const QString &column, const QString &caption);

} // namespace data
