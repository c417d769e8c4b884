#pragma once
// The price of a call: by pulses (the unit price, the dialled number's and
// the extension's multipliers, the pulse limit) and by minutes for
// Internet-telephony calls (the country code's tariff, the duration, the
// exchange rate). Pure functions: the caller gathers the line's fields, the
// tariff rows, the settings and the rate, and writes the result.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace calls {

// What pricing gives for a row: FIYAT, KONTUR when it changes, and the text
// appended to the row's NOTE.
struct CallPrice {
  double price = 0;
  std::optional<int> pulses;
  QString noteSuffix;
};

struct PulseSettings {
  int pulseLimit = 100;
  double unitPrice = 0.01;
  bool extensionMultiplierOn = false; // Tarife / "Ichat carpan uygula "
};

// pulses x unit price; x the dialled number's EXTRATEL multiplier when one
// applies (nullopt: none); x the extension's ICHAT multiplier while it is on
// and above 0 (noted " x<m>"). Above the pulse limit the price is 0
// ("Yüksek Kontur Değeri").
CallPrice PricePulses(int pulses, std::optional<double> numberMultiplier,
                      double extensionMultiplier, const PulseSettings &settings);

struct PerMinuteSettings {
  int countryCodeStart = 2;      // NetPhone / "Ulke Kodu Baslangıcı"
  int countryCodeLength = 3;     // NetPhone / "Ulke Kodu Uzunlugu" (5 by the marker)
  double priceWithoutTariff = 1; // NetPhone / "Ulke Kodu Tarifesinde Yoksa Fiyat"
  bool hmsWithoutSeparators = false;
  int minSeconds = 15;     // below it the call costs nothing
  double rounding = 100;   // the amount rounded to 1/rounding (0: not rounded)
  double unitPrice = 0.01; // KONTUR = amount / unit price (0: KONTUR kept)
};

// The country code of a dialled number.
QString CountryCode(const QString &dialled, const PerMinuteSettings &settings);

// One Internet-telephony call: by the " R " marker (byMarker, with its notes
// in the call view) or by its trunk.
struct PerMinuteCall {
  bool byMarker = false;
  QString countryCode;
  std::optional<double> tariff; // TELTARIFE.FIYAT of the code; nullopt: no row
  QString duration;             // SURE
};

// The price per minute x the minutes (to the hundredth), x the rate of the
// day: rate() is asked only for an amount that is not 0, and applied when
// it is above 0 (by the marker, always). The notes for the call view are
// added to viewNotes in order as they come, so that a rate that cannot be
// read leaves those before it.
CallPrice PricePerMinute(const PerMinuteCall &call, const PerMinuteSettings &settings,
                         const std::function<double()> &rate, QStringList &viewNotes);

// Minutes of a duration text: "ss", "mm:ss" (or "hmmss" while
// hmsWithoutSeparators), "hh:mm:ss"; any other length gives 0, and parts that
// are no numbers count as 0.
double DurationMinutes(const QString &sure, bool hmsWithoutSeparators);

// The whole number nearest to value, halves to the even neighbour.
double RoundHalfEven(double value);

// The rule the call view shows around pricing notes.
inline const QString PricingRule = QStringLiteral(">>>=================================");

} // namespace calls
