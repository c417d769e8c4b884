#pragma once
// Text and date helpers shared by the screens.

#include "platform/vcl/strutils.h"

#include <QDate>
#include <QString>

namespace data {

// The twelve Turkish letters ç Ç ş Ş ı İ ğ Ğ ü Ü ö Ö become c C s S i I g G
// u U o O; every other character stays, case unchanged.
QString FoldTurkish(const QString &text);

// The first width characters of the text, padded with blanks to exactly width.
using vcl::PadRight;

// The date of a "dd.mm.yyyy" text: day from characters 1-2, month 4-5, year
// 7-10, any separators. Throws vcl::EConvertError for a non-numeric part or
// an invalid date.
QDate ParseDdMmYyyy(const QString &text);

QDate FirstOfMonth(const QDate &date);
QDate FirstOfYear(const QDate &date);
QDate LastOfYear(const QDate &date);
QDate LastOfMonth(const QDate &date);

} // namespace data
