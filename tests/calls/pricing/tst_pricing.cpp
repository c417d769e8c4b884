// Storing and pricing one call line on both engines: the settings snapshot,
// pulse prices and multipliers, the gate, per-minute prices, private lines,
// call codes, the stored row and the cut of long texts.
#include "calls/storecall.h"
#include "data/services/programdate.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/scriptedresponder.h"
#include "pricingfixture.h"

using namespace pricingtest;

namespace {

// Rows for each engine (PostgreSQL only when the test server is there) times
// the cases that add their own columns; call once per case.
void addRow(const char *name, const std::function<void(QTestData &)> &values) {
  // Each case gets one row per engine, and the PostgreSQL row is skipped when no test server is
  // configured, so one addRow call can give one or two rows.
  for (int engine : {SQLite, PostgreSQL}) {
    if (engine == PostgreSQL && testsupport::pgConnInfo().isEmpty())
      continue;
    // The engine prefix keeps the two rows of one case apart, since QTest needs distinct row
    // names.
    QTestData &row =
        QTest::newRow(qPrintable(QString(engine == SQLite ? "sqlite: " : "pg: ") + name));
    // The engine goes first because every table that uses addRow declares "engine" as its first
    // column; the case's lambda then fills the remaining columns in their declared order.
    row << engine;
    values(row);
  }
}

// True when every note line the call view holds starts with ">>>", and also when it holds none.
bool allNotesMarked(const calls::CallLineModel &view) {
  for (const QString &l : view.lines())
    if (!l.startsWith(">>>"))
      return false;
  return true;
}

} // namespace

class TestPricing : public QObject {
  Q_OBJECT

private slots:
  void unitPrice_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("price");
    // The rows expect settings up to 1000 to be taken as they are and larger ones as millionths:
    // 10000 gives 0.01 and 1001 gives 0.001001.
    QTest::newRow("default") << "10000" << 0.01;
    QTest::newRow("500") << "500" << 500.0;
    QTest::newRow("1000 stays") << "1000" << 1000.0;
    QTest::newRow("1001") << "1001" << 0.001001;
    // A comma decimal separator is accepted, so "0,5" reads as 0.5.
    QTest::newRow("fraction") << "0,5" << 0.5;
  }
  void unitPrice() {
    QFETCH(QString, setting);
    QFETCH(double, price);
    QCOMPARE(calls::UnitPriceFromText(setting), price);
  }

  void unitPriceNoNumber() {
    // Text that is no number raises EConvertError rather than giving 0.
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, calls::UnitPriceFromText("abc"));
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, calls::LineEndFromSetting("X"));
    // Line ends are named ("CRLF") or given as a character code ("3" is the character with code
    // 3).
    QCOMPARE(calls::LineEndFromSetting("CRLF"), QString("\r\n"));
    QCOMPARE(calls::LineEndFromSetting("3"), QString(QChar(3)));
  }

  void durations_data() {
    QTest::addColumn<QString>("sure");
    QTest::addColumn<bool>("hms");
    QTest::addColumn<double>("minutes");
    // Plain seconds are divided by 60: 45 s is 0.75 minutes.
    QTest::newRow("seconds") << "45" << false << 0.75;
    QTest::newRow("mm:ss") << "01:30" << false << 1.5;
    // With hms set, "10130" is read as 1 h 01 min 30 s, which is 61.5 minutes.
    QTest::newRow("hmmss") << "10130" << true << 61.5;
    QTest::newRow("hh:mm:ss") << "01:02:30" << false << 62.5;
    // A seven-character text fits none of the expected shapes and gives 0 minutes.
    QTest::newRow("seven characters") << "0:01:30" << false << 0.0;
    // The part that is no number counts as 0, so only the 30 seconds are left: 0.5 minutes.
    QTest::newRow("part not a number") << "ab:30" << false << 0.5;
  }
  void durations() {
    QFETCH(QString, sure);
    QFETCH(bool, hms);
    QFETCH(double, minutes);
    QCOMPARE(calls::DurationMinutes(sure, hms), minutes);
  }

  // An empty CONFIG gets every key of the snapshot with its default.
  void settingsDefaults_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void settingsDefaults() {
    QFETCH(int, engine);
    PRICING_FIXTURE(f, engine);
    // With CONFIG empty, reading the settings writes every missing key back with its default,
    // which the count of 36 below checks.
    f.exec("DELETE FROM CONFIG");
    data::CacheClear();
    f.readSettings();
    const calls::CallPathSettings defaults;
    const calls::CallPathSettings &s = calls::CallPath;
    QCOMPARE(s.PrivateExtensions, defaults.PrivateExtensions);
    QCOMPARE(s.MinibarMultiplier, 1000.0);
    QCOMPARE(s.UnitPrice, 0.01);
    QCOMPARE(s.PulseLimit, 9999);
    QCOMPARE(s.UseColumns, true);
    QCOMPARE(s.WriteIncomingLine, true);
    QCOMPARE(calls::LineEndPattern, QString("\r"));
    QSqlQuery count = f.module.DB->exec("SELECT COUNT(*) FROM CONFIG WHERE PROGNAME='SANTRAL'");
    QVERIFY(count.next());
    // 36 is the number of SANTRAL keys that one read of the snapshot stores.
    QCOMPARE(count.value(0).toInt(), 36);
    const QList<QStringList> keys = {
        {"Error", "Folyo Aktarda Hatayı Yaz", "0"},
        {"Telefonla Komut", "Minibar Ücretinde Çarpan", "1000"},
        {"Okuma", "Gördüğün Satırı İptal Et !", ""},
        {"SANTRAL ALANLAR", "Alan Belirlerken Bas-Bitis Kolon No Kullan", "1"},
        {"Santral", "Telefon Gelir Grup Kodu", ""},
        {"Genel", "Kontür ücreti", "10000"},
        {"Genel", "Satır Sonu", "CR"}};
    for (const QStringList &k : keys) {
      QSqlQuery q =
          f.module.DB->exec("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR=" + data::QuoteSql(k[0]) +
                            " AND KEYNAME=" + data::QuoteSql(k[1]));
      QVERIFY2(q.next(), qPrintable(k[1]));
      QCOMPARE(q.value(0).toString(), k[2]);
    }
    // A multiplier that is no number gives 0.
    f.set("Telefonla Komut", "Minibar Ücretinde Çarpan", "x");
    // A direct read is used here, so the stored snapshot in calls::CallPath stays as it was.
    QCOMPARE(calls::ReadCallPathSettings().MinibarMultiplier, 0.0);
  }

  // Pulse prices: the unit price, the EXTRATEL and ICHAT multipliers.
  void pulsePrice_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("unitPrice");
    QTest::addColumn<QString>("ichat");
    QTest::addColumn<QString>("pulses");
    QTest::addColumn<bool>("extraTel");
    QTest::addColumn<bool>("ichatMultiplier");
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<QString>("noteEnd");
    addRow("default price", [](QTestData &r) {
      r << "10000"
        << "101"
        << "12" << false << false << 0.12 << "T01";
    });
    addRow("500", [](QTestData &r) {
      r << "500"
        << "101"
        << "3" << false << false << 1500.0 << "T01";
    });
    // 1000 is not scaled, so 2 pulses at 1000 each give 2000.
    addRow("1000", [](QTestData &r) {
      r << "1000"
        << "101"
        << "2" << false << false << 2000.0 << "T01";
    });
    // Only the part before the dot counts as pulses: "12.5" becomes 12 pulses, priced at 0.12.
    addRow("12.5 is 12", [](QTestData &r) {
      r << "10000"
        << "101"
        << "12.5" << false << false << 0.12 << "T01";
    });
    // The EXTRATEL row for this exact number doubles the price: 12 × 0.01 × 2 = 0.24.
    addRow("extratel", [](QTestData &r) {
      r << "10000"
        << "101"
        << "12" << true << false << 0.24 << "T01";
    });
    // Extension 102 carries CARPAN 1.5, so 0.12 × 2 × 1.5 = 0.36, and the multiplier is written
    // into the note as " x1,5".
    addRow("both multipliers", [](QTestData &r) {
      r << "10000"
        << "102"
        << "12" << true << true << 0.36 << "T01 x1,5";
    });
    addRow("ichat multiplier off", [](QTestData &r) {
      r << "10000"
        << "102"
        << "12" << false << false << 0.12 << "T01";
    });
    // Extension 101 has no CARPAN, so turning the switch on leaves the price at 0.12.
    addRow("ichat multiplier none", [](QTestData &r) {
      r << "10000"
        << "101"
        << "12" << false << true << 0.12 << "T01";
    });
  }
  void pulsePrice() {
    QFETCH(int, engine);
    QFETCH(QString, unitPrice);
    QFETCH(QString, ichat);
    QFETCH(QString, pulses);
    QFETCH(bool, extraTel);
    QFETCH(bool, ichatMultiplier);
    QFETCH(double, fiyat);
    QFETCH(QString, noteEnd);
    PRICING_FIXTURE(f, engine);
    f.set("Genel", "Kontür ücreti", unitPrice);
    f.set("Genel", "Bazi Telefonlara Carpan Uygula", extraTel ? "1" : "0");
    f.set("Tarife", "Ichat carpan uygula ", ichatMultiplier ? "1" : "0");
    f.exec("INSERT INTO EXTRATEL (TELNO,CARPAN) VALUES ('02125550000',2)");
    // Were this prefix row applied, the extratel rows would be priced at five times the base price
    // instead of the expected twice.
    f.exec("INSERT INTO EXTRATEL (TELNO,CARPAN) VALUES ('0212555',5)"); // a prefix never matches
    f.readSettings();
    f.store(callLine(ichat, "02125550000", "00:01:30", pulses));
    const QList<Stored> rows = f.rows();
    QCOMPARE(rows.size(), 1);
    // The stored pulse count is the integer part of the pulse text.
    QCOMPARE(rows[0].kontur, vcl::StrToInt(pulses.section('.', 0, 0)));
    QVERIFY2(qAbs(rows[0].fiyat - fiyat) < 1e-9, qPrintable(QString::number(rows[0].fiyat)));
    QCOMPARE(rows[0].note, noteEnd);
  }

  // The gate: "Dad Ovi Aktif", listed trunks and the pulse limit.
  void gate_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("dadOvi");
    QTest::addColumn<QString>("trunk");
    QTest::addColumn<QString>("pulses");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<QString>("note");
    // With "Dad Ovi Aktif" on, a line without pulses is still stored, at price 0.
    addRow("on, no pulses", [](QTestData &r) {
      r << true << "T01"
        << "" << true << 0.0 << "T01";
    });
    // With the gate off, a line of 0 pulses, or a pulse text that is no number, is dropped.
    addRow("off, 0", [](QTestData &r) {
      r << false << "T01"
        << "0" << false << 0.0 << "";
    });
    addRow("off, no number", [](QTestData &r) {
      r << false << "T01"
        << "ab" << false << 0.0 << "";
    });
    // With the gate off, a line is dropped once its pulses reach the limit of 100; 99 pulses are
    // kept and priced at 0.99.
    addRow("off, limit", [](QTestData &r) {
      r << false << "T01"
        << "100" << false << 0.0 << "";
    });
    addRow("off, limit-1", [](QTestData &r) {
      r << false << "T01"
        << "99" << true << 0.99 << "T01";
    });
    // A trunk on the NetPhone list lets a line of 0 pulses through even with the gate off.
    addRow("off, listed trunk", [](QTestData &r) {
      r << false << "T07"
        << "0" << true << 0.0 << "T07";
    });
    // With the gate on, the limit itself is still priced (100 × 0.01 = 1.0).
    addRow("on, limit", [](QTestData &r) {
      r << true << "T01"
        << "100" << true << 1.0 << "T01";
    });
    // One pulse above the limit is stored at price 0, and "Yüksek Kontur Değeri" is appended to
    // the note.
    addRow("on, limit+1", [](QTestData &r) {
      r << true << "T01"
        << "101" << true << 0.0 << "T01Yüksek Kontur Değeri";
    });
  }
  void gate() {
    QFETCH(int, engine);
    QFETCH(bool, dadOvi);
    QFETCH(QString, trunk);
    QFETCH(QString, pulses);
    QFETCH(bool, stored);
    QFETCH(double, fiyat);
    QFETCH(QString, note);
    PRICING_FIXTURE(f, engine);
    f.set("IPPhone", "Dad Ovi Aktif", dadOvi ? "1" : "0");
    f.set("Genel", "Kontür limiti", "100");
    f.set("NetPhone", "Netphone Dış Hatları", "T07,T08");
    f.readSettings();
    f.store(callLine("101", "02125550000", "00:01:30", pulses, trunk));
    const QList<Stored> rows = f.rows();
    QCOMPARE(rows.size(), stored ? 1 : 0);
    if (stored) {
      QVERIFY(qAbs(rows[0].fiyat - fiyat) < 1e-9);
      QCOMPARE(rows[0].note, note);
    }
  }

  // An empty trunk is not in the trunk list, and a line that leaves the
  // trunk unset is gated by the trunk of the line before it.
  void trunkCarriedOver() {
    PRICING_FIXTURE(f, SQLite);
    f.set("IPPhone", "Dad Ovi Aktif", "0");
    // With the column switch off, the extension and trunk columns are not read from the line,
    // which is why the stored extension is empty below.
    f.set("SANTRAL ALANLAR", "Alan Belirlerken Bas-Bitis Kolon No Kullan", "0");
    f.set("NetPhone", "Netphone Dış Hatları", "T07");
    f.readSettings();
    // The line names T07, but the carried trunk is still empty, so the gate drops it.
    f.store(callLine("101", "0212", "00:01:30", "0", "T07"));
    QCOMPARE(f.rows().size(), 0); // the trunk is not taken from this line
    f.trunk = "T07";
    f.store(callLine("101", "0212", "00:01:30", "0", ""));
    QCOMPARE(f.rows().size(), 1);
    QCOMPARE(f.rows()[0].ichat, QString()); // no extension without the column switch
    f.trunk.clear();
    // Once the carried trunk is cleared, the next line is dropped again and the count stays at 1.
    f.store(callLine("101", "0213", "00:01:30", "0", ""));
    QCOMPARE(f.rows().size(), 1);
  }

  // Per-minute pricing of lines with " R ".
  void perMinute_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("sure");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<int>("kontur");
    QTest::addColumn<QString>("noteEnd");
    // 90 s is 1.5 minutes at 0.2 per minute and an EURO rate of 1, which gives 0.3; at a unit
    // price of 0.01 that is 30 pulses.
    addRow("90 s", [](QTestData &r) {
      r << "0004412345"
        << "01:30" << 1.0 << 0.3 << 30 << "T01";
    });
    addRow("rate 2", [](QTestData &r) {
      r << "0004412345"
        << "01:30" << 2.0 << 0.6 << 60 << "T01";
    });
    // Without a DOVIZISL row for the program date, the price comes out as if the rate were 1.
    addRow("no rate row", [](QTestData &r) {
      r << "0004412345"
        << "01:30" << 0.0 << 0.3 << 30 << "T01";
    });
    // Ten seconds is below the minimum duration, so the price is set to 0 and a note line says so.
    addRow("below minimum", [](QTestData &r) {
      r << "0004412345"
        << "00:10" << 1.0 << 0.0 << 0 << "T01";
    });
    addRow("seven characters", [](QTestData &r) {
      r << "0004412345"
        << "0:01:30" << 1.0 << 0.0 << 0 << "T01";
    });
    // 00991 is not in TELTARIFE; the rows expect a price of 2.0 for 2 minutes, and the missing
    // code is appended to the note.
    addRow("code not in tariff", [](QTestData &r) {
      r << "0009912345"
        << "02:00" << 1.0 << 2.0 << 200 << "T01Ulke Kodu Tarifede Yok : 00991";
    });
  }
  void perMinute() {
    QFETCH(int, engine);
    QFETCH(QString, number);
    QFETCH(QString, sure);
    QFETCH(double, rate);
    QFETCH(double, fiyat);
    QFETCH(int, kontur);
    QFETCH(QString, noteEnd);
    PRICING_FIXTURE(f, engine);
    f.exec("INSERT INTO TELTARIFE (TARIFEID,ULKE,ULKEKODU,FIYAT) VALUES (1,'UK','00441',0.2)");
    if (rate != 0)
      f.exec("INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (" +
             data::SqlDate(data::ProgramDate()) + ",'EURO'," + QString::number(rate) + ")");
    f.readSettings();
    // The " R " after the fields is what turns on per-minute pricing for this line.
    f.store(callLine("101", number, sure, "") + " R ");
    const QList<Stored> rows = f.rows();
    QCOMPARE(rows.size(), 1);
    QVERIFY2(qAbs(rows[0].fiyat - fiyat) < 1e-9, qPrintable(QString::number(rows[0].fiyat)));
    QCOMPARE(rows[0].kontur, kontur);
    QCOMPARE(rows[0].note, noteEnd);
    QVERIFY(allNotesMarked(f.view));
    // With the default code length of 5, mid(1, 5) of "0004412345" is "00441", the code that is
    // looked up.
    QVERIFY(f.view.lines().contains(">>>Ulke Kodu Okundu :" + number.mid(1, 5)));
    QVERIFY(f.view.lines().last() == ">>>=================================");
    if (sure == "00:10")
      QVERIFY(f.view.lines().contains(
          ">>>Toplam Süre min süreden daha az olduğu için fiyat sıfırlandı"));
    // The missing length key was stored with this step's default.
    QSqlQuery q =
        f.module.DB->exec("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Ulke Kodu Uzunlugu'");
    QVERIFY(q.next());
    // The per-minute step writes the length key it found missing, and the value it writes is 5.
    QCOMPARE(q.value(0).toString(), QString("5"));
  }

  // Unpulsed calls on a listed trunk priced by minutes, with three-digit codes.
  void perMinuteByTrunk() {
    PRICING_FIXTURE(f, SQLite);
    f.exec("INSERT INTO TELTARIFE (TARIFEID,ULKE,ULKEKODU,FIYAT) VALUES (1,'UK','044',0.5)");
    f.set("IPPhone", "Dad Ovi Aktif", "0");
    f.set("NetPhone", "NetPhone Sistemi Aktif", "1");
    f.set("NetPhone", "Netphone Dış Hatları", "T07");
    f.readSettings();
    // Here the price comes from the trunk being listed while the NetPhone system is active, and a
    // three-digit code "044" matches the tariff row.
    f.store(callLine("101", "004412345", "02:00", "0", "T07"));
    const QList<Stored> rows = f.rows();
    QCOMPARE(rows.size(), 1);
    // 0.5 per minute × 2 minutes = 1.0, which at 0.01 per pulse is 100 pulses.
    QCOMPARE(rows[0].fiyat, 1.0);
    QCOMPARE(rows[0].kontur, 100);
    QCOMPARE(f.view.lines(), QStringList({">>>=================================",
                                          ">>>NetPhone Kullanıldı BFiyatxSure : 0,5x2sn =1",
                                          ">>>================================="}));
  }

  void privateLine_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void privateLine() {
    QFETCH(int, engine);
    PRICING_FIXTURE(f, engine);
    f.set("Ozel Hatlar", "Ozel Ic Hatlar", "201,202");
    f.readSettings();
    // The main fields are left blank and the fields after them name private extension 202, so the
    // stored row takes the private number, duration and pulses.
    f.store(callLine("", "", "", "", "T02") + privateFields("202", "05321112233", "00:02:00", "7"));
    const QList<Stored> rows = f.rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].ichat, QString("202"));
    QCOMPARE(rows[0].aranan, QString("05321112233"));
    QCOMPARE(rows[0].sure, QString("00:02:00"));
    QCOMPARE(rows[0].kontur, 7);
    // The note carries the trunk followed by the remark that the extension is not in the extension
    // list.
    QCOMPARE(rows[0].note, QString("T02 İç Hat Tanımları Listesinde Yok "));
    QCOMPARE(f.view.lines(), QStringList({">>>=================================",
                                          ">>>Özel hat kullanıldı  : 202 2.Sıralama Devrede",
                                          ">>>================================="}));
    // The trunk of a stored line is carried into the fixture's trunk for the next line.
    QCOMPARE(f.trunk, QString("T02"));
  }

  // Transferred calls: "S " keeps the code, "E " takes the number of the
  // newest row with that code.
  void callCodes_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void callCodes() {
    QFETCH(int, engine);
    PRICING_FIXTURE(f, engine);
    f.set("AramaAktarma", "Arama Aktarmalari Bul Aktif", "1");
    f.setColumns("ICHAT", 3, 5);
    f.readSettings();
    // The record kind in columns 1-2, the extension in 3-5, the rest as usual.
    auto line = [](const QString &kind, const QString &ichat, const QString &number,
                   const QString &code) {
      // callLine's first five characters are the empty extension field; dropping them lets the
      // kind and the three-digit extension fill columns 1-5, and the number still starts at column
      // 6.
      return kind + ichat.leftJustified(3, ' ') +
             callLine("", number, "00:01:00", "2", "T01", code).mid(5);
    };
    f.store(line("S ", "101", "111", "AB12"));
    f.store(line("S ", "101", "222", "AB12"));
    // This "E " row takes 222 from the newest row with code AB12 rather than 111.
    f.store(line("E ", "103", "999", "AB12"));
    // No earlier row has ZZ99, so the number stays empty.
    f.store(line("E ", "103", "888", "ZZ99"));
    // A "D " line keeps its own number, and its code is not stored.
    f.store(line("D ", "101", "333", "AB12"));
    const QList<Stored> rows = f.rows();
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].code, QString("AB12"));
    QCOMPARE(rows[2].aranan, QString("222"));
    QCOMPARE(rows[2].code, QString("AB12"));
    QCOMPARE(rows[3].aranan, QString());
    QCOMPARE(rows[4].aranan, QString("333"));
    QCOMPARE(rows[4].code, QString());
  }

  // Every field of a stored call, and long texts cut to their columns.
  void storedRow_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void storedRow() {
    QFETCH(int, engine);
    PRICING_FIXTURE(f, engine);
    vcl::ScriptedResponder prompts;
    f.readSettings();
    // One second of slack absorbs a clock tick between here and the store.
    const QTime before = QTime::currentTime().addSecs(-1);
    f.store(callLine("101", "02125550000", "00:01:30", "3", "T01"));
    // The store closes tSantral again once the row is written.
    QVERIFY(!f.fdm->tSantral->active());
    QList<Stored> rows = f.rows();
    QCOMPARE(rows.size(), 1);
    const Stored &r = rows[0];
    QCOMPARE(r.tarih, data::ProgramDate());
    QVERIFY(r.saat >= before && r.saat <= QTime::currentTime());
    QCOMPARE(r.ichat, QString("101"));
    QCOMPARE(r.aranan, QString("02125550000"));
    QCOMPARE(r.sure, QString("00:01:30"));
    QCOMPARE(r.kontur, 3);
    // 3 pulses at the default 0.01 give 0.03.
    QCOMPARE(r.fiyat, 0.03);
    QCOMPARE(r.note, QString("T01"));
    QCOMPARE(r.aktarildi, false);
    QCOMPARE(r.code, QString());

    // Texts longer than their columns are stored cut, not lost.
    f.setColumns("ARANANNO", 6, 70);
    // The note now starts at column 1, so it takes in the extension and is cut to 80 characters.
    f.setColumns("NOTE", 1, 90);
    const QString longLine =
        callLine("109", QString(60, '5'), "00:01:30", "3", "T01") + QString(40, 'N');
    f.store(longLine);
    rows = f.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].aranan.size(), 50);
    QCOMPARE(rows[1].note.size(), 80);
    QVERIFY(rows[1].note.startsWith("109"));
    // No expectation was set on the responder, so this requires that neither store asked the user
    // anything.
    QVERIFY(prompts.verifyDone());
  }

  // A failing store raises and leaves tSantral closed and no row.
  void failedStore() {
    PRICING_FIXTURE(f, SQLite);
    // A begin column that is no number makes the store raise EConvertError.
    f.set("SANTRAL ALANLAR", "KONTUR Bas Kolon No", "x");
    f.readSettings();
    const QString line = callLine("101", "0212", "00:01:30", "3");
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, f.store(line));
    // The columns are restored so that the next failure comes from the dropped table, not from the
    // settings.
    f.setColumns("KONTUR", 31, 35);
    f.exec("DROP TABLE SANTRAL");
    QVERIFY_THROWS_EXCEPTION(std::exception, f.store(line));
    // tSantral stays closed after both failed stores.
    QVERIFY(!f.fdm->tSantral->active());
  }
};

QTEST_MAIN(TestPricing)
#include "tst_pricing.moc"
