#pragma once
// Delphi's format settings with Turkish Windows defaults, and the
// conversions between numbers, dates and text that use them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>

namespace vcl {

struct FormatSettings {
  QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  QString LongDateFormat = QStringLiteral("d mmmm yyyy dddd");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QChar DateSeparator = QLatin1Char('.');
  QChar TimeSeparator = QLatin1Char(':');
  QChar DecimalSeparator = QLatin1Char(',');
  QChar ThousandSeparator = QLatin1Char('.');
  QString TimeAMString = QStringLiteral("ÖÖ");
  QString TimePMString = QStringLiteral("ÖS");
  QString CurrencyString = QStringLiteral("TL");
  int CurrencyDecimals = 2;
  int TwoDigitYearCenturyWindow = 50;
  // Index 0 is Sunday, as in Delphi.
  std::array<QString, 7> ShortDayNames{"Paz", "Pzt", "Sal", "Çar", "Per", "Cum", "Cmt"};
  std::array<QString, 7> LongDayNames{"Pazar",    "Pazartesi", "Salı",     "Çarşamba",
                                      "Perşembe", "Cuma",      "Cumartesi"};
  std::array<QString, 12> ShortMonthNames{"Oca", "Şub", "Mar", "Nis", "May", "Haz",
                                          "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
  std::array<QString, 12> LongMonthNames{"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                         "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
};

// The program-wide settings (Turkish defaults); may be changed in place.
FormatSettings &formatSettings();

// Dates and times. Format letters: c d dd ddd dddd ddddd dddddd m mm mmm mmmm
// yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm, "/" and ":" for the
// separators, text in single or double quotes as it stands. An "m" right
// after an hour is the minute.
QString FormatDateTime(const QString &format, const QDateTime &value,
                       const FormatSettings &fs = formatSettings());
QString DateToStr(const QDate &value, const FormatSettings &fs = formatSettings());
QString TimeToStr(const QTime &value, const FormatSettings &fs = formatSettings());
// Date and long time; the time is left out at midnight exactly.
QString DateTimeToStr(const QDateTime &value, const FormatSettings &fs = formatSettings());

// Text to date / time in the order of ShortDateFormat with DateSeparator and
// TimeSeparator. Two numbers are day and month of the current year; two-digit
// years fall within the century window. Throw EConvertError.
QDate StrToDate(const QString &text, const FormatSettings &fs = formatSettings());
QTime StrToTime(const QString &text, const FormatSettings &fs = formatSettings());
QDateTime StrToDateTime(const QString &text, const FormatSettings &fs = formatSettings());
bool TryStrToDate(const QString &text, QDate &value, const FormatSettings &fs = formatSettings());
bool TryStrToTime(const QString &text, QTime &value, const FormatSettings &fs = formatSettings());
bool TryStrToDateTime(const QString &text, QDateTime &value,
                      const FormatSettings &fs = formatSettings());
QDate StrToDateDef(const QString &text, const QDate &def,
                   const FormatSettings &fs = formatSettings());
QDateTime StrToDateTimeDef(const QString &text, const QDateTime &def,
                           const FormatSettings &fs = formatSettings());

// Delphi date serials: days since 1899-12-30, the time as the fraction.
double toDelphiDateTime(const QDateTime &value);
QDateTime fromDelphiDateTime(double serial);

// Numbers to text.
enum FloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// Shortest text with up to 15 significant digits; exponent form ("1,5E20",
// "1E-5") when the number needs more than 15 integer digits or is below 0.0001.
QString FloatToStr(double value, const FormatSettings &fs = formatSettings());
QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings &fs = formatSettings());
// Format strings of "0 # . , E+ E- ;" with quoted literals; up to three
// sections (positive;negative;zero). Halves round away from zero.
QString FormatFloat(const QString &format, double value,
                    const FormatSettings &fs = formatSettings());

// Text to numbers, as Delphi's Val: leading blanks allowed, a sign, "$" or
// "0x" for hexadecimal, nothing after the digits. Throw EConvertError.
int StrToInt(const QString &text);
qint64 StrToInt64(const QString &text);
int StrToIntDef(const QString &text, int def);
qint64 StrToInt64Def(const QString &text, qint64 def);
bool TryStrToInt(const QString &text, int &value);
bool TryStrToInt64(const QString &text, qint64 &value);
// Blanks around the number allowed, DecimalSeparator as the decimal point, an
// optional exponent; no thousands separators.
double StrToFloat(const QString &text, const FormatSettings &fs = formatSettings());
double StrToFloatDef(const QString &text, double def, const FormatSettings &fs = formatSettings());
bool TryStrToFloat(const QString &text, double &value, const FormatSettings &fs = formatSettings());
// TryStrToFloat that also reads the grouped form a user types: thousands
// separators between groups of three digits ("1.000", "1.250,00",
// "-1.000,5"). Only finite values; a separator out of place is no number.
bool TryStrToGroupedFloat(const QString &text, double &value,
                          const FormatSettings &fs = formatSettings());

// Round half to even, as Delphi's Round.
qint64 Round(double value);
// Drops the fraction.
qint64 Trunc(double value);

} // namespace vcl
