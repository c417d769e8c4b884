/*
 * Converts field values between text, QVariants of the type each FieldType keeps, and the forms
 * the database engines store. parseText and coerceValue bring input to that type and call each
 * other for strings: int for the smaller integer kinds, qlonglong, double, a decimal string for
 * BCD, bool, QDate, QTime or QDateTime, and QByteArray. valueText and formattedText turn values
 * back into display text through the vcl format settings. fromStorage and toStorage cross to and
 * from the engine; SQLite keeps every date kind as "yyyy-MM-dd HH:mm:ss" text. Numbers taken as
 * dates count days from kDelphiEpoch, with the fraction as the time of day.
 */
#include "platform/db/valuetext.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/vcl/formatsettings.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace db {

namespace {

const QDate kDelphiEpoch(1899, 12, 30);

QString decimalText(const QString &canonical) {
  // Zeros are cut only after a point: "12.500" gives "12.5", "3.000" gives "3", and "1200" stays
  // as it is. The point then becomes the settings' separator.
  QString text = canonical;
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
      text.chop(1);
  }
  text.replace(QLatin1Char('.'), vcl::formatSettings().DecimalSeparator);
  return text;
}

// Text with the decimal separator of the settings, or with a point.
double parseFloat(const QString &text) {
  double v = 0;
  if (vcl::TryStrToFloat(text, v))
    return v;
  bool ok = false;
  v = text.trimmed().toDouble(&ok);
  if (!ok)
    throw DatasetError(NotANumberMessage + text);
  return v;
}

// The stored form "YYYY-MM-DD HH:MM:SS" (also with "T", milliseconds, or a
// date alone), read without the cost of the general parser.
bool parseStored(const QString &t, QDate &date, QTime &time) {
  auto digits = [&t](qsizetype from, qsizetype count, int &out) {
    // digits rejects any non-digit, so signs and blanks fail the fast path. The ranges of month,
    // hour and so on are checked only by QDate and QTime validity at the end.
    out = 0;
    for (qsizetype i = from; i < from + count; ++i) {
      const char16_t c = t[i].unicode();
      if (c < u'0' || c > u'9')
        return false;
      out = out * 10 + (c - u'0');
    }
    return true;
  };
  int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
  if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') || !digits(0, 4, y) ||
      !digits(5, 2, mo) || !digits(8, 2, d))
    return false;
  if (t.size() > 10) {
    if (t.size() < 19 || (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')) ||
        t[13] != QLatin1Char(':') || t[16] != QLatin1Char(':') || !digits(11, 2, h) ||
        !digits(14, 2, mi) || !digits(17, 2, sec))
      return false;
    if (t.size() > 19) {
      if (t[19] != QLatin1Char('.') || t.size() < 21)
        return false;
      // Up to three fraction digits are read and scaled to milliseconds: ".5" gives 500 and ".12"
      // gives 120. Characters past the third digit are not looked at.
      const qsizetype n = std::min<qsizetype>(t.size() - 20, 3);
      if (!digits(20, n, ms))
        return false;
      for (qsizetype i = n; i < 3; ++i)
        ms *= 10;
    }
  }
  date = QDate(y, mo, d);
  time = QTime(h, mi, sec, ms);
  return date.isValid() && time.isValid();
}

// The local date-time of a stored date and time. Making one asks the time
// zone (mktime); a list reads the same few days and times over and over. A
// change of the zone is seen at the next start, as everywhere in the program.
QDateTime localDateTime(QDate date, QTime time) {
  thread_local QHash<qint64, QDateTime> known;
  // The key is milliseconds since Julian day zero, one per date and time. The cache is
  // thread_local, so it needs no locking. At 8192 entries it is dropped whole.
  const qint64 key = date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay();
  if (const auto it = known.constFind(key); it != known.cend())
    return *it;
  if (known.size() >= 8192)
    known.clear();
  return *known.insert(key, QDateTime(date, time));
}

QDateTime parseDateTime(const QString &text) {
  {
    QDate date;
    QTime time;
    // Only the exact stored layout takes the cached path. Text with leading blanks goes on to the
    // trimmed parsers below.
    if (parseStored(text, date, time))
      return localDateTime(date, time);
  }
  // Order: the locale parser, then the fixed formats, then times alone set on kDelphiEpoch. An
  // invalid QDateTime comes back when nothing fits.
  const QString t = text.trimmed();
  QDateTime local;
  if (vcl::TryStrToDateTime(t, local))
    return local;
  static const QStringList formats = {QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                      QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
                                      QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
                                      QStringLiteral("yyyy-MM-dd"),
                                      QStringLiteral("dd.MM.yyyy HH:mm:ss"),
                                      QStringLiteral("dd.MM.yyyy HH:mm"),
                                      QStringLiteral("d.M.yyyy H:m:s"),
                                      QStringLiteral("dd.MM.yyyy"),
                                      QStringLiteral("d.M.yyyy")};
  for (const QString &f : formats) {
    const QDateTime dt = QDateTime::fromString(t, f);
    if (dt.isValid())
      return dt;
  }
  for (const QString &f :
       {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm"), QStringLiteral("H:m:s")}) {
    const QTime time = QTime::fromString(t, f);
    if (time.isValid())
      return QDateTime(kDelphiEpoch, time);
  }
  return {};
}

} // namespace

bool isNullValue(const QVariant &value) { return !value.isValid() || value.isNull(); }

bool isIntegerType(FieldType type) {
  return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Word ||
         type == FieldType::LargeInt;
}

bool isNumericType(FieldType type) {
  return isIntegerType(type) || type == FieldType::Float || type == FieldType::Currency ||
         type == FieldType::BCD;
}

bool isDateType(FieldType type) {
  return type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time;
}

QDateTime toDateTime(const QVariant &value) {
  switch (value.typeId()) {
  case QMetaType::QDateTime:
    return value.toDateTime();
  case QMetaType::QDate:
    return QDateTime(value.toDate(), QTime(0, 0));
  case QMetaType::QTime:
    return QDateTime(kDelphiEpoch, value.toTime());
  case QMetaType::QString:
    return parseDateTime(value.toString());
  case QMetaType::Double:
  case QMetaType::Float:
  case QMetaType::Int:
  case QMetaType::LongLong: {
    // The floor gives the days, and the fraction times 86400000 is rounded to milliseconds. 1.5 is
    // noon on the day after kDelphiEpoch; -0.25 floors to -1 with .75 left, giving 18:00 on the
    // day before.
    const double d = value.toDouble();
    const double days = std::floor(d);
    const qint64 ms = std::llround((d - days) * 86400000.0);
    return QDateTime(kDelphiEpoch.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
  }
  default:
    return value.toDateTime();
  }
}

double dateTimeToFloat(const QDateTime &value) { return vcl::toDelphiDateTime(value); }

QVariant parseText(FieldType type, const QString &text) {
  switch (type) {
  case FieldType::SmallInt:
  case FieldType::Integer:
  case FieldType::Word:
  case FieldType::LargeInt: {
    // The value is parsed as 64-bit, then coerceValue narrows it: to int for SmallInt, Integer and
    // Word, while LargeInt keeps it.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
      throw DatasetError(NotANumberMessage + text);
    return coerceValue(type, n);
  }
  case FieldType::Float:
  case FieldType::Currency:
    return parseFloat(text);
  case FieldType::BCD: {
    // parseFloat only checks that the text is numeric, throwing otherwise. When a comma is
    // present, points are removed and the comma becomes the point, so "1.234,5" gives "1234.5".
    const double v = parseFloat(text);
    Q_UNUSED(v);
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(','))) {
      t.remove(QLatin1Char('.'));
      t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t;
  }
  case FieldType::Boolean: {
    // Accepts True or False in any case, plus "1", "-1" and "0". These match what valueText writes
    // for booleans.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") ||
        t == QLatin1String("-1"))
      return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
      return false;
    throw DatasetError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
  }
  case FieldType::Date:
  case FieldType::Time:
  case FieldType::DateTime: {
    const QDateTime dt = parseDateTime(text);
    if (!dt.isValid())
      throw DatasetError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return coerceValue(type, dt);
  }
  case FieldType::Blob:
  case FieldType::Graphic:
    return text.toUtf8();
  default:
    return text;
  }
}

QVariant coerceValue(FieldType type, const QVariant &value) {
  // Null or invalid input gives a null variant. Each kind returns a variant already of its type as
  // it is, sends strings through parseText, and converts the rest.
  if (isNullValue(value))
    return {};
  const int id = value.typeId();
  switch (type) {
  case FieldType::String:
  case FieldType::Memo:
    if (id == QMetaType::QString)
      return value;
    if (id == QMetaType::QByteArray)
      return QString::fromUtf8(value.toByteArray());
    return valueText(FieldType::Unknown, value);
  case FieldType::SmallInt:
  case FieldType::Integer:
  case FieldType::Word:
    if (id == QMetaType::Int)
      return value;
    if (id == QMetaType::QString)
      return parseText(type, value.toString());
    // Doubles round half away from zero through llround: 2.5 gives 3 and -2.5 gives -3.
    if (id == QMetaType::Double)
      return static_cast<int>(std::llround(value.toDouble()));
    if (id == QMetaType::Bool)
      return value.toBool() ? 1 : 0;
    return static_cast<int>(value.toLongLong());
  case FieldType::LargeInt:
    if (id == QMetaType::LongLong)
      return value;
    if (id == QMetaType::QString)
      return parseText(type, value.toString());
    if (id == QMetaType::Double)
      return static_cast<qlonglong>(std::llround(value.toDouble()));
    return value.toLongLong();
  case FieldType::Float:
  case FieldType::Currency:
    if (id == QMetaType::Double)
      return value;
    if (id == QMetaType::QString)
      return parseText(type, value.toString());
    if (id == QMetaType::QDateTime || id == QMetaType::QDate)
      return dateTimeToFloat(toDateTime(value));
    return value.toDouble();
  case FieldType::BCD:
    if (id == QMetaType::QString)
      return parseText(type, value.toString());
    if (id == QMetaType::Double)
      return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
  case FieldType::Boolean:
    if (id == QMetaType::Bool)
      return value;
    if (id == QMetaType::QString)
      return parseText(type, value.toString());
    return value.toDouble() != 0;
  case FieldType::Date:
  case FieldType::Time: {
    // A matching variant passes through. A string in the stored layout is split by parseStored
    // without any time-zone step. Anything else goes through toDateTime, which keeps its date or
    // time part.
    if (id == (type == FieldType::Date ? QMetaType::QDate : QMetaType::QTime))
      return value;
    QDate date;
    QTime time;
    if (id != QMetaType::QString || !parseStored(value.toString(), date, time)) {
      const QDateTime dt = toDateTime(value);
      date = dt.date();
      time = dt.time();
    }
    return type == FieldType::Date ? QVariant(date) : QVariant(time);
  }
  case FieldType::DateTime:
    if (id == QMetaType::QDateTime)
      return value;
    return toDateTime(value);
  case FieldType::Blob:
  case FieldType::Graphic:
    if (id == QMetaType::QByteArray)
      return value;
    return value.toString().toUtf8();
  case FieldType::Unknown:
    return value;
  }
  return value;
}

QString valueText(FieldType type, const QVariant &value) {
  if (isNullValue(value))
    return {};
  // The output follows the variant's type, not the field's. type matters only for BCD strings,
  // which lose their trailing zeros through decimalText.
  switch (value.typeId()) {
  case QMetaType::Bool:
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  case QMetaType::Double:
  case QMetaType::Float:
    return vcl::FloatToStr(value.toDouble());
  case QMetaType::QDate:
    return vcl::DateToStr(value.toDate());
  case QMetaType::QTime:
    return vcl::TimeToStr(value.toTime());
  case QMetaType::QDateTime:
    return vcl::DateTimeToStr(value.toDateTime());
  case QMetaType::QByteArray:
    return QString::fromUtf8(value.toByteArray());
  case QMetaType::QString:
    if (type == FieldType::BCD)
      return decimalText(value.toString());
    return value.toString();
  default:
    return value.toString();
  }
}

QString formattedText(FieldType type, const QVariant &value, const QString &format) {
  if (format.isEmpty() || isNullValue(value))
    return valueText(type, value);
  switch (type) {
  case FieldType::Date:
  case FieldType::Time:
  case FieldType::DateTime:
    return vcl::FormatDateTime(format, toDateTime(value));
  case FieldType::SmallInt:
  case FieldType::Integer:
  case FieldType::Word:
  case FieldType::LargeInt:
  case FieldType::Float:
  case FieldType::Currency:
  case FieldType::BCD:
    return vcl::FormatFloat(format, type == FieldType::BCD ? value.toString().toDouble()
                                                           : value.toDouble());
  default:
    return valueText(type, value);
  }
}

QVariant fromStorage(FieldType type, const QVariant &stored) {
  if (isNullValue(stored))
    return {};
  if (type == FieldType::Currency && stored.typeId() == QMetaType::QString) {
    // PostgreSQL money reads as "$1,234.50": keep digits, sign and point.
    QString t = stored.toString();
    // A minus anywhere, or an opening bracket, makes the value negative. "($5.00)" gives -5, and
    // "$1,234.50" gives 1234.5 once every character but digits and the point is removed.
    const bool negative = t.contains(QLatin1Char('-')) || t.startsWith(QLatin1Char('('));
    t.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
    const double v = t.toDouble();
    return negative ? -v : v;
  }
  // Date-time text stays as read until it is used: building a local
  // QDateTime costs a time-zone look-up per value.
  if (type == FieldType::DateTime && stored.typeId() == QMetaType::QString)
    return stored;
  return coerceValue(type, stored);
}

QVariant toStorage(FieldType type, const QVariant &value, Engine engine) {
  if (isNullValue(value))
    return {};
  switch (type) {
  case FieldType::Boolean:
    return value.toBool() ? 1 : 0;
  case FieldType::Date:
  case FieldType::Time:
  case FieldType::DateTime: {
    // DateTime text in the stored layout is rewritten directly, without a local QDateTime, and any
    // milliseconds are dropped.
    if (type == FieldType::DateTime && engine == Engine::SQLite &&
        value.typeId() == QMetaType::QString) {
      QDate date;
      QTime time;
      if (parseStored(value.toString(), date, time))
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               time.toString(QStringLiteral("HH:mm:ss"));
    }
    const QDateTime dt = toDateTime(value);
    // SQLite gets fixed-layout text: a Date at "00:00:00", and a Time on the kDelphiEpoch day. The
    // other engines get a QDate, QTime or QDateTime.
    if (engine == Engine::SQLite) {
      if (type == FieldType::Date)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
      if (type == FieldType::Time)
        return QStringLiteral("1899-12-30 ") + dt.time().toString(QStringLiteral("HH:mm:ss"));
      return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (type == FieldType::Date)
      return dt.date();
    if (type == FieldType::Time)
      return dt.time();
    return dt;
  }
  case FieldType::BCD:
    return value.toString();
  default:
    return value;
  }
}

} // namespace db
