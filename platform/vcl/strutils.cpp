/*
 * Implements Delphi-style string routines on QString by mapping 1-based, clamped positions onto
 * Qt's 0-based calls. The case helpers come in two families. The ASCII-only one backs CompareText
 * and SameText. The QChar-based one backs the case-insensitive search in StringReplace. Format
 * scans its pattern once, draws arguments through a cursor that an explicit index can move, and
 * throws EConvertError on any bad specifier or argument.
 */
#include "platform/vcl/strutils.h"

#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/variants.h"

#include <algorithm>
#include <limits>

namespace vcl {

QString Copy(const QString &s, qsizetype index, qsizetype count) {
  const qsizetype length = s.size();
  // An index below 1 starts at 0 and one past the end starts at length. So Copy("abcdef", 3, 2)
  // gives "cd", and Copy("abcdef", 9, 2) clamps count to 0 and gives "".
  qsizetype start = index < 1 ? 0 : std::min(index - 1, length);
  if (count <= 0)
    return {};
  count = std::min(count, length - start);
  return s.mid(start, count);
}

qsizetype Pos(const QString &sub, const QString &s, qsizetype offset) {
  if (sub.isEmpty() || offset < 1 || offset > s.size())
    return 0;
  // indexOf gives -1 when absent, so adding 1 yields 0 for not found. Pos("c", "abcabc", 4) finds
  // index 5 and returns 6.
  return s.indexOf(sub, offset - 1) + 1;
}

void Delete(QString &s, qsizetype index, qsizetype count) {
  if (index < 1 || index > s.size() || count <= 0)
    return;
  // Count is clamped to the characters left from index, so Delete on "abcdef" at 5 for 10 removes
  // only "ef".
  s.remove(index - 1, std::min(count, s.size() - index + 1));
}

void Insert(const QString &sub, QString &s, qsizetype index) {
  s.insert(std::clamp<qsizetype>(index, 1, s.size() + 1) - 1, sub);
}

QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                      ReplaceFlags flags) {
  if (oldPattern.isEmpty())
    return s;
  const bool ignoreCase = flags & rfIgnoreCase;
  // Matches are found in the upper-cased copies, but the text is copied from s. This works only
  // because AnsiUpperCase maps each character to exactly one, so positions in both strings agree.
  const QString haystack = ignoreCase ? AnsiUpperCase(s) : s;
  const QString needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
  QString out;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = haystack.indexOf(needle, from);
    if (at < 0)
      break;
    out += QStringView(s).mid(from, at - from);
    out += newPattern;
    // The search resumes after the match, so newPattern is never rescanned: replacing "a" with
    // "aa" in "a" stops after one pass.
    from = at + needle.size();
    if (!(flags & rfReplaceAll))
      break;
  }
  out += QStringView(s).mid(from);
  return out;
}

namespace {
bool isTrimmed(QChar c) { return c.unicode() <= ' '; }
} // namespace

QString Trim(const QString &s) { return TrimRight(TrimLeft(s)); }

QString TrimLeft(const QString &s) {
  qsizetype i = 0;
  while (i < s.size() && isTrimmed(s[i]))
    ++i;
  return s.mid(i);
}

QString TrimRight(const QString &s) {
  qsizetype n = s.size();
  while (n > 0 && isTrimmed(s[n - 1]))
    --n;
  return s.left(n);
}

QString UpperCase(const QString &s) {
  QString out = s;
  for (QChar &c : out)
    if (c >= 'a' && c <= 'z')
      c = QChar(c.unicode() - 'a' + 'A');
  return out;
}

QString LowerCase(const QString &s) {
  QString out = s;
  for (QChar &c : out)
    if (c >= 'A' && c <= 'Z')
      c = QChar(c.unicode() - 'A' + 'a');
  return out;
}

// QChar's simple one-to-one mappings: no special casing (ß stays ß), no
// language rules (so i -> I and İ -> i, as Windows' neutral tables do).
QString AnsiUpperCase(const QString &s) {
  QString out = s;
  for (QChar &c : out)
    c = c.toUpper();
  return out;
}

QString AnsiLowerCase(const QString &s) {
  QString out = s;
  for (QChar &c : out)
    c = c.unicode() == 0x0130 ? QLatin1Char('i')
                              : c.toLower(); // İ has no one-letter lower case in Qt
  return out;
}

int CompareText(const QString &a, const QString &b) {
  return UpperCase(a).compare(UpperCase(b), Qt::CaseSensitive);
}

bool SameText(const QString &a, const QString &b) {
  // Both case helpers keep the length, so unequal sizes could never compare equal; the size test
  // only skips the conversion.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

bool AnsiSameText(const QString &a, const QString &b) {
  return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

QString PadRight(const QString &s, int width, QChar fill) {
  if (width <= 0)
    return {};
  return s.leftJustified(width, fill, true);
}

QString PadLeft(const QString &s, int width, QChar fill) { return s.rightJustified(width, fill); }

QString IntToStr(qint64 value) { return QString::number(value); }

void CheckLength(qint64 n) {
  if (n < 0 || n > MaxTextLength)
    throw ERangeError(QStringLiteral("Invalid length (%1)").arg(n));
}

QString IntToHex(qint64 value, qint64 digits) {
  // A negative digits passes the check as 0. The value is read as unsigned 64-bit, so IntToHex(-1,
  // 0) gives sixteen F characters and IntToHex(255, 4) gives "00FF".
  CheckLength(std::max<qint64>(digits, 0));
  return QString::number(quint64(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString QuotedStr(const QString &s) {
  QString out = s;
  out.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

namespace {

[[noreturn]] void formatError(const QString &format) {
  throw EConvertError(
      QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

bool isCharVariant(const QVariant &v) {
  return v.typeId() == QMetaType::Char || v.typeId() == QMetaType::SChar ||
         v.typeId() == QMetaType::UChar;
}

bool isFloatVariant(const QVariant &v) { return isNumber(v) || isCharVariant(v); }

// Char types count as numbers here, and only Double and Float are then excluded, so a char may
// feed %d or %x.
bool isIntegerVariant(const QVariant &v) {
  return isFloatVariant(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

} // namespace

QString Format(const QString &format, const QVariantList &args) {
  QString out;
  qsizetype argIndex = 0;
  const qsizetype n = format.size();
  // The cursor is shared by every specifier and by star widths. Running out throws, so "%d %d"
  // with one argument fails at the second specifier.
  auto nextArg = [&]() -> const QVariant & {
    if (argIndex >= args.size())
      formatError(format);
    return args[argIndex++];
  };
  auto readNumber = [&](qsizetype &i, int &value) -> bool {
    // A star takes its value from the next argument, which must be an integer variant.
    if (i < n && format[i] == '*') {
      const QVariant &v = nextArg();
      if (!isIntegerVariant(v))
        formatError(format);
      const qint64 given = v.toLongLong();
      CheckLength(std::max<qint64>(given, 0));
      value = static_cast<int>(given);
      ++i;
      return true;
    }
    bool any = false;
    qint64 read = 0;
    while (i < n && format[i].isDigit()) {
      const int digit = format[i].digitValue();
      // Digits saturate at the qint64 maximum instead of overflowing, so a huge literal still
      // reaches CheckLength and throws ERangeError.
      read = read > (std::numeric_limits<qint64>::max() - digit) / 10
                 ? std::numeric_limits<qint64>::max()
                 : read * 10 + digit;
      ++i;
      any = true;
    }
    CheckLength(read);
    value = static_cast<int>(read);
    return any;
  };
  for (qsizetype i = 0; i < n; ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    ++i;
    if (i >= n)
      formatError(format);
    if (format[i] == '%') {
      out += QLatin1Char('%');
      continue;
    }
    // [index:]
    int number = 0;
    const qsizetype mark = i;
    // A leading number followed by ':' is a 0-based argument index that moves the cursor;
    // otherwise the scan rewinds to mark. With arguments "a" and "b", "%1:s %0:s %s" gives "b a
    // b", because the last %s continues after index 0.
    if (i < n && format[i] != '*' && readNumber(i, number) && i < n && format[i] == ':') {
      argIndex = number;
      ++i;
    } else {
      i = mark;
    }
    bool left = false;
    if (i < n && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1, precision = -1;
    if (!readNumber(i, width))
      width = -1;
    if (i < n && format[i] == '.') {
      ++i;
      if (!readNumber(i, precision))
        precision = 0;
    }
    if (i >= n)
      formatError(format);
    // Type letters match in either case, so %D acts like %d.
    const QChar type = format[i].toLower();
    const QVariant &arg = nextArg();
    QString text;
    const FormatSettings &fs = formatSettings();
    switch (type.unicode()) {
    case 'd':
    case 'u': {
      if (!isIntegerVariant(arg))
        formatError(format);
      qint64 v = arg.toLongLong();
      // Negative u values are read as 32-bit unsigned, so -1 prints 4294967295.
      if (type == 'u' && v < 0)
        v = qint64(quint32(qint32(v)));
      text = QString::number(std::abs(v));
      // Precision pads the digits and the sign is added afterwards, so %.3d of -5 gives "-005".
      if (precision >= 0)
        text = text.rightJustified(precision, QLatin1Char('0'));
      if (v < 0)
        text.prepend(QLatin1Char('-'));
      break;
    }
    case 'x': {
      if (!isIntegerVariant(arg))
        formatError(format);
      const qint64 v = arg.toLongLong();
      text =
          QString::number(v < 0 && v >= INT_MIN ? quint64(quint32(v)) : quint64(v), 16).toUpper();
      if (precision >= 0)
        text = text.rightJustified(precision, QLatin1Char('0'));
      break;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      if (!isFloatVariant(arg))
        formatError(format);
      const double v = arg.toDouble();
      switch (type.unicode()) {
      case 'e':
        // Without a precision, e and g use 15 significant digits, f and n use 2 decimals, and m
        // uses the settings' CurrencyDecimals.
        text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, fs);
        break;
      case 'f':
        text = FloatToStrF(v, ffFixed, 15, precision < 0 ? 2 : precision, fs);
        break;
      case 'g':
        text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, fs);
        break;
      case 'n':
        text = FloatToStrF(v, ffNumber, 15, precision < 0 ? 2 : precision, fs);
        break;
      default:
        text = FloatToStrF(v, ffCurrency, 15, precision < 0 ? fs.CurrencyDecimals : precision, fs);
        break;
      }
      break;
    }
    case 's':
      // Only text-like variants pass, so a number given to %s throws instead of being converted.
      if (arg.typeId() != QMetaType::QString && arg.typeId() != QMetaType::QChar &&
          arg.typeId() != QMetaType::QByteArray)
        formatError(format);
      text = arg.toString();
      if (precision >= 0)
        text = text.left(precision);
      break;
    case 'p':
      text = QString::number(arg.toULongLong(), 16).toUpper().rightJustified(16, QLatin1Char('0'));
      break;
    default:
      formatError(format);
    }
    // Width pads with spaces, left-aligned after '-', and never truncates: %5s of "ab" gives "
    // ab".
    if (width > text.size())
      text = left ? text.leftJustified(width) : text.rightJustified(width);
    out += text;
  }
  return out;
}

} // namespace vcl
