// The price of a call from the inputs its caller gathered, without a
// database: pulses with their multipliers and the limit, and per-minute
// prices of Internet-telephony calls with their tariff, duration and rate.
#include "calls/pricing.h"

#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// An empty optional typed as double, so the stream into newRow has the exact type the column
// declares; a bare std::nullopt would not match the std::optional<double> column.
std::optional<double> none() { return std::nullopt; }

} // namespace

class TestPricingRules : public QObject {
  Q_OBJECT
private slots:
  // Each row is one priced call: pulses x unit price x the number multiplier, then x the extension
  // multiplier only when it is switched on and nonzero. For example, "both multipliers" gives 12 x
  // 0.01 = 0.12, x 2 = 0.24, x 1.5 = 0.36, and the note " x1,5" names the extension multiplier.
  void pulses_data() {
    QTest::addColumn<int>("pulses");
    QTest::addColumn<double>("unitPrice");
    QTest::addColumn<std::optional<double>>("numberMultiplier");
    QTest::addColumn<double>("extensionMultiplier");
    QTest::addColumn<bool>("extensionOn");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("note");
    QTest::newRow("unit price") << 12 << 0.01 << none() << 0.0 << false << 0.12 << "";
    QTest::newRow("500 a pulse") << 3 << 500.0 << none() << 0.0 << false << 1500.0 << "";
    QTest::newRow("number multiplier")
        << 12 << 0.01 << std::optional<double>(2) << 0.0 << false << 0.24 << "";
    QTest::newRow("both multipliers")
        << 12 << 0.01 << std::optional<double>(2) << 1.5 << true << 0.36 << " x1,5";
    // The extension multiplier counts only when extensionOn is set and the multiplier is nonzero:
    // switched off, or on with 0, both rows keep the plain 0.12 and add no note.
    QTest::newRow("extension multiplier off") << 12 << 0.01 << none() << 1.5 << false << 0.12 << "";
    QTest::newRow("extension multiplier 0") << 12 << 0.01 << none() << 0.0 << true << 0.12 << "";
    // A number multiplier of 0 zeroes the price, yet the extension multiplier still adds its note.
    QTest::newRow("number multiplier 0")
        << 12 << 0.01 << std::optional<double>(0) << 1.5 << true << 0.0 << " x1,5";
    // The limit is inclusive: 100 pulses against a limit of 100 are still priced, 100 x 0.01 =
    // 1.0.
    QTest::newRow("at the limit") << 100 << 0.01 << none() << 0.0 << false << 1.0 << "";
    // One pulse over the limit gives price 0 and the limit note, whatever multipliers the row has.
    QTest::newRow("above the limit")
        << 101 << 0.01 << std::optional<double>(2) << 1.5 << true << 0.0 << "Yüksek Kontur Değeri";
  }
  void pulses() {
    QFETCH(int, pulses);
    QFETCH(double, unitPrice);
    QFETCH(std::optional<double>, numberMultiplier);
    QFETCH(double, extensionMultiplier);
    QFETCH(bool, extensionOn);
    QFETCH(double, price);
    QFETCH(QString, note);
    // The first field is the pulse limit, 100 here for every row, which the "at the limit" and
    // "above the limit" rows test from both sides.
    const calls::PulseSettings settings{100, unitPrice, extensionOn};
    const calls::CallPrice result =
        calls::PricePulses(pulses, numberMultiplier, extensionMultiplier, settings);
    // Compared with a tolerance because products such as 12 x 0.01 x 2 x 1.5 need not come out
    // exact in double; on failure the actual price is printed.
    QVERIFY2(qAbs(result.price - price) < 1e-9, qPrintable(QString::number(result.price)));
    QCOMPARE(result.noteSuffix, note);
    QVERIFY(!result.pulses); // the line's pulses stay
  }

  // The rows expect start to count from 1 and the length to stop at the end of the number:
  // "004412345" from 2 for 3 gives "044", a short "0044" from 2 for 5 still gives "044", and a
  // start past the end gives an empty code.
  void countryCode_data() {
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("code");
    QTest::newRow("by the marker") << "0004412345" << 2 << 5 << "00441";
    QTest::newRow("by the trunk") << "004412345" << 2 << 3 << "044";
    QTest::newRow("short number") << "0044" << 2 << 5 << "044";
    QTest::newRow("start past the end") << "0044" << 9 << 3 << "";
  }
  void countryCode() {
    QFETCH(QString, dialled);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, code);
    // Only the two country-code fields are set; everything else keeps the defaults of
    // PerMinuteSettings.
    calls::PerMinuteSettings settings;
    settings.countryCodeStart = start;
    settings.countryCodeLength = length;
    QCOMPARE(calls::CountryCode(dialled, settings), code);
  }

  // Per minute: the tariff (or the price for a code without one) x the
  // minutes, x the rate of the day (the currency), the minimum, the rounding
  // and the pulses the amount makes.
  void perMinute_data() {
    QTest::addColumn<bool>("byMarker");
    QTest::addColumn<std::optional<double>>("tariff");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("price");
    QTest::addColumn<std::optional<int>>("pulses");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("rateAsked");
    // A tariff of 0.2 per minute, which every row but the last three prices with.
    const std::optional<double> uk(0.2);
    // "01:30" is 1.5 minutes, so 1.5 x 0.2 x rate 1 = 0.3. The expected pulses equal the price in
    // hundredths here (0.3 gives 30, 0.6 gives 60), and the rate is asked once.
    QTest::newRow("90 s") << true << uk << "01:30" << 1.0 << 0.3 << std::optional<int>(30) << ""
                          << 1;
    QTest::newRow("rate 2") << true << uk << "01:30" << 2.0 << 0.6 << std::optional<int>(60) << ""
                            << 1;
    // A rate of 0 prices the call at 0 when the code was read by the marker. By the trunk the same
    // 0 leaves 0.3 unchanged, while a rate of 3 still multiplies, giving 0.9.
    QTest::newRow("marker, no rate")
        << true << uk << "01:30" << 0.0 << 0.0 << std::optional<int>(0) << "" << 1;
    QTest::newRow("trunk, no rate")
        << false << uk << "01:30" << 0.0 << 0.3 << std::optional<int>(30) << "" << 1;
    QTest::newRow("trunk, rate 3")
        << false << uk << "01:30" << 3.0 << 0.9 << std::optional<int>(90) << "" << 1;
    // Ten seconds is under the minimum by the marker, so the price and pulses are 0 even though
    // the rate is still asked once.
    QTest::newRow("below minimum")
        << true << uk << "00:10" << 1.0 << 0.0 << std::optional<int>(0) << "" << 1;
    // A seven-character duration is priced 0 without the rate ever being asked; by the marker it
    // also gets the minimum note.
    QTest::newRow("seven characters")
        << true << uk << "0:01:30" << 1.0 << 0.0 << std::optional<int>(0) << "" << 0;
    // A tariff of 0 prices the call at 0 before the rate is needed, so the rate is asked 0 times.
    QTest::newRow("tariff 0") << false << std::optional<double>(0) << "02:00" << 1.0 << 0.0
                              << std::optional<int>(0) << "" << 0;
    // A code with no tariff is priced at 1.0 a minute here (2 minutes gives 2.0 and 200 pulses),
    // and the note suffix names the code.
    QTest::newRow("code not in tariff")
        << true << none() << "02:00" << 1.0 << 2.0 << std::optional<int>(200)
        << "Ulke Kodu Tarifede Yok : 00991" << 1;
    // 0.333 x 1 minute is rounded to 0.33, and the pulses follow the rounded amount, 33.
    QTest::newRow("rounded to cents") << false << std::optional<double>(0.333) << "01:00" << 1.0
                                      << 0.33 << std::optional<int>(33) << "" << 1;
  }
  void perMinute() {
    QFETCH(bool, byMarker);
    QFETCH(std::optional<double>, tariff);
    QFETCH(QString, duration);
    QFETCH(double, rate);
    QFETCH(double, price);
    QFETCH(std::optional<int>, pulses);
    QFETCH(QString, note);
    QFETCH(int, rateAsked);
    calls::PerMinuteSettings settings;
    // By the marker the whole five-character code "00991" is read; by the trunk only three
    // characters are.
    settings.countryCodeLength = byMarker ? 5 : 3;
    const calls::PerMinuteCall call{byMarker, QStringLiteral("00991"), tariff, duration};
    int asked = 0;
    QStringList notes;
    // The lambda stands for reading the day's rate: it counts how often PricePerMinute asks for it
    // and returns the row's rate.
    const calls::CallPrice result = calls::PricePerMinute(
        call, settings,
        [&] {
          ++asked;
          return rate;
        },
        notes);
    QVERIFY2(qAbs(result.price - price) < 1e-9, qPrintable(QString::number(result.price)));
    QCOMPARE(result.pulses, pulses);
    QCOMPARE(result.noteSuffix, note);
    QCOMPARE(asked, rateAsked);
    // The notes begin with the code-read line by the marker, or with PricingRule by the trunk, and
    // always end with PricingRule.
    QCOMPARE(notes.first(), byMarker ? ">>>Ulke Kodu Okundu :00991" : calls::PricingRule);
    QCOMPARE(notes.last(), calls::PricingRule);
    // The missing-price note appears only by the marker and only for a missing tariff; by the
    // trunk no such line is written.
    QCOMPARE(notes.contains(">>>Ulke Kodu Fiyatı Bulunamadı :00991"), byMarker && !tariff);
    QCOMPARE(notes.contains(">>>Toplam Süre min süreden daha az olduğu için fiyat sıfırlandı"),
             byMarker && (duration == "00:10" || duration == "0:01:30"));
  }

  // By the trunk only the sum is shown; without a unit price the pulses stay.
  void perMinuteByTrunkNotes() {
    // A unit price of 0 leaves the pulses empty while the price itself is still computed.
    calls::PerMinuteSettings settings;
    settings.unitPrice = 0;
    QStringList notes;
    // 0.5 x 2 minutes = 1.0; the rate callback returns 0, which by the trunk does not change the
    // price, as in the "trunk, no rate" row above.
    const calls::CallPrice result = calls::PricePerMinute(
        {false, QStringLiteral("044"), 0.5, QStringLiteral("02:00")}, settings, [] { return 0.0; },
        notes);
    QCOMPARE(result.price, 1.0);
    QVERIFY(!result.pulses);
    QCOMPARE(notes,
             QStringList({calls::PricingRule, ">>>NetPhone Kullanıldı BFiyatxSure : 0,5x2sn =1",
                          calls::PricingRule}));
  }

  // A rate that cannot be read: the notes before it are kept for the view.
  void failingRateKeepsTheNotesBeforeIt() {
    // Default settings; the exception from the rate callback passes out of PricePerMinute
    // unchanged.
    QStringList notes;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             calls::PricePerMinute(
                                 {true, QStringLiteral("00441"), 0.2, QStringLiteral("01:30")}, {},
                                 []() -> double { throw std::runtime_error("no rate"); }, notes));
    // The code, its price with a decimal comma, and the duration in minutes (1,5 for 01:30) are
    // noted before the rate is asked. No closing PricingRule follows because the throw ends the
    // pricing.
    QCOMPARE(notes, QStringList({">>>Ulke Kodu Okundu :00441", ">>>Ulke Kodu Fiyatı  :0,2",
                                 ">>>Hesaplanan süre : 1,5"}));
  }
};

// QTEST_MAIN builds the application object and runs every private slot in order. The moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestPricingRules)
#include "tst_pricingrules.moc"
