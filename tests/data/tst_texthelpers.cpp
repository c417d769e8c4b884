// Amounts in words, Turkish folding, padding and the date helpers.
#include "data/base/amounttext.h"
#include "data/base/texthelpers.h"
#include "platform/vcl/exceptions.h"

#include <QtTest>

using namespace data;

class TestTextHelpers : public QObject {
  Q_OBJECT
private slots:
  // Zero and negative values give an empty string. Words are joined without spaces. One thousand
  // is "Bin" alone, while one million is "BirMilyon". Halves round up, so 2.5 gives Üç. Only
  // fifteen digits are kept, so in 3005e12 the leading 3 is lost and only BeşTrilyon remains.
  void numberToWords_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("words");
    QTest::newRow("zero") << 0.0 << "";
    QTest::newRow("negative") << -5.0 << "";
    QTest::newRow("units") << 7.0 << "Yedi";
    QTest::newRow("teen") << 12.0 << "Onİki";
    QTest::newRow("hundred") << 101.0 << "YüzBir";
    QTest::newRow("hundreds") << 999.0 << "DokuzYüzDoksanDokuz";
    QTest::newRow("thousand alone") << 1000.0 << "Bin";
    QTest::newRow("two thousand") << 2000.0 << "İkiBin";
    QTest::newRow("eleven thousand") << 11000.0 << "OnBirBin";
    QTest::newRow("1234") << 1234.0 << "BinİkiYüzOtuzDört";
    QTest::newRow("million") << 1000000.0 << "BirMilyon";
    QTest::newRow("million one") << 1000001.0 << "BirMilyonBir";
    QTest::newRow("million thousand") << 1001000.0 << "BirMilyonBin";
    QTest::newRow("two trillion") << 2e12 << "İkiTrilyon";
    QTest::newRow("five trillion") << 5e12 << "BeşTrilyon";
    QTest::newRow("trillion billions") << 1002e9 << "BirTrilyonİkiMilyar";
    QTest::newRow("half rounds up") << 2.5 << "Üç";
    QTest::newRow("fifteen digits") << 234567890123456.0
                                    << "İkiYüzOtuzDörtTrilyonBeşYüzAltmışYediMilyarSekizYüzDoksan"
                                       "MilyonYüzYirmiÜçBinDörtYüzElliAltı";
    QTest::newRow("sixteenth digit lost") << 3005e12 << "BeşTrilyon";
  }
  void numberToWords() {
    QFETCH(double, value);
    QFETCH(QString, words);
    QCOMPARE(NumberToWords(value), words);
  }

  // The argument is one group of three characters. When the group holds a non-digit, the hundreds
  // place is left out: "9 5" gives only Beş, and "x12" gives Onİki.
  void numberGroupToWords_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("words");
    QTest::newRow("zeros") << "000"
                           << "";
    QTest::newRow("hundred") << "100"
                             << "Yüz";
    QTest::newRow("full") << "234"
                          << "İkiYüzOtuzDört";
    QTest::newRow("no digits: no hundreds") << "9 5"
                                            << "Beş";
    QTest::newRow("letter first") << "x12"
                                  << "Onİki";
  }
  void numberGroupToWords() {
    QFETCH(QString, digits);
    QFETCH(QString, words);
    QCOMPARE(NumberGroupToWords(digits), words);
  }

  // The result is the lira words, then "TL-", then the kuruş words, then "KR". Either words part
  // is empty when its value is zero or the amount is negative. Kuruş are rounded half to even, so
  // 0.125 gives 12 (12.5 goes to 12). A total of 100 kuruş carries into the lira: 1999.999 becomes
  // İkiBin.
  void amountText_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("lira only") << 5.0 << "BeşTL-KR";
    QTest::newRow("kurus only") << 0.5 << "TL-ElliKR";
    QTest::newRow("zero") << 0.0 << "TL-KR";
    QTest::newRow("both") << 1234.56 << "BinİkiYüzOtuzDörtTL-ElliAltıKR";
    QTest::newRow("kurus rounds to 100") << 0.999 << "BirTL-KR";
    QTest::newRow("carry into thousands") << 1999.999 << "İkiBinTL-KR";
    QTest::newRow("half kurus to even") << 0.125 << "TL-OnİkiKR";
    QTest::newRow("negative") << -12.5 << "TL-KR";
  }
  void amountText() {
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountText(amount), text);
  }

  void foldTurkish_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("name") << "ÇİĞDEM Öz"
                          << "CIGDEM Oz";
    QTest::newRow("all twelve") << "çÇşŞıİğĞüÜöÖ"
                                << "cCsSiIgGuUoO";
    QTest::newRow("others stay") << "âÂ ab-1 I i"
                                 << "âÂ ab-1 I i";
  }
  void foldTurkish() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(FoldTurkish(text), folded);
  }

  // The result always has exactly the given width. Short text is padded with spaces on the right,
  // and long text is cut.
  void padRight_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");
    QTest::newRow("padded") << "abc" << 5 << "abc  ";
    QTest::newRow("cut") << "abcdef" << 3 << "abc";
    QTest::newRow("empty") << "" << 2 << "  ";
    QTest::newRow("zero width") << "abc" << 0 << "";
  }
  void padRight() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(PadRight(text, width), result);
  }

  // The rows cover the leap-year rules: 1900 is not a leap year, while 2000 and 2024 are.
  void monthAndYearBounds_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("lastOfMonth");
    QTest::newRow("leap February") << QDate(2024, 2, 10) << QDate(2024, 2, 29);
    QTest::newRow("February") << QDate(2023, 2, 1) << QDate(2023, 2, 28);
    QTest::newRow("century, not leap") << QDate(1900, 2, 15) << QDate(1900, 2, 28);
    QTest::newRow("400 years, leap") << QDate(2000, 2, 29) << QDate(2000, 2, 29);
    QTest::newRow("April") << QDate(2024, 4, 5) << QDate(2024, 4, 30);
    QTest::newRow("December") << QDate(2024, 12, 31) << QDate(2024, 12, 31);
  }
  void monthAndYearBounds() {
    QFETCH(QDate, date);
    QFETCH(QDate, lastOfMonth);
    QCOMPARE(LastOfMonth(date), lastOfMonth);
    QCOMPARE(FirstOfMonth(date), QDate(date.year(), date.month(), 1));
    QCOMPARE(FirstOfYear(date), QDate(date.year(), 1, 1));
    QCOMPARE(LastOfYear(date), QDate(date.year(), 12, 31));
  }

  // Any separator is accepted between day, month and year, and anything after the year is ignored.
  // An impossible day, month 13, letters, year zero and empty text all fail.
  void parseDdMmYyyy_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: a conversion error
    QTest::newRow("dots") << "05.11.2024" << QDate(2024, 11, 5);
    QTest::newRow("other separators") << "29/02-2024" << QDate(2024, 2, 29);
    QTest::newRow("time after the date") << "31.12.1999 23:59" << QDate(1999, 12, 31);
    QTest::newRow("no such day") << "31.02.2024" << QDate();
    QTest::newRow("month 13") << "05.13.2024" << QDate();
    QTest::newRow("letters") << "ab.11.2024" << QDate();
    QTest::newRow("year zero") << "05.11.0000" << QDate();
    QTest::newRow("empty") << "" << QDate();
  }
  void parseDdMmYyyy() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // An invalid expected date marks a row where ParseDdMmYyyy should throw vcl::EConvertError
    // instead of returning a date.
    if (date.isValid()) {
      QCOMPARE(ParseDdMmYyyy(text), date);
      return;
    }
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, ParseDdMmYyyy(text));
  }
};

QTEST_APPLESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
