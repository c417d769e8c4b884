// The line intake on an SQLite company database: lines fed as the exchange
// sends them, stored in SANTRAL, written to the daily call file, filtered,
// marked, trimmed; the hooks, the re-entry queue and the error paths.
#include "calls/cutfield.h"
#include "data/services/messages.h"
#include "intakefixture.h"
#include "platform/serial/comport.h"
#include "platform/vcl/scriptedresponder.h"

#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QSerialPort>
#include <QStatusBar>
#include <QTemporaryDir>

#include <stdexcept>

using intaketest::callLine;
using intaketest::Fixture;

namespace {

// True when every non-empty line in the view carries the >>> mark given to taken lines; empty
// lines are skipped because the multi-record view begins with one.
bool allMarked(const calls::CallLineModel &view) {
  for (const QString &line : view.lines())
    if (!line.isEmpty() && !line.startsWith(">>>"))
      return false;
  return true;
}

} // namespace

// Slots whose _data calls engines run once for each engine row that addEngineRows adds; the others
// use the SQLite fixture only.
class TestLineIntake : public QObject {
  Q_OBJECT

  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  void oneLineStored_data() { engines(); }
  void oneLineStored() {
    QFETCH(int, engine);
    INTAKE_FIXTURE_ON(f, engine);
    auto &intake = f.start();
    // callLine pads the fields to fixed columns: 101 in 1-4, the number from column 6, 00:01:30
    // from 22, pulses as 00012 in 31-35 and T01 in 37-39, matching the fixture's column settings.
    const QString line = callLine("101", "05321234567", "00:01:30", 12, "T01");
    f.feed(line + "\r");
    const QList<intaketest::Call> rows = f.calls();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].ichat, QString("101"));
    QCOMPARE(rows[0].aranan, QString("05321234567"));
    QCOMPARE(rows[0].sure, QString("00:01:30"));
    QCOMPARE(rows[0].kontur, 12);
    // Only the start of the note is compared, since the stored NOTE may hold more than the trunk.
    QVERIFY2(rows[0].note.startsWith("T01"), qPrintable(rows[0].note));
    QCOMPARE(rows[0].tarih, data::ProgramDate());
    QCOMPARE(f.dailyLines(), QStringList{line});
    // A taken line stays in the view with >>> put in front of it.
    QCOMPARE(intake.view()->line(0), ">>>" + line);
    QCOMPARE(f.errorLines(), QStringList());
  }

  void cutFieldReadsTheColumnSettings() {
    INTAKE_FIXTURE(f);
    // CutField drops the blanks inside the cut columns, so "0532 123 45 67" in columns 6-20 is
    // stored as 05321234567.
    const QString line = callLine("101", "0532 123 45 67", "00:01:30", 12, "T01");
    QCOMPARE(calls::CutField(line, "NOTE"), QString("T01"));
    QCOMPARE(calls::CutField(line, "ARANANNO"), QString("05321234567"));
    QCOMPARE(calls::CutField(line, ""), QString());
    // A field with no column settings cuts nothing and gives an empty string.
    QCOMPARE(calls::CutField(line, "MINIBAR"), QString()); // columns 0 by default
    f.setColumns("ARAMAKODU", 1, 4);
    // An end column that does not parse as a number also gives an empty field rather than an
    // error.
    f.set("SANTRAL ALANLAR", "ARAMAKODU Bitis Kolon No", "dört");
    QCOMPARE(calls::CutField(line, "ARAMAKODU"), QString());
  }

  // Only finished lines are taken: a line split over reads is stored once, whole.
  void linesOverSeveralReads_data() {
    QTest::addColumn<QStringList>("reads");
    const QString a = callLine("101", "02121111111"), b = callLine("102", "02122222222");
    // left(17) cuts the line inside the dialled number, so a wrong join would store a broken
    // number.
    QTest::newRow("line in two reads") << QStringList{a.left(17), a.mid(17) + "\r"};
    QTest::newRow("next head with this end")
        << QStringList{a.left(9), a.mid(9) + "\r" + b.left(12), b.mid(12) + "\r"};
    QTest::newRow("CR and LF in two reads") << QStringList{a + "\r", "\n" + b + "\r\n"};
    // The lambda is called at once and sends every character, line ends included, as a read of its
    // own.
    QTest::newRow("byte by byte") << [&] {
      QStringList reads;
      for (const QChar c : a + "\r" + b + "\r")
        reads << QString(c);
      return reads;
    }();
  }
  void linesOverSeveralReads() {
    QFETCH(QStringList, reads);
    INTAKE_FIXTURE(f);
    auto &intake = f.start();
    for (const QString &read : reads)
      f.feed(read);
    // All rows except the first carry line b, so the expected numbers depend on the row.
    const bool withB = reads.join("").contains("02122222222");
    QStringList expected{"02121111111"};
    if (withB)
      expected << "02122222222";
    QCOMPARE(f.storedNumbers(), expected);
    QCOMPARE(f.dailyLines().size(), expected.size());
    QCOMPARE(f.dailyLines().first(), callLine("101", "02121111111"));
    QVERIFY(allMarked(*intake.view()));
  }

  // The notes storing writes go before a line still arriving, which stays whole.
  void notesBeforeALineStillArriving() {
    INTAKE_FIXTURE(f);
    // Making 101 a private line and setting the ICHAT2 to KONTUR2 columns leads storing line a to
    // write a note into the view while b is still open.
    f.set("Ozel Hatlar", "Ozel Ic Hatlar", "101");
    f.setColumns("ICHAT2", 1, 4);
    f.setColumns("ARANANNO2", 6, 20);
    f.setColumns("SURE2", 22, 29);
    f.setColumns("KONTUR2", 31, 35);
    auto &intake = f.start();
    const QString a = callLine("101", "02121111111"), b = callLine("102", "02122222222");
    f.feed(a + "\r" + b.left(12));
    f.feed(b.mid(12) + "\r");
    QCOMPARE(f.storedNumbers(), (QStringList{"02121111111", "02122222222"}));
    const QStringList lines = intake.view()->lines();
    // Five lines: the note is third, and b, finished only by the second read, is last and whole
    // behind it.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), ">>>" + a);
    QVERIFY2(lines[2].startsWith(">>>Özel hat kullanıldı"), qPrintable(lines[2]));
    QCOMPARE(lines.last(), ">>>" + b);
  }

  void filter_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("stored");
    const QString call = callLine("101", "05321234567");
    // Ten characters are too short to be taken at all, while eleven are enough to be taken and
    // stored.
    QTest::newRow("ten characters") << ""
                                    << ""
                                    << ""
                                    << "101  05321" << false << false;
    QTest::newRow("eleven characters") << ""
                                       << ""
                                       << ""
                                       << "101  053212" << true << true;
    // With no setting a line starting with W is taken (daily file, phone command) but not stored;
    // setting WakeUp to X moves this to lines starting with X.
    QTest::newRow("WakeUp W") << ""
                              << ""
                              << ""
                              << "W" + call << true << false;
    QTest::newRow("WakeUp X, line with X") << "Genel"
                                           << "WakeUp"
                                           << "X"
                                           << "X" + call << true << false;
    QTest::newRow("WakeUp X, line with W") << "Genel"
                                           << "WakeUp"
                                           << "X"
                                           << "W" + call << true << true;
    // A two-letter WakeUp text does not keep the line out of SANTRAL.
    QTest::newRow("WakeUp longer than one") << "Genel"
                                            << "WakeUp"
                                            << "WA"
                                            << "WA" + call << true << true;
    const QStringList ignores{"Gördüğün Satırı İptal Et !", "Gördüğün Satırı İptal Et 2",
                              "Gördüğün Satırı İptal Et 3", "Gördüğün Satırı İptal Et 4"};
    // Each of the four ignore keys is tried both ways: a line containing its text is taken but not
    // stored, and a line without it is stored.
    for (const QString &key : ignores) {
      QTest::newRow(qPrintable("ignore " + key))
          << "Okuma" << key << "IPTAL" << call + " IPTAL" << true << false;
      QTest::newRow(qPrintable("ignore not present " + key))
          << "Okuma" << key << "IPTAL" << call << true << true;
    }
    // A line of digits only is taken but not stored, while a line already carrying >>> is not
    // taken at all.
    QTest::newRow("ruler") << ""
                           << ""
                           << ""
                           << "123456789012345678901234567890" << true << false;
    QTest::newRow("marked ruler") << ""
                                  << ""
                                  << ""
                                  << ">>>12345678901234567890" << false << false;
    // For the TELESIS brand, the T of T01 at column 37 keeps the call out of SANTRAL, while a line
    // whose only T is at column 70 is stored.
    QTest::newRow("TELESIS, T before column 66") << "Santrallere Uyum"
                                                 << "Marka"
                                                 << "TELESIS" << call << true << false;
    QTest::newRow("TELESIS, T in column 70")
        << "Santrallere Uyum"
        << "Marka"
        << "TELESIS"
        << callLine("101", "05321234567", "00:01:30", 3, "X01").leftJustified(69, ' ') + "T" << true
        << true;
    QTest::newRow("Database Aktar off") << "Genel"
                                        << "Database Aktar"
                                        << "0" << call << true << false;
  }
  void filter() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, line);
    QFETCH(bool, taken);
    QFETCH(bool, stored);
    INTAKE_FIXTURE(f);
    if (!section.isEmpty())
      f.set(section, key, value);
    // Phone commands are switched on so that each taken line reaches the IntakePhoneCommand hook,
    // which the replacement below records.
    f.set("Sistem", "Telefonla Komut Sistemini Kullan", "1");
    auto &intake = f.start();
    QStringList commands;
    const vcl::HookReplacement phoneCommand(calls::IntakePhoneCommand,
                                            [&](const QString &l) { commands << l; });
    f.feed(line + "\r");
    QCOMPARE(f.calls().size(), stored ? 1 : 0);
    QCOMPARE(f.dailyLines(), taken ? QStringList{line} : QStringList());
    // The phone command hook receives every taken line, whether or not it was stored.
    QCOMPARE(commands, taken ? QStringList{line} : QStringList()); // valid or not
    // The first view line is marked when the line was taken, or when it arrived marked already.
    QCOMPARE(intake.view()->line(0).startsWith(">>>"), taken || line.startsWith(">>>"));
  }

  void lineEnds_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("end");
    QTest::newRow("CR") << "CR"
                        << "\r";
    QTest::newRow("LF") << "LF"
                        << "\n";
    QTest::newRow("CRLF") << "CRLF"
                          << "\r\n";
    // A setting of 3 makes the character with code 3 the line end.
    QTest::newRow("code 3") << "3" << QString(QChar(3));
  }
  void lineEnds() {
    QFETCH(QString, setting);
    QFETCH(QString, end);
    INTAKE_FIXTURE(f);
    f.set("Genel", "Satır Sonu", setting);
    auto &intake = f.start();
    const QString a = callLine("101", "02121111111"), b = callLine("102", "02122222222");
    f.feed(a + end + b + end);
    QCOMPARE(f.storedNumbers(), (QStringList{"02121111111", "02122222222"}));
    QCOMPARE(intake.view()->lines(), (QStringList{">>>" + a, ">>>" + b}));
  }

  void incomingLineFileOff() {
    INTAKE_FIXTURE(f);
    // With Gelen Satırı Yaz at 0 the call is still stored, but no daily call file is written and
    // the minibar hook is never called, even though the MINIBAR columns read 66669.
    f.set("Kontrol", "Gelen Satırı Yaz", "0");
    f.setColumns("MINIBAR", 6, 10);
    f.start();
    int minibar = 0;
    const vcl::HookReplacement minibarCharge(calls::IntakeMinibarCharge,
                                             [&](const QString &) { ++minibar; });
    f.feed(callLine("101", "66669") + "\r");
    QCOMPARE(f.calls().size(), 1);
    QVERIFY(
        !QFile::exists(QDir(f.folder.path()).filePath("Actions/" + calls::DailyCallFileName())));
    QCOMPARE(minibar, 0);
  }

  // The minibar hand-off takes whole-value matches; its failure and a failing
  // phone command are logged and the loop goes on.
  void guardedHooks() {
    INTAKE_FIXTURE(f);
    f.setColumns("MINIBAR", 6, 10);
    f.set("Sistem", "Telefonla Komut Sistemini Kullan", "1");
    auto &intake = f.start();
    QStringList minibar;
    // The hook throws for every line it gets, so the test can check that the failure is logged and
    // the loop continues.
    const vcl::HookReplacement minibarCharge(calls::IntakeMinibarCharge, [&](const QString &line) {
      minibar << line;
      throw std::runtime_error("no product");
    });
    const vcl::HookReplacement phoneCommand(calls::IntakePhoneCommand, [&](const QString &line) {
      if (line.startsWith("102"))
        throw vcl::EConvertError("'x' is not a valid integer value");
    });
    // Only m's MINIBAR columns 6-10 hold 66669; p's hold just 6666, so only m reaches the minibar
    // hook.
    const QString m = callLine("101", "66669205"), c = callLine("102", "8810"),
                  p = callLine("103", "6666");
    f.feed(m + "\r" + c + "\r" + p + "\r");
    QCOMPARE(minibar, QStringList{m});
    // Both hooks fail, yet all three calls are stored, and each failure is logged once with its
    // message and its line.
    QCOMPARE(f.calls().size(), 3);
    const QStringList errors = f.errorLines();
    QCOMPARE(errors.size(), 2);
    QVERIFY2(errors[0].contains("no product") && errors[0].contains(m), qPrintable(errors[0]));
    QVERIFY2(errors[1].contains("not a valid integer") && errors[1].contains(c),
             qPrintable(errors[1]));
    QVERIFY(allMarked(*intake.view()));
  }

  void storeFailureLoggedAndLineMarked_data() { engines(); }
  void storeFailureLoggedAndLineMarked() {
    QFETCH(int, engine);
    INTAKE_FIXTURE_ON(f, engine);
    auto &intake = f.start();
    // With the table gone every store fails; each line then gives one log entry naming it, is
    // still written to the daily file and is still marked.
    f.module.DB->exec("DROP TABLE SANTRAL");
    const QString a = callLine("101", "02121111111"), b = callLine("102", "02122222222");
    f.feed(a + "\r" + b + "\r");
    const QStringList errors = f.errorLines();
    QCOMPARE(errors.size(), 2);
    QVERIFY2(errors[0].startsWith("Database aktarmada hata :") && errors[0].contains(a),
             qPrintable(errors[0]));
    QVERIFY(errors[1].contains(b));
    QCOMPARE(f.dailyLines(), (QStringList{a, b}));
    QVERIFY(allMarked(*intake.view()));
  }

  void hundredLinesInOrder_data() { engines(); }
  void hundredLinesInOrder() {
    QFETCH(int, engine);
    INTAKE_FIXTURE_ON(f, engine);
    auto &intake = f.start();
    QStringList expected, reads;
    QString read;
    // Every seven lines are sent as two reads, the last 20 characters held back, so one line each
    // time is split close to its end.
    for (int i = 0; i < 100; ++i) {
      const QString number = "0212" + QString::number(1000000 + i);
      expected << number;
      read += callLine(QString::number(100 + i % 7), number) + "\r";
      if (i % 7 == 6) {
        reads << read.left(read.size() - 20) << read.right(20);
        read.clear();
      }
    }
    // 100 lines make 14 groups of seven plus 2 more, which go in a final read.
    reads << read;
    for (const QString &r : reads) {
      f.feed(r);
      // The view must never grow past MaxViewLines after any read, and ends with 75 lines once all
      // 100 are in.
      QVERIFY(intake.view()->lineCount() <= calls::CallLineIntake::MaxViewLines);
    }
    QCOMPARE(f.storedNumbers(), expected);
    QCOMPARE(intake.view()->lineCount(), 75);
    QVERIFY(allMarked(*intake.view()));
    QCOMPARE(f.dailyLines().size(), 100);
  }

  void burstInOneRead() {
    INTAKE_FIXTURE(f);
    // With the daily file off, the 3000 lines in one read go only to SANTRAL, in order.
    f.set("Kontrol", "Gelen Satırı Yaz", "0");
    auto &intake = f.start();
    QString read;
    for (int i = 0; i < 3000; ++i)
      read += callLine(QString::number(100 + i % 50), "0212" + QString::number(1000000 + i)) + "\r";
    f.feed(read);
    const QStringList numbers = f.storedNumbers();
    QCOMPARE(numbers.size(), 3000);
    QCOMPARE(numbers.first(), QString("02121000000"));
    QCOMPARE(numbers.last(), QString("02121002999"));
    QCOMPARE(intake.view()->lineCount(), 75);
    QVERIFY(allMarked(*intake.view()));
  }

  // A call of the handler from inside a run waits until the run is over.
  void reentryQueued() {
    INTAKE_FIXTURE(f);
    f.set("Sistem", "Telefonla Komut Sistemini Kullan", "1");
    auto &intake = f.start();
    const QString a = callLine("101", "02121111111"), b = callLine("102", "02122222222");
    QStringList seen;
    const vcl::HookReplacement phoneCommand(calls::IntakePhoneCommand, [&](const QString &line) {
      seen << line;
      if (line == a) {
        // Calling the handler from inside the hook must not process b right away: seen keeps one
        // entry until the current run ends, then b follows.
        f.source.reads << b + "\r";
        intake.ComPortRxFlag();
        QCOMPARE(seen.size(), 1); // not nested
      }
    });
    f.feed(a + "\r");
    QCOMPARE(seen, (QStringList{a, b}));
    QCOMPARE(f.storedNumbers(), (QStringList{"02121111111", "02122222222"}));
  }

  // Nothing below a run opens a dialog: a prompt goes to the log instead.
  void noDialogDuringARun() {
    INTAKE_FIXTURE(f);
    f.set("Sistem", "Telefonla Komut Sistemini Kullan", "1");
    f.start();
    // The responder fails the test if any prompt reaches it, so the ShowError inside the hook has
    // to end up in the log instead.
    vcl::ScriptedResponder prompts; // fails the test on any prompt that reaches it
    const vcl::HookReplacement phoneCommand(
        calls::IntakePhoneCommand, [](const QString &) { data::ShowError("Oda bulunamadı"); });
    f.feed(callLine("101", "8810") + "\r");
    QCOMPARE(f.calls().size(), 1);
    const QStringList errors = f.errorLines();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("Oda bulunamadı"), qPrintable(errors[0]));
  }

  void statusTexts() {
    INTAKE_FIXTURE(f);
    // The window named FMain with status bar SB gets two panels; the second one is expected to
    // show the intake's status.
    QMainWindow main;
    main.setObjectName("FMain");
    auto *bar = new QStatusBar(&main);
    bar->setObjectName("SB");
    main.setStatusBar(bar);
    data::AddStatusPanel(bar, 300);
    QLabel *panel = data::AddStatusPanel(bar, 300);
    auto &intake = f.start();
    const QString a = callLine("101", "02121111111");
    f.feed(a.left(12));
    // While a line is still open, the panel reads Yeni Değil.
    QCOMPARE(panel->text(), QString("Yeni Değil"));
    f.module.DB->exec("DROP TABLE SANTRAL");
    f.feed(a.mid(12) + "\r");
    QCOMPARE(intake.view()->lines(), QStringList{">>>" + a});
    const QStringList errors = f.errorLines();
    QCOMPARE(errors.size(), 1);
    QVERIFY(!panel->text().isEmpty());
    // After the failed store the panel shows a text that also appears in the one log entry.
    QVERIFY2(errors[0].contains(panel->text()), qPrintable(panel->text()));
  }

  // The serial component feeds the intake: its event character runs the
  // handler, which reads what is waiting; a line in two writes is stored once.
  void fromTheSerialPort() {
    INTAKE_FIXTURE(f);
    QTemporaryDir dir;
    const QString near = dir.filePath("a"), far = dir.filePath("b");
    QProcess socat;
    // socat links two pseudo-terminals: near is opened by the intake's port and far plays the
    // exchange.
    socat.start("socat", {"pty,raw,echo=0,link=" + near, "pty,raw,echo=0,link=" + far});
    QVERIFY2(socat.waitForStarted(), qPrintable(socat.errorString()));
    QTRY_VERIFY(QFileInfo::exists(near) && QFileInfo::exists(far));
    auto &intake = f.start();
    {
      serial::ComPort port;
      port.setPort(near);
      // Event character 13 (CR) makes the port raise rxFlag, which runs the handler.
      port.setEventChar(13);
      QVERIFY2(port.open(), qPrintable(port.errorString()));
      calls::ComPortSource source(&port);
      intake.setSource(&source);
      connect(&port, &serial::ComPort::rxFlag, &intake, &calls::CallLineIntake::ComPortRxFlag);
      connect(&port, &serial::ComPort::rx80Full, &intake, &calls::CallLineIntake::ComPortRx80Full);
      QSerialPort exchange;
      exchange.setPortName(far);
      QVERIFY(exchange.open(QIODevice::ReadWrite));
      const QByteArray a = callLine("101", "02121111111").toLatin1(),
                       b = callLine("102", "02122222222").toLatin1();
      exchange.write(a.left(15));
      QVERIFY(exchange.waitForBytesWritten(5000));
      // The first 15 bytes contain no CR, so they only wait in the port's input until the rest
      // arrives.
      QTRY_COMPARE(port.inputCount(), 15);
      exchange.write(a.mid(15) + "\r" + b + "\r");
      QVERIFY(exchange.waitForBytesWritten(5000));
      QTRY_COMPARE(f.storedNumbers(), (QStringList{"02121111111", "02122222222"}));
      // The source is detached before it and the port are destroyed at the end of this block,
      // while the intake lives on in the fixture.
      intake.setSource(nullptr);
    }
    socat.kill();
    socat.waitForFinished();
  }

  void readError() {
    INTAKE_FIXTURE(f);
    auto &intake = f.start();
    const QString a = callLine("101", "02121111111");
    f.feed(a.left(10));
    // The next read throws; the intake is expected to reopen the source once, log Okumada hata :
    // with the message, and keep the ten characters it already has so the rest still joins them.
    f.source.failWith = [] { throw std::runtime_error("device gone"); };
    intake.ComPortRxFlag();
    QCOMPARE(f.source.reopened, 1);
    QCOMPARE(f.errorLines(), QStringList{"Okumada hata :device gone"});
    f.feed(a.mid(10) + "\r");
    QCOMPARE(f.storedNumbers(), QStringList{"02121111111"});
  }

  void noLineEndNothingTaken() {
    INTAKE_FIXTURE(f);
    auto &intake = f.start();
    // The leading NUL is dropped; without a line end the text only waits in the view and nothing
    // is taken or written.
    f.feed(QString(QChar(0)) + callLine("101", "02121111111"));
    QCOMPARE(intake.view()->lines(), QStringList{callLine("101", "02121111111")});
    QCOMPARE(intake.takenCount(), 0);
    QCOMPARE(f.dailyLines(), QStringList());
  }

  void inputFromTheTimers() {
    INTAKE_FIXTURE(f);
    // With this setting the source is not read: text given through appendText is processed by the
    // handler, and the queued read stays untouched.
    f.set("Telesis", "ComPort Yerine Telesis MDB den Oku", "1");
    auto &intake = f.start();
    f.source.reads << callLine("109", "09999999999") + "\r"; // the port is not read
    intake.appendText(callLine("101", "02121111111") + "\r");
    intake.ComPortRxFlag();
    QCOMPARE(f.storedNumbers(), QStringList{"02121111111"});
    QCOMPARE(f.source.reads.size(), 1);
  }

  void karelHandshake() {
    INTAKE_FIXTURE(f);
    f.set("Karel", "Karel Handshake Modu Aktif", "1");
    auto &intake = f.start();
    QStringList records;
    // In handshake mode the hook receives each record without the STX and ETX, ending in a single
    // CR; a record starting with O makes it throw.
    const vcl::HookReplacement roomStatus(calls::IntakeKarelRoomStatus, [&](const QString &chunk) {
      records << chunk;
      if (chunk.startsWith("O"))
        throw vcl::EConvertError("'x1' is not a valid integer value");
    });
    const QString a = callLine("101", "02121111111");
    f.feed(QString(QChar(2)) + a + QString(QChar(3)) + "\r\n");
    f.feed("O x1 1203\r");
    QCOMPARE(records, (QStringList{a + "\r", "O x1 1203\r"}));
    QCOMPARE(f.storedNumbers(), QStringList{"02121111111"});
    // The record that threw is logged once and left out of the view, while the call before it is
    // stored.
    QCOMPARE(intake.view()->lines(), QStringList{">>>" + a}); // the bad record is dropped
    QCOMPARE(f.errorLines().size(), 1);
  }

  void multiRecord() {
    INTAKE_FIXTURE(f);
    // In multi-record mode ARANANNO is read from columns 3-13, and ICHAT from 80-83, where the &
    // mark is placed.
    f.set("Okuma", "Marno Tuve Çoklu Satır", "1");
    f.setColumns("ARANANNO", 3, 13);
    f.setColumns("ICHAT", 80, 83);
    auto &intake = f.start();
    const QString d = "D 02121111111 &101", e = "E 02122222222 D 5 &102",
                  s = "S 02124444444" + QString(80, 'x') + "&103", plain = "L 02123333333 nomark";
    // Only d has a line end after it, yet e, s and plain come out as separate rows; plain, with no
    // & and no line end, is still stored with an empty ICHAT.
    f.feed(d + "\r\n" + e + s + plain);
    QCOMPARE(f.storedNumbers(),
             (QStringList{"02121111111", "02122222222", "02124444444", "02123333333"}));
    const QList<intaketest::Call> rows = f.calls();
    QCOMPARE(rows[0].ichat, QString("&101"));
    QCOMPARE(rows[1].ichat, QString("&102"));
    QCOMPARE(rows[2].ichat, QString("&103"));
    QCOMPARE(rows[3].ichat, QString());
    const QStringList lines = intake.view()->lines();
    QCOMPARE(lines.size(), 5);               // an empty line before the first record
    // In the view, e's & stands at column 80 behind the >>> mark, hence index 3 + 79.
    QCOMPARE(lines[2].indexOf('&'), 3 + 79); // ">>>" + the mark in column 80
    // The S record's & also stands at column 80 in the view, with only 66 of its 80 x kept in
    // front of it.
    QCOMPARE(lines[3], ">>>S 02124444444" + QString(66, 'x') + "&103");
    QCOMPARE(lines[4], ">>>" + plain);
  }

  // "Zelvo G": the fields are cut from the adapted line; the daily file and
  // the view keep the line as received.
  void zelvoAdaptation() {
    INTAKE_FIXTURE(f);
    f.set("Okuma", "Zelvo G satiri uyarla", "1");
    auto &intake = f.start();
    // received is built from adapted by removing the character at column 15 and inserting ten #
    // after column 9; the adaptation undoes both before fields are cut.
    QString adapted = callLine("101", "G532123", "00:02:00", 7, "T02");
    QString received = adapted;
    received.remove(14, 1); // the blank the adaptation puts back after column 14
    received.insert(9, "##########");
    f.feed(received + "\r");
    const QList<intaketest::Call> rows = f.calls();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].aranan, QString("G532123"));
    QCOMPARE(rows[0].sure, QString("00:02:00"));
    QCOMPARE(rows[0].kontur, 7);
    QCOMPARE(f.dailyLines(), QStringList{received});
    QCOMPARE(intake.view()->line(0), ">>>" + received);
  }
};

QTEST_MAIN(TestLineIntake)
#include "tst_lineintake.moc"
