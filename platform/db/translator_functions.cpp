// The calls of SQL Server and Jet functions the engines spell differently
// (ISNULL, LEN, ROUND, DATEADD, DATEPART, GETDATE, IIF, SUBSTRING, CONVERT,
// CAST, ...), written as the engine's.

#include "platform/db/translator_p.h"

#include <QHash>

namespace db::dialect {

// Arguments of a call whose "(" is at open.
QStringList Run::args(int open) {
  const int close = match_[open];
  QStringList result;
  // An empty call such as "GETDATE()", or one holding only blanks or comments, yields an empty
  // list rather than one empty argument, so need(a, 0, 0) accepts it.
  if (nextSig(open + 1, close) >= close)
    return result;
  // split cuts only at depth-zero commas, so "ROUND(f(a, b), 2)" gives the two arguments "f(a, b)"
  // and "2". Each one is rendered and trimmed.
  for (const auto &[b, e] : split(open + 1, close, ","))
    result << render(b, e).trimmed();
  return result;
}

// Both engines give the key generated by the session's last insert.
QString Run::lastIdentity() const {
  return pg() ? QStringLiteral("lastval()") : QStringLiteral("last_insert_rowid()");
}

// Local time to whole seconds on both engines: LOCALTIMESTAMP(0) drops the fraction, and SQLite's
// datetime() has none.
QString Run::nowText() const {
  return pg() ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("datetime('now','localtime')");
}

// Maps a SQL Server CONVERT style code to a to_char pattern (pgFormat) or a strftime pattern. An
// unknown code returns an empty string, which convert() refuses.
QString Run::styleFormat(int style, bool pgFormat) {
  struct Style {
    int code;
    const char *pg;
    const char *sqlite;
  };
  // Codes come in pairs with the same pattern, such as 20/120 and 21/121. The millisecond styles
  // use MS on PostgreSQL and %f (seconds with fraction) on SQLite.
  static const Style styles[] = {
      {8, "HH24:MI:SS", "%H:%M:%S"},
      {108, "HH24:MI:SS", "%H:%M:%S"},
      {20, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
      {120, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
      {21, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f"},
      {121, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f"},
      {126, "YYYY-MM-DD\"T\"HH24:MI:SS.MS", "%Y-%m-%dT%H:%M:%f"},
      {23, "YYYY-MM-DD", "%Y-%m-%d"},
      {112, "YYYYMMDD", "%Y%m%d"},
      {101, "MM/DD/YYYY", "%m/%d/%Y"},
      {102, "YYYY.MM.DD", "%Y.%m.%d"},
      {103, "DD/MM/YYYY", "%d/%m/%Y"},
      {104, "DD.MM.YYYY", "%d.%m.%Y"},
      {105, "DD-MM-YYYY", "%d-%m-%Y"},
      {110, "MM-DD-YYYY", "%m-%d-%Y"},
      {111, "YYYY/MM/DD", "%Y/%m/%d"},
  };
  for (const Style &s : styles)
    if (s.code == style)
      return QString::fromLatin1(pgFormat ? s.pg : s.sqlite);
  return {};
}

// The type of CAST/CONVERT on the engine.
QString Run::castType(const TypeSpec &s) {
  const Kind kind = kindOf(s);
  // size is the first type argument, e.g. "50" of VARCHAR(50), or "MAX"; it is empty when none is
  // written.
  const QString size = s.args.value(0);
  switch (kind) {
  case Kind::Text:
  case Kind::Memo:
  case Kind::Guid:
    if (pg())
      return size.isEmpty() || size == "MAX" ? QStringLiteral("text") : "varchar(" + size + ')';
    return QStringLiteral("TEXT");
  case Kind::Blob:
    return pg() ? QStringLiteral("bytea") : QStringLiteral("BLOB");
  case Kind::Bool:
  case Kind::Byte:
  case Kind::Small:
    return pg() ? QStringLiteral("smallint") : QStringLiteral("INTEGER");
  case Kind::Int:
  case Kind::Counter:
    return pg() ? QStringLiteral("integer") : QStringLiteral("INTEGER");
  case Kind::Big:
    return pg() ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
  case Kind::Float:
  case Kind::Real:
    return pg() ? QStringLiteral("double precision") : QStringLiteral("REAL");
  case Kind::Money:
    return pg() ? QStringLiteral("numeric(19,4)") : QStringLiteral("NUMERIC");
  case Kind::Exact:
    // DECIMAL(10,2) keeps its arguments as numeric(10,2). A bare DECIMAL becomes an unbounded
    // numeric.
    return pg() ? "numeric" + (s.args.isEmpty() ? QString() : '(' + s.args.join(',') + ')')
                : QStringLiteral("NUMERIC");
  case Kind::Date:
    // The empty SQLite result is never used by castExpr, which sends SQLite dates to cdate()
    // before asking for a type.
    return pg() ? QStringLiteral("timestamp(3)") : QString();
  }
  return {};
}

QString Run::castExpr(const QString &value, const TypeSpec &s) {
  const Kind kind = kindOf(s);
  // On SQLite, date conversions go through the cdate() function instead of CAST.
  if (kind == Kind::Date && !pg())
    return "cdate(" + value + ')';
  // SQL Server cuts the fraction off; PostgreSQL would round
  if (pg() && (kind == Kind::Byte || kind == Kind::Small || kind == Kind::Int ||
               kind == Kind::Big || kind == Kind::Counter))
    return "CAST(trunc(CAST(" + value + " AS numeric)) AS " + castType(s) + ')';
  QString result = "CAST(" + value + " AS " + castType(s) + ')';
  const QString size = s.args.value(0);
  // Only Kind::Text gets cut on SQLite. CAST('abcdef' AS VARCHAR(3)) becomes substr(CAST('abcdef'
  // AS TEXT), 1, 3), which is 'abc'.
  if (!pg() && (kind == Kind::Text) && !size.isEmpty() && size != "MAX")
    result = "substr(" + result + ", 1, " + size + ')';
  return result;
}

QString Run::convert(int open) {
  const int close = match_[open];
  const auto parts = split(open + 1, close, ",");
  // fail() never returns, so the code below always has two or three parts.
  if (parts.size() < 2 || parts.size() > 3)
    fail("CONVERT with " + QString::number(parts.size()) + " arguments");
  // The type is read from the first significant token of the first argument up to its comma.
  const TypeSpec type = readType(nextSig(parts[0].first, parts[0].second), parts[0].second);
  const QString value = render(parts[1].first, parts[1].second).trimmed();
  const Kind kind = kindOf(type);
  // A style only matters for Text and Memo targets. For any other type, including Guid, the third
  // argument is ignored and the conversion is a plain cast.
  if (parts.size() == 2 || (kind != Kind::Text && kind != Kind::Memo))
    return castExpr(value, type);
  bool ok = false;
  // The style must be an integer literal. A parameter or an expression gives ok == false and is
  // refused.
  const int style = render(parts[2].first, parts[2].second).trimmed().toInt(&ok);
  const QString format = ok ? styleFormat(style, pg()) : QString();
  if (format.isEmpty())
    fail("CONVERT style " + render(parts[2].first, parts[2].second).trimmed());
  const QString size = type.args.value(0);
  // CONVERT(varchar(10), d, 120) becomes left(to_char(...,'YYYY-MM-DD HH24:MI:SS'), 10), which
  // keeps only the date.
  const bool cut = !size.isEmpty() && size != "MAX";
  if (pg()) {
    // The value is cast to timestamp so that to_char formats it as a date-time, even when it
    // arrives as text.
    const QString text = "to_char(CAST(" + value + " AS timestamp), " + quoteString(format) + ')';
    return cut ? "left(" + text + ", " + size + ')' : text;
  }
  const QString text = "strftime(" + quoteString(format) + ", " + value + ')';
  return cut ? "substr(" + text + ", 1, " + size + ')' : text;
}

QString Run::cast(int open) {
  const int close = match_[open];
  int as = -1;
  // Parenthesised groups are jumped over, so in CAST(CAST(x AS int) AS varchar) only the outer AS
  // is seen. If several AS appear at depth zero, the last one wins.
  for (int i = open + 1; i < close; ++i) {
    if (isPunct(i, "("))
      i = match_[i];
    else if (isWord(i, "AS"))
      as = i;
  }
  if (as < 0)
    fail("CAST without AS");
  const TypeSpec type = readType(nextSig(as + 1, close), close);
  // The value is everything between "(" and AS, rendered with the usual rewrites.
  return castExpr(render(open + 1, as).trimmed(), type);
}

// The unit of DATEDIFF/DATEADD/DATEPART (a word, or a string as Jet
// writes it) in its canonical name; an unknown unit is refused.
// DATEPART also takes the weekday (weekday, dw, w).
QString Run::dateUnit(const QString &fn, const std::pair<int, int> &part, bool weekday) const {
  // The unit must be exactly one significant token, either a word (mm) or a string ('mm'). Any
  // extra token is refused.
  const int u = nextSig(part.first, part.second);
  if (u >= part.second || nextSig(u + 1, part.second) < part.second ||
      (t_[u].kind != Tk::Word && t_[u].kind != Tk::String))
    fail(fn + " without a unit name");
  static const QHash<QString, QString> units = {{"year", "year"},     {"yy", "year"},
                                                {"yyyy", "year"},     {"quarter", "quarter"},
                                                {"qq", "quarter"},    {"q", "quarter"},
                                                {"month", "month"},   {"mm", "month"},
                                                {"m", "month"},       {"dayofyear", "dayofyear"},
                                                {"dy", "dayofyear"},  {"y", "dayofyear"},
                                                {"day", "day"},       {"dd", "day"},
                                                {"d", "day"},         {"week", "week"},
                                                {"wk", "week"},       {"ww", "week"},
                                                {"hour", "hour"},     {"hh", "hour"},
                                                {"h", "hour"},        {"minute", "minute"},
                                                {"mi", "minute"},     {"n", "minute"},
                                                {"second", "second"}, {"ss", "second"},
                                                {"s", "second"}};
  // Lower-casing lets MM, Mm and mm all match.
  const QString name = lowerAscii(t_[u].text);
  // Weekday names are taken only for DATEPART. In DATEADD or DATEDIFF, "dw" or "w" is not in units
  // and fails.
  if (weekday && (name == "weekday" || name == "dw" || name == "w"))
    return QStringLiteral("weekday");
  const auto it = units.constFind(name);
  if (it == units.constEnd())
    fail(fn + " unit " + t_[u].text);
  return *it;
}

// ROUND(x, n[, f]): PostgreSQL rounds exact numbers only. SQLite's round
// takes no negative places: santral_round() rounds to tens, hundreds, ...
// there (halves away from zero, as SQL Server does) whenever n is not a
// number of places written out.
QString Run::round(const QStringList &a) {
  // Any third argument except "0" asks SQL Server to truncate instead of round.
  const bool truncate = a.size() == 3 && a[2].trimmed() != "0";
  if (truncate && !pg())
    fail("ROUND with a truncation argument");
  if (pg())
    return QString("CAST(%1(CAST(%2 AS numeric), %3) AS double precision)")
        .arg(truncate ? "trunc" : "round", a[0], a[1]);
  bool written = false;
  // ROUND(x, 2) stays round(). ROUND(x, -2), ROUND(x, ?) and ROUND(x, a + 1) all become
  // santral_round(), because they are not a non-negative literal.
  const int places = a[1].trimmed().toInt(&written);
  return (written && places >= 0 ? "round(" : "santral_round(") + a[0] + ", " + a[1] + ')';
}

// DATEADD(unit, n, date): n whole units added, as SQL Server does (a
// month added to the 31st lands on the month's last day).
QString Run::dateAdd(int open) {
  const auto parts = split(open + 1, match_[open], ",");
  if (parts.size() != 3)
    fail("DATEADD with " + QString::number(parts.size()) + " arguments");
  const QString unit = dateUnit("DATEADD", parts[0]);
  const QString n = render(parts[1].first, parts[1].second).trimmed();
  const QString date = render(parts[2].first, parts[2].second).trimmed();
  // SQLite gets the dateadd() function with the canonical unit quoted: DATEADD(mm, 1, d) becomes
  // dateadd('month', 1, d).
  if (!pg())
    return "dateadd(" + quoteString(unit) + ", " + n + ", " + date + ')';
  static const QHash<QString, QString> steps = {
      {"year", "1 year"},     {"quarter", "3 months"}, {"month", "1 month"},
      {"dayofyear", "1 day"}, {"day", "1 day"},        {"week", "7 days"},
      {"hour", "1 hour"},     {"minute", "1 minute"},  {"second", "1 second"}};
  // n is truncated toward zero before multiplying the step. DATEADD(day, 2.9, d) adds 2 * interval
  // '1 day', and a quarter adds 3 months per unit.
  return "(CAST(" + date + " AS timestamp(3)) + CAST(trunc(CAST(" + n +
         " AS numeric)) AS integer) * interval '" + steps.value(unit) + "')";
}

// DATEPART(unit, date), YEAR/MONTH/DAY(date): whole numbers.
QString Run::datePart(const QString &fn, int open) {
  const auto parts = split(open + 1, match_[open], ",");
  // YEAR, MONTH and DAY lower-case to canonical unit names, so they share the code below with
  // DATEPART.
  QString unit = fn.toLower();
  // split always returns at least one range, so parts[0] exists even for an empty call.
  std::pair<int, int> value = parts[0];
  if (fn == "DATEPART") {
    if (parts.size() != 2)
      fail("DATEPART with " + QString::number(parts.size()) + " arguments");
    unit = dateUnit(fn, parts[0], true);
    value = parts[1];
  } else if (parts.size() != 1) {
    fail(fn + " with " + QString::number(parts.size()) + " arguments");
  }
  // The week and the weekday as SQL Server counts them by default (first
  // day of the week Sunday, DATEFIRST 7): the weekday from Sunday = 1 to
  // Saturday = 7; week 1 holds 1 January, each Sunday begins a new week.
  const QString date = render(value.first, value.second).trimmed();
  if (unit == "week")
    return pg() ? "santral_week(CAST(" + date + " AS timestamp(3)))" : "santral_week(" + date + ')';
  if (pg()) {
    if (unit == "weekday")
      return "(CAST(EXTRACT(dow FROM CAST(" + date + " AS timestamp(3))) AS integer) + 1)";
    static const QHash<QString, QString> fields = {
        {"year", "year"}, {"quarter", "quarter"}, {"month", "month"},   {"dayofyear", "doy"},
        {"day", "day"},   {"hour", "hour"},       {"minute", "minute"}, {"second", "second"}};
    // EXTRACT(second) keeps the fraction, so floor() makes 12.75 seconds 12.
    return "CAST(floor(EXTRACT(" + fields.value(unit) + " FROM CAST(" + date +
           " AS timestamp(3)))) AS integer)";
  }
  static const QHash<QString, QString> formats = {
      {"year", "%Y"}, {"quarter", "%m"}, {"month", "%m"},  {"dayofyear", "%j"}, {"day", "%d"},
      {"hour", "%H"}, {"minute", "%M"},  {"second", "%S"}, {"weekday", "%w"}};
  // The value passes through cdate() before strftime, and the text result is cast to INTEGER.
  const QString part =
      "CAST(strftime('" + formats.value(unit) + "', cdate(" + date + ")) AS INTEGER)";
  // %w counts Sunday = 0 to Saturday = 6, so adding 1 gives Sunday = 1.
  if (unit == "weekday")
    return "(" + part + " + 1)";
  // Quarter comes from the month by integer division: May gives (5 + 2) / 3 = 2.
  return unit == "quarter" ? "((" + part + " + 2) / 3)" : part;
}

// GETDATE() + n / GETDATE() - n: n days (a fraction is part of a day).
// Returns the last index consumed, or -1 when no such operand follows.
int Run::nowArithmetic(int close, int e, QString &out) {
  // close is the ")" of GETDATE() or NOW(), and op is the next significant token.
  const int op = nextSig(close + 1, e);
  if (!isPunct(op, "+") && !isPunct(op, "-"))
    return -1;
  const int a = nextSig(op + 1, e);
  // A string operand is not a day count, so returning -1 leaves the expression to the usual
  // rendering.
  if (a >= e || t_[a].kind == Tk::String)
    return -1;
  // The operand is a parenthesised group, a function call with its arguments, or a single number,
  // parameter or name.
  int end = a + 1;
  if (isPunct(a, "("))
    end = match_[a] + 1;
  else if (t_[a].kind == Tk::Word && isPunct(nextSig(a + 1, e), "("))
    end = match_[nextSig(a + 1, e)] + 1;
  else if (t_[a].kind != Tk::Number && t_[a].kind != Tk::Param && !isNameLike(a))
    return -1;
  const int after = nextSig(end, e);
  // These operators or a dot would mean the operand goes beyond what was taken, as in "GETDATE() +
  // 2 * x" or "t.col". Such an expression is refused rather than split.
  if (isPunct(after, "*") || isPunct(after, "/") || isPunct(after, "%") || isPunct(after, "."))
    fail("GETDATE() " + t_[op].text + " an expression with " + t_[after].text);
  const QString days = render(a, end).trimmed();
  if (pg())
    out += "(LOCALTIMESTAMP(0) " + t_[op].text + " (" + days + ") * interval '1 day')";
  else
    out += "datetime('now', 'localtime', (" + t_[op].text + '(' + days + ")) || ' days')";
  // The caller resumes after the last operand token.
  return end - 1;
}

// A call of a function the engines spell differently; returns false to
// emit the call unchanged.
bool Run::rewriteCall(const QString &fn, int open, QString &out) {
  const int close = match_[open];
  // need refuses a count outside [lo, hi] and passes the list through for chaining.
  auto need = [&](const QStringList &a, int lo, int hi) {
    if (a.size() < lo || a.size() > hi)
      fail(fn + " with " + QString::number(a.size()) + " arguments");
    return a;
  };
  // No argument is read.
  if (fn == "SCOPE_IDENTITY" || fn == "IDENT_CURRENT") {
    // the key the last insert of this session gave
    out += lastIdentity();
  } else if (fn == "ISNULL") {
    const QStringList a = need(args(open), 1, 2);
    // One-argument ISNULL is Jet's null test, as in ISNULL(x) becoming ((x) IS NULL). With two
    // arguments it is SQL Server's replacement, written as COALESCE.
    out += a.size() == 2 ? "COALESCE(" + a[0] + ", " + a[1] + ')' : "((" + a[0] + ") IS NULL)";
  } else if (fn == "LEN") {
    // SQL Server's LEN leaves trailing blanks out
    const QString a = need(args(open), 1, 1)[0];
    // PostgreSQL needs the text cast for rtrim to take numbers. LEN('ab  ') gives 2.
    out += "length(rtrim(" + (pg() ? "CAST(" + a + " AS text)" : a) + "))";
  } else if (fn == "ROUND") {
    out += round(need(args(open), 2, 3));
  } else if (fn == "DATEADD") {
    out += dateAdd(open);
  } else if (fn == "DATEPART" || fn == "YEAR" || fn == "MONTH" || fn == "DAY") {
    out += datePart(fn, open);
  } else if (fn == "GETDATE" || fn == "NOW") {
    need(args(open), 0, 0);
    out += nowText();
  } else if (fn == "DATE" && nextSig(open + 1, close) >= close) {
    // Midnight of today, to whole seconds.
    out += pg() ? QStringLiteral("CAST(CURRENT_DATE AS timestamp(0))")
                : QStringLiteral("(date('now','localtime') || ' 00:00:00')");
  } else if (fn == "UCASE" || fn == "LCASE") {
    out += QString(fn == "UCASE" ? "upper(" : "lower(") + need(args(open), 1, 1)[0] + ')';
  } else if (fn == "IIF") {
    const QStringList a = need(args(open), 3, 3);
    out += "(CASE WHEN " + a[0] + " THEN " + a[1] + " ELSE " + a[2] + " END)";
  } else if (fn == "SUBSTRING" || fn == "MID") {
    // Both take a 1-based start and an optional length in the same order as substr.
    out += "substr(" + need(args(open), 2, 3).join(", ") + ')';
  } else if (!pg() && fn == "LEFT") {
    const QStringList a = need(args(open), 2, 2);
    out += "substr(" + a[0] + ", 1, " + a[1] + ')';
  } else if (!pg() && fn == "RIGHT") {
    const QStringList a = need(args(open), 2, 2);
    // A negative start in substr counts from the end: RIGHT('abcde', 2) gives 'de'. n <= 0 gives
    // '', where substr(s, -0) would return the whole string.
    out += "(CASE WHEN (" + a[1] + ") > 0 THEN substr(" + a[0] + ", -(" + a[1] + ")) ELSE '' END)";
  } else if (fn == "CONVERT") {
    out += convert(open);
  } else if (fn == "CAST") {
    out += cast(open);
  } else if (fn == "CDATE" && pg()) {
    // CDate(Int(x)): the day of a date-time.
    const int inner = nextSig(open + 1, close);
    const int innerOpen = nextSig(inner + 1, close);
    // The INT form applies only when INT(...) is the whole argument, with nothing after its ")".
    // Otherwise the call becomes a plain timestamp cast. On SQLite, CDATE is left unchanged.
    if (isWord(inner, "INT") && isPunct(innerOpen, "(") &&
        nextSig(match_[innerOpen] + 1, close) >= close)
      out += "CAST(date_trunc('day', CAST(" + render(innerOpen + 1, match_[innerOpen]).trimmed() +
             " AS timestamp)) AS timestamp(3))";
    else
      out += "CAST(" + need(args(open), 1, 1)[0] + " AS timestamp(3))";
  } else if (fn == "DATEDIFF") {
    const auto parts = split(open + 1, close, ",");
    if (parts.size() != 3)
      fail("DATEDIFF with " + QString::number(parts.size()) + " arguments");
    const QString unit = dateUnit("DATEDIFF", parts[0]);
    // Both engines call a datediff() function with the canonical unit quoted, as in DATEDIFF(dd,
    // a, b) becoming datediff('day', a, b).
    out += "datediff(" + quoteString(unit) + ", " +
           render(parts[1].first, parts[1].second).trimmed() + ", " +
           render(parts[2].first, parts[2].second).trimmed() + ')';
  } else {
    // The caller emits the call as written.
    return false;
  }
  return true;
}

} // namespace db::dialect
