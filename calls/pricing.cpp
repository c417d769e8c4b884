/*
 * Computes call prices without touching the database. PricePulses multiplies the pulses by the
 * unit price and the optional multipliers. PricePerMinute takes a tariff price, converts the
 * duration with DurationMinutes, then applies the day's rate, the minimum duration and the
 * rounding, and derives pulses from the amount. Call-view notes are appended to the caller's list
 * as each step runs.
 */
#include "calls/pricing.h"

#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <cmath>

namespace calls {

namespace {
QString priceText(double value) { return vcl::FloatToStr(value); }
} // namespace

// std::nearbyint follows the current floating-point rounding mode. In the default mode halves go
// to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

double DurationMinutes(const QString &sure, bool hmsWithoutSeparators) {
  // vcl::Copy positions start at 1, so in "hh:mm:ss" the parts begin at 1, 4 and 7.
  auto part = [&](qsizetype index, qsizetype count) {
    return static_cast<double>(vcl::StrToIntDef(vcl::Copy(sure, index, count), 0));
  };
  switch (sure.size()) {
  case 2:
    return part(1, 2) / 60;
  case 5:
    // The five-character form without separators reads as h, mm, ss: "12345" gives 1*60 + 23 +
    // 45/60 = 83.75 minutes.
    if (hmsWithoutSeparators)
      return part(1, 1) * 60 + part(2, 2) + part(4, 2) / 60;
    return part(1, 2) + part(4, 2) / 60;
  case 8:
    return part(1, 2) * 60 + part(4, 2) + part(7, 2) / 60;
  default:
    return 0;
  }
}

CallPrice PricePulses(int pulses, std::optional<double> numberMultiplier,
                      double extensionMultiplier, const PulseSettings &settings) {
  CallPrice result;
  if (pulses > settings.pulseLimit) {
    result.noteSuffix = QStringLiteral("Yüksek Kontur Değeri");
    return result;
  }
  // For example, 30 pulses at 0.01 with a number multiplier of 2 cost 0.6, and an extension
  // multiplier of 1.5 makes that 0.9, noted " x1.5".
  result.price = pulses * settings.unitPrice;
  if (numberMultiplier)
    result.price = pulses * *numberMultiplier * settings.unitPrice;
  if (settings.extensionMultiplierOn && extensionMultiplier > 0) {
    result.price *= extensionMultiplier;
    result.noteSuffix = QStringLiteral(" x") + priceText(extensionMultiplier);
  }
  return result;
}

QString CountryCode(const QString &dialled, const PerMinuteSettings &settings) {
  return vcl::Copy(dialled, settings.countryCodeStart, settings.countryCodeLength);
}

CallPrice PricePerMinute(const PerMinuteCall &call, const PerMinuteSettings &settings,
                         const std::function<double()> &rate, QStringList &viewNotes) {
  const bool notes = call.byMarker;
  CallPrice result;
  if (notes)
    viewNotes << QStringLiteral(">>>Ulke Kodu Okundu :") + call.countryCode;
  double price = 0;
  if (call.tariff) {
    price = *call.tariff;
  } else {
    result.noteSuffix = QStringLiteral("Ulke Kodu Tarifede Yok : ") + call.countryCode;
    price = settings.priceWithoutTariff;
    if (notes)
      viewNotes << QStringLiteral(">>>Ulke Kodu Fiyatı Bulunamadı :") + call.countryCode;
  }
  if (notes)
    viewNotes << QStringLiteral(">>>Ulke Kodu Fiyatı  :") + priceText(price);

  double minutes = DurationMinutes(call.duration, settings.hmsWithoutSeparators);
  if (notes)
    viewNotes << QStringLiteral(">>>Hesaplanan süre : ") + priceText(minutes);
  // The minutes are rounded to the hundredth before pricing. For example, "02:30" is 2.5 minutes;
  // at 0.5 per minute and a rate of 30 the amount is 37.5, and with rounding 100 and a unit price
  // of 0.01 KONTUR is 3750.
  minutes = RoundHalfEven(minutes * 100) / 100;

  double amount = price * minutes;
  if (amount != 0) {
    const double dayRate = rate();
    // Only marker calls apply a rate of 0 or below; any other call keeps the amount as priced.
    if (call.byMarker || dayRate > 0)
      amount = dayRate * amount;
  }
  // The minimum is checked after the rate, so a short call ends at 0 whatever its rate.
  if (minutes * 60 < settings.minSeconds) {
    amount = 0;
    if (notes)
      viewNotes << QStringLiteral(
          ">>>Toplam Süre min süreden daha az olduğu için fiyat sıfırlandı");
  }
  if (settings.rounding != 0)
    amount = RoundHalfEven(amount * settings.rounding) / settings.rounding;
  result.price = amount;
  if (settings.unitPrice != 0)
    result.pulses = static_cast<int>(RoundHalfEven(amount / settings.unitPrice));

  // Unlike the earlier notes, this summary is added for every call.
  viewNotes << PricingRule
            << (call.byMarker ? QStringLiteral(">>>KocNet Kullanıldı BFiyatxSure : ")
                              : QStringLiteral(">>>NetPhone Kullanıldı BFiyatxSure : ")) +
                   priceText(price) + QLatin1Char('x') + priceText(minutes) +
                   QStringLiteral("sn =") + priceText(amount)
            << PricingRule;
  return result;
}

} // namespace calls
