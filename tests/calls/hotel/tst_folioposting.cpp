// Calls posted to the guest's folio right after they are stored.

#include "calls/folioposting.h"
#include "calls/storecall.h"
#include "hotelfixture.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

using namespace hoteltest;

// Checks that a stored call is posted to the guest's folio as a FOLYOISL line and marked with
// AKTARILDI in SANTRAL. Each slot builds a fresh hotel fixture, changes RES rows or the CallPath
// switches, stores one call through store() and then reads the tables back. The cases cover which
// stay types are charged, the fields and discount of the posted line, calls that post nothing, the
// choice among several stays, a later transfer through PostCallToFolio and a failed mark undoing
// the line.
class TestFolioPosting : public QObject {
  Q_OBJECT

  // Stores the call line through the call path; false when storing threw
  // (the message in error).
  static bool store(const QString &ichat, const QString &pulses, QString *error = nullptr) {
    // trunk is passed as StoreCallRecord's second argument and is not read afterwards.
    QString trunk;
    try {
      // Every call dials the same number for the same duration, so only the extension and the
      // pulses vary between the cases.
      calls::StoreCallRecord(callLine(ichat, "02125551234", "00:01:30", pulses), trunk);
      return true;
    } catch (const std::exception &e) {
      // error is optional: with null, only the false result reports the failure.
      if (error)
        *error = vcl::exceptionMessage(e);
      return false;
    }
  }

private slots:
  // Rows give the stay's KONAKLAMA and EK3, the PostHouseUse switch and whether a line is
  // expected. For example, SATIS is charged unless EK3 is TEL, FCOMP only with house use on, and
  // H/USE only with EK3 TEL. The lower-case "satis" row expects nothing, so the stay type is
  // matched by exact case.
  void chargeable_data() {
    QTest::addColumn<QString>("konaklama");
    QTest::addColumn<QString>("ek3");
    QTest::addColumn<bool>("houseUse");
    QTest::addColumn<bool>("posted");
    QTest::newRow("SATIS") << "SATIS"
                           << "" << false << true;
    QTest::newRow("SATIS TEL") << "SATIS"
                               << "TEL" << false << false;
    QTest::newRow("SOLD") << "SOLD"
                          << "" << false << true;
    QTest::newRow("COMP TEL, house use on") << "COMP"
                                            << "TEL" << true << false;
    QTest::newRow("FCOMP") << "FCOMP"
                           << "" << false << false;
    QTest::newRow("FCOMP, house use on") << "FCOMP"
                                         << "" << true << true;
    QTest::newRow("H/USE TEL") << "H/USE"
                               << "TEL" << false << true;
    QTest::newRow("H/USE TEL, house use on") << "H/USE"
                                             << "TEL" << true << true;
    QTest::newRow("H/USE") << "H/USE"
                           << "" << false << false;
    QTest::newRow("lower-case satis") << "satis"
                                      << "" << false << false;
    QTest::newRow("other type, TEL") << "GRUP"
                                     << "TEL" << true << false;
  }
  void chargeable() {
    QFETCH(QString, konaklama);
    QFETCH(QString, ek3);
    QFETCH(bool, houseUse);
    QFETCH(bool, posted);
    HOTEL_FIXTURE(f, SQLite);
    // Stay 10 is the guest in room 101, which extension 201 reaches.
    f.exec("UPDATE RES SET KONAKLAMA=" + data::QuoteSql(konaklama) + ",EK3=" + data::QuoteSql(ek3) +
           " WHERE KNO=10");
    // CallPath is global, but each CallModules resets it to defaults, so the switch holds only for
    // this fixture.
    calls::CallPath.PostHouseUse = houseUse;
    QVERIFY(store("201", "200"));
    QCOMPARE(f.count("FOLYOISL"), posted ? 1 : 0);
    // The mark must be set exactly when a line was posted.
    QCOMPARE(f.value("SELECT AKTARILDI FROM SANTRAL").toInt() != 0, posted);
  }

  void postedLine_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("discount");
    QTest::addColumn<QString>("folyoind");
    QTest::addColumn<double>("charge");
    for (int engine : {SQLite, PostgreSQL}) {
      const char *name = engine == SQLite ? "SQLite" : "PostgreSQL";
      // 200 pulses cost 2.0. With the discount on, FOLYOIND 10 takes 10 %, giving 2.0 × 0.9 = 1.8.
      // A NULL FOLYOIND leaves 2.0 even when the discount is on. In addRow, %% is a literal
      // percent sign.
      QTest::addRow("%s, discount 10 %% on", name) << engine << true << "10" << 1.8;
      QTest::addRow("%s, discount 10 %% off", name) << engine << false << "10" << 2.0;
      QTest::addRow("%s, NULL discount on", name) << engine << true << "NULL" << 2.0;
    }
  }
  void postedLine() {
    QFETCH(int, engine);
    QFETCH(bool, discount);
    QFETCH(QString, folyoind);
    QFETCH(double, charge);
    HOTEL_FIXTURE(f, engine);
    f.exec("UPDATE RES SET FOLYOIND=" + folyoind + " WHERE KNO=10");
    calls::CallPath.ApplyFolioDiscount = discount;
    calls::CallPath.PhoneDepartment = "TEL";
    calls::CallPath.PhoneRevenueGroup = "GG7";
    QVERIFY(store("201", "200")); // 200 pulses at 0.01

    QCOMPARE(f.count("FOLYOISL"), 1);
    const QSqlRecord line = f.row("SELECT * FROM FOLYOISL");
    const QSqlRecord call = f.row("SELECT * FROM SANTRAL");
    QCOMPARE(line.value("FOLYONO").toInt(), 10);
    QCOMPARE(line.value("ILKKNO").toInt(), 10);
    QCOMPARE(line.value("KISINO").toString(), QString("1"));
    // TARIH takes the program date from PTARIH at midnight, while SAAT repeats the stored call's
    // time.
    QCOMPARE(dateTimeOf(line.value("TARIH")), QDateTime(programDate, QTime(0, 0)));
    QCOMPARE(dateTimeOf(line.value("SAAT")), dateTimeOf(call.value("SAAT")));
    QCOMPARE(line.value("DEPT").toString(), QString("TEL"));
    QVERIFY(line.value("ENO").toString().isEmpty());
    // The note carries today's date, not the program date.
    QCOMPARE(line.value("NOTE").toString(),
             "02125551234 (" + vcl::DateToStr(QDate::currentDate()) + "-00:01:30) Ichat :201");
    QCOMPARE(line.value("YIYECEK").toDouble(), 0.0);
    QCOMPARE(line.value("ICECEK").toDouble(), 0.0);
    QCOMPARE(line.value("GELIRGRUBU").toString(), QString("GG7"));
    QCOMPARE(line.value("BORC").toDouble(), charge);
    QCOMPARE(line.value("DOVIZTUTAR").toDouble(), charge);
    QCOMPARE(line.value("DOVIZKODU").toString(), QString("TL"));
    QCOMPARE(line.value("YETKILI").toString(), QString("Oto.A"));
    QCOMPARE(call.value("AKTARILDI").toInt(), 1);
  }

  void nothingPosted_data() {
    QTest::addColumn<QString>("ichat");
    QTest::addColumn<QString>("pulses");
    // Each row stores the call, but nothing is posted: zero pulses, an extension missing from
    // ICHAT, room 103 without a stay, extension 204 with an empty room, and no extension.
    QTest::newRow("zero price") << "201"
                                << "0";
    QTest::newRow("unknown extension") << "299"
                                       << "200";
    QTest::newRow("room without a stay") << "203"
                                         << "200";
    QTest::newRow("extension without a room") << "204"
                                              << "200";
    QTest::newRow("no extension") << ""
                                  << "200";
  }
  void nothingPosted() {
    QFETCH(QString, ichat);
    QFETCH(QString, pulses);
    HOTEL_FIXTURE(f, SQLite);
    QVERIFY(store(ichat, pulses));
    QCOMPARE(f.count("SANTRAL"), 1);
    QCOMPARE(f.count("FOLYOISL"), 0);
    QCOMPARE(f.value("SELECT AKTARILDI FROM SANTRAL").toInt(), 0);
  }

  // Several stays in house in one room: the one with the highest KNO.
  void highestStay() {
    HOTEL_FIXTURE(f, SQLite);
    // The stays go in as 12 and then 11, so insertion order cannot pick the winner. Stay 10 is
    // also in house, while the checked-out stay 9 is not.
    f.exec("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA) VALUES (12,'I','101','SOLD')");
    f.exec("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA) VALUES (11,'I','101','SOLD')");
    QVERIFY(store("201", "200"));
    QCOMPARE(f.value("SELECT FOLYONO FROM FOLYOISL").toInt(), 12);
  }

  // A stored call posted later (the call list's manual transfer), with the
  // switches read again from CONFIG; a posted call is not posted twice.
  void laterTransfer() {
    HOTEL_FIXTURE(f, SQLite);
    // H/USE without TEL is not charged at store time, so the folio stays empty here.
    f.exec("UPDATE RES SET KONAKLAMA='H/USE' WHERE KNO=10");
    QVERIFY(store("201", "200"));
    QCOMPARE(f.count("FOLYOISL"), 0);
    // The CONFIG switches turn house-use posting on and the folio discount off.
    // FolioPostingSettingsFromConfig reads them back, ignoring CallPath.
    f.set("Folyo", "HUSE ve FCOMP a Görüşmeyi Aktar", "1");
    f.set("Folyo", "Folyo Ind Tel Ucretine Uygula", "0");
    TDDSet *calls = f.fdm->tSantral;
    calls->setCommandText("SELECT * FROM SANTRAL");
    calls->open();
    const auto settings = calls::FolioPostingSettingsFromConfig();
    QVERIFY(calls::PostCallToFolio(f.fdm.get(), calls, settings));
    // The call now carries AKTARILDI, so a second transfer is refused.
    QVERIFY(!calls::PostCallToFolio(f.fdm.get(), calls, settings));
    calls->close();
    QCOMPARE(f.count("FOLYOISL"), 1);
    // 2.0 is the undiscounted charge, which shows the CONFIG discount switch was applied.
    QCOMPARE(f.value("SELECT BORC FROM FOLYOISL").toDouble(), 2.0);
    QCOMPARE(f.value("SELECT AKTARILDI FROM SANTRAL").toInt(), 1);
  }

  // A failure after the folio line was inserted (the mark cannot be
  // written) leaves neither the line nor the mark; the call stays stored.
  void failureLeavesNeither_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void failureLeavesNeither() {
    QFETCH(int, engine);
    HOTEL_FIXTURE(f, engine);
    // Only UPDATE fails, so the call's INSERT succeeds and the step that writes the mark is the
    // one that throws.
    QVERIFY(f.failOn("UPDATE", "SANTRAL"));
    QString error;
    QVERIFY(!store("201", "200", &error));
    QVERIFY2(error.contains("injected failure"), qPrintable(error));
    QCOMPARE(f.count("SANTRAL"), 1);
    QCOMPARE(f.value("SELECT AKTARILDI FROM SANTRAL").toInt(), 0);
    QCOMPARE(f.count("FOLYOISL"), 0);
    // The failure must not leave a transaction open on the connection.
    QVERIFY(!f.module.DB->inTransaction());
  }
};

QTEST_MAIN(TestFolioPosting)
#include "tst_folioposting.moc"
