/*
 * Spells a positive amount in Turkish words, lira then kuruş, with no spaces between the words.
 * NumberToWords rounds the value to 15 digits and spells each three-digit group with
 * NumberGroupToWords, putting the larger groups in front with their scale words. AmountText splits
 * the amount into whole lira and rounded kuruş.
 */
#include "data/base/amounttext.h"

#include "platform/vcl/formatsettings.h"

#include <array>
#include <cmath>

namespace data {

namespace {

const std::array<QString, 10> unitWords = {QString(),
                                           QStringLiteral("Bir"),
                                           QStringLiteral("İki"),
                                           QStringLiteral("Üç"),
                                           QStringLiteral("Dört"),
                                           QStringLiteral("Beş"),
                                           QStringLiteral("Altı"),
                                           QStringLiteral("Yedi"),
                                           QStringLiteral("Sekiz"),
                                           QStringLiteral("Dokuz")};

const std::array<QString, 10> tenWords = {QString(),
                                          QStringLiteral("On"),
                                          QStringLiteral("Yirmi"),
                                          QStringLiteral("Otuz"),
                                          QStringLiteral("Kırk"),
                                          QStringLiteral("Elli"),
                                          QStringLiteral("Altmış"),
                                          QStringLiteral("Yetmiş"),
                                          QStringLiteral("Seksen"),
                                          QStringLiteral("Doksan")};

// The digit at 0-based position i of s, or -1 when there is none.
int digitAt(const QString &s, qsizetype i) {
  if (i >= s.size() || s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
    return -1;
  return s[i].unicode() - '0';
}

bool allDigits(const QString &s) {
  if (s.isEmpty())
    return false;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (digitAt(s, i) < 0)
      return false;
  return true;
}

} // namespace

QString NumberGroupToWords(const QString &digits) {
  QString words;
  // One hundred is "Yüz" without "Bir": "250" gives "İkiYüzElli".
  if (allDigits(digits)) {
    const int hundreds = digitAt(digits, 0);
    if (hundreds == 1)
      words += QStringLiteral("Yüz");
    else if (hundreds > 1)
      words += unitWords[size_t(hundreds)] + QStringLiteral("Yüz");
  }
  const int tens = digitAt(digits, 1);
  if (tens > 0)
    words += tenWords[size_t(tens)];
  const int units = digitAt(digits, 2);
  if (units > 0)
    words += unitWords[size_t(units)];
  return words;
}

QString NumberToWords(double value) {
  // Zero, negative values and NaN all give an empty string, since !(value > 0) is true for NaN.
  if (!(value > 0))
    return {};
  // The value is rounded to a whole number and padded to 15 digits: 1250 becomes
  // "000000000001250", whose groups at 12, 9, 6, 3 and 0 are units, thousands, millions, billions
  // and trillions.
  const QString digits =
      (QString(15, QLatin1Char('0')) + vcl::FormatFloat(QStringLiteral("0"), value)).right(15);
  QString result = NumberGroupToWords(digits.mid(12, 3));
  const QString thousands = NumberGroupToWords(digits.mid(9, 3));
  if (!thousands.isEmpty())
    result.prepend(digits.mid(9, 3) == QLatin1String("001") ? QStringLiteral("Bin")
                                                            : thousands + QStringLiteral("Bin"));
  struct Group {
    qsizetype start;
    const char16_t *name;
  };
  // The higher groups keep "Bir": 1000000 gives "BirMilyon".
  for (const Group &g : {Group{6, u"Milyon"}, Group{3, u"Milyar"}, Group{0, u"Trilyon"}}) {
    const QString words = NumberGroupToWords(digits.mid(g.start, 3));
    if (!words.isEmpty())
      result.prepend(words + QString::fromUtf16(g.name));
  }
  return result;
}

QString AmountText(double amount) {
  double lira = std::trunc(amount);
  // A fraction that rounds to 100 kuruş carries into the lira: 12.996 gives 13 lira and 0 kuruş,
  // so "OnÜçTL-KR".
  qint64 kurus = vcl::Round((amount - lira) * 100);
  if (kurus == 100) {
    lira += 1;
    kurus = 0;
  }
  return NumberToWords(lira) + QStringLiteral("TL-") + NumberToWords(double(kurus)) +
         QStringLiteral("KR");
}

} // namespace data
