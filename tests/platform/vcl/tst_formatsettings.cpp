// Conversions between numbers, dates and text in the Turkish settings.
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"
#include "tests/support/testsupport.h"

using namespace vcl;

// Every conversion here runs against the program-wide Turkish format settings. Each _data slot
// supplies rows that the slot of the same name fetches.
class TestFormatSettings : public QObject {
  Q_OBJECT

  static QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
  }

private slots:
  void formatDateTime_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    // 15 March 2026 is a Sunday, so its day names are "Paz Pazar". The 45 milliseconds show as
    // "45" under "z" and as "045" under "zzz", which pads to three digits.
    const QDateTime sunday = at(2026, 3, 15, 9, 5, 7, 45);
    QTest::newRow("short date") << "dd.mm.yyyy" << sunday << "15.03.2026";
    QTest::newRow("no padding, separators") << "d/m/yy" << sunday << "15.3.26";
    QTest::newRow("day names") << "ddd dddd" << sunday << "Paz Pazar";
    QTest::newRow("monday") << "dddd" << at(2026, 8, 3) << "Pazartesi";
    QTest::newRow("month names") << "mmm mmmm" << at(2026, 8, 3) << "Ağu Ağustos";
    QTest::newRow("long time") << "hh:nn:ss" << sunday << "09:05:07";
    QTest::newRow("short parts") << "h:n:s" << sunday << "9:5:7";
    // "m" means minutes right after an hour specifier and months elsewhere, as this row and the
    // next one show.
    QTest::newRow("m after hour is minute") << "hh:mm" << sunday << "09:05";
    QTest::newRow("m after year is month") << "yyyymmdd" << sunday << "20260315";
    QTest::newRow("milliseconds") << "z zzz" << sunday << "45 045";
    // The am/pm markers switch to a 12-hour clock and keep the case written in the format.
    // Midnight shows as hour 12, and "ampm" takes the locale's word, ÖS for 13:00.
    QTest::newRow("am/pm") << "hh:nn am/pm" << at(2026, 1, 1, 21, 30) << "09:30 pm";
    QTest::newRow("AM/PM midnight") << "h AM/PM" << at(2026, 1, 1, 0, 10) << "12 AM";
    QTest::newRow("ampm words") << "h ampm" << at(2026, 1, 1, 13) << "1 ÖS";
    QTest::newRow("quoted literals") << "\"Tarih: \"dd 'saat' hh" << sunday << "Tarih: 15 saat 09";
    // "c" is the short date followed by the long time, and the time is left out when it is exactly
    // midnight.
    QTest::newRow("c") << "c" << sunday << "15.03.2026 09:05:07";
    QTest::newRow("c at midnight") << "c" << at(2026, 3, 15) << "15.03.2026";
    QTest::newRow("long date") << "dddddd" << sunday << "15 Mart 2026 Pazar";
    QTest::newRow("t tt") << "t|tt" << sunday << "09:05|09:05:07";
  }
  void formatDateTime() {
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatDateTime(format, value), expected);
  }

  void dateTimeToStr() {
    QCOMPARE(DateToStr(QDate(2026, 1, 2)), QString("02.01.2026"));
    QCOMPARE(TimeToStr(QTime(7, 8, 9)), QString("07:08:09"));
    QCOMPARE(DateTimeToStr(at(2026, 1, 2, 7, 8, 9)), QString("02.01.2026 07:08:09"));
    // DateTimeToStr drops a midnight time in the same way "c" does.
    QCOMPARE(DateTimeToStr(at(2026, 1, 2)), QString("02.01.2026"));
  }

  void strToDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: EConvertError
    // A date written without a year takes the current one, so this row stays correct in any year.
    const int year = QDate::currentDate().year();
    QTest::newRow("full") << "15.03.2026" << QDate(2026, 3, 15);
    QTest::newRow("short numbers") << "1.2.2026" << QDate(2026, 2, 1);
    QTest::newRow("blanks around") << " 15.03.2026 " << QDate(2026, 3, 15);
    QTest::newRow("day and month") << "12.03" << QDate(year, 3, 12);
    QTest::newRow("two-digit year") << "15.03.26" << QDate(2026, 3, 15);
    QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
    // In these rows an invalid QDate means the text must raise EConvertError, and StrToDateDef
    // must then return its fallback instead of throwing.
    QTest::newRow("no such day") << "31.02.2026" << QDate();
    QTest::newRow("month 13") << "01.13.2026" << QDate();
    // Only the date separator from the settings is accepted, and trailing text makes the whole
    // input fail rather than being ignored.
    QTest::newRow("other separator") << "15/03/2026" << QDate();
    QTest::newRow("trailing text") << "15.03.2026x" << QDate();
    QTest::newRow("a time") << "12:30" << QDate();
    QTest::newRow("one number") << "15" << QDate();
    QTest::newRow("empty") << "" << QDate();
  }
  void strToDate() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    if (expected.isValid()) {
      QCOMPARE(StrToDate(text), expected);
    } else {
      QVERIFY_THROWS_EXCEPTION(EConvertError, StrToDate(text));
      QCOMPARE(StrToDateDef(text, QDate(2000, 1, 1)), QDate(2000, 1, 1));
    }
  }

  void strToTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected"); // invalid: EConvertError
    QTest::newRow("hours and minutes") << "12:30" << QTime(12, 30);
    QTest::newRow("seconds") << "07:05:09" << QTime(7, 5, 9);
    QTest::newRow("short hour") << "7:05" << QTime(7, 5);
    // ÖS and PM add twelve hours to 1 to 11. 12 PM stays noon, and 12 AM becomes hour 0.
    QTest::newRow("pm") << "01:30 ÖS" << QTime(13, 30);
    QTest::newRow("noon pm") << "12:00 PM" << QTime(12, 0);
    QTest::newRow("midnight am") << "12:15 AM" << QTime(0, 15);
    // An hour above 23 or a minute above 59 is rejected, and a time needs at least an hour and a
    // minute joined by a colon.
    QTest::newRow("hour 25") << "25:00" << QTime();
    QTest::newRow("minute 60") << "12:60" << QTime();
    QTest::newRow("hour alone") << "12" << QTime();
    QTest::newRow("dot separator") << "12.30" << QTime();
    QTest::newRow("trailing colon") << "12:" << QTime();
  }
  void strToTime() {
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    if (expected.isValid())
      QCOMPARE(StrToTime(text), expected);
    else
      QVERIFY_THROWS_EXCEPTION(EConvertError, StrToTime(text));
  }

  void strToDateTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: EConvertError
    QTest::newRow("date and time") << "15.03.2026 10:20:30" << at(2026, 3, 15, 10, 20, 30);
    QTest::newRow("date only") << "15.03.2026" << at(2026, 3, 15);
    // A time with no date lands on 30 December 1899, which is day zero of the serials tested
    // below.
    QTest::newRow("time only") << "10:20" << at(1899, 12, 30, 10, 20);
    QTest::newRow("bad time") << "15.03.2026 25:00" << QDateTime();
    QTest::newRow("garbage") << "yarın" << QDateTime();
  }
  void strToDateTime() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    if (expected.isValid())
      QCOMPARE(StrToDateTime(text), expected);
    else
      QVERIFY_THROWS_EXCEPTION(EConvertError, StrToDateTime(text));
  }

  // A serial counts whole days from 30 December 1899, and its fraction is the time of day. For
  // example, noon on 15 March 2026 is 46096 days on, plus 0.5. Before the epoch the integer part
  // steps back while the fraction still gives the time, so -1.25 is 29 December at 06:00.
  void delphiSerials_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<double>("serial");
    QTest::newRow("epoch") << at(1899, 12, 30) << 0.0;
    QTest::newRow("1900") << at(1900, 1, 1) << 2.0;
    QTest::newRow("noon") << at(2026, 3, 15, 12) << 46096.5;
    QTest::newRow("before epoch") << at(1899, 12, 29, 6) << -1.25;
  }
  void delphiSerials() {
    QFETCH(QDateTime, value);
    QFETCH(double, serial);
    QCOMPARE(toDelphiDateTime(value), serial);
    QCOMPARE(fromDelphiDateTime(serial), value);
  }

  // FloatToStr keeps at most 15 significant digits and uses the comma as decimal separator. From
  // 1E15 upward, and below 0.0001, it switches to exponent form with no plus sign and no leading
  // zeros in the exponent. Rounding 1234567890123456 to 15 digits gives 1,23456789012346E15.
  void floatToStr_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("fraction") << 1.5 << "1,5";
    QTest::newRow("negative") << -0.25 << "-0,25";
    // 0.1 + 0.2 is slightly above 0.3 in binary, and rounding to 15 digits hides the difference.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("one third") << 1.0 / 3 << "0,333333333333333";
    QTest::newRow("two thirds") << 2.0 / 3 << "0,666666666666667";
    QTest::newRow("15 integer digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1E15") << 1e15 << "1E15";
    QTest::newRow("16 digits") << 1234567890123456.0 << "1,23456789012346E15";
    QTest::newRow("0.0001") << 0.0001 << "0,0001";
    QTest::newRow("1E-5") << 0.00001 << "1E-5";
    QTest::newRow("small") << -1.5e-7 << "-1,5E-7";
    QTest::newRow("price") << 12.35 << "12,35";
  }
  void floatToStr() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FloatToStr(value), expected);
  }

  // In the format, "," asks for thousands grouping and "." marks the decimal point, while the
  // output uses the separators from the settings. "0" forces a digit and "#" makes one optional.
  void formatFloat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("thousands zero") << "#,##0.00" << 0.0 << "0,00";
    QTest::newRow("thousands negative") << "#,##0.00" << -1234.5 << "-1.234,50";
    // 999.995 rounds up to 1000,00, and the carry opens a new thousands group.
    QTest::newRow("carry") << "#,##0.00" << 999.995 << "1.000,00";
    QTest::newRow("optional decimals") << "0.###" << 1.5 << "1,5";
    QTest::newRow("optional none") << "0.###" << 2.0 << "2";
    QTest::newRow("optional rounded") << "0.###" << 1.23456 << "1,235";
    QTest::newRow("hashes") << "###,###.##" << 1234.5 << "1.234,5";
    // With only "#" placeholders a zero prints nothing, and so does 0.4 under "#" once it rounds
    // to 0.
    QTest::newRow("hashes zero") << "###,###.##" << 0.0 << "";
    // Halves round away from zero here, unlike Round below. 2.675 is stored slightly below 2.675
    // in binary, yet it must still give 2,68.
    QTest::newRow("half away from zero") << "0" << 2.5 << "3";
    QTest::newRow("negative half") << "0" << -2.5 << "-3";
    QTest::newRow("decimal half") << "0.00" << 2.675 << "2,68";
    QTest::newRow("exact half") << "0.00" << 0.125 << "0,13";
    QTest::newRow("hash small") << "#" << 0.4 << "";
    // A negative value that rounds to zero prints with no minus sign.
    QTest::newRow("rounds to zero") << "0.00" << -0.001 << "0,00";
    // Semicolons split the format into positive, negative and zero sections. The negative section
    // gets the absolute value. The zero section is chosen after rounding, which is why -0.001
    // gives "yok".
    QTest::newRow("negative section") << "0.00;(0.00)" << -5.0 << "(5,00)";
    QTest::newRow("zero section") << "0.00;(0.00);'sıfır'" << 0.0 << "sıfır";
    QTest::newRow("zero after rounding") << "0.00;;\"yok\"" << -0.001 << "yok";
    QTest::newRow("leading zeros") << "000" << 7.0 << "007";
    // Zeros before the grouping comma pad the integer part to four digits, which are then grouped,
    // so 5 becomes 0.005.
    QTest::newRow("zero-padded groups") << "0,000" << 5.0 << "0.005";
    QTest::newRow("literal suffix") << "#,##0 TL" << 1500.0 << "1.500 TL";
    // "E+" always writes the exponent's sign, while "E-" writes it only for negative exponents.
    // The zeros after E set the minimum number of exponent digits: 1234.5 is 1,2345 times 10^3,
    // shown as "1,23E+03".
    QTest::newRow("scientific") << "0.00E+00" << 1234.5 << "1,23E+03";
    QTest::newRow("scientific small") << "0.0E-0" << 0.00015 << "1,5E-4";
    // An empty format gives the same text as FloatToStr.
    QTest::newRow("empty format") << "" << 1.5 << "1,5";
  }
  void formatFloat() {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(format, value), expected);
  }

  void strToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "123" << true << 123;
    QTest::newRow("leading blanks") << "  42" << true << 42;
    QTest::newRow("minus") << "-7" << true << -7;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("hex $") << "$FF" << true << 255;
    QTest::newRow("hex 0x") << "0x1f" << true << 31;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    // Hex input is read as 32 bits, so $FFFFFFFF wraps to -1 and a ninth hex digit is rejected.
    // Decimal input outside the int range raises an error instead of wrapping.
    QTest::newRow("hex wraps") << "$FFFFFFFF" << true << -1;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("overflow") << "2147483648" << false << 0;
    // Leading blanks are skipped but trailing ones are rejected. A dot has no meaning in an
    // integer, so "1.000" fails.
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("trailing letter") << "12a" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("thousands") << "1.000" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << " " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("dollar only") << "$" << false << 0;
    QTest::newRow("hex too long") << "$100000000" << false << 0;
  }
  void strToInt() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    if (valid) {
      QCOMPARE(StrToInt(text), expected);
    } else {
      QVERIFY_THROWS_EXCEPTION(EConvertError, StrToInt(text));
      QCOMPARE(StrToIntDef(text, -99), -99);
    }
  }

  // StrToInt64 keeps the same rules with 64-bit limits. 2147483648 now fits, eight hex F give
  // 4294967295, sixteen wrap to -1, and one past the maximum throws.
  void strToInt64() {
    QCOMPARE(StrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    QCOMPARE(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    QCOMPARE(StrToInt64("2147483648"), 2147483648LL);
    QCOMPARE(StrToInt64("$FFFFFFFF"), 4294967295LL);
    QCOMPARE(StrToInt64("$FFFFFFFFFFFFFFFF"), -1LL);
    QVERIFY_THROWS_EXCEPTION(EConvertError, StrToInt64("9223372036854775808"));
  }

  // Only the comma from the settings counts as decimal separator, blanks on both sides are
  // trimmed, and an exponent needs digits after the E.
  void strToFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    QTest::newRow("comma") << "1,5" << true << 1.5;
    QTest::newRow("blanks") << " 2,25 " << true << 2.25;
    QTest::newRow("integer") << "-3" << true << -3.0;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    QTest::newRow("exponent") << "1E3" << true << 1000.0;
    QTest::newRow("fraction exponent") << "1,5e-2" << true << 0.015;
    QTest::newRow("dot") << "1.5" << false << 0.0;
    QTest::newRow("thousands") << "1.000,5" << false << 0.0;
    QTest::newRow("comma only") << "," << false << 0.0;
    QTest::newRow("bare exponent") << "1E" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("text") << "abc" << false << 0.0;
  }
  void strToFloat() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    double v = -1;
    // TryStrToFloat must report the same success or failure that StrToFloat shows by returning or
    // throwing.
    QCOMPARE(TryStrToFloat(text, v), valid);
    if (valid) {
      QCOMPARE(StrToFloat(text), expected);
    } else {
      QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloat(text));
      QCOMPARE(StrToFloatDef(text, 7.5), 7.5);
    }
  }

  // Round sends exact halves to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0;
  // other values go to the nearest integer.
  void round_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("2.5") << 2.5 << qint64(2);
    QTest::newRow("3.5") << 3.5 << qint64(4);
    QTest::newRow("0.5") << 0.5 << qint64(0);
    QTest::newRow("-2.5") << -2.5 << qint64(-2);
    QTest::newRow("-3.5") << -3.5 << qint64(-4);
    QTest::newRow("2.4") << 2.4 << qint64(2);
    QTest::newRow("2.6") << 2.6 << qint64(3);
  }
  void round() {
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(Round(value), expected);
  }

  // %n groups thousands with two decimals by default, %x writes uppercase hex, "*" takes the width
  // from the next argument, and a precision on %d pads with zeros. A null expected string marks a
  // row that must throw.
  void format_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected"); // null: EConvertError
    QTest::newRow("s and d") << "%s-%d" << QVariantList{"a", 5} << "a-5";
    QTest::newRow("widths") << "%5d|%-5d|" << QVariantList{42, 42} << "   42|42   |";
    QTest::newRow("fixed") << "%.2f" << QVariantList{3.14159} << "3,14";
    QTest::newRow("fixed default") << "%f" << QVariantList{1.5} << "1,50";
    QTest::newRow("number") << "%n" << QVariantList{1234.5} << "1.234,50";
    QTest::newRow("hex") << "%x" << QVariantList{255} << "FF";
    QTest::newRow("star width") << "%*d" << QVariantList{4, 7} << "   7";
    QTest::newRow("zero padded") << "%.3d" << QVariantList{7} << "007";
    // "%1:s" picks the argument by index, so with a and b the result is "b a".
    QTest::newRow("index") << "%1:s %0:s" << QVariantList{"a", "b"} << "b a";
    QTest::newRow("percent") << "100%%" << QVariantList{} << "100%";
    // The wrong argument type, or too few arguments, raises EConvertError instead of producing
    // partial text.
    QTest::newRow("wrong type") << "%d" << QVariantList{"x"} << QString();
    QTest::newRow("missing argument") << "%s %s" << QVariantList{"x"} << QString();
  }
  void format() {
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    if (expected.isNull())
      QVERIFY_THROWS_EXCEPTION(EConvertError, Format(format, args));
    else
      QCOMPARE(Format(format, args), expected);
  }

  // The settings are the program's: a change applies to every conversion.
  void settingsApplyEverywhere() {
    // The settings object is global and changed in place. The test saves a copy and restores it
    // before any QCOMPARE, since a failing comparison returns from the slot and would leave the
    // altered settings to the tests that follow.
    FormatSettings saved = formatSettings();
    formatSettings().DecimalSeparator = '.';
    formatSettings().ThousandSeparator = ',';
    formatSettings().ShortDateFormat = "yyyy-mm-dd";
    formatSettings().DateSeparator = '-';
    const QString f = FloatToStr(1.5), ff = FormatFloat("#,##0.00", 1234.5);
    const QString d = DateToStr(QDate(2026, 3, 15));
    // Parsing follows the changed short date format and separator too, not just formatting.
    const QDate parsed = StrToDate("2026-03-15");
    formatSettings() = saved;
    QCOMPARE(f, QString("1.5"));
    QCOMPARE(ff, QString("1,234.50"));
    QCOMPARE(d, QString("2026-03-15"));
    QCOMPARE(parsed, QDate(2026, 3, 15));
    // This call runs after the restore and uses the overload that takes its arguments directly,
    // not a QVariantList.
    QCOMPARE(Format("%s %d", "x", 3), QString("x 3"));
  }
};

QTEST_GUILESS_MAIN(TestFormatSettings)
#include "tst_formatsettings.moc"
