/*
 * Implements the text and date helpers: Turkish letter folding by matching positions in two
 * strings, a date parse at fixed character positions, and the first and last days of a date's
 * month and year.
 */
#include "data/base/texthelpers.h"

#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

namespace data {

QString FoldTurkish(const QString &text) {
  static const QString from = QStringLiteral("çÇşŞıİğĞüÜöÖ");
  static const QString to = QStringLiteral("cCsSiIgGuUoO");
  QString result = text;
  for (QChar &c : result) {
    // from and to pair letters by position, so both strings must keep the same length and order;
    // 'ş' at index 2 becomes 's'.
    const qsizetype i = from.indexOf(c);
    if (i >= 0)
      c = to[i];
  }
  return result;
}

QDate ParseDdMmYyyy(const QString &text) {
  const int day = vcl::StrToInt(text.mid(0, 2));
  const int month = vcl::StrToInt(text.mid(3, 2));
  const int year = vcl::StrToInt(text.mid(6, 4));
  const QDate date(year, month, day);
  // QDate also accepts years outside 1 to 9999, so the range limits dates to four-digit years,
  // while isValid rejects days such as 31.04.
  if (year < 1 || year > 9999 || !date.isValid())
    throw vcl::EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return date;
}

QDate FirstOfMonth(const QDate &date) { return QDate(date.year(), date.month(), 1); }

QDate FirstOfYear(const QDate &date) { return QDate(date.year(), 1, 1); }

QDate LastOfYear(const QDate &date) { return QDate(date.year(), 12, 31); }

QDate LastOfMonth(const QDate &date) {
  // daysInMonth follows the date's own month and year: 10.02.2024 gives 29.02.2024.
  return QDate(date.year(), date.month(), date.daysInMonth());
}

} // namespace data
