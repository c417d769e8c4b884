#pragma once
// Amounts of money and whole numbers in Turkish words, as the print
// templates write them: words joined without blanks.

#include <QString>

namespace data {

// Lira words + "TL-" + kuruş words + "KR": 1234.56 gives
// "BinİkiYüzOtuzDörtTL-ElliAltıKR", 5 gives "BeşTL-KR", 0.5 "TL-ElliKR".
QString AmountText(double amount);

// The words of a whole number up to fifteen digits (the value is rounded;
// higher digits are dropped). Zero, negative values and NaN give "".
QString NumberToWords(double value);

// The words of a group of three digits ("234" gives "İkiYüzOtuzDört").
QString NumberGroupToWords(const QString &digits);

} // namespace data
