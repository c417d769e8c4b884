// Minibar lines to bill and folio, and the MINIBAR table made once.

#include "calls/lineintake.h"
#include "calls/minibar.h"
#include "hotelfixture.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

using namespace hoteltest;

// Tests that feed minibar lines to calls::ProcessMinibarLine and check what it leaves in ADISYON
// (bill), ADSSATIR (bill item), FOLYOISL (folio line), RES, KNO and SAYACLAR, and that
// calls::CreateMinibarTableOnce makes the MINIBAR table once. Each test builds a fresh
// HOTEL_FIXTURE, either on SQLite or on each engine that testsupport::addEngineRows adds, so no
// rows carry over between cases. The row names show how an item string reads: a prefix, a
// one-digit quantity and a two-digit product code, so "66669205" is two of product 05. Extension
// 201 belongs to room 101, which has a guest, and extension 203 belongs to an empty room.
class TestMinibar : public QObject {
  Q_OBJECT

private slots:
  // Two of product 05 (7.50) for the guest of room 101 with the 10 % rule.
  void discountedBill_data() {
    // The int column carries the engine enum, so the same checks run on each database engine the
    // helper adds.
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void discountedBill() {
    QFETCH(int, engine);
    HOTEL_FIXTURE(f, engine);
    // Expected amounts: 2 × 7.50 gives STOPLAM 15.00, the 10 % rule takes INDTOPLAM 1.50, and
    // OACIK, TOPLAM and the folio BORC each hold the remaining 13.50.
    calls::ProcessMinibarLine(minibarLine("201", "66669205"));

    QCOMPARE(f.count("ADISYON"), 1);
    const QSqlRecord bill = f.row("SELECT * FROM ADISYON");
    QCOMPARE(bill.value("FISCOUNTER").toInt(), 1);
    QCOMPARE(bill.value("DEPKODU").toString(), QString("44"));
    QCOMPARE(bill.value("MASANO").toString(), QString("Z44"));
    // TARIH holds the program date at midnight, while the time of day goes to ASAATI as
    // five-character HH:mm text, copied unchanged into KSAATI.
    QCOMPARE(dateTimeOf(bill.value("TARIH")), QDateTime(programDate, QTime(0, 0)));
    QCOMPARE(bill.value("ASAATI").toString().size(), 5);
    QCOMPARE(bill.value("KSAATI").toString(), bill.value("ASAATI").toString());
    QCOMPARE(bill.value("FISNO").toString(), QString("1"));
    QCOMPARE(bill.value("GARSONKODU").toString(), QString("Otm."));
    QCOMPARE(bill.value("YETKILIKODU").toString(), QString("Otm."));
    QCOMPARE(bill.value("TUR").toString(), QString("SATIS"));
    QCOMPARE(bill.value("MUSTERIKODU").toString(), QString("10"));
    QCOMPARE(bill.value("MUSTERIADI").toString(), QString("Ali Veli"));
    QCOMPARE(bill.value("INDORAN").toDouble(), 10.0);
    QCOMPARE(bill.value("INDTOPLAM").toDouble(), 1.5);
    QCOMPARE(bill.value("OACIK").toDouble(), 13.5);
    QCOMPARE(bill.value("MKNO").toInt(), 10);
    QCOMPARE(bill.value("MODANO").toString(), QString("101"));
    QCOMPARE(bill.value("FISLI").toInt(), 1);
    QCOMPARE(bill.value("FUNVANI").toString(), QString("0"));
    QCOMPARE(bill.value("STOPLAM").toDouble(), 15.0);
    QCOMPARE(bill.value("TOPLAM").toDouble(), 13.5);

    QCOMPARE(f.count("ADSSATIR"), 1);
    const QSqlRecord item = f.row("SELECT * FROM ADSSATIR");
    QCOMPARE(item.value("FISCOUNTER").toInt(), 1);
    QCOMPARE(item.value("STOKID").toInt(), 5);
    QCOMPARE(item.value("ADET").toDouble(), 2.0);
    QCOMPARE(item.value("BIRIMFIYAT").toDouble(), 7.5);
    QCOMPARE(item.value("TUTAR").toDouble(), 15.0);
    QCOMPARE(item.value("YAZ").toInt(), 1);
    QCOMPARE(item.value("GARSONKODU").toString(), QString("Otm."));
    QCOMPARE(item.value("SIP").toInt(), 0);
    // The item stores the rate as a fraction (0.1) while the bill stores it as a percent (10.0),
    // and INDID refers to rule 3 of INDTANIM, the rule the discountRule rows change.
    QCOMPARE(item.value("INDORAN").toDouble(), 0.1);
    QCOMPARE(item.value("INDID").toString(), QString("3#"));
    QCOMPARE(item.value("GGRUP").toString(), QString("ICECEK"));
    QCOMPARE(item.value("HHOUR").toInt(), 0);

    QCOMPARE(f.count("FOLYOISL"), 1);
    const QSqlRecord line = f.row("SELECT * FROM FOLYOISL");
    QCOMPARE(line.value("FOLYONO").toInt(), 10);
    QCOMPARE(line.value("ILKKNO").toInt(), 10);
    QCOMPARE(dateTimeOf(line.value("TARIH")), QDateTime(programDate, QTime(0, 0)));
    // SAAT is compared as HH:mm text, so it must match the bill's ASAATI to the minute.
    QCOMPARE(dateTimeOf(line.value("SAAT")).toString("HH:mm"), bill.value("ASAATI").toString());
    QCOMPARE(line.value("KISINO").toString(), QString("1"));
    QCOMPARE(line.value("DEPT").toString(), QString("44"));
    QCOMPARE(line.value("ENO").toString(), QString("1"));
    QCOMPARE(line.value("NOTE").toString(), QString("101 Otm. Aktarim"));
    QCOMPARE(line.value("BORC").toDouble(), 13.5);
    QCOMPARE(line.value("YETKILI").toString(), QString("Otm."));
    QCOMPARE(line.value("ADISYON").toDouble(), 1.0);
    QCOMPARE(line.value("DOVIZKODU").toString(), QString("TL"));
    QCOMPARE(line.value("DOVIZTUTAR").toDouble(), 13.5);
    QVERIFY(line.value("IADE").toString().isEmpty());
    QCOMPARE(line.value("GELIRGRUBU").toString(), QString("ICECEK"));
    QCOMPARE(line.value("INDTUTAR").toDouble(), 1.5);

    // Receipt numbers count per department.
    QCOMPARE(f.value("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='ADISYONFISNO44'").toInt(), 2);
  }

  // Discount rules that must not apply to this guest and product.
  void discountRule_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("discount");
    // An empty change leaves the fixture's rule as it is, so its 10 % applies.
    QTest::newRow("as set up") << "" << 10.0;
    QTest::newRow("other agency") << "UPDATE INDTANIM SET ACENTA='OTHER' WHERE INDID=3" << 0.0;
    // ACENTA may hold a comma-separated list, and the rule still applies when the guest's agency
    // is any one of its entries.
    QTest::newRow("agency listed") << "UPDATE INDTANIM SET ACENTA='X,ACME' WHERE INDID=3" << 10.0;
    QTest::newRow("rule expired") << "UPDATE INDTANIM SET SONTARIH=BASTARIH WHERE INDID=3" << 0.0;
    QTest::newRow("other reservation group")
        << "UPDATE INDTANIM SET REZGRUBU='G2' WHERE INDID=3" << 0.0;
    // With GELISS=2 and MINGELISS=1 the rule depends on the stay's visit count: a NULL RGUEST gets
    // no discount, and RGUEST=2 gets it.
    QTest::newRow("repeat guests only, NULL count")
        << "UPDATE INDTANIM SET GELISS=2,MINGELISS=1 WHERE INDID=3" << 0.0;
    QTest::newRow("repeat guests only, count 2")
        << "UPDATE INDTANIM SET GELISS=2,MINGELISS=1 WHERE INDID=3;"
           "UPDATE RES SET RGUEST=2 WHERE KNO=10"
        << 10.0;
  }
  void discountRule() {
    QFETCH(QString, change);
    QFETCH(double, discount);
    HOTEL_FIXTURE(f, SQLite);
    // Splitting on ';' lets one row run several statements, and SkipEmptyParts turns the empty "as
    // set up" string into no statement at all.
    for (const QString &sql : change.split(';', Qt::SkipEmptyParts))
      f.exec(sql);
    calls::ProcessMinibarLine(minibarLine("201", "66669205"));
    QCOMPARE(f.value("SELECT INDORAN FROM ADISYON").toDouble(), discount);
    // The folio charge follows the rate: 15 × (100 − 10) / 100 = 13.5 with the rule and 15 without
    // it.
    QCOMPARE(f.value("SELECT BORC FROM FOLYOISL").toDouble(), 15.0 * (100 - discount) / 100);
  }

  // An empty room: the charge goes to the runaway room's stay, made once.
  void runawayRoom_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void runawayRoom() {
    QFETCH(int, engine);
    HOTEL_FIXTURE(f, engine);
    // The room of extension 203 has no guest, so the charge must go to a stay on the TSANTRAL
    // room.
    calls::ProcessMinibarLine(minibarLine("203", "66669205"));

    QCOMPARE(f.count("RES WHERE ODANO='TSANTRAL'"), 1);
    const QSqlRecord stay = f.row("SELECT * FROM RES WHERE ODANO='TSANTRAL'");
    // The stay takes number 500 from KNO.SONNO, which then moves on to 501.
    QCOMPARE(stay.value("KNO").toInt(), 500);
    QCOMPARE(stay.value("DURUM").toString(), QString("I"));
    QCOMPARE(stay.value("MADI1").toString(),
             "SANTRAL Oda " + vcl::DateToStr(programDate.addDays(1)));
    QCOMPARE(dateTimeOf(stay.value("CITARIHI")).date(), programDate);
    QCOMPARE(dateTimeOf(stay.value("COUTTARIHI")).date(), programDate.addDays(1));
    QCOMPARE(stay.value("KONAKLAMA").toString(), QString("SOLD"));
    QCOMPARE(stay.value("KYAPAN").toString(), QString("SANTRAL"));
    QCOMPARE(stay.value("FIYATKODU").toString(), QString("MANUAL"));
    QCOMPARE(stay.value("KISI").toInt(), 0);
    QCOMPARE(f.value("SELECT SONNO FROM KNO").toInt(), 501);
    const QSqlRecord bill = f.row("SELECT * FROM ADISYON");
    QCOMPARE(bill.value("MUSTERIADI").toString(), QString("Kacan Oda"));
    QCOMPARE(bill.value("MKNO").toInt(), 500);
    // No discount applies to the runaway stay, so OACIK keeps the full 15.00 and the item row has
    // no INDID.
    QCOMPARE(bill.value("INDORAN").toDouble(), 0.0);
    QCOMPARE(bill.value("OACIK").toDouble(), 15.0);
    QVERIFY(f.value("SELECT INDID FROM ADSSATIR").toString().isEmpty());
    QCOMPARE(f.value("SELECT FOLYONO FROM FOLYOISL").toInt(), 500);

    // The second line uses the stay made by the first.
    calls::ProcessMinibarLine(minibarLine("203", "66669105"));
    QCOMPARE(f.count("RES WHERE ODANO='TSANTRAL'"), 1);
    QCOMPARE(f.value("SELECT SONNO FROM KNO").toInt(), 501);
    QCOMPARE(f.count("FOLYOISL WHERE FOLYONO=500"), 2);
    QCOMPARE(f.value("SELECT MAX(FISNO) FROM ADISYON").toString(), QString("2"));
  }

  // A failure at the last step (the folio line) leaves nothing of the chain.
  void failureLeavesNothing_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void failureLeavesNothing() {
    QFETCH(int, engine);
    HOTEL_FIXTURE(f, engine);
    // failOn makes the insert into FOLYOISL fail; it is the last write of the chain, so every
    // earlier write must be rolled back.
    QVERIFY(f.failOn("INSERT", "FOLYOISL"));
    QString message;
    // The exception is caught rather than required, so its message and the database can both be
    // checked afterwards.
    try {
      calls::ProcessMinibarLine(minibarLine("203", "66669205"));
    } catch (const std::exception &e) {
      message = vcl::exceptionMessage(e);
    }
    QVERIFY2(message.contains("injected failure"), qPrintable(message));
    QCOMPARE(f.count("RES WHERE ODANO='TSANTRAL'"), 0);
    // KNO.SONNO back at 500 and no ADISYON counter rows show that the counters were rolled back
    // too, and no transaction may remain open.
    QCOMPARE(f.value("SELECT SONNO FROM KNO").toInt(), 500);
    QCOMPARE(f.count("ADISYON"), 0);
    QCOMPARE(f.count("ADSSATIR"), 0);
    QCOMPARE(f.count("SAYACLAR WHERE TABLENAME LIKE 'ADISYON%'"), 0);
    QVERIFY(!f.module.DB->inTransaction());
  }

  // Lines dropped without a posting; the trace switch decides what
  // "Santral_.log" gets.
  void dropped_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("trace");
    QTest::addColumn<bool>("throws");
    // Only the non-digit quantity raises vcl::EConvertError; every other bad item is dropped
    // without an error.
    QTest::newRow("blank in the item") << "66669 05" << true << false;
    QTest::newRow("item cut short") << "666692" << true << false;
    QTest::newRow("unknown product") << "66669277" << true << false;
    QTest::newRow("product without stock row") << "66669202" << true << false;
    QTest::newRow("quantity no digit") << "66669X05" << true << true;
    QTest::newRow("trace off") << "66669 05" << false << false;
  }
  void dropped() {
    QFETCH(QString, item);
    QFETCH(bool, trace);
    QFETCH(bool, throws);
    HOTEL_FIXTURE(f, SQLite);
    // MinibarTrace decides whether the dropped line is written to the log together with its room
    // and extension.
    calls::CallPath.MinibarTrace = trace;
    const QString line = minibarLine("201", item);
    if (throws)
      QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, calls::ProcessMinibarLine(line));
    else
      calls::ProcessMinibarLine(line);
    QCOMPARE(f.count("ADISYON"), 0);
    QCOMPARE(f.count("FOLYOISL"), 0);
    const QString log = f.actionFile(calls::CallPathLogFile);
    // The log entry is the raw line followed by the room and extension found for it.
    QCOMPARE(log.contains(line + " odano : 101 İçhat: 201"), trace);
  }

  // The intake hands a line whose MINIBAR field is the marker on, only
  // while incoming lines are written.
  void throughTheIntake_data() {
    QTest::addColumn<bool>("writeLines");
    QTest::newRow("lines written") << true;
    QTest::newRow("lines not written") << false;
  }
  void throughTheIntake() {
    QFETCH(bool, writeLines);
    HOTEL_FIXTURE(f, SQLite);
    calls::CallLineIntake intake;
    calls::PrepareHotelPostings();
    // Columns 14 to 18 become the MINIBAR field that the intake tests for the marker.
    f.setColumns("MINIBAR", 14, 18);
    calls::CallPath.WriteIncomingLine = writeLines;
    calls::CallPath.TransferToDatabase = false;
    // The trailing "\r" ends the line so that ComPortRxFlag takes it from the buffer.
    intake.appendText(minibarLine("201", "66669205") + "\r");
    intake.ComPortRxFlag();
    QCOMPARE(intake.takenCount(), 1);
    // The line is taken in both rows; only WriteIncomingLine decides whether a minibar bill is
    // made.
    QCOMPARE(f.count("ADISYON"), writeLines ? 1 : 0);
  }

  void tableMadeOnce() {
    HOTEL_FIXTURE(f, SQLite);
    // marker reads the CONFIG flag that records that the table has been made.
    auto marker = [&] {
      return f
          .value("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Sistem' AND "
                 "KEYNAME='MINIBAR tablosu olusturuldu'")
          .toString();
    };
    // A table already there is kept with its rows.
    calls::CreateMinibarTableOnce();
    // With the table already there, the call only sets the flag to "1" and keeps the fixture's
    // three rows.
    QCOMPARE(marker(), QString("1"));
    QCOMPARE(f.count("MINIBAR"), 3);

    f.exec("DROP TABLE MINIBAR");
    f.set("Sistem", "MINIBAR tablosu olusturuldu", "0");
    // Once the table is dropped and the flag reset to "0", the call builds the table again with
    // seven columns.
    calls::CreateMinibarTableOnce();
    QCOMPARE(f.module.DB->columns("MINIBAR").size(), 7);
    f.exec("INSERT INTO MINIBAR (KODU,FIYAT) VALUES ('07',3)");
    // COUNTER is filled by the database, so the first row inserted gets 1.
    QCOMPARE(f.value("SELECT COUNTER FROM MINIBAR").toInt(), 1);

    // Marked: not made again.
    f.exec("DROP TABLE MINIBAR");
    // With the flag at "1" the call does nothing, so the dropped table stays gone and reports no
    // columns.
    calls::CreateMinibarTableOnce();
    QVERIFY(f.module.DB->columns("MINIBAR").isEmpty());
  }
};

QTEST_MAIN(TestMinibar)
#include "tst_minibar.moc"
