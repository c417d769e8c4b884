/*
 * Converts between text and dates, times, integers and floating-point values, following a
 * FormatSettings record of separators, names and formats; formatSettings gives one shared
 * instance. Date output walks a format string token by token and recurses into the settings' own
 * formats. Date input runs a small Scanner that rolls back to its start on any failure. Numbers
 * become a Decimal of rounded digits and an exponent, which the general, fixed, exponent and
 * custom FormatFloat paths round further and render. The StrTo functions throw EConvertError, the
 * Try ones return false and the Def ones return a default.
 */
#include "platform/vcl/formatsettings.h"

#include "platform/vcl/exceptions.h"
#include "platform/vcl/quotedtext.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vcl {

// A function-local static, built on the first call; every caller gets the same object, so a change
// made through it reaches later conversions that use it.
FormatSettings &formatSettings() {
  static FormatSettings settings;
  return settings;
}

namespace {

// ---------------------------------------------------------------- dates --

bool hasAmPm(const QString &format) {
  // True when an am/pm, a/p or ampm token appears, in any letter case, at a position
  // findOutsideQuotes reports; appendDateTime then shows h on a 12-hour clock.
  return findOutsideQuotes(format, [&format](qsizetype i) {
           const QChar c = format[i];
           return (c == 'a' || c == 'A') &&
                  (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ||
                   format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0 ||
                   format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0);
         }) >= 0;
}

// value in at least `width` digits, zeros in front.
void appendNumber(QString &out, int value, int width) {
  if (value < 0) {
    out += QString::number(value).rightJustified(width, QLatin1Char('0'));
    return;
  }
  // Digits are collected least significant first and reversed at the end, with padding capped by
  // the 16-slot buffer. Example: value 7 and width 3 give 7, 0, 0, reversed to 007.
  char16_t digits[16];
  int n = 0;
  do {
    digits[n++] = char16_t(u'0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 10);
  while (n < width && n < 16)
    digits[n++] = u'0';
  std::reverse(digits, digits + n);
  out.append(reinterpret_cast<const QChar *>(digits), n);
}

void appendDateTime(QString &out, const QString &format, const QDateTime &value,
                    const FormatSettings &fs, int depth) {
  // Nested formats (c, t, tt, ddddd, dddddd) recurse at most two levels deep, so a settings format
  // that names itself cannot loop forever.
  if (depth > 2)
    return;
  const QDate date = value.date();
  // An invalid time formats as midnight.
  const QTime time = value.time().isValid() ? value.time() : QTime(0, 0);
  const bool twelveHour = hasAmPm(format);
  QChar lastToken;
  qsizetype i = 0;
  const qsizetype n = format.size();
  // Length of the run of the same letter at i in either case: in yyyy it is 4.
  auto count = [&](QChar upper) {
    qsizetype c = 1;
    while (i + c < n && format[i + c].toUpper() == upper)
      ++c;
    return c;
  };
  while (i < n) {
    const QChar c = format[i];
    const QChar u = c.toUpper();
    // Quoted text is copied without its quotes; an unclosed quote runs to the end of the format.
    if (c == '\'' || c == '"') {
      const qsizetype end = format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      out += format.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (u == 'A') {
      if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
        // am/pm copies the letter case the format used: AM/PM at hour 14 gives PM, am/pm gives pm.
        const QString word = time.hour() < 12 ? format.mid(i, 2) : format.mid(i + 3, 2);
        out += word;
        i += 5;
      } else if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
        // a/p likewise shows the format's own letter for each half of the day.
        out += time.hour() < 12 ? format[i] : format[i + 2];
        i += 3;
      } else if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
        out += time.hour() < 12 ? fs.TimeAMString : fs.TimePMString;
        i += 4;
      } else {
        out += c;
        ++i;
      }
      continue;
    }
    if (c == '/') {
      out += fs.DateSeparator;
      ++i;
      continue;
    }
    if (c == ':') {
      out += fs.TimeSeparator;
      ++i;
      continue;
    }
    // Any other character, including separators other than / and :, is copied as it stands.
    if (u != 'Y' && u != 'M' && u != 'D' && u != 'H' && u != 'N' && u != 'S' && u != 'Z' &&
        u != 'T' && u != 'C') {
      out += c;
      ++i;
      continue;
    }
    const qsizetype k = count(u);
    switch (u.unicode()) {
    case 'Y':
      if (k <= 2)
        appendNumber(out, date.year() % 100, 2);
      else
        appendNumber(out, date.year(), 4);
      break;
    case 'M':
      // m right after an h token means minutes. lastToken changes only on letter tokens, so in
      // hh:mm the colon between does not break this. A run of three or more m's is a month name.
      if (lastToken == 'H' && k <= 2)
        appendNumber(out, time.minute(), int(k));
      else if (k <= 2)
        appendNumber(out, date.month(), int(k));
      else if (k == 3)
        out += fs.ShortMonthNames[size_t(date.month() - 1)];
      else
        out += fs.LongMonthNames[size_t(date.month() - 1)];
      break;
    // QDate numbers Monday 1 through Sunday 7, so % 7 indexes day-name arrays that start at
    // Sunday. Five d's give the short date format and six or more the long one.
    case 'D':
      if (k <= 2)
        appendNumber(out, date.day(), int(k));
      else if (k == 3)
        out += fs.ShortDayNames[size_t(date.dayOfWeek() % 7)];
      else if (k == 4)
        out += fs.LongDayNames[size_t(date.dayOfWeek() % 7)];
      else if (k == 5)
        appendDateTime(out, fs.ShortDateFormat, value, fs, depth + 1);
      else
        appendDateTime(out, fs.LongDateFormat, value, fs, depth + 1);
      break;
    case 'H': {
      int hour = time.hour();
      // On a 12-hour clock hour 0 shows as 12 and hour 13 as 1.
      if (twelveHour) {
        hour %= 12;
        if (hour == 0)
          hour = 12;
      }
      appendNumber(out, hour, k >= 2 ? 2 : 1);
      break;
    }
    case 'N':
      appendNumber(out, time.minute(), k >= 2 ? 2 : 1);
      break;
    case 'S':
      appendNumber(out, time.second(), k >= 2 ? 2 : 1);
      break;
    case 'Z':
      // z shows milliseconds unpadded, zzz or longer in three digits.
      appendNumber(out, time.msec(), k >= 3 ? 3 : 1);
      break;
    case 'T':
      // t is the short time format; tt or longer is the long one.
      appendDateTime(out, k == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs, depth + 1);
      break;
    case 'C':
      appendDateTime(out, fs.ShortDateFormat, value, fs, depth + 1);
      // c leaves out the time at exact midnight, so a plain date shows only its date.
      if (time != QTime(0, 0)) {
        out += QLatin1Char(' ');
        appendDateTime(out, fs.LongTimeFormat, value, fs, depth + 1);
      }
      break;
    default:
      break;
    }
    lastToken = u;
    i += k;
  }
}

// A cursor over date and time text, as Delphi's scanners read it.
struct Scanner {
  const QString &s;
  qsizetype pos = 0;

  // Only plain spaces count as blanks.
  void blanks() {
    while (pos < s.size() && s[pos] == ' ')
      ++pos;
  }
  bool atEnd() const { return pos >= s.size(); }
  // Skips blanks first, so separators may have spaces around them.
  bool character(QChar c) {
    blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // Up to four digits; returns the number of digits read (0 on none).
  int number(int &value) {
    blanks();
    int digits = 0;
    value = 0;
    // Stops after four digits, leaving any further digit at pos for the next read.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && digits < 4) {
      value = value * 10 + (s[pos].unicode() - '0');
      ++pos;
      ++digits;
    }
    return digits;
  }
  bool word(const QString &w) {
    // Matches w case-insensitively without skipping blanks; an empty w never matches, so an unset
    // AM or PM word is passed over.
    if (w.isEmpty() || s.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
      return false;
    pos += w.size();
    return true;
  }
};

enum class DateOrder { DMY, MDY, YMD };

// The first of D, M or Y in the short date format fixes the order: dd.mm.yyyy is DMY and
// yyyy-mm-dd is YMD. A format with none of them counts as DMY.
DateOrder dateOrder(const QString &shortDateFormat) {
  for (const QChar c : shortDateFormat) {
    const QChar u = c.toUpper();
    if (u == 'D')
      return DateOrder::DMY;
    if (u == 'M')
      return DateOrder::MDY;
    if (u == 'Y')
      return DateOrder::YMD;
  }
  return DateOrder::DMY;
}

// Three or more digits are kept as typed. A two-digit year takes the hundreds of the pivot
// (current year minus the window) and gains another 100 when it still falls below the pivot, so it
// lands in the hundred years that start at the pivot. A window of 0 just adds the current century.
int expandYear(int year, int digits, const FormatSettings &fs) {
  if (digits > 2)
    return year;
  const int century = QDate::currentDate().year() - fs.TwoDigitYearCenturyWindow;
  year += century / 100 * 100;
  if (fs.TwoDigitYearCenturyWindow > 0 && year < century)
    year += 100;
  return year;
}

bool scanDate(Scanner &sc, QDate &out, const FormatSettings &fs) {
  int n1 = 0, n2 = 0, n3 = 0;
  const qsizetype start = sc.pos;
  // Needs at least two numbers joined by the date separator; on failure pos returns to where the
  // date began, so a caller can still try a time.
  if (sc.number(n1) == 0 || !sc.character(fs.DateSeparator) || sc.number(n2) == 0) {
    sc.pos = start;
    return false;
  }
  int year = 0, month = 0, day = 0;
  const DateOrder order = dateOrder(fs.ShortDateFormat);
  const qsizetype beforeThird = sc.pos;
  int l3 = 0;
  // A third number makes a full date, and its digit count decides whether the year is expanded.
  if (sc.character(fs.DateSeparator) && (l3 = sc.number(n3)) > 0) {
    switch (order) {
    case DateOrder::DMY:
      day = n1, month = n2, year = expandYear(n3, l3, fs);
      break;
    case DateOrder::MDY:
      month = n1, day = n2, year = expandYear(n3, l3, fs);
      break;
    case DateOrder::YMD:
      year = n1, month = n2, day = n3; // the year's digit count is not known here
      break;
    }
  } else {
    // With only two numbers the year is the current one, and in MDY and YMD order they are read as
    // month then day.
    sc.pos = beforeThird;
    // A trailing separator after two numbers is allowed ("12.03.").
    sc.character(fs.DateSeparator);
    year = QDate::currentDate().year();
    if (order == DateOrder::DMY)
      day = n1, month = n2;
    else
      month = n1, day = n2;
  }
  const QDate d(year, month, day);
  // QDate rejects impossible days such as the 31st of a 30-day month; year 0 or below, reachable
  // in YMD order, is refused as well.
  if (year <= 0 || !d.isValid()) {
    sc.pos = start;
    return false;
  }
  out = d;
  return true;
}

bool scanTime(Scanner &sc, QTime &out, const FormatSettings &fs) {
  const qsizetype start = sc.pos;
  int hour = 0, minute = 0, second = 0, msec = 0;
  // Every failure restores pos to the start, leaving the scanner where it was.
  if (sc.number(hour) == 0) {
    sc.pos = start;
    return false;
  }
  bool separated = false;
  if (sc.character(fs.TimeSeparator)) {
    separated = true;
    if (sc.number(minute) == 0) {
      sc.pos = start;
      return false;
    }
    if (sc.character(fs.TimeSeparator)) {
      if (sc.number(second) == 0) {
        sc.pos = start;
        return false;
      }
      // Milliseconds may follow the decimal separator, and only after seconds.
      if (sc.character(fs.DecimalSeparator) && sc.number(msec) == 0) {
        sc.pos = start;
        return false;
      }
    }
  }
  sc.blanks();
  int ampm = 0; // 1 am, 2 pm
  // The settings' words are tried before the literal AM and PM, all case-insensitively.
  if (sc.word(fs.TimeAMString) || sc.word(QStringLiteral("AM")))
    ampm = 1;
  else if (sc.word(fs.TimePMString) || sc.word(QStringLiteral("PM")))
    ampm = 2;
  // A bare number is a time only with an AM or PM mark: 5 PM gives 17:00, while a lone 5 is
  // refused.
  if (!separated && ampm == 0) {
    sc.pos = start;
    return false;
  }
  if (ampm != 0) {
    // With a mark the hour must be 1 to 12; 12 AM becomes hour 0 and 12 PM stays 12.
    if (hour == 0 || hour > 12) {
      sc.pos = start;
      return false;
    }
    if (ampm == 1 && hour == 12)
      hour = 0;
    else if (ampm == 2 && hour < 12)
      hour += 12;
  }
  // QTime refuses hours past 23 and minutes or seconds past 59.
  const QTime t(hour, minute, second, msec);
  if (!t.isValid()) {
    sc.pos = start;
    return false;
  }
  out = t;
  return true;
}

// Puts the offending text into the message pattern and throws.
[[noreturn]] void convertError(const QString &pattern, const QString &text) {
  throw EConvertError(pattern.arg(text));
}

// ------------------------------------------------------------- numbers --

// Decimal digits of |value| rounded to `significant` digits: value equals
// 0.DIGITS x 10^exponent. Trailing zeros are removed; zero gives "".
struct Decimal {
  // ASCII digits with trailing zeros removed; empty means the value is zero.
  QByteArray digits;
  // Example: 125 is digits 125 with exponent 3, and 0.05 is digits 5 with exponent -1.
  int exponent = 0;
  bool negative = false;
};

// The digits and exponent of d.ddd...e[+-]xx text.
Decimal scientificDigits(const char *begin, const char *end, bool negative) {
  // Example: 1.25e+02 loses its point to give 125, and since d.ddd is ten times 0.dddd the
  // exponent becomes 3.
  Decimal d;
  d.negative = negative;
  const char *e = std::find(begin, end, 'e');
  char mantissa[32];
  int n = 0;
  for (const char *c = begin; c < e && n < int(sizeof mantissa); ++c)
    if (*c != '.')
      mantissa[n++] = *c;
  // Trailing zeros are dropped so the digits end on a significant one: 1.50e+00 gives 15.
  while (n > 0 && mantissa[n - 1] == '0')
    --n;
  int exponent = 0;
  // from_chars does not take a leading plus sign, so it is stepped over.
  if (e < end)
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
  d.exponent = exponent + 1;
  d.digits = QByteArray(mantissa, n);
  return d;
}

// value rounded to `significant` digits, as printf's %.*e gives them.
Decimal toDecimal(double value, int significant) {
  // Negative zero gets negative false, so it prints without a sign.
  const bool negative = std::signbit(value) && value != 0.0;
  if (value == 0.0) {
    Decimal d;
    d.negative = negative;
    return d;
  }
  char buf[64];
  // The shortest digits that read back as the value: up to 15 of them are
  // also its rounding to any longer precision up to 15 (a normal double
  // holds 15 decimal digits), and they come much faster.
  if (significant <= 15 && std::isnormal(value)) {
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    if (ec == std::errc()) {
      Decimal d = scientificDigits(buf, end, negative);
      if (d.digits.size() <= significant)
        return d;
    }
  }
  // Otherwise to_chars with precision significant - 1 rounds to exactly significant digits: 2/3 at
  // 4 digits gives 6.667e-01.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                       std::chars_format::scientific, significant - 1);
  // A failed conversion yields zero.
  if (ec != std::errc()) {
    Decimal d;
    d.negative = negative;
    return d;
  }
  return scientificDigits(buf, end, negative);
}

// Rounds d to `keep` digits (half away from zero); keep may be <= 0.
void roundDigits(Decimal &d, qsizetype keep) {
  // Digits already within keep need no rounding.
  if (keep >= d.digits.size())
    return;
  // A negative keep means the value is too small to reach the last kept place, so it becomes zero:
  // 0.0004 at two decimals is digits 4, exponent -3, keep -1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.truncate(keep);
  if (up) {
    qsizetype i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    // A carry through all nines adds a leading 1 and one more power of ten: 0.996 at two decimals
    // is digits 996, exponent 0, keep 2, which ends as digits 1 with exponent 1, that is 1. With
    // keep 0 a first digit of 5 or more rounds up the same way, 0.6 to 1.
    if (i < 0) {
      d.digits.prepend('1');
      d.digits.truncate(keep > 0 ? keep : 1);
      ++d.exponent;
    } else {
      d.digits[i] = char(d.digits[i] + 1);
    }
  }
  // Restores the Decimal rule of no trailing zeros after a carry.
  while (d.digits.endsWith('0'))
    d.digits.chop(1);
}

// The integer and fraction digits of d: "" for a zero integer part.
QString integerDigits(const Decimal &d) {
  // Digits left of the point, padded with zeros when the exponent passes the digit count: digits
  // 12 with exponent 4 give 1200.
  if (d.exponent <= 0 || d.digits.isEmpty())
    return {};
  QString s = QString::fromLatin1(d.digits.left(d.exponent));
  return s.leftJustified(d.exponent, QLatin1Char('0'));
}

QString fractionDigits(const Decimal &d) {
  if (d.digits.isEmpty())
    return {};
  if (d.exponent >= d.digits.size())
    return {};
  if (d.exponent >= 0)
    return QString::fromLatin1(d.digits.mid(d.exponent));
  // A negative exponent puts zeros right after the point: digits 5 with exponent -1 give 05.
  return QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(d.digits);
}

QString specialValue(double value) {
  if (std::isnan(value))
    return QStringLiteral("NAN");
  // Infinities keep their sign; NaN has none.
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString exponentText(int exponent, bool alwaysSign, int minDigits) {
  QString s = QStringLiteral("E");
  if (exponent < 0)
    s += QLatin1Char('-');
  else if (alwaysSign)
    s += QLatin1Char('+');
  // Example: -5 with minDigits 2 gives E-05; 3 with alwaysSign and minDigits 0 gives E+3.
  return s + QString::number(std::abs(exponent)).rightJustified(minDigits, QLatin1Char('0'));
}

// Fixed text of d with exactly `decimals` fraction digits (or the shortest,
// when decimals < 0).
QString fixedText(const Decimal &d, int decimals, bool thousands, const FormatSettings &fs) {
  const QByteArray &digits = d.digits;
  const qsizetype count = digits.size();
  // intCount is the places before the point and fracCount the significant places after it,
  // counting a small value's leading zeros: 0.05 has intCount 0 and fracCount 2.
  const qsizetype intCount = count == 0 ? 0 : std::max(0, d.exponent);
  const qsizetype fracCount = count == 0 || d.exponent >= count
                                  ? 0
                                  : count - std::max(0, d.exponent) - std::min(0, d.exponent);
  // A negative decimals shows just the significant fraction; otherwise the fraction is padded or
  // cut to exactly decimals places, with no rounding done here.
  const qsizetype fracShown = decimals >= 0 ? decimals : fracCount;
  QString s;
  s.reserve(2 + intCount + intCount / 3 + 1 + fracShown);
  if (d.negative && count > 0)
    s += QLatin1Char('-');
  if (intCount == 0) {
    s += QLatin1Char('0');
  } else {
    for (qsizetype i = 0; i < intCount; ++i) {
      // Places past the last digit are zeros, as in 1200. The thousand separator follows each
      // digit that has a multiple of three digits to its right, so 1234567 is grouped as
      // 1,234,567.
      s += QLatin1Char(i < count ? digits[i] : '0');
      const qsizetype left = intCount - 1 - i;
      if (thousands && left > 0 && left % 3 == 0)
        s += fs.ThousandSeparator;
    }
  }
  if (fracShown > 0) {
    s += fs.DecimalSeparator;
    // the fraction's digits: the leading zeros of a small value, then the rest
    const qsizetype zeros = d.exponent < 0 ? -d.exponent : 0;
    const qsizetype from = std::max(0, d.exponent);
    for (qsizetype i = 0; i < fracShown; ++i) {
      const qsizetype at = from + i - zeros;
      // Example: digits 5, exponent -1 and two decimals give zeros 1, so place 0 is 0 and place 1
      // reads digits[0], making 0.05.
      s += QLatin1Char(i < zeros || at >= count || i >= fracCount ? '0' : digits[at]);
    }
  }
  return s;
}

// ------------------------------------------------------ FormatFloat parts --

struct FloatSection {
  enum Kind { Zero, Hash, Point, Exponent, Literal };
  struct Token {
    Kind kind;
    QString text;      // literal text
    bool plus = false; // exponent: "E+" shows the plus sign
    int digits = 0;    // exponent: minimum digits
  };
  QList<Token> tokens;
  // Set by a comma anywhere before the point.
  bool thousands = false;
  int intPlaces = 0, intZeroPlaces = 0;   // placeholders before the point; '0' from the first on
  int fracPlaces = 0, fracZeroPlaces = 0; // after the point; up to the last '0'
  bool scientific = false;
};

// Splits at semicolons outside quotes into the positive, negative and zero sections; a format
// without one gives a single section, and empty sections are kept.
QStringList splitSections(const QString &format) {
  QStringList sections;
  qsizetype from = 0;
  for (;;) {
    const qsizetype semicolon = findOutsideQuotes(
        format, [&format](qsizetype i) { return format[i] == ';'; }, from);
    sections.append(format.mid(from, semicolon < 0 ? -1 : semicolon - from));
    if (semicolon < 0)
      return sections;
    from = semicolon + 1;
  }
}

FloatSection parseSection(const QString &format) {
  FloatSection sec;
  bool afterPoint = false;
  bool seenZero = false;
  const qsizetype n = format.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = format[i];
    if (c == '\'' || c == '"') {
      const qsizetype end = format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      sec.tokens.append(
          FloatSection::Token{FloatSection::Literal, format.mid(i + 1, stop - i - 1)});
      i = stop;
    } else if (c == '0' || c == '#') {
      const bool zero = c == '0';
      sec.tokens.append(FloatSection::Token{zero ? FloatSection::Zero : FloatSection::Hash, {}});
      if (sec.scientific) {
        // placeholders after the exponent belong to it
      } else if (afterPoint) {
        ++sec.fracPlaces;
        // The last 0 after the point sets how many fraction places are always shown: .0#0# has
        // four places and three forced, the # between the zeros included.
        if (zero)
          sec.fracZeroPlaces = sec.fracPlaces;
      } else {
        ++sec.intPlaces;
        // Integer zero places count from the first 0 on, so #0## has four places of which three
        // are zero places, and 5 shows as 005.
        if (zero || seenZero) {
          seenZero = true;
          ++sec.intZeroPlaces;
        }
      }
    } else if (c == '.' && !afterPoint && !sec.scientific) {
      afterPoint = true;
      sec.tokens.append(FloatSection::Token{FloatSection::Point, {}});
    } else if (c == '.') {
      // a second point is ignored
    } else if (c == ',') {
      // A comma only switches grouping on; it adds no token and is not shown itself.
      if (!afterPoint && !sec.scientific)
        sec.thousands = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < n &&
               (format[i + 1] == '+' || format[i + 1] == '-') && !sec.scientific) {
      // E or e followed by a sign starts the exponent, and the zeros after the sign give its
      // minimum digits, at most four; without a sign the letter stays a literal.
      FloatSection::Token t{FloatSection::Exponent, QString(c)};
      t.plus = format[i + 1] == '+';
      qsizetype j = i + 2;
      while (j < n && format[j] == '0') {
        ++t.digits;
        ++j;
      }
      if (t.digits > 4)
        t.digits = 4;
      sec.tokens.append(t);
      sec.scientific = true;
      // The loop's ++i then lands on the first character after the exponent's zeros.
      i = j - 1;
    } else {
      sec.tokens.append(FloatSection::Token{FloatSection::Literal, QString(c)});
    }
  }
  return sec;
}

// A section with no 0 or # shows only its literal text in FormatFloat.
bool sectionHasPlaces(const FloatSection &sec) { return sec.intPlaces + sec.fracPlaces > 0; }

// Rounds |value| for a section: to its decimals, or to its digit count in
// scientific form (then `exponent` receives the shown exponent).
Decimal roundForSection(double value, const FloatSection &sec, int &exponent) {
  // Starts from the value's digits at 15 significant places before rounding for the section.
  Decimal d = toDecimal(value, 15);
  exponent = 0;
  if (sec.scientific) {
    // Scientific form rounds to the section's total placeholder count, then moves the point so
    // exactly intPlaces digits stand before it: 1234.5 in 0.00E+00 becomes digits 123 with
    // exponent 4, shifted by 3 to 1.23 and E+03.
    const int places = std::max(1, sec.intPlaces + sec.fracPlaces);
    roundDigits(d, places);
    if (!d.digits.isEmpty()) {
      const int shift = d.exponent - sec.intPlaces;
      exponent = shift;
      d.exponent -= shift;
    }
  } else {
    // Fixed form keeps all integer digits plus fracPlaces decimals: 3.14159 with two places keeps
    // 3 digits, 3.14.
    roundDigits(d, d.exponent + sec.fracPlaces);
  }
  return d;
}

QString renderSection(const FloatSection &sec, const Decimal &d, int exponent,
                      const FormatSettings &fs) {
  QString integer = integerDigits(d);
  // Zero places force leading zeros.
  if (integer.size() < sec.intZeroPlaces)
    integer = integer.rightJustified(sec.intZeroPlaces, QLatin1Char('0'));
  QString fraction = fractionDigits(d).left(sec.fracPlaces);
  // Optional # places drop trailing zeros while forced 0 places keep them: 2.5 in 0.00 gives 2.50,
  // in 0.## gives 2.5.
  while (fraction.size() > sec.fracZeroPlaces && fraction.endsWith(QLatin1Char('0')))
    fraction.chop(1);
  if (fraction.size() < sec.fracZeroPlaces)
    fraction = fraction.leftJustified(sec.fracZeroPlaces, QLatin1Char('0'));

  QString out;
  int intIndex = 0, fracIndex = 0;
  bool afterPoint = false, afterExponent = false;
  const qsizetype n = integer.size();
  auto emitIntegerDigit = [&](qsizetype index) {
    out += integer[index];
    const qsizetype left = n - 1 - index;
    if (sec.thousands && left > 0 && left % 3 == 0)
      out += fs.ThousandSeparator;
  };
  for (const FloatSection::Token &t : sec.tokens) {
    switch (t.kind) {
    case FloatSection::Literal:
      out += t.text;
      break;
    case FloatSection::Point:
      afterPoint = true;
      // The decimal separator appears only when a fraction digit follows, so 3 in #.## gives 3.
      if (!fraction.isEmpty())
        out += fs.DecimalSeparator;
      break;
    case FloatSection::Exponent:
      afterExponent = true;
      out += t.text;
      if (exponent < 0)
        out += QLatin1Char('-');
      else if (t.plus)
        out += QLatin1Char('+');
      out += QString::number(std::abs(exponent)).rightJustified(t.digits, QLatin1Char('0'));
      break;
    case FloatSection::Zero:
    case FloatSection::Hash:
      // Placeholders after the exponent only set its digit count, which the Exponent token has
      // already used.
      if (afterExponent) {
        break;
      } else if (afterPoint) {
        if (fracIndex < fraction.size())
          out += fraction[fracIndex];
        ++fracIndex;
      } else {
        // Integer placeholders take the rightmost digits; the first one also emits any digits the
        // placeholders cannot hold, and places left of the number show nothing. Example: 1234 in #
        // gives 1234, 5 in ##0 gives 5.
        const qsizetype index = n - sec.intPlaces + intIndex;
        if (intIndex == 0)
          for (qsizetype k = 0; k < index; ++k)
            emitIntegerDigit(k);
        if (index >= 0)
          emitIntegerDigit(index);
        ++intIndex;
      }
      break;
    }
  }
  return out;
}

bool isBlank(QChar c) { return c == ' '; }

// Val's integer rules; the digits are accumulated in an unsigned 64-bit value.
bool parseInteger(const QString &text, qint64 minValue, qint64 maxValue, quint64 hexMax,
                  qint64 &result) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  // Only leading spaces are skipped; a trailing space fails as a non-digit.
  while (i < n && isBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  // $, x, X or 0x after the sign selects hexadecimal.
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or prefix with no digits after it fails, as does empty text.
  if (i >= n)
    return false;
  quint64 value = 0;
  // The decimal limit is one higher when negative so the minimum parses: for int, -2147483648
  // reaches 2147483648, which is mapped back to the minimum below.
  const quint64 limit = hex ? hexMax : quint64(maxValue) + (negative ? 1 : 0);
  for (; i < n; ++i) {
    const QChar c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c.unicode() - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c.unicode() - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c.unicode() - 'A' + 10;
    else
      return false;
    const quint64 base = hex ? 16 : 10;
    // Checked before multiplying so value never passes limit or wraps: value * base + digit
    // exceeds limit exactly when value > (limit - digit) / base.
    if (value > (limit - quint64(digit)) / base)
      return false;
    value = value * base + quint64(digit);
  }
  if (hex) {
    // Hexadecimal fills the unsigned range and wraps, as Delphi's does.
    qint64 v;
    // For int the hex digits are read as 32 bits, so $FFFFFFFF gives -1 and a leading minus then
    // negates that.
    if (hexMax == 0xFFFFFFFFull)
      v = qint64(qint32(quint32(value)));
    else
      v = qint64(value);
    result = negative ? -v : v;
    return true;
  }
  if (negative)
    result = value == quint64(maxValue) + 1 ? minValue : -qint64(value);
  else
    result = qint64(value);
  return true;
}

} // namespace

// -------------------------------------------------------------- dates --

QString FormatDateTime(const QString &format, const QDateTime &value, const FormatSettings &fs) {
  QString out;
  out.reserve(32);
  // An empty format means c, the short date plus any time.
  appendDateTime(out, format.isEmpty() ? QStringLiteral("c") : format, value, fs, 0);
  return out;
}

QString DateToStr(const QDate &value, const FormatSettings &fs) {
  return FormatDateTime(fs.ShortDateFormat, QDateTime(value, QTime(0, 0)), fs);
}

QString TimeToStr(const QTime &value, const FormatSettings &fs) {
  // A time alone is given the day of delphiEpoch as its date.
  return FormatDateTime(fs.LongTimeFormat, QDateTime(QDate(1899, 12, 30), value), fs);
}

QString DateTimeToStr(const QDateTime &value, const FormatSettings &fs) {
  return FormatDateTime(QStringLiteral("c"), value, fs);
}

bool TryStrToDate(const QString &text, QDate &value, const FormatSettings &fs) {
  Scanner sc{text};
  QDate d;
  if (!scanDate(sc, d, fs))
    return false;
  sc.blanks();
  // Anything but trailing spaces after the date fails.
  if (!sc.atEnd())
    return false;
  value = d;
  return true;
}

bool TryStrToTime(const QString &text, QTime &value, const FormatSettings &fs) {
  Scanner sc{text};
  QTime t;
  if (!scanTime(sc, t, fs))
    return false;
  sc.blanks();
  if (!sc.atEnd())
    return false;
  value = t;
  return true;
}

bool TryStrToDateTime(const QString &text, QDateTime &value, const FormatSettings &fs) {
  Scanner sc{text};
  QDate d;
  QTime t(0, 0);
  // A date may be followed by a time; without a date the whole text must be a time, dated to the
  // day of delphiEpoch.
  if (scanDate(sc, d, fs)) {
    sc.blanks();
    // A date alone keeps its time at midnight.
    if (!sc.atEnd() && !scanTime(sc, t, fs))
      return false;
  } else {
    d = QDate(1899, 12, 30);
    if (!scanTime(sc, t, fs))
      return false;
  }
  sc.blanks();
  if (!sc.atEnd())
    return false;
  value = QDateTime(d, t);
  return true;
}

QDate StrToDate(const QString &text, const FormatSettings &fs) {
  QDate d;
  // Throws EConvertError quoting the text; the Try function gives the same result without
  // throwing.
  if (!TryStrToDate(text, d, fs))
    convertError(QStringLiteral("'%1' is not a valid date"), text);
  return d;
}

QTime StrToTime(const QString &text, const FormatSettings &fs) {
  QTime t;
  if (!TryStrToTime(text, t, fs))
    convertError(QStringLiteral("'%1' is not a valid time"), text);
  return t;
}

QDateTime StrToDateTime(const QString &text, const FormatSettings &fs) {
  QDateTime dt;
  if (!TryStrToDateTime(text, dt, fs))
    convertError(QStringLiteral("'%1' is not a valid date and time"), text);
  return dt;
}

// The Def variants return def on any failure instead of throwing.
QDate StrToDateDef(const QString &text, const QDate &def, const FormatSettings &fs) {
  QDate d;
  return TryStrToDate(text, d, fs) ? d : def;
}

QDateTime StrToDateTimeDef(const QString &text, const QDateTime &def, const FormatSettings &fs) {
  QDateTime dt;
  return TryStrToDateTime(text, dt, fs) ? dt : def;
}

namespace {
const QDate delphiEpoch(1899, 12, 30);
constexpr double msecsPerDay = 86400000.0;
} // namespace

// Whole days from the epoch plus the time as a fraction of a day; before the epoch the fraction is
// subtracted, so 06:00 on the day before is -1.25.
double toDelphiDateTime(const QDateTime &value) {
  const double days = double(delphiEpoch.daysTo(value.date()));
  const QTime t = value.time().isValid() ? value.time() : QTime(0, 0);
  const double fraction = t.msecsSinceStartOfDay() / msecsPerDay;
  return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromDelphiDateTime(double serial) {
  // Truncating toward zero keeps that sign rule: -1.25 gives day -1 and a quarter day, 06:00.
  double whole = std::trunc(serial);
  qint64 msecs = qint64(std::llround(std::fabs(serial - whole) * msecsPerDay));
  // Rounding to whole milliseconds can reach a full day; that rolls into the next day away from
  // zero, at 00:00.
  if (msecs >= qint64(msecsPerDay)) {
    msecs -= qint64(msecsPerDay);
    whole += serial < 0 ? -1 : 1;
  }
  return QDateTime(delphiEpoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

// ------------------------------------------------------------- numbers --

QString FloatToStr(double value, const FormatSettings &fs) {
  // 15 significant digits in general form, with exponent digits unpadded.
  return FloatToStrF(value, ffGeneral, 15, 0, fs);
}

QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings &fs) {
  if (!std::isfinite(value))
    return specialValue(value);
  // Precision is held to 1 to 17 significant digits.
  precision = std::clamp(precision, 1, 17);
  Decimal d = toDecimal(value, precision);
  const QString sign = d.negative && !d.digits.isEmpty() ? QStringLiteral("-") : QString();
  auto exponentForm = [&](bool alwaysSign, int minExponentDigits, int mantissaDigits) {
    // Zero shows as mantissa 0 with exponent 0; with mantissaDigits the mantissa is padded or cut
    // to that length, so 12.5 at precision 4 gives 1.250.
    QByteArray m = d.digits.isEmpty() ? QByteArray("0") : d.digits;
    if (mantissaDigits > 0)
      m = m.leftJustified(mantissaDigits, '0', true);
    QString s = sign + QChar::fromLatin1(m[0]);
    if (m.size() > 1)
      s += fs.DecimalSeparator + QString::fromLatin1(m.mid(1));
    const int exponent = d.digits.isEmpty() ? 0 : d.exponent - 1;
    return s + exponentText(exponent, alwaysSign, minExponentDigits);
  };
  switch (format) {
  case ffGeneral:
    if (d.digits.isEmpty())
      return QStringLiteral("0");
    // General form switches to exponent notation when the value has more integer digits than
    // precision or is below 0.0001: 0.0001 has exponent -3 and stays fixed, while 0.00001 gives
    // 1E-5.
    if (d.exponent > precision || d.exponent < -3)
      return exponentForm(false, std::clamp(digits, 0, 4), 0);
    return fixedText(d, -1, false, fs);
  case ffExponent:
    // Exponent form always signs the exponent, and digits sets its minimum width up to 4: 12.5
    // with precision 4 and digits 2 gives 1.250E+01.
    return exponentForm(true, std::clamp(digits, 0, 4), precision);
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    // More integer digits than precision fall back to exponent form.
    if (d.exponent > precision)
      return exponentForm(true, 0, precision);
    // Rounds to digits decimals but never past precision significant digits: 1234.567 with
    // precision 15 and digits 2 keeps 6 digits, 1234.57. ffNumber also groups thousands and
    // ffCurrency appends a space and CurrencyString.
    roundDigits(d, std::min<qsizetype>(precision, d.exponent + digits));
    const QString text = fixedText(d, digits, format != ffFixed, fs);
    if (format == ffCurrency)
      return text + QLatin1Char(' ') + fs.CurrencyString;
    return text;
  }
  }
  return {};
}

QString FormatFloat(const QString &format, double value, const FormatSettings &fs) {
  if (!std::isfinite(value))
    return specialValue(value);
  const QStringList sections = splitSections(format);
  // An empty format takes FloatToStr's general form.
  if (format.isEmpty())
    return FloatToStr(value, fs);
  FloatSection sec = parseSection(sections[0]);
  // The first section gets a minus sign added for negative values; a non-empty second section
  // replaces it and shows only its own literals: -5 in 0;(0) gives (5).
  bool withSign = value < 0;
  if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
    sec = parseSection(sections[1]);
    withSign = false;
  }
  int exponent = 0;
  Decimal d = roundForSection(value, sec, exponent);
  // Rounding to no digits selects the non-empty third section when there is one, re-rounded from
  // 0: 0.004 in 0.00;;-- shows --.
  if (d.digits.isEmpty()) {
    withSign = false; // a value that rounds to zero shows no sign
    if (sections.size() >= 3 && !sections[2].isEmpty()) {
      sec = parseSection(sections[2]);
      d = roundForSection(0.0, sec, exponent);
    }
  }
  // A section without placeholders or an exponent shows only its literal text.
  if (!sectionHasPlaces(sec) && !sec.scientific) {
    QString literal;
    for (const auto &t : sec.tokens)
      if (t.kind == FloatSection::Literal)
        literal += t.text;
    return literal;
  }
  const QString text = renderSection(sec, d, exponent, fs);
  return withSign ? QStringLiteral("-") + text : text;
}

bool TryStrToInt64(const QString &text, qint64 &value) {
  return parseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                      0xFFFFFFFFFFFFFFFFull, value);
}

// Hexadecimal text wraps within 32 bits, while decimal text must fit int's range.
bool TryStrToInt(const QString &text, int &value) {
  qint64 v;
  if (!parseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                    0xFFFFFFFFull, v))
    return false;
  value = int(v);
  return true;
}

int StrToInt(const QString &text) {
  int v;
  if (!TryStrToInt(text, v))
    convertError(QStringLiteral("'%1' is not a valid integer value"), text);
  return v;
}

qint64 StrToInt64(const QString &text) {
  qint64 v;
  if (!TryStrToInt64(text, v))
    convertError(QStringLiteral("'%1' is not a valid integer value"), text);
  return v;
}

int StrToIntDef(const QString &text, int def) {
  int v;
  return TryStrToInt(text, v) ? v : def;
}

qint64 StrToInt64Def(const QString &text, qint64 def) {
  qint64 v;
  return TryStrToInt64(text, v) ? v : def;
}

bool TryStrToFloat(const QString &text, double &value, const FormatSettings &fs) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && isBlank(text[i]))
    ++i;
  // Rebuilds the text in C-locale form: an optional sign, digits, the settings' decimal separator
  // turned into a point, and an optional exponent; thousand separators are not accepted here.
  QByteArray plain;
  if (i < n && (text[i] == '+' || text[i] == '-'))
    plain += char(text[i++].unicode());
  int mantissaDigits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    plain += char(text[i++].unicode());
    ++mantissaDigits;
  }
  if (i < n && text[i] == fs.DecimalSeparator) {
    plain += '.';
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      plain += char(text[i++].unicode());
      ++mantissaDigits;
    }
  }
  // At least one digit before or after the separator is needed: .5 and 5. parse, a lone separator
  // does not.
  if (mantissaDigits == 0)
    return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
      plain += char(text[i++].unicode());
    int exponentDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      plain += char(text[i++].unicode());
      ++exponentDigits;
    }
    // An e needs digits after its optional sign.
    if (exponentDigits == 0)
      return false;
  }
  while (i < n && isBlank(text[i]))
    ++i;
  if (i != n)
    return false;
  bool ok = false;
  const double v = QLocale::c().toDouble(QString::fromLatin1(plain), &ok);
  // A value too large for a double counts as a failure.
  if (!ok || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

bool TryStrToGroupedFloat(const QString &text, double &value, const FormatSettings &fs) {
  const QString t = text.trimmed();
  // Without a thousand separator, or when it equals the decimal one, the text goes straight to
  // TryStrToFloat.
  if (!t.contains(fs.ThousandSeparator) || fs.ThousandSeparator == fs.DecimalSeparator)
    return TryStrToFloat(t, value, fs);
  qsizetype i = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? 1 : 0;
  const qsizetype end = t.contains(fs.DecimalSeparator) ? t.indexOf(fs.DecimalSeparator) : t.size();
  const QStringList groups = t.mid(i, end - i).split(fs.ThousandSeparator);
  for (qsizetype g = 0; g < groups.size(); ++g) {
    const QString &digits = groups[g];
    // The first group holds 1 to 3 digits and each later group exactly 3: with a comma for
    // thousands, 1,234,567.5 is joined to 1234567.5, while 12,34 is refused.
    const bool sized = g == 0 ? digits.size() >= 1 && digits.size() <= 3 : digits.size() == 3;
    if (!sized || std::any_of(digits.begin(), digits.end(),
                              [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); }))
      return false;
  }
  // The sign and the fraction part pass through unchanged, and TryStrToFloat checks them.
  return TryStrToFloat(t.left(i) + groups.join(QString()) + t.mid(end), value, fs);
}

double StrToFloat(const QString &text, const FormatSettings &fs) {
  double v;
  if (!TryStrToFloat(text, v, fs))
    convertError(QStringLiteral("'%1' is not a valid floating point value"), text);
  return v;
}

double StrToFloatDef(const QString &text, double def, const FormatSettings &fs) {
  double v;
  return TryStrToFloat(text, v, fs) ? v : def;
}

// nearbyint follows the current rounding mode; under the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
qint64 Round(double value) { return qint64(std::nearbyint(value)); }

// Truncates toward zero: -2.7 gives -2.
qint64 Trunc(double value) { return qint64(std::trunc(value)); }

} // namespace vcl
