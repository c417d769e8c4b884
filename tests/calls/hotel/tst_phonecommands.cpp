// Room-telephone commands and the Karel room-status records.

#include "calls/lineintake.h"
#include "calls/phonecommands.h"
#include "hotelfixture.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/statusline.h"

using namespace hoteltest;

// Tests for room-telephone commands handled by calls::CheckPhoneCommand and for room-status
// records handled by calls::KarelRoomStatus. Dialling "88" and a two-digit code sets the DURUM of
// the caller's room in ODALAR, and "8899" followed by digits posts a minibar charge to guest stay
// 10 in FOLYOISL. Each test starts from a fresh HOTEL_FIXTURE in which rooms 101, 102 and 1203
// begin as ESKI and extension 201 belongs to room 101. Settings written with f.set and column
// ranges set with f.setColumns change how a line is read before the command runs.
class TestPhoneCommands : public QObject {
  Q_OBJECT

  static void command(const QString &ichat, const QString &dialled) {
    // Wraps the dialled digits in a call line from the given extension, so each row only has to
    // name those two.
    calls::CheckPhoneCommand(callLine(ichat, dialled));
  }

private slots:
  void roomStatus_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("ichat");
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<QString>("status");
    QTest::newRow("10 clean") << int(SQLite) << "201"
                              << "8810"
                              << "TEMIZ";
    QTest::newRow("11 dirty") << int(SQLite) << "201"
                              << "8811"
                              << "KIRLI";
    QTest::newRow("12 broken") << int(SQLite) << "201"
                               << "8812"
                               << "ARIZALI";
    QTest::newRow("13 out of service") << int(SQLite) << "201"
                                       << "8813"
                                       << "KAPALI";
    QTest::newRow("blanks between digits") << int(SQLite) << "201"
                                           << "8 8 1 0"
                                           << "TEMIZ";
    QTest::newRow("unknown code") << int(SQLite) << "201"
                                  << "8814"
                                  << "ESKI";
    QTest::newRow("no prefix") << int(SQLite) << "201"
                               << "7710"
                               << "ESKI";
    QTest::newRow("extension not in ICHAT") << int(SQLite) << "299"
                                            << "8810"
                                            << "ESKI";
    QTest::newRow("PostgreSQL 13") << int(PostgreSQL) << "201"
                                   << "8813"
                                   << "KAPALI";
  }
  void roomStatus() {
    QFETCH(int, engine);
    QFETCH(QString, ichat);
    QFETCH(QString, dialled);
    QFETCH(QString, status);
    HOTEL_FIXTURE(f, engine);
    command(ichat, dialled);
    QCOMPARE(f.value("SELECT DURUM FROM ODALAR WHERE ODANO='101'").toString(), status);
    // Room 102 is checked to show that only the caller's room changes.
    QCOMPARE(f.value("SELECT DURUM FROM ODALAR WHERE ODANO='102'").toString(), QString("ESKI"));
  }

  // Commands in lines of their own, with fields of their own.
  void separateCommandLine() {
    HOTEL_FIXTURE(f, SQLite);
    // With "Komut Satiri Ayri" on, the extension and the command are read from their own columns
    // rather than from the call fields.
    f.set("Telefonla Komut", "Komut Satiri Ayri", "1");
    f.setColumns("SANTRAL KOMUT ICHAT", 40, 43);
    f.setColumns("SANTRAL KOMUT", 45, 50);
    QString line = callLine("", "88") + QString(" ").repeated(50);
    // The columns count from 1 and QString indexes from 0, so columns 40–43 start at index 39 and
    // 45–50 at index 44; the 50 padding blanks make the line long enough for both.
    line.replace(39, 3, "202").replace(44, 4, "8811");
    calls::CheckPhoneCommand(line);
    QCOMPARE(f.value("SELECT DURUM FROM ODALAR WHERE ODANO='102'").toString(), QString("KIRLI"));
  }

  void minibarCharge_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("byCode");
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<QString>("note");
    QTest::addColumn<double>("amount");
    for (int engine : {SQLite, PostgreSQL}) {
      const char *name = engine == SQLite ? "SQLite" : "PostgreSQL";
      // With "Minibar Kod Kullan" at 0, the digits after 8899 are an amount: "25" posts 25000 with
      // an empty note.
      QTest::addRow("%s, amount 25", name) << engine << "0"
                                           << "889925"
                                           << "" << 25000.0;
      // At 1 the digits are a product code instead: 01 posts its price of 12 with the note Kola.
      QTest::addRow("%s, product 01", name) << engine << "1"
                                            << "889901"
                                            << "Kola" << 12.0;
    }
    // Product 02 has no stock name, yet it still posts 4 with the note Fistik.
    QTest::addRow("product without stock name") << int(SQLite) << "1"
                                                << "889902"
                                                << "Fistik" << 4.0;
  }
  void minibarCharge() {
    QFETCH(int, engine);
    QFETCH(QString, byCode);
    QFETCH(QString, dialled);
    QFETCH(QString, note);
    QFETCH(double, amount);
    HOTEL_FIXTURE(f, engine);
    f.set("Minibar", "Minibar Kod Kullan", byCode);
    command("201", dialled);
    QCOMPARE(f.count("FOLYOISL"), 1);
    const QSqlRecord line = f.row("SELECT * FROM FOLYOISL");
    QCOMPARE(line.value("FOLYONO").toInt(), 10);
    QCOMPARE(line.value("ILKKNO").toInt(), 10);
    QCOMPARE(dateTimeOf(line.value("TARIH")), QDateTime(programDate, QTime(0, 0)));
    // SAAT holds only a time, so its date part is the zero day 1899-12-30.
    QCOMPARE(dateTimeOf(line.value("SAAT")).date(), QDate(1899, 12, 30));
    QCOMPARE(line.value("KISINO").toString(), QString("1"));
    QCOMPARE(line.value("NOTE").toString(), note);
    QCOMPARE(line.value("DEPT").toString(), QString("13"));
    QCOMPARE(line.value("GELIRGRUBU").toString(), QString("12"));
    QCOMPARE(line.value("BORC").toDouble(), amount);
    QCOMPARE(line.value("DOVIZTUTAR").toDouble(), amount);
    QCOMPARE(line.value("DOVIZKODU").toString(), QString("TL"));
    // Telephone postings go to department 13 and income group 12, in TL, under user TEL.
    QCOMPARE(line.value("YETKILI").toString(), QString("TEL"));
  }

  // Refused: the amount is not digits only, the product is unknown, the
  // room has no guest. Nothing is posted; a refusal is logged.
  void minibarRefused_data() {
    QTest::addColumn<QString>("ichat");
    QTest::addColumn<QString>("byCode");
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<bool>("logged");
    // Each bad amount or unknown product writes "işlenmedi" to the log; the room without a guest
    // is refused with no log entry.
    QTest::newRow("empty amount") << "201"
                                  << "0"
                                  << "8899" << true;
    QTest::newRow("letters") << "201"
                             << "0"
                             << "88992A" << true;
    QTest::newRow("decimal point") << "201"
                                   << "0"
                                   << "88992.5" << true;
    QTest::newRow("sign") << "201"
                          << "0"
                          << "8899-5" << true;
    QTest::newRow("unknown product") << "201"
                                     << "1"
                                     << "889977" << true;
    QTest::newRow("room without a guest") << "203"
                                          << "0"
                                          << "889925" << false;
  }
  void minibarRefused() {
    QFETCH(QString, ichat);
    QFETCH(QString, byCode);
    QFETCH(QString, dialled);
    QFETCH(bool, logged);
    HOTEL_FIXTURE(f, SQLite);
    f.set("Minibar", "Minibar Kod Kullan", byCode);
    command(ichat, dialled);
    QCOMPARE(f.count("FOLYOISL"), 0);
    QCOMPARE(f.actionFile(calls::CallPathLogFile).contains("işlenmedi"), logged);
  }

  // The posting notice shows no dialog: the charge is posted with no prompt,
  // the whole statement goes to "Santral_.log" and panel 0 says in short
  // what was posted.
  void noticeDoesNotBlock_data() {
    QTest::addColumn<QString>("byCode");
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("panel");
    QTest::newRow("amount") << "0"
                            << "889925"
                            << "'1','','13','12',25000,'TL',25000,'TEL')"
                            << "Minibar POSTING Oda 101 : 25000 TL";
    QTest::newRow("product") << "1"
                             << "889901"
                             << "'1','Kola','13','12',12,'TL',12,'TEL')"
                             << "Minibar POSTING Oda 101 : Kola 12 TL";
  }
  void noticeDoesNotBlock() {
    QFETCH(QString, byCode);
    QFETCH(QString, dialled);
    QFETCH(QString, values);
    QFETCH(QString, panel);
    HOTEL_FIXTURE(f, SQLite);
    testsupport::StatusLine status;
    // The responder has no script, so any prompt fails the test, and verifyDone confirms that none
    // was raised.
    vcl::ScriptedResponder prompts; // fails the test on any prompt
    calls::CallPath.MinibarPostingWarn = true;
    f.set("Minibar", "Minibar Kod Kullan", byCode);
    command("201", dialled);
    QCOMPARE(f.count("FOLYOISL"), 1);
    QVERIFY(prompts.verifyDone());
    const QString log = f.actionFile(calls::CallPathLogFile);
    // The log is searched for the full INSERT statement up to its first two values (folio 10,
    // first stay 10); the rest of that log line is then cut at the newline and checked by its
    // tail.
    const qsizetype at = log.indexOf("Minibar POSTING : INSERT INTO FOLYOISL (FOLYONO,ILKKNO,TARIH,"
                                     "SAAT,KISINO,[NOTE],DEPT,GELIRGRUBU,BORC,DOVIZKODU,"
                                     "DOVIZTUTAR,YETKILI) VALUES (10,10,");
    QVERIFY2(at >= 0, qPrintable(log));
    const QString line = log.mid(at).section('\n', 0, 0).trimmed();
    QVERIFY2(line.endsWith(values), qPrintable(line));
    // Panel 0 of the status line gets the short text with the room, the product name if there is
    // one, the amount and the currency.
    QCOMPARE(status.panel0->text(), panel);
  }

  // A command line that is no valid call still runs its command, and a
  // failing command does not stop the intake.
  void throughTheIntake() {
    HOTEL_FIXTURE(f, SQLite);
    calls::CallLineIntake intake;
    calls::PrepareHotelPostings();
    calls::CallPath.UsePhoneCommands = true;
    calls::CallPath.TransferToDatabase = false;
    // ICHAT reads columns 2 to 4, so "W201" gives extension 201, while the leading W keeps the
    // line from being a valid call.
    f.setColumns("ICHAT", 2, 4);
    // The first line carries the failing command 8899X; the second sets room 102 to ARIZALI, which
    // shows that the intake went on after the first.
    intake.appendText(callLine("W201", "8899X") + "\r" + callLine("W202", "8812") + "\r");
    intake.ComPortRxFlag();
    QCOMPARE(f.value("SELECT DURUM FROM ODALAR WHERE ODANO='102'").toString(), QString("ARIZALI"));
    // Both lines count as taken, the failing one included.
    QCOMPARE(intake.takenCount(), 2);
  }

  void karelRecord_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QString>("status");
    // A record is "O", a two-digit code and the room number; 05, 00 and 11 map to KIRLI, TEMIZ and
    // ARIZALI, and any other code leaves the room unchanged.
    QTest::newRow("05 dirty") << "1"
                              << "O 05 1203"
                              << "KIRLI";
    QTest::newRow("00 clean") << "1"
                              << "O 00 1203"
                              << "TEMIZ";
    QTest::newRow("11 broken") << "1"
                               << "O 11 1203"
                               << "ARIZALI";
    QTest::newRow("12 nothing") << "1"
                                << "O 12 1203"
                                << "ESKI";
    // A blank code, a record other than "O", or the switch at "0" leaves the room at ESKI.
    QTest::newRow("blank code") << "1"
                                << "O    1203"
                                << "ESKI";
    QTest::newRow("no O record") << "1"
                                 << "X 05 1203"
                                 << "ESKI";
    QTest::newRow("switch off") << "0"
                                << "O 05 1203"
                                << "ESKI";
    // A switch stored as an empty string counts as on.
    QTest::newRow("switch stored empty") << ""
                                         << "O 05 1203"
                                         << "KIRLI";
  }
  void karelRecord() {
    QFETCH(QString, setting);
    QFETCH(QString, chunk);
    QFETCH(QString, status);
    HOTEL_FIXTURE(f, SQLite);
    f.set("Karel", "Karel OdaTemizKirli Modu Aktif", setting);
    calls::KarelRoomStatus(chunk);
    QCOMPARE(f.value("SELECT DURUM FROM ODALAR WHERE ODANO='1203'").toString(), status);
  }

  void karelCodeNotANumber() {
    HOTEL_FIXTURE(f, SQLite);
    f.set("Karel", "Karel OdaTemizKirli Modu Aktif", "1");
    // A code that is not a number raises vcl::EConvertError, and the room keeps ESKI.
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, calls::KarelRoomStatus("O 5A 1203"));
    QCOMPARE(f.value("SELECT DURUM FROM ODALAR WHERE ODANO='1203'").toString(), QString("ESKI"));
  }
};

QTEST_MAIN(TestPhoneCommands)
#include "tst_phonecommands.moc"
