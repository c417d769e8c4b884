/*
 * Adds the SQL functions and the TURKISH collation that let the program's SQL Server and Jet style
 * SQL run on a SQLite connection. registerSqliteFunctions installs them on one handle; the
 * case-rule functions and the collation are added only when Turkish text rules are asked for.
 * Every date function reads its input through valueDateTime or parseDateText and writes the result
 * through sqliteDateTimeText, so date-times stay as "yyyy-MM-dd HH:mm:ss[.zzz]" text. NOCASE form
 * expansion uses a class table built once on first use; turkishNocaseFormCount bounds the number
 * of forms before turkishNocaseForms builds them.
 */
#include "platform/db/sqlitefunctions.h"

#include "platform/vcl/textorder.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// Built once and shared; its toUpper and toLower follow the Turkish case rules.
const QLocale &turkish() {
  static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
  return locale;
}

// The byte count is passed so the whole value is read; the text call runs first, so the count is
// that of the UTF-8 form.
QString text(sqlite3_value *v) {
  return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                           sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed on return.
  const QByteArray utf8 = s.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Callers return NULL when any argument is NULL.
bool anyNull(int argc, sqlite3_value **argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
      return true;
  return false;
}

// Day count 0 of stored numbers, and the day that time-only values are placed on.
const QDate &dayZero() {
  static const QDate zero(1899, 12, 30);
  return zero;
}

// A date-time from a stored value: a text, or a day count of the date system.
std::optional<QDateTime> valueDateTime(sqlite3_value *v) {
  const int type = sqlite3_value_type(v);
  // The whole part counts days from day zero and the fraction is the time of day, rounded to the
  // millisecond: 2.25 gives 1900-01-01 06:00:00. floor keeps negative values right: -0.5 gives
  // 1899-12-29 12:00.
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    const double days = sqlite3_value_double(v);
    const double whole = std::floor(days);
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return QDateTime(dayZero().addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(ms);
  }
  // Any other type, blobs included, is read as text.
  return parseDateText(text(v));
}

void mismatch(sqlite3_context *ctx) {
  // The error every date and conversion function gives for a value it cannot read.
  sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
}

void fnDateValue(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  const auto dt = valueDateTime(argv[0]);
  if (!dt)
    return mismatch(ctx);
  // Only the day is kept; the time becomes midnight.
  resultText(ctx, sqliteDateTimeText(QDateTime(dt->date(), QTime(0, 0))));
}

void fnTimeValue(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // Only a time text is accepted, and it is placed on day zero: '14:30' gives '1899-12-30
  // 14:30:00'.
  const auto t = parseTimeText(text(argv[0]));
  if (!t)
    return mismatch(ctx);
  resultText(ctx, sqliteDateTimeText(QDateTime(dayZero(), *t)));
}

void fnCDate(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // A date or day count is tried first; a bare time is then placed on day zero.
  if (const auto dt = valueDateTime(argv[0]))
    return resultText(ctx, sqliteDateTimeText(*dt));
  if (const auto t = parseTimeText(text(argv[0])))
    return resultText(ctx, sqliteDateTimeText(QDateTime(dayZero(), *t)));
  mismatch(ctx);
}

void fnNow(sqlite3_context *ctx, int, sqlite3_value **) {
  const QDateTime now = QDateTime::currentDateTime();
  // Milliseconds are dropped, so the text is always 19 characters.
  resultText(ctx,
             sqliteDateTimeText(QDateTime(
                 now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))));
}

void fnToday(sqlite3_context *ctx, int, sqlite3_value **) {
  // Registered as date() with no arguments: today at midnight.
  resultText(ctx, sqliteDateTimeText(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

// Jet's Int: the whole part of a number; of a date-time, its day.
void fnInt(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  const int type = sqlite3_value_type(argv[0]);
  // Integers come back unchanged; floats are floored, so -1.5 gives -2, not -1.
  if (type == SQLITE_INTEGER)
    return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
  if (type == SQLITE_FLOAT)
    return sqlite3_result_int64(
        ctx, static_cast<sqlite3_int64>(std::floor(sqlite3_value_double(argv[0]))));
  // A text is tried as a number before a date, so '3.7' gives 3; a date text gives its day at
  // midnight.
  const QString s = text(argv[0]);
  bool ok = false;
  const double d = s.toDouble(&ok);
  if (ok)
    return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::floor(d)));
  if (const auto dt = parseDateText(s))
    return resultText(ctx, sqliteDateTimeText(QDateTime(dt->date(), QTime(0, 0))));
  mismatch(ctx);
}

// CHARINDEX(needle, text[, start]): 1-based, 0 when absent, ignoring case.
void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  const QString needle = text(argv[0]);
  const QString hay = text(argv[1]);
  // Starts below 1 count as 1. A start past the end finds nothing and gives 0.
  qsizetype start = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
  if (start < 1)
    start = 1;
  // An empty needle gives 0.
  if (needle.isEmpty())
    return sqlite3_result_int(ctx, 0);
  // Both sides are lower-cased with the Turkish rules before the search: CHARINDEX('B','abcb',3)
  // searches from index 2, finds index 3 and returns 4.
  const qsizetype pos = turkish().toLower(hay).indexOf(turkish().toLower(needle), start - 1);
  sqlite3_result_int64(ctx, pos < 0 ? 0 : pos + 1);
}

void fnUpper(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // Registered only with Turkish text rules; otherwise SQLite's own upper stays in use.
  resultText(ctx, turkish().toUpper(text(argv[0])));
}

void fnLower(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // Registered only with Turkish text rules, like fnUpper.
  resultText(ctx, turkish().toLower(text(argv[0])));
}

// DATEDIFF(unit, a, b): the number of unit boundaries from a to b.
void fnDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // The unit is matched without regard to case, unlike in fnDateAdd.
  const QString unit = text(argv[0]).toLower();
  const auto a = valueDateTime(argv[1]);
  const auto b = valueDateTime(argv[2]);
  if (!a || !b)
    return mismatch(ctx);
  // Each count adds the difference of its own field to the larger count, so it counts crossed
  // boundaries, not elapsed time: from 23:59 to 00:01 the next day, days is 1, hours 24+0-23 = 1
  // and minutes 60+1-59 = 2.
  const qint64 days = a->date().daysTo(b->date());
  const qint64 hours = days * 24 + b->time().hour() - a->time().hour();
  const qint64 minutes = hours * 60 + b->time().minute() - a->time().minute();
  const qint64 seconds = minutes * 60 + b->time().second() - a->time().second();
  qint64 result = 0;
  // Year and month units use only those fields: 2023-12-31 to 2024-01-01 is 1 year. (month-1)/3 is
  // the quarter index, 0 to 3.
  if (unit == "yyyy" || unit == "yy" || unit == "year")
    result = b->date().year() - a->date().year();
  else if (unit == "q" || unit == "qq" || unit == "quarter")
    result = (b->date().year() - a->date().year()) * 4 + (b->date().month() - 1) / 3 -
             (a->date().month() - 1) / 3;
  else if (unit == "m" || unit == "mm" || unit == "month")
    result = (b->date().year() - a->date().year()) * 12 + b->date().month() - a->date().month();
  else if (unit == "d" || unit == "dd" || unit == "day" || unit == "y" || unit == "dy" ||
           unit == "dayofyear")
    result = days;
  else if (unit == "ww" || unit == "wk" || unit == "week")
    result = (a->date()
                  .addDays(-(a->date().dayOfWeek() % 7))
                  .daysTo(b->date().addDays(-(b->date().dayOfWeek() % 7)))) /
             7;
  else if (unit == "h" || unit == "hh" || unit == "hour")
    result = hours;
  else if (unit == "n" || unit == "mi" || unit == "minute")
    result = minutes;
  else if (unit == "s" || unit == "ss" || unit == "second")
    result = seconds;
  else
    return sqlite3_result_error(ctx, "DATEDIFF: unknown unit", -1);
  // 'y' and 'dy' count days as 'd' does; any unit not listed ends in an error.
  sqlite3_result_int64(ctx, result);
}

// santral_week(date): DATEPART(week, date) under DATEFIRST 7: week 1 holds
// 1 January, each Sunday begins the next.
void fnWeek(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  const auto at = valueDateTime(argv[0]);
  if (!at)
    return mismatch(ctx);
  // Qt numbers Monday 1 to Sunday 7, so % 7 puts Sunday at 0.
  const int sunday0 = at->date().dayOfWeek() % 7; // Sunday 0 ... Saturday 6
  // dayOfYear - sunday0 + 5 is never negative, so the division truncates safely. With 1 January a
  // Saturday, it is week 1+(1-6+5)/7 = 1 and Sunday 2 January is week 1+(2-0+5)/7 = 2.
  sqlite3_result_int(ctx, 1 + (at->date().dayOfYear() - sunday0 + 5) / 7);
}

// santral_round(x, n): ROUND as SQL Server rounds, to n places or, with n
// negative, to tens, hundreds, ...; halves away from zero. The value is
// taken to 15 significant digits first, as PostgreSQL reads a float as an
// exact number, so that both engines round 2.675 alike.
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  const double x = sqlite3_value_double(argv[0]);
  const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
  // Past 15 places a double has nothing left to round, and infinities and NaN have no digits, so x
  // comes back unchanged.
  if (n > 15 || !std::isfinite(x))
    return sqlite3_result_double(ctx, x);
  // Rounding to more than 300 tens gives 0; this also keeps pow within the range of a double.
  if (n < -300)
    return sqlite3_result_double(ctx, 0.0);
  const double scale = std::pow(10.0, static_cast<double>(n < 0 ? -n : n));
  // A negative n divides instead: round(1234.5, -2) scales to 12.345, rounds to 12 and gives 1200.
  const double scaled = n >= 0 ? x * scale : x / scale;
  // 2.675*100 is 267.49999999999997 as a double; 15 digits read it as 267.5, which std::round
  // takes away from zero to 268, so the result is 2.68.
  const double whole = std::round(QString::number(scaled, 'g', 15).toDouble());
  // + 0.0: no negative zero
  sqlite3_result_double(ctx, (n >= 0 ? whole / scale : whole * scale) + 0.0);
}

// DATEADD(unit, n, date): whole units (a fraction of n is dropped); a month
// added to the 31st lands on the last day of a shorter month.
void fnDateAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // Only the full unit names match, and case counts, unlike in fnDateDiff.
  const QString unit = text(argv[0]);
  const double amount = sqlite3_value_double(argv[1]);
  // Truncated toward zero: 1.9 adds 1 and -1.9 adds -1.
  const qint64 n = static_cast<qint64>(std::trunc(amount));
  const auto at = valueDateTime(argv[2]);
  if (!at)
    return mismatch(ctx);
  QDateTime result;
  // Qt's addMonths and addYears clamp the day to the end of a shorter month, which gives the 31st
  // rule.
  if (unit == "year")
    result = at->addYears(static_cast<int>(n));
  else if (unit == "quarter")
    result = at->addMonths(static_cast<int>(n * 3));
  else if (unit == "month")
    result = at->addMonths(static_cast<int>(n));
  else if (unit == "week")
    result = at->addDays(n * 7);
  else if (unit == "day" || unit == "dayofyear")
    result = at->addDays(n);
  else if (unit == "hour")
    result = at->addSecs(n * 3600);
  else if (unit == "minute")
    result = at->addSecs(n * 60);
  else if (unit == "second")
    result = at->addSecs(n);
  else
    return sqlite3_result_error(ctx, "DATEADD: unknown unit", -1);
  resultText(ctx, sqliteDateTimeText(result));
}

// a + b of operands whose type the text does not tell: two texts are joined
// (as SQL Server joins strings), anything else is added.
void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv) {
  // Registered without the NULL check the others use, so NULL is tested here by type.
  const int ta = sqlite3_value_type(argv[0]);
  const int tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
    // Two texts are joined byte by byte; their UTF-8 stays valid because whole values are joined.
    QByteArray joined(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                      sqlite3_value_bytes(argv[0]));
    joined.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                  sqlite3_value_bytes(argv[1]));
    return sqlite3_result_text(ctx, joined.constData(), static_cast<int>(joined.size()),
                               SQLITE_TRANSIENT);
  }
  // Numeric type applies numeric affinity, so '2' plus 3 adds as integers and gives 5.
  if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER &&
      sqlite3_value_numeric_type(argv[1]) == SQLITE_INTEGER) {
    sqlite3_int64 sum = 0;
    // On int64 overflow the integer sum is skipped and the double sum below is used.
    if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &sum))
      return sqlite3_result_int64(ctx, sum);
  }
  sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
}

// santral_number(x): a number as itself; a text that reads as a decimal
// number (blanks around it allowed; blank text as 0) as that number;
// anything else NULL. A text column compared with a number compares so, as
// SQL Server converts the text side (a value it cannot convert matches
// nothing here, where SQL Server fails the statement).
void fnNumber(sqlite3_context *ctx, int, sqlite3_value **argv) {
  switch (sqlite3_value_type(argv[0])) {
  case SQLITE_NULL:
  case SQLITE_BLOB:
    // Blobs give NULL, like unreadable text.
    return sqlite3_result_null(ctx);
  case SQLITE_INTEGER:
    return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
  case SQLITE_FLOAT:
    return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
  default:
    break;
  }
  const QString s = text(argv[0]).trimmed();
  // ' 12 ' trims to 12; a blank text counts as 0.
  if (s.isEmpty())
    return sqlite3_result_int64(ctx, 0);
  // '12abc' fails the pattern and gives NULL.
  if (!numberText(s))
    return sqlite3_result_null(ctx);
  bool ok = false;
  // Integer texts stay integers; '1.5e3' gives 1500.0; a whole number too large for int64 fails
  // toLongLong and becomes a double.
  const qlonglong whole = s.toLongLong(&ok);
  if (ok)
    return sqlite3_result_int64(ctx, whole);
  sqlite3_result_double(ctx, s.toDouble());
}

// santral_key(text): ASCII letters lower-cased, anything else kept: names
// and keys of the program compare so on both engines.
void fnKey(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  QByteArray bytes(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                   sqlite3_value_bytes(argv[0]));
  // Works on UTF-8 bytes: bytes of multibyte characters are 0x80 or above and never change, so 'İ'
  // is kept.
  for (char &c : bytes)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  sqlite3_result_text(ctx, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// santral_nocase_forms(text): turkishNocaseForms as a JSON array, for
// "col COLLATE NOCASE IN (SELECT value FROM json_each(...))".
void fnNocaseForms(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // The forms are built before any JSON, and an empty list means the limit was passed.
  const QStringList forms = turkishNocaseForms(text(argv[0])); // empty only past the limit
  if (forms.isEmpty())
    return sqlite3_result_error(ctx, "santral_nocase_forms: too many forms", -1);
  QByteArray json("[");
  for (const QString &form : forms) {
    if (json.size() > 1)
      json += ',';
    json += '"';
    for (const char c : form.toUtf8()) {
      if (c == '"' || c == '\\')
        json += '\\';
      if (static_cast<unsigned char>(c) < 0x20)
        json += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
      else
        json += c;
    }
    json += '"';
  }
  json += ']';
  sqlite3_result_text(ctx, json.constData(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
}

// The NOCASE forms (ASCII capitals as small letters) of the characters
// folding onto each folded one, where there are several ('ı': 'ı', 'i' for
// 'I'; 'k': 'k' for 'k' and 'K', the Kelvin sign).
const QHash<char32_t, QList<char32_t>> &nocaseClasses() {
  // Built on first use by scanning every code point, so the first call costs a full Unicode pass;
  // the result is then shared.
  static const auto classes = [] {
    const auto asciiSmall = [](char32_t x) { return x >= 'A' && x <= 'Z' ? x + 32 : x; };
    QHash<char32_t, QList<char32_t>> all;
    for (char32_t c = 0; c <= 0x10ffff; ++c)
      if (const char32_t f = vcl::turkishFoldChar(c); f != c && (c < 0xd800 || c > 0xdfff)) {
        QList<char32_t> &forms = all[f];
        // The folded character leads its own list only when it folds to itself. ASCII capitals are
        // stored lower-cased, because NOCASE already treats them as equal.
        if (forms.isEmpty() && vcl::turkishFoldChar(f) == f)
          forms.append(asciiSmall(f));
        if (!forms.contains(asciiSmall(c)))
          forms.append(asciiSmall(c));
      }
    // A class with one form offers no alternative, so it is dropped.
    all.removeIf([](const auto &entry) { return entry.value().size() < 2; });
    return all;
  }();
  return classes;
}

// The NOCASE forms of the characters folding as c does.
QList<char32_t> nocaseAlternatives(char32_t c) {
  const auto &classes = nocaseClasses();
  const auto it = classes.constFind(vcl::turkishFoldChar(c));
  // A character without a class has just one form: itself, with ASCII capitals lower-cased.
  return it != classes.constEnd() ? *it : QList<char32_t>{c >= 'A' && c <= 'Z' ? c + 32 : c};
}

// Calls f with each code point of text.
template <typename F> void forEachCodePoint(const QString &text, F f) {
  // A high surrogate followed by a low one is read as one code point; an unpaired surrogate is
  // passed on as its own code unit.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      f(QChar::surrogateToUcs4(c, text[++i]));
    else
      f(char32_t(c.unicode()));
  }
}

// TURKISH: compares two texts ignoring case with the Turkish rules.
int collateTurkish(void *, int lenA, const void *a, int lenB, const void *b) {
  // The collation runs on the UTF-8 bytes and lengths that SQLite passes.
  return vcl::compareTextUtf8(static_cast<const char *>(a), lenA, static_cast<const char *>(b),
                              lenB);
}

// LIKE with the Turkish case rules ('ısparta' LIKE 'ISPARTA').
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // 0 means no escape character for sqlite3_strlike.
  unsigned int escape = 0;
  if (argc == 3) {
    const QString e = text(argv[2]);
    // The escape must be one UTF-16 unit.
    if (e.size() != 1)
      return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    escape = e[0].unicode();
  }
  // argv[0] is the pattern, as SQLite orders like(). Both sides are folded first, so case
  // differences vanish before sqlite3_strlike, which returns 0 on a match.
  const QByteArray pattern = vcl::turkishFold(text(argv[0])).toUtf8();
  const QByteArray value = vcl::turkishFold(text(argv[1])).toUtf8();
  sqlite3_result_int(ctx, sqlite3_strlike(pattern.constData(), value.constData(), escape) == 0);
}

QString bareObjectName(QString name) {
  // Only the last dotted part is kept and one pair of brackets or quotes is removed:
  // 'dbo.[Orders]' gives 'Orders'.
  name = name.trimmed();
  const QStringList parts = name.split('.');
  name = parts.last();
  if (name.startsWith('[') && name.endsWith(']'))
    name = name.mid(1, name.size() - 2);
  if (name.startsWith('"') && name.endsWith('"'))
    name = name.mid(1, name.size() - 2);
  return name;
}

void fnObjectId(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  // The rowid of the schema row is the object's id; the name matches without regard to ASCII case.
  const QByteArray name = bareObjectName(text(argv[0])).toUtf8();
  sqlite3 *handle = sqlite3_context_db_handle(ctx);
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(handle,
                         "SELECT rowid FROM main.sqlite_master WHERE type IN ('table','view') "
                         "AND name = ?1 COLLATE NOCASE",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    // Finalize runs on every path, the failed prepare included.
    sqlite3_finalize(stmt);
    return sqlite3_result_error(ctx, sqlite3_errmsg(handle), -1);
  }
  sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(stmt) == SQLITE_ROW)
    sqlite3_result_int64(ctx, sqlite3_column_int64(stmt, 0));
  else
    sqlite3_result_null(ctx);
  // A missing table or view gives NULL. Registered as not deterministic, because the schema can
  // change.
  sqlite3_finalize(stmt);
}

void fnObjectProperty(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv))
    return sqlite3_result_null(ctx);
  const QString property = text(argv[1]).toLower();
  // Only IsUserTable and IsView are known; any other property gives NULL.
  const char *wanted = property == "isusertable" ? "table"
                       : property == "isview"    ? "view"
                                                 : nullptr;
  if (!wanted)
    return sqlite3_result_null(ctx);
  sqlite3 *handle = sqlite3_context_db_handle(ctx);
  sqlite3_stmt *stmt = nullptr;
  // Gives 1 when the row has the wanted type and its name does not start with 'sqlite' (SQLite's
  // own objects), else 0. An unknown id gives NULL.
  if (sqlite3_prepare_v2(handle,
                         "SELECT type = ?2 AND name NOT LIKE 'sqlite%' FROM main.sqlite_master "
                         "WHERE rowid = ?1",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return sqlite3_result_error(ctx, sqlite3_errmsg(handle), -1);
  }
  sqlite3_bind_int64(stmt, 1, sqlite3_value_int64(argv[0]));
  // SQLITE_STATIC suffices because wanted points to a string literal.
  sqlite3_bind_text(stmt, 2, wanted, -1, SQLITE_STATIC);
  if (sqlite3_step(stmt) == SQLITE_ROW)
    sqlite3_result_int(ctx, sqlite3_column_int(stmt, 0));
  else
    sqlite3_result_null(ctx);
  sqlite3_finalize(stmt);
}

// 00–29 become 2000–2029 and 30–99 become 1930–1999: '05' gives 2005 and '45' gives 1945.
int twoDigitYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

} // namespace

qsizetype turkishNocaseFormCount(const QString &text) {
  const auto &classes = nocaseClasses();
  // Multiplies the class sizes of the code points. Multiplying stops once the count passes the
  // limit, and the cap at limit+1 keeps large texts from overflowing. Three characters with
  // classes of two give 8.
  qsizetype count = 1;
  forEachCodePoint(text, [&](char32_t c) {
    if (count <= turkishNocaseFormLimit)
      if (const auto it = classes.constFind(vcl::turkishFoldChar(c)); it != classes.constEnd())
        count *= it->size();
  });
  return qMin(count, turkishNocaseFormLimit + 1);
}

bool numberText(QStringView text) {
  // Accepts '12', '12.', '.5' and '-1e3'; rejects '.', '1e', hex and inner blanks.
  static const QRegularExpression number(
      QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
  return number.match(text).hasMatch();
}

QStringList turkishNocaseForms(const QString &text) {
  // The count check keeps the product from growing without bound.
  if (turkishNocaseFormCount(text) > turkishNocaseFormLimit)
    return {};
  // An empty text gives one empty form.
  QStringList forms{QString()};
  forEachCodePoint(text, [&](char32_t c) {
    const QList<char32_t> alternatives = nocaseAlternatives(c);
    if (alternatives.size() == 1) {
      for (QString &form : forms)
        form += QString::fromUcs4(&alternatives[0], 1);
      return;
    }
    // Each alternative extends every form so far, keeping the text's order.
    QStringList longer;
    longer.reserve(forms.size() * alternatives.size());
    for (const QString &form : std::as_const(forms))
      for (const char32_t a : alternatives)
        longer << form + QString::fromUcs4(&a, 1);
    forms = std::move(longer);
  });
  return forms;
}

std::optional<QTime> parseTimeText(const QString &s) {
  static const QRegularExpression re(
      QStringLiteral(
          R"((?:^|[\sT])(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?\s*(AM|PM)?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(s.trimmed());
  if (!m.hasMatch())
    return std::nullopt;
  int h = m.captured(1).toInt();
  const QString ampm = m.captured(5).toUpper();
  // '2:05 PM' gives 14:05 and '12:30 AM' gives 00:30; '13:00 PM' stays 13:00.
  if (ampm == "PM" && h < 12)
    h += 12;
  if (ampm == "AM" && h == 12)
    h = 0;
  // The fraction is padded on the right, so '5' is 500 ms.
  const int ms = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, '0').toInt();
  const QTime t(h, m.captured(2).toInt(), m.captured(3).toInt(), ms);
  // Out-of-range fields such as 25:00 give no time.
  if (!t.isValid())
    return std::nullopt;
  return t;
}

std::optional<QDateTime> parseDateText(const QString &input) {
  const QString s = input.trimmed();
  // Year first, as yyyy-m-d.
  static const QRegularExpression iso(
      QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})((?:[\sT].*)?)$)"));
  // Day first, with '.', '/' or '-' between the fields: '03.04.2024' is 3 April.
  static const QRegularExpression dayFirst(
      QStringLiteral(R"(^(\d{1,2})[./-](\d{1,2})[./-](\d{4}|\d{2})((?:[\sT].*)?)$)"));
  int y = 0, mo = 0, d = 0;
  QString rest;
  if (const auto m = iso.match(s); m.hasMatch()) {
    y = m.captured(1).toInt();
    mo = m.captured(2).toInt();
    d = m.captured(3).toInt();
    rest = m.captured(4);
  } else if (const auto m2 = dayFirst.match(s); m2.hasMatch()) {
    d = m2.captured(1).toInt();
    mo = m2.captured(2).toInt();
    y = m2.captured(3).size() == 2 ? twoDigitYear(m2.captured(3).toInt()) : m2.captured(3).toInt();
    rest = m2.captured(4);
  } else {
    return std::nullopt;
  }
  // Impossible dates such as 31.02.2024 give no result.
  const QDate date(y, mo, d);
  if (!date.isValid())
    return std::nullopt;
  QTime time(0, 0);
  // Whatever follows the date must read as a time, or the whole text fails.
  if (!rest.trimmed().isEmpty()) {
    const auto t = parseTimeText(rest);
    if (!t)
      return std::nullopt;
    time = *t;
  }
  return QDateTime(date, time);
}

QString sqliteDateTimeText(const QDateTime &value) {
  // Written by hand: this runs for every bound date-time.
  int y = 0, mo = 0, d = 0;
  value.date().getDate(&y, &mo, &d);
  const QTime t = value.time();
  char16_t buf[23];
  // Writes digits from right to left, padding with zeros.
  auto put = [&buf](int at, int v, int digits) {
    for (int k = digits - 1; k >= 0; --k, v /= 10)
      buf[at + k] = char16_t(u'0' + v % 10);
  };
  put(0, y, 4);
  buf[4] = u'-';
  put(5, mo, 2);
  buf[7] = u'-';
  put(8, d, 2);
  buf[10] = u' ';
  put(11, t.hour(), 2);
  buf[13] = u':';
  put(14, t.minute(), 2);
  buf[16] = u':';
  put(17, t.second(), 2);
  // Milliseconds are written only when nonzero: 07:08:09 gives 19 characters and 07:08:09.045
  // gives 23.
  if (t.msec() == 0)
    return QString(reinterpret_cast<const QChar *>(buf), 19);
  buf[19] = u'.';
  put(20, t.msec(), 3);
  return QString(reinterpret_cast<const QChar *>(buf), 23);
}

void registerSqliteFunctions(sqlite3 *handle, bool turkishText) {
  struct Fn {
    const char *name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
  };
  // The functions that apply the Turkish case rules; without Turkish text they are left out, so
  // SQLite's own upper, lower and like stay.
  auto turkishRule = [](const Fn &f) {
    return f.fn == fnUpper || f.fn == fnLower || f.fn == fnLike || f.fn == fnNocaseForms;
  };
  // charindex and like appear twice, once for each argument count. Functions whose result depends
  // on the clock or the schema are not marked deterministic, since SQLite may reuse a
  // deterministic result.
  static const Fn functions[] = {
      {"datevalue", 1, true, fnDateValue}, {"timevalue", 1, true, fnTimeValue},
      {"cdate", 1, true, fnCDate},         {"now", 0, false, fnNow},
      {"date", 0, false, fnToday},         {"int", 1, true, fnInt},
      {"charindex", 2, true, fnCharIndex}, {"charindex", 3, true, fnCharIndex},
      {"upper", 1, true, fnUpper},         {"lower", 1, true, fnLower},
      {"ucase", 1, true, fnUpper},         {"lcase", 1, true, fnLower},
      {"datediff", 3, true, fnDateDiff},   {"dateadd", 3, true, fnDateAdd},
      {"santral_week", 1, true, fnWeek},   {"santral_round", 2, true, fnRound},
      {"santral_add", 2, true, fnAdd},     {"santral_number", 1, true, fnNumber},
      {"santral_key", 1, true, fnKey},     {"santral_nocase_forms", 1, true, fnNocaseForms},
      {"like", 2, true, fnLike},           {"like", 3, true, fnLike},
      {"object_id", 1, false, fnObjectId}, {"objectproperty", 2, false, fnObjectProperty},
  };
  // Must run for each connection handle; the return codes are not checked.
  for (const Fn &f : functions)
    if (turkishText || !turkishRule(f))
      sqlite3_create_function_v2(handle, f.name, f.args,
                                 SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                 nullptr, f.fn, nullptr, nullptr, nullptr);
  // The collation follows the same switch as the Turkish functions.
  if (turkishText)
    sqlite3_create_collation_v2(handle, "TURKISH", SQLITE_UTF8, nullptr, collateTurkish, nullptr);
}

} // namespace db
